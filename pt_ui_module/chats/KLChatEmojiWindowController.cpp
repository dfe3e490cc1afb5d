#include "chats/KLChatEmojiWindowController.h"

#include "chats/KLSysEmojiMgr.h"

KLChatEmojiWindowController::KLChatEmojiWindowController() : sysEmojiMgr_(ns::make<KLSysEmojiMgr>()) {}

KLChatEmojiWindowController::~KLChatEmojiWindowController() = default;
