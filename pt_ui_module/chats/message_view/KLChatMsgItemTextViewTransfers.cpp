// What a message's cell does after it was rendered: progress and timer
// ticks routed to the cell by the message's kind, clicks on pictures and
// files, downloads into Downloads, pause, resume, cancel and retry of
// transfers, and animated images (their parts, download status, collapse).
#include "chats/message_view/KLChatMsgItemTextView.h"
#include "chats/KLGiphyMgr.h"
#include "chats/message_view/KLGiphyInfo.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLChatMessageOpener.h"
#include "chats/message_view/KLChatMsgItemContentView.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "search/KLChatFileItem.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/FileManager.h"
#include "ns/String.h"
#include "ns/TextStorage.h"
#include "ns/Workspace.h"

namespace transfers {

// Framing an attachment with this paragraph separator on both sides makes the image part exactly
// three characters, a length that updateGiphyUI relies on when it replaces the part in place.
constexpr char16_t kGiphyPartSeparator = u'\u2029';
// The list's notice that a file to send is gone, and how long it shows.
constexpr int32_t kFileMissingNotice = 6;
constexpr double kFileMissingNoticeSeconds = 5.0;
// The counter of a running transfer wraps at this value, so it stays in the range 0 to 11.
constexpr int64_t kSpinnerFrames = 12;

// Tests presence alone, whatever the value. Several keys, such as isStartDownload and isAnimation,
// act as plain signals whose value the handlers below don't read.
bool has(const ns::Dict& changes, const char* key)
{
    return changes.count(key) != 0;
}

int64_t integer(const ns::Dict& changes, const char* key)
{
    return ns::valueFor(changes, key).toInt64();
}

// The left and top edges count as inside, the right and bottom edges don't: with x 10 and width
// 20, points from 10 up to but not including 30 match. A rectangle without width or height
// contains nothing, so an action area that is empty can't be clicked.
bool inside(ns::Point point, const ns::Rect& rect)
{
    return rect.size.width > 0 && rect.size.height > 0 && point.x >= rect.origin.x &&
           point.x < rect.origin.x + rect.size.width && point.y >= rect.origin.y &&
           point.y < rect.origin.y + rect.size.height;
}

// Gives "b.txt" for "/a/b.txt" and the whole string when there is no slash. A path that ends in a
// slash gives an empty name.
std::string lastComponent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The place a cancelled download claimed goes back when nothing was
// written into it.
void releaseUnusedDownloadPlace(const std::string& fileName)
{
    // The path is rebuilt from the cell's file name rather than kept from the download, so the
    // cell must still carry the name of the claimed place when this runs. Without a plain name or
    // a downloads folder there is nothing to look up.
    const std::optional<std::string> name = KLNewCommonAPI::plainFileName(fileName);
    const std::string folder = ns::FileManager::defaultManager().downloadsDirectory();
    if (!name || folder.empty())
        return;
    const std::string path = folder + "/" + *name;
    const std::optional<ns::FileAttributes> attributes = ns::FileManager::defaultManager().attributesOfItem(path);
    // Both conditions matter: a file that already holds bytes stays, and so does anything that
    // isn't a regular file, such as a folder of the same name.
    if (attributes && attributes->type == ns::FileType::Regular && attributes->size == 0)
        ns::FileManager::defaultManager().removeItem(path);
}

// Returns null when there is no chat manager, the session ID is empty, or the session has no
// controller, so callers must test the result.
KLChatSessionContentViewCtrl* listOfSession(const std::string& sessionId)
{
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    KLChatsSessionViewCtrl* ctrl = chats && !sessionId.empty() ? chats->getSessionCtrlByID(sessionId) : nullptr;
    return ctrl ? ctrl->msgContentViewCtrl() : nullptr;
}

// The result is separator, attachment, separator. An attachment takes one character in the text,
// so the part is three characters long.
ns::Ref<ns::AttributedString> framedPart(const ns::Ref<ns::TextAttachment>& attachment)
{
    const std::string separator = ns::str::fromUtf16(std::u16string(1, kGiphyPartSeparator));
    auto part = ns::make<ns::AttributedString>(separator, KLChatMsgItemTextView::defaultAttributes());
    part->append(*ns::AttributedString::withAttachment(attachment));
    part->append(ns::AttributedString(separator, KLChatMsgItemTextView::defaultAttributes()));
    return part;
}

} // namespace transfers

using namespace transfers;

// --- Shared -------------------------------------------------------------------------------------

ns::Point KLChatMsgItemTextView::pointInCellAtIndex(ns::Point inContainer, long index)
{
    // A negative index means no character was given, and the point is returned without conversion.
    if (index < 0)
        return inContainer;
    const ns::Size inset = textContainerInset();
    // The character's frame is in view coordinates while the point is in container coordinates, so
    // the inset is added before the cell's origin is taken away. With x 50, an inset of 5 and a
    // cell origin of 15, the result is 40.
    const ns::Rect frame = cellFrameForCharacterAtIndex(size_t(index));
    return {inContainer.x + inset.width - frame.origin.x, inContainer.y + inset.height - frame.origin.y};
}

