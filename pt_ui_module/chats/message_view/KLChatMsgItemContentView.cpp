/*
 * Keeps the parts of one chat message in step with its item: state first, then size, then frames.
 * updateUI reads the item's message, creates parts the first time they are needed and shows or
 * hides them. fitHeight then measures them at the current width and stores the results in the
 * layout fields, which placeSubviews turns into frames, so updateUI has to run before an item with
 * links is measured. The buttons lead back here: they change the item or ask the session to
 * resend, and the row then gets a new height. Copying works from the selection range stored in the
 * item, not from the text view's live selection.
 */
#include "chats/message_view/KLChatMsgItemContentView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLPTAtUserCell.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/message_view/KLChatExpandableButton.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemTextView.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLSendMsgFailedView.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/app_cards/KLCommonAppData.h"
#include "search/KLChatFileItem.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLIMImageButton.h"
#include "KCommonUI/KLPTBaseTextAttachmentCell.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Event.h"
#include "ns/FileManager.h"
#include "ns/NotificationCenter.h"
#include "ns/Pasteboard.h"
#include "ns/String.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kErrorImageName = "IC_senderror";
constexpr const char* kDecryptToolTipKey = "Decrypt this message";

// True only for an existing plain file: an empty path and a directory both count as missing, so
// callers can pass a message's path unchecked.
bool contentFileExists(const std::string& path)
{
    bool directory = false;
    return !path.empty() && ns::FileManager::defaultManager().fileExists(path, &directory) && !directory;
}

void contentWriteStringItem(ns::Pasteboard* pasteboard, const std::string& text)
{
    KLChatMsgItemContentView::writeStringItem(pasteboard, text);
}

void contentWriteFileURL(ns::Pasteboard* pasteboard, const std::string& path)
{
    if (pasteboard && !path.empty())
        pasteboard->writeFilePaths({path});
}

// Walks from session id to chat manager to session controller to message list. The result is null
// as soon as one step has nothing to give, including an empty id, so callers test it before use.
KLChatSessionContentViewCtrl* contentListOfSession(const std::string& sessionId)
{
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    KLChatsSessionViewCtrl* session = chats && !sessionId.empty() ? chats->getSessionCtrlByID(sessionId) : nullptr;
    return session ? session->msgContentViewCtrl() : nullptr;
}

void prepareMessageTextView(KLChatMsgItemTextView& text)
{
    text.initWithFrame();
    text.setTextContainerInset({0, 1});
    // Without padding the text starts exactly at the frame's edge, so the leading and width fields
    // alone decide where it stands and how wide it may run.
    if (ns::TextContainer* container = text.textContainer())
        container->setLineFragmentPadding(0);
    text.setDrawsBackground(false);
    text.setSelectable(true);
    text.setEditable(false);
}

} // namespace

KLChatMsgItemContentView::KLChatMsgItemContentView(ns::Rect frame) : ns::View(frame) {}

