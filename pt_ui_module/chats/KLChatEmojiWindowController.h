#pragma once
// KLChatEmojiWindowController: the emoji picker's window controller, made
// by the custom emoji manager on first use and kept with it. It holds the
// system emoji table (sysEmojiMgr). Main thread only.
//
// Least form: only the system emoji table; the picker window, its pages
// and the custom emoji join with the chat composer.

#include "ns/Object.h"

class KLChatsInputContainerViewCtrl;
class KLSysEmojiMgr;

class KLChatEmojiWindowController : public ns::Object {
public:
    KLChatEmojiWindowController();
    ~KLChatEmojiWindowController() override;

    KLSysEmojiMgr* sysEmojiMgr() const { return sysEmojiMgr_.get(); }
    // The composer the picker is attached to (not owned; the composer
    // detaches itself when it goes).
    KLChatsInputContainerViewCtrl* chatInputViewCtrl() const { return chatInputViewCtrl_; }
    void setChatInputViewCtrl(KLChatsInputContainerViewCtrl* composer) { chatInputViewCtrl_ = composer; }
    // Least form: the picker window is not built, so it is never shown.
    bool isWindowVisible() const { return false; }
    void close() {}

private:
    KLChatsInputContainerViewCtrl* chatInputViewCtrl_ = nullptr;
    ns::Ref<KLSysEmojiMgr> sysEmojiMgr_;
};