void KLChatMsgItemTextView::redrawVisibleRect()
{
    setNeedsDisplayInRect(visibleRect());
}

// Asks the surrounding content view to lay itself out again. It does nothing while the text view
// sits in another kind of parent or in none.
void KLChatMsgItemTextView::expandOrCollapseInContent()
{
    if (auto* content = dynamic_cast<KLChatMsgItemContentView*>(superview()))
        content->expandOrCollapse();
}

// Entry point for ticks and progress. The message's kind selects the handler, and the cast then
// confirms that the cell on show fits that kind, so a change that meets an unexpected cell is
// dropped.
void KLChatMsgItemTextView::updateContentWithDict(const ns::Dict& changes)
{
    ns::TextAttachmentCell* cell = currentTextAttachmentCell();
    KLMessageAdapter* message = rowMessage();
    if (!cell || !message)
        return;
    // A handler can end in a new rendering of the message, for example through setMessage or a
    // cancelled download, which replaces the cell. View and cell are therefore held until the
    // handler has returned.
    auto protect = ns::protect(this);
    auto keepCell = ns::protect(cell);
    switch (message->m_msgType) {
    case KLMessageAdapter::kTypeFile:
    case KLMessageAdapter::kTypeSharedCloudFile:
        if (auto* file = dynamic_cast<KLPTFileCell*>(cell))
            updateFileCellWithDict(changes, file);
        return;
    case 1:
    case 5:
    case 6:
        if (auto* picture = dynamic_cast<KLPTIMImageCell*>(cell))
            updateImageCellWithDict(changes, picture);
        return;
    case 2:
        if (auto* voice = dynamic_cast<KLPTIMVoiceCell*>(cell))
            updateVoiceCellWithDict(changes, voice);
        return;
    case 13:
        // The flag is cleared before the call, so the animation goes on only if this update sets
        // it again. Otherwise it is stopped right after.
        isDoAnimation_ = false;
        updateCodeSnippetCellWithDict(changes, cell);
        if (!isDoAnimation_)
            stopAnimation();
        return;
    case 12:
        updateGiphyCellWithDict(changes, cell);
        return;
    default:
        return;
    }
}

// --- Pictures -----------------------------------------------------------------------------------

void KLChatMsgItemTextView::onImageMouseUpAtCell(ns::TextAttachmentCell* cell)
{
    auto* picture = dynamic_cast<KLPTIMImageCell*>(cell);
    // The logo built by giphyLogoCell carries hasNoMenu and therefore ends here.
    if (!picture || picture->hasNoMenu)
        return;
    auto keep = ns::protect(picture);
    // The flag alone isn't enough, because the file can be deleted after the download. In that
    // case control falls through and the picture is fetched again.
    if (picture->isDownloaded && localFileExistWithPath(picture->path)) {
        openLocalFile(picture->path);
        if (picture->fileStatus == 8) {
            picture->fileStatus = 7;
            redrawVisibleRect();
        }
        return;
    }
    // startDownloadImage sets status 6, so a second click during the download doesn't request it
    // again.
    if (picture->fileStatus == 6)
        return;
    startDownloadImage(picture);
}

void KLChatMsgItemTextView::startDownloadImage(KLPTIMImageCell* cell)
{
    if (!cell)
        return;
    KLMessageAdapter* message = rowMessage();
    const std::string sessionId = message ? message->sessionID : std::string();
    // Three cases need no request: the preview is still being fetched, this picture is already
    // downloading, or the full picture is on disk. The checks are repeated here because
    // updateImageCellWithDict also calls this method, without going through the click handler.
    if (KLMessageAdapter::isPicPreviewDownloadingWithSessionID(sessionId, cell->messageID) || cell->fileStatus == 6 ||
        (cell->isDownloaded && localFileExistWithPath(cell->path)))
        return;
    if (const ns::Ref<KLMessageSessionAdapter> session = getChatSession())
        session->downloadFileForMessage(cell->messageID, {});
    cell->clicked = true;
    if (cell->image()) {
        // The progress shows over the preview, and the picture opens once here.
        addCellTimerWithSessionID(sessionId, cell->messageID);
    } else {
        // Without a preview there is no picture to draw progress over, so the view's own animation
        // runs instead of the timer kept for the message.
        startAnimation();
        isDoAnimation_ = true;
    }
    // Status 6 makes the check at the top reject further calls, and the two resets let the
    // progress start from zero after an earlier attempt.
    cell->fileStatus = 6;
    cell->setWaitNumbers(0);
    cell->setPersent(0);
}

