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
#include <string>

class KXAudioExternalDeviceHelper;
class KLSettingAccountViewController;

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
    virtual void onDeviceStatusChanged(int32_t, int32_t, int32_t) {}
    // Forgets the device the audio page picked (its device status object's
    // clean-up).
    virtual void cleanupSelectedAudioDevice() {}

    // The account page, made on first use.
    KLSettingAccountViewController* accountItem();

    // --- Headset ---------------------------------------------------------------
    // Makes the headset helper once and publishes it on the bridge; the
    // settings window's audio page needs it from its first load on.
    void initExternalDeviceHelper();
    KXAudioExternalDeviceHelper* audioExternalDeviceHelper() const { return audioExternalDeviceHelper_.get(); }

private:
    std::string selectedIdentifier_;
    ns::Ref<KXAudioExternalDeviceHelper> audioExternalDeviceHelper_;
    ns::Ref<KLSettingAccountViewController> accountItem_;
};