KLChatMsgItemContentView::~KLChatMsgItemContentView()
{
    // The parts are reference counted and could be held elsewhere for longer than this view, so
    // their ties back to it are cut here.
    if (errorButton_)
        errorButton_->setActionHandler(nullptr);
    if (sendFailedView_)
        sendFailedView_->cleanUp();
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

// The opener is kept weakly and passed on to the text views that exist now. Views made later fetch
// it from opener_ when they are built, so this may be called before or after updateUI.
void KLChatMsgItemContentView::setMessageOpener(KLChatMessageOpener* opener)
{
    opener_ = opener ? ns::weakRef(opener) : ns::Weak<KLChatMessageOpener>();
    if (contentView_)
        contentView_->setMessageOpener(opener);
    if (linkePreviewView_)
        linkePreviewView_->setMessageOpener(opener);
}

// Borrowed pointer, null without an item. It stays good only while the item keeps this message, so
// code that may replace or delete the message holds a Ref instead.
KLMessageAdapter* KLChatMsgItemContentView::message() const
{
    return item_ ? item_->messageInfo().get() : nullptr;
}

// True for an encrypted message in state 11 or 13 that is not being decoded at the moment. The
// isDecoding test is what makes the retry button go away once a retry is under way.
bool KLChatMsgItemContentView::isUndecryptable() const
{
    const KLMessageAdapter* m = message();
    return m && m->isE2EMessage && item_ && !item_->isDecoding() && (m->m_msgState == 11 || m->m_msgState == 13);
}

// --- Parts ------------------------------------------------------------------------------------------

void KLChatMsgItemContentView::makeContentView()
{
    // Each make method returns at once when its part exists, so callers can run it on every update
    // without adding a second subview.
    if (contentView_)
        return;
    auto text = ns::make<KLChatMsgItemTextView>(ns::Rect{0, 0, 100, 10});
    prepareMessageTextView(*text);
    text->setIdentifier("messageText");
    text->setMessageOpener(opener_.lock().get());
    contentView_ = text;
    addSubview(text);
}

void KLChatMsgItemContentView::makeLinkPreviewView()
{
    if (linkePreviewView_)
        return;
    auto links = ns::make<KLChatMsgItemTextView>(ns::Rect{0, 0, 100, 20});
    prepareMessageTextView(*links);
    // Replaces the one-point vertical inset set by prepareMessageTextView, so the previews start
    // right at the top of their frame.
    links->setTextContainerInset({0, 0});
    links->setIdentifier("linkPreview");
    links->setMessageOpener(opener_.lock().get());
    linkePreviewView_ = links;
    addSubview(links);
    auto button = ns::make<KLChatExpandableButton>(ns::Rect{0, 0, kExpandButtonWidth, kExpandButtonHeight});
    button->setIdentifier("linkPreviewExpandButton");
    button->setIsExpanded(true);
    // This view owns the button and the button owns its handler, so a strong capture would form a
    // cycle and neither would be freed. A click after the view is gone does nothing.
    const ns::Weak<KLChatMsgItemContentView> weak = ns::weakRef(this);
    button->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->expandOrCollapseLinkPreview(sender);
    });
    expandButton_ = button;
    addSubview(button);
}

void KLChatMsgItemContentView::makeErrorButton()
{
    if (errorButton_)
        return;
    auto button = ns::make<KLIMImageButton>(ns::Rect{0, 0, kErrorButtonSize, kErrorButtonSize});
    button->setIdentifier("decryptButton");
    button->setBordered(false);
    button->setTitle("");
    button->setImagePosition(ns::CellImagePosition::ImageOnly);
    ns::Ref<ns::Image> image = kl_string::resourceImage(kErrorImageName);
    // The same picture serves for normal, hover and pressed, so the button looks the same under
    // the mouse.
    button->setImage(image);
    button->setHoverImage(image);
    button->setPressImage(image);
    const ns::Weak<KLChatMsgItemContentView> weak = ns::weakRef(this);
    button->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->errorButtonClicked(sender);
    });
    errorButton_ = button;
    addSubview(button);
}

// The line chooses its sentence as it is built, so it knows its kind first.
void KLChatMsgItemContentView::makeSendFailedView(bool fileMessage)
{
    // An existing line is kept as it is: fileMessage counts only on the call that builds it.
    if (sendFailedView_)
        return;
    auto line = ns::make<KLSendMsgFailedView>(ns::Rect{0, 0, kSendFailedWidth, kSendFailedHeight});
    line->setIsFileMessage(fileMessage);
    line->setupSubviews();
    line->setIdentifier("sendFailedView");
    const ns::Weak<KLChatMsgItemContentView> weak = ns::weakRef(this);
    line->setOnRetryBtnClicked([weak] {
        if (auto self = weak.lock())
            self->onRetryBtnClicked();
    });
    line->setOnCancelBtnClicked([weak] {
        if (auto self = weak.lock())
            self->onCancelBtnClicked();
    });
    sendFailedView_ = line;
    addSubview(line);
}

// Shows the failed line and hides the decrypt button, so the two are not offered together. The
// line is made visible before its own updateUI runs.
void KLChatMsgItemContentView::showSendFailedView(bool fileMessage)
{
    makeSendFailedView(fileMessage);
    sendFailedView_->setHidden(false);
    if (errorButton_)
        errorButton_->setHidden(true);
    sendFailedView_->updateUI();
}

void KLChatMsgItemContentView::displaySendFailedViewForFileMessage()
{
    showSendFailedView(true);
}

// --- Filling ----------------------------------------------------------------------------------------

