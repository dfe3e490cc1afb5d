/*
 * Turns presses and drags on a scroll bar into a value from 0 to 1, draws the knob, and fades the
 * overlay style in and out. A press records its part in hitPart_, which then steers dragging, page
 * repeats and fading until the release clears it. Knob drags set the value here and then tell the
 * enclosing scroll view and the action. Track clicks leave the amount to the scroll view if there
 * is one. Two delayed calls, the fade and the page repeat, hold weak references and check the
 * state again when they fire.
 */
#include "ns/Scroller.h"

#include "ns/AnimationContext.h"
#include "ns/Animator.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Perform.h"
#include "ns/ScrollView.h"
#include "ns/TrackingArea.h"

#include <algorithm>

namespace ns {

namespace {
// Shared by the whole process. Changing it doesn't restyle scrollers that already exist.
ScrollerStyle preferredStyle = ScrollerStyle::Legacy;
// These names are the keys by which pending calls are cancelled, so stopping a fade leaves a page
// repeat running and the other way round.
constexpr const char* kFadeOut = "fadeOverlayScroller";
constexpr const char* kRepeatPage = "repeatPage";
} // namespace

double Scroller::scrollerWidthForStyle(ScrollerStyle style)
{
    // Zero means that an overlay scroller asks for no width of its own in a layout.
    return style == ScrollerStyle::Legacy ? 15 : 0;
}

double Scroller::scrollerWidthForControlSize(ControlSize size, ScrollerStyle style)
{
    if (style != ScrollerStyle::Legacy)
        return 0;
    return size == ControlSize::Small ? 11 : size == ControlSize::Mini ? 9 : 15;
}

ScrollerStyle Scroller::preferredScrollerStyle()
{
    return preferredStyle;
}

void Scroller::setPreferredScrollerStyleForTesting(ScrollerStyle style)
{
    preferredStyle = style;
}

void Scroller::setDoubleValue(double value)
{
    // Clamping comes before the comparison, so 1.2 on a scroller already at 1 changes nothing and
    // causes no redraw.
    value = std::clamp(value, 0.0, 1.0);
    if (value == value_)
        return;
    value_ = value;
    setNeedsDisplay(true);
}

void Scroller::setKnobProportion(double proportion)
{
    proportion = std::clamp(proportion, 0.0, 1.0);
    if (proportion == proportion_)
        return;
    proportion_ = proportion;
    setNeedsDisplay(true);
}

void Scroller::setScrollerStyle(ScrollerStyle style)
{
    style_ = style;
    // A fade left pending from the overlay style would otherwise still fire and hide a scroller
    // that is now legacy.
    cancelPerforms(this, kFadeOut);
    if (style == ScrollerStyle::Legacy) {
        setAlphaValue(1);
        return;
    }
    // The tracking area is added once and stays through later style changes, so tracksHover_ is
    // never reset here.
    if (!tracksHover_) {
        tracksHover_ = true;
        using namespace TrackingAreaOption;
        addTrackingArea(make<TrackingArea>(Rect(), MouseEnteredAndExited | ActiveAlways | InVisibleRect, this));
    }
    // An overlay starts hidden unless the pointer is over it or a press is under way, so changing
    // style in mid-drag keeps the knob in sight.
    setAlphaValue(hovered_ || hitPart_ != ScrollerPart::NoPart ? 1 : 0);
}

void Scroller::setKnobStyle(ScrollerKnobStyle style)
{
    knobStyle_ = style;
    setNeedsDisplay(true);
}

void Scroller::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    setNeedsDisplay(true);
}

void Scroller::setControlSize(ControlSize size)
{
    if (size == controlSize_)
        return;
    controlSize_ = size;
    // The width can depend on the control size, so the scroll view has to lay out again.
    if (ScrollView* scroll = enclosingScrollView())
        scroll->tile();
    setNeedsDisplay(true);
}

// Geometry -----------------------------------------------------------------------------------------

double Scroller::trackLength() const
{
    return isVertical() ? bounds().size.height : bounds().size.width;
}

double Scroller::knobLength() const
{
    const double track = trackLength();
    // The minimum keeps the knob of a very long document large enough to grab. The outer min keeps
    // it inside a track shorter than that minimum; the knob then fills the track and canScroll()
    // is false.
    return std::min(track, std::max(kMinKnobLength, proportion_ * track));
}

bool Scroller::canScroll() const
{
    // True only if the knob has room to travel, which keeps the divisions by travel and by 1 -
    // proportion_ in mouseDown() and page() away from zero.
    return enabled_ && proportion_ < 1 && trackLength() > knobLength();
}

