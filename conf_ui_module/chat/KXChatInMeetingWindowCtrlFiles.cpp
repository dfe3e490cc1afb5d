// KXChatInMeetingWindowCtrl's files: the local file sent from the open
// panel, the transfer cells of file messages and what the core's transfer
// events and the user's clicks do to them, and downloads into the user's
// Downloads folder under a free name.
#include "chat/KXChatInMeetingWindowCtrl.h"

#include "chat/KLChatListUserInfo.h"
#include "chat/KLMeetingChatFileIntegrationItem.h"
#include "chat/KXChatInMeeting.h"
#include "chat/KXChatInMeetingMessageTextView.h"
#include "chat/KXChatMessageHelper.h"
#include "chat/KXConfChatMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLDownloadNames.h"
#include "KCommonUI/KLGuardedOpener.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLPTFileIntegrationCell.h"
#include "KCommonUI/KLPTSendFileCell.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxRecordAPI.h"
#include "core/IRnxUser.h"
#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Format.h"
#include "ns/Perform.h"
#include "ns/TabView.h"
#include "ns/TreeNode.h"
#include "ns/FileManager.h"
#include "ns/FileOrigin.h"
#include "ns/SavePanel.h"
#include "ns/String.h"
#include "ns/TextStorage.h"
#include "ns/URLRequest.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

#include <algorithm>
#include <filesystem>

namespace kx_chat_files {

// Transfer cell statuses.
constexpr int kSending = 1;
// A failed send keeps its KLPTSendFileCell, so a click can resume it. A successful send has no
// status of its own here, because the whole cell is swapped for a KLPTSendedFileCell.
constexpr int kSendFailed = 3;
constexpr int kReceiving = 6;
constexpr int kReceived = 7;
constexpr int kReceiveFailed = 8;
// Given to a cell that is built for a message with part of its bytes already here. A download
// started by a click gets kReceiving instead.
constexpr int kReceivingRebuilt = 9;
// Both the state before a first download and the state after a cancelled one. Like kReceiveFailed,
// it makes the first action start a download.
constexpr int kNotReceived = 10;
constexpr int kNotSent = 11;
// Core file states the list reads.
constexpr int kCoreSending = 1;
// Core states and cell statuses are separate number ranges that overlap: 11 is kNotSent on a cell
// but kCoreReceiveFailed from the core. A core state has to be mapped to a status, as
// fileCellForMessage and fileStateChangeWithMessageID do, and never stored on a cell directly.
constexpr int kCoreSendQueued = 28;
constexpr int kCoreReceiveFailed = 11;
constexpr int kCoreReceived = 13;
// What a download that never started reports.
constexpr int kNoPlaceForDownload = 1;
constexpr int kDropboxQuery = 2;
// The same name has to be used for scheduling and cancelling, since a pending call is found again
// by its target and this name.
constexpr const char kActivateName[] = "tryToActiveMainWindow";
constexpr double kActivateDelay = 0.3;
// The message list's notices share this hiding.
constexpr const char kHideTipName[] = "hideTipView";

// An absent value reads as an empty string, so callers test for emptiness alone and need no second
// check for a missing field.
std::string text(const std::optional<std::string>& value)
{
    return value.value_or(std::string());
}

bool fileExistsAt(const std::string& path)
{
    bool isFolder = false;
    // The folder flag is filled in by the fileExists call, so it has to be read after it. A folder
    // at the path counts as no file, and an empty path is turned away before the file manager is
    // asked.
    return !path.empty() && ns::FileManager::defaultManager().fileExists(path, &isFolder) && !isFolder;
}

ns::Ref<ns::TextAttachment> attachmentAt(const ns::TextStorage& storage, size_t index)
{
    // The bounds test comes first because a remembered index can lie past the end once the text
    // has become shorter. The attribute is read only where the attachment character stands.
    if (index >= storage.length() || storage.utf16()[index] != ns::AttachmentCharacter)
        return nullptr;
    return storage.attributeAt(ns::AttachmentAttributeName, index).objectAs<ns::TextAttachment>();
}

std::string messageIdOfCell(const ns::TextAttachmentCell* cell)
{
    // Two cell classes carry a message id, one for transfers and one for finished sends. Any other
    // cell gives an empty id, which noteFileCell takes as a cell not to be indexed.
    if (auto* sending = dynamic_cast<const KLPTSendFileCell*>(cell))
        return sending->messageID();
    if (auto* sent = dynamic_cast<const KLPTSendedFileCell*>(cell))
        return sent->messageID();
    return {};
}

} // namespace kx_chat_files

// --- Sending a local file ---------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::onFileMenuItemClicked(ns::Object* item)
{
    auto* menuItem = dynamic_cast<KLHMenuItem*>(item);
    if (!menuItem)
        return;
    // Tag 0 means a local file. Every other tag goes to sendFileIntegration, which reads the tag
    // again to pick the cloud service and ignores values it doesn't know.
    if (menuItem->tag() == 0)
        sendFile(menuItem);
    else
        sendFileIntegration(menuItem);
}

