// What the pointer does over a message: which cell or text run takes a
// click, hover over app cards (underline, tool tip, profile popover) and
// over file cells, and the hand-cursor rectangles.
#include "chats/message_view/KLChatMsgItemTextView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLChatMessageOpener.h"
#include "chats/message_view/KLChatMsgItemContentView.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "contacts/KLUserManager.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/app_cards/KLCommonAppData.h"
#include "im_bridge/app_cards/KLCommonAppItems.h"
#include "im_bridge/app_cards/KLPTCommonAppActionCell.h"
#include "im_bridge/app_cards/KLPTCommonAppButtonCell.h"
#include "im_bridge/app_cards/KLPTCommonAppExpandCell.h"
#include "im_bridge/app_cards/KLPTCommonAppFileCell.h"
#include "im_bridge/app_cards/KLPTCommonAppImageCell.h"
#include "im_bridge/app_cards/KLPTCommonAppNameCell.h"
#include "im_bridge/app_cards/KLPTCommonAppSelectCell.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLPTBaseTextAttachmentCell.h"
#include "KCommonUI/KLViewExtensions.h"

#include "ns/Color.h"
#include "ns/LayoutManager.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"
#include "ns/TrackingArea.h"
#include "ns/Window.h"

#include <cmath>

namespace pointer {

constexpr int32_t kTypePlainText = 0;
constexpr int32_t kTypeFileRow = 10;
constexpr int32_t kTypeCard = 14;
// Names the delayed profile check. Scheduling and cancelling must use the same name, or an
// outdated check would still fire.
constexpr const char* kProfileSelector = "checkToShowProfile";

// Gives null for an index outside the text, including the -1 that means "no character", and for a
// character without an attachment. The cell still belongs to its attachment, so the pointer is
// good while that stays in the text.
ns::TextAttachmentCell* cellAt(const ns::TextStorage& text, long index)
{
    // The negative test must come before the cast: -1 as size_t would be a huge number.
    if (index < 0 || size_t(index) >= text.length())
        return nullptr;
    auto attachment = text.attributeAt(ns::AttachmentAttributeName, size_t(index)).objectAs<ns::TextAttachment>();
    return attachment ? attachment->attachmentCell().get() : nullptr;
}

// Null is allowed, because the cast then gives null and the answer is false. Style 3 buttons take
// no click, hover or hand cursor; the click and hover code test the style for themselves.
bool isStyle3Button(const ns::TextAttachmentCell* cell)
{
    auto* button = dynamic_cast<const KLPTCommonAppButtonCell*>(cell);
    return button && button->style == 3;
}

} // namespace pointer

using namespace pointer;

// --- Clicks -------------------------------------------------------------------------------------

