// KXChatInMeetingWindowCtrl's message list: appending with headers and
// grouping, links, scrolling and the new-message indicator, clicks on the
// names of a header, the sharing gate, and the notices of the tip bar.
#include "chat/KXChatInMeetingWindowCtrl.h"

#include "chat/KLMeetingChatFileIntegrationItem.h"
#include "chat/KXChatInMeeting.h"
#include "chat/KXChatInMeetingMessageTextView.h"
#include "chat/KXChatInMeetingTextView.h"
#include "chat/KXChatMessageHelper.h"
#include "chat/KXConfChatMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "participants/KLUserHelper.h"

#include "KCommonUI/KLCustomMenuButton.h"
#include "KCommonUI/KLGuardedOpener.h"
#include "KCommonUI/KLNewMessageReceivedView.h"
#include "KCommonUI/KLPTFileIntegrationCell.h"
#include "KCommonUI/KLPTIMInMeetingHeaderCell.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLUILibPopupDlg.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IKeloQAComponent.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"
#include "ns/AttributedString.h"
#include "ns/ClipView.h"
#include "ns/Event.h"
#include "ns/Format.h"
#include "ns/Notification.h"
#include "ns/Perform.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TabView.h"
#include "ns/TextField.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"

#include <algorithm>

namespace kx_chat_list {

// Grouping: a run shares its header within this time of the last header
// step and below this running length.
constexpr double kGroupSeconds = 300.0;
// The comparison is a strict less-than, so a run can reach 256 UTF-16 units under one header; the
// message that brings it to 257 gets a header of its own.
constexpr int kGroupLength = 257;
constexpr double kHeaderSpacingBefore = 12.0;
// Distance in points from the bottom of the list that still counts as being at the end in
// boundsDidChange.
constexpr double kEndSlack = 30;
constexpr double kNoticeSeconds = 5;
constexpr double kUnsupportedFileSeconds = 10;
// Ends each header, text and file piece, so that the paragraph style of one piece stops there and
// does not reach into the next.
constexpr char16_t kParagraphSeparator = 0x2029;
// Breaks a line without starting a new paragraph, which keeps a message of several lines one
// paragraph with one set of paragraph spacing.
constexpr char16_t kLineSeparator = 0x2028;
// showTip cancels and schedules under this one name; with two different names an old timer would
// survive a new notice.
constexpr const char kHideTipName[] = "hideTipView";

// Length in UTF-16 units of the content as received, before addTextMessage trims it. A character
// outside the basic plane, such as most emoji, counts as two; missing content counts as 0.
int contentLength(const KXChatInMeeting& message)
{
    return message.messageContent ? int(ns::str::utf16Length(*message.messageContent)) : 0;
}

// Turns an absent value into an empty string, for cell setters that are given plain strings.
std::string text(const std::optional<std::string>& value)
{
    return value.value_or(std::string());
}

} // namespace kx_chat_list

