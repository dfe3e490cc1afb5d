#pragma once
// KLIMMessageHelper: owner of the messaging sink wrapper and of the sticker
// callback object for the life of the module, created by the loader (its
// imMessageHelper). After each successful sign-in it binds both to the
// core; sign-out withdraws them (the next sign-in binds them again), and
// clean-up withdraws and deletes them. It also hears of audio devices, so
// that a voice message ends with its sound.

#include "ns/Object.h"

#include <cstdint>
#include <memory>

namespace ns {
class Notification;
}
class KLIMMsgSinkWrapper;
class KLIMStickerUISink;

class KLIMMessageHelper : public ns::Object {
public:
    KLIMMessageHelper();
    ~KLIMMessageHelper() override;

    // Creates the wrapper and the sticker sink and listens for the web
    // sign-in result.
    void init();
    void createIMSink();
    // Creates the wrapper when there is none and binds its sink again.
    void resetIMSink();
    // Cleans up and releases the wrapper; withdraws and deletes the sticker sink.
    void destroyIMSink();
    // A sign-in result: 0 tells the user-list events, binds the sink, then
    // the sticker sink; any other value does nothing.
    void onLogInIMNotification(const ns::Notification& notification);
    // Sign-out: withdraws the sink and the sticker sink (both are kept for
    // the next sign-in).
    void onLogoutFinishedNotification();
    KLIMMsgSinkWrapper* imSinkWrapper() const { return imSinkWrapper_.get(); }
    void setImSinkWrapper(ns::Ref<KLIMMsgSinkWrapper> wrapper);
    KLIMStickerUISink* imStickerUISink() const { return imStickerUISink_.get(); }

    // Status 0 with result 1 (a sound finished) ends the voice message of
    // that handle; the voice player's answer, else 0.
    virtual bool onDeviceStatusChanged(int64_t status, uint64_t result, uint64_t handle);
    // Withdraws and deletes the sinks and stops listening; safe to repeat.
    virtual void cleanup();

private:
    ns::Ref<KLIMMsgSinkWrapper> imSinkWrapper_;
    std::unique_ptr<KLIMStickerUISink> imStickerUISink_;
};
