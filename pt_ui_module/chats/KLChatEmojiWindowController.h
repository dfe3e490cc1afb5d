#pragma once
// KLChatEmojiWindowController: the emoji picker's window controller, made
// by the custom emoji manager on first use and kept with it. It holds the
// system emoji table (sysEmojiMgr). Main thread only.
//
// Least form: only the system emoji table; the picker window, its pages
// and the custom emoji join with the chat composer.

#include "ns/Object.h"

class KLSysEmojiMgr;

class KLChatEmojiWindowController : public ns::Object {
public:
    KLChatEmojiWindowController();
    ~KLChatEmojiWindowController() override;

    KLSysEmojiMgr* sysEmojiMgr() const { return sysEmojiMgr_.get(); }

private:
    ns::Ref<KLSysEmojiMgr> sysEmojiMgr_;
};