void KLChatMsgItemTextView::updateImageCellWithDict(const ns::Dict& changes, KLPTIMImageCell* cell)
{
    if (!cell)
        return;
    // The first key found decides, so a change that carries a ratio neither starts a download nor
    // counts as an animation tick.
    if (has(changes, "ratio")) {
        // The counter serves both progress and animation. A ratio of 40 sets counter and
        // percentage to 40, and a following animation tick moves the counter to 41 but leaves the
        // percentage alone.
        cell->animatedCounter = integer(changes, "ratio");
        cell->setPersent(cell->animatedCounter);
    } else if (has(changes, "isStartDownload")) {
        startDownloadImage(cell);
    } else if (has(changes, "isAnimation")) {
        const ns::Value& id = ns::valueFor(changes, "MessageID");
        // An animation tick must name this cell's message, so one meant for another message
        // doesn't advance the counter.
        if (id.isString() && !id.stringValue().empty() && id.stringValue() == cell->messageID)
            ++cell->animatedCounter;
    }
    redrawVisibleRect();
}

// --- Files: clicks ------------------------------------------------------------------------------

void KLChatMsgItemTextView::onFileCellMouseUpAtPoint(ns::Point point, KLPTFileCell* cell, long index)
{
    if (!cell)
        return;
    auto protect = ns::protect(this);
    auto keep = ns::protect(cell);
    // The action rectangles belong to the cell, so the point has to be converted before it is
    // compared with them.
    const ns::Point local = pointInCellAtIndex(point, index);
    // The three action areas are tested before the status, so that a click on one of them doesn't
    // also open or transfer the file. If areas overlapped, the first match here would win.
    if (inside(local, cell->cancelDownloadActionRect())) {
        cancelDownloadWithFileCell(cell);
        return;
    }
    if (inside(local, cell->cancelSendActionRect())) {
        deleteTheMsgWithFileCell(cell);
        return;
    }
    if (inside(local, cell->retryActionRect())) {
        resendFile(cell);
        return;
    }
    KLMessageAdapter* message = rowMessage();
    // Either sign is enough: the share type stored in the cell or the kind of the message itself.
    const bool cloudShared =
        cell->fileShareType != 0 || (message && message->m_msgType == KLMessageAdapter::kTypeSharedCloudFile);
    // How the methods below set the status: 6 when a download starts, 9 when it is paused and 10
    // when it is cancelled; 1 when sending is resumed, 5 when it is paused, 4 when it is
    // cancelled, and 3 when the paused file has gone from disk.
    switch (cell->status) {
    case 2:
    case 7:
        if (cloudShared) {
            onFileIntegrationShareCellClicked();
        } else if (localFileExistWithPath(cell->filePath)) {
            // Someone else's scripts and programs are only revealed; what
            // cannot be opened is shown in the file viewer.
            if (!messageOpener().openFile(cell->filePath, !isMe_))
                ns::Workspace::shared().activateFileViewerSelectingURLs({cell->filePath});
        } else {
            // The file was here once but is no longer at its path, so the click fetches it again.
            downloadFileWithCell(cell);
        }
        return;
    case 8:
    case 9:
    case 10:
        if (cloudShared)
            onFileIntegrationShareCellClicked();
        else
            downloadFileWithCell(cell);
        return;
    case 3:
    case 4:
    case 5:
    case 11:
        // These states go back to sending, which needs the local file; resendFile checks that it
        // is still there.
        resendFile(cell);
        return;
    // Includes the running states 1 and 6, in which a click outside the action areas has no
    // effect.
    default:
        return;
    }
}

void KLChatMsgItemTextView::onFileIntegrationShareCellClicked()
{
    KLMessageAdapter* message = rowMessage();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // The message's kind is checked again because the click handler also comes here when only the
    // cell's share type is set.
    if (!message || message->m_msgType != KLMessageAdapter::kTypeSharedCloudFile || !messenger)
        return;
    const ns::Ref<KLChatFileItem> file = messenger->getFileWithMessageID(message->m_msgID, message->sessionID);
    const std::string url = file ? file->getFileIntegrationSharePreviewURL() : std::string();
    // Without an address there is nothing to show; the address is the
    // sender's, so it opens only as the guarded opener allows.
    if (!url.empty())
        messageOpener().openURL(url, !isMe_);
}

// --- Files: transfers ---------------------------------------------------------------------------

