#pragma once
// KLAudioMgr: meeting audio of one meeting, owned by the registry. It keeps
// no copy of the audio state: every answer is asked of the meeting core at
// the moment of the question (its audio interface, my user record, the
// context and the meeting item), and is NO, 0 or empty when what it reads is
// missing. The join-audio window and the audio test wizard are not built
// yet; the operations that would show them do nothing more than they can.

#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <string>
#include <vector>

// A microphone or speaker as the core lists it. Entries the core gave with a
// field missing are left out of the lists.
struct KLAudioDevice {
    std::string deviceId;
    std::string name;
    bool selected = false;
};

class KLAudioMgr : public ns::Object {
public:
    // The main client's phone call status changed.
    virtual void onPTSIPStatusChanged();
    // Shows the low-speaker-volume tip.
    virtual void lowSpeakerVolumeDetected();

    // --- My audio, as the core reports it now (KLAudioMgrState.cpp) ----------------

    // Joined by any audio (audio type not 2).
    bool isJoinAudio() const;
    // Audio type 0.
    bool isJoinAudioByVoip() const;
    // Audio type 1.
    bool isJoinAudioByTelephone() const;
    // The muted flag of my audio status record.
    bool isSelfMuted() const;
    // The meeting offers computer audio / telephone audio.
    bool isSupportVoip() const;
    bool isSupportTelephony() const;
    // The meeting item says its audio is an outside provider's conference
    // (its slot 90). The same question under the name the join-audio window
    // asks it by.
    bool isJoin3rdPartyTele() const;
    bool isSupport3rdParty() const { return isJoin3rdPartyTele(); }
    // The microphone level, 0 when silent.
    int getMicLevel() const;

    // --- Devices (KLAudioMgrDevices.cpp) ---------------------------------------------

    // The core's lists in its order, without entries that miss a field.
    std::vector<KLAudioDevice> getMicList() const;
    std::vector<KLAudioDevice> getSpeakerList() const;
    // The microphone / speaker follows the system's default device.
    bool isMicSameAsSystem() const;
    bool isSpeakerSameAsSystem() const;
    // The core's names of the devices in use; empty without them.
    std::string getCurrentMicName() const;
    std::string getCurrentSpeakerName() const;
    // The first selected entry of the list: YES with its name and id (each
    // set only when not empty); NO at a damaged entry before it, or when none
    // is selected.
    bool getCurrentMicrophoneName(std::string* name, std::string* deviceId) const;
    bool getCurrentSpeakerName(std::string* name, std::string* deviceId) const;
    // The core's status number of the current device (0 fine, 1 or 2 not
    // detected, 3 switched, 4 not working, microphone 5 no sound); name gets
    // the name the core gave, else the current name. 0, name untouched,
    // without the audio interface.
    int getCurrentMicStatus(std::string* name) const;
    int getCurrentSpeakerStatus(std::string* name) const;
    // On computer audio only: YES when the microphone does not work or gives
    // no sound, or the speaker does not work; text gets the localised reason.
    bool checkAudioDeviceError(std::string* text) const;
    // The original-sound control is offered: not view-only, the meeting
    // allows it, the core lets it change, and joined to audio.
    bool shouldShowOriginalSoundControl() const;
    // That microphone is the one set to always use original sound.
    bool doesMicAlwaysUseOriginalSoundWithDeviceId(const std::string& deviceId) const;
    // YES unless the user denied or restricted the microphone.
    bool isMicrophoneAuthorized() const;

    // --- Joining, muting and push-to-talk (KLAudioMgrCommands.cpp) -------------------

