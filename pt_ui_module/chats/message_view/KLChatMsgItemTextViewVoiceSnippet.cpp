// The two message cells with behaviour of their own: voice clips, which
// play and stop through the module's one voice player, and code snippets,
// which load through the snippet manager, collapse, open their preview and
// offer the code editor.
#include "chats/message_view/KLChatMsgItemTextView.h"

#include "chats/KLChatsMgr.h"
#include "chats/code_snippet/KLCodeEditMgr.h"
#include "chats/code_snippet/KLCodePreviewWnd.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLCodeSnippetUploadDownloadMgr.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLIMAudioMgr.h"
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLMessageAdapter.h"
#include "updates/KLDownloadMgr.h"

#include "KCommonUI/KLPTBaseTextAttachmentCell.h"
#include "KCommonUI/KLViewExtensions.h"

#include "ns/LayoutManager.h"
#include "ns/ProgressIndicator.h"
#include "ns/RichText.h"
#include "ns/TextStorage.h"

#include <algorithm>
#include <cstdint>


namespace voicesnippet {

// A snippet's rich-text preview larger than this is not read.
constexpr size_t kMaxPreviewFile = 8 << 20;

KLChatsMgr* chatsMgr()
{
    // Null while no UI manager exists, and the manager itself may hand back null, so the click
    // code below tests the result before using it.
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->chatsMgr() : nullptr;
}

// Gives null when the file cannot be read within the size limit. setCodeSnippetMessage treats that
// like a snippet that has not arrived and shows a placeholder instead.
ns::Ref<ns::AttributedString> readRichText(const std::string& path)
{
    const std::optional<std::string> data = KLCodeSnippetUploadDownloadMgr::readPackageFile(path, kMaxPreviewFile);
    return data ? ns::RichText::fromRTF(*data) : nullptr;
}

// Cuts after the last slash: "src/main.cpp" gives "main.cpp", a path without a slash comes back
// whole, and a path ending in a slash gives an empty string.
std::string lastPathComponent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace voicesnippet

using namespace voicesnippet;

// --- Voice clips --------------------------------------------------------------------------------

void KLChatMsgItemTextView::onVoiceCellMouseUp(ns::TextAttachmentCell* cell)
{
    auto* voice = dynamic_cast<KLPTIMVoiceCell*>(cell);
    KLMessageAdapter* message = rowMessage();
    // A clip not here yet is being fetched by its rendering.
    if (!voice || !message || !voice->isDownloaded)
        return;
    // The view and the cell are both held until the end of the click, because the cell is still
    // written after the calls into the player.
    auto protect = ns::protect(this);
    auto keep = ns::protect(voice);
    const std::string sessionId = message->sessionID;
    const std::string messageId = message->m_msgID;
    KLIMAudioMgr* player = KLIMAudioMgr::sharedInstance();
    // A second click on a playing clip stops it and leaves the cell alone. The still wave is set
    // in updateVoiceCellWithDict, when a change arrives whose isAnimation is false.
    if (player->isPlayingWithSessionID(sessionId, messageId)) {
        player->stopAudioWithSessionID(sessionId, messageId);
        return;
    }
    // The wave moves only for a clip that really plays: a missing file or
    // audio interface leaves it still.
    if (!player->playAudioWithAudioFile(message->m_localFilePath, sessionId, messageId))
        return;
    // The first moving frame is 1, and each animating change then adds one. The cell is set and
    // redrawn before the timer is registered, so the ticks continue from a wave that already
    // moves.
    voice->counter = 1;
    voice->setIsAnimating(true);
    redrawVisibleRect();
    KLIMCellAnimationMgr::sharedInstance()->addVoiceCellTimerWithSessionID(sessionId, messageId);
}

// Applies one animation change to a voice cell: a true isAnimation advances the wave by a frame,
// while a false or absent one puts it back to the still frame and ends the timer.
void KLChatMsgItemTextView::updateVoiceCellWithDict(const ns::Dict& changes, KLPTIMVoiceCell* cell)
{
    if (!cell || cell->messageID.empty())
        return;
    const ns::Value& messageId = ns::valueFor(changes, "MessageID");
    // A change without a string id, or with the id of another message, is dropped, so that one
    // clip's ticks cannot move another clip's wave.
    if (!messageId.isString() || messageId.toString().empty() || messageId.toString() != cell->messageID)
        return;
    const bool animating = ns::valueFor(changes, "isAnimation").toBool();
    cell->counter = animating ? cell->counter + 1 : KLPTIMVoiceCell::kStillCounter;
    cell->setIsAnimating(animating);
    redrawVisibleRect();
    if (!animating)
        KLIMCellAnimationMgr::sharedInstance()->stopVoiceAnimationTimer();
}

// --- Code snippets: rendering -------------------------------------------------------------------

int64_t KLChatMsgItemTextView::codeSnippetHiddenLines(const ns::Value& totalLine)
{
    // The preview shows five lines; fewer lines hide none.
    const uint64_t lines = totalLine.isNumber() ? totalLine.toUInt64() : 0;
    // Comparing before subtracting keeps the unsigned difference from wrapping round. A total of
    // 12 gives 7 hidden lines, a total of 5 or 3 gives 0, and a missing or non-numeric total
    // counts as 0. The cap makes the result fit the signed return type.
    const uint64_t shown = uint64_t(KLPTCodeSnippetCell::kPreviewLines);
    return lines > shown ? int64_t(std::min<uint64_t>(lines - shown, uint64_t(INT64_MAX))) : 0;
}

bool KLChatMsgItemTextView::downloadCodeSnippetZipFile(const std::string& sessionId, const std::string& messageId)
{
    return KLCodeSnippetUploadDownloadMgr::sharedInstance()->downloadCodeSnippetZipFile(sessionId, messageId);
}

// The tip needs four things at once: the row belongs to neither kind of starred list, the editor
// add-on is not installed, the code editor is enabled, and sharing is not disabled for this view.
bool KLChatMsgItemTextView::isNeedShowCodeSnippetCellDownloadTip() const
{
    const ns::Ref<KLChatMsgItemInfo> item = messageInfo();
    if (item && (item->isSessionStarredMessage() || item->isStarredMessage()))
        return false;
    if (KLDownloadMgr::isInstalledForType(KLDownloadMgr::kAddonCodeSnippetEditor))
        return false;
    return KLCodeEditMgr::isCodeEditorEnabled() && !isDisableShare_;
}

// Makes the cell that stands in for a snippet without a preview. The status is taken as given:
// setCodeSnippetMessage passes 0 for a download that has just started and kStatusFailed for one
// that failed or was refused.
ns::Ref<KLPTCodeSnippetPlaceholderCell> KLChatMsgItemTextView::codeSnippetPlaceholder(const std::string& messageId,
                                                                                    int64_t status)
{
    auto placeholder = ns::make<KLPTCodeSnippetPlaceholderCell>();
    placeholder->messageID = messageId;
    placeholder->fileStatus = status;
    placeholder->setIsMySend(isMe_);
    placeholder->setButtonType(0);
    return placeholder;
}

// Puts one of three cells into the text: the snippet when its record and its preview are both
// readable, a failed placeholder after a failed download, or otherwise a placeholder with a new
// download behind it. When the download ends, updateCodeSnippetCellWithDict leads back here
// through setMessage or marks the failure.
void KLChatMsgItemTextView::setCodeSnippetMessage(KLMessageAdapter* message)
{
    if (!message)
        return;
    auto protect = ns::protect(this);
    UIType_ = kUITypeCodeSnippet;
    const std::string sessionId = message->sessionID;
    const std::string messageId = message->m_msgID;
    KLCodeSnippetUploadDownloadMgr* snippets = KLCodeSnippetUploadDownloadMgr::sharedInstance();
    const std::optional<ns::Dict> dict = snippets->getCodeSnippetFileDict(sessionId, messageId);
    const std::string rtfPath =
        dict ? ns::valueFor(*dict, KLCodeSnippetUploadDownloadMgr::kRTFFilePathKey).toString() : std::string();
    // Read before the branches are chosen, because a record whose preview cannot be read must also
    // end in a placeholder.
    const ns::Ref<ns::AttributedString> content = readRichText(rtfPath);

    const ns::Ref<KLChatMsgItemInfo> item = messageInfo();
    bool collapsedChanged = false;
    ns::Ref<ns::TextAttachmentCell> cell;
    if (dict && content) {
        auto snippet = ns::make<KLPTCodeSnippetCell>();
        snippet->fileName = ns::valueFor(*dict, KLCodeSnippetUploadDownloadMgr::kCodeFileNameKey).toString();
        snippet->setLanguageName(ns::valueFor(*dict, KLCodeSnippetUploadDownloadMgr::kCodeTypeKey).toString());
        snippet->filePath = rtfPath;
        snippet->codeFilePath = ns::valueFor(*dict, KLCodeSnippetUploadDownloadMgr::kCodeFilePathKey).toString();
        snippet->messageID = messageId;
        snippet->setNeedShowDownloadUI(isNeedShowCodeSnippetCellDownloadTip());
        snippet->linesNumber = codeSnippetHiddenLines(ns::valueFor(*dict, KLCodeSnippetUploadDownloadMgr::kTotalLineKey));
        snippet->initContent(content);
        // The item remembers whether the user collapsed the snippet, so its flag replaces the new
        // cell's own. The difference is only noted here and acted on once the cell is in the text.
        if (item && snippet->isCollapsed != item->isCollapsed()) {
            snippet->isCollapsed = item->isCollapsed();
            collapsedChanged = true;
        }
        cell = snippet;
    } else if (snippets->isCodeSnippetDownloadFailed(sessionId, messageId)) {
        // Its download failed already: the failed placeholder until the user
        // retries, never another download by drawing it again.
        cell = codeSnippetPlaceholder(messageId, KLPTCodeSnippetPlaceholderCell::kStatusFailed);
    } else {
        // A download the manager refuses shows as failed at once, and the spinner is started only
        // for one that really began.
        const bool started = downloadCodeSnippetZipFile(sessionId, messageId);
        cell = codeSnippetPlaceholder(messageId, started ? 0 : KLPTCodeSnippetPlaceholderCell::kStatusFailed);
        if (started) {
            startAnimation();
            isDoAnimation_ = true;
        }
    }
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    showAttachment(attachment, false);
    removeCellTimerWithSessionID(sessionId, messageId);
    // Has to follow showAttachment, since it works on the content now in the view.
    if (collapsedChanged)
        expandOrCollapseInContent();
}

// Turns a placeholder already on show back to its loading look, without building a new cell. The
// message argument is only tested for presence; nothing is read from it.
void KLChatMsgItemTextView::updateCodeSnippetLoadingUI(KLMessageAdapter* message, ns::TextAttachmentCell* cell)
{
    auto* placeholder = dynamic_cast<KLPTCodeSnippetPlaceholderCell*>(cell);
    if (textStorage().length() == 0 || !placeholder)
        return;
    KLMessageAdapter* row = rowMessage();
    if (!message || !row || row->m_msgID.empty())
        return;
    placeholder->fileStatus = KLPTCodeSnippetPlaceholderCell::kStatusLoading;
    placeholder->setButtonType(0);
    startAnimation();
    isDoAnimation_ = true;
    redrawVisibleRect();
}

// Handles two kinds of change: an animation tick, known by its isAnimation key, and the end of a
// download, told by isDownloadSuc.
void KLChatMsgItemTextView::updateCodeSnippetCellWithDict(const ns::Dict& changes, ns::TextAttachmentCell* cell)
{
    KLMessageAdapter* message = rowMessage();
    if (!cell || !message)
        return;
    auto protect = ns::protect(this);
    auto* placeholder = dynamic_cast<KLPTCodeSnippetPlaceholderCell*>(cell);
    // The key's presence counts, not its value. Ticks must leave here, because a change without
    // isDownloadSuc is taken further down as a finished download and would rebuild the row each
    // time.
    if (changes.count("isAnimation")) {
        if (placeholder) {
            ++placeholder->animatedCounter;
            // A tick keeps a loading placeholder's spinner turning.
            isDoAnimation_ = placeholder->fileStatus != KLPTCodeSnippetPlaceholderCell::kStatusFailed && spinner_ &&
                             !spinner_->isHidden();
            redrawVisibleRect();
        }
        return;
    }
    const ns::Value& succeeded = ns::valueFor(changes, "isDownloadSuc");
    // Only a number that reads as false means failure. A missing or non-numeric value counts as
    // success and fills the row again from its message.
    if (!succeeded.isNumber() || succeeded.toBool()) {
        setMessage(message);
        return;
    }
    const std::string sessionId = message->sessionID;
    const std::string messageId = message->m_msgID;
    // A placeholder is changed in place. A full snippet has to be exchanged for a failed
    // placeholder, which then takes the same path as a collapse click.
    if (placeholder) {
        placeholder->fileStatus = KLPTCodeSnippetPlaceholderCell::kStatusFailed;
        redrawVisibleRect();
    } else if (dynamic_cast<KLPTCodeSnippetCell*>(cell)) {
        auto attachment = ns::make<ns::TextAttachment>();
        attachment->setAttachmentCell(codeSnippetPlaceholder(messageId, KLPTCodeSnippetPlaceholderCell::kStatusFailed));
        showAttachment(attachment, false);
        expandOrCollapseInContent();
    }
    removeCellTimerWithSessionID(sessionId, messageId);
}

// --- Code snippets: clicks ----------------------------------------------------------------------

void KLChatMsgItemTextView::onCodeSnippetMouseUpAtPoint(ns::Point /*point*/, ns::TextAttachmentCell* cell, long index)
{
    auto* snippet = dynamic_cast<KLPTCodeSnippetCell*>(cell);
    KLMessageAdapter* message = rowMessage();
    if (!snippet || !message || index < 0)
        return;
    auto protect = ns::protect(this);
    auto keep = ns::protect(snippet);
    // Where the pointer is now, in the cell.
    const ns::Point pointer = kl_view::locationInView(this);
    const ns::Rect frame = cellFrameForCharacterAtIndex(size_t(index));
    // From view to cell coordinates: a pointer at (50, 30) with the cell's origin at (10, 20)
    // becomes (40, 10).
    const ns::Point q{pointer.x - frame.origin.x, pointer.y - frame.origin.y};
    const std::string sessionId = message->sessionID;
    if (snippet->isPointOnTitle(q)) {
        // The snippet is a single attachment character in the text, so a range of length 1 is
        // enough to have its layout worked out anew. The collapsed flag then goes to the item,
        // from which setCodeSnippetMessage restores it when the row is filled again.
        if (ns::LayoutManager* layout = layoutManager())
            layout->invalidateLayoutForCharacterRange(ns::Range{size_t(index), 1});
        redrawVisibleRect();
        if (const ns::Ref<KLChatMsgItemInfo> item = messageInfo())
            item->setIsCollapsed(snippet->isCollapsed);
        expandOrCollapseInContent();
        return;
    }
    // The download link opens nothing itself: it asks the input area of this session's chat to
    // start the code snippet action. If the manager, the session's controller or its input area is
    // absent, the click does nothing.
    if (snippet->isPointOnDownload(q)) {
        KLChatsMgr* chats = chatsMgr();
        KLChatsSessionViewCtrl* ctrl = chats ? chats->getSessionCtrlByID(sessionId) : nullptr;
        if (KLChatsInputContainerViewCtrl* input = ctrl ? ctrl->inputViewCtrl() : nullptr)
            input->codeSnippet(nullptr);
        return;
    }
    // The preview window loads the rich-text file, while the title it gets is just the last part
    // of the code file's path.
    if (snippet->isPointOnViewMore(q))
        KLCodePreviewWnd::showCodePreviewWithRTFPath(snippet->filePath, lastPathComponent(snippet->codeFilePath),
                                                     window(), snippet->linesNumber, sessionId, snippet->messageID);
}