void KLChatMsgItemTextView::onMouseUpAtPoint(ns::Point point)
{
    // Keeps the view alive until the method returns, even if an action started below lets go of
    // the last other reference to it.
    auto protect = ns::protect(this);
    const ns::Size inset = textContainerInset();
    // The point arrives in view coordinates, while characters and cells are measured in the text
    // container, so the inset comes off first. With an inset of 5 x 3, a click at (25, 13) becomes
    // (20, 10).
    const ns::Point at{point.x - inset.width, point.y - inset.height};
    long index = charIndexWithPoint(at);
    KLCommonAppData* card = commonAppData();
    // The table search runs as a fallback, when the ordinary lookup found nothing and the card has
    // short fields.
    if (index == -1 && card && card->hasShortField())
        index = indexInTextTableAtPoint(at);
    const ns::Ref<ns::TextAttachment> attachment = textAttachmentWithCharIndex(index);
    // Plain text, links and empty space go to the text handler, which therefore has to accept -1.
    if (!attachment) {
        onMouseUpAtCharIndex(index);
        return;
    }
    // The first kind that matches takes the click. File wrappers are tested last, for the
    // downloaded pictures that setMediaMessage shows without setting a cell.
    ns::TextAttachmentCell* cell = attachment->attachmentCell().get();
    KLMessageAdapter* message = rowMessage();
    const std::string sessionId = message ? message->sessionID : std::string();
    const std::string messageId = message ? message->m_msgID : std::string();
    if (dynamic_cast<KLPTGiphyHeaderCell*>(cell) || dynamic_cast<KLPTGiphyImageCell*>(cell)) {
        onGiphyCellAtPoint(at, cell, index);
    } else if (auto* placeholder = dynamic_cast<KLPTCodeSnippetPlaceholderCell*>(cell)) {
        // A click restarts the download in status 8 alone, and the loading look appears only if
        // the request was accepted.
        if (placeholder->fileStatus == 8 && downloadCodeSnippetZipFile(sessionId, placeholder->messageID))
            updateCodeSnippetLoadingUI(message, cell);
    } else if (dynamic_cast<KLPTCodeSnippetCell*>(cell)) {
        onCodeSnippetMouseUpAtPoint(at, cell, index);
    } else if (dynamic_cast<KLPTIMImageCell*>(cell)) {
        onImageMouseUpAtCell(cell);
    } else if (auto* file = dynamic_cast<KLPTFileCell*>(cell)) {
        onFileCellMouseUpAtPoint(at, file, index);
    } else if (dynamic_cast<KLPTIMVoiceCell*>(cell)) {
        onVoiceCellMouseUp(cell);
    } else if (auto* integration = dynamic_cast<KLPTAppIntegrationCell*>(cell)) {
        integration->onMouseClickOnPoint(at, this);
    } else if (auto* expand = dynamic_cast<KLPTCommonAppExpandCell*>(cell)) {
        // The cell flips first, because the card then hides or shows its attachments according to
        // the cell. The range starts two characters past the cell, so a cell at 40 affects the
        // text from 42 on. The content view is told last, once the text has changed.
        expand->setIsExpanded(!expand->isExpanded());
        if (!card)
            return;
        card->setAttachmentsHideByCell(expand, size_t(index) + 2, &textStorage());
        if (auto* content = dynamic_cast<KLChatMsgItemContentView*>(superview()))
            content->expandOrCollapse();
    } else if (auto* appFile = dynamic_cast<KLPTCommonAppFileCell*>(cell)) {
        // Only a web address, and only through the guarded opener.
        if (const std::optional<std::string> url = KLCommonAppData::resourceLinkURL(appFile->resourceURL))
            messageOpener().openURL(*url, !isMe_);
    } else if (auto* button = dynamic_cast<KLPTCommonAppButtonCell*>(cell)) {
        if (button->style == 3)
            return;
        // The "more" button opens a menu of further choices and sends no command itself.
        if (button->isMoreButton) {
            showCommonAppMenuInCell(cell, index);
            return;
        }
        if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
            messenger->sendButtonCommand(ns::Dict{{"sessionID", ns::Value(sessionId)},
                                                  {"messageID", ns::Value(messageId)},
                                                  {"eventID", ns::Value(button->eventID)},
                                                  {"value", ns::Value(button->value)},
                                                  {"text", ns::Value(button->name)}});
    } else if (dynamic_cast<KLPTCommonAppSelectCell*>(cell)) {
        showCommonAppMenuInCell(cell, index);
    } else if (auto* action = dynamic_cast<KLPTCommonAppActionCell*>(cell)) {
        // The cell holds its item weakly, so the item may be gone by the time of the click;
        // nothing is edited then.
        const ns::Ref<KLCommonAppBaseItem> item = action->item.lock();
        if (!item)
            return;
        // An item may be a message or a field. The event id comes from the first and the key from
        // the second, and whichever cast fails leaves its entry empty.
        auto* messageItem = dynamic_cast<KLCommonAppMessageItem*>(item.get());
        auto* field = dynamic_cast<KLCommonAppFieldItem*>(item.get());
        if (KLChatsMgr* chats = KLNewCommonAPI::chatMgr())
            chats->beginEditCommonAppMessageWithInfo(
                ns::Dict{{"sessionID", ns::Value(sessionId)},
                         {"messageID", ns::Value(messageId)},
                         {"eventID", ns::Value(messageItem ? messageItem->eventID : std::string())},
                         {"oldValue", ns::Value(item->text)},
                         {"key", ns::Value(field ? field->key : std::string())}});
    } else if (auto* wrapper = dynamic_cast<KLPTFileWrapper*>(attachment->fileWrapper().get())) {
        // A downloaded picture sent as a file: opened through the guarded opener.
        openLocalFile(wrapper->filePath);
    }
}

// --- Pointer movement ---------------------------------------------------------------------------