// --- Receiving -----------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::receiveMessage(KXChatInMeeting* message)
{
    // Without a text view the message is dropped before it is stored, so it does not enter
    // messages_ either.
    if (!message || !textView_)
        return;
    // Holds the controller until the method returns, in case one of the calls below releases the
    // last other reference to it.
    auto protect = ns::protect(this);
    ns::Ref<KXChatInMeeting> kept = ns::protect(message);
    messages_.push_back(kept);
    // 1. The first message makes saving possible.
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // Only ever switches the item on; once it is enabled, later messages skip the question to the
    // helper.
    if (saveMenuItem_ && !saveMenuItem_->isEnabled() && helper->canSaveChat())
        saveMenuItem_->setEnabled(true);
    // 2. Whether the list showed its end before anything was appended.
    const bool wasAtEnd = textView_->shouldAutoScroll();
    // 3. Appended, or the empty list rebuilt with everything the core holds.
    if (textView_->textStorage().length() > 0) {
        // isFile is tested first, so a message carrying both flags is appended as a file, here and
        // in reloadMessages alike.
        if (message->isFile)
            addFileMessage(message);
        else if (message->isShareFile)
            addShareFileMessage(message);
        else
            addTextMessage(message);
    } else {
        KXConfChatMgr* manager = this->manager();
        if (KXChatMessageHelper* messages = manager ? manager->chatMessageHelper() : nullptr)
            messages->updateChattedAttendees();
        // When the reload produces text, the message is not appended separately, because the
        // core's records normally include it and it would then appear twice.
        reloadMessages();
        // A core that does not hold the message (yet) still shows it.
        if (textView_->textStorage().length() == 0)
            addTextMessage(message);
    }
    // 4. Scrolled to the end, or counted by the indicator.
    if (wasAtEnd || message->isSelfSend) {
        // The user's own message scrolls down even from the middle of the history. The unread
        // count is cleared together with hiding the indicator, so the next count starts from 0.
        textView_->scrollToEndOfDocument();
        newMessageRemindView_->setUnreadMessage(0);
        newMessageRemindView_->setHidden(true);
    } else {
        newMessageRemindView_->setUnreadMessage(newMessageRemindView_->unreadMessage() + 1);
        // Measured after the new count is set, since a longer number can need a wider view.
        const double width = newMessageRemindView_->getStringWidth();
        ns::Rect frame = newMessageRemindView_->frame();
        // Keeps the right edge in place while the width changes, so x must be computed before the
        // old width is overwritten. With x 100, width 80 and a new width of 90, x becomes 90 and
        // the right edge stays at 180.
        frame.origin.x = frame.origin.x + frame.size.width - width;
        frame.size.width = width;
        newMessageRemindView_->setFrame(frame);
        newMessageRemindView_->setHidden(false);
        newMessageRemindView_->setNeedsDisplay(true);
    }
    // 5. A private message while talking to everyone answers its sender.
    const bool popupShown = userlistPopupDlg_ && userlistPopupDlg_->isVisible();
    // The receiver changes only while the input is empty and the user list is closed. Otherwise a
    // text half typed for everyone would suddenly be addressed to one person, or a choice being
    // made in the list would be overridden.
    if (message->messageType == kKXChatMessageTypePrivate && selectedReceiverId_ == 0 && inputTextView_ &&
        inputTextView_->string().empty() && !popupShown)
        selectFriendById(message->sendID, std::string(), true);
}

// Fills an empty list from the core's records in index order. A list that already has text is left
// alone, so a caller wanting a fresh list must clear the text storage first; calling this twice
// does not duplicate messages.
void KXChatInMeetingWindowCtrl::reloadMessages()
{
    if (!textView_ || textView_->textStorage().length() > 0)
        return;
    // Counts the attempts that found the list empty, including those that end below for want of a
    // helper.
    ++reloads_;
    KXConfChatMgr* manager = this->manager();
    KXChatMessageHelper* helper = manager ? manager->chatMessageHelper() : nullptr;
    if (!helper)
        return;
    KXConfHelper* conf = KXConfHelper::sharedConfHelper();
    // The own user can be absent. The id is then 0 and the JID empty, and the checks below keep
    // those placeholders from matching a receiver.
    IRnxUser* me = KLUserHelper::getMySelf();
    const int myId = me ? int(me->GetUserID()) : 0;
    const std::string myJid = me ? std::string(me->GetJID()) : std::string();
    const int count = helper->getMessageCount();
    for (int index = 0; index < count; ++index) {
        const std::optional<std::string> messageId = helper->getMessageIDByIndex(index, nullptr);
        // A gap in the records skips one index and does not end the loop, so later messages still
        // appear.
        if (!messageId || messageId->empty())
            continue;
        ns::Ref<KXChatInMeeting> record = helper->getMessageByID(*messageId);
        if (!record)
            continue;
        // Must be set before the record is appended, because addHeaderFrom copies the flag into
        // the header cell. The JID is compared as a second way to recognise the own user, and only
        // when it is not empty, or an empty receiver JID would count as a match.
        record->isSendToMe = (me && conf->isSameUser(record->receiveID, myId)) ||
                             (!myJid.empty() && record->receiveJID && *record->receiveJID == myJid);
        if (record->isFile)
            addFileMessage(record.get());
        else if (record->isShareFile)
            addShareFileMessage(record.get());
        else
            addTextMessage(record.get());
    }
}

// --- Appending -----------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::appendToList(const ns::AttributedString& piece)
{
    if (textView_)
        textView_->textStorage().append(piece);
}