    // Joins computer audio, then tells the headset. onLeaveVoip leaves it.
    void onJoinVoip();
    void onLeaveVoip();
    // The mute toggle of the audio button: not joined shows the join-audio
    // window; else unmutes when muted, mutes when not.
    void onAudio();
    void onMuteAudio();
    void onUnmuteAudio();
    // I may mute / unmute everybody: host, co-host or breakout moderator,
    // never in the waiting room.
    bool canMuteAll() const;
    bool canUnmuteAll() const { return canMuteAll(); }
    // Mute all asks first: the confirmation sends the commands.
    void onMuteAllAudio();
    // Unmute all at once (user command 50 for everybody): whether the core
    // took it; NO without the core.
    bool onUnmuteAllAudio();
    // New participants join muted (audio slot 77); NO without the audio API.
    bool isMuteOnEntry() const;
    // Audio slot 76; nothing without the audio API.
    void setMuteOnEntry(bool on);
    // Turning mute on entry on asks first; turning it off does not.
    void onMuteOnEntry();
    // The chime on joins and leaves (meeting slots 43, 42); NO and nothing
    // without the core.
    bool isPlayChimeOn() const;
    void setPlayChime(bool on);
    // Participants may unmute themselves: YES without the meeting core.
    bool isAllowParticipantUnmuteSelf() const;
    // The toggle for one participant: mine is onAudio; another's is muted or
    // asked to unmute. Nothing for an unknown user or one without audio.
    void onUserAudioById(uint32_t userId);
    void onMuteUserById(uint32_t userId);
    void onUnmuteUserById(uint32_t userId);
    bool isUsingPushToTalk() const { return usingPushToTalk_; }
    bool hasUsedTempTalkFeature() const { return usedTempTalk_; }
    // The push-to-talk key went down: unmutes me while it is held, when I am
    // joined, muted and allowed to unmute.
    void onStartPushToTalk();
    // The key went up: mutes me again and ends push-to-talk.
    void onCancelPushToTalk();
    // The toolbar's join-audio tip is due: never once audio was joined.
    bool needShowJoinAudioTip() const;

    // --- Participant events and the main-window module's requests ----------------------

    // A participant joined, left or switched audio; for me the audio state
    // follows. Either change may end the no-video banner's talker.
    void userAudioTypeChangedWithId(uint32_t userId);
    // Least form: the toolbar's and the participants list's audio refresh
    // come with the audio controls; the status row's banner follows.
    void userAudioStatusChangedWithId(uint32_t userId);
    // Least form: the audio controls do not build the audio-error tip
    // (indicator tag 8) yet, so there is no tip to show or hide.
    void updateAudioErrorTipState() {}
    // The toolbar moved: a shown audio error tip follows it (the tip comes
    // with the audio controls).
    virtual void updateAudioErrorTip() {}
    // The host's request that I unmute, shown and withdrawn.
    void showHostAskUnmuteAlert();
    void closeHostAskUnmuteAlert();
    // The speaker and microphone test, outside the waiting room: closes the
    // join-audio window and tells the main-window module, whose audio
    // settings page closes.
    void startAudioWizard();
    // Least form: the test window itself is not built yet, so there is no
    // window controller to answer and nothing to start or close in it.
    ns::Object* audioWizardWindowController() const { return nullptr; }
    void update() {}
    bool isAudioInfoWindowVisible() const { return false; }
    // Least form: the join-audio window is not built yet, so there is none
    // to show or close.
    virtual void showAudioInfoWindow() {}
    // The join-audio window's page: 123 joining by phone.
    static constexpr int kAudioInfoJoinByPhone = 123;
    virtual void showAudioInfoWithTag(int) {}
    // A device was chosen in the toolbar's audio menu ("Same as System":
    // an empty choice). Least form: the test window is not built, so no
    // running speaker or microphone test switches to the device yet.
    virtual void changeWizardMicrophone(const ns::Dict&) {}
    virtual void changeWizardSpeaker(const ns::Dict&) {}
    void closeAudioInfoWindow() {}
    // The join-by-computer button's screen rectangle; zero while there is
    // no join-audio window.
    ns::Rect joinComputerButtonFrame() const { return {}; }
    bool isNeedShowAudioErrAlertAndTip() const { return false; }
    void checkAudioDeviceState() {}
    // An audio setting or device changed in the main-window module: the
    // original-sound settings (subtypes 3 and 6) refresh the meeting's
    // original-sound control. Least form: the audio status, wizard and
    // device-error subtypes come with the audio settings.
    void eventChangedWithSubType(int subType, const ns::Value& param);
    bool isAudioDeviceInstalled() const { return true; }
    void installAudioDevice() {}
    bool isCoreAudioJustKilled() const { return false; }
    // A headset command, passed through unchanged.
    void deviceStatusChangedWithCmd(int, int, int) {}

    // --- Lifecycle the registry calls ----------------------------------------------

    void onConfReady() {}
    // Ends push-to-talk's timer handler.
    void cleanUp();

private:
    void endPushToTalk();

    bool usingPushToTalk_ = false;
    bool usedTempTalk_ = false;
    // Set the first time I am seen joined to audio; never cleared.
    bool joinedAudioBefore_ = false;
};
