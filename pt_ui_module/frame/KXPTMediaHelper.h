#pragma once
// KXPTMediaHelper: the module's receiver of audio-device callbacks outside
// a meeting. It passes levels and device changes on to the meeting module
// as (type, subtype) events through the inter-module bridge. One shared
// instance, made on first use and kept for the process.
//
// So far the bridge events; the incoming-call ring, the settings window
// and echo cancellation join with the media feature.

#include "ns/Object.h"

#include <cstdint>

class KXPTMediaHelper : public ns::Object {
public:
    // The bridge event type of every media event.
    static constexpr int kBridgeEventType = 2;

    static KXPTMediaHelper* sharedMediaHelper();
    // Replaces the shared instance (null makes a fresh one on next use).
    static void setSharedMediaHelper(ns::Ref<KXPTMediaHelper> helper);

    virtual void onMicLevelChanged(uint32_t level);
    virtual void onSpeakerLevelChanged(uint32_t level);
    // By status type, the bridge event of the table in the source.
    virtual void onDeviceStatusChanged(int32_t status, int32_t param, int32_t handle);
};
