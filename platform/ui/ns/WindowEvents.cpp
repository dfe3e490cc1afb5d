// ns::Window: event dispatch, cursor rects and the hooks of pointer
// tracking.
#include "ns/Window.h"
#include "ns/Sound.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/KeyEquivalent.h"
#include "ns/TextView.h"
#include "ns/TrackingArea.h"
#include "ns/TrackingAreaIndex.h"
#include "ns/Value.h"
#include "ns/View.h"

#include <algorithm>

namespace ns {

namespace {

// Past this many views waiting for new cursor rects, asking every view
// again is cheaper than the bookkeeping (a layout pass moves many views).
constexpr size_t kWindowCursorInvalidLimit = 32;

// The test that decides which views ensureCursorRects asks collectViews to gather into
// cursorNodes_: one rect is enough.
bool windowViewHasCursorRects(const View& view)
{
    return !view.cursorRects().empty();
}

} // namespace

// Dispatch ----------------------------------------------------------------------------------------

void Window::postEvent(Ref<Event> event, bool atStart)
{
    Application::shared().postEvent(std::move(event), atStart);
}

// Brackets dispatchEvent between the application's begin and end calls. A handler may drop the
// last other reference to the window or the event, so both are held until endEventDispatch has
// run.
void Window::sendEvent(Event& event)
{
    ensureRegistered();
    auto protect = ns::protect(this);
    auto protectEvent = ns::protect(&event);
    auto& app = Application::shared();
    app.beginEventDispatch(event);
    dispatchEvent(event);
    app.endEventDispatch(event);
}

// Routes by type in two steps. Tracking events go out before the ignoresMouseEvents_ test,
// everything else after it: keys to the first responder, presses to the view hit, drags and
// releases to the view that took the press. Types not named here are dropped.
void Window::dispatchEvent(Event& event)
{
    switch (event.type()) {
    case EventType::MouseEntered:
    case EventType::MouseExited:
    case EventType::CursorUpdate:
        // Even a window that ignores mouse events lets its areas exit.
        PointerTracker::sendToOwner(event);
        return;
    default:
        break;
    }
    if (ignoresMouseEvents_ && event.isMouse())
        return;
    switch (event.type()) {
    case EventType::KeyDown:
        dispatchKeyDown(event);
        break;
    case EventType::KeyUp: {
        // Held across the call, because the handler may change the first responder and release
        // this one.
        Responder* responder = firstResponder();
        auto protectResponder = ns::protect(responder);
        responder->keyUp(event);
        break;
    }
    case EventType::FlagsChanged: {
        Responder* responder = firstResponder();
        auto protectResponder = ns::protect(responder);
        responder->flagsChanged(event);
        break;
    }
    case EventType::LeftMouseDown:
    case EventType::RightMouseDown:
    case EventType::OtherMouseDown:
        dispatchMouseDown(event);
        break;
    case EventType::LeftMouseDragged:
    case EventType::RightMouseDragged:
    case EventType::OtherMouseDragged:
    case EventType::LeftMouseUp:
    case EventType::RightMouseUp:
    case EventType::OtherMouseUp:
        dispatchToMouseDownView(event);
        break;
    case EventType::ScrollWheel:
        // Scrolling follows the pointer, not the focus or the last press.
        if (auto hit = refOf(hitTestView(event.locationInWindow())))
            hit->scrollWheel(event);
        break;
    case EventType::MouseMoved:
        dispatchMouseMoved(event);
        break;
    default:
        break;
    }
}

// The order decides who wins a key. With Command or Control down the view tree is asked first,
// then the hot keys, then the menu; other keys are offered only to the hot keys before the first
// responder gets them. A plain Return is therefore not tried as a key equivalent here, but in
// keyDown, once no responder has taken it.
void Window::dispatchKeyDown(Event& event)
{
    if (event.modifierFlags() & (EventModifier::Command | EventModifier::Control)) {
        // A local reference, so the content view outlives the call even if the handler replaces
        // it.
        if (auto content = contentView_; content && content->performKeyEquivalent(event))
            return;
        if (performHotKey(event))
            return;
        if (auto menu = Application::shared().menuKeyEquivalentHandler(); menu && menu(event))
            return;
    } else if (performHotKey(event)) {
        return;
    }
    Responder* responder = firstResponder();
    auto protectResponder = ns::protect(responder);
    responder->keyDown(event);
}

// Hot keys --------------------------------------------------------------------------------

int64_t Window::addHotKey(std::string key, uint64_t modifierMask, HotKeyHandler handler)
{
    // The counter only goes up, so the id of a removed hot key is not handed out again, and
    // removing it twice just returns false.
    hotKeys_.push_back({++lastHotKeyId_, std::move(key), modifierMask, std::move(handler)});
    return lastHotKeyId_;
}

bool Window::removeHotKey(int64_t hotKeyId)
{
    const auto it = std::find_if(hotKeys_.begin(), hotKeys_.end(),
                                 [hotKeyId](const HotKey& hotKey) { return hotKey.id == hotKeyId; });
    if (it == hotKeys_.end())
        return false;
    hotKeys_.erase(it);
    return true;
}

// Runs the first match in the order the hot keys were added, so a later one with the same key and
// modifiers is shadowed. True means a handler ran and the key is used up. Windows that are not key
// do not answer.
bool Window::performHotKey(Event& event)
{
    if (hotKeys_.empty() || !isKeyWindow())
        return false;
    // Shift is not in this test: Shift with a letter still counts as plain and is left to an
    // editable text view as typing, while Option with a letter can fire a hot key even there.
    const bool plain = !(event.modifierFlags() & (EventModifier::Command | EventModifier::Control | EventModifier::Option));
    if (plain) {
        auto* editor = dynamic_cast<TextView*>(firstResponder());
        if (editor && editor->isEditable())
            return false;
    }
    for (const HotKey& hotKey : hotKeys_) {
        if (!hotKey.handler || !keyEquivalentMatches(hotKey.key, hotKey.modifierMask, event))
            continue;
        // The handler may remove hot keys or close the window.
        auto protect = ns::protect(this);
        // A copy, because a handler that removes its own hot key would otherwise destroy the
        // function while it runs. The return right after the call is needed too: the loop's
        // iterator may no longer be valid.
        const HotKeyHandler handler = hotKey.handler;
        handler(event);
        return true;
    }
    return false;
}

// Window coordinates start at the bottom left, so this is a square at the bottom right, with its
// edges included.
bool Window::isInResizeCorner(Point pointInWindow) const
{
    if (!(styleMask_ & WindowStyleMask::Resizable))
        return false;
    return pointInWindow.x >= frame_.size.width - kResizeCornerSize && pointInWindow.x <= frame_.size.width &&
           pointInWindow.y >= 0 && pointInWindow.y <= kResizeCornerSize;
}

// Works from the frame and pointer position saved at the press, not from the previous step, so
// clamping does not add up and the corner meets the pointer again after it has been past a limit.
// From 400 by 300, a pointer 50 to the right and 20 down (y falls by 20) gives 450 by 320, and the
// origin drops by 20.
void Window::resizeWithEvent(Event& event)
{
    if (!liveResizeStartFrame_)
        return;
    const Rect start = *liveResizeStartFrame_;
    // Measured on the screen, because the window's origin moves as its height changes and window
    // coordinates would shift with it.
    const Point now = convertPointToScreen(event.locationInWindow());
    Size size(start.size.width + (now.x - liveResizeStartPoint_.x),
              start.size.height - (now.y - liveResizeStartPoint_.y));
    // std::clamp needs its low bound not to exceed the high one. The inner max ensures that and
    // lets the minimum win: with a minimum of 200 and a maximum of 100 the width is 200.
    size.width = std::clamp(size.width, minSize_.width, std::max(minSize_.width, maxSize_.width));
    size.height = std::clamp(size.height, minSize_.height, std::max(minSize_.height, maxSize_.height));
    // Asked after the clamping, and the answer is not clamped again here, so the delegate has the
    // last word on the size.
    if (WindowDelegate* d = delegate())
        size = d->windowWillResize(this, size);
    // The corner follows the pointer; the top-left corner stays put.
    setFrame(Rect(start.origin.x, maxY(start) - size.height, size.width, size.height), true);
}

// A left press in the resize corner starts a live resize and reaches no view. Any other press may
// first activate the application and make the window key, and then goes to the view hit, which is
// remembered for the drags and the release.
void Window::dispatchMouseDown(Event& event)
{
    auto& app = Application::shared();
    const bool left = event.type() == EventType::LeftMouseDown;
    // Must be read before the code below activates the application or makes the window key; after
    // that a first click looks like any other.
    const bool wasFrontmost = isKeyWindow() && app.isActive();
    if (left && isInResizeCorner(event.locationInWindow())) {
        if (!app.isActive() && !(styleMask_ & WindowStyleMask::NonactivatingPanel))
            app.activateIgnoringOtherApps();
        if (!isKeyWindow() && canBecomeKeyWindow())
            makeKeyAndOrderFront();
        // While this holds a frame a live resize is running, and dispatchToMouseDownView sends
        // left drags and the left release to resizeWithEvent instead of a view. The state is
        // complete before the notification, so observers already see the resize as begun.
        liveResizeStartFrame_ = frame_;
        liveResizeStartPoint_ = convertPointToScreen(event.locationInWindow());
        inLiveResize_ = true;
        postWindowNotification(WindowWillStartLiveResizeNotification);
        return;
    }
    auto hit = refOf(hitTestView(event.locationInWindow()));
    // Only a left click activates; right and other clicks work in
    // background windows.
    // A panel that becomes key only if needed asks the view clicked, and a
    // click that leaves it as it was is not a first click.
    const auto* panel = dynamic_cast<const Panel*>(this);
    const bool keyOnlyIfNeeded = panel && panel->becomesKeyOnlyIfNeeded();
    if (left) {
        if (!app.isActive() && !(styleMask_ & WindowStyleMask::NonactivatingPanel))
            app.activateIgnoringOtherApps();
        if (!isKeyWindow() && canBecomeKeyWindow() && (!keyOnlyIfNeeded || (hit && hit->needsPanelToBecomeKey())))
            makeKeyAndOrderFront();
    }
    if (!hit)
        return;
    // The panel stayed as it was because the view hit did not need it to be key, so the press goes
    // through without asking acceptsFirstMouse.
    const bool clickedThrough = keyOnlyIfNeeded && !isKeyWindow();
    // A left press that found the window behind is spent on bringing it forward, unless the view
    // accepts such a click. Returning here also keeps the view from being recorded for the drags
    // and release of a press it never saw.
    if (left && !wasFrontmost && canBecomeKeyWindow() && !clickedThrough && !hit->acceptsFirstMouse(&event))
        return;
    if (left && hit->acceptsFirstResponder())
        makeFirstResponder(hit.get());
    // Set before the view is called, so a handler can already pass the press on with
    // trackPressInView. The reference is weak: if the view goes away during the press, later drags
    // find no target and are dropped.
    mouseDownView_ = hit;
    switch (event.type()) {
    case EventType::LeftMouseDown:
        hit->mouseDown(event);
        break;
    case EventType::RightMouseDown:
        hit->rightMouseDown(event);
        break;
    default:
        hit->otherMouseDown(event);
        break;
    }
}

// Hands the rest of a press to another view. It does nothing unless the view that holds the press
// is still alive, so a late call cannot make a view receive drags when no press is under way.
void Window::trackPressInView(View* view)
{
    if (mouseDownView_.lock())
        mouseDownView_ = weakRef(view);
}

// A live resize takes left drags and the left release first; everything else goes to the view
// recorded at the press, wherever the pointer is now.
void Window::dispatchToMouseDownView(Event& event)
{
    const EventType type = event.type();
    if (liveResizeStartFrame_ && (type == EventType::LeftMouseDragged || type == EventType::LeftMouseUp)) {
        // The delegate or an observer may release the window during the resize, and its members
        // are still used afterwards.
        auto protect = ns::protect(this);
        resizeWithEvent(event);
        if (type == EventType::LeftMouseUp) {
            // Cleared before the notification, so observers find the resize finished and can set
            // the frame or start anew.
            liveResizeStartFrame_.reset();
            inLiveResize_ = false;
            postWindowNotification(WindowDidEndLiveResizeNotification);
        }
        return;
    }
    // Locked before the reset, which keeps the view alive for the call. Resetting before the
    // handler runs, not after, means a press recorded from within mouseUp is not wiped out.
    auto target = mouseDownView_.lock();
    if (type == EventType::LeftMouseUp || type == EventType::RightMouseUp || type == EventType::OtherMouseUp)
        mouseDownView_.reset();
    if (!target)
        return;
    switch (type) {
    case EventType::LeftMouseDragged:
        target->mouseDragged(event);
        break;
    case EventType::RightMouseDragged:
        target->rightMouseDragged(event);
        break;
    case EventType::OtherMouseDragged:
        target->otherMouseDragged(event);
        break;
    case EventType::LeftMouseUp:
        target->mouseUp(event);
        break;
    case EventType::RightMouseUp:
        target->rightMouseUp(event);
        break;
    default:
        target->otherMouseUp(event);
        break;
    }
}

// Each tracking area the pointer is inside, if it asked for moves, has its owner sent its own copy
// of the event naming that area. The first responder gets the original event, and only when the
// window accepts moves.
void Window::dispatchMouseMoved(Event& event)
{
    for (const auto& area : Application::shared().pointerTracker().insideAreas(this)) {
        if (!area->hasOption(TrackingAreaOption::MouseMoved))
            continue;
        auto moved = event.copyWithTrackingArea(area.get());
        PointerTracker::sendToOwner(*moved);
    }
    if (!acceptsMouseMoved_)
        return;
    Responder* responder = firstResponder();
    auto protectResponder = ns::protect(responder);
    responder->mouseMoved(event);
}

// The end of the line for a key. It is tried as a key equivalent, as cancel and as a step in the
// key-view loop, and only what is left counts as unhandled and beeps.
void Window::keyDown(Event& event)
{
    // A key no responder took is offered as a key equivalent: the default
    // and the cancel button answer Return, Enter and Escape, a button with a
    // plain key equivalent its key. (Keys with Command or Control were
    // offered before the first responder saw them.)
    const bool offered = event.modifierFlags() & (EventModifier::Command | EventModifier::Control);
    // Tab is held back from the key equivalents, so no button can claim it ahead of the key-view
    // loop.
    const uint16_t key = event.keyCode();
    if (!offered && key != KeyCode::Tab && contentView_ && contentView_->performKeyEquivalent(event))
        return;
    // Escape that no button took is the cancel command, sent up the
    // responder chain from the first responder.
    if (!offered && key == KeyCode::Escape && firstResponder()->tryToPerform("cancelOperation:", Value()))
        return;
    // Tab and Shift-Tab that no responder took move along the key-view
    // loop; with nowhere to go they are unhandled like any other key.
    if (!offered && key == KeyCode::Tab) {
        // Moving is judged by whether the first responder changed. The old pointer is only
        // compared, never followed, so it needs no reference.
        Responder* before = firstResponder();
        if (event.modifierFlags() & EventModifier::Shift)
            selectPreviousKeyView();
        else
            selectNextKeyView();
        if (firstResponder() != before)
            return;
    }
    // Keys with Command or Control skip every attempt above and come straight here.
    ++unhandledKeys_;
    beep();
}

Point Window::mouseLocationOutsideOfEventStream() const
{
    return convertPointFromScreen(Application::shared().mouseLocation());
}

// The number of the frontmost visible window at the point that takes mouse events, or 0. A nonzero
// belowWindowNumber starts the search just behind that window: with 7, 5, 3 from the front and 5
// given, only 3 is tested. If that window is not listed or not visible, the search starts at the
// front.
int64_t Window::windowNumberAtPoint(Point screenPoint, int64_t belowWindowNumber)
{
    // Walked in place, front to back, stopping at the first hit.
    const Application& app = Application::shared();
    if (app.isHidden())
        return 0;
    const auto& windows = app.windowOrder();
    auto it = windows.begin();
    if (belowWindowNumber != 0) {
        auto below = std::find_if(windows.begin(), windows.end(), [&](const Ref<Window>& w) {
            return w->windowNumber() == belowWindowNumber && w->isVisible();
        });
        if (below != windows.end())
            it = below + 1;
    }
    for (; it != windows.end(); ++it)
        if ((*it)->isVisible() && !(*it)->ignoresMouseEvents() && pointInRect(screenPoint, (*it)->frame()))
            return (*it)->windowNumber();
    return 0;
}

// Pointer tracking -----------------------------------------------------------------------------------

void Window::refreshPointerTracking()
{
    Application::shared().pointerTracker().refresh();
}

// Rebuilds the list only when it is dirty, and raises the generation each time so that a cached
// result can be recognised as stale. The reference is to the member itself, whose contents the
// next rebuild replaces.
const std::vector<ViewTreeNode>& Window::trackingNodes()
{
    if (trackingNodesDirty_) {
        // Cleared before collecting, so a change reported meanwhile marks the list dirty again
        // instead of being lost.
        trackingNodesDirty_ = false;
        trackingNodes_ = PointerTracker::collectTrackedViews(contentView_.get());
        ++trackingNodesGeneration_;
    }
    return trackingNodes_;
}

TrackingAreaIndex& Window::trackingAreaIndex()
{
    if (!trackingIndex_)
        trackingIndex_ = std::make_shared<TrackingAreaIndex>();
    return *trackingIndex_;
}

void Window::trackingAreasDidChange()
{
    // The tracker is told only on the step from clean to dirty, so a run of changes notes a
    // registered window once until trackingNodes is next called. A refresh is requested every
    // time.
    if (!trackingNodesDirty_ && registered_)
        Application::shared().pointerTracker().noteTrackingNodesDirty(this);
    trackingNodesDirty_ = true;
    Application::shared().pointerTracker().setNeedsRefresh();
}

// Cursor rects ---------------------------------------------------------------------------------------

void Window::invalidateCursorRectsForView(View* view)
{
    if (!view || cursorRectsAllInvalid_)
        return;
    // 32 entries are kept; the next call drops them and marks the whole tree. A view queued twice
    // counts twice.
    if (invalidCursorViews_.size() >= kWindowCursorInvalidLimit) {
        cursorRectsAllInvalid_ = true;
        invalidCursorViews_.clear();
        return;
    }
    invalidCursorViews_.push_back(weakRef(view));
}

void Window::resetCursorRects()
{
    cursorRectsAllInvalid_ = true;
    ensureCursorRects();
}

// Brings the rects up to date before a lookup, either for the whole tree or for the queued views
// alone, and returns at once when nothing is invalid.
void Window::ensureCursorRects()
{
    if (cursorRectsAllInvalid_) {
        // Cleared first, because invalidateCursorRectsForView ignores calls while it is set: a
        // view that invalidates itself during its reset is then queued for the next pass.
        cursorRectsAllInvalid_ = false;
        invalidCursorViews_.clear();
        std::vector<Ref<View>> stack;
        if (contentView_)
            stack.push_back(contentView_);
        while (!stack.empty()) {
            Ref<View> view = std::move(stack.back());
            stack.pop_back();
            if (view->isHidden())
                continue;  // asked again when shown (the tree change invalidates all)
            view->discardCursorRects();
            view->resetCursorRects();
            for (const auto& subview : view->subviews())
                stack.push_back(subview);
        }
    } else if (!invalidCursorViews_.empty()) {
        // Taken out of the member so that resets may queue views while the loop runs. A moved-from
        // vector has no promised contents, hence the clear.
        auto views = std::move(invalidCursorViews_);
        invalidCursorViews_.clear();
        // The node list holds the views with rects and their ancestors, and
        // probes read geometry live: only a view gaining its first rect or
        // losing its last changes it (a scrolled view, say, usually not).
        bool nodesChanged = false;
        for (const auto& weak : views) {
            auto view = weak.lock();
            // Since it was queued, the view may have been freed, moved to another window or
            // hidden.
            if (!view || view->window() != this || view->isHiddenOrHasHiddenAncestor())
                continue;
            const bool had = !view->cursorRects().empty();
            view->discardCursorRects();
            view->resetCursorRects();
            // Going from two rects to three keeps the node list; going from none to one, or from
            // one to none, rebuilds it.
            nodesChanged = nodesChanged || had != !view->cursorRects().empty();
        }
        if (!nodesChanged)
            return;
    } else {
        return;
    }
    cursorNodes_ = PointerTracker::collectViews(contentView_.get(), windowViewHasCursorRects);
}

std::optional<CursorKind> Window::cursorRectAt(Point pointInWindow)
{
    const std::optional<CursorRect> entry = cursorRectEntryAt(pointInWindow);
    return entry ? std::optional<CursorKind>(entry->cursor) : std::nullopt;
}

// The view in front wins, and within a view the rect added last. Each rect is first cut to the
// visible part of its view, so one scrolled out of sight does not match.
std::optional<CursorRect> Window::cursorRectEntryAt(Point pointInWindow)
{
    ensureCursorRects();
    const auto probes = PointerTracker::probe(cursorNodes_, pointInWindow);
    // Backwards through drawing order is front to back.
    for (size_t i = probes.size(); i-- > 0;) {
        const auto& probe = probes[i];
        if (!probe.view || probe.hidden)
            continue;
        const auto& rects = probe.view->cursorRects();
        for (auto it = rects.rbegin(); it != rects.rend(); ++it)
            if (pointInRect(probe.point, intersectionRect(it->rect, probe.visible)))
                return *it;
    }
    return std::nullopt;
}

// Here a point without a rect and a rect that asks for the arrow look the same; cursorRectAt tells
// them apart.
CursorKind Window::cursorAt(Point pointInWindow)
{
    return cursorRectAt(pointInWindow).value_or(CursorKind::Arrow);
}

} // namespace ns