// Appends the header cell as an attachment in its own paragraph. Callers must run it before
// appending their own piece, since text storage grows only at the end here.
void KXChatInMeetingWindowCtrl::addHeaderFrom(KXChatInMeeting* message)
{
    if (!message)
        return;
    // 1. The header's own paragraph: 12 points above it, no other spacing.
    auto style = ns::ParagraphStyle::defaultStyle();
    style->lineSpacing = 0;
    style->paragraphSpacing = 0;
    style->paragraphSpacingBefore = kx_chat_list::kHeaderSpacingBefore;
    // 2. The grouping's clock starts here even when no header follows.
    lastDate_ = message->date;
    // 3. Nothing to head.
    if ((!message->messageContent || message->messageContent->empty()) && !message->isFile && !message->isShareFile)
        return;
    // 4.
    auto cell = ns::make<KLPTIMInMeetingHeaderCell>();
    cell->setIsWebinar(isWebinar_);
    cell->setIsAttendee(isAttendee_);
    cell->setNameFrom(kx_chat_list::text(message->sendName));
    cell->setNameTo(kx_chat_list::text(message->receiveName));
    cell->setIDFrom(message->sendID);
    cell->setIDTo(message->receiveID);
    cell->setTime(message->date);
    cell->setIsSendByMe(message->isSelfSend);
    cell->setStyle(message->messageType);
    cell->setSendJID(kx_chat_list::text(message->sendJID));
    cell->setReceiveJID(kx_chat_list::text(message->receiveJID));
    cell->setIsSendToMe(message->isSendToMe);
    cell->setPtdelegate(this);
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    ns::Ref<ns::AttributedString> piece = ns::AttributedString::withAttachment(attachment);
    // Closes the header's paragraph, so the text or file that follows starts a new one with its
    // own style.
    piece->append(ns::AttributedString(std::u16string(1, kx_chat_list::kParagraphSeparator), textAttribute_));
    // Covers the separator as well as the attachment, giving the whole paragraph a single style.
    piece->addAttribute(ns::ParagraphStyleAttributeName, ns::Value(style), ns::Range{0, piece->length()});
    appendToList(*piece);
}

// Builds the styled text first, then decides whether a header is due, and appends the text last so
// that the header lands above it. lastMessage_ and lastDate_ carry the grouping state from one
// call to the next.
void KXChatInMeetingWindowCtrl::addTextMessage(KXChatInMeeting* message)
{
    // 1. The trimmed text, line breaks as line separators, and the separator.
    if (!message || !message->messageContent)
        return;
    std::u16string body = ns::str::toUtf16(ns::str::trimWhitespaceAndNewline(*message->messageContent));
    std::replace(body.begin(), body.end(), u'\n', kx_chat_list::kLineSeparator);
    body.push_back(kx_chat_list::kParagraphSeparator);
    // 2.
    ns::AttributedString piece(std::move(body), textAttribute_);
    // 3. Grouping with the last message of the same sender, type and receiver.
    const int lastSender = lastMessage_ ? lastMessage_->sendID : 0;
    // With no previous message the three values compared are 0, so a message with a nonzero sender
    // takes the branch that adds a header.
    const int lastType = lastMessage_ ? lastMessage_->messageType : 0;
    const int lastReceiver = lastMessage_ ? lastMessage_->receiveID : 0;
    const int length = kx_chat_list::contentLength(*message);
    // All three must match: a private message between two public ones from the same sender breaks
    // the run, and so does a change of receiver.
    if (message->sendID == lastSender && message->messageType == lastType && message->receiveID == lastReceiver) {
        // The running length saturates rather than wrapping on an endless run.
        totleLength_ = length > INT32_MAX - totleLength_ ? INT32_MAX : totleLength_ + length;
        // Time is measured from lastDate_, which moves only in addHeaderFrom and not with each
        // grouped message. Messages at 0, 200 and 400 seconds therefore give the third a new
        // header, although it follows the second by only 200. A missing date on either side also
        // forces a header.
        const bool withinTime = lastDate_ && message->date &&
                                message->date->timeIntervalSinceDate(*lastDate_) <= kx_chat_list::kGroupSeconds;
        // With totleLength_ at 200, a message of 56 units makes 256 and shares the header; one of
        // 57 makes 257, gets a header, and the running length restarts at 57.
        if (!(withinTime && totleLength_ < kx_chat_list::kGroupLength)) {
            totleLength_ = length;
            addHeaderFrom(message);
        }
    } else {
        addHeaderFrom(message);
    }
    // 4.
    if (textView_)
        piece.addAttribute(ns::ParagraphStyleAttributeName, ns::Value(textView_->contentParagraphStyle()),
                           ns::Range{0, piece.length()});
    // Links are marked on the piece before it joins the list, so only the new text is scanned and
    // not the whole history.
    parseURLs(piece);
    // Replaced only after the grouping test above has read the previous message.
    lastMessage_ = ns::protect(message);
    appendToList(piece);
}