ns::Point KLChatMsgItemTextView::mouseLocationInTextContiner() const
{
    // Asks for the pointer's position now and doesn't read it from an event. The result is in
    // container coordinates; inView is the way back.
    const ns::Point at = kl_view::locationInView(this);
    const ns::Size inset = textContainerInset();
    return {at.x - inset.width, at.y - inset.height};
}

void KLChatMsgItemTextView::mouseMoved(ns::Event& /*event*/)
{
    auto protect = ns::protect(this);
    const ns::Point at = mouseLocationInTextContiner();
    const long index = charIndexWithPoint(at);
    ns::TextAttachmentCell* cell = cellAt(textStorage(), index);
    KLMessageAdapter* message = rowMessage();
    const int32_t type = message ? message->m_msgType : kTypePlainText;
    // Cards have their own hover code, which works by character index and covers text runs as well
    // as cells.
    if (type == kTypeCard) {
        mouseMoveAtIndex(index);
        return;
    }
    // Plain text has no hover handling here.
    if (!cell || type == kTypePlainText)
        return;
    auto* base = dynamic_cast<KLPTBaseTextAttachmentCell*>(cell);
    if (!base)
        return;
    // The cell reports through this flag whether its look changed, so moving about within one part
    // of a cell doesn't redraw it each time.
    bool changed = false;
    if (base->shouldDoSomeAtPoint(at, &changed) && changed)
        setNeedsDisplay(true);
    if (auto* file = dynamic_cast<KLPTFileCell*>(base))
        onMouseMoveOnFileCell(file);
}

void KLChatMsgItemTextView::mouseEntered(ns::Event& event)
{
    // Tells the file cell that the pointer came in; mouseExited sends the matching false.
    if (auto* file = dynamic_cast<KLPTFileCell*>(currentTextAttachmentCell()))
        onMouseEnteredOnFileCell(true, file);
    KLChatNoMouseDownTextView::mouseEntered(event);
}

void KLChatMsgItemTextView::mouseExited(ns::Event& event)
{
    // Undoes whatever the hover left behind. Cards go through their last hovered index, file cells
    // through the same call as on entry, and other cells are redrawn just when they ask for it.
    KLMessageAdapter* message = rowMessage();
    if (message && message->m_msgType == kTypeCard) {
        mouseExistedInRobotMessage();
    } else if (auto* base = dynamic_cast<KLPTBaseTextAttachmentCell*>(currentTextAttachmentCell())) {
        if (auto* file = dynamic_cast<KLPTFileCell*>(base)) {
            onMouseEnteredOnFileCell(false, file);
        } else if (base->shouldUpdateWhenExit()) {
            base->mouseExisted();
            setNeedsDisplay(true);
        }
    }
    KLChatNoMouseDownTextView::mouseExited(event);
}

void KLChatMsgItemTextView::mouseDown(ns::Event& event)
{
    auto protect = ns::protect(this);
    KLChatNoMouseDownTextView::mouseDown(event);
    const ns::Ref<KLChatMsgItemInfo> item = messageInfo();
    // In the session's starred list the press itself counts as the click. The location is passed
    // in view coordinates, because onMouseUpAtPoint takes the inset off itself; a container point
    // would be shifted twice.
    if (item && item->isSessionStarredMessage())
        onMouseUpAtPoint(kl_view::locationInView(this));
}

// --- App-card hover -----------------------------------------------------------------------------

void KLChatMsgItemTextView::mouseMoveAtIndex(long index)
{
    // Small moves within one character stop here, so they don't restart the profile delay either.
    if (index == lastHoverIndex_)
        return;
    // Highlights the new place first and learns how far it reaches. The old place is cleared only
    // if it lies outside that reach. With a link over characters 10 to 19, moving from 12 to 15
    // clears nothing, since clearing 12 would wipe the whole link's fresh underline. Moving from
    // 12 to plain text leaves the range empty, so the link is cleared.
    ns::Range range{0, 0};
    if (index != -1)
        checkUpdateTextInfoAtIndex(index, true, &range);
    if (index == -1 || range.length == 0 || lastHoverIndex_ < long(range.location) ||
        lastHoverIndex_ >= long(range.location + range.length))
        checkUpdateTextInfoAtIndex(lastHoverIndex_, false, nullptr);
    // Must follow the clearing above, which still needs the old index.
    lastHoverIndex_ = index;
    KLCommonAppData* card = commonAppData();
    if (card && card->hasProfile()) {
        // The popover opens only once the pointer rests.
        ns::cancelPerforms(this, kProfileSelector);
        // A weak reference, so a waiting check neither keeps the view alive nor touches it once it
        // is gone.
        ns::Weak<KLChatMsgItemTextView> weakSelf = ns::weakRef(this);
        ns::perform(this, kProfileSelector, kProfileDelay, [weakSelf] {
            if (ns::Ref<KLChatMsgItemTextView> self = weakSelf.lock())
                self->checkToShowProfile();
        });
    }
}

