/*
 * Keeps the picker's grid of saved emoji in step with the sticker list held by the core, and
 * carries the user's adds, sends and discards back to it. A list record becomes a KLStickerInfo,
 * its file record decides whether it is shown, left to a running download or requested, and a
 * requested one waits in a map under its request id until onStickerDownloaded takes it out.
 * Filling the grid is gated by isUISinkEnabled_, which stays off from onPrepareRegister until the
 * core announces its list or checkNotDownloadedItems is called. Progress for the picker is
 * gathered in two flags and reported by one delayed call. The result tips use one shared tooltip
 * window, closed by a click or a timer, whichever comes first.
 */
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
#include "search/KLChatFileItem.h"
#include "utility/KLPrivateFolder.h"

#include "core/FileContentMgr.h"
#include "core/ICVPTAppAPI.h"
#include "core/IPrivateStickerMgr.h"

#include "rnx/CFileName.h"
#include "rnx/RnxGUID.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/EventMonitor.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <filesystem>

namespace {

constexpr uintmax_t kCustomEmojiBytesPerMB = uintmax_t{1024} * 1024;
constexpr const char* kFileUnusableTitle = "This file is not a picture that can be added as an emoji.";
constexpr const char* kAddedTip = "Added";
constexpr const char* kExistsTip = "This emoji already exists.";
// The two perform names let one delayed call be cancelled by itself: closing the tip drops its own
// timer and leaves a queued progress report alone.
constexpr const char* kCloseTipPerform = "closeTipWindow";
constexpr const char* kProgressPerform = "downloadStatusChanged";
constexpr const char* kStickerFolder = "stickerInfo";
// The core's answers.
constexpr int32_t kCoreYes = 1;
// The core's callbacks use 0 for success, while its direct answers use 1 (kCoreYes, kStickerMade).
// A callback's result must not be compared with the constants for direct answers, or the reverse.
constexpr int32_t kDownloadDone = 0;
constexpr int32_t kDownloadFailed = 5061;
constexpr int32_t kMadeFromWebFile = 0;
// File types of the core's file records.
constexpr int32_t kFileTypeJPEG = 1;
constexpr int32_t kFileTypePNG = 4;
constexpr int32_t kFileTypeGIF = 5;
// Results of the core's make and upload.
constexpr int32_t kStickerMade = 1;
constexpr int32_t kStickerExists = 2;
constexpr int32_t kStickerExistsToo = 4;

KLChatsMgr* chatsMgr()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->chatsMgr() : nullptr;
}

// The reference is built on the first call and lives until the process ends, so releaseShared
// empties it rather than destroying it, and a later sharedInstance would fill it again.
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
    // The alert is shared by its users, so a delegate set by an earlier one is cleared before this
    // sheet can report to it.
    alert->setDelegate(nullptr);
    alert->setAlertType(type);
    // An empty title means that the alert type alone decides the text, as for the too-large alert.
    // Only a title given here needs the extra updateUI.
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
    // The picker's window loads when first shown: loading it here, at the
    // first sticker call of a sign-in, would ask for trending animated
    // images before anyone opens the picker.
    if (!shared)
        shared = ns::make<KLCustomEmojiMgr>();
    return shared.get();
}

void KLCustomEmojiMgr::releaseShared()
{
    sharedEmojiMgrRef().reset();
}

KLCustomEmojiMgr::KLCustomEmojiMgr() : customEmojiDataSrcMgr_(ns::make<KLCutomEmojiDataSrcMgr>()) {}

KLCustomEmojiMgr::~KLCustomEmojiMgr()
{
    // cleanUp may already have been called by hand. It moves the members out as it goes, so this
    // second run finds nothing left to close.
    cleanUp();
}