// Shared tail for file messages: wraps the given cell in an attachment, puts a header before it,
// appends it and reports its position to noteFileCell.
void KXChatInMeetingWindowCtrl::appendFilePiece(KXChatInMeeting* message, ns::Ref<ns::TextAttachmentCell> cell)
{
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(std::move(cell));
    ns::Ref<ns::AttributedString> piece = ns::AttributedString::withAttachment(attachment);
    piece->append(ns::AttributedString(std::u16string(1, kx_chat_list::kParagraphSeparator), textAttribute_));
    // The header lands before the piece: a file always gets its own.
    addHeaderFrom(message);
    if (textView_)
        piece->addAttribute(ns::ParagraphStyleAttributeName, ns::Value(textView_->contentParagraphStyle()),
                            ns::Range{0, piece->length()});
    // A file takes part in grouping too: a text that follows from the same sender, to the same
    // receiver and of the same type can go under the file's header if time and length allow.
    lastMessage_ = ns::protect(message);
    // Read after the header was appended and before the piece is, so it is the index of the file's
    // attachment. If the header brings the storage to 42 characters, the attachment sits at 42.
    const size_t index = textView_ ? textView_->textStorage().length() : 0;
    appendToList(*piece);
    if (textView_)
        noteFileCell(attachment, index);
}

void KXChatInMeetingWindowCtrl::addShareFileMessage(KXChatInMeeting* message)
{
    if (!message || !message->isShareFile)
        return;
    auto cell = ns::make<KLPTFileIntegrationCell>();
    // The item may be missing; the cell is then still appended, without type, name, size or
    // address.
    if (KLMeetingChatFileIntegrationItem* item = message->shareFileItem.get()) {
        cell->setFileShareType(item->type);
        cell->setFileName(item->fileName);
        cell->setFileSize(item->fileSize);
        cell->setFileShareUrl(item->previewUrl);
    }
    cell->setMessageID(kx_chat_list::text(message->messageID));
    cell->setStatus(2);
    cell->setIsMySend(message->isSelfSend);
    appendFilePiece(message, cell);
}

// Changes the given text in place, so it has to run before the text is copied into the list.
void KXChatInMeetingWindowCtrl::parseURLs(ns::AttributedString& text)
{
    KLChatTextView::markWebLinks(text);
}

// --- Scrolling and the indicator --------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::boundsDidChange(const ns::Notification& notification)
{
    ns::ScrollView* scroll = textView_ ? textView_->enclosingScrollView() : nullptr;
    // Bounds changes of other clip views are ignored; only the one that scrolls this list matters.
    if (!scroll || notification.object() != static_cast<ns::Object*>(scroll->contentView()))
        return;
    if (!newMessageRemindView_->isHidden()) {
        const ns::Rect visible = textView_->visibleRect();
        // In a list 1000 points high, a visible area ending at 970 or lower down counts as the end
        // and clears the indicator; one ending at 969 does not.
        if (textView_->bounds().size.height - kx_chat_list::kEndSlack <= visible.origin.y + visible.size.height) {
            newMessageRemindView_->setUnreadMessage(0);
            newMessageRemindView_->setHidden(true);
        }
    }
    newMessageRemindView_->setNeedsDisplay(true);
}

void KXChatInMeetingWindowCtrl::newMessageReceivedViewClicked(KLNewMessageReceivedView*)
{
    if (!textView_)
        return;
    textView_->scrollToEndOfDocument();
    // Checked after scrolling, because the scroll can already have hidden the indicator through
    // boundsDidChange.
    if (!newMessageRemindView_->isHidden()) {
        newMessageRemindView_->setUnreadMessage(0);
        newMessageRemindView_->setHidden(true);
        newMessageRemindView_->setNeedsDisplay(true);
    }
}

// --- Clicks --------------------------------------------------------------------------------------------

bool KXChatInMeetingWindowCtrl::clickInNameArea(ns::Point point, ns::Rect cellFrame, ns::Rect area)
{
    // Only the horizontal extent comes from the name's area; vertically the full height of the
    // cell counts. A cell at x 10 with an area at x 50, 40 wide, is hit from 60 to 100.
    const ns::Rect hit(cellFrame.origin.x + area.origin.x, cellFrame.origin.y, area.size.width, cellFrame.size.height);
    return ns::pointInRect(point, hit);
}