void KXChatInMeetingWindowCtrl::sendFile(ns::Object*)
{
    auto protect = ns::protect(this);
    if (!isEnableFileTransfer_)
        return;
    // The receiver is checked before the panel opens, so nobody picks a file for someone who
    // cannot get it.
    if (!canSendToUser(selectedReceiverId_, std::string())) {
        showNotInSessionError();
        return;
    }
    ns::Window* window = chatInfoView_ ? chatInfoView_->window() : nullptr;
    if (!window)
        return;
    auto panel = ns::OpenPanel::openPanel();
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(false);
    // The panel gives a chosen link as chosen, never its target, and filters no type.
    openPanel_ = panel;
    // The handler runs after this method has returned, when the controller or the panel may be
    // gone. Either lock then gives null and nothing is sent. A strong capture of the panel in its
    // own handler could also keep it alive through itself.
    ns::Weak<KXChatInMeetingWindowCtrl> weak = ns::weakRef(this);
    ns::Weak<ns::OpenPanel> weakPanel = ns::weakRef(panel.get());
    panel->beginSheetModalForWindow(window, [weak, weakPanel](int64_t result) {
        auto self = weak.lock();
        auto chosen = weakPanel.lock();
        if (!self || !chosen)
            return;
        // The sheet leaves the screen before the file is handled, so a tip or error raised by
        // sendChosenFile doesn't appear while it is still up.
        if (ns::Window* sheet = chosen->window())
            sheet->orderOut();
        // The member is cleared only if it still holds this panel. A later sendFile may have
        // stored another one, which must stay.
        if (self->openPanel_ == chosen)
            self->openPanel_.reset();
        if (result != ns::ModalResponse::OK)
            return;
        self->sendChosenFile(chosen->URL());
    });
}

void KXChatInMeetingWindowCtrl::sendChosenFile(const std::string& path)
{
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // chosen. With the error_code overload a missing path gives a not-found status instead of an
    // exception, and the method returns quietly.
    std::error_code error;
    const std::filesystem::path chosen(path);
    if (path.empty() || !std::filesystem::exists(std::filesystem::symlink_status(chosen, error)))
        return;
    // The host may have closed the chat while the panel was up.
    if (KXConfHelper::sharedConfHelper()->getAttendeeChatPriviledge() == kx_chat_privilege::kNoOne && !isHost_ &&
        !isWebinar_) {
        showTip(KXBundleHelper::localizedString(kKXChatFileReceiverDisabled), 5, std::string());
        return;
    }
    // Unlike the check above, is_directory follows links, so a link that points to a folder is
    // refused just like the folder itself.
    if (std::filesystem::is_directory(chosen, error)) {
        showDictionaryErrorInfo(chosen.filename().string());
        return;
    }
    uploadToReceiver(path);
}

void KXChatInMeetingWindowCtrl::uploadToReceiver(const std::string& path)
{
    KXConfChatMgr* manager = this->manager();
    KXChatMessageHelper* helper = manager ? manager->chatMessageHelper() : nullptr;
    if (!helper)
        return;
    // A file the core took arrives as a message through its events.
    if (const int code = helper->uploadFile(path, selectedReceiverId_); code != 0)
        showUploadError(code);
}

// --- The file button ----------------------------------------------------------------------------------

bool KXChatInMeetingWindowCtrl::canSendFile() const
{
    if (!isEnableFileTransfer_)
        return false;
    // Ids 0 and 1 stand for groups and have no user to look up. The unsigned cast sends negative
    // ids to the lookup too: -1 becomes 4294967295, which is not below 2.
    if (uint32_t(selectedReceiverId_) < 2)
        return true;
    IRnxUser* user = KLUserHelper::getRnxUserById(selectedReceiverId_);
    // Only the low byte of the answer counts: 0x01 allows the file, while 0x100 masks to 0 and
    // does not. A receiver who is no longer found cannot be sent a file.
    return user && (user->CanReceiveFile() & 0xFF) != 0;
}

void KXChatInMeetingWindowCtrl::updateFileButton()
{
    if (!fileButton_)
        return;
    // Two conditions have to hold together: the receiver can take a file, and chat is open to this
    // user. Chat closed to everyone hides the button in a meeting, except for the host; a webinar
    // is not bound by that privilege here.
    const bool show = canSendFile() &&
                      (KXConfHelper::sharedConfHelper()->getAttendeeChatPriviledge() != kx_chat_privilege::kNoOne ||
                       isWebinar_ || KXConfHelper::sharedConfHelper()->amIHost());
    fileButton_->setHidden(!show);
}

