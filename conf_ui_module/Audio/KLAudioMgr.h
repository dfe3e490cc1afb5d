#pragma once
// KLAudioMgr: meeting audio of one meeting, owned by the registry, which
// calls init after making it and cleanUp before dropping it. It keeps no
// copy of the audio state: every answer is asked of the meeting core at the
// moment of the question (its audio interface, my user record, the status,
// the context and the meeting item), and is NO, 0 or empty when what it
// reads is missing. It turns my audio's changes and the device events of
// the main-window module into the toolbar's refreshes, tips, indicators,
// alerts and spoken announcements. It owns the join-audio window for the
// whole meeting and is the only way the meeting opens, places, refreshes
// and closes it, and likewise owns the audio test wizard, to which it hands
// the device events of a running test.

#include "ns/Animation.h"
#include "ns/Date.h"
#include "ns/Error.h"
#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A microphone or speaker as the core lists it. Entries the core gave with a
// field missing are left out of the lists.
struct KLAudioDevice {
    std::string deviceId;
    std::string name;
    bool selected = false;
};

struct ConfCountryRecord;
class KLAudioCountryInfo;

namespace ns {
class Image;
class Notification;
class ViewAnimation;
class Window;
}
class KLAudioInfoWindowController;
class KLAudioShareMgr;
class KLAudioWizardWindowController;
class KLTipWindow;

class KLAudioMgr : public ns::Object, public ns::AnimationDelegate {
public:
    // --- Lifecycle the registry calls ----------------------------------------------

    // Makes the join-audio window, observes the audio notifications and
    // hands the microphone in use to the headset helper.
    void init();
    // The join-audio window's ready steps, the outside provider's overlay
    // and the microphone permission.
    void onConfReady();
    // Ends observations, delayed calls and push-to-talk's timer handler,
    // and lets the join-audio window go.
    void cleanUp();

    // The main client's phone call status changed: the join-audio window
    // and the toolbars' audio buttons follow, once the meeting is ready.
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
    // Joined by phone: I dialled in (the status has no call-out number for
    // me; NO without the status) or the meeting called me.
    bool isDialIn() const;
    bool isJoinAudioByCallIn() const { return isJoinAudioByTelephone() && isDialIn(); }
    bool isJoinAudioByCallOut() const { return isJoinAudioByTelephone() && !isDialIn(); }
    // The host's mute-all holds; there is a speaker.
    bool isHostMuteAll() const;
    bool hasSpeaker() const;
    // The audio's fitness and status codes for recording (6 without the
    // audio interface).
    bool isAudioGoodForRecording() const;
    int getAudioStatusForLocalRecording() const;
    int getAudioStatusForCloudRecording() const;
    // My audio's changes are shown through the meeting's popping-up tips:
    // while I send a share, in gallery view or the minimal video window.
    bool shouldShowTipWhenAudioTypeChanged() const;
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
    // Dial-in is offered: telephone audio, and a call-in or toll-free number.
    bool isSupportDialIn() const;
    // Call me is offered: telephone audio, and the meeting item's call-out
    // type is not 0.
    bool isSupportCallMe() const;
    // The meeting item's call-out type (0 none, 1 the default country only,
    // 2 any country); 0 without telephone audio.
    int32_t getCalloutType() const;
    // Somebody is in the meeting by telephone.
    bool hasTelephonyUserInMeeting() const;
    // The meeting has a password for phones and room systems, and that
    // password (nothing when it is empty).
    bool hasPSTNPassword() const;
    std::optional<std::string> getPSTNPassword() const;
    // The microphone level, 0 when silent.
    int getMicLevel() const;

    // --- Telephone countries and the call-me history (KLAudioMgrCountries.cpp) -------

