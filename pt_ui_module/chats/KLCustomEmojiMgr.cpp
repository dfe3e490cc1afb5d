#include "chats/KLCustomEmojiMgr.h"

#include "chats/KLChatAlertWindowController.h"
#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLCutomEmojiDataSrcMgr.h"
#include "chats/KLEmojiItemData.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLStickerInfo.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXAppAdapterBase.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "main_window/widgets/KLChatToolTipWindow.h"
#include "main_window/widgets/KLChatToolTipWindowCtrl.h"

#include "core/ICVPTAppAPI.h"
#include "core/IPrivateStickerMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/EventMonitor.h"
#include "ns/Perform.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <filesystem>

namespace {

constexpr uintmax_t kCustomEmojiBytesPerMB = uintmax_t{1024} * 1024;
constexpr const char* kFileUnusableTitle = "This file is not a picture that can be added as an emoji.";
constexpr const char* kAddedTip = "Added";
constexpr const char* kExistsTip = "This emoji already exists.";
constexpr const char* kCloseTipPerform = "closeTipWindow";
// Results of the core's make and upload.
constexpr int32_t kStickerMade = 1;
constexpr int32_t kStickerExists = 2;
constexpr int32_t kStickerExistsToo = 4;

KLChatsMgr* chatsMgr()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->chatsMgr() : nullptr;
}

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
    ns::cancelPerforms(this);
    removeTipMonitor();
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

IPrivateStickerMgr* KLCustomEmojiMgr::stickerMgr()
{
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    return app ? app->GetPrivateStickerMgr() : nullptr;
}

KLChatsInputContainerViewCtrl* KLCustomEmojiMgr::composerOf(const std::string& sessionId)
{
    KLChatsMgr* chats = chatsMgr();
    KLChatsSessionViewCtrl* session = chats && !sessionId.empty() ? chats->getSessionCtrlByID(sessionId) : nullptr;
    return session ? session->inputViewCtrl() : nullptr;
}

void KLCustomEmojiMgr::sendEmoji(KLStickerInfo* info, const std::string& sessionId)
{
    KLChatsInputContainerViewCtrl* composer = info ? composerOf(sessionId) : nullptr;
    if (!composer)
        return;
    auto protect = ns::protect(composer);
    if (info->status() == KLStickerInfo::kStatusUploading) {
        // Its upload has not finished: the local file goes as a file message.
        std::error_code error;
        const std::string& path = info->uploadingPath();
        if (!path.empty() && std::filesystem::is_regular_file(path, error))
            composer->sendFileWithPath(path);
        return;
    }
    IPrivateStickerMgr* stickers = stickerMgr();
    if (!stickers)
        return;
    Rnx::CStringT<char> out;
    if (stickers->SendSticker(info->stickerInfo(), Rnx::CStringT<char>(sessionId), out) == 0)
        composer->onSendEmojiFailed();
}

void KLCustomEmojiMgr::makePrivateStickerByMsgWebFileID(const std::string& webFileId, const std::string& sessionId,
                                                        ns::Window* parentWindow)
{
    KLChatsInputContainerViewCtrl* composer = composerOf(sessionId);
    makePrivateStickerByMsgWebFileID(webFileId, composer ? composer->emojiButtonFrame() : ns::Rect{}, parentWindow);
}

void KLCustomEmojiMgr::makePrivateStickerByMsgWebFileID(const std::string& webFileId, ns::Rect tipFrame,
                                                        ns::Window* parentWindow)
{
    IPrivateStickerMgr* stickers = stickerMgr();
    if (!stickers || webFileId.empty())
        return;
    auto protect = ns::protect(this);
    showResultTip(stickers->MakePrivateSticker(Rnx::CStringT<char>(webFileId)), tipFrame, parentWindow);
}

void KLCustomEmojiMgr::uploadAndMakeEmoji(const std::string& imagePath, const std::string& sessionId)
{
    IPrivateStickerMgr* stickers = stickerMgr();
    if (!stickers || imagePath.empty())
        return;
    auto protect = ns::protect(this);
    Rnx::CStringT<char> out;
    const int32_t result = stickers->UploadAndMakeSticker(Rnx::CStringT<char>(imagePath), out);
    KLChatsInputContainerViewCtrl* composer = composerOf(sessionId);
    ns::View* view = composer ? composer->view() : nullptr;
    if (showResultTip(result, composer ? composer->emojiButtonFrame() : ns::Rect{}, view ? view->window() : nullptr))
        customEmojiDataSrcMgr_->setIsNeedScrollToEnd(true);
}

bool KLCustomEmojiMgr::showResultTip(int32_t result, ns::Rect frame, ns::Window* parentWindow)
{
    if (result == kStickerMade) {
        showAddEmojiTip(frame, parentWindow);
        return true;
    }
    if (result == kStickerExists || result == kStickerExistsToo)
        showAlreadyExistedEmojiTip(frame, parentWindow);
    return false;
}

void KLCustomEmojiMgr::try2ShowAddEmojiTip(const std::string& sessionId)
{
    KLChatsInputContainerViewCtrl* composer = composerOf(sessionId);
    ns::View* view = composer ? composer->view() : nullptr;
    if (composer)
        showAddEmojiTip(composer->emojiButtonFrame(), view ? view->window() : nullptr);
}