void KLChatMsgItemContentView::updateUI()
{
    // The text view is filled first because it shows whatever the message's state is. Without a
    // message the method stops after that and leaves the other parts as they were.
    makeContentView();
    contentView_->setHidden(false);
    contentView_->setIsMe(isMe_);
    contentView_->setMessageInfo(item_);
    contentView_->updateContent();
    KLMessageAdapter* m = message();
    if (!m) {
        contentView_->setNeedsDisplay(true);
        return;
    }
    const bool undecryptable = isUndecryptable();
    const bool failed = m->m_msgState == 4 || m->m_msgState == 6;
    // Own file messages take their own path: a transfer can stop while the message state is not a
    // failed one, so the file's transfer state is asked too. Nothing below this block runs for
    // them.
    if (m->m_msgType == KLMessageAdapter::kTypeFile && isMe_ && !undecryptable) {
        // Start from hidden, so a line left from an earlier failure disappears unless one of the
        // two checks below brings it back.
        if (sendFailedView_)
            sendFailedView_->setHidden(true);
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        ns::Ref<KLChatFileItem> file = messenger ? messenger->getFileWithMessageID(m->m_msgID, m->sessionID) : nullptr;
        // Transfer state 3 with message state 1 is a paused upload. It shows the failed line only
        // if it cannot resume, that is, if the local file is gone or resuming is not enabled for
        // the message.
        if (file && file->fileTransferState == 3 && m->m_msgState == 1) {
            // A paused upload that can go on from its file is not a failure.
            const bool resumable = contentFileExists(m->m_localFilePath) && m->isFileTransferResumeEnabled();
            if (!resumable)
                displaySendFailedViewForFileMessage();
        }
        if (failed)
            displaySendFailedViewForFileMessage();
        contentView_->setNeedsDisplay(true);
        return;
    }
    // Three outcomes: nothing to retry hides both parts, a failed send (state 4 or 6) shows the
    // line, and what remains is undecryptable and shows the button. Call messages take the first
    // outcome even when failed.
    if ((!failed && !undecryptable) || m->isCallMessage()) {
        if (errorButton_)
            errorButton_->setHidden(true);
        if (sendFailedView_)
            sendFailedView_->setHidden(true);
    } else if (failed) {
        showSendFailedView(false);
    } else {
        makeErrorButton();
        errorButton_->setToolTip(KXBundleHelper::localizedString(kDecryptToolTipKey));
        errorButton_->setHidden(false);
        if (sendFailedView_)
            sendFailedView_->setHidden(true);
    }
    if (isHasLinkPreview()) {
        makeLinkPreviewView();
        // Runs before the links are handed over, because it writes the downloaded flags into the
        // item's links that setLinksInfo reads two lines below.
        downloadLinkPreviewPictures();
        linkePreviewView_->setMessageInfo(item_);
        linkePreviewView_->setLinksInfo(item_->links());
    }
    contentView_->setNeedsDisplay(true);
}

// Pictures of previews come only through the core, into its own cache; a
// preview whose pictures are not here shows its title and text.
void KLChatMsgItemContentView::downloadLinkPreviewPictures()
{
    KLMessageAdapter* m = message();
    if (!m || !item_)
        return;
    // Works on a copy of the list: each changed dictionary is put back into its entry, and the
    // whole list goes back to the item at the end. Without these two write-backs the flags would
    // be lost.
    ns::Array links = item_->links();
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    for (ns::Value& entry : links) {
        if (!entry.isDict())
            continue;
        ns::Dict link = entry.dictValue();
        // A picture already on disk is only flagged, otherwise the chat manager is asked to fetch
        // it. Image and favicon are handled separately, so one may be ready while the other is
        // still missing.
        if (contentFileExists(ns::valueFor(link, "imagePath").toString()))
            link["isImageDownloaded"] = ns::Value(true);
        else if (chats)
            chats->downloadLinkPreviewImageWithInfo(link, m->sessionID, m->m_msgID);
        if (contentFileExists(ns::valueFor(link, "faviconPath").toString()))
            link["isFaviconDownloaded"] = ns::Value(true);
        else if (chats)
            chats->downloadLinkPreviewFaviconWithInfo(link, m->sessionID, m->m_msgID);
        entry = ns::Value(link);
    }
    item_->setLinks(std::move(links));
}

// --- Measuring --------------------------------------------------------------------------------------

