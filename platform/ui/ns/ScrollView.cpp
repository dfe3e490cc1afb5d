/*
 * Shows a document through a clip view and keeps scrollers, rulers and magnification in step with
 * it. tile() is the single layout routine: setters that change the available room end in it, and
 * it gives rulers their strip first, then decides on scrollers, then sizes the clip. Wheel events
 * and scroller tracking each compute a new origin for the clip's bounds and hand it to
 * scrollToPoint; reflectScrolledClipView goes the other way and turns those bounds into knob size
 * and position. liveScroll_ pairs the start and end notifications around a gesture. In two-element
 * arrays, index 0 is horizontal and 1 vertical.
 */
#include "ns/ScrollView.h"

#include "ns/BezierPath.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/FiniteValues.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/RulerView.h"
#include "ns/Window.h"

#include <algorithm>
#include <utility>

namespace ns {

const char* const ScrollViewWillStartLiveScrollNotification = "NSScrollViewWillStartLiveScrollNotification";
const char* const ScrollViewDidLiveScrollNotification = "NSScrollViewDidLiveScrollNotification";
const char* const ScrollViewDidEndLiveScrollNotification = "NSScrollViewDidEndLiveScrollNotification";

namespace {
// Names the delayed end of a live scroll, so that beginLiveScroll and endLiveScroll can cancel it
// while it is still pending.
constexpr const char* kEndLiveScroll = "endLiveScroll";
} // namespace

ScrollView::ScrollView(Rect frame)
    : View(frame), style_(Scroller::preferredScrollerStyle())
{
    // Home and End in a view inside that does not take them reach here.
    registerAction("scrollToBeginningOfDocument:", [this](const Value&) { scrollToBeginningOfDocument(); });
    registerAction("scrollToEndOfDocument:", [this](const Value&) { scrollToEndOfDocument(); });
}

void ScrollView::setDrawsBackground(bool on)
{
    if (drawsBackground_ == on)
        return;
    drawsBackground_ = on;
    setNeedsDisplay(true);
}

void ScrollView::setBackgroundColor(Ref<Color> color)
{
    backgroundColor_ = std::move(color);
    setNeedsDisplay(true);
}

void ScrollView::drawRect(Rect dirtyRect)
{
    View::drawRect(dirtyRect);
    // Both the switch and a colour are needed; without either, nothing is filled here.
    if (!drawsBackground_ || !backgroundColor_)
        return;
    backgroundColor_->setFill();
    BezierPath::fillRect(dirtyRect);
}

// Moves only vertically; the horizontal position stays. The content insets count as part of the
// document: a flipped document starting at 0 with a top inset of 20 scrolls to y = -20, so the
// inset's room shows above it. Unflipped, a document 1000 high with 200 shown and no inset scrolls
// to y = 800.
void ScrollView::scrollToBeginningOfDocument()
{
    ClipView* content = contentView();
    View* document = content->documentView();
    if (!document)
        return;
    auto protect = ns::protect(this);
    const Rect doc = document->frame();
    const Rect shown = content->bounds();
    // The top: the least y when flipped, the greatest otherwise.
    const double y = content->isFlipped() ? minY(doc) - content->contentInsets().top
                                          : maxY(doc) + content->contentInsets().top - shown.size.height;
    content->scrollToPoint(Point(shown.origin.x, y));
}

// The mirror of scrollToBeginningOfDocument: a flipped document 1000 high with a bottom inset of
// 10 and 200 shown scrolls to 1000 + 10 - 200 = 810.
void ScrollView::scrollToEndOfDocument()
{
    ClipView* content = contentView();
    View* document = content->documentView();
    if (!document)
        return;
    auto protect = ns::protect(this);
    const Rect doc = document->frame();
    const Rect shown = content->bounds();
    const double y = content->isFlipped() ? maxY(doc) + content->contentInsets().bottom - shown.size.height
                                          : minY(doc) - content->contentInsets().bottom;
    content->scrollToPoint(Point(shown.origin.x, y));
}

ClipView* ScrollView::contentView() const
{
    return clip();
}

ClipView* ScrollView::clip() const
{
    // The clip view is made on first use, even from a const getter, so callers need no null check.
    // The member is set before addSubview, so a call that comes back here meanwhile finds it and
    // does not make a second one. It goes below the other subviews, which keeps scrollers and
    // rulers in front.
    if (!clipView_) {
        auto* self = const_cast<ScrollView*>(this);
        self->clipView_ = make<ClipView>(Rect(Point{0, 0}, bounds().size));
        self->addSubview(clipView_, WindowOrderingMode::Below, nullptr);
    }
    return clipView_.get();
}

void ScrollView::setContentView(Ref<ClipView> clipView)
{
    // Null is refused because the rest of the class relies on having a clip view.
    if (!clipView || clipView == clipView_)
        return;
    auto protect = ns::protect(this);  // moving views calls out
    // Holds the document while it belongs to neither clip view; detaching it from the old one
    // could otherwise drop its last reference.
    Ref<View> document = clip()->documentView() ? ns::protect(clip()->documentView()) : nullptr;
    clip()->setDocumentView(nullptr);
    clip()->removeFromSuperview();
    clipView_ = std::move(clipView);
    addSubview(clipView_, WindowOrderingMode::Below, nullptr);
    clip()->setDocumentView(std::move(document));
    tile();
}

View* ScrollView::documentView() const
{
    return clip()->documentView();
}

void ScrollView::setDocumentView(Ref<View> view)
{
    clip()->setDocumentView(std::move(view));
}

Rect ScrollView::documentVisibleRect() const
{
    return clip()->documentVisibleRect();
}

Size ScrollView::contentSize() const
{
    return clip()->frame().size;
}

EdgeInsets ScrollView::contentInsets() const
{
    return clip()->contentInsets();
}

void ScrollView::setContentInsets(EdgeInsets insets)
{
    clip()->setContentInsets(insets);
    // Insets change the scrollable range even when the origin stays put, so the knobs are
    // recomputed here.
    reflectScrolledClipView(clip());
}

void ScrollView::setHasVerticalScroller(bool has)
{
    hasVertical_ = has;
    tile();
}

void ScrollView::setHasHorizontalScroller(bool has)
{
    hasHorizontal_ = has;
    tile();
}

void ScrollView::setAutohidesScrollers(bool on)
{
    autohides_ = on;
    tile();
}

// Makes the scroller for one axis on first request. It starts hidden, as having a scroller object
// does not mean it is shown; tile() decides that.
Scroller* ScrollView::scroller(Ref<Scroller>& slot)
{
    if (!slot) {
        slot = make<Scroller>();
        slot->setScrollerStyle(style_);
        slot->setHidden(true);
        addSubview(slot);
    }
    return slot.get();
}

Scroller* ScrollView::verticalScroller()
{
    return scroller(vertical_);
}

Scroller* ScrollView::horizontalScroller()
{
    return scroller(horizontal_);
}

void ScrollView::setScrollerStyle(ScrollerStyle style)
{
    style_ = style;
    // Only scrollers that exist are updated; one made later takes style_ in scroller().
    for (Scroller* s : {vertical_.get(), horizontal_.get()})
        if (s)
            s->setScrollerStyle(style);
    tile();
}

// Decides whether one axis needs its scroller in the given room. Without autohiding, the setting
// alone decides, even with no document. With it, the document plus insets must be strictly larger
// than the room, so an exact fit shows none. The room is in view points and is divided by the
// magnification to compare with document sizes: 800 points at magnification 2 show 400, so a
// document 500 high needs a scroller.
bool ScrollView::showsScroller(bool vertical, Size room) const
{
    if (!(vertical ? hasVertical_ : hasHorizontal_))
        return false;
    if (!autohides_)
        return true;
    View* document = documentView();
    if (!document)
        return false;
    const EdgeInsets in = clip()->contentInsets();
    const Size doc = document->frame().size;
    return vertical ? doc.height + in.top + in.bottom > room.height / magnification_
                    : doc.width + in.left + in.right > room.width / magnification_;
}

// ---- Rulers ----------------------------------------------------------------------------

void ScrollView::setHasHorizontalRuler(bool has)
{
    if (hasRuler_[0] == has)
        return;
    hasRuler_[0] = has;
    tile();
}

void ScrollView::setHasVerticalRuler(bool has)
{
    if (hasRuler_[1] == has)
        return;
    hasRuler_[1] = has;
    tile();
}

void ScrollView::setRulersVisible(bool visible)
{
    if (rulersVisible_ == visible)
        return;
    rulersVisible_ = visible;
    tile();
}

// Returns the ruler of an axis, making one if there is none. Asking for it does not show it;
// shownRuler() also needs the axis's setting and rulersVisible_.
RulerView* ScrollView::ruler(int axis)
{
    if (!rulers_[axis])
        setRuler(axis, make<RulerView>(this, axis == 0 ? RulerOrientation::Horizontal : RulerOrientation::Vertical));
    return rulers_[axis].get();
}

RulerView* ScrollView::horizontalRulerView()
{
    return ruler(0);
}

RulerView* ScrollView::verticalRulerView()
{
    return ruler(1);
}

void ScrollView::setRuler(int axis, Ref<RulerView> ruler)
{
    if (rulers_[axis] == ruler)
        return;
    if (rulers_[axis])
        rulers_[axis]->removeFromSuperview();
    // The slot is filled before tile() runs. tile() itself asks ruler() for missing rulers, which
    // leads back here; the nested tile() then finds the slot filled and the recursion stops.
    rulers_[axis] = std::move(ruler);
    if (rulers_[axis])
        addSubview(rulers_[axis]);
    tile();
}

void ScrollView::setHorizontalRulerView(Ref<RulerView> ruler)
{
    setRuler(0, std::move(ruler));
}

void ScrollView::setVerticalRulerView(Ref<RulerView> ruler)
{
    setRuler(1, std::move(ruler));
}

// Null while the axis has no ruler object yet, so tile() creates the wanted rulers before it
// measures them.
RulerView* ScrollView::shownRuler(int axis) const
{
    return rulersVisible_ && hasRuler_[axis] ? rulers_[axis].get() : nullptr;
}

// Lays out everything inside the bounds. The order matters: rulers shrink the area, the scroller
// decisions need that reduced area, and the clip view gets what both leave over. Flipped and
// unflipped views differ only in which y edge is the top.
void ScrollView::tile()
{
    auto protect = ns::protect(this);  // frame observers call out
    Rect area = bounds();
    // Rulers take their thickness off the top and the left edge first.
    if (hasRuler_[0] && rulersVisible_)
        ruler(0);
    if (hasRuler_[1] && rulersVisible_)
        ruler(1);
    const double top = shownRuler(0) ? shownRuler(0)->requiredThickness() : 0;
    const double left = shownRuler(1) ? shownRuler(1)->requiredThickness() : 0;
    // A ruler that is switched off is hidden, not removed, so it is still there when shown again.
    for (int axis = 0; axis < 2; ++axis) {
        if (rulers_[axis])
            rulers_[axis]->setHidden(!shownRuler(axis));
    }
    if (RulerView* horizontal = shownRuler(0))
        horizontal->setFrame(Rect(minX(area) + left, isFlipped() ? minY(area) : maxY(area) - top,
                                  std::max(0.0, area.size.width - left), top));
    if (RulerView* vertical = shownRuler(1))
        vertical->setFrame(Rect(minX(area), isFlipped() ? minY(area) + top : minY(area), left,
                                std::max(0.0, area.size.height - top)));
    // From here on, area is what the rulers leave. Unflipped, the strip comes off the high end of
    // y, so the minimum stays as it is.
    area = Rect(minX(area) + left, isFlipped() ? minY(area) + top : minY(area), std::max(0.0, area.size.width - left),
                std::max(0.0, area.size.height - top));
    const double thickness = Scroller::scrollerWidthForStyle(style_);
    // A vertical scroller of a smaller control size takes less room.
    const double verticalThickness =
        vertical_ ? Scroller::scrollerWidthForControlSize(vertical_->controlSize(), style_) : thickness;
    // A legacy scroller narrows the room of the other axis, which may then
    // need its own scroller: two rounds settle it.
    bool showV = showsScroller(true, area.size);
    // Example with 15-point scrollers, autohiding and a 200 x 200 area: a document 300 wide and
    // 190 high needs no vertical scroller at first, but the horizontal one leaves 185 points of
    // height, and the next line turns the vertical one on. No third round is needed, since the
    // vertical answer changes only when the horizontal scroller already shows.
    bool showH = showsScroller(false, Size(area.size.width - (showV ? verticalThickness : 0), area.size.height));
    showV = showsScroller(true, Size(area.size.width, area.size.height - (showH ? thickness : 0)));
    const double right = showV ? verticalThickness : 0;
    const double bottom = showH ? thickness : 0;
    const Size room(std::max(0.0, area.size.width - right), std::max(0.0, area.size.height - bottom));
    // Unflipped, the clip view starts above the horizontal scroller, which lies at the low y edge.
    clip()->setFrame(Rect(minX(area), minY(area) + (isFlipped() ? 0 : bottom), room.width, room.height));
    // Magnifying shrinks the bounds, not the frame: a clip view 400 points wide at magnification 2
    // covers 200 points of the document.
    if (magnification_ != 1)
        clip()->setBoundsSize(Size(room.width / magnification_, room.height / magnification_));
    // Scroller frames use the legacy width in either style, apart from the thickness above, which
    // sets how much room the clip view gives up.
    const double bar = Scroller::scrollerWidthForStyle(ScrollerStyle::Legacy);
    // A scroller that exists is still placed while hidden; one that is neither needed nor made yet
    // is not created.
    if (showV || vertical_) {
        Scroller* s = verticalScroller();
        const double verticalBar = Scroller::scrollerWidthForControlSize(s->controlSize(), ScrollerStyle::Legacy);
        s->setFrame(Rect(maxX(area) - verticalBar, minY(area) + (isFlipped() ? 0 : bottom), verticalBar, room.height));
        s->setHidden(!showV);
    }
    if (showH || horizontal_) {
        Scroller* s = horizontalScroller();
        s->setFrame(Rect(minX(area), isFlipped() ? maxY(area) - bar : minY(area), room.width, bar));
        s->setHidden(!showH);
    }
    // Passes the present origin through scrollToPoint again, now that the clip view has its new
    // size.
    clip()->scrollToPoint(clip()->bounds().origin);
}

// Flashes the scrollers that are showing. The window is involved only if at least one of them has
// the overlay style.
void ScrollView::flashScrollers()
{
    bool overlayShown = false;
    for (Scroller* s : {vertical_.get(), horizontal_.get()})
        if (s && !s->isHidden()) {
            s->flash();
            overlayShown = overlayShown || s->scrollerStyle() == ScrollerStyle::Overlay;
        }
    if (Window* shownIn = overlayShown ? window() : nullptr)
        shownIn->attachScrollViewMirrorView(*this);
}

void ScrollView::reflectScrolledClipView(ClipView* clipView)
{
    // Reports from a clip view that is not the current one are ignored.
    if (clipView != clip())
        return;
    // The rulers measure what is shown.
    for (int axis = 0; axis < 2; ++axis) {
        if (RulerView* shown = shownRuler(axis))
            shown->setNeedsDisplay(true);
    }
    View* document = documentView();
    if (!document)
        return;
    const EdgeInsets in = clip()->contentInsets();
    const Rect doc = document->frame();
    const Rect shown = clip()->bounds();
    const bool flipped = clip()->isFlipped();
    // The lowest y of document and insets together: the top inset lies there when flipped, the
    // bottom inset otherwise.
    const double lowY = minY(doc) - (flipped ? in.top : in.bottom);
    const double fullHeight = doc.size.height + in.top + in.bottom;
    const double fullWidth = doc.size.width + in.left + in.right;
    // offset / range gives the knob position from 0 to 1. When everything fits, range is 0 or less
    // and the knob stays at 0; an empty extent gives a full-length knob instead of a division by
    // zero.
    auto place = [](Scroller* s, double offset, double range, double shown, double full) {
        s->setKnobProportion(full > 0 ? shown / full : 1);
        s->setDoubleValue(range > 0 ? offset / range : 0);
    };
    // Tests the members directly, so reflecting a scroll does not create scrollers. Value 0 is the
    // top of the document: with 1000 high, 200 shown and no insets the range is 800, so a flipped
    // origin of 400 gives 0.5, and an unflipped origin of 600 gives (800 - 600) / 800 = 0.25.
    if (vertical_) {
        const double range = fullHeight - shown.size.height;
        const double fromLow = minY(shown) - lowY;
        place(vertical_.get(), flipped ? fromLow : range - fromLow, range, shown.size.height, fullHeight);
    }
    if (horizontal_)
        place(horizontal_.get(), minX(shown) - (minX(doc) - in.left), fullWidth - shown.size.width, shown.size.width,
              fullWidth);
}

// Turns a scroller's tracking step into a scroll. Scrollers other than this view's two are
// ignored, as are calls with no document. NoPart marks the end of tracking; other parts start a
// live scroll or continue the one under way.
void ScrollView::scrollerDidTrack(Scroller* scroller)
{
    const bool vertical = scroller && scroller == vertical_.get();
    if (!scroller || (!vertical && scroller != horizontal_.get()) || !documentView())
        return;
    auto protect = ns::protect(this);  // observers of the notifications call out
    const ScrollerPart part = scroller->hitPart();
    if (part == ScrollerPart::NoPart) {
        endLiveScroll();
        return;
    }
    beginLiveScroll();
    const EdgeInsets in = clip()->contentInsets();
    const Rect doc = documentView()->frame();
    const Rect shown = clip()->bounds();
    const bool flipped = clip()->isFlipped();
    Point origin = shown.origin;
    if (part == ScrollerPart::Knob) {
        // The inverse of reflectScrolledClipView.
        const double value = scroller->doubleValue();
        if (vertical) {
            const double range = doc.size.height + in.top + in.bottom - shown.size.height;
            const double lowY = minY(doc) - (flipped ? in.top : in.bottom);
            // Unflipped, value 0.25 over a range of 800 gives 800 - 200 = 600, the origin that
            // reflectScrolledClipView turns into 0.25.
            origin.y = lowY + (flipped ? value * range : range - value * range);
        } else {
            const double range = doc.size.width + in.left + in.right - shown.size.width;
            origin.x = minX(doc) - in.left + value * range;
        }
    } else {
        // Towards the start is up (and left): smaller y when flipped.
        const double sign = part == ScrollerPart::DecrementPage ? -1 : 1;
        // A page is the visible length less the overlap in pageScroll_: 200 shown with an overlap
        // of 10 moves 190. An overlap larger than the view moves nothing rather than backwards.
        if (vertical)
            origin.y += sign * (flipped ? 1 : -1) * std::max(0.0, shown.size.height - pageScroll_[1]);
        else
            origin.x += sign * std::max(0.0, shown.size.width - pageScroll_[0]);
    }
    // A press on the knob, before any move, leaves the view where it is.
    if (equalPoints(origin, shown.origin, 1e-9))
        return;
    clip()->scrollToPoint(origin);
    NotificationCenter::defaultCenter().postNotificationName(ScrollViewDidLiveScrollNotification, this);
}

void ScrollView::setMagnification(double magnification)
{
    if (!acceptPositive(this, "magnification", magnification))
        return;
    // Limits set in either order: the maximum wins over a larger minimum.
    magnification = std::min(std::max(magnification, minMagnification_), maxMagnification_);
    // Compared after clamping, so asking for more than the limit while already at it does no
    // layout.
    if (magnification == magnification_)
        return;
    magnification_ = magnification;
    tile();
}

void ScrollView::setMinMagnification(double value)
{
    // A limit takes effect at the next setMagnification(); the current magnification is left
    // alone. The same holds for the maximum.
    if (acceptPositive(this, "minimum magnification", value))
        minMagnification_ = value;
}

void ScrollView::setMaxMagnification(double value)
{
    if (acceptPositive(this, "maximum magnification", value))
        maxMagnification_ = value;
}

void ScrollView::setFrame(Rect frame)
{
    // The base class sets the frame first because tile() reads bounds().
    View::setFrame(frame);
    tile();
}

void ScrollView::beginLiveScroll()
{
    // Cancelling comes before the early return: when momentum follows a finished gesture, the end
    // still pending must be dropped although the live scroll is already on. Observers then see one
    // continuous scroll.
    cancelPerforms(this, kEndLiveScroll);
    if (liveScroll_)
        return;
    liveScroll_ = true;
    NotificationCenter::defaultCenter().postNotificationName(ScrollViewWillStartLiveScrollNotification, this);
}

void ScrollView::endLiveScroll()
{
    cancelPerforms(this, kEndLiveScroll);
    if (!liveScroll_)
        return;
    // Cleared before posting, so an observer that calls back into endLiveScroll does not cause a
    // second end notification.
    liveScroll_ = false;
    NotificationCenter::defaultCenter().postNotificationName(ScrollViewDidEndLiveScrollNotification, this);
}

// Handles one wheel event: start of a gesture, movement, then its end. The end comes last so that
// the event's own movement is still reported as part of the live scroll.
void ScrollView::scrollWheel(Event& event)
{
    // With no document there is nothing to scroll here, so the event takes the base class's path.
    if (!documentView()) {
        View::scrollWheel(event);
        return;
    }
    auto protect = ns::protect(this);  // observers of the notifications call out
    const EventPhase phase = event.phase();
    const EventPhase momentum = event.momentumPhase();
    if (phase == EventPhase::MayBegin)
        return;
    if (phase == EventPhase::Began || momentum == EventPhase::Began)
        beginLiveScroll();

    // Deltas that are not precise count lines and are scaled by the line scroll: 3 lines at 10
    // points each make 30.
    const double dx = event.hasPreciseScrollingDeltas() ? event.deltaX() : event.deltaX() * lineScroll_[0];
    const double dy = event.hasPreciseScrollingDeltas() ? event.deltaY() : event.deltaY() * lineScroll_[1];
    // A positive delta moves the content right and down: the view looks
    // further left and up in the document.
    Point origin = clip()->bounds().origin;
    // Deltas are in view points and the origin in document points, hence the division: 30 points
    // at magnification 2 move the origin by 15, so the content follows the gesture at the same
    // speed on screen.
    origin.x -= dx / magnification_;
    origin.y += (clip()->isFlipped() ? -dy : dy) / magnification_;
    if (dx != 0 || dy != 0) {
        clip()->scrollToPoint(origin);
        flashScrollers();
    }
    // A wheel whose events carry no phases does not start a live scroll, so by itself it scrolls
    // without this notification.
    if (liveScroll_)
        NotificationCenter::defaultCenter().postNotificationName(ScrollViewDidLiveScrollNotification, this);

    // The end of the momentum is final and closes the scroll at once; the end of the gesture's own
    // phase only schedules it.
    if (momentum == EventPhase::Ended || momentum == EventPhase::Cancelled) {
        endLiveScroll();
    } else if (phase == EventPhase::Ended || phase == EventPhase::Cancelled) {
        // Momentum, if any, starts with the next event; the gesture ends
        // unless it does before the run loop comes round.
        Weak<ScrollView> weak = weakRef(this);
        // A momentum start that arrives first cancels this through beginLiveScroll. The weak
        // reference lets the view go away while the call is pending.
        ns::perform(this, kEndLiveScroll, 0, [weak] {
            if (auto self = weak.lock())
                self->endLiveScroll();
        });
    }
}

} // namespace ns
