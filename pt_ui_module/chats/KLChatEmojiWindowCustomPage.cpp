// The picker's saved-emoji pages (syncing, empty, grid) and the upload of a
// picture as a custom emoji.
#include "chats/KLChatEmojiWindowController.h"

#include "chats/KLCustomEmojiMgr.h"

void KLChatEmojiWindowController::loadCustomPage() {}
void KLChatEmojiWindowController::customEmojiUIEditTypeChanged() {}

bool KLChatEmojiWindowController::isNeedShowDeleteMenuItem() const
{
    return customEmojiGridView_ && customEmojiGridView_->gridItemCount() > 0;
}

void KLChatEmojiWindowController::customEmojiViewScrollBottom() {}
void KLChatEmojiWindowController::updateCustomEmojiTabViews() {}
void KLChatEmojiWindowController::updateCustomEmojiUI(int /*state*/) {}
void KLChatEmojiWindowController::checkSyncServerProcess() {}
void KLChatEmojiWindowController::updateSyncServerProgress(unsigned /*expected*/, unsigned /*present*/,
                                                           unsigned /*pending*/)
{
}
void KLChatEmojiWindowController::updateSyncServerProgressWhenDownloadFailed(unsigned /*expected*/,
                                                                             unsigned /*present*/,
                                                                             unsigned /*pending*/)
{
}

double KLChatEmojiWindowController::syncProgressValue(unsigned /*present*/, unsigned /*expected*/)
{
    return 0;
}

KLCustomEmojiMgr* KLChatEmojiWindowController::customEmojiMgr() const
{
    return KLCustomEmojiMgr::sharedInstance();
}

void KLChatEmojiWindowController::addEmojiBtnClicked(ns::Object* /*sender*/) {}
void KLChatEmojiWindowController::resetExistWndCloseWndFlag() {}

std::string KLChatEmojiWindowController::checkCustomEmojiFile(const std::string& /*path*/)
{
    return {};
}

void KLChatEmojiWindowController::onCustomEmojiFileChosen(const std::string& /*path*/) {}

void KLChatEmojiWindowController::gridViewItemCountChanged(KLCollectionView* /*grid*/, size_t /*count*/,
                                                           size_t /*section*/)
{
}

void KLChatEmojiWindowController::gridViewSelectedChanged(KLCollectionView* /*grid*/, size_t /*index*/,
                                                          size_t /*section*/)
{
}