// --- Transfer cells ------------------------------------------------------------------------------------

ns::Ref<ns::TextAttachmentCell> KXChatInMeetingWindowCtrl::fileCellForMessage(const KXChatInMeeting& message)
{
    using namespace kx_chat_files;
    const std::string messageId = text(message.messageID);
    // A finished send gets the other cell class, which clickFileCell handles by revealing the
    // local file. It has no status, progress or retry, so this case has to be split off before the
    // transfer cell is built.
    if (message.isSelfSend && message.isUploaded) {
        auto sent = ns::make<KLPTSendedFileCell>();
        sent->setMessageID(messageId);
        sent->setFileName(text(message.fileName));
        sent->setFilePath(text(message.localFilePath));
        return sent;
    }
    auto cell = ns::make<KLPTSendFileCell>();
    cell->setMessageID(messageId);
    cell->setFileName(text(message.fileName));
    cell->setRealSize(message.fileSize);
    cell->setFilePath(text(message.localFilePath));
    cell->setIsInMeeting(true);
    if (message.isSelfSend) {
        // Of the user's own unfinished files, only those the core is sending (1) or has queued
        // (28) show as under way. Any other state becomes kNotSent, from which the first action
        // can resume the upload.
        cell->setStatus(message.fileState == kCoreSendQueued || message.fileState == kCoreSending ? kSending
                                                                                                   : kNotSent);
        cell->setIsMySend(true);
    } else if (message.isDownloaded) {
        // The status follows the message's record, not the disk. A file moved or deleted since
        // then stays received but carries the missing-file error.
        cell->setStatus(kReceived);
        if (!fileExistsAt(cell->filePath()))
            cell->setFileErrorID(KLPTSendFileCell::kFileMissingError);
    } else if (message.transferredSize != 0) {
        // The ratio is worked out from the bytes: 750 of 3000 gives 75000 / 3000 = 25. The product
        // is taken in 64 bits because 50,000,000 * 100 no longer fits in 32. The result is capped
        // at 100, and a size of zero skips the division.
        cell->setStatus(kReceivingRebuilt);
        cell->setReceivedSize(message.transferredSize);
        cell->setSpeed(message.bitsPerSecond);
        // Until the core's next progress, the part already here.
        if (message.fileSize != 0)
            cell->setRatio(int(std::min<uint64_t>(100, uint64_t(message.transferredSize) * 100 / message.fileSize)));
    } else {
        // The path set above is cleared because nothing has been downloaded yet. The file name
        // stays, and downloadPlaceForCell later builds the target from it.
        cell->setFilePath(std::string());
        cell->setStatus(kNotReceived);
    }
    IRnxConfContext* context = KLConfHelper::getConfContext();
    // The button needs all four: Dropbox enabled by the core, a file id, a file from someone else,
    // and isPTLogin. Without a conference context it is off.
    cell->setIsShowMoreButton(context && context->IsChatDropboxEnabled(kDropboxQuery) != 0 &&
                              !text(message.fileID).empty() && !message.isSelfSend &&
                              KXConfHelper::sharedConfHelper()->isPTLogin());
    return cell;
}

void KXChatInMeetingWindowCtrl::addFileMessage(KXChatInMeeting* message)
{
    if (!message || !message->isFile)
        return;
    appendFilePiece(message, fileCellForMessage(*message));
}

void KXChatInMeetingWindowCtrl::noteFileCell(const ns::Ref<ns::TextAttachment>& attachment, size_t index)
{
    // Cells without a message id are left out of the index, since no event could ever name them.
    const std::string messageId =
        attachment ? kx_chat_files::messageIdOfCell(attachment->attachmentCell().get()) : std::string();
    if (messageId.empty())
        return;
    fileCellIndex_[messageId] = {attachment, index};
    // One past the highest noted cell: a cell at 40 makes it 41. It only grows here; the full scan
    // in fileCellIndexOf is what sets it back to 0.
    fileCellsEnd_ = std::max(fileCellsEnd_, index + 1);
}

void KXChatInMeetingWindowCtrl::noteListEdit()
{
    if (!textView_ || fileCellIndex_.empty())
        return;
    // Only an edit in front of the last noted cell can shift one. With cells at 10 and 50 the end
    // is 51: an edit at 51 or later, such as an appended message, changes nothing, while an edit
    // at 30 lowers the mark to 30. Cell 10 is then still taken as it is and cell 50 is read again.
    // The lowest edit since the last scan wins.
    const size_t edited = textView_->textStorage().editedRange().location;
    if (edited < fileCellsEnd_)
        fileCellsUnmovedBelow_ = std::min(fileCellsUnmovedBelow_, edited);
}

