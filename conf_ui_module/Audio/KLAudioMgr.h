#pragma once
// KLAudioMgr: meeting audio of one meeting, owned by the registry. So far it
// is the entry the core's audio callbacks reach; the audio windows and tips
// are not built yet, so its operations do nothing.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>

class KLAudioMgr : public ns::Object {
public:
    // The main client's phone call status changed.
    virtual void onPTSIPStatusChanged();
    // Shows the low-speaker-volume tip.
    virtual void lowSpeakerVolumeDetected();

    // --- Participant events and the main-window module's requests ----------------------

    virtual bool isUsingPushToTalk() const { return false; }
    virtual bool isJoinAudio() const { return false; }
    virtual void onCancelPushToTalk() {}
    virtual void userAudioTypeChangedWithId(uint32_t) {}
    // The leave window: I joined audio by telephone (audio type 1).
    bool isJoinAudioByTelephone() const;
    virtual void userAudioStatusChangedWithId(uint32_t) {}
    virtual void updateAudioErrorTipState() {}
    // The toolbar moved: a shown audio error tip follows it (the tip comes
    // with the audio controls).
    virtual void updateAudioErrorTip() {}
    virtual void showHostAskUnmuteAlert() {}
    virtual void startAudioWizard() {}
    virtual void update() {}
    virtual void onMuteAudio() {}
    virtual void onUnmuteAudio() {}
    virtual bool isAudioInfoWindowVisible() const { return false; }
    // Least form: the audio information window is not built yet, so there
    // is none to close.
    virtual void closeAudioInfoWindow() {}
    virtual bool isJoinAudioByVoip() const { return false; }
    virtual bool isNeedShowAudioErrAlertAndTip() const { return false; }
    virtual void checkAudioDeviceState() {}
    // An audio setting or device changed in the main-window module.
    virtual void eventChangedWithSubType(int, const ns::Value&) {}
    virtual bool isAudioDeviceInstalled() const { return true; }
    virtual void installAudioDevice() {}
    virtual bool isCoreAudioJustKilled() const { return false; }
    // A headset command, passed through unchanged.
    virtual void deviceStatusChangedWithCmd(int, int, int) {}

    // --- Lifecycle the registry calls ----------------------------------------------

    virtual void onConfReady() {}
    virtual void cleanUp() {}
};