Rect Scroller::rectForPart(ScrollerPart part) const
{
    const Rect b = bounds();
    switch (part) {
    case ScrollerPart::KnobSlot:
        return b;
    case ScrollerPart::Knob: {
        if (!canScroll())
            return {};
        // The value covers the free travel, not the whole track: with a track of 200 and a knob of
        // 50, value 0.5 starts the knob at 75 and value 1 at 150, flush with the end.
        const double start = value_ * (trackLength() - knobLength());
        return isVertical() ? Rect(minX(b), minY(b) + start, b.size.width, knobLength())
                            : Rect(minX(b) + start, minY(b), knobLength(), b.size.height);
    }
    default:
        return {};
    }
}

ScrollerPart Scroller::testPart(Point point) const
{
    if (!pointInRect(point, bounds()))
        return ScrollerPart::NoPart;
    // With nothing to scroll the whole track counts as slot, which mouseDown() ignores.
    if (!canScroll())
        return ScrollerPart::KnobSlot;
    const Rect knob = rectForPart(ScrollerPart::Knob);
    if (pointInRect(point, knob))
        return ScrollerPart::Knob;
    const double knobStart = isVertical() ? minY(knob) : minX(knob);
    return along(point) < knobStart ? ScrollerPart::DecrementPage : ScrollerPart::IncrementPage;
}

// Tracking -----------------------------------------------------------------------------------------

ScrollView* Scroller::enclosingScrollView() const
{
    return dynamic_cast<ScrollView*>(superview());
}

void Scroller::valueChangedByUser(double value)
{
    auto protect = ns::protect(this);  // the scroll view and the handler call out
    // The value is stored first, because the scroll view and the action are handed only the
    // scroller and must read the new value from it.
    setDoubleValue(value);
    if (ScrollView* scroll = enclosingScrollView())
        scroll->scrollerDidTrack(this);
    if (action_)
        action_(this);
}

// Overlay ------------------------------------------------------------------------------------------

void Scroller::showOverlay()
{
    if (style_ != ScrollerStyle::Overlay)
        return;
    cancelPerforms(this, kFadeOut);
    if (alphaValue() < 1)
        setAlphaValue(1);
}

void Scroller::scheduleFade()
{
    if (style_ != ScrollerStyle::Overlay)
        return;
    // Restarts the countdown, so repeated flashes keep the scroller up until kOverlayLinger after
    // the last one.
    cancelPerforms(this, kFadeOut);
    Weak<Scroller> weak = weakRef(this);
    ns::perform(
        this, kFadeOut, kOverlayLinger,
        [weak] {
            auto self = weak.lock();
            // flash() may schedule a fade while the pointer is over the scroller or a press is
            // held. Such a fade is dropped here, and mouseExited() or mouseUp() schedules the next
            // one.
            if (!self || self->hovered_ || self->hitPart_ != ScrollerPart::NoPart)
                return;
            AnimationContext::runAnimationGroup([&](AnimationContext& context) {
                context.setDuration(kOverlayFadeDuration);
                self->animator().setAlphaValue(0);
            });
        },
        {}, RunLoopMode::Common);
}

void Scroller::flash()
{
    showOverlay();
    scheduleFade();
}

void Scroller::mouseEntered(Event&)
{
    hovered_ = true;
    showOverlay();
}

void Scroller::mouseExited(Event&)
{
    hovered_ = false;
    scheduleFade();
}

// Paging -------------------------------------------------------------------------------------------

void Scroller::page()
{
    auto protect = ns::protect(this);
    // A scroll view knows its page; alone, the knob moves by the part of
    // the whole that shows.
    if (ScrollView* scroll = enclosingScrollView()) {
        // value_ isn't changed here: the scroll view sees the page part in hitPart_ and does the
        // scrolling.
        scroll->scrollerDidTrack(this);
        if (action_)
            action_(this);
        return;
    }
    // The value spans only the hidden part of the whole. With a quarter showing, a page is 0.25 /
    // 0.75, so three pages go from 0 to 1.
    const double page = proportion_ / (1 - proportion_);
    valueChangedByUser(value_ + (hitPart_ == ScrollerPart::DecrementPage ? -page : page));
}

void Scroller::repeatPage()
{
    if (hitPart_ != ScrollerPart::DecrementPage && hitPart_ != ScrollerPart::IncrementPage)
        return;
    // A release that never came (the window went away) ends it too.
    if (!window() || !(Event::pressedMouseButtons() & 1)) {
        hitPart_ = ScrollerPart::NoPart;
        return;
    }
    auto protect = ns::protect(this);
    // Once the knob reaches the pointer, paging waits until the pointer
    // moves on past it.
    if (testPart(heldPoint_) == hitPart_)
        page();
    // page() calls out, and the press may have ended meanwhile; without this check the repeat
    // would be scheduled again.
    if (hitPart_ == ScrollerPart::NoPart)
        return;
    Weak<Scroller> weak = weakRef(this);
    ns::perform(
        this, kRepeatPage, kPageRepeatInterval,
        [weak] {
            if (auto self = weak.lock())
                self->repeatPage();
        },
        {}, RunLoopMode::Common);
}