std::optional<size_t> KXChatInMeetingWindowCtrl::fileCellIndexOf(const std::string& messageId)
{
    // Looks in the index first and scans the text only when the index fails. An index below the
    // mark is returned without reading the text, so noteListEdit has to hear of every edit that
    // could move a cell.
    if (!textView_ || messageId.empty())
        return std::nullopt;
    const ns::TextStorage& storage = textView_->textStorage();
    if (storage.length() == 0)
        return std::nullopt;
    if (auto found = fileCellIndex_.find(messageId); found != fileCellIndex_.end()) {
        // Only a place the text may have moved is read again.
        if (found->second.index < fileCellsUnmovedBelow_ ||
            kx_chat_files::attachmentAt(storage, found->second.index) == found->second.attachment)
            return found->second.index;
    }
    // The text changed under the index: look through it once and note
    // every file cell again.
    fileCellIndex_.clear();
    // SIZE_MAX means that no edit has touched the noted cells since this scan, so every index
    // counts as valid. Both marks are reset before the loop because noteFileCell can only raise
    // the end.
    fileCellsUnmovedBelow_ = SIZE_MAX;
    fileCellsEnd_ = 0;
    std::optional<size_t> result;
    // The loop runs on after a match, because the index was just emptied and every file cell has
    // to be noted again. An id that is not in the list therefore costs a full scan on each call
    // and ends in nullopt.
    for (size_t index = 0; index < storage.length(); ++index) {
        if (storage.utf16()[index] != ns::AttachmentCharacter)
            continue;
        ns::Ref<ns::TextAttachment> attachment = kx_chat_files::attachmentAt(storage, index);
        if (!attachment)
            continue;
        noteFileCell(attachment, index);
        if (!result && kx_chat_files::messageIdOfCell(attachment->attachmentCell().get()) == messageId)
            result = index;
    }
    return result;
}

KLPTSendFileCell* KXChatInMeetingWindowCtrl::findCellWithMessageID(const std::string& messageId)
{
    if (!fileCellIndexOf(messageId))
        return nullptr;
    // No check against end() is needed: fileCellIndexOf returns a position only for an id that is
    // in the map, either found there or just noted by the scan.
    const auto found = fileCellIndex_.find(messageId);
    const ns::Ref<ns::TextAttachment>& attachment = found->second.attachment;
    // The pointer is borrowed from the attachment and lasts only as long as that cell stays
    // installed. A cell that is not a KLPTSendFileCell gives null, so callers can skip it.
    return attachment ? dynamic_cast<KLPTSendFileCell*>(attachment->attachmentCell().get()) : nullptr;
}

void KXChatInMeetingWindowCtrl::redrawVisibleList()
{
    // The cells hold their own state, so marking the visible part is enough; cells outside it draw
    // their current values once they are scrolled into view.
    if (textView_)
        textView_->setNeedsDisplayInRect(textView_->visibleRect());
}

bool KXChatInMeetingWindowCtrl::updateAttachmentWithMessageID(const std::string& messageId)
{
    using namespace kx_chat_files;
    // Finishes an upload in the list. The outcome comes in through lastFileError_, which has to be
    // set before the call, and the result tells whether a cell took it.
    const std::optional<size_t> index = fileCellIndexOf(messageId);
    ns::Ref<ns::TextAttachment> attachment = index ? fileCellIndex_[messageId].attachment : ns::Ref<ns::TextAttachment>();
    auto* cell = attachment ? dynamic_cast<KLPTSendFileCell*>(attachment->attachmentCell().get()) : nullptr;
    // Only a cell still shown as sending accepts an outcome. After a cancel it is kNotSent, so a
    // late result from the core changes nothing.
    if (!cell || cell->status() != kSending)
        return false;
    auto keep = ns::protect(cell);
    // On failure the same cell stays and shows the error, and the kSendFailed status lets the
    // first action resume the upload.
    if (lastFileError_ != 0) {
        cell->setFileErrorID(lastFileError_);
        cell->setStatus(kSendFailed);
        if (textView_->window() && textView_->window()->isVisible())
            redrawVisibleList();
    } else {
        showFileSentInfo(cell->fileName());
        auto sent = ns::make<KLPTSendedFileCell>();
        sent->setMessageID(cell->messageID());
        sent->setFileName(cell->fileName());
        sent->setFilePath(cell->filePath());
        sent->setRealSize(cell->realSize());
        // The cell is exchanged inside the same attachment object. fileCellIndexOf compares
        // attachments by identity, so the remembered entry still matches the text afterwards.
        attachment->setAttachmentCell(sent);
    }
    // The code is used up here, so it cannot mark a later upload as failed.
    lastFileError_ = 0;
    ns::Ref<ns::AttributedString> piece = ns::AttributedString::withAttachment(attachment);
    // The freshly made string carries no paragraph style, so the list's own is put back; otherwise
    // the line would lose its layout when the character is replaced.
    piece->addAttribute(ns::ParagraphStyleAttributeName, ns::Value(textView_->contentParagraphStyle()),
                        ns::Range{0, piece->length()});
    // One attachment character replaces another, so the length of the text and the positions of
    // all later cells stay the same. The edit makes the text view lay out the changed cell.
    textView_->textStorage().replaceCharacters(ns::Range{*index, 1}, *piece);
    noteFileCell(attachment, *index);
    return true;
}

