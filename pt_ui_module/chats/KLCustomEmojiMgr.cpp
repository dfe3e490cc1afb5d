#include "chats/KLCustomEmojiMgr.h"

#include "chats/KLChatEmojiWindowController.h"

namespace {

ns::Ref<KLCustomEmojiMgr>& sharedEmojiMgrRef()
{
    static ns::Ref<KLCustomEmojiMgr> shared;
    return shared;
}

} // namespace

KLCustomEmojiMgr* KLCustomEmojiMgr::sharedInstance()
{
    auto& shared = sharedEmojiMgrRef();
    if (!shared)
        shared = ns::make<KLCustomEmojiMgr>();
    return shared.get();
}

void KLCustomEmojiMgr::releaseShared()
{
    sharedEmojiMgrRef().reset();
}

void KLCustomEmojiMgr::onPrepareRegister()
{
    ++prepares_;
    registered_ = true;
}

void KLCustomEmojiMgr::onUnregistered()
{
    registered_ = false;
}

KLChatEmojiWindowController* KLCustomEmojiMgr::emojiWindowController()
{
    if (!emojiWindowController_)
        emojiWindowController_ = ns::make<KLChatEmojiWindowController>();
    return emojiWindowController_.get();
}