    using CountryList = std::vector<ns::Ref<KLAudioCountryInfo>>;
    // The call-in countries, one entry per country id and name in the
    // core's order with all its numbers; built once and kept for the
    // meeting. Empty without a meeting item or records.
    const CountryList& getCallInCountryArray();
    bool isAvailableCallInCountry(const std::optional<std::string>& countryId);
    std::optional<std::string> getFirstCallInCountry();
    // From the kept list only: nothing before the list was built.
    ns::Ref<KLAudioCountryInfo> getCallInCountryInfoById(const std::optional<std::string>& countryId) const;
    std::optional<std::string> getDefaultCallInCountryId() const;
    static ns::Ref<KLAudioCountryInfo> getCountryInfoInArray(const CountryList& array,
                                                             const std::optional<std::string>& countryId,
                                                             const std::optional<std::string>& countryName);
    // The flag of the first call-in country whose number text is one of
    // these ("+" trimmed); null for none.
    ns::Ref<ns::Image> getDefaultCallInCountryFlagByPhoneNumberArray(const std::vector<std::string>& numbers);
    CountryList getTollFreeCallInCountryCodesArray() const;
    // Built afresh at every call.
    CountryList getCallOutCountryArray() const;
    ns::Ref<KLAudioCountryInfo> getCallMeCountryInfoById(const std::optional<std::string>& countryId) const;
    // The core's history, only for countries that call me may still dial.
    CountryList getCallMeHistoryCountryArray() const;
    ns::Ref<KLAudioCountryInfo> getCallMeHistoryCountryInfoById(const std::optional<std::string>& countryId) const;
    size_t getCallMeHistoryCount() const;
    void saveCallMeCountryInfo(const KLAudioCountryInfo* info);
    void clearAllCallMeHistoryCountry();
    // The core's text with "+" trimmed from both ends; its leading integer
    // (0 without digits, held to 32 bits).
    static std::string trimPlus(const std::string& text);
    static int64_t countryCodeValue(const std::string& text);
    // A flag picture by country id; ids that are not plain names get none.
    static ns::Ref<ns::Image> countryFlagForId(const std::optional<std::string>& countryId);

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
    // The full diagnosis of both devices: YES with the message, the text
    // before the names went in (only for texts with names) and the type (1
    // a switch to another device, 0 a problem); NO when both work or the
    // pair has no message.
    bool checkAudioVoipDeviceError(std::string* message, std::string* tip, int* type) const;
    // The same diagnosis over given status codes and names.
    static bool diagnoseAudioDevices(int speaker, const std::string& speakerName, int mic,
                                     const std::string& micName, std::string* message, std::string* tip, int* type);
    // The original-sound control is offered: not view-only, the meeting
    // allows it, the core lets it change, and joined to audio.
    bool shouldShowOriginalSoundControl() const;
    // That microphone is the one set to always use original sound.
    bool doesMicAlwaysUseOriginalSoundWithDeviceId(const std::string& deviceId) const;
    // YES unless the user denied or restricted the microphone; always YES
    // before system 10.14.
    bool isMicrophoneAuthorized() const;
    // Computer sound goes with my screen share (the core's share setting; NO
    // without the share interface or the device's manager).
    bool isAudioShareEnabled() const;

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
    // Meeting command 89 allows it, 90 forbids it; nothing without the core.
    void setAllowParticipantUnmuteSelf(bool allow);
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

    // A participant joined, left or switched audio; for me the audio state,
    // the windows and one tip a second after the last change follow.
    void userAudioTypeChangedWithId(uint32_t userId);
    // A participant's mute or talking state changed: his row and the
    // talker banner follow; for me also the audio buttons and the headset.
    void userAudioStatusChangedWithId(uint32_t userId);
    // The tip about my new audio type, about the state when it fires.
    void showMyAudioTypeChangedTipAfterDelay();
    // Somebody else muted or unmuted me (the notification's "param").
    void myAudioMutedByOthers(const ns::Notification& notification);
    // The host's request that I unmute, shown and withdrawn.
    void showHostAskUnmuteAlert();
    void closeHostAskUnmuteAlert();

    // --- Device events, tips and announcements (KLAudioMgrEvents.cpp) ----------------