void KXChatInMeetingWindowCtrl::fileUplaodedWithMessageID(const std::string& messageId, uint32_t result)
{
    auto protect = ns::protect(this);
    // The result has to be stored first, because updateAttachmentWithMessageID reads it from the
    // member: 0 turns the cell into a sent one, anything else marks it failed.
    lastFileError_ = int(result);
    updateAttachmentWithMessageID(messageId);
    redrawVisibleList();
}

void KXChatInMeetingWindowCtrl::updateFileProgressWithMessageID(const std::string& messageId, uint32_t ratio,
                                                                uint32_t completeSize, uint32_t speed)
{
    // Progress for a message without a transfer cell is dropped, for instance when the upload has
    // finished and its cell was swapped. The status is left alone, so progress by itself never
    // starts or ends a transfer.
    KLPTSendFileCell* cell = findCellWithMessageID(messageId);
    if (!cell)
        return;
    cell->setSpeed(speed);
    cell->setRatio(int(ratio));
    cell->setReceivedSize(completeSize);
    redrawVisibleList();
}

void KXChatInMeetingWindowCtrl::fileStateChangeWithMessageID(const std::string& messageId)
{
    using namespace kx_chat_files;
    KXConfChatMgr* manager = this->manager();
    KXChatMessageHelper* helper = manager ? manager->chatMessageHelper() : nullptr;
    ns::Ref<KXChatInMeeting> message = helper ? helper->getMessageByID(messageId) : nullptr;
    KLPTSendFileCell* cell = message ? findCellWithMessageID(messageId) : nullptr;
    if (!cell)
        return;
    // Of all core states only the two that end a download are handled. Any other returns before
    // the path and the display are touched.
    if (message->fileState == kCoreReceiveFailed) {
        cell->setStatus(kReceiveFailed);
    } else if (message->fileState == kCoreReceived) {
        cell->setStatus(kReceived);
        // Where the file came from stays with it on disk.
        const std::string path = text(message->localFilePath);
        if (fileExistsAt(path) && message->fileURL)
            ns::FileOrigin::mark(path, *message->fileURL);
    } else {
        return;
    }
    // The path is taken from the message after success and failure alike, because opening and
    // revealing the file later both use the cell's copy.
    cell->setFilePath(text(message->localFilePath));
    if (textView_->window() && textView_->window()->isVisible())
        redrawVisibleList();
}

// --- Clicks on file cells ---------------------------------------------------------------------------------

bool KXChatInMeetingWindowCtrl::clickFileCell(ns::TextAttachmentCell* cell, ns::Rect cellFrame)
{
    using namespace kx_chat_files;
    if (auto* cloud = dynamic_cast<KLPTFileIntegrationCell*>(cell)) {
        const std::string& url = cloud->fileShareUrl();
        // Without a colon, find gives npos and substr returns the whole text, so a bare "http"
        // would pass as a scheme; that is why the colon is tested separately below. Lowercasing
        // lets "HTTPS" match. A link that fails the test opens nothing, but the click still counts
        // as handled.
        const std::string scheme = ns::str::lowercase(url.substr(0, url.find(':')));
        if (!url.empty() && url.find(':') != std::string::npos &&
            (scheme == "http" || scheme == "https" || scheme == "mailto") && ns::parseURL(url))
            linkOpener()->openURL(url, !cloud->isMySend());
        return true;
    }
    if (auto* sent = dynamic_cast<KLPTSendedFileCell*>(cell)) {
        if (fileExistsAt(sent->filePath()))
            ns::Workspace::shared().activateFileViewerSelectingURLs({sent->filePath()});
        return true;
    }
    auto* transfer = dynamic_cast<KLPTSendFileCell*>(cell);
    // False tells the caller that this was no file cell. A click on a file cell returns true even
    // when it hits none of the action areas.
    if (!transfer)
        return false;
    auto keep = ns::protect(transfer);
    // The mouse position is read now, in screen coordinates, and taken through the window into the
    // text view, where cellFrame is measured.
    const ns::Point inWindow = textView_->window()->convertPointFromScreen(ns::Event::mouseLocation());
    const ns::Point point = textView_->convertPointFromView(inWindow, nullptr);
    auto inArea = [&](ns::Rect area) {
        // Action areas are relative to the cell: with the cell at (20, 100), an area at (5, 8) is
        // tested at (25, 108).
        return ns::pointInRect(point, ns::Rect(cellFrame.origin.x + area.origin.x, cellFrame.origin.y + area.origin.y,
                                               area.size.width, area.size.height));
    };
    if (inArea(transfer->firstActionRect()))
        firstFileAction(transfer);
    else if (inArea(transfer->nextActionRect()))
        nextFileAction(transfer);
    else if (inArea(transfer->moreActionRect()))
        moreFileAction(transfer, point);
    else
        return true;
    // The actions change only the cell's fields, so the list is redrawn once here for all of them.
    redrawVisibleList();
    return true;
}

