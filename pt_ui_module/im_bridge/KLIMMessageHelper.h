#pragma once
// KLIMMessageHelper: owner of the messenger sink, created by the loader
// (its imMessageHelper). It hears of audio devices so that a voice message
// being recorded or played ends with its sound.
//
// So far only the device path: the voice messages join with the chat
// feature, which registers the handles it plays (beginVoiceHandle).

#include "frame/PTModuleTrace.h"
#include "ns/Object.h"

#include <cstdint>
#include <set>

class KLIMMessageHelper : public ns::Object {
public:
    KLIMMessageHelper() { pttrace::record("new KLIMMessageHelper"); }

    // Status 0 with result 1 (a sound finished) ends the voice message of
    // that handle; everything else is ignored.
    virtual void onDeviceStatusChanged(int32_t status, int32_t result, int32_t handle);
    virtual void cleanup();

    void beginVoiceHandle(int32_t handle) { voiceHandles_.insert(handle); }
    bool isVoiceHandleActive(int32_t handle) const { return voiceHandles_.count(handle) > 0; }

private:
    std::set<int32_t> voiceHandles_;
};