float KLChatMsgItemContentView::fitHeight()
{
    // Measures in two passes: candidate widths are computed and placed, the text views report what
    // they need at those widths, and the fitted sizes are placed again. The layout fields
    // therefore change meaning midway, from room available to room used.
    makeContentView();
    const double w = frame().size.width;
    const bool hasLinks = isHasLinkPreview();
    // The item can change under existing parts, so previews made for an earlier item are hidden
    // when the present one has no links.
    if (linkePreviewView_)
        linkePreviewView_->setHidden(!hasLinks);
    if (expandButton_)
        expandButton_->setHidden(!hasLinks);
    if (hasLinks) {
        // Picks one of two fixed widths, or what is left in a narrow row. A width of 600 gives
        // 566, 595 gives 325 because 565 is below 566, and 340 gives 308.
        double width = w - 32;
        if (w - 30 >= kLinkWideWidth)
            width = kLinkWideWidth;
        else if (w - 32 > kLinkNarrowWidth)
            width = kLinkNarrowWidth;
        linkWidth_ = std::ceil(width);
    }
    const bool textType = item_ && item_->isTextTypeMessage();
    contentLeading_ = textType ? kTextLeading : 0;
    errorTailing_ = textType ? kErrorGapText : kErrorGapOther;
    // With links the text leaves room for the expand button inside the preview's width: 566 - 16 -
    // 5 - 24 = 521. Without links a row 600 wide gives 568.
    const double base = hasLinks ? linkWidth_ - 16 - kExpandButtonGap - kExpandButtonWidth : w - 32;
    // Room for the error button, unless it is there and hidden.
    const bool errorHidden = errorButton_ && errorButton_->isHidden();
    // A button that does not exist yet still gets its 20 points, so 568 becomes 548. Only an
    // existing, hidden button frees that room.
    contentWidth_ = std::ceil(base) - (errorHidden ? 0 : kErrorGapText);
    const KLMessageAdapter* m = message();
    auto card = m && m->m_msgType == 14 && item_ ? item_->commonAppData().objectAs<KLCommonAppData>() : nullptr;
    const bool appCard = card && !card->isUnsupportMessage();
    // A supported card is held between 240 and 548 points whatever the row's width. An unsupported
    // one is measured like other content.
    if (appCard)
        contentWidth_ = std::clamp(contentWidth_, kAppCardMinWidth, kAppCardMaxWidth);
    // Puts the candidate widths into the frames before fittingSize is asked below; otherwise the
    // height would be measured at the width of the previous pass.
    placeSubviews();

    float links = 0;
    if (hasLinks) {
        linkePreviewView_->setFrameSize({linkWidth_, linkePreviewView_->frame().size.height});
        const double h = linkePreviewView_->fittingSize().height;
        linkHeight_ = h;
        const bool expanded = item_->isExpanded();
        const bool editingMine = expanded && item_->isEditing() && isMe_;
        // Collapsed previews add no height, though their own height is still measured and kept in
        // linkHeight_.
        if (expanded)
            links = std::ceil(float(h) + float(kLinkGap));
        // While one's own message is edited, the previews move down to leave room for the editor.
        // The gap of 56 is the normal 14 plus the 42 added to the height, so previews 100 high
        // take 156 in both the frame and the total.
        linkLeading_ = editingMine ? kLinkGapWhileEditing : kLinkGap;
        if (editingMine)
            links += float(kEditorRoom);
    }
    const ns::Size fitting = contentView_->fittingSize();
    contentHeight_ = std::max(fitting.height, kMinTextHeight);
    // From here the width is what the text really uses, so the error and expand buttons sit right
    // after the text and not at the far edge. A card keeps at least 240.
    contentWidth_ = appCard ? std::max(fitting.width, kAppCardMinWidth) : fitting.width;
    if (hasLinks) {
        linkePreviewView_->setHidden(!item_->isExpanded());
        expandButton_->setIsExpanded(item_->isExpanded());
        expandButton_->setNeedsDisplay(true);
    }
    float total = links + float(fitting.height);
    // A visible failed line adds its gap and its own height, 14 + 20 = 34 points. The line's
    // visibility comes from updateUI, so a stale state there gives a wrong row height.
    if (isShowingSendFailedView())
        total += float(sendFailedViewTop_ + sendFailedView_->bounds().size.height);
    // Second pass: moves everything below or beside the text to match the heights and widths just
    // measured.
    placeSubviews();
    // With a hidden error button the height goes back as measured. Otherwise it is cut to whole
    // points and kept at 18 or more: 17.6 becomes 17 and then 18, 40.7 becomes 40.
    if (errorHidden)
        return total;
    return std::max(std::trunc(total), kMinHeight);
}