void KXChatInMeetingWindowCtrl::firstFileAction(KLPTSendFileCell* cell)
{
    using namespace kx_chat_files;
    KXConfChatMgr* manager = this->manager();
    KXChatMessageHelper* helper = manager ? manager->chatMessageHelper() : nullptr;
    switch (cell->status()) {
    case kSending:
    case kReceiving:
        if (helper && helper->fileCancel(cell->messageID())) {
            // The old status picks the new one, so it is read before it is overwritten: a
            // cancelled upload becomes kNotSent and can be resumed, a cancelled download becomes
            // kNotReceived and can be started again.
            cell->setStatus(cell->status() == kSending ? kNotSent : kNotReceived);
            cell->setSpeed(0);
            cell->setReceivedSize(0);
            cell->setRatio(0);
        }
        break;
    case kSendFailed:
    case kNotSent:
        // The cell goes back to kSending only if the core agrees to resume. That status is also
        // what updateAttachmentWithMessageID requires before it accepts the final result.
        if (helper && helper->fileResume(cell->messageID()))
            cell->setStatus(kSending);
        break;
    case kReceived:
        // The disk is checked at the moment of the click, since the file may have been moved after
        // the download. If so, the cell shows the missing-file error and nothing is opened.
        if (fileExistsAt(cell->filePath()))
            linkOpener()->openFile(cell->filePath(), !cell->isMySend());
        else
            cell->setFileErrorID(KLPTSendFileCell::kFileMissingError);
        break;
    case kReceiveFailed:
    case kNotReceived:
        startDownload(cell);
        break;
    default:
        break;
    }
}

void KXChatInMeetingWindowCtrl::nextFileAction(KLPTSendFileCell* cell)
{
    // The second action reveals a received file in the Finder and does nothing in any other
    // status.
    if (cell->status() != kx_chat_files::kReceived)
        return;
    if (kx_chat_files::fileExistsAt(cell->filePath()))
        ns::Workspace::shared().activateFileViewerSelectingURLs({cell->filePath()});
    else
        cell->setFileErrorID(KLPTSendFileCell::kFileMissingError);
}

void KXChatInMeetingWindowCtrl::moreFileAction(KLPTSendFileCell* cell, ns::Point point)
{
    // The menu is shared by all cells and its handler gets no cell, so the message id is stored
    // before the menu opens and read by onSaveToDropboxClick.
    setSaveFileMsgID(cell->messageID());
    showSaveToCloudMenuInPoint(point);
}

std::optional<std::string> KXChatInMeetingWindowCtrl::downloadPlaceForCell(KLPTSendFileCell* cell)
{
    const std::string folder = ns::FileManager::defaultManager().downloadsDirectory();
    // The shown name is preferred; the last part of the cell's path serves only when there is
    // none.
    const std::string given = !cell->fileName().empty()
                                  ? cell->fileName()
                                  : std::filesystem::path(cell->filePath()).filename().string();
    const std::optional<std::string> name = kl_download_names::sanitizedFileName(given);
    bool isFolder = false;
    // The Downloads folder has to exist already, as it is not created here. A name that cannot be
    // sanitized ends the same way, with no place at all.
    if (!name || folder.empty() || !ns::FileManager::defaultManager().fileExists(folder, &isFolder) || !isFolder)
        return std::nullopt;
    std::string chosen;
    std::optional<std::string> path = kl_download_names::claimFreePlace(folder, *name, &chosen);
    // The free name can differ from the one asked for, so the cell takes over the name really used
    // on disk.
    if (path)
        cell->setFileName(chosen);
    return path;
}

void KXChatInMeetingWindowCtrl::startDownload(KLPTSendFileCell* cell)
{
    using namespace kx_chat_files;
    // The place is claimed before the core is asked, because downloadFile needs the final path.
    // Every refusal after this point has to give that place back.
    const std::optional<std::string> path = downloadPlaceForCell(cell);
    KXConfChatMgr* manager = this->manager();
    KXChatMessageHelper* helper = manager ? manager->chatMessageHelper() : nullptr;
    // 0 means the core has started the download. Any other number ends up on the cell as its
    // error, including the local code used when there is no path or no helper.
    const int answer = path && helper ? helper->downloadFile(*path, cell->messageID()) : kNoPlaceForDownload;
    if (answer == 0) {
        cell->setStatus(kReceiving);
        return;
    }
    // The empty place claimed for it is not left behind.
    if (path) {
        std::error_code ignored;
        // Only an empty regular file is removed, so bytes already written survive. If the size
        // cannot be read, file_size gives its maximum value rather than 0, and the file stays.
        if (std::filesystem::is_regular_file(*path, ignored) && std::filesystem::file_size(*path, ignored) == 0)
            std::filesystem::remove(*path, ignored);
    }
    cell->setStatus(kReceiveFailed);
    cell->setFileErrorID(answer);
    // The tip appears only when no place was found. A refusal by the core shows on the cell alone.
    if (!path)
        showTip(KXBundleHelper::localizedString("The file cannot be saved under its name."), 5, std::string());
}