void KLChatMsgItemTextView::downloadFileWithCell(KLPTFileCell* cell)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || !cell)
        return;
    auto keep = ns::protect(cell);
    KLMessageAdapter* message = rowMessage();
    // The row can be without a message, and the cell's own session ID then stands in. The other
    // transfer methods use the same fallback.
    const std::string sessionId = message ? message->sessionID : cell->sessionID;
    const std::string name = cell->fileName.empty() ? lastComponent(cell->filePath) : cell->fileName;
    // The place is claimed before the download starts, so two downloads of
    // one name never land on one file; without Downloads the messenger
    // chooses the place.
    std::optional<std::string> target;
    if (!name.empty())
        target = KLNewCommonAPI::reserveLocalDownloadPathForFileName(name);
    // The target stays empty when no name was known or no place could be reserved, and it is
    // passed on in that form.
    if (messenger->ftDownload(sessionId, cell->messageID, target)) {
        // The cell takes over the name of the reserved place, which is what a later cancel uses to
        // find and release an empty file.
        if (target)
            cell->fileName = lastComponent(*target);
        cell->status = 6;
        addCellTimerWithSessionID(sessionId, cell->messageID);
        cell->setSpeed(0);
        cell->setReceivedSize(0);
        cell->ratio = 0;
    } else if (target) {
        // The download was refused, so the claimed place is given back at once and the name can be
        // used again.
        ns::FileManager::defaultManager().removeItem(*target);
    }
    // Runs after success and refusal alike, so the buttons match whatever status the cell now has.
    updatePauseResumeCancelBtnVisibleStatus(unsigned(cell->status));
}

void KLChatMsgItemTextView::resendFile(KLPTFileCell* cell)
{
    if (!cell)
        return;
    // Sending again continues the same message under its existing ID and doesn't create a new one.
    // It needs the file on disk; if that is gone, the status stays as it is and the list shows a
    // notice naming the path.
    if (localFileExistWithPath(cell->filePath)) {
        resumeDownloadWithFileCell(cell);
        return;
    }
    KLMessageAdapter* message = rowMessage();
    if (KLChatSessionContentViewCtrl* list = listOfSession(message ? message->sessionID : cell->sessionID))
        list->showNotifyViewWithType(kFileMissingNotice, ns::Value(cell->filePath), true, kFileMissingNoticeSeconds);
}

// Reached through resendFile, so it serves the sending side: success leads to status 1, the same
// state in which onPauseResumeActionWithFileCell puts a resumed upload.
void KLChatMsgItemTextView::resumeDownloadWithFileCell(KLPTFileCell* cell)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    KLMessageAdapter* message = rowMessage();
    if (!cell)
        return;
    auto keep = ns::protect(cell);
    const std::string sessionId = message ? message->sessionID : cell->sessionID;
    // Cell, timer and layout change only once the messenger has accepted. After a refusal the old
    // status remains, so another click takes the same path again. A missing message counts as not
    // end-to-end encrypted.
    if (messenger && messenger->ftResume(sessionId, cell->messageID, message && message->isE2EMessage)) {
        cell->status = 1;
        addCellTimerWithSessionID(sessionId, cell->messageID);
        cell->setFileErrorID(0);
        cell->setReceivedSize(0);
        redrawVisibleRect();
        expandOrCollapseInContent();
    }
    updatePauseResumeCancelBtnVisibleStatus(unsigned(cell->status));
}

void KLChatMsgItemTextView::cancelDownloadWithFileCell(KLPTFileCell* cell)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!cell || cell->messageID.empty() || !messenger)
        return;
    auto protect = ns::protect(this);
    auto keep = ns::protect(cell);
    KLMessageAdapter* message = rowMessage();
    const std::string sessionId = message ? message->sessionID : cell->sessionID;
    const std::string messageId = cell->messageID;
    // If the messenger refuses, the transfer goes on, so timer, status and claimed place must stay
    // untouched.
    if (!messenger->ftCancel(sessionId, messageId))
        return;
    removeCellTimerWithSessionID(sessionId, messageId);
    // Must run before the status is overwritten below. With status 1 the file is being sent and no
    // place in Downloads was claimed for it, so there is nothing to release.
    if (cell->status != 1)
        releaseUnusedDownloadPlace(cell->fileName);
    // The direction is kept in the new status: 1 becomes 4, which a later click resends, and other
    // values become 10, which a later click downloads again.
    cell->status = cell->status == 1 ? 4 : 10;
    cell->setSpeed(0);
    cell->setReceivedSize(0);
    cell->ratio = 0;
    redrawVisibleRect();
    expandOrCollapseInContent();
    // The message is rendered again there (a new cell); this one is done.
    if (KLChatsMgr* chats = KLNewCommonAPI::chatMgr())
        chats->onCancelFileDownload(sessionId, messageId);
    updatePauseResumeCancelBtnVisibleStatus(unsigned(cell->status));
}

