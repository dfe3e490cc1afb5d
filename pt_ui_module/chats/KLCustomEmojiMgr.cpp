#include "chats/KLCustomEmojiMgr.h"

#include "chats/KLChatAlertWindowController.h"
#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLCutomEmojiDataSrcMgr.h"
#include "chats/KLEmojiItemData.h"
#include "chats/KLStickerInfo.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Window.h"

namespace {

constexpr uintmax_t kCustomEmojiBytesPerMB = uintmax_t{1024} * 1024;
constexpr const char* kFileUnusableTitle = "This file is not a picture that can be added as an emoji.";

ns::Ref<KLCustomEmojiMgr>& sharedEmojiMgrRef()
{
    static ns::Ref<KLCustomEmojiMgr> shared;
    return shared;
}

// The shared one-button alert of that kind as a sheet on the window.
void showChatAlertSheet(ns::Window* window, uint64_t type, const std::string& title)
{
    if (!window)
        return;
    KLChatAlertWindowController* alert = KLChatAlertWindowController::sharedAlert();
    alert->setDelegate(nullptr);
    alert->setAlertType(type);
    if (!title.empty()) {
        alert->setTitle(title);
        alert->updateUI();
    }
    if (ns::Window* sheet = alert->window())
        window->beginSheet(ns::refOf(sheet), nullptr);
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

void KLCustomEmojiMgr::replaceSharedForTesting(ns::Ref<KLCustomEmojiMgr> manager)
{
    sharedEmojiMgrRef() = std::move(manager);
}

KLCustomEmojiMgr::KLCustomEmojiMgr() : customEmojiDataSrcMgr_(ns::make<KLCutomEmojiDataSrcMgr>()) {}

KLCustomEmojiMgr::~KLCustomEmojiMgr()
{
    // A delayed call still aimed at the picker would keep it past this.
    if (auto picker = std::move(emojiWindowController_))
        picker->cleanUpAsOwnerGoes();
    customEmojiDataSrcMgr_->cleanUp();
}

std::string KLCustomEmojiMgr::fileSizeLimitText()
{
    return std::to_string(kCustomEmojiMaxFileBytes / kCustomEmojiBytesPerMB) + "MB";
}

void KLCustomEmojiMgr::showCustomEmojiFileSizeExceed4MAlert(ns::Window* window)
{
    showChatAlertSheet(window, KLChatAlertWindowController::kTypeImageTooLarge, {});
}

void KLCustomEmojiMgr::showCustomEmojiFileUnusableAlert(ns::Window* window)
{
    showChatAlertSheet(window, KLChatAlertWindowController::kTypeNotice,
                       KXBundleHelper::localizedString(kFileUnusableTitle));
}

void KLCustomEmojiMgr::onPrepareRegister()
{
    ++prepares_;
    registered_ = true;
    isUISinkEnabled_ = false;
    customEmojiDataSrcMgr_->removeAllItems();
}

void KLCustomEmojiMgr::onUnregistered()
{
    registered_ = false;
    isUISinkEnabled_ = false;
    customEmojiDataSrcMgr_->removeAllItems();
}

KLChatEmojiWindowController* KLCustomEmojiMgr::emojiWindowController()
{
    if (!emojiWindowController_)
        emojiWindowController_ = ns::make<KLChatEmojiWindowController>();
    return emojiWindowController_.get();
}

unsigned KLCustomEmojiMgr::expectCustomEmojiItemCount()
{
    return 0;
}

unsigned KLCustomEmojiMgr::requstDownloadItemCount()
{
    return 0;
}

void KLCustomEmojiMgr::checkNotDownloadedItems()
{
    isUISinkEnabled_ = true;
}

void KLCustomEmojiMgr::downloadStatusChanged()
{
    if (emojiWindowController_)
        emojiWindowController_->updateSyncServerProgress(
            expectCustomEmojiItemCount(), unsigned(customEmojiDataSrcMgr_->itemDataCount()), requstDownloadItemCount());
}

void KLCustomEmojiMgr::downloadFailedStatusChanged()
{
    if (emojiWindowController_)
        emojiWindowController_->updateSyncServerProgressWhenDownloadFailed(
            expectCustomEmojiItemCount(), unsigned(customEmojiDataSrcMgr_->itemDataCount()), requstDownloadItemCount());
}

bool KLCustomEmojiMgr::discardMultiEmoji(const std::vector<ns::Ref<KLEmojiItemData>>& items)
{
    lastDiscardCount_ = items.size();
    return false;
}

void KLCustomEmojiMgr::sendEmoji(KLStickerInfo* info, const std::string& sessionId)
{
    if (info)
        lastSentEmoji_ = {info->fileId(), sessionId};
}

void KLCustomEmojiMgr::makePrivateStickerByMsgWebFileID(const std::string& webFileId, const std::string& sessionId,
                                                        ns::Window* parentWindow)
{
    if (webFileId.empty())
        return;
    lastStickerRequest_ = {webFileId, sessionId, parentWindow};
    ++stickerRequests_;
}

void KLCustomEmojiMgr::uploadAndMakeEmoji(const std::string& imagePath, const std::string& sessionId)
{
    if (imagePath.empty())
        return;
    lastEmojiUploadPath_ = imagePath;
    lastEmojiUploadSession_ = sessionId;
    ++emojiUploads_;
}