void KLChatMsgItemTextView::mouseExistedInRobotMessage()
{
    // Setting the index back to -1 also defuses a profile check that is still waiting:
    // checkToShowProfile stops at a negative index.
    if (lastHoverIndex_ == -1)
        return;
    checkUpdateTextInfoAtIndex(lastHoverIndex_, false, nullptr);
    lastHoverIndex_ = -1;
}

bool KLChatMsgItemTextView::checkUpdateTextInfoAtIndex(long index, bool forAdd, ns::Range* effectRange)
{
    // Turns the hover look on or off at one index and returns whether something there took it.
    // Buttons, files and selects change a flag and redraw; text changes its underline colour.
    ns::TextStorage& text = textStorage();
    if (index < 0 || size_t(index) >= text.length())
        return false;
    if (ns::TextAttachmentCell* cell = cellAt(text, index)) {
        // Reported even when the cell then refuses the hover, so mouseMoveAtIndex knows that this
        // one character is covered.
        if (effectRange)
            *effectRange = ns::Range{size_t(index), 1};
        if (auto* button = dynamic_cast<KLPTCommonAppButtonCell*>(cell)) {
            if (button->style == 3)
                return false;
            button->isHover = forAdd;
        } else if (auto* file = dynamic_cast<KLPTCommonAppFileCell*>(cell)) {
            file->isHover = forAdd;
        } else if (auto* select = dynamic_cast<KLPTCommonAppSelectCell*>(cell)) {
            select->isHover = forAdd;
        } else {
            return false;
        }
        setNeedsDisplay(true);
        return true;
    }
    ns::Range underlineRange{0, 0};
    const ns::Value underline = text.attributeAt(ns::UnderlineColorAttributeName, size_t(index), &underlineRange);
    ns::Range range{0, 0};
    const ns::Value link = text.attributeAt(ns::LinkAttributeName, size_t(index), &range);
    // Having an underline colour at all is what marks text as reacting to hover. That is why
    // leaving sets a clear colour below and doesn't remove the attribute: without it the text
    // would not react again.
    if (underline.isNil())
        return false;
    if (effectRange)
        *effectRange = range;
    std::string address = link.isNil() ? std::string() : link.toString();
    // The tool tip shows the bare address: "mailto:name" becomes "name". Both branches below use
    // this shortened form, so the tip that was opened is also the one recognised for closing.
    if (ns::str::hasPrefixCaseInsensitive(address, "mailto:"))
        address = address.substr(7);
    KLTooltipMgr& tips = KLTooltipMgr::sharedMgr();
    if (forAdd) {
        text.addAttribute(ns::UnderlineColorAttributeName, ns::Value(ns::Color::fromHexString("0E71EB")), range);
        if (!link.isNil() && !tips.isTooltipShowingWith(address)) {
            // Goes from container to view to screen coordinates. The tip starts at the character's
            // far edges, 3 points further on in y: a character at (100, 200) on screen, 8 x 14 in
            // size, puts it at (108, 217).
            const ns::Rect character = rectOfCharacterAtIndex(size_t(index));
            const ns::Rect onScreen = convertRectToScreen(inView(character));
            tips.showTooltipWithString(address, {onScreen.origin.x + onScreen.size.width,
                                                 onScreen.origin.y + onScreen.size.height + 3});
        }
    } else {
        text.addAttribute(ns::UnderlineColorAttributeName, ns::Value(ns::Color::clear()), range);
        // Closes the tip only if it still shows this address, so a tip that now belongs to another
        // link stays open.
        if (!link.isNil() && tips.isTooltipShowingWith(address))
            tips.closeToolTip();
    }
    return true;
}