void KLChatMsgItemTextView::onPauseResumeActionWithFileCell(KLPTFileCell* cell)
{
    if (!cell)
        return;
    auto keep = ns::protect(cell);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    KLMessageAdapter* message = rowMessage();
    const std::string sessionId = message ? message->sessionID : cell->sessionID;
    // The old value is kept because the branches below overwrite the cell's status.
    const int64_t status = cell->status;
    if (status == 6 || status == 1) {
        if (messenger)
            messenger->ftPause(sessionId, cell->messageID);
        // A download goes from 6 to 9 and an upload from 1 to 5. Two separate paused states let
        // the resume below return to the right direction.
        cell->status = status == 6 ? 9 : 5;
        removeCellTimerWithSessionID(sessionId, cell->messageID);
        cell->setFileErrorID(0);
        redrawVisibleRect();
    } else if (status == 5 && (cell->fileName.empty() || !localFileExistWithPath(cell->filePath))) {
        // A paused upload can't continue without its source file. The content view is told, and
        // status 3 sends later clicks to resendFile, which shows the notice about the missing
        // file.
        if (auto* content = dynamic_cast<KLChatMsgItemContentView*>(superview()))
            content->updateUIWhenDeletingLocalFileAfterPause();
        cell->status = 3;
        redrawVisibleRect();
    } else if (status == 5 || status == 9) {
        // The reverse of pausing: 5 returns to 1 and 9 to 6, but only when the messenger accepts.
        // Otherwise the cell stays paused and its timer stays off.
        if (messenger && messenger->ftResume(sessionId, cell->messageID, message && message->isE2EMessage)) {
            cell->status = status == 5 ? 1 : 6;
            addCellTimerWithSessionID(sessionId, cell->messageID);
            cell->setFileErrorID(0);
            redrawVisibleRect();
        }
    }
    updatePauseResumeCancelBtnVisibleStatus(unsigned(cell->status));
}

void KLChatMsgItemTextView::deleteTheMsgWithFileCell(KLPTFileCell* cell)
{
    if (!cell)
        return;
    auto protect = ns::protect(this);
    KLMessageAdapter* message = rowMessage();
    const std::string sessionId = message ? message->sessionID : cell->sessionID;
    // The timer goes first, so that it doesn't keep ticking for a message that is about to
    // disappear.
    removeCellTimerWithSessionID(sessionId, cell->messageID);
    if (KLChatSessionContentViewCtrl* list = message ? listOfSession(sessionId) : nullptr) {
        // Deleting can drop the row and other references to its message, so list and message are
        // both held until the call returns.
        auto held = ns::protect(list);
        const ns::Ref<KLMessageAdapter> shown = ns::protect(message);
        list->onDeleteMessage(shown.get());
    }
}

void KLChatMsgItemTextView::updateFileCellWithDict(const ns::Dict& changes, KLPTFileCell* cell)
{
    if (!cell)
        return;
    auto keep = ns::protect(cell);
    KLMessageAdapter* message = rowMessage();
    const std::string sessionId = message ? message->sessionID : cell->sessionID;
    bool handled = false;
    // All three values must arrive together; a change with only some of them isn't treated as
    // progress.
    if (has(changes, "ratio") && has(changes, "completeSize") && has(changes, "bitPerSecond")) {
        // A progress report shows the transfer at work, so a stopped status returns to the running
        // one of its direction: 9 and 10 become 6, 5 and 11 become 1.
        if (cell->status == 9 || cell->status == 10)
            cell->status = 6;
        else if (cell->status == 5 || cell->status == 11)
            cell->status = 1;
        if (cell->status == 1 || cell->status == 6)
            addCellTimerWithSessionID(sessionId, cell->messageID);
        cell->setSpeed(integer(changes, "bitPerSecond"));
        const int64_t ratio = integer(changes, "ratio");
        // A ratio of zero or less keeps the last value, so progress shown at 40 doesn't drop when
        // a report comes without a usable ratio.
        if (ratio > 0) {
            cell->ratio = ratio;
            if (message)
                message->m_uploadPercentage = uint64_t(ratio);
        }
        cell->setReceivedSize(integer(changes, "completeSize"));
    } else if (has(changes, "isStartDownload")) {
        // The same signal works as a switch: it starts a download that is idle or whose file has
        // vanished, and cancels one that is running or paused. Other states ignore it.
        const int64_t status = cell->status;
        if (status == 8 || status == 10 || (status == 7 && !localFileExistWithPath(cell->filePath))) {
            downloadFileWithCell(cell);
            handled = true;
        } else if (status == 6 || status == 9) {
            onCancelBtnClicked();
            handled = true;
        }
    }
    // A change that has just started or cancelled a transfer isn't also counted as a tick. For a
    // running transfer the counter goes from 11 back to 0; for a stopped one the tick removes its
    // own timer.
    if (!handled && has(changes, "isAnimation")) {
        if (cell->status == 1 || cell->status == 6)
            cell->animatedCounter = (cell->animatedCounter + 1) % kSpinnerFrames;
        else
            removeCellTimerWithSessionID(sessionId, cell->messageID);
    }
    redrawVisibleRect();
    updatePauseResumeCancelBtnVisibleStatus(unsigned(cell->status));
}

// --- Files: hover -------------------------------------------------------------------------------

void KLChatMsgItemTextView::onMouseEnteredOnFileCell(bool entered, KLPTFileCell* cell)
{
    if (!cell)
        return;
    cell->isHovered = entered;
    redrawVisibleRect();
    KLTooltipMgr& tips = KLTooltipMgr::sharedMgr();
    // Closes the tooltip only if it shows this file's name, so one that belongs to something else
    // stays open.
    if (!entered && !cell->fileName.empty() && tips.isTooltipShowingWith(cell->fileName))
        tips.closeToolTip();
}