void Scroller::mouseDown(Event& event)
{
    const Point p = convertPointFromView(event.locationInWindow(), nullptr);
    const ScrollerPart part = testPart(p);
    if (part == ScrollerPart::NoPart || part == ScrollerPart::KnobSlot)
        return;
    auto protect = ns::protect(this);
    hitPart_ = part;
    showOverlay();
    const double travel = trackLength() - knobLength();
    if (part == ScrollerPart::Knob) {
        // Keeps the grabbed spot of the knob under the pointer. With a travel of 150 and value 0.2
        // the knob starts at 30, so a press at 40 stores 10, and dragging to 100 gives (100 - 10)
        // / 150 = 0.6.
        grabOffset_ = along(p) - value_ * travel;
        // The value hasn't changed yet; this call lets the scroll view start its live scroll at
        // the press, not at the first movement.
        if (ScrollView* scroll = enclosingScrollView())
            scroll->scrollerDidTrack(this);
        return;
    }
    if (event.modifierFlags() & EventModifier::Option) {
        // Jump: the knob centred on the click, then dragged from there.
        hitPart_ = ScrollerPart::Knob;
        grabOffset_ = knobLength() / 2;
        // Near the ends this falls outside 0 to 1 and setDoubleValue() clamps it. With a knob of
        // 50 and a travel of 150, a click at 100 gives (100 - 25) / 150 = 0.5.
        valueChangedByUser((along(p) - grabOffset_) / travel);
        return;
    }
    heldPoint_ = p;
    page();
    // The handlers run by page() may have ended or changed the press, in which case no repeat may
    // start.
    if (hitPart_ != part)
        return;
    Weak<Scroller> weak = weakRef(this);
    ns::perform(
        this, kRepeatPage, kPageRepeatDelay,
        [weak] {
            if (auto self = weak.lock())
                self->repeatPage();
        },
        {}, RunLoopMode::Common);
}

void Scroller::mouseDragged(Event& event)
{
    if (hitPart_ == ScrollerPart::DecrementPage || hitPart_ == ScrollerPart::IncrementPage) {
        // Only the position is noted; the pending repeatPage() compares it with the knob when it
        // fires.
        heldPoint_ = convertPointFromView(event.locationInWindow(), nullptr);
        return;
    }
    if (hitPart_ != ScrollerPart::Knob)
        return;
    const double travel = trackLength() - knobLength();
    // Checked again on each drag, since the bounds or the proportion may have changed since the
    // press.
    if (travel <= 0)
        return;
    const Point p = convertPointFromView(event.locationInWindow(), nullptr);
    const double value = std::clamp((along(p) - grabOffset_) / travel, 0.0, 1.0);
    if (value != value_)
        valueChangedByUser(value);
}

void Scroller::mouseUp(Event&)
{
    if (hitPart_ == ScrollerPart::NoPart)
        return;
    auto protect = ns::protect(this);
    cancelPerforms(this, kRepeatPage);
    // Cleared before the scroll view is told, since NoPart is how it can tell the release from
    // another tracking step, and before scheduleFade(), whose delayed check would otherwise see a
    // press.
    hitPart_ = ScrollerPart::NoPart;
    if (ScrollView* scroll = enclosingScrollView())
        scroll->scrollerDidTrack(this);
    scheduleFade();
}

void Scroller::drawRect(Rect)
{
    const Rect knob = rectForPart(ScrollerPart::Knob);
    // The knob's rectangle is empty when nothing can scroll, so nothing is drawn then.
    if (isEmpty(knob))
        return;
    switch (knobStyle_) {
    case ScrollerKnobStyle::Dark:
        Color::white(0, 0.5)->setFill();
        break;
    case ScrollerKnobStyle::Light:
        Color::white(1, 0.5)->setFill();
        break;
    default:
        Color::fromHex(0xC1C1C1)->setFill();
        break;
    }
    const double inset = 3;
    // The larger inset goes across the bar and the smaller along it: a vertical knob 15 wide is
    // drawn 9 wide, and a radius of 4.5 rounds its ends fully.
    const Rect shape = insetRect(knob, isVertical() ? inset : 1, isVertical() ? 1 : inset);
    const double radius = std::min(shape.size.width, shape.size.height) / 2;
    BezierPath::withRoundedRect(shape, radius, radius)->fill();
}

} // namespace ns