void KLChatMsgItemContentView::placeSubviews()
{
    // Only sets frames from the stored fields and measures nothing, so it can run at any time. The
    // text goes first because the other parts are placed from its bottom and right edges.
    const double width = bounds().size.width;
    // In a very narrow row the computed width can fall below zero, for example 40 - 32 - 20 = -12,
    // hence the floor at 0.
    if (contentView_)
        contentView_->setFrame(ns::Rect{contentLeading_, 0, std::max(0.0, contentWidth_), contentHeight_});
    const ns::Rect text = contentView_ ? contentView_->frame() : ns::Rect{contentLeading_, 0, 0, 0};
    const double textBottom = text.origin.y + text.size.height;
    const double textRight = text.origin.x + text.size.width;
    // Centred on the text's height: a text 40 high puts the 16-point button 12 points below the
    // text's top.
    if (errorButton_)
        errorButton_->setFrame(ns::Rect{textRight + errorTailing_, text.origin.y + (text.size.height - kErrorButtonSize) / 2,
                                        kErrorButtonSize, kErrorButtonSize});
    if (sendFailedView_)
        sendFailedView_->setFrame(ns::Rect{0, textBottom + sendFailedViewTop_, width, kSendFailedHeight});
    if (linkePreviewView_)
        linkePreviewView_->setFrame(ns::Rect{0, textBottom + linkLeading_, linkWidth_, linkHeight_});
    // Aligned with the last line of text: the button's bottom edge lies one point below the text's
    // bottom, however tall the text is.
    if (expandButton_)
        expandButton_->setFrame(ns::Rect{textRight + kExpandButtonGap, textBottom + 1 - kExpandButtonHeight,
                                         kExpandButtonWidth, kExpandButtonHeight});
}

void KLChatMsgItemContentView::layout()
{
    ns::View::layout();
    placeSubviews();
}

void KLChatMsgItemContentView::expandOrCollapse()
{
    // Only a direct parent row can take the new height; anywhere else this does nothing, not even
    // measure. The height is rounded up so that a fraction of a point is not cut off.
    auto* row = dynamic_cast<KLChatMsgItemView*>(superview());
    if (!row)
        return;
    auto protect = ns::protect(this);
    row->setViewHeight(std::ceil(fitHeight()));
}

// With the local file gone a paused upload can no longer resume, so updateUI may now show the
// failed line. The row is measured afterwards because that line makes it taller.
void KLChatMsgItemContentView::updateUIWhenDeletingLocalFileAfterPause()
{
    updateUI();
    expandOrCollapse();
}

void KLChatMsgItemContentView::expandOrCollapseLinkPreview(ns::Object* /*sender*/)
{
    if (!expandButton_ || !item_)
        return;
    // The item holds the real state and the button follows it. The item must be switched before
    // expandOrCollapse, since fitHeight reads isExpanded from the item to count or hide the
    // previews.
    expandButton_->setIsExpanded(!item_->isExpanded());
    item_->setIsExpanded(expandButton_->isExpanded());
    expandButton_->setNeedsDisplay(true);
    expandOrCollapse();
}

void KLChatMsgItemContentView::updateItemContentView(const ns::Dict& changes)
{
    if (contentView_)
        contentView_->updateContentWithDict(changes);
}

void KLChatMsgItemContentView::commonAppSelectionChangeBackWithInfo(const ns::Dict& info)
{
    if (contentView_)
        contentView_->commonAppSelectionChangeBackWithInfo(info);
}

// --- Retry and cancel -------------------------------------------------------------------------------