void KLChatMsgItemTextView::checkToShowProfile()
{
    const ns::TextStorage& text = textStorage();
    // Reads the index when the delay is over, not when the check was scheduled. The text may have
    // been replaced meanwhile, hence the range test.
    const long index = lastHoverIndex_;
    if (index < 0 || size_t(index) + 1 > text.length())
        return;
    // Starts as "not found", so a lookup that doesn't fill it in is caught below.
    ns::Range run{ns::NotFound, 0};
    const ns::Value user = text.attributeAt(KLCommonAppKeys::kProfileKey, size_t(index), &run);
    if (user.toString().empty() || run.location == ns::NotFound || run.length == 0)
        return;
    const ns::Rect first = rectOfCharacterAtIndex(run.location);
    const ns::Rect last = rectOfCharacterAtIndex(run.location + run.length - 1);
    const ns::Rect hover = rectOfCharacterAtIndex(size_t(index));
    auto sameLine = [](const ns::Rect& a, const ns::Rect& b) { return std::fabs(a.origin.y - b.origin.y) < 0.1; };
    ns::Rect target;
    // A name on one line is covered by joining its first and last character. A wrapped name would
    // give a box over both lines, so just one line's part is used: the first if the pointer is on
    // it, otherwise the last.
    if (sameLine(first, last)) {
        target = ns::unionRect(first, last);
    } else {
        const ns::Rect& line = sameLine(hover, first) ? first : last;
        target = line;
        // Joins the characters of the name that sit on the chosen line.
        for (size_t i = run.location; i < run.location + run.length; ++i) {
            const ns::Rect r = rectOfCharacterAtIndex(i);
            if (sameLine(r, line))
                target = ns::unionRect(target, r);
        }
    }
    KLUserManager::showUserProfilePannel(user.toString(), this, target);
}

// --- Tables -------------------------------------------------------------------------------------

long KLChatMsgItemTextView::indexInTextTableAtPoint(ns::Point point)
{
    // Finds the character under a container point inside a table, or -1. The card's short-field
    // flag is checked first, which spares cards without tables the search through the text.
    KLCommonAppData* card = commonAppData();
    ns::LayoutManager* layout = layoutManager();
    ns::TextContainer* container = textContainer();
    if (!card || !card->hasShortField() || !layout || !container)
        return -1;
    const ns::TextStorage& text = textStorage();
    // Paragraphs whose style has text blocks are the table cells; they are collected here and then
    // searched from the last to the first.
    std::vector<ns::Range> tableRuns;
    text.enumerateAttribute(ns::ParagraphStyleAttributeName, ns::Range{0, text.length()},
                            [&](const ns::Value& value, ns::Range range, bool&) {
                                auto style = value.objectAs<ns::ParagraphStyle>();
                                if (style && !style->textBlocks.empty())
                                    tableRuns.push_back(range);
                            });
    for (auto run = tableRuns.rbegin(); run != tableRuns.rend(); ++run) {
        // The cheap test against the whole run comes first, and single characters are measured
        // only in runs that contain the point.
        const ns::Range glyphs = layout->glyphRangeForCharacterRange(*run);
        if (!ns::pointInRect(point, layout->boundingRectForGlyphRange(glyphs, container)))
            continue;
        for (size_t i = run->location; i < run->location + run->length; ++i) {
            if (ns::pointInRect(point, rectOfCharacterAtIndex(i)))
                return long(i);
        }
    }
    return -1;
}

// Turns container coordinates back into view coordinates by adding the inset that the mouse code
// takes off. Cursor rectangles and screen positions need this step.
ns::Rect KLChatMsgItemTextView::inView(ns::Rect inContainer) const
{
    const ns::Size inset = textContainerInset();
    inContainer.origin.x += inset.width;
    inContainer.origin.y += inset.height;
    return inContainer;
}

// --- Cursor rectangles --------------------------------------------------------------------------