void KLChatMsgItemTextView::onMouseMoveOnFileCell(KLPTFileCell* cell)
{
    const ns::Rect name = cell ? cell->fileNameRect() : ns::Rect{};
    if (!cell || cell->fileName.empty() || name.size.width <= 0 || name.size.height <= 0 || !superview())
        return;
    // The file cell is taken to be the first character of the text.
    const size_t index = 0;
    const ns::Size inset = textContainerInset();
    // The frame is in view coordinates but the mouse position is in container coordinates, so the
    // inset is subtracted here, the reverse of pointInCellAtIndex. With a frame origin of 15, an
    // inset of 5 and a name offset of 10, the area starts at 20.
    const ns::Rect frame = cellFrameForCharacterAtIndex(index);
    // The name's area in the text container.
    const ns::Rect area{frame.origin.x - inset.width + name.origin.x, frame.origin.y - inset.height + name.origin.y,
                        name.size.width, name.size.height};
    KLTooltipMgr& tips = KLTooltipMgr::sharedMgr();
    if (!inside(mouseLocationInTextContiner(), area)) {
        if (tips.isTooltipShowingWith(cell->fileName))
            tips.closeToolTip();
        return;
    }
    // Mouse moves arrive in quick succession; a tooltip already showing this name is left alone
    // instead of being opened again.
    if (!window() || tips.isTooltipShowingWith(cell->fileName))
        return;
    const ns::Rect onScreen = convertRectToScreen(inView(area));
    // Just under the name (the view is flipped; the screen is not).
    tips.showTooltipWithString(cell->fileName, {onScreen.origin.x, onScreen.origin.y});
}

// --- Animated images ----------------------------------------------------------------------------

void KLChatMsgItemTextView::setGiphyMessage(KLMessageAdapter* message)
{
    if (!message)
        return;
    UIType_ = kUITypeGiphy;
    const ns::Ref<KLPTGiphyData> data =
        KLGiphyInfo::dataForMessage(*message, [this](KLPTGiphyData* d) { updateGiphyCellContent(d); }, false);
    auto header = ns::make<KLPTGiphyHeaderCell>();
    header->giphyData = data;
    // The header owns the data while the data refers back weakly, so the two don't keep each other
    // alive. Code that starts from the data must lock this reference and expect null.
    data->headerCell = ns::weakRef(header.get());
    header->updateTitle();
    auto headerAttachment = ns::make<ns::TextAttachment>();
    headerAttachment->setAttachmentCell(header);
    // Built even when collapsed: it also starts or stops the cell timer.
    const ns::Ref<ns::AttributedString> image = giphyImgAttributedString(header.get(), message->m_msgID);
    auto text = ns::make<ns::AttributedString>();
    text->append(*ns::AttributedString::withAttachment(headerAttachment));
    const ns::Ref<KLChatMsgItemInfo> item = messageInfo();
    if (item && item->isCollapsed()) {
        header->isCollapsed = true;
    } else {
        // With framed image and logo the text has five characters: header at 0, image at 1 to 3,
        // logo at 4. A collapsed message has the header alone. updateGiphyUI and
        // expandOrCollapseGiphyImg tell the two forms apart by length.
        text->append(*image);
        text->append(*giphyLogoAttributedString(header.get(), message->m_msgID));
    }
    textStorage().setAttributedString(*text);
    // The list measures no animated image ahead: the row takes its height from here.
    expandOrCollapseInContent();
}

ns::Ref<ns::AttributedString> KLChatMsgItemTextView::blankAttribuledString()
{
    auto blank = ns::make<ns::AttributedString>(" ");
    blank->append(ns::AttributedString(ns::str::fromUtf16(std::u16string(1, kGiphyPartSeparator)), defaultAttributes()));
    return blank;
}

ns::Ref<ns::AttributedString> KLChatMsgItemTextView::giphyImgAttributedString(KLPTGiphyHeaderCell* header,
                                                                              const std::string& msgId)
{
    KLPTGiphyData* data = header ? header->giphyData.get() : nullptr;
    // The old timer is removed whatever the status, and only the downloading branch below adds it
    // again, so a finished or failed image doesn't go on ticking.
    if (data)
        removeCellTimerWithSessionID(data->msgSessionID, msgId);
    if (!data || msgId.empty())
        return blankAttribuledString();
    // Status 3 is set when a download failed. The placeholder is shown without a timer and waits
    // for a click to retry.
    if (data->downloadStatus == 3)
        return giphyPlaceHolderAttributeString(header, msgId);
    // Status 1 is set when a retry has started; the timer drives the placeholder's counter in
    // updateGiphyCellWithDict.
    if (data->downloadStatus == 1) {
        addCellTimerWithSessionID(data->msgSessionID, msgId);
        return giphyPlaceHolderAttributeString(header, msgId);
    }
    auto attachment = ns::make<KLPTGiphyImgAttachment>(header->giphyData);
    attachment->updateImage();
    if (auto* wrapper = dynamic_cast<KLPTFileWrapper*>(attachment->fileWrapper().get())) {
        wrapper->messageID = msgId;
        const ns::Ref<KLMessageSessionAdapter> session = getChatSession();
        if (const ns::Ref<KLMessageAdapter> message = session ? session->getMessageByID(msgId) : nullptr)
            wrapper->isMySend = isOutgoingForMessage(message.get());
    }
    data->setImgCell(attachment);
    return framedPart(attachment);
}