// --- Cloud files ---------------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::sendFileIntegration(ns::Object* item)
{
    auto protect = ns::protect(this);
    auto* menuItem = dynamic_cast<ns::MenuItem*>(item);
    if (!isEnableFileTransfer_ || !menuItem)
        return;
    if (!canSendToUser(selectedReceiverId_, std::string())) {
        showNotInSessionError();
        return;
    }
    IRnxConfContext* context = KLConfHelper::getConfContext();
    if (!context)
        return;
    // The tag chooses the service: 1 Dropbox, 2 OneDrive, 3 Google Drive, 4 Box. The menu items
    // have to carry the same numbers, and the tag is also handed on when the page opens.
    const int tag = int(menuItem->tag());
    Rnx::CStringT<char> url;
    Rnx::CStringT<char> second;
    switch (tag) {
    case 1:
        context->GetChatDropboxPickerURL(url, second);
        break;
    case 2:
        context->GetChatOneDrivePickerURL(url, second);
        break;
    case 3:
        context->GetChatGoogleDrivePickerURL(url, second);
        break;
    case 4:
        context->GetChatBoxPickerURL(url, second);
        break;
    default:
        return;
    }
    const std::string address(url);
    // Only the service's own pages open; the picked file comes back later.
    if (!address.empty() && ns::parseURL(address))
        KLGuardedOpener::openCloudServicePage(tag, address);
}

void KXChatInMeetingWindowCtrl::shareFileInMeetingChatWithItem(KLMeetingChatFileIntegrationItem* item)
{
    auto protect = ns::protect(this);
    if (!item)
        return;
    // The receiver is the one selected now, when the picked file comes back, which may not be the
    // one selected when the picker was opened. The check is therefore made again.
    if (!canSendToUser(selectedReceiverId_, std::string())) {
        showNotInSessionError();
        return;
    }
    ns::TreeNode* node = getItemByID(selectedReceiverId_);
    ns::Ref<KLChatListUserInfo> entry = node ? node->representedObject().objectAs<KLChatListUserInfo>() : nullptr;
    if (!entry)
        return;
    KXConfChatMgr* manager = this->manager();
    KXChatMessageHelper* helper = manager ? manager->chatMessageHelper() : nullptr;
    const ShareFileInMeetingChatParam_s file = item->param();
    // Without a helper this is false, the same as a refused send, so both lead to the tip below.
    const bool sent = helper && helper->shareFileIntegrationTo(entry->userID(), &file, false, false, 0);
    // The file was picked in the browser: the meeting comes forward again.
    ns::cancelPerforms(this, kx_chat_files::kActivateName);
    // The controller may be gone before the delay has passed, in which case nothing is activated.
    ns::Weak<KXChatInMeetingWindowCtrl> weak = ns::weakRef(this);
    ns::perform(this, kx_chat_files::kActivateName, kx_chat_files::kActivateDelay, [weak] {
        if (auto self = weak.lock())
            self->tryToActiveMainWindow();
    });
    if (!sent)
        showTip(KXBundleHelper::localizedString("Failed to send file"), 5, std::string());
}

void KXChatInMeetingWindowCtrl::tryToActiveMainWindow()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    ns::Window* window = main ? main->confWindow() : nullptr;
    // The window is left alone in minimal video mode, while sharing, when the registry forbids it,
    // or when it is neither visible nor in the Dock, so a hidden window is not opened. A missing
    // registry does not forbid it.
    if (!window || main->isMinimalVideoMode() || (registry && !registry->isAble2ShowMeetingWindow()) ||
        KXConfHelper::sharedConfHelper()->isSendingSharing() || !(window->isVisible() || window->isMiniaturized()))
        return;
    if (window->isMiniaturized())
        window->deminiaturize();
    // The browser is usually the active application at this point, so the window is ordered front
    // regardless of that, and the application is activated last to receive the keyboard.
    window->orderFrontRegardless();
    window->makeKeyWindow();
    ns::Application::shared().activateIgnoringOtherApps(true);
}

