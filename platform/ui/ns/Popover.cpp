/*
 * Places, shows and closes a popover's window. showRelativeToRect builds the window and frame
 * view, has place() position them, then installs event monitors and a parent-window observer that
 * lead back to performClose() or close(). Later changes of content, size or arrow run place()
 * again, which recomputes everything from the stored positioning view, rect and preferred edge. A
 * non-null window_ is what counts as shown, so most paths test it first. Delegates and observers
 * may call back in or drop the popover, so the calling paths hold a reference to it and check
 * state again afterwards.
 */
#include "ns/Popover.h"

#include "ns/AnimationContext.h"
#include "ns/Animator.h"
#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/EventMonitor.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/PopoverFrameView.h"
#include "ns/Screen.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <utility>

namespace ns {

const char* const PopoverWillShowNotification = "NSPopoverWillShowNotification";
const char* const PopoverDidShowNotification = "NSPopoverDidShowNotification";
const char* const PopoverWillCloseNotification = "NSPopoverWillCloseNotification";
const char* const PopoverDidCloseNotification = "NSPopoverDidCloseNotification";
const char* const PopoverCloseReasonKey = "NSPopoverCloseReasonKey";
const char* const PopoverCloseReasonStandard = "NSPopoverCloseReasonStandard";

namespace {

// The window showing a popover: borderless, yet it may become key so that
// its content can take typing.
class PopoverWindow : public Window {
public:
    using Window::Window;
    bool canBecomeKeyWindow() const override { return true; }
};

// MaxY leaves the switch, so the final return answers for it.
RectEdge oppositeEdge(RectEdge edge)
{
    switch (edge) {
    case RectEdge::MinX:
        return RectEdge::MaxX;
    case RectEdge::MaxX:
        return RectEdge::MinX;
    case RectEdge::MinY:
        return RectEdge::MaxY;
    case RectEdge::MaxY:
        break;
    }
    return RectEdge::MinY;
}

// Tests only the edge the popover grows towards: at MaxX, a frame ending at 1010 fails against a
// visible area ending at 1000. The other axis is left to place(), which slides the frame along
// instead.
bool fitsOnItsSide(const Rect& frame, const Rect& visible, RectEdge edge)
{
    switch (edge) {
    case RectEdge::MinX:
        return minX(frame) >= minX(visible);
    case RectEdge::MaxX:
        return maxX(frame) <= maxX(visible);
    case RectEdge::MinY:
        return minY(frame) >= minY(visible);
    case RectEdge::MaxY:
        break;
    }
    return maxY(frame) <= maxY(visible);
}

// Keys are watched for Escape, which only this application's monitor handles; the monitor for
// other applications takes presses alone.
constexpr uint64_t kWatchedEvents =
    EventMask::LeftMouseDown | EventMask::RightMouseDown | EventMask::OtherMouseDown | EventMask::KeyDown;

} // namespace

Popover::~Popover()
{
    // No notifications from a dying popover: just take its window away.
    for (const auto& m : {monitor_, elsewhereMonitor_})
        if (m)
            Application::shared().removeMonitor(m.get());
    // Still set only when the popover dies while shown; close() has already emptied it otherwise,
    // and a fading window is then held by its animation's completion.
    if (window_) {
        if (auto parent = parent_.lock())
            parent->removeChildWindow(window_.get());
        window_->orderOut();
    }
}

void Popover::setContentView(Ref<View> view)
{
    // The old view is taken out only while it still sits in this popover's frame, so a view that
    // has since been moved elsewhere is left alone.
    if (window_ && content_ && content_->superview() == frameView_.get())
        content_->removeFromSuperview();
    content_ = std::move(view);
    if (window_ && content_) {
        frameView_->addSubview(content_);
        place();
    }
}

Point Popover::arrowTipOnScreen() const
{
    if (!window_ || !frameView_ || !frameView_->showsArrow())
        return {};
    return frameView_->convertPointToScreen(frameView_->arrowTip());
}

Size Popover::contentSize() const
{
    // A separate flag marks an explicit size, so even a zero size set by the caller wins over the
    // content view's own.
    if (hasContentSize_)
        return contentSize_;
    return content_ ? content_->frame().size : Size();
}

void Popover::setContentSize(Size size)
{
    contentSize_ = size;
    hasContentSize_ = true;
    if (window_)
        place();
}

void Popover::setShowsArrow(bool on)
{
    showsArrow_ = on;
    if (window_)
        place();
}

// Gives the content's frame on the screen, without the arrow's band, centred on the anchor along
// the edge. For an anchor at (100, 200) sized 40 by 20, content 80 by 60 and a gap of 10, MaxY
// gives (80, 230) and MinY gives (80, 130).
Rect Popover::frameForAnchor(Rect anchor, RectEdge edge) const
{
    const Size size = contentSize();
    const double gap = showsArrow_ ? kArrowLength : 0;
    switch (edge) {
    case RectEdge::MinX:
        return Rect(minX(anchor) - gap - size.width, midY(anchor) - size.height / 2, size.width, size.height);
    case RectEdge::MaxX:
        return Rect(maxX(anchor) + gap, midY(anchor) - size.height / 2, size.width, size.height);
    case RectEdge::MinY:
        return Rect(midX(anchor) - size.width / 2, minY(anchor) - gap - size.height, size.width, size.height);
    case RectEdge::MaxY:
        break;
    }
    return Rect(midX(anchor) - size.width / 2, maxY(anchor) + gap, size.width, size.height);
}

// Chooses the edge, then sets the window, arrow and content frames together so that they agree.
// Does nothing once the positioning view is gone or has left its window, which leaves a shown
// popover where it was.
void Popover::place()
{
    auto view = positioningView_.lock();
    if (!view || !view->window() || !window_)
        return;
    const Rect rect = positioningRect_ == Rect() ? view->bounds() : positioningRect_;
    const Rect anchor = view->convertRectToScreen(rect);
    Ref<Screen> screen = view->window()->screen();
    if (!screen)
        screen = Screen::mainScreen();
    // Edges are the view's: in a flipped view the minimum y is the top.
    auto onScreen = [flipped = view->isFlipped()](RectEdge e) {
        if (!flipped || e == RectEdge::MinX || e == RectEdge::MaxX)
            return e;
        return oppositeEdge(e);
    };
    // From here to the end edge is in screen terms, with y upwards.
    RectEdge edge = onScreen(preferredEdge_);
    Rect frame = frameForAnchor(anchor, edge);
    if (screen) {
        const Rect visible = screen->visibleFrame();
        // The opposite edge is taken only when it has room; when neither side fits, the preferred
        // one stays.
        if (!fitsOnItsSide(frame, visible, edge)) {
            const Rect other = frameForAnchor(anchor, oppositeEdge(edge));
            if (fitsOnItsSide(other, visible, oppositeEdge(edge))) {
                edge = oppositeEdge(edge);
                frame = other;
            }
        }
        // Along the edge, kept on the screen where it fits.
        auto keepWithin = [](double origin, double length, double low, double high) {
            // Content longer than the visible span keeps its origin, since std::clamp needs its
            // lower bound not to exceed the upper. Otherwise a 200 wide frame at 900 on a span of
            // 0 to 1000 moves to 800.
            return length > high - low ? origin : std::clamp(origin, low, high - length);
        };
        if (edge == RectEdge::MinY || edge == RectEdge::MaxY)
            frame.origin.x = keepWithin(frame.origin.x, frame.size.width, minX(visible), maxX(visible));
        else
            frame.origin.y = keepWithin(frame.origin.y, frame.size.height, minY(visible), maxY(visible));
    }
    // Swapping the y edges twice gives the first one back, so the same function turns the screen
    // edge into the view's.
    edge_ = onScreen(edge);

    // The window takes in the arrow's band, on the side facing the rect.
    const double gap = showsArrow_ ? kArrowLength : 0;
    // The band is added between content and anchor. In the MaxY example above, the window becomes
    // (80, 220) sized 80 by 70 with the content at y 10. At MinY and MinX the origin stays, as the
    // window grows towards its far side.
    Rect windowFrame = frame;
    Point contentOrigin{0, 0};
    RectEdge side = RectEdge::MinY;
    switch (edge) {
    case RectEdge::MaxY:
        windowFrame.origin.y -= gap;
        contentOrigin.y = gap;
        side = RectEdge::MinY;
        break;
    case RectEdge::MinY:
        side = RectEdge::MaxY;
        break;
    case RectEdge::MaxX:
        windowFrame.origin.x -= gap;
        contentOrigin.x = gap;
        side = RectEdge::MinX;
        break;
    case RectEdge::MinX:
        side = RectEdge::MaxX;
        break;
    }
    const bool acrossX = side == RectEdge::MinY || side == RectEdge::MaxY;
    (acrossX ? windowFrame.size.height : windowFrame.size.width) += gap;
    // The tip points at the rect's middle, clear of the bubble's corners.
    const double length = acrossX ? windowFrame.size.width : windowFrame.size.height;
    // Half the arrow's base plus the corner radius, 16 in all, keeps the base on the straight part
    // of the side. On a side of 80 the tip stays within 16 to 64; a side shorter than 32 gets it
    // in the middle.
    const double margin = kCornerRadius + kArrowBaseWidth / 2;
    double along = acrossX ? midX(anchor) - minX(windowFrame) : midY(anchor) - minY(windowFrame);
    along = length < 2 * margin ? length / 2 : std::clamp(along, margin, length - margin);
    frameView_->setArrow(showsArrow_, side, along);
    window_->setFrame(windowFrame, true);
    frameView_->setFrame(Rect(Point{0, 0}, windowFrame.size));
    if (content_)
        content_->setFrame(Rect(contentOrigin, frame.size));
}

void Popover::showRelativeToRect(Rect rect, View* view, RectEdge preferredEdge)
{
    if (!view || !content_ || !view->window())
        return;
    // Held to the end, as a callback may drop the last outside reference.
    auto protect = ns::protect(this);  // the delegate and observers call out
    positioningView_ = weakRef(view);
    positioningRect_ = rect;
    preferredEdge_ = preferredEdge;
    // When already shown, the popover only moves: no notifications go out and no second set of
    // monitors is added.
    if (window_) {
        place();
        return;
    }
    post(PopoverWillShowNotification, &PopoverDelegate::popoverWillShow, {});
    Window* parent = view->window();
    if (!parent || window_)
        return;  // the view left its window, or the popover showed meanwhile
    const Size size = contentSize();
    window_ = make<PopoverWindow>(Rect(Point{0, 0}, size), WindowStyleMask::Borderless);
    window_->setLevel(WindowLevel::PopUpMenu);
    window_->setOpaque(false);  // the arrow's band shows what lies behind
    frameView_ = make<PopoverFrameView>(Rect(Point{0, 0}, size));
    content_->setFrame(Rect(Point{0, 0}, size));
    frameView_->addSubview(content_);
    window_->setContentView(frameView_);
    parent_ = weakRef(parent);
    place();
    parent->addChildWindow(window_, WindowOrderingMode::Above);
    window_->orderFront();
    if (animates_) {
        window_->setAlphaValue(0);
        AnimationContext::runAnimationGroup([&](AnimationContext& context) {
            context.setDuration(kShowDuration);
            window_->animator().setAlphaValue(1);
        });
    }

    // The callbacks hold the popover weakly, since it owns the monitors and the observer token and
    // strong references would keep it alive. Each locks it for the length of the call, so closing
    // from inside is covered.
    Weak<Popover> weak = weakRef(this);
    monitor_ = Application::shared().addLocalMonitorForEvents(kWatchedEvents, [weak](Ref<Event> event) -> Ref<Event> {
        auto self = weak.lock();
        if (!self || !event)
            return event;
        bool swallow = false;
        self->eventArrived(*event, swallow);
        return swallow ? nullptr : event;
    });
    // A press in another application's window closes a transient popover too.
    elsewhereMonitor_ = Application::shared().addGlobalMonitorForEvents(
        EventMask::LeftMouseDown | EventMask::RightMouseDown | EventMask::OtherMouseDown, [weak](const Event&) {
            if (auto self = weak.lock(); self && self->behavior() == PopoverBehavior::Transient)
                self->performClose(nullptr);
        });
    // Calls close() rather than performClose(), so the delegate cannot keep the popover open
    // without its parent.
    parentClosing_ = NotificationCenter::defaultCenter().addObserverForName(
        WindowWillCloseNotification, parent, [weak](const Notification&) {
            if (auto self = weak.lock())
                self->close();
        });
    post(PopoverDidShowNotification, &PopoverDelegate::popoverDidShow, {});
}

void Popover::eventArrived(const Event& event, bool& swallow)
{
    if (!window_)
        return;
    Window* target = event.window();
    if (event.type() == EventType::KeyDown) {
        // The key window counts too, for a key event that names another window or none.
        const bool ours = target == window_.get() || Application::shared().keyWindow() == window_.get();
        if (ours && event.keyCode() == KeyCode::Escape) {
            // Escape is consumed even when the delegate then declines to close.
            swallow = true;
            performClose(nullptr);
        }
        return;
    }
    if (target == window_.get())
        return;
    // The target must be non-null: a press without a window would otherwise equal an expired
    // parent, which also locks to null.
    const bool closes = behavior_ == PopoverBehavior::Transient ||
                        (behavior_ == PopoverBehavior::Semitransient && target && target == parent_.lock().get());
    if (closes)
        performClose(nullptr);
}

void Popover::performClose(Object*)
{
    if (!window_)
        return;
    auto protect = ns::protect(this);
    if (auto delegate = ns::protect(delegate_); delegate && !delegate->popoverShouldClose(this))
        return;
    // If the delegate closed the popover itself while being asked, close() finds no window and
    // returns.
    close();
}

void Popover::close()
{
    if (!window_ || closing_)
        return;
    auto protect = ns::protect(this);
    // Stops a second close() made from a will-close callback, while window_ is still set.
    closing_ = true;
    const Dict reason{{PopoverCloseReasonKey, Value(PopoverCloseReasonStandard)}};
    post(PopoverWillCloseNotification, &PopoverDelegate::popoverWillClose, reason);
    for (Ref<EventMonitor>* m : {&monitor_, &elsewhereMonitor_}) {
        if (*m)
            Application::shared().removeMonitor(m->get());
        *m = nullptr;
    }
    parentClosing_ = nullptr;
    // Emptied before the window goes, so isShown() is already false for did-close observers, who
    // may show the popover again with a new window.
    Ref<Window> window = std::move(window_);
    window_ = nullptr;
    Ref<PopoverFrameView> frameView = std::move(frameView_);
    frameView_ = nullptr;
    // Captures the window and frame view strongly and nothing of the popover, so the fade can
    // finish after the popover is shown again or destroyed.
    auto takeAway = [window, frameView, parent = parent_] {
        if (auto p = parent.lock())
            p->removeChildWindow(window.get());
        window->orderOut();
        // The content may be shown again, by this popover or elsewhere
        // (then it has moved on already).
        auto held = frameView->subviews();
        for (const auto& view : held)
            view->removeFromSuperview();
    };
    if (animates_ && window->isVisible()) {
        window->setIgnoresMouseEvents(true);
        AnimationContext::runAnimationGroup(
            [&](AnimationContext& context) {
                context.setDuration(kCloseDuration);
                window->animator().setAlphaValue(0);
            },
            takeAway);
    } else {
        takeAway();
    }
    // Cleared before the last notification, so a popover shown again from there can also be
    // closed.
    closing_ = false;
    post(PopoverDidCloseNotification, &PopoverDelegate::popoverDidClose, reason);
}

// The delegate is read afresh for each notification and kept alive during its call.
void Popover::post(const char* name, void (PopoverDelegate::*call)(const Notification&), const Dict& info)
{
    const Notification notification(name, this, info);
    if (auto delegate = ns::protect(delegate_))
        ((*delegate).*call)(notification);
    NotificationCenter::defaultCenter().postNotificationName(name, this, info);
}

} // namespace ns
