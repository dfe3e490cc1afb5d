#pragma once
// KLSettingMgr: the settings window manager, owned by the UI manager (its
// settingMgr) from its construction to its teardown. Sign-in, sign-out and
// teardown close the window.
//
// So far the window is a plain titled window without pages; the pages join
// with the settings feature.

#include "frame/KLWindowMgr.h"
#include "ns/Value.h"

#include <cstdint>
#include <optional>
#include <string>

class KXAudioExternalDeviceHelper;
class KLSettingAccountViewController;
class KLSettingGeneralViewController;

class KLSettingMgr : public KLWindowMgr {
public:
    KLSettingMgr();
    ~KLSettingMgr() override;

    void manualLoadWindow() override;
    void close() override;

    // Shows the window on the page with that identifier.
    virtual void showSettingWithIdentifier(const std::string& identifier);
    // The page last asked for; empty before the first.
    const std::string& selectedIdentifier() const { return selectedIdentifier_; }

    // --- Events of the meeting module ---------------------------------------
    // Hooks of the pages; the pages join with the settings feature.

    virtual void closeVideoTab() {}
    virtual void updateSideBySideModeCheckBox() {}
    virtual void closeAudioSettingWindowWhenAudioWizardStart() {}
    virtual void updatePreserveOriginalSoundCheckBox() {}
    // Cloud-recording storage information for the recording page.
    virtual void onCallbackUserCMRStorageInfo(const ns::Value&) {}
    // The statistics page's bandwidth limit changed.
    virtual void eventBandWidthLimitChanged() {}

    // --- Audio devices outside a meeting --------------------------------------
    // Hooks of the audio page, reached through the media helper; the page
    // joins with the settings feature.

    virtual void onVolumeChange(int32_t, bool) {}
    virtual void onMicLevelChanged(uint32_t) {}
    virtual void onSpeakerLevelChanged(uint32_t) {}
    // The core's device statuses during a call: stopped audio callbacks
    // (status 4) tell the meeting module, which restarts the audio service;
    // an echo on the microphone (status 1, param 10) disconnects its
    // computer audio.
    virtual void onDeviceStatusChanged(int32_t status, int32_t param, int32_t handle);
    static constexpr const char* kNotiAudioErrorNoCallback = "Noti_Audio_Error_No_Callback";
    // Forgets the device the audio page picked (its device status object's
    // clean-up).
    virtual void cleanupSelectedAudioDevice() {}

    // The account and general pages, made on first use.
    KLSettingAccountViewController* accountItem();
    KLSettingGeneralViewController* generalItem();

    // --- Settings another application asks for ---------------------------------------
    // Audio, video and recording settings as the partner application sets
    // them, applied as the settings window's pages would.
    // Least form: the values are kept here; the audio, video and recording
    // pages that hand them to the devices and the recorder join with the
    // settings feature.
    struct ExternalSettings {
        std::string speaker;
        std::string speakerVolume;
        std::string microphone;
        std::string microphoneVolume;
        std::string camera;
        std::string recordPath;
        std::optional<bool> enableAGC;
        std::optional<bool> alwaysUseVoIPWhenJoinMeeting;
        std::optional<bool> alwaysMuteMicWhenJoinVoIP;
        std::optional<bool> mirrorEffect;
        std::optional<bool> showUserNameOnVideo;
        std::optional<bool> neverStartVideoWhenJoinMeeting;
        std::optional<bool> defaultTo720p;
    };
    void externalSetAudioSpeaker(const std::string& device) { external_.speaker = device; }
    void externalSetSpeakerVolume(const std::string& volume) { external_.speakerVolume = volume; }
    void externalSetAudioMic(const std::string& device) { external_.microphone = device; }
    void externalSetMicVolume(const std::string& volume) { external_.microphoneVolume = volume; }
    void externalSetEnableAGC(bool on) { external_.enableAGC = on; }
    void externalSetAlwaysUseVoIPWhenJoinMeeting(bool on) { external_.alwaysUseVoIPWhenJoinMeeting = on; }
    void externalSetAlwaysMuteMicWhenJoinVoIP(bool on) { external_.alwaysMuteMicWhenJoinVoIP = on; }
    void externalSetVideoDevice(const std::string& device) { external_.camera = device; }
    void externalSetMirrorEffect(bool on) { external_.mirrorEffect = on; }
    void externalSetShowUserNameOnVideo(bool on) { external_.showUserNameOnVideo = on; }
    void externalSetNeverStartVideoWhenJoinMeeting(bool on) { external_.neverStartVideoWhenJoinMeeting = on; }
    void externalSetDefaultTo720p(bool on) { external_.defaultTo720p = on; }
    void externalSetRecordPath(const std::string& path) { external_.recordPath = path; }
    const ExternalSettings& externalSettings() const { return external_; }

    // --- Headset ---------------------------------------------------------------
    // Makes the headset helper once and publishes it on the bridge; the
    // settings window's audio page needs it from its first load on.
    void initExternalDeviceHelper();
    KXAudioExternalDeviceHelper* audioExternalDeviceHelper() const { return audioExternalDeviceHelper_.get(); }

private:
    std::string selectedIdentifier_;
    ns::Ref<KXAudioExternalDeviceHelper> audioExternalDeviceHelper_;
    ns::Ref<KLSettingAccountViewController> accountItem_;
    ns::Ref<KLSettingGeneralViewController> generalItem_;
    ExternalSettings external_;
};