std::vector<ns::Rect> KLChatMsgItemTextView::lineRectsForRange(ns::Range range)
{
    // Gives one rectangle per line of the range. One box around a wrapped link would also cover
    // neighbouring text that isn't part of it.
    std::vector<ns::Rect> lines;
    if (range.location == ns::NotFound || range.length == 0)
        return lines;
    const ns::Rect first = rectOfCharacterAtIndex(range.location);
    const ns::Rect last = rectOfCharacterAtIndex(range.location + range.length - 1);
    if (std::fabs(first.origin.y - last.origin.y) < 1) {
        lines.push_back(ns::unionRect(first, last));
        return lines;
    }
    ns::Rect line = first;
    // A vertical step of 1 or more starts a new line. Characters at y 0, 0, 14, 14 give two
    // rectangles: the first is stored when the third character arrives, the last one after the
    // loop.
    for (size_t i = range.location + 1; i < range.location + range.length; ++i) {
        const ns::Rect r = rectOfCharacterAtIndex(i);
        if (std::fabs(r.origin.y - line.origin.y) < 1) {
            line = ns::unionRect(line, r);
        } else {
            lines.push_back(line);
            line = r;
        }
    }
    lines.push_back(line);
    return lines;
}

void KLChatMsgItemTextView::addCursorRectsForKey(const std::string& attribute)
{
    const ns::TextStorage& text = textStorage();
    // Runs without the attribute arrive with a nil value and are skipped.
    std::vector<ns::Range> runs;
    text.enumerateAttribute(attribute, ns::Range{0, text.length()}, [&](const ns::Value& value, ns::Range range, bool&) {
        if (!value.isNil() && range.location != ns::NotFound && range.length > 0)
            runs.push_back(range);
    });
    for (const ns::Range& run : runs) {
        for (const ns::Rect& rect : lineRectsForRange(run))
            addCursorRect(inView(rect), ns::CursorKind::PointingHand);
    }
}

void KLChatMsgItemTextView::resetCursorRects()
{
    // Without a message the view counts as plain text, so phone numbers still get their hand
    // cursor.
    KLMessageAdapter* message = rowMessage();
    const int32_t type = message ? message->m_msgType : kTypePlainText;
    // A file's hand cursor comes from the cursor attribute of its render.
    if (type == kTypeFileRow)
        return;
    // The base class goes first, and the link, cell and phone rectangles are then added to what it
    // set up.
    KLChatNoMouseDownTextView::resetCursorRects();
    addCursorRectsForKey(ns::LinkAttributeName);
    if (type == kTypeCard) {
        const ns::TextStorage& text = textStorage();
        for (size_t i = 0; i < text.length(); ++i) {
            ns::TextAttachmentCell* cell = cellAt(text, long(i));
            // In a card, cells get the hand except names, images and style 3 buttons.
            if (!cell || dynamic_cast<KLPTCommonAppNameCell*>(cell) || dynamic_cast<KLPTCommonAppImageCell*>(cell) ||
                isStyle3Button(cell))
                continue;
            addCursorRect(inView(rectOfCharacterAtIndex(i)), ns::CursorKind::PointingHand);
        }
        KLCommonAppData* card = commonAppData();
        // The card's flags save a search through the text for attributes it doesn't have. Plain
        // text has no such flags and is searched for phone numbers each time.
        if (card && card->hasSip())
            addCursorRectsForKey(KLCommonAppKeys::kPhoneNumber);
        if (card && card->hasHighlight())
            addCursorRectsForKey(KLCommonAppKeys::kLinkToKey);
    } else if (type == kTypePlainText) {
        addCursorRectsForKey(KLCommonAppKeys::kPhoneNumber);
    }
}

void KLChatMsgItemTextView::updateTrackingAreas()
{
    KLChatNoMouseDownTextView::updateTrackingAreas();
    // One area over the whole text, for hover over cells, links and names.
    if (!pointerArea_) {
        using namespace ns::TrackingAreaOption;
        // Made once and then kept. The empty rectangle doesn't matter, because InVisibleRect makes
        // the area follow the visible part of the view.
        pointerArea_ = ns::make<ns::TrackingArea>(ns::Rect{}, MouseEnteredAndExited | MouseMoved | ActiveAlways | InVisibleRect,
                                                  this);
        addTrackingArea(pointerArea_);
    }
    // The layout may have moved, so the window is asked to drop the old cursor rectangles and have
    // them set again through resetCursorRects. A view outside a window has none to drop.
    if (ns::Window* window = this->window())
        window->invalidateCursorRectsForView(this);
}