void KLCustomEmojiMgr::cleanUp()
{
    // The queued lambdas hold a plain pointer to this object, so they must be cancelled before it
    // goes. The two flags have to be cleared along with them: one left true would make
    // reportProgressLater believe that a report is still queued, and it would queue no more.
    ns::cancelPerforms(this);
    progressQueued_ = failedProgressQueued_ = false;
    if (auto source = std::move(customEmojiDataSrcMgr_))
        source->cleanUp();
    // A delayed call still aimed at the picker would keep it past this.
    if (auto picker = std::move(emojiWindowController_)) {
        picker->close();
        picker->cleanUpAsOwnerGoes();
    }
    reqestCustomEmojiDownloadDict_.clear();
    removeTipMonitor();
}

std::string KLCustomEmojiMgr::fileSizeLimitText()
{
    // Whole-number division: 8388608 / 1048576 gives 8, hence "8MB". A limit that is not a whole
    // number of megabytes would be shown rounded down, for example 2.5 MB as "2MB".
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

// With the sink off, reloadAllEmoji returns at once, so nothing refills the grid until the list
// may show again. Emptying the request map also means that a late answer to an earlier request
// finds no entry in onStickerDownloaded and is ignored.
void KLCustomEmojiMgr::onPrepareRegister()
{
    ++prepares_;
    registered_ = true;
    isUISinkEnabled_ = false;
    reqestCustomEmojiDownloadDict_.clear();
    if (customEmojiDataSrcMgr_)
        customEmojiDataSrcMgr_->removeAllItems();
}

void KLCustomEmojiMgr::onUnregistered()
{
    registered_ = false;
    isUISinkEnabled_ = false;
    reqestCustomEmojiDownloadDict_.clear();
    if (customEmojiDataSrcMgr_)
        customEmojiDataSrcMgr_->removeAllItems();
}

// Code here that only wants to update an existing picker tests emojiWindowController_ directly.
// Calling this instead would create the window controller merely to report progress or to place a
// tip.
KLChatEmojiWindowController* KLCustomEmojiMgr::emojiWindowController()
{
    if (!emojiWindowController_)
        emojiWindowController_ = ns::make<KLChatEmojiWindowController>();
    return emojiWindowController_.get();
}

namespace {

FileContentMgr* fileContentMgr()
{
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    return app ? app->GetFileContentMgr() : nullptr;
}

} // namespace

// A list that cannot be read gives the same 0 as an empty one, and checkNotDownloadedItems takes
// either as nothing to ask for.
unsigned KLCustomEmojiMgr::expectCustomEmojiItemCount()
{
    IPrivateStickerMgr* stickers = stickerMgr();
    std::vector<kStickerInfo> list;
    if (!stickers || stickers->GetAllStickers(list) != kCoreYes)
        return 0;
    return unsigned(list.size());
}

// Requests already waiting are kept through a reload. A file that is still downloading is passed
// over by try2RequestDownload, and its answer later finds its entry and adds the sticker.
void KLCustomEmojiMgr::reloadAllEmoji()
{
    KLCutomEmojiDataSrcMgr* source = customEmojiDataSrcMgr_.get();
    if (!isUISinkEnabled_ || !source)
        return;
    auto protect = ns::protect(this);
    // Removal and refill sit inside one edit, so the grid reloads once. Any return added between
    // here and endEdit would leave the edit open.
    source->beginEdit();
    source->removeAllItems();
    IPrivateStickerMgr* stickers = stickerMgr();
    std::vector<kStickerInfo> list;
    // The old items are gone by this point, so when the core or its list is unavailable the grid
    // ends up empty rather than showing stale stickers.
    if (stickers && fileContentMgr() && stickers->GetAllStickers(list) == kCoreYes)
        for (const kStickerInfo& record : list)
            try2RequestDownload(ns::make<KLStickerInfo>(record).get());
    source->endEdit();
}

void KLCustomEmojiMgr::checkNotDownloadedItems()
{
    KLCutomEmojiDataSrcMgr* source = customEmojiDataSrcMgr_.get();
    if (!source)
        return;
    auto protect = ns::protect(this);
    const unsigned expected = expectCustomEmojiItemCount();
    // Counted before anything is requested, so the test for an empty grid at the end refers to the
    // state on entry.
    const size_t present = source->itemDataCount();
    // The flag must be set before reloadAllEmoji, which does nothing while it is off. The full
    // reload already requests whatever is missing, so the count comparison below is not needed on
    // this path.
    if (!isUISinkEnabled_) {
        isUISinkEnabled_ = true;
        reloadAllEmoji();
        return;
    }
    IPrivateStickerMgr* stickers = stickerMgr();
    std::vector<kStickerInfo> list;
    // With 5 expected and 5 present there is nothing to do; with 5 expected and 3 present the list
    // is walked for files to request.
    if (expected == 0 || present >= expected || !stickers || !fileContentMgr() ||
        stickers->GetAllStickers(list) != kCoreYes)
        return;
    bool pictureReady = false;
    for (const kStickerInfo& record : list) {
        auto info = ns::make<KLStickerInfo>(record);
        const ns::Ref<KLChatFileItem> file = fileItemByStickerInfo(info.get());
        if (!file) {
            // Without a file record, a sticker can still be shown if it is uploading and its local
            // file is known, which is the case try2AddEmojiWhenStickerNotReady handles.
            pictureReady |= record._status == KLStickerInfo::kStatusUploading && !info->uploadingPath().empty();
            continue;
        }
        const bool downloaded = file->isFileDownloaded();
        // A file being downloaded enters this branch too, but adds false: it needs no request, and
        // it is no picture to show yet.
        if (downloaded || file->isFileDownloading())
            pictureReady |= downloaded;
        else
            try2RequestDownload(info.get(), file.get());
    }
    // The loop only requests downloads and adds no picture that is already on disk. If the grid
    // was empty and at least one picture is available, a full reload puts it there.
    if (present == 0 && pictureReady)
        reloadAllEmoji();
}

void KLCustomEmojiMgr::try2RequestDownload(KLStickerInfo* info)
{
    if (!info)
        return;
    // The file record is fetched once and handed to the step that needs it. A false answer from
    // the download step means that no file is coming, so the local or preview picture is tried
    // instead.
    const ns::Ref<KLChatFileItem> file = fileItemByStickerInfo(info);
    if (!file) {
        try2AddEmojiWhenStickerNotReady(info, nullptr);
        return;
    }
    if (file->isDeletePending())
        return;
    if (!try2RequestDownload(info, file.get()))
        try2AddEmojiWhenStickerNotReady(info, file.get());
}

bool KLCustomEmojiMgr::try2RequestDownload(KLStickerInfo* info, KLChatFileItem* file)
{
    if (!info || !file)
        return false;
    if (file->isFileDownloaded()) {
        if (customEmojiDataSrcMgr_)
            customEmojiDataSrcMgr_->addCustomEmoji(file->filePath(), info,
                                                   ns::Date::dateWithTimeIntervalSince1970(double(file->date)));
        downloadStatusChanged();
        return true;
    }
    // A running download gets no second request and no map entry here, so it does not raise the
    // pending count by itself.
    if (file->isFileDownloading())
        return true;
    IPrivateStickerMgr* stickers = stickerMgr();
    if (!stickers)
        return true;
    // No private folder for it: no download, rather than one into a folder
    // someone else may read or write.
    const std::string path = customEmojiSavePath(file->fileType);
    if (path.empty())
        return false;
    Rnx::CStringT<char> requestId;
    // The request id is the only link between this call and onStickerDownloaded. An accepted
    // request without an id could not be matched to its answer, so it counts as refused and the
    // caller falls back to the preview.
    if (stickers->DownloadSticker(info->stickerInfo(), Rnx::CStringT<char>(path), requestId) != kCoreYes ||
        requestId.empty())
        return false;
    // The map holds its own reference: reloadAllEmoji passes a temporary sticker object that would
    // otherwise be gone before the answer arrives.
    reqestCustomEmojiDownloadDict_[std::string(requestId)] = ns::protect(info);
    return true;
}

void KLCustomEmojiMgr::try2AddEmojiWhenStickerNotReady(KLStickerInfo* info, KLChatFileItem* file)
{
    KLCutomEmojiDataSrcMgr* source = customEmojiDataSrcMgr_.get();
    if (!info || !source)
        return;
    // The file's own path is preferred to its preview. If both are empty nothing is added, since
    // the grid would have no picture to draw.
    if (file) {
        std::string path = file->filePath();
        if (path.empty())
            path = file->previewPath;
        if (!path.empty())
            source->addCustomEmoji(path, info, ns::Date::dateWithTimeIntervalSince1970(double(file->date)));
        return;
    }
    // Still uploading: its local file, dated now.
    if (!info->uploadingPath().empty())
        source->addCustomEmoji(info->uploadingPath(), info, std::nullopt);
}

ns::Ref<KLChatFileItem> KLCustomEmojiMgr::fileItemByStickerInfo(const KLStickerInfo* info)
{
    FileContentMgr* files = info && !info->fileId().empty() ? fileContentMgr() : nullptr;
    if (!files)
        return nullptr;
    IKeloFileInterface* record = files->GetFileByWebFileID(Rnx::CStringT<char>(info->fileId()));
    if (!record)
        return nullptr;
    // The item is built before the record is given back, and the record is not touched after
    // ReleaseFile. Swapping the two would read an object already returned to the core.
    ns::Ref<KLChatFileItem> item = KLChatFileItem::initWithFileInfo(record);
    files->ReleaseFile(record);
    return item;
}

std::string KLCustomEmojiMgr::customEmojiFolder()
{
    std::string folder(Rnx::CFileName::GetSpecialDirectory(Rnx::CFileName::kFolderUserData, 1).GetString());
    if (folder.empty())
        return {};
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // Without a signed-in JID the user level is left out: the result is <data>/stickerInfo instead
    // of <data>/<hex name>/stickerInfo. Each level is checked as it is made, parent first, and a
    // refusal at either gives an empty path.
    if (const std::string me = messenger ? messenger->getMySelfJID() : std::string(); !me.empty()) {
        folder += "/" + kl_private_folder::hexFolderName(me);
        if (!kl_private_folder::makePrivateFolder(folder))
            return {};
    }
    folder += "/";
    folder += kStickerFolder;
    if (!kl_private_folder::makePrivateFolder(folder))
        return {};
    return folder;
}

std::string KLCustomEmojiMgr::customEmojiSavePath(int32_t fileType)
{
    const std::string folder = customEmojiFolder();
    if (folder.empty())
        return {};
    const char* extension = fileType == kFileTypeJPEG ? ".jpg" : fileType == kFileTypeGIF ? ".gif" : ".png";
    // A fresh GUID names each file, so two downloads of the same sticker do not write to one path.
    // Type 5, for example, gives <folder>/<GUID>.gif. The joined path is then checked to lie
    // directly in the folder; an empty result makes the caller skip the download.
    const std::string path = folder + "/" + std::string(Rnx::RnxGUID().GetStr().GetString()) + extension;
    return kl_private_folder::isDirectlyInside(path, folder) ? path : std::string();
}

// The extension is expected without its dot: "PNG" gives 4, but ".png" matches neither name and
// falls through to 5.
int32_t KLCustomEmojiMgr::fileTypeByFileExtention(const std::string& extension)
{
    const std::string lower = ns::str::lowercase(extension);
    if (lower == "jpg")
        return kFileTypeJPEG;
    if (lower == "png")
        return kFileTypePNG;
    return kFileTypeGIF;
}

void KLCustomEmojiMgr::downloadStatusChanged()
{
    reportProgressLater(progressQueued_);
}

void KLCustomEmojiMgr::downloadFailedStatusChanged()
{
    reportProgressLater(failedProgressQueued_);
}

void KLCustomEmojiMgr::reportProgressLater(bool& which)
{
    // Reading the expected count asks the core for its whole list: once a
    // turn however many downloads the turn saw, or a sync costs N squared.
    const bool queued = progressQueued_ || failedProgressQueued_;
    // The queued state has to be read before this flag is set, or the call would see its own mark
    // and never queue the report. One perform serves both flags, because reportProgressNow looks
    // at each.
    which = true;
    if (!queued)
        ns::perform(this, kProgressPerform, 0, [this] { reportProgressNow(); });
}

void KLCustomEmojiMgr::reportProgressNow()
{
    // Both flags are cleared before the picker is called, so a change made during the report
    // queues a new one instead of being lost. They are cleared even when there is no picker to
    // tell.
    const bool progress = std::exchange(progressQueued_, false);
    const bool failed = std::exchange(failedProgressQueued_, false);
    if (!emojiWindowController_ || !customEmojiDataSrcMgr_)
        return;
    auto protect = ns::protect(this);
    const ns::Ref<KLChatEmojiWindowController> picker = emojiWindowController_;
    const unsigned expected = expectCustomEmojiItemCount();
    const unsigned present = unsigned(customEmojiDataSrcMgr_->itemDataCount());
    if (progress)
        picker->updateSyncServerProgress(expected, present, requstDownloadItemCount());
    // The picker has just been called and may have led to a clean-up or a change in the grid, so
    // the data source is tested again and its items are counted anew. The expected count is reused
    // to spare another read of the core's list.
    if (failed && customEmojiDataSrcMgr_)
        picker->updateSyncServerProgressWhenDownloadFailed(
            expected, unsigned(customEmojiDataSrcMgr_->itemDataCount()), requstDownloadItemCount());
}

bool KLCustomEmojiMgr::discardEmoji(KLStickerInfo* info)
{
    IPrivateStickerMgr* stickers = info ? stickerMgr() : nullptr;
    return stickers && stickers->DiscardSticker(info->stickerInfo()) == kCoreYes;
}

// Success is all or nothing, but the removal is not: if the core refuses the second of three
// stickers, the first and third leave the grid and the answer is false. An item that is not a
// custom emoji counts as refused, and an empty selection also answers false.
bool KLCustomEmojiMgr::discardMultiEmoji(const std::vector<ns::Ref<KLEmojiItemData>>& items)
{
    auto protect = ns::protect(this);
    std::vector<ns::Ref<KLEmojiItemData>> discarded;
    for (const ns::Ref<KLEmojiItemData>& item : items) {
        auto* custom = dynamic_cast<KLCustomEmojiItemData*>(item.get());
        if (custom && discardEmoji(custom->stickerInfo()))
            discarded.push_back(item);
    }
    if (!discarded.empty() && customEmojiDataSrcMgr_)
        customEmojiDataSrcMgr_->removeMultiCustomEmoji(discarded);
    return !items.empty() && discarded.size() == items.size();
}

IPrivateStickerMgr* KLCustomEmojiMgr::stickerMgr()
{
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    return app ? app->GetPrivateStickerMgr() : nullptr;
}

// Null when there is no session of that id or it has no composer. sendEmoji then does nothing,
// while the make and upload calls still go to the core and merely show no tip.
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
        // The overload taking an error code does not throw; a missing or unreadable path gives
        // false, and nothing is sent.
        if (!path.empty() && std::filesystem::is_regular_file(path, error))
            composer->sendFileWithPath(path);
        return;
    }
    IPrivateStickerMgr* stickers = stickerMgr();
    if (!stickers)
        return;
    Rnx::CStringT<char> out;
    // Only 0 counts as a refusal here, unlike the calls that require kCoreYes. Any other answer
    // leaves the outcome to onSendPrivateSticker.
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
    // The direct answer only chooses the tip. The new sticker reaches the grid separately, through
    // onMakePrivateSticker.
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
    // The composer is looked up after the upload call, so no plain pointer to it is held while the
    // core runs.
    KLChatsInputContainerViewCtrl* composer = composerOf(sessionId);
    ns::View* view = composer ? composer->view() : nullptr;
    if (showResultTip(result, composer ? composer->emojiButtonFrame() : ns::Rect{}, view ? view->window() : nullptr))
        customEmojiDataSrcMgr_->setIsNeedScrollToEnd(true);
}