void KLChatMsgItemContentView::errorButtonClicked(ns::Object* /*sender*/)
{
    // Hidden at once so that a second click cannot start the same retry while this one runs. Paths
    // that still need the button show it again, directly or through updateUI.
    if (errorButton_)
        errorButton_->setHidden(true);
    // A counted reference, because the decryption path below replaces the item's message and a
    // resend may change it too.
    const ns::Ref<KLMessageAdapter> m = item_ ? item_->messageInfo() : nullptr;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!m || !messenger)
        return;
    const ns::Ref<KLMessageSessionAdapter> session = messenger->getSessionByID(m->sessionID);
    if (!session)
        return;
    auto protect = ns::protect(this);
    // Own files are resent through their cell in the text view, whatever the message state; if
    // there is no such cell, nothing is sent.
    if (m->m_msgType == KLMessageAdapter::kTypeFile && m->isSendByme()) {
        if (auto* file = contentView_ ? dynamic_cast<KLPTFileCell*>(contentView_->currentTextAttachmentCell()) : nullptr)
            contentView_->resendFile(file);
        return;
    }
    const int32_t state = m->m_msgState;
    // Any state other than 4 or 6 means the retry is a decryption. Success swaps in the session's
    // decoded message if it is found; failure marks the item as decoding, so isUndecryptable turns
    // false and updateUI keeps the button hidden.
    if (state != 4 && state != 6) {
        if (messenger->tryDecodeMessage(m->m_msgID, m->sessionID)) {
            if (ns::Ref<KLMessageAdapter> decoded = session->getMessageByID(m->m_msgID))
                item_->setMessageInfo(decoded);
        } else {
            item_->setIsDecoding(true);
        }
        updateUI();
        return;
    }
    const int32_t type = m->m_msgType;
    if (type == 12) {
        session->resendPendingGiphyMessage(m->m_msgID);
        return;
    }
    const bool picture = type == 1 || type == 5 || type == 6;
    // Types 1, 5, 6 and 13 are sent from a local file, so its presence is checked first. If it is
    // gone, the list shows a notice and the button comes back for another try.
    if (picture || type == 13) {
        if (!contentFileExists(m->m_localFilePath)) {
            showFileMissingNotice(m->m_localFilePath);
            if (errorButton_)
                errorButton_->setHidden(false);
            return;
        }
        // Encrypted pictures are sent again from the file by a call of their own. Type 13 and
        // unencrypted pictures go on to the ordinary resend.
        if (picture && m->isE2EMessage) {
            session->resendPendingE2EImageMessageFromFile(m->m_msgID, type, m->m_localFilePath);
            return;
        }
    }
    session->resendPendingMessage(m->m_msgID);
}

void KLChatMsgItemContentView::showFileMissingNotice(const std::string& path)
{
    const KLMessageAdapter* m = message();
    if (KLChatSessionContentViewCtrl* list = m ? contentListOfSession(m->sessionID) : nullptr)
        list->showNotifyViewWithType(kFileMissingNoticeType, ns::Value(path), true, kFileMissingNoticeSeconds);
}

void KLChatMsgItemContentView::onRetryBtnClicked()
{
    // Keeps this view alive to the end of the method, since the calls below can reach code that
    // drops the row.
    auto protect = ns::protect(this);
    auto* file = contentView_ ? dynamic_cast<KLPTFileCell*>(contentView_->currentTextAttachmentCell()) : nullptr;
    if (file)
        contentView_->resendFile(file);
    else
        errorButtonClicked(nullptr);
    // The resend may have changed the message's state, so the parts are refreshed first and the
    // row is then measured with or without the failed line.
    updateUI();
    expandOrCollapse();
}

void KLChatMsgItemContentView::onCancelBtnClicked()
{
    auto protect = ns::protect(this);
    auto* file = contentView_ ? dynamic_cast<KLPTFileCell*>(contentView_->currentTextAttachmentCell()) : nullptr;
    if (file) {
        contentView_->deleteTheMsgWithFileCell(file);
        return;
    }
    // Message and list are both held during the deletion, so neither goes away while
    // onDeleteMessage is still using it.
    const ns::Ref<KLMessageAdapter> m = item_ ? item_->messageInfo() : nullptr;
    if (!m)
        return;
    if (KLChatSessionContentViewCtrl* list = contentListOfSession(m->sessionID)) {
        auto held = ns::protect(list);
        list->onDeleteMessage(m.get());
    }
}

// --- Selection --------------------------------------------------------------------------------------

void KLChatMsgItemContentView::selectFromPoint(ns::Point from, ns::Point to)
{
    if (!contentView_)
        return;
    contentView_->selectFromPoint(from, to);
    // The range is stored in the item because writeSelectedContentStringToPB reads it from there;
    // the highlight alone would not be copied.
    if (item_)
        item_->takeSelectedRange(contentView_->selectedRange());
}

void KLChatMsgItemContentView::doubleClickViewAtPoint(ns::Point point, ns::Event* event)
{
    // Clicks outside the text's frame are ignored. Inside it, the text view's own mouseDown makes
    // the selection, so the range can be read only after that call.
    if (!contentView_ || !ns::pointInRect(point, contentView_->frame()))
        return;
    contentView_->setAcceptMouseDown(true);
    if (event)
        contentView_->mouseDown(*event);
    if (item_)
        item_->takeSelectedRange(contentView_->selectedRange());
}