// --- Saving a received file to Dropbox --------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::showSaveToCloudMenuInPoint(ns::Point point)
{
    auto protect = ns::protect(this);
    if (!textView_)
        return;
    // The menu is built once and used for every cell, so nothing about a particular message may be
    // stored in it.
    if (!cellMoreMenu_) {
        cellMoreMenu_ = ns::make<KLHMenu>();
        cellMoreMenu_->setAutoCloseWhenMouseExist(false);
        cellMoreMenu_->setCostMouseEventWhenClose(false);
        const std::string title = ns::str::formatv(KXBundleHelper::localizedString("LN_SaveTo_Integration_%@_81803"),
                                                   KXBundleHelper::localizedString("LN_Dropbox_68763"));
        auto item = KLHMenuItem::itemWithTitle(title, std::string(), nullptr);
        item->setTitleColor(ns::Color::fromHexString("222222"));
        // The controller holds the menu and the menu holds this handler; a strong reference back
        // would keep all three alive.
        ns::Weak<KXChatInMeetingWindowCtrl> weak = ns::weakRef(this);
        item->setActionHandler([weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onSaveToDropboxClick(sender);
        });
        cellMoreMenu_->setItems({item});
    }
    // A second click on the button closes an open menu instead of opening it again.
    if (cellMoreMenu_->shown()) {
        cellMoreMenu_->close();
        return;
    }
    cellMoreMenu_->popupAtPosition(ns::Point(point.x, point.y + 10), textView_.get(), 2);
}

void KXChatInMeetingWindowCtrl::onSaveToDropboxClick(ns::Object*)
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    // This only asks for a public link. The answer arrives in
    // onCallbackGetDownloadLinkWithMessageID, which reads the link from the message.
    if (api && !saveFileMsgID_.empty())
        api->RequestChatFilePublicLink(saveFileMsgID_);
}

int KXChatInMeetingWindowCtrl::onCallbackGetDownloadLinkWithMessageID(const std::string& messageId, bool success)
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    KXConfChatMgr* manager = this->manager();
    KXChatMessageHelper* helper = manager ? manager->chatMessageHelper() : nullptr;
    if (!success || !context || !helper)
        return 0;
    ns::Ref<KXChatInMeeting> message = helper->getMessageByID(messageId);
    const std::string name = message ? kx_chat_files::text(message->fileName) : std::string();
    const std::string link = message ? kx_chat_files::text(message->publicDownloadLink) : std::string();
    // The save page needs both the name and the link. A message that is no longer known leaves
    // both empty and ends here as well.
    if (name.empty() || link.empty())
        return 0;
    Rnx::CStringT<char> url;
    Rnx::CStringT<char> second;
    context->GetChatDropboxSaveURL(url, second, name, link);
    const std::string address(url);
    if (!address.empty() && ns::parseURL(address))
        KLGuardedOpener::openCloudServicePage(1, address);
    return 0;
}

// --- Saving the chat -----------------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::saveFile(ns::Object*)
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    // The views are checked before saving, so the chat is not saved without the notice that tells
    // the user about it.
    if (!api || !tabView_ || !tipView_)
        return;
    api->SaveChat();
    tabView_->selectTabViewItemWithIdentifier(ns::Value("save"));
    tipView_->setHidden(false);
    // A notice still counting down is cancelled first. Saving at 0 s and again at 3 s would
    // otherwise hide the second notice at 5 s, after two seconds; now it stays until 8 s.
    ns::cancelPerforms(this, kx_chat_files::kHideTipName);
    ns::Weak<KXChatInMeetingWindowCtrl> weak = ns::weakRef(this);
    ns::perform(this, kx_chat_files::kHideTipName, 5.0, [weak] {
        if (auto self = weak.lock())
            self->hideTipView();
    });
}

void KXChatInMeetingWindowCtrl::showInFinder(ns::Object*)
{
    IRnxRecordAPI* record = KLConfHelper::getRecordApi();
    if (!record)
        return;
    Rnx::CStringT<char> folder;
    if (!record->GetDefaultRecordPath(&folder))
        return;
    std::string path(folder);
    if (path.empty())
        return;
    if (path.back() != '/')
        path += '/';
    // Only a folder that is there is shown, by the file viewer itself.
    std::string bare = path;
    // All trailing slashes go, so "/a/b//" becomes "/a/b", while the size test keeps the root "/"
    // from becoming empty.
    while (bare.size() > 1 && bare.back() == '/')
        bare.pop_back();
    std::error_code error;
    // A relative path is refused, since it would depend on the current directory. The error_code
    // overload turns a failed lookup into false instead of an exception.
    if (bare.empty() || bare.front() != '/' || !std::filesystem::is_directory(bare, error))
        return;
    ns::Workspace::shared().selectFile(std::string(), bare);
}

void KXChatInMeetingWindowCtrl::closeTip(ns::Object*)
{
    hideTipView();
}