// The return value speaks of the core's result, not of the tip: a made sticker gives true even
// when showTip decides to show nothing.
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
    // The zero rectangle is what callers pass when they have no composer, so it stands for having
    // no place to point at.
    if (!parentWindow || frame == ns::Rect{})
        return;
    KLChatToolTipWindowCtrl* tip = KLChatToolTipWindowCtrl::sharedController();
    ns::Window* tipWindow = static_cast<ns::Window*>(tip->window());
    // The tooltip is shared and may still hang on the window of an earlier tip. It is detached
    // there before it is attached to the new parent.
    if (tipWindow) {
        if (ns::Window* parent = tipWindow->parentWindow())
            parent->removeChildWindow(tipWindow);
        parentWindow->addChildWindow(ns::refOf(tipWindow), ns::WindowOrderingMode::Above);
    }
    // The point is the middle of the top edge, with y growing upwards: a button at (100, 50) sized
    // 30 by 20 gives (115, 70).
    tip->showWindowAtPoint({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height},
                           KXBundleHelper::localizedString(text), parentWindow->screen().get());
    schedule2CloseTipWindow();
}

void KLCustomEmojiMgr::schedule2CloseTipWindow()
{
    // tipMonitor_ holds a single monitor. The old one is removed first, because overwriting the
    // handle would leave nothing to remove it with.
    removeTipMonitor();
    ns::Weak<ns::Object> weak = weakSelf();
    tipMonitor_ = ns::Application::shared().addLocalMonitorForEvents(
        ns::EventMask::LeftMouseDown | ns::EventMask::RightMouseDown | ns::EventMask::OtherMouseDown,
        [weak](ns::Ref<ns::Event> event) {
            // The handler holds only a weak reference, so it neither keeps the manager alive nor
            // touches it after it is gone.
            if (auto self = weak.lock())
                static_cast<KLCustomEmojiMgr*>(self.get())->closeTipWindow();
            // Handing the event back lets the click reach its target as usual; returning null
            // would swallow it.
            return event;
        });
    // The earlier timer is dropped so that each tip gets its full time: with tips at 0 s and 1.5
    // s, closing happens at 3.5 s and not at 2 s.
    ns::cancelPerforms(this, kCloseTipPerform);
    ns::perform(this, kCloseTipPerform, kTipSeconds, [this] { closeTipWindow(); });
}

