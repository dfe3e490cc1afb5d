/*
 * Turns wheel events at either end of a message list into paging requests, and decides where the
 * list's clip view may rest. A wheel event is dropped, taken by the delegate, or passed on to the
 * base class. Positions proposed to constrainBoundsRect go through constrainScrollPoint, where the
 * bottom pin wins over the fixed point and the fixed point over ordinary clamping.
 */
#include "chats/message_view/KLPTMessagesScrollView.h"

#include "ns/Event.h"
#include "ns/Perform.h"

#include <algorithm>

// --- Scroll view ------------------------------------------------------------------------------

ns::Ref<KLPTMessagesScrollView> KLPTMessagesScrollView::create(ns::Rect frame)
{
    auto scroll = ns::make<KLPTMessagesScrollView>(frame);
    scroll->setContentView(ns::make<KLPTMessagesClipView>(ns::Rect{{0, 0}, frame.size}));
    return scroll;
}

KLPTMessagesScrollViewDelegate* KLPTMessagesScrollView::messagesDelegate() const
{
    return dynamic_cast<KLPTMessagesScrollViewDelegate*>(delegate());
}

void KLPTMessagesScrollView::scrollWheel(ns::Event& event)
{
    if (stopScroll_)
        return;
    if (lastTime_ && ns::Date::now().timeIntervalSinceDate(*lastTime_) < kRequestInterval)
        return;
    auto protect = ns::protect(this);  // the delegate may close the list
    ns::View* document = documentView();
    const ns::Rect visible = document ? document->visibleRect() : ns::Rect{};
    const ns::Rect frame = document ? document->frame() : ns::Rect{};
    bool taken = false;
    if (KLPTMessagesScrollViewDelegate* target = messagesDelegate()) {
        // The delegate stays alive for the call.
        ns::Object* object = dynamic_cast<ns::Object*>(target);
        const ns::Ref<ns::Object> held = object ? object->weak_from_this().lock() : nullptr;
        // The one-point tolerance accepts fractional offsets: with a document 1000 high and 400
        // visible, the end counts from y above 599. A list shorter than its view is at both ends
        // at once, so the sign of deltaY picks the direction.
        if (visible.size.height > 0 && visible.origin.y < 1 && event.deltaY() > 0 &&
            target->respondsToScrollToShowMoreMessages())
            taken = target->scrollToShowMoreMessages();
        else if (visible.size.height > 0 && visible.origin.y > frame.size.height - visible.size.height - 1 &&
                 event.deltaY() < 0 && target->respondsToScrolledToTheEnd())
            taken = target->scrolledToTheEnd();
    }
    if (taken) {
        // Stamped only when the delegate took the request; a refusal leaves the time alone and the
        // event scrolls as usual.
        lastTime_ = ns::Date::now();
        return;
    }
    KLIMTrackingScrollView::scrollWheel(event);
}

// --- Clip view --------------------------------------------------------------------------------

KLPTMessagesClipView::KLPTMessagesClipView(ns::Rect frame) : ns::ClipView(frame) {}

KLPTMessagesClipView::~KLPTMessagesClipView()
{
    ns::cancelPerforms(this);
}

void KLPTMessagesClipView::setShouldKeepBottom(bool keep)
{
    shouldKeepBottom_ = keep;
    if (!keep)
        return;
    // Restarts the countdown: with YES at 0 s and again at 0.3 s, the pin ends at 0.8 s, not 0.5
    // s.
    ns::cancelPerforms(this, kResetKeepBottomName);
    const ns::Weak<ns::Object> weak = weak_from_this();
    ns::perform(this, kResetKeepBottomName, kKeepBottomDuration, [weak] {
        if (auto self = std::static_pointer_cast<KLPTMessagesClipView>(weak.lock()))
            self->resetShoulKeepBottom();
    });
    // The current origin will do as the argument, since constrainScrollPoint ignores the proposal
    // while the flag is set.
    scrollToPoint(bounds().origin);
}

void KLPTMessagesClipView::cleanUp()
{
    ns::cancelPerforms(this);
    shouldKeepBottom_ = false;
    shouldFixOriginPoint_ = false;
}

void KLPTMessagesClipView::resetShoulKeepBottom()
{
    shouldKeepBottom_ = false;
}

void KLPTMessagesClipView::setShouldFixOriginPoint(bool fix)
{
    shouldFixOriginPoint_ = fix;
}

ns::Point KLPTMessagesClipView::constrainScrollPoint(ns::Point proposed) const
{
    const ns::Rect base = ns::ClipView::constrainBoundsRect(ns::Rect{{0, proposed.y}, bounds().size});
    ns::View* document = documentView();
    const double documentHeight = document ? document->frame().size.height : 0;
    // A document 1000 high in a clip 400 high rests at 600; one shorter than the clip rests at 0.
    if (shouldKeepBottom_)
        return {0, std::max(0.0, documentHeight - frame().size.height)};
    // A fixed point at or above 0, or not inside the document, is passed over for ordinary
    // clamping.
    if (shouldFixOriginPoint_ && fixedOriginPoint_.y > 0 && documentHeight > fixedOriginPoint_.y)
        return {0, fixedOriginPoint_.y};
    return base.origin;
}

ns::Rect KLPTMessagesClipView::constrainBoundsRect(ns::Rect proposedBounds) const
{
    return ns::Rect{constrainScrollPoint(proposedBounds.origin), proposedBounds.size};
}