void KLCustomEmojiMgr::try2ShowAlreadyExistedEmojiTip(const std::string& sessionId)
{
    KLChatsInputContainerViewCtrl* composer = composerOf(sessionId);
    ns::View* view = composer ? composer->view() : nullptr;
    if (composer)
        showAlreadyExistedEmojiTip(composer->emojiButtonFrame(), view ? view->window() : nullptr);
}

void KLCustomEmojiMgr::showAddEmojiTip(ns::Rect frame, ns::Window* parentWindow)
{
    showTip(kAddedTip, frame, parentWindow);
}

void KLCustomEmojiMgr::showAlreadyExistedEmojiTip(ns::Rect frame, ns::Window* parentWindow)
{
    showTip(kExistsTip, frame, parentWindow);
}

void KLCustomEmojiMgr::showTip(const std::string& text, ns::Rect frame, ns::Window* parentWindow)
{
    // The tip would cover the picker, which already shows the new emoji.
    if (emojiWindowController_ && emojiWindowController_->window() && emojiWindowController_->window()->isVisible())
        return;
    if (!parentWindow || frame == ns::Rect{})
        return;
    KLChatToolTipWindowCtrl* tip = KLChatToolTipWindowCtrl::sharedController();
    ns::Window* tipWindow = static_cast<ns::Window*>(tip->window());
    if (tipWindow) {
        if (ns::Window* parent = tipWindow->parentWindow())
            parent->removeChildWindow(tipWindow);
        parentWindow->addChildWindow(ns::refOf(tipWindow), ns::WindowOrderingMode::Above);
    }
    tip->showWindowAtPoint({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height},
                           KXBundleHelper::localizedString(text), parentWindow->screen().get());
    schedule2CloseTipWindow();
}

void KLCustomEmojiMgr::schedule2CloseTipWindow()
{
    removeTipMonitor();
    ns::Weak<ns::Object> weak = weakSelf();
    tipMonitor_ = ns::Application::shared().addLocalMonitorForEvents(
        ns::EventMask::LeftMouseDown | ns::EventMask::RightMouseDown | ns::EventMask::OtherMouseDown,
        [weak](ns::Ref<ns::Event> event) {
            if (auto self = weak.lock())
                static_cast<KLCustomEmojiMgr*>(self.get())->closeTipWindow();
            return event;
        });
    ns::cancelPerforms(this, kCloseTipPerform);
    ns::perform(this, kCloseTipPerform, kTipSeconds, [this] { closeTipWindow(); });
}

void KLCustomEmojiMgr::removeTipMonitor()
{
    if (auto monitor = std::move(tipMonitor_))
        if (ns::Application* app = ns::Application::sharedIfExists())
            app->removeMonitor(monitor.get());
}

void KLCustomEmojiMgr::closeTipWindow()
{
    removeTipMonitor();
    ns::cancelPerforms(this, kCloseTipPerform);
    KLChatToolTipWindowCtrl* tip = KLChatToolTipWindowCtrl::sharedController();
    if (ns::Window* tipWindow = static_cast<ns::Window*>(tip->window()))
        if (ns::Window* parent = tipWindow->parentWindow())
            parent->removeChildWindow(tipWindow);
    tip->close();
}

void KLCustomEmojiMgr::onNewStickerUploaded(const std::string&, int32_t, KLStickerInfo*) {}

void KLCustomEmojiMgr::onMakePrivateSticker(int32_t, KLStickerInfo*) {}

void KLCustomEmojiMgr::onDiscardPrivateSticker(int32_t, KLStickerInfo*) {}

void KLCustomEmojiMgr::onSendPrivateSticker(int32_t result, const std::string& sessionId,
                                            const std::string& messageGuid)
{
    if (KLChatsMgr* chats = chatsMgr())
        chats->onMessageSentConfirm(sessionId, messageGuid, uint32_t(result));
}

void KLCustomEmojiMgr::onPrivateStickersUpdated()
{
    ++stickerUpdates_;
    isUISinkEnabled_ = true;
    if (KXAppAdapterBase::getptAppAPI())
        reloadAllEmoji();
}

void KLCustomEmojiMgr::onStickerDownloaded(const std::string&, int32_t) {}

void KLCustomEmojiMgr::onSendStickerMsgAppended(const std::string& sessionId, const std::string& messageId)
{
    KLChatsInputContainerViewCtrl* composer =
        emojiWindowController_ ? emojiWindowController_->chatViewController() : nullptr;
    KLChatsSessionViewCtrl* sessionCtrl = composer ? composer->sessionCtrl() : nullptr;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!sessionCtrl || !messenger || sessionId.empty() || messageId.empty())
        return;
    const ns::Ref<KLMessageSessionAdapter> session = messenger->getSessionByID(sessionId);
    if (ns::Ref<KLMessageAdapter> message = session ? session->getMessageByID(messageId) : nullptr) {
        auto protect = ns::protect(sessionCtrl);
        sessionCtrl->receiveMessage(message.get());
    }
}

void KLCustomEmojiMgr::reloadAllEmoji() {}
