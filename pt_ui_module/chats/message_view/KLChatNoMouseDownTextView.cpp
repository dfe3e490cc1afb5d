/*
 * Shows message text while leaving the decision about clicks and focus to the surrounding view. A
 * press reaches the base text view only under a one-time flag or in a starred-panel row; otherwise
 * the superview becomes first responder. Selection is driven by points in the superview's
 * coordinates, which become character indexes that setSelectedRanges paints as temporary
 * backgrounds. A finished click is resolved to one character, whose attributes lead to the phone
 * menu, a chat or a link. The row model steers these paths, and a missing model counts as an
 * ordinary message from someone else.
 */
#include "chats/message_view/KLChatNoMouseDownTextView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLChatMessageOpener.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatsLayoutManager.h"
#include "frame/KLPTUIApi.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/app_cards/KLCommonAppData.h"

#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLPTBaseTextAttachmentCell.h"
#include "KCommonUI/KLPTTimedChatSperatorCell.h"
#include "KCommonUI/KLUtil.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/LayoutManager.h"
#include "ns/NotificationQueue.h"
#include "ns/TextBoundary.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <cmath>
#include <cctype>
#include <cstdlib>

namespace {

// The sender a view's starred-panel notices are queued under, so that its
// teardown can take back its own and leave other rows' alone.
class KLChatNoticeSender : public ns::Object {};

// A link value names an address when it starts with a scheme ("mailto:",
// "https:"); anything else is a session to open a chat with.
bool noMouseDownTextIsAddress(const std::string& value)
{
    const size_t colon = value.find(':');
    // "mailto:x" passes this test, while ":x", "1a:x" and a value without a colon count as
    // sessions. The cast matters because isalpha is undefined for negative char values.
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(value[0])))
        return false;
    // Only the part before the first colon is checked, so "a_b:c" fails on the underscore and is
    // taken as a session.
    for (size_t i = 1; i < colon; ++i) {
        const char c = value[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

} // namespace

KLChatNoMouseDownTextView::KLChatNoMouseDownTextView(ns::Rect frame) : KLTextView(frame) {}

KLChatNoMouseDownTextView::~KLChatNoMouseDownTextView()
{
    // Only this view's own notices go: another row's press still reaches the panel.
    if (noticeSender_) {
        // Name and sender must both match. The sender object is made on the first starred-panel
        // press, so a view never pressed there has nothing queued and skips this.
        ns::NotificationQueue::defaultQueue().dequeueNotificationsMatching(
            ns::Notification(kIM_MouseDownOnStarMsg, noticeSender_.get()),
            ns::NotificationCoalescing::OnName | ns::NotificationCoalescing::OnSender);
    }
}

// The constructor only passes the frame on, so the delegate, the chat layout manager and the link
// look are missing until this has run.
void KLChatNoMouseDownTextView::initWithFrame()
{
    setDelegate(this);
    replaceLayoutManager(ns::make<KLChatsLayoutManager>());
    setDisplaysLinkToolTips(false);
    setLinkTextAttributes(ns::Dict{{ns::ForegroundColorAttributeName, ns::Value(NSColorFromHex(kLinkHex))},
                                   {ns::UnderlineStyleAttributeName, ns::Value(int64_t(ns::UnderlineStyleSingle))}});
}

ns::Ref<KLChatMsgItemInfo> KLChatNoMouseDownTextView::messageInfo() const
{
    return messageInfo_;
}

void KLChatNoMouseDownTextView::setMessageInfo(ns::Ref<KLChatMsgItemInfo> item)
{
    messageInfo_ = std::move(item);
}

void KLChatNoMouseDownTextView::setMessageOpener(KLChatMessageOpener* opener)
{
    // Held weakly: once the opener is gone, or after null is passed, messageOpener() falls back to
    // one owned by this view.
    opener_ = opener ? ns::weakRef(opener) : ns::Weak<KLChatMessageOpener>();
}

bool KLChatNoMouseDownTextView::isStarredPanelRow() const
{
    return messageInfo_ && messageInfo_->isSessionStarredMessage();
}

bool KLChatNoMouseDownTextView::hasShortFieldAppCard() const
{
    if (!messageInfo_)
        return false;
    auto data = messageInfo_->commonAppData().objectAs<KLCommonAppData>();
    return data && data->hasShortField();
}

// Anything missing (model, messenger, sender ID) answers false, which makes openLink treat the
// message as someone else's and take the guarded path.
bool KLChatNoMouseDownTextView::isMyMessage() const
{
    KLMessageAdapter* message = messageInfo_ ? messageInfo_->messageInfo().get() : nullptr;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return message && messenger && !message->m_senderID.empty() && messenger->isMyJID(message->m_senderID);
}

// --- Mouse --------------------------------------------------------------------------------------

void KLChatNoMouseDownTextView::mouseDown(ns::Event& event)
{
    // Members are still used after the base call, so the view holds itself in case handling the
    // press releases it.
    auto protect = ns::protect(this);
    const bool starred = isStarredPanelRow();
    if (starred) {
        if (!noticeSender_)
            noticeSender_ = ns::make<KLChatNoticeSender>();
        const ns::Notification notice(kIM_MouseDownOnStarMsg, noticeSender_.get(),
                                      ns::Dict{{"ItemInfo", ns::Value(ns::Ref<ns::Object>(messageInfo_))}});
        // The notice is queued, not delivered inside this call, and without coalescing two quick
        // presses give two notices. Its dictionary holds a reference to the model, so the model
        // outlives a row that is refilled meanwhile.
        ns::NotificationQueue::defaultQueue().enqueueNotification(notice, ns::PostingStyle::ASAP,
                                                                  ns::NotificationCoalescing::None);
    }
    if (acceptMouseDown_ || starred)
        KLTextView::mouseDown(event);
    // The permission covers a single press and is cleared even when the starred state alone let
    // the press through.
    acceptMouseDown_ = false;
    // Outside the starred panel focus moves to the superview, matching becomeFirstResponder, which
    // refuses it here.
    if (ns::View* parent = superview(); parent && !starred) {
        if (ns::Window* window = this->window())
            window->makeFirstResponder(parent);
    }
}

void KLChatNoMouseDownTextView::rightMouseDown(ns::Event& event)
{
    auto protect = ns::protect(this);
    const bool accept = acceptRightMouseDown_;
    // Cleared before the base call, so another right press arriving while that call runs cannot
    // reuse the permission.
    acceptRightMouseDown_ = false;
    if (accept)
        KLTextView::rightMouseDown(event);
}

bool KLChatNoMouseDownTextView::becomeFirstResponder()
{
    return isStarredPanelRow();
}

void KLChatNoMouseDownTextView::viewDidMoveToWindow()
{
    // Emptying these attributes leaves selectionBackgroundColorForRange without a colour, so the
    // highlight comes from the temporary backgrounds set in setSelectedRanges.
    if (window())
        setSelectedTextAttributes(ns::Dict{});
}

ns::Ref<ns::Color> KLChatNoMouseDownTextView::selectionBackgroundColorForRange(ns::Range /*range*/) const
{
    return ns::valueFor(selectedTextAttributes(), ns::BackgroundColorAttributeName).objectAs<ns::Color>();
}

bool KLChatNoMouseDownTextView::isClickedInSelectedTextAtPoint(ns::Point point)
{
    const ns::Range selected = selectedRange();
    if (selected.length == 0 || selected.location == ns::NotFound)
        return false;
    // The point comes in the superview's coordinates and is shifted to the text container's origin
    // before the lookup.
    ns::Point local = superview() ? convertPointFromView(point, superview()) : point;
    local.x -= textContainerOrigin().x;
    local.y -= textContainerOrigin().y;
    const long index = charIndexWithPoint(local);
    // A negative index means no character was hit. The end is exclusive: a selection at 3 of
    // length 4 covers indexes 3 to 6.
    return index >= 0 && size_t(index) >= selected.location && size_t(index) < selected.end();
}

// --- Selection ------------------------------------------------------------------------------------

void KLChatNoMouseDownTextView::setSelectedRanges(const std::vector<ns::Range>& ranges, ns::SelectionAffinity affinity,
                                                  bool stillSelecting)
{
    // Runs before the base call because that call replaces selectedRanges(), which still names the
    // attachment cells to unmark. Old ranges are checked against the current length, as the text
    // may have become shorter since.
    const size_t length = textStorage().length();
    for (ns::Range old : selectedRanges()) {
        if (old.length != 1 || old.location == ns::NotFound || old.location >= length)
            continue;
        if (auto* cell = dynamic_cast<KLPTBaseTextAttachmentCell*>(
                KLChatsLayoutManager::selectableCellAtIndex(textStorage(), old.location)))
            cell->setIsSelected(false);
    }
    if (ns::LayoutManager* layout = layoutManager()) {
        // Clears temporary backgrounds over the whole text, not just the old selection, so one set
        // by other code is lost here too.
        layout->removeTemporaryAttribute(ns::BackgroundColorAttributeName, ns::Range{0, length});
        const ns::Ref<ns::Color> selection = ns::Color::calibratedRGB(175.0 / 255, 215.0 / 255, 1.0, 1.0);
        for (ns::Range range : ranges) {
            // With 10 characters, a range at 8 of length 5 is painted as 8 to 9, and one at 12
            // shrinks to nothing and is skipped.
            const ns::Range clamped{std::min(range.location, length),
                                    std::min(range.length, length - std::min(range.location, length))};
            if (clamped.length > 0)
                layout->addTemporaryAttribute(ns::BackgroundColorAttributeName, ns::Value(selection), clamped);
        }
    }
    KLTextView::setSelectedRanges(ranges, affinity, stillSelecting);
}

void KLChatNoMouseDownTextView::selectFromPoint(ns::Point from, ns::Point to)
{
    const size_t length = textStorage().length();
    if (length == 0)
        return;
    ns::View* parent = superview();
    ns::Point a = parent ? convertPointFromView(from, parent) : from;
    ns::Point b = parent ? convertPointFromView(to, parent) : to;
    const ns::Point origin = textContainerOrigin();
    a.y -= origin.y;
    b.y -= origin.y;
    const ns::Rect box = bounds();
    const double top = box.origin.y;
    const double bottom = box.origin.y + box.size.height;
    // True when one point is at or below the bottom edge and the other at or above the top. With
    // bounds from 0 to 40, a drag from y 50 to y -5 selects the whole text without looking at x.
    const auto straddles = [&](ns::Point p, ns::Point q) { return p.y > q.y && p.y >= bottom && q.y <= top; };
    if (straddles(a, b) || straddles(b, a)) {
        setSelectedRange(ns::Range{0, length});
        return;
    }
    a.x -= origin.x;
    b.x -= origin.x;
    ns::LayoutManager* layout = layoutManager();
    ns::TextContainer* container = textContainer();
    if (!layout || !container)
        return;
    const auto indexAt = [&](ns::Point p) {
        // For cards with short fields the layout manager's answer is only a fallback:
        // charIndexWithPoint is preferred, then the text table lookup. The final clamp relies on
        // the early return for empty text, since length - 1 would wrap at zero.
        size_t index = layout->characterIndexForPoint(p, container);
        if (hasShortFieldAppCard()) {
            long chosen = charIndexWithPoint(p);
            if (chosen < 0 && messageInfo_ && messageInfo_->commonAppData().objectAs<KLCommonAppData>())
                chosen = indexInTextTableAtPoint(p);
            if (chosen >= 0)
                index = size_t(chosen);
        }
        return std::min(index, length - 1);
    };
    const auto adjusted = [&](ns::Point p, size_t index) {
        // A point outside the character's box is first pulled just inside one edge: the left one
        // if the box starts below the point, or lies to its right and wholly above it; otherwise
        // the right one. For a box from x 20 to 28, x 23 gives the index itself and x 24 gives the
        // next one.
        const ns::Rect r = rectOfCharacterAtIndex(index);
        if (!ns::pointInRect(p, r)) {
            if (r.origin.y > p.y || (r.origin.x > p.x && r.origin.y + r.size.height < p.y))
                p.x = r.origin.x + 1;
            else
                p.x = r.origin.x + r.size.width - 1;
        }
        // Past a character's middle the character is taken too.
        return r.origin.x + r.size.width * 0.5 <= p.x ? index + 1 : index;
    };
    const size_t first = adjusted(a, indexAt(a));
    const size_t second = adjusted(b, indexAt(b));
    // Taking the smaller index as the start makes a backward drag select the same text as a
    // forward one.
    const size_t start = std::min(first, second);
    const size_t span = std::max(first, second) - start;
    // Both ends can equal the length when both lie past the middle of the last character; the
    // selection is then emptied.
    if (start >= length || span > length) {
        setSelectedRange(ns::Range{0, 0});
        return;
    }
    // Must return before the widening below, which would turn an empty selection into a whole
    // character and, at start 0, wrap end - 1.
    if (span == 0) {
        setSelectedRange(ns::Range{start, 0});
        return;
    }
    // Never half a composed character (an emoji sequence, a letter with its marks).
    const std::u16string& units = textStorage().utf16();
    const size_t end = std::min(start + span, length);
    // If units 4 and 5 form one emoji, a start at 5 looks back from 6 and lands on 4, and an end
    // at 5 moves on to 6. The min and max below let the range grow but never shrink.
    const size_t from16 = ns::text_boundary::previousCharacter(units, std::min(start + 1, length));
    const size_t to16 = ns::text_boundary::nextCharacter(units, end - 1);
    setSelectedRange(ns::Range{std::min(from16, start), std::max(to16, end) - std::min(from16, start)});
}

// --- Clicks ----------------------------------------------------------------------------------------

void KLChatNoMouseDownTextView::onMouseUpAtPoint(ns::Point point)
{
    // Nothing is converted from the superview here, unlike in selectFromPoint, so the point must
    // already be in this view's coordinates.
    const ns::Size inset = textContainerInset();
    const ns::Point inContainer{point.x - inset.width, point.y - inset.height};
    const long index = charIndexWithPoint(inContainer);
    ns::Ref<ns::TextAttachment> attachment = textAttachmentWithCharIndex(index);
    if (!attachment) {
        onMouseUpAtCharIndex(index);
        return;
    }
    // Among attachments only the timed separator reacts. A click on another one ends here, so link
    // attributes on its character are not followed.
    if (auto* timed = dynamic_cast<KLPTTimedChatSperatorCell*>(attachment->attachmentCell().get())) {
        auto protect = ns::protect(this);
        timed->onMouseClickOnPoint(inContainer, this);
    }
}

void KLChatNoMouseDownTextView::onMouseUpAtCharIndex(long index)
{
    const size_t length = textStorage().length();
    if (index < 0 || size_t(index) >= length)
        return;
    // The actions below can open menus or chats, so the view is kept alive until they return.
    auto protect = ns::protect(this);
    if (KLTooltipMgr::sharedMgr().isShowing())
        KLTooltipMgr::sharedMgr().closeToolTip();
    const ns::TextStorage& text = textStorage();
    ns::Range phoneRange{0, 0};
    // The first attribute found wins: phone number, then app link, then ordinary link. phoneRange
    // receives the extent of the number, so a click on one digit selects all of it, and the model
    // records the same range.
    const ns::Value phone = text.attributeAt(kPhoneNumberAttributeName, size_t(index), &phoneRange);
    if (phone.isString() && !phone.stringValue().empty()) {
        setSelectedRange(phoneRange);
        if (messageInfo_) {
            messageInfo_->setSelectedType(2);
            messageInfo_->setSelectedRange(phoneRange);
        }
        if (KLChatsMgr* chats = KLNewCommonAPI::chatMgr())
            chats->showJoinMeetingMenuWithNumber(phone.stringValue());
        return;
    }
    const ns::Value appLink = text.attributeAt(KLCommonAppKeys::kLinkToKey, size_t(index));
    if (appLink.isString() && !appLink.stringValue().empty()) {
        openChat(appLink.stringValue());
        return;
    }
    ns::Value link = text.attributeAt(ns::LinkAttributeName, size_t(index));
    // The second key is tried only when the standard one is absent. A standard link that is not a
    // string is not replaced and ends at the next check.
    if (link.isNil())
        link = text.attributeAt(kKLLinkAttributeName, size_t(index));
    if (!link.isString() || link.stringValue().empty())
        return;
    if (noMouseDownTextIsAddress(link.stringValue()))
        openLink(link.stringValue());
    else
        openChat(link.stringValue());
}

// The user's own links may join a meeting at once; everything else (and
// anything the meeting layer declines) goes through the guarded opener,
// which asks before joining from someone else's message and never opens
// files or unknown schemes from others.
void KLChatNoMouseDownTextView::openLink(const std::string& url)
{
    const bool mine = isMyMessage();
    // The join is attempted only for the user's own message; a false answer falls through to the
    // opener, whose second argument says whether the message is someone else's.
    if (mine && KLNewCommonAPI::joinMeetingWithURL(url))
        return;
    messageOpener().openURL(url, !mine);
}

KLChatMessageOpener& KLChatNoMouseDownTextView::messageOpener()
{
    // The local reference ends with this call, so callers should use the returned opener at once
    // and not store it.
    if (ns::Ref<KLChatMessageOpener> opener = opener_.lock())
        return *opener;
    if (!ownOpener_)
        ownOpener_ = ns::make<KLChatMessageOpener>();
    return *ownOpener_;
}

void KLChatNoMouseDownTextView::openChat(const std::string& sessionId)
{
    KLPTUIApi::startChatBySessionId(sessionId);
}

// --- Size ----------------------------------------------------------------------------------------

ns::Size KLChatNoMouseDownTextView::fittingSize()
{
    ns::LayoutManager* layout = layoutManager();
    ns::TextContainer* container = textContainer();
    const ns::Size inset = textContainerInset();
    if (!layout || !container)
        return {2 * inset.width + 1, 2 * inset.height};
    const ns::Range glyphs = layout->glyphRangeForCharacterRange(ns::Range{0, textStorage().length()});
    const ns::Rect used = layout->usedRectForTextContainer(container);
    KLMessageAdapter* message = messageInfo_ ? messageInfo_->messageInfo().get() : nullptr;
    const bool appCard = message && message->m_msgType == 14;
    // These cards are measured from the used rectangle alone, without the container insets that
    // the general case adds.
    if (appCard && hasShortFieldAppCard())
        return {std::ceil(used.origin.x + used.size.width), std::ceil(used.size.height + 4)};
    // Starting at 1 gives empty text the same width as the fallback above. With lines ending at
    // 120.3 and 88 and an inset width of 5, the result is 121 + 10 = 131.
    float right = 1.0f;
    layout->enumerateLineFragments(glyphs, [&](ns::Rect, ns::Rect usedRect, ns::Range, bool&) {
        right = std::max(right, float(usedRect.origin.x + usedRect.size.width));
    });
    // A used height of 33.2 with an inset height of 3 gives 34 + 6 = 40, or 44 for an app card.
    const float height = float(std::ceil(used.size.height) + 2 * inset.height + (appCard ? 4 : 0));
    const float width = std::ceil(right) + float(2 * inset.width);
    return {width, height};
}

bool KLChatNoMouseDownTextView::checkMenuItem(ns::MenuItem* /*item*/)
{
    // The item is ignored: every menu item is allowed or refused together by the copy setting.
    return !KLNewCommonAPI::isCopyDisable();
}

std::string KLChatNoMouseDownTextView::dumpSummary() const
{
    std::string summary = KLTextView::dumpSummary();
    const ns::Range range = selectedRange();
    // The range is checked against the current text before slicing. It counts UTF-16 units, so the
    // slice is taken first and converted afterwards.
    if (range.length > 0 && range.end() <= textStorage().length()) {
        const std::u16string& units = textStorage().utf16();
        summary += " selected=\"" + ns::str::fromUtf16(std::u16string_view(units.data() + range.location, range.length)) + "\"";
    }
    return summary;
}
