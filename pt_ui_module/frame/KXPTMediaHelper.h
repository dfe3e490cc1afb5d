#pragma once
// KXPTMediaHelper: the module's receiver of audio-device callbacks outside
// a meeting, and the owner of the incoming-call ring. Levels, volumes and
// device changes go on to the settings window manager and, as (type,
// subtype) events, to the meeting module through the inter-module bridge.
// One shared instance, made on first use and kept for the process (tests
// replace it); its two ring helpers (the meeting invitation's and the cloud
// phone's) live from construction to cleanUp.

#include "frame/KXPTAudioRingHelper.h"

#include "ns/Object.h"

#include <cstdint>

class KXPTSIPRingHelper;

class KXPTMediaHelper : public ns::Object, public KXPTAudioRingProtocol {
public:
    // The bridge event type of every media event.
    static constexpr int kBridgeEventType = 2;

    static KXPTMediaHelper* sharedMediaHelper();
    // Replaces the shared instance (null makes a fresh one on next use).
    static void setSharedMediaHelper(ns::Ref<KXPTMediaHelper> helper);

    KXPTMediaHelper();
    ~KXPTMediaHelper() override;
    // Ends both ring helpers.
    void cleanUp();

    // --- The ring ----------------------------------------------------------------------
    KXPTAudioRingHelper* ringHelper() const { return ringHelper_.get(); }
    // The cloud phone's tones and calling ring.
    KXPTSIPRingHelper* sipRingHelper() const { return sipRingHelper_.get(); }
    void startRinging() override;
    void stopRinging() override;
    void stopRingWithoutClean() override;
    // The ring helper hears the sound's end through the device status.
    void onAudioChanged(int32_t, int32_t) override {}

    // --- Audio sink -----------------------------------------------------------------------
    virtual void onVolumeChange(int32_t volume, bool isMic);
    virtual void onMicLevelChanged(uint32_t level);
    virtual void onSpeakerLevelChanged(uint32_t level);
    // By status type, the ring, a bridge event or the echo option (table
    // in the source); then always the settings window manager.
    virtual void onDeviceStatusChanged(int32_t status, int32_t param, int32_t handle);
    void cleanUpAudioDevice() {}
    // Turns echo cancellation on unless the microphone and speaker are one
    // conference device.
    void updateAECMode();

private:
    ns::Ref<KXPTAudioRingHelper> ringHelper_;
    ns::Ref<KXPTSIPRingHelper> sipRingHelper_;
};