void KLCustomEmojiMgr::removeTipMonitor()
{
    // The handle is moved out first, so a repeated call does nothing. sharedIfExists is used
    // because this also runs from the destructor, where an application object should not be
    // created just to remove a monitor.
    if (auto monitor = std::move(tipMonitor_))
        if (ns::Application* app = ns::Application::sharedIfExists())
            app->removeMonitor(monitor.get());
}

void KLCustomEmojiMgr::closeTipWindow()
{
    // Reached from either the click or the timer, so both are withdrawn here; the one left over
    // could otherwise close a later tip too early.
    removeTipMonitor();
    ns::cancelPerforms(this, kCloseTipPerform);
    KLChatToolTipWindowCtrl* tip = KLChatToolTipWindowCtrl::sharedController();
    // Detached before closing, so that the shared tooltip does not remain a child of this
    // session's window.
    if (ns::Window* tipWindow = static_cast<ns::Window*>(tip->window()))
        if (ns::Window* parent = tipWindow->parentWindow())
            parent->removeChildWindow(tipWindow);
    tip->close();
}

// The result code is ignored; a file id is what shows that the upload can be used. A sticker
// already in the grid is dropped here, which avoids a second entry and a needless scroll.
void KLCustomEmojiMgr::onNewStickerUploaded(const std::string& requestId, int32_t, KLStickerInfo* info)
{
    if (requestId.empty() || !info || info->fileId().empty() || !customEmojiDataSrcMgr_ ||
        customEmojiDataSrcMgr_->isHasExisted(info))
        return;
    auto protect = ns::protect(this);
    try2RequestDownload(info);
    if (emojiWindowController_)
        ns::protect(emojiWindowController_.get())->customEmojiViewScrollBottom();
}