ns::Ref<ns::AttributedString> KLChatMsgItemTextView::giphyPlaceHolderAttributeString(KLPTGiphyHeaderCell* header,
                                                                                     const std::string& msgId)
{
    ns::Ref<ns::Image> image = KXBundleHelper::getImageByName("image_placeholder");
    if (!image || msgId.empty())
        return blankAttribuledString();
    // The cell's class matters: clicks and animation ticks recognise the placeholder by casting to
    // it.
    auto cell = ns::make<KLPTGiphyImageCell>();
    cell->initImageCell(image);
    cell->messageID = msgId;
    // onGiphyCellAtPoint reads the download status from this data; without it a click on the
    // placeholder does nothing.
    cell->giphyData = header ? header->giphyData : nullptr;
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    return framedPart(attachment);
}

ns::Ref<KLPTIMImageCell> KLChatMsgItemTextView::giphyLogoCell(const std::string& msgId)
{
    ns::Ref<ns::Image> image = KXBundleHelper::getImageByName("giphy");
    const std::string path = KXBundleHelper::resBundlePathForResource("giphy", "png");
    if (!image || path.empty())
        return nullptr;
    auto cell = ns::make<KLPTIMImageCell>();
    cell->setImage(image);
    cell->setCellSize({60, 20});
    cell->messageID = msgId;
    cell->previewPath = path;
    cell->path = path;
    // The logo comes from the application's bundle, so it is marked as present and
    // startDownloadImage has no reason to fetch it.
    cell->isDownloaded = true;
    cell->isPreviewDownloaded = true;
    cell->isMySend = true;
    // A click on the logo does nothing.
    cell->hasNoMenu = true;
    return cell;
}

ns::Ref<ns::AttributedString> KLChatMsgItemTextView::giphyLogoAttributedString(KLPTGiphyHeaderCell* /*header*/,
                                                                               const std::string& msgId)
{
    ns::Ref<KLPTIMImageCell> cell = giphyLogoCell(msgId);
    if (!cell)
        return blankAttribuledString();
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    return ns::AttributedString::withAttachment(attachment);
}

void KLChatMsgItemTextView::updateGiphyCellContent(KLPTGiphyData* data)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!data || data->guid.empty() || data->giphyID.empty() || !messenger)
        return;
    const std::optional<ns::Dict> info = messenger->getGiphyInfo(data->giphyID);
    if (!info)
        return;
    // The data is updated through two helpers passed in: a check that a path holds a valid image,
    // and a way to request the download, which goes through downloadGiphy.
    KLGiphyInfo::apply(*data, *info, KLNewCommonAPI::isValidImage, [&] { return downloadGiphy(data); });
}

void KLChatMsgItemTextView::onGiphyCellAtPoint(ns::Point point, ns::TextAttachmentCell* cell, long index)
{
    auto protect = ns::protect(this);
    if (auto* header = dynamic_cast<KLPTGiphyHeaderCell*>(cell)) {
        auto keep = ns::protect(header);
        header->onMouseClickOnPoint(pointInCellAtIndex(point, index), this);
        return;
    }
    auto* placeholder = dynamic_cast<KLPTGiphyImageCell*>(cell);
    KLPTGiphyData* data = placeholder ? placeholder->giphyData.get() : nullptr;
    // Only a failed image reacts, so clicks during a download are ignored. The request comes last
    // in the test, and if it is refused the status stays at 3 and the user can click again.
    if (!data || data->downloadStatus != 3 || !downloadGiphy(data))
        return;
    // Must precede updateGiphyUI, which returns without a change when the data's status differs
    // from the one passed to it.
    data->downloadStatus = 1;
    const ns::Ref<KLPTGiphyHeaderCell> header = data->headerCell.lock();
    updateGiphyUI(header.get(), 1);
}