void KLChatMsgItemContentView::onMouseUpAtPoint(ns::Point point, ns::Event* /*event*/)
{
    if (contentView_ && ns::pointInRect(point, contentView_->frame()))
        contentView_->onMouseUpAtPoint(contentView_->convertPointFromView(point, this));
}

ns::Range KLChatMsgItemContentView::selectAll()
{
    if (!contentView_)
        return ns::Range{ns::NotFound, 0};
    const size_t length = contentView_->textStorage().length();
    const KLMessageAdapter* m = message();
    const bool text = m && m->m_msgType == KLMessageAdapter::kTypeText;
    // An empty text message answers {0, 0}, while an empty message of another type answers
    // {NotFound, 0}. The range is only returned, not stored in the item.
    if (!text && length == 0)
        return ns::Range{ns::NotFound, 0};
    contentView_->selectAll();
    return ns::Range{0, length};
}

void KLChatMsgItemContentView::unselect()
{
    if (contentView_)
        contentView_->setSelectedRange(ns::Range{0, 0});
}

// --- Geometry ---------------------------------------------------------------------------------------

ns::Rect KLChatMsgItemContentView::msgTextContentRect() const
{
    return contentView_ ? contentView_->frame() : ns::Rect{};
}

ns::Rect KLChatMsgItemContentView::linkContentRect() const
{
    return linkePreviewView_ ? linkePreviewView_->frame() : ns::Rect{};
}

ns::Rect KLChatMsgItemContentView::sendFailedViewRect() const
{
    if (!isShowingSendFailedView())
        return {};
    ns::Rect rect = sendFailedView_->frame();
    // The gap above the line is counted in, so the height is 34 for a 20-point line, the same
    // amount fitHeight adds.
    rect.size.height += sendFailedViewTop_;
    return rect;
}

ns::Rect KLChatMsgItemContentView::msgContentRect() const
{
    // Starts from the text's frame and, for text messages, changes only the width. Visible
    // previews set it to their own width; collapsed ones add the expand button and its gap, so a
    // text 200 wide gives 229.
    ns::Rect rect = msgTextContentRect();
    if (!item_ || !item_->isTextTypeMessage())
        return rect;
    if (isShowingLinkPreview() && linkePreviewView_ && !linkePreviewView_->isHidden())
        rect.size.width = linkePreviewView_->frame().size.width;
    else if (isHasLinkPreview() && !item_->isExpanded() && expandButton_ && !expandButton_->isHidden())
        rect.size.width += expandButton_->frame().size.width + kExpandButtonGap;
    return rect;
}

bool KLChatMsgItemContentView::isHasLinkPreview() const
{
    return item_ && !item_->links().empty();
}

// Needs links as well as a visible preview view and expand button, so collapsed previews count as
// not showing.
bool KLChatMsgItemContentView::isShowingLinkPreview() const
{
    return isHasLinkPreview() && linkePreviewView_ && !linkePreviewView_->isHidden() && expandButton_ &&
           !expandButton_->isHidden();
}

bool KLChatMsgItemContentView::isShowingSendFailedView() const
{
    return sendFailedView_ && !sendFailedView_->isHidden();
}

// --- Copy -------------------------------------------------------------------------------------------

void KLChatMsgItemContentView::writeStringItem(ns::Pasteboard* pasteboard, const std::string& text)
{
    // Empty text is dropped here, so callers can pass whatever they have gathered without leaving
    // blank items on the pasteboard.
    if (!pasteboard || text.empty())
        return;
    ns::PasteboardItem entry;
    entry.set(ns::PasteboardTypeString, ns::Data(text.begin(), text.end()));
    pasteboard->writeItems({entry});
}

bool KLChatMsgItemContentView::writeString(const std::string& first, const std::string& second,
                                           ns::Pasteboard* pasteboard)
{
    contentWriteStringItem(pasteboard, first);
    contentWriteStringItem(pasteboard, second);
    return true;
}