void KLCustomEmojiMgr::onMakePrivateSticker(int32_t result, KLStickerInfo* info)
{
    if (result == kMadeFromWebFile && info && !info->fileId().empty())
        try2RequestDownload(info);
}

void KLCustomEmojiMgr::onDiscardPrivateSticker(int32_t, KLStickerInfo*) {}

void KLCustomEmojiMgr::onSendPrivateSticker(int32_t result, const std::string& sessionId,
                                            const std::string& messageGuid)
{
    // The result is passed on as unsigned, so a negative code arrives as a large number: -1
    // becomes 4294967295.
    if (KLChatsMgr* chats = chatsMgr())
        chats->onMessageSentConfirm(sessionId, messageGuid, uint32_t(result));
}

void KLCustomEmojiMgr::onPrivateStickersUpdated()
{
    ++stickerUpdates_;
    // Set before the reload, which returns at once while the flag is off.
    isUISinkEnabled_ = true;
    if (KXAppAdapterBase::getptAppAPI())
        reloadAllEmoji();
}

void KLCustomEmojiMgr::onStickerDownloaded(const std::string& requestId, int32_t result)
{
    // An empty id is never looked up, and an unknown one ends here. That covers answers to
    // requests forgotten by onPrepareRegister, onUnregistered or cleanUp.
    const auto awaited = requestId.empty() ? reqestCustomEmojiDownloadDict_.end()
                                           : reqestCustomEmojiDownloadDict_.find(requestId);
    if (awaited == reqestCustomEmojiDownloadDict_.end())
        return;
    // The sticker is taken out and its entry erased before anything else is called, since later
    // calls could change the map and make the iterator invalid. The pending count therefore no
    // longer includes this download when progress is reported: 3 waiting becomes 2.
    const ns::Ref<KLStickerInfo> info = std::move(awaited->second);
    reqestCustomEmojiDownloadDict_.erase(awaited);
    if (result == kDownloadDone) {
        if (customEmojiDataSrcMgr_ && !customEmojiDataSrcMgr_->isHasExisted(info.get())) {
            customEmojiDataSrcMgr_->addCustomEmoji(info.get());
            downloadStatusChanged();
        }
        return;
    }
    if (result == kDownloadFailed)
        downloadFailedStatusChanged();
}

void KLCustomEmojiMgr::onSendStickerMsgAppended(const std::string& sessionId, const std::string& messageId)
{
    KLChatsInputContainerViewCtrl* composer =
        emojiWindowController_ ? emojiWindowController_->chatViewController() : nullptr;
    KLChatsSessionViewCtrl* sessionCtrl = composer ? composer->sessionCtrl() : nullptr;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!sessionCtrl || !messenger || sessionId.empty() || messageId.empty())
        return;
    const ns::Ref<KLMessageSessionAdapter> session = messenger->getSessionByID(sessionId);
    // The message is looked up again by its id in the messenger's session, and nothing is added
    // when either is not found.
    if (ns::Ref<KLMessageAdapter> message = session ? session->getMessageByID(messageId) : nullptr) {
        auto protect = ns::protect(sessionCtrl);
        sessionCtrl->receiveMessage(message.get());
    }
}


