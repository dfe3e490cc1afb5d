#pragma once
// KLIMMessageHelper: owner of the messenger sink wrapper for the life of
// the module, created by the loader (its imMessageHelper). After each
// successful sign-in it binds the sink to the core's messenger; clean-up
// withdraws and deletes it. It also hears of audio devices so that a voice
// message being recorded or played ends with its sound (the voice messages
// join with the chat feature, which registers the handles it plays).

#include "frame/PTModuleTrace.h"
#include "ns/Object.h"

#include <cstdint>
#include <set>

namespace ns {
class Notification;
}
class KLIMMsgSinkWrapper;

class KLIMMessageHelper : public ns::Object {
public:
    KLIMMessageHelper() { pttrace::record("new KLIMMessageHelper"); }
    ~KLIMMessageHelper() override;

    // Creates the wrapper and listens for the web sign-in result.
    void init();
    void createIMSink();
    // Creates the wrapper when there is none and binds its sink again.
    void resetIMSink();
    void destroyIMSink();
    // A sign-in result: 0 binds the sink; any other value does nothing.
    void onLogInIMNotification(const ns::Notification& notification);
    KLIMMsgSinkWrapper* imSinkWrapper() const { return imSinkWrapper_.get(); }

    // Status 0 with result 1 (a sound finished) ends the voice message of
    // that handle; everything else is ignored.
    virtual void onDeviceStatusChanged(int32_t status, int32_t result, int32_t handle);
    // Withdraws and deletes the sink and stops listening; safe to repeat.
    virtual void cleanup();

    void beginVoiceHandle(int32_t handle) { voiceHandles_.insert(handle); }
    bool isVoiceHandleActive(int32_t handle) const { return voiceHandles_.count(handle) > 0; }

private:
    ns::Ref<KLIMMsgSinkWrapper> imSinkWrapper_;
    std::set<int32_t> voiceHandles_;
};