void KLChatMsgItemTextView::updateGiphyUI(KLPTGiphyHeaderCell* header, int64_t status)
{
    KLMessageAdapter* message = rowMessage();
    ns::TextStorage& storage = textStorage();
    // Fewer than five characters means there is no complete image part to replace, as in a
    // collapsed message. A status that has moved on since the call was prepared also ends here, so
    // an outdated state isn't drawn.
    if (!header || !header->giphyData || storage.length() == 0 || header->giphyData->downloadStatus != status ||
        storage.length() < 5 || !message || message->m_msgID.empty())
        return;
    auto keep = ns::protect(header);
    const ns::Ref<ns::AttributedString> image = giphyImgAttributedString(header, message->m_msgID);
    if (!image)
        return;
    storage.beginEditing();
    // Replaces three characters from index 1, leaving the header at 0 and the logo behind them. A
    // framed part is three characters as well, so swapping one for another keeps the length.
    storage.replaceCharacters(ns::Range{1, 3}, *image);
    storage.endEditing();
    didChangeText();
}

void KLChatMsgItemTextView::expandOrCollapseGiphyImg(KLPTGiphyHeaderCell* header)
{
    KLMessageAdapter* message = rowMessage();
    const ns::Ref<KLChatMsgItemInfo> item = messageInfo();
    ns::TextStorage& storage = textStorage();
    if (!header || !header->giphyData || storage.length() == 0 || !message || message->m_msgID.empty())
        return;
    auto protect = ns::protect(this);
    auto keep = ns::protect(header);
    const size_t length = storage.length();
    // The length of the text decides the direction: under five characters is treated as collapsed,
    // anything longer as open.
    if (length < 5) {
        // There is no local image to show yet, so the message stays collapsed and no flag changes.
        if (header->giphyData->imageLocalPath.empty())
            return;
        header->isCollapsed = false;
        if (item)
            item->setIsCollapsed(false);
        const ns::Ref<ns::AttributedString> image = giphyImgAttributedString(header, message->m_msgID);
        const ns::Ref<ns::AttributedString> logo = giphyLogoAttributedString(header, message->m_msgID);
        // Inserting is limited to a text that holds the header alone, so image and logo aren't
        // added a second time.
        if (length < 2 && image) {
            storage.beginEditing();
            storage.replaceCharacters(ns::Range{length, 0}, *image);
            // The length is read again because the image has just been inserted: a text of one
            // character has grown to four, and the logo goes in at index 4.
            storage.replaceCharacters(ns::Range{storage.length(), 0}, *logo);
            storage.endEditing();
            didChangeText();
        }
    } else {
        header->isCollapsed = true;
        // The row's item remembers the choice, and setGiphyMessage reads it when the message is
        // rendered again.
        if (item)
            item->setIsCollapsed(true);
        // A collapsed image does not animate.
        removeCellTimerWithSessionID(header->giphyData->msgSessionID, message->m_msgID);
        storage.beginEditing();
        // Removes everything after the header: with a length of 5, the four characters from index
        // 1.
        storage.replaceCharacters(ns::Range{1, length - 1}, std::string_view());
        storage.endEditing();
        didChangeText();
    }
    setNeedsDisplay(true);
    expandOrCollapseInContent();
}

void KLChatMsgItemTextView::updateGiphyCellWithDict(const ns::Dict& changes, ns::TextAttachmentCell* cell)
{
    if (has(changes, "isAnimation")) {
        const ns::TextStorage& storage = textStorage();
        // The placeholder is searched for in the text instead of using the cell passed in. The
        // first one found advances and ends the search; if there is none, as when the finished
        // image is shown, the tick changes nothing.
        for (size_t index = 0; index < storage.length(); ++index) {
            auto attachment = storage.attributeAt(ns::AttachmentAttributeName, index).objectAs<ns::TextAttachment>();
            if (auto* placeholder =
                    attachment ? dynamic_cast<KLPTGiphyImageCell*>(attachment->attachmentCell().get()) : nullptr) {
                ++placeholder->animatedCounter;
                redrawVisibleRect();
                return;
            }
        }
        return;
    }
    // A success comes as a new rendering of the message; only a failure here.
    const ns::Value& succeeded = ns::valueFor(changes, "isDownloadSuc");
    auto* header = dynamic_cast<KLPTGiphyHeaderCell*>(cell);
    // A missing result is not a failure: only an explicit false goes on from here.
    if (succeeded.isNil() || succeeded.toBool() || !header || !header->giphyData)
        return;
    auto keep = ns::protect(header);
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::optional<std::string> path =
        messenger ? messenger->giphyImgPathByGiphyID(header->giphyData->giphyID) : std::nullopt;
    // Despite the reported failure a valid image may already be on disk. The message is then
    // rendered again from the start instead of being marked as failed.
    if (path && KLNewCommonAPI::isValidImage(*path)) {
        setMessage(rowMessage());
        return;
    }
    // Set before the call for the same reason as in onGiphyCellAtPoint. With status 3 the new
    // placeholder has no timer and accepts a click to retry.
    header->giphyData->downloadStatus = 3;
    updateGiphyUI(header, 3);
}

// The result tells whether the request was taken on; onGiphyCellAtPoint moves to the downloading
// state only if it is true.
bool KLChatMsgItemTextView::downloadGiphy(KLPTGiphyData* data)
{
    return KLGiphyMgr::downloadForMessage(data);
}