void KXChatInMeetingWindowCtrl::pickUserFromHeader(int userId, const std::string& jid, const std::string& name)
{
    // The name is kept for a later not-in-meeting notice, allowed or not.
    lastUserName_ = name;
    // A refused user leaves here, before the flag and the receiver are touched.
    if (!canSendToUser(userId, jid))
        return;
    shouldMakeselfFirstResponder_ = true;
    selectFriendById(userId, jid, false);
}

void KXChatInMeetingWindowCtrl::textViewClickedOnCell(ns::TextView* view, ns::TextAttachmentCell* cell,
                                                      ns::Rect cellFrame, size_t)
{
    // The window is required for converting the mouse position below.
    if (!textView_ || view != textView_.get() || !textView_->window())
        return;
    auto protect = ns::protect(this);
    // Cells that are not headers belong to files and are handed to clickFileCell.
    auto* header = dynamic_cast<KLPTIMInMeetingHeaderCell*>(cell);
    if (!header) {
        clickFileCell(cell, cellFrame);
        return;
    }
    // Picking a user can change the list, so the header is held while its values are still in use.
    auto keep = ns::protect(header);
    // The position is that of the mouse at this moment, in screen coordinates. It goes through the
    // window to the text view, the system in which cellFrame is given.
    const ns::Point inWindow = textView_->window()->convertPointFromScreen(ns::Event::mouseLocation());
    const ns::Point point = textView_->convertPointFromView(inWindow, nullptr);
    if (clickInNameArea(point, cellFrame, header->firstRect())) {
        pickUserFromHeader(header->firstID(), header->firstJID(), header->firstName());
        return;
    }
    // A negative id marks an unused name. Names are tested in order, so a missing second one ends
    // the search without looking at the third.
    if (header->secondeID() < 0)
        return;
    if (clickInNameArea(point, cellFrame, header->secondRect())) {
        pickUserFromHeader(header->secondeID(), header->secondJID(), header->secondName());
        return;
    }
    if (header->thirdID() < 0)
        return;
    // The third name is passed on with an empty JID, leaving the user id as its only
    // identification.
    if (clickInNameArea(point, cellFrame, header->thirdRect()))
        pickUserFromHeader(header->thirdID(), std::string(), header->thirdName());
}

// Creates the opener on first use and reuses it. The returned pointer is owned by linkOpener_, so
// callers should not keep it beyond the controller.
KLGuardedOpener* KXChatInMeetingWindowCtrl::linkOpener()
{
    if (!linkOpener_) {
        linkOpener_ = ns::make<KLGuardedOpener>();
        linkOpener_->setAsksBeforeLinksFromOthers(true);
        linkOpener_->setRevealsUnknownFileTypes(true);
        // The controller owns the opener and the opener keeps this closure; a strong reference
        // here would form a cycle and neither would be released.
        ns::Weak<KXChatInMeetingWindowCtrl> weak = ns::weakRef(this);
        linkOpener_->setWindowForQuestions([weak]() -> ns::Window* {
            auto self = weak.lock();
            return self && self->textView_ ? self->textView_->window() : nullptr;
        });
    }
    return linkOpener_.get();
}

// Returns true for a link handled here, including one that is not a string and is dropped, so the
// text view does not open it by itself. False is returned only for a different view.
bool KXChatInMeetingWindowCtrl::textViewClickedOnLink(ns::TextView* view, const ns::Value& link, size_t charIndex)
{
    if (!textView_ || view != textView_.get())
        return false;
    // Every link goes through the opener, never straight to the workspace.
    if (!link.isString())
        return true;
    // Whose message holds the link: the nearest header before it says.
    bool fromOthers = true;
    const ns::TextStorage& storage = textView_->textStorage();
    // Limits the index to the storage, so the first character read below is inside the text even
    // if charIndex is beyond it.
    const size_t end = std::min(charIndex, storage.length());
    const std::u16string& chars = storage.utf16();
    // Walks backwards from end - 1 down to 0. The test comes before the decrement, so the unsigned
    // index does not wrap inside the loop, and an end of 0 runs no step.
    for (size_t index = end; index-- > 0;) {
        if (chars[index] != ns::AttachmentCharacter)
            continue;
        ns::Value value = storage.attributeAt(ns::AttachmentAttributeName, index);
        auto attachment = value.objectAs<ns::TextAttachment>();
        auto header = attachment ? std::dynamic_pointer_cast<KLPTIMInMeetingHeaderCell>(attachment->attachmentCell())
                                 : nullptr;
        // File cells are attachments as well, so the search continues past them until a header is
        // found. Grouped messages have the same sender, which makes the header above them valid
        // for each. If none is found, the link counts as coming from others.
        if (header) {
            fromOthers = !header->isSendByMe();
            break;
        }
    }
    linkOpener()->openURL(link.stringValue(), fromOthers);
    return true;
}

