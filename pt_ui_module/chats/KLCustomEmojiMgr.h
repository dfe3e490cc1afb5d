#pragma once
// KLCustomEmojiMgr: the manager of the user's custom emoji (private
// stickers). The messenger helper tells it when the sticker callback is
// about to be registered with the core and when it was withdrawn. Made on
// first use, released at module shutdown; main thread only.
//
// Least form: only the registration state is kept; the emoji picker, the
// sticker list and the core's sticker answers join with the chat composer.

#include "ns/Object.h"

class KLChatEmojiWindowController;

class KLCustomEmojiMgr : public ns::Object {
public:
    static KLCustomEmojiMgr* sharedInstance();
    static void releaseShared();

    // Resets the custom-emoji state before the sticker callback is registered.
    void onPrepareRegister();
    // Clears it once the sticker callback is withdrawn.
    void onUnregistered();
    bool isRegistered() const { return registered_; }
    // The emoji picker's controller, made on first use.
    KLChatEmojiWindowController* emojiWindowController();
    int prepareCount() const { return prepares_; }

private:
    ns::Ref<KLChatEmojiWindowController> emojiWindowController_;
    bool registered_ = false;
    int prepares_ = 0;
};