std::string KLChatMsgItemContentView::writeSelectedContentStringToPB(ns::Pasteboard* pasteboard)
{
    if (!contentView_ || !item_)
        return {};
    const ns::TextStorage& storage = contentView_->textStorage();
    const ns::Range range = item_->selectedRange();
    // The stored range may be older than the present text, so it is checked first. Comparing with
    // the remaining length avoids an overflow of location + length: in a text of 10, location 8
    // with length 3 fails because only 2 units remain.
    if (range.location > storage.length() || range.length > storage.length() - range.location)
        return {};
    const ns::Ref<ns::AttributedString> selected = storage.attributedSubstring(range);
    if (!selected || selected->length() == 0)
        return {};
    const std::u16string& units = selected->utf16();
    auto plain = [&](size_t from, size_t to) {
        return ns::str::fromUtf16(std::u16string_view(units).substr(from, to - from));
    };
    // Holds text that has been read but not yet written. For "Hi ", an emoji, " you", a picture
    // and " ok", the text before the picture is gathered with the emoji's string and written as
    // one item, then the picture's file, and " ok" is written last and returned.
    std::string pending;
    std::optional<size_t> lastAttachment;
    auto flush = [&] {
        contentWriteStringItem(pasteboard, pending);
        pending.clear();
    };
    for (size_t i = 0; i < selected->length(); ++i) {
        auto* attachment = dynamic_cast<ns::TextAttachment*>(selected->attributeAt(ns::AttachmentAttributeName, i).objectPointer());
        if (!attachment)
            continue;
        // Plain text since the previous attachment, or since the start. The attachment's own
        // placeholder character is left out on both sides.
        const size_t from = lastAttachment ? *lastAttachment + 1 : 0;
        if (i > from)
            pending += plain(from, i);
        lastAttachment = i;
        ns::TextAttachmentCell* cell = attachment->attachmentCell().get();
        auto* base = dynamic_cast<KLPTBaseTextAttachmentCell*>(cell);
        // The first matching kind wins and ends the step, so the specific cells are tested before
        // the general path and string cases further down.
        if (auto* image = dynamic_cast<KLPTIMImageCell*>(cell); image && image->image()) {
            // Text in front of the picture is written first, so the items keep the order of the
            // message. A picture whose file is gone adds nothing itself.
            flush();
            const std::optional<std::string>& path = image->filePathForCopy();
            if (path && contentFileExists(*path))
                contentWriteFileURL(pasteboard, *path);
            continue;
        }
        if (auto* snippet = dynamic_cast<KLPTCodeSnippetCell*>(cell)) {
            if (!snippet->copyCodeSnippetContent().empty()) {
                writeString(pending, snippet->copyCodeSnippetContent(), pasteboard);
                pending.clear();
            }
            continue;
        }
        // A file with a nonzero share type is copied as its preview address. With no address it
        // adds nothing, and the text gathered so far waits for the next item.
        if (auto* file = dynamic_cast<KLPTFileCell*>(cell); file && file->fileShareType != 0) {
            KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
            ns::Ref<KLChatFileItem> item = messenger ? messenger->getFileWithMessageID(file->messageID, file->sessionID)
                                                     : nullptr;
            const std::string url = item ? item->getFileIntegrationSharePreviewURL() : std::string();
            if (!url.empty()) {
                writeString(pending, url, pasteboard);
                pending.clear();
            }
            continue;
        }
        if (base && base->filePathForCopy()) {
            const std::string& path = *base->filePathForCopy();
            // The cell's copy path is written as a file only if that file exists; otherwise the
            // path itself is copied as text.
            if (contentFileExists(path))
                contentWriteFileURL(pasteboard, path);
            else
                contentWriteStringItem(pasteboard, path);
            continue;
        }
        const std::string copied = cell ? cell->stringValue() : std::string();
        if (!copied.empty()) {
            // Emoji and mentions are part of the sentence they stand in.
            if (dynamic_cast<KLPTEmojiCell*>(cell) || dynamic_cast<KLPTAtUserCell*>(cell)) {
                pending += copied;
            } else {
                writeString(pending, copied, pasteboard);
                pending.clear();
            }
            continue;
        }
        const bool cellHasImage = attachment->image() || (base && base->image());
        // Last resort for attachments no cell kind claimed: an image with a file wrapper is copied
        // as a file if its file name is an existing path.
        if (attachment->fileWrapper() && cellHasImage) {
            flush();
            const std::string& name = attachment->fileName();
            if (contentFileExists(name))
                contentWriteFileURL(pasteboard, name);
        }
    }
    // What is left after the last attachment joins the pending text. Without attachments it is the
    // whole selection, and when the selection ends in an attachment it is the pending text alone,
    // possibly empty.
    std::string result;
    if (!lastAttachment)
        result = plain(0, selected->length());
    else if (*lastAttachment + 1 < selected->length())
        result = pending + plain(*lastAttachment + 1, selected->length());
    else
        result = pending;
    contentWriteStringItem(pasteboard, result);
    return result;
}