std::vector<ns::Value> KXChatInMeetingWindowCtrl::textViewWillShowSharingServicePicker(
    ns::TextView* view, const std::vector<ns::Value>& items)
{
    // With chat copying disabled the picker gets no entries, since sharing would be another way to
    // take text out of the list. Other views keep their items.
    if (textView_ && view == textView_.get() && !KXConfHelper::sharedConfHelper()->isChatCopyEnabled())
        return {};
    return items;
}

// --- Notices ----------------------------------------------------------------------------------------------

void KXChatInMeetingWindowCtrl::showTip(const std::string& text, double delay, const std::string& spoken)
{
    // Nothing is shown, spoken or scheduled unless all three views exist.
    if (!leftInfo_ || !tabView_ || !tipView_)
        return;
    leftInfo_->setStringValue(text);
    tabView_->selectTabViewItemWithIdentifier(ns::Value("left"));
    tipView_->setHidden(false);
    if (!spoken.empty())
        KLSpeecher::speakStringWithSynthesizer(spoken);
    // Drops the timer of the previous notice. Otherwise a 5-second notice shown at second 0 would
    // hide, at second 5, a 10-second one shown at second 3, which should stay until 13.
    ns::cancelPerforms(this, kx_chat_list::kHideTipName);
    // The scheduled closure holds no strong reference, so it does not keep a closed controller
    // alive just to hide a tip.
    ns::Weak<KXChatInMeetingWindowCtrl> weak = ns::weakRef(this);
    ns::perform(this, kx_chat_list::kHideTipName, delay, [weak] {
        if (auto self = weak.lock())
            self->hideTipView();
    });
}

void KXChatInMeetingWindowCtrl::hideTipView()
{
    if (tipView_)
        tipView_->setHidden(true);
}

void KXChatInMeetingWindowCtrl::showNotInSessionError()
{
    // The receiver's presence selects the wording: someone still in the session cannot be chatted
    // with, anyone else has left or never joined. The name comes from lastUserName_, which
    // pickUserFromHeader fills even for a refused click.
    const char* format =
        isUserInSession(selectedReceiverId_) ? "You cannot chat with %@ during this meeting" : "%@ is not in this meeting";
    showTip(ns::str::formatv(KXBundleHelper::localizedString(format), lastUserName_), kx_chat_list::kNoticeSeconds,
            std::string());
}

void KXChatInMeetingWindowCtrl::showDictionaryErrorInfo(const std::string& folderName)
{
    // Each rejected name is recorded, while the tip shows only the latest, because a new notice
    // replaces the text of the one before.
    folderErrors_.push_back(folderName);
    showTip(ns::str::formatv(KXBundleHelper::localizedString("\"%@\" is not a supported file format."), folderName),
            kx_chat_list::kUnsupportedFileSeconds, "It is not a supported file format.");
}

void KXChatInMeetingWindowCtrl::showFileSentInfo(const std::string& fileName)
{
    const std::string text = ns::str::formatv(KXBundleHelper::localizedString("File (%@) sent successfully."), fileName);
    showTip(text, kx_chat_list::kNoticeSeconds, text);
}

void KXChatInMeetingWindowCtrl::showUploadError(int code)
{
    // Fallback for every code without a wording of its own below. The key is translated once,
    // after the choice, and the result is both shown and spoken.
    const char* key = "Failed to send file";
    if (code == 20)
        key = "Invalid file";
    else if (code == 21)
        key = "The file is too big to send";
    else if (code == 25)
        key = "Connection lost";
    const std::string text = KXBundleHelper::localizedString(key);
    showTip(text, kx_chat_list::kNoticeSeconds, text);
}

void KXChatInMeetingWindowCtrl::showSendMessageFailed()
{
    // The empty last argument makes this notice visible only; showTip speaks nothing for it.
    showTip(KXBundleHelper::localizedString("Failed to send chat message"), kx_chat_list::kNoticeSeconds, std::string());
}