    // The main-window module's audio events (bridge type 2) by subtype.
    void eventChangedWithSubType(int subType, const ns::Value& param);
    // A device tip of the main-window module: "Param_ConfPoppingUpTipMessage"
    // and "Param_ConfPoppingUpTipType".
    void showAudioStatusChanged(const ns::Value& info);
    // The microphone's state: 1 or 3 refresh the wizard, 102 is howling.
    void onMicStateChanged(const ns::Value& state);
    void speakerStatusChanged();
    void micStatusChanged();
    // The full diagnosis as an alert (a problem) or a tip (a switch).
    void checkAudioDeviceState();
    // The audio-error indicator (tag 8) under the audio button.
    void updateAudioErrorTipState();
    void showAudioErrorTip();
    void hideAudioErrorTip();
    // The toolbar showed or hid: a shown indicator follows it.
    virtual void updateAudioErrorTip();
    ns::Ref<KLTipWindow> getAudioErrorTip();
    bool audioErrorTipDidShown() const { return audioErrorTipDidShown_; }
    // Speaks a device's failure or recovery (subtypes 34 to 37; device type
    // 0 speaker, 1 microphone).
    void accessibilityForAudioDeviceErrorCmd(int subType, const ns::Value& deviceType);
    // The tip (tag 4) pointing at the audio menu when there are devices to
    // choose from.
    bool shouldShowSelectDeviceIndicatorTip() const;
    void showSelectDeviceIndicatorTip();
    void removeSelectDeviceIndicatorTip();
    // Suggests the phone when others cannot hear me, or I them.
    void suggestUsingTeleNotification(const ns::Notification& notification);
    // The join-audio window, the audio buttons of the toolbar, the FIT
    // toolbar and the minimal video window follow a device change.
    void updateAudioUI();
    // An echo (command 1, param 10) disconnected computer audio.
    void deviceStatusChangedWithCmd(int command, int param, int handle);

    // --- The audio test wizard (KLAudioMgrWizard.cpp) -----------------------------------------

    // The speaker and microphone test, outside silent mode: made on first
    // use; closes the join-audio window, starts the test and tells the
    // main-window module, whose audio settings page closes.
    void startAudioWizard();
    // Closes a shown wizard, which stops its tests.
    void closeAudioWizard();
    KLAudioWizardWindowController* audioWizardWindowController() const { return audioWizardWindowController_.get(); }
    // The wizard's window shows; its test state (0 without a wizard).
    bool isAudioWizardVisible() const;
    int64_t audioWizardTestState() const;
    // The main-window module's events of a running test (bridge type 2):
    // the test sound ended, the microphone's and the speaker's levels and
    // the voice activity; each reaches the shown wizard in the test state
    // it is for. A missing value counts as 0.
    static constexpr int kWizardEventTestFileEnded = 26;
    static constexpr int kWizardEventMicLevel = 29;
    static constexpr int kWizardEventSpeakerLevel = 30;
    static constexpr int kWizardEventMicVoice = 31;
    void wizardDeviceEvent(int subType, uint32_t value);
    // The join-audio window's page: 123 joining by phone.
    static constexpr int kAudioInfoJoinByPhone = 123;
    // A device was chosen in the toolbar's or the floating toolbar's audio
    // menu ("Param_Device_Id" and "Param_Device_Name", both left out for
    // "Same as System"): a running test of that kind switches to it.
    virtual void changeWizardMicrophone(const ns::Dict& choice);
    virtual void changeWizardSpeaker(const ns::Dict& choice);

    // --- The join-audio window (KLAudioMgrWindow.cpp) --------------------------------------

    // Refreshes the window's pages and tabs.
    void update();
    // Nothing in silent mode; closes the wizard; the first showing of the
    // meeting opens on the default tab, a later one on the tab left; placed
    // over the meeting, refreshed, and the toolbar's join tip hidden.
    virtual void showAudioInfoWindow();
    virtual void showAudioInfoWithTag(int tag);
    void showCallinWindow();
    void selecteAudioTabWithTag(int tag);
    // The first showing's tab by the core's default page and the meeting's
    // offers; 0 once the window was shown.
    int getDefaultTab() const;
    void closeAudioInfoWindow();
    bool isAudioInfoWindowVisible() const;
    // Where the window opens: over the meeting, further right while quick
    // start shows.
    ns::Rect calcuteAudioDialogFrame() const;
    // The audio option button of the toolbar, or of the floating toolbar
    // while I send a share; zero without it.
    ns::Rect getAudioOptionButtonFrame() const;
    // The join-by-computer button's screen rectangle; zero without it.
    ns::Rect joinComputerButtonFrame() const;
    void setAudioInfoWindowPosition(ns::Point origin);
    // Opened by the meeting itself: closing without audio asks first,
    // unless the outside provider's overlay shows.
    void showAudioSelectionWindow(const ns::Notification& notification);
    // Auto-join changed: the window follows once the meeting is ready.
    void autoJoinAudioChanged(const ns::Notification& notification);
    // Call-me progress (the notification's "param") goes to the window.
    void calloutStatusChanged(const ns::Notification& notification);
    // The outside provider's instructions over the window, when the
    // meeting's audio is theirs.
    void update3rdPartyTeleInfo();
    void showFeedbackErrorInfo(const std::string& text);
    void hideFeedbackErrorInfo();
    void hideCallStatusTip();
    void setShouldShowNoAudioWarning(bool on);
    // Fading the window in from the audio option button and out to it.
    void animateToShow();
    void animateToClose();
    void animationDidEnd(ns::Animation* animation) override;
    KLAudioInfoWindowController* audioInfoWindowController() const { return audioInfoWindowController_.get(); }

    // --- Microphone permission and the audio service (KLAudioMgrRecovery.cpp) -----------

    // From system 10.14 on, when joined by computer audio: a denied
    // microphone shows the permission alert, an unknown one asks the user;
    // the answer refreshes the toolbars' audio buttons. Nothing otherwise.
    void p_checkMicrophoneAuthorization();
    // The user answered the microphone prompt: logged, and the toolbar's
    // and the FIT toolbar's audio buttons follow.
    void microphoneAuthorizationAnswered(bool granted);
    // At ready, from 10.14 on: the monitor log's "Authorization status" line.
    void logMicrophoneAuthorizationAtReady();
    // The core stopped calling back with audio: restarts the user's audio
    // service once per meeting (never by asking for a password), unless the
    // meeting's audio is an outside provider's conference.
    void audioErrorNoCallbackDetected(const ns::Notification& notification);
    // The restart finished: the monitor log's "restart-coreaudio" line.
    void audioServiceRestartDidFinish(const std::optional<ns::Error>& failure);
    // Device alerts and tips are due: NO for 5.0 s after a restart of the
    // audio service; the first question after that forgets the restart.
    bool isNeedShowAudioErrAlertAndTip() const;
    // The virtual audio device's questions, asked of its manager.
    virtual bool isAudioDeviceInstalled() const;
    // YES only when the device was installed.
    virtual bool installAudioDevice();
    // The audio plug-in form of the device needs system 10 or later.
    bool isSupportAudioSharePlugin() const;
    bool isUseAppleScriptInstallPlugin() const;
    // YES without the device's manager.
    bool isCoreAudioRunning() const;
    bool isCoreAudioJustKilled() const;
    // The audio server's process id as text; "(null)" when none runs.
    std::string getCoreAudioProcessID() const;
    KLAudioShareMgr* audioShareMgr() const { return audioShareMgr_.get(); }
    bool isAudioErrorDialogPopuped() const { return isAudioErrorDialogPopuped_; }

private:
    void endPushToTalk();
    ns::Ref<ns::ViewAnimation> fadeAnimation(const ns::Ref<ns::Window>& window, ns::Rect start, ns::Rect end,
                                             const char* effect);

    // The tips of a type change, a muting by others and the toolbar's.
    void showAudioTip(const std::string& text, bool poppingUp);

    bool usingPushToTalk_ = false;
    bool audioErrorTipDidShown_ = false;
    bool usedTempTalk_ = false;
    // Set the first time I am seen joined to audio; never cleared.
    bool joinedAudioBefore_ = false;
    ns::Ref<KLAudioInfoWindowController> audioInfoWindowController_;
    // The call-in countries, kept from their first successful build.
    CountryList callInCountryInfo_;
    // The next showing of the window selects its default tab.
    bool isFirstTimeShowAudioWindow_ = true;
    ns::Ref<ns::ViewAnimation> audioShowAnimate_;
    ns::Ref<ns::ViewAnimation> audioCloseAnimate_;
    ns::Ref<KLAudioShareMgr> audioShareMgr_;
    ns::Ref<KLAudioWizardWindowController> audioWizardWindowController_;
    // The audio service's restart was tried in this meeting.
    bool isAudioErrorDialogPopuped_ = false;
    // When it was tried; forgotten by the first question after the quiet
    // period, or when the restart failed.
    mutable std::optional<ns::Date> lastKillCoreAudioDate_;
};
