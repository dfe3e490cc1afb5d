/*
 * Runs a window around its content view: geometry, ordering, key and main status, sheets, keyboard
 * focus, layout and display. Frame changes meet in setFrameInternal(), which lays the content out
 * before it notifies anyone. Drawing is queued by setNeedsDisplayPass(); the pass lays out,
 * updates the content view's recording and keeps it, and backingStore() replays it when asked.
 * Registration with the application waits for ensureRegistered(), because it needs a shared owner.
 * Notifications and delegate calls can run code that lets go of the window, so methods making them
 * hold a reference first.
 */
#include "ns/Window.h"

#include "ns/Accessibility.h"
#include "ns/AnimationContext.h"
#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/FiniteValues.h"
#include "ns/FocusRing.h"
#include "ns/GraphicsContext.h"
#include "ns/Toolbar.h"
#include "ns/ToolbarView.h"
#include "ns/LayoutEngine.h"
#include "ns/NotificationCenter.h"
#include "ns/PreferredKeyViews.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/ScreenReader.h"
#include "ns/ScrollView.h"
#include "ns/Sound.h"
#include "ns/TextView.h"
#include "ns/Thread.h"
#include "ns/TrackingAreaIndex.h"
#include "ns/View.h"
#include "ns/ViewRecording.h"
#include "ns/WindowTreeDump.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

namespace ns {

// The strings are AppKit's own notification names, so an observer that registers by the platform's
// name is matched. postWindowNotification() sends them with the window as the object.
const char* const WindowDidBecomeKeyNotification = "NSWindowDidBecomeKeyNotification";
const char* const WindowDidResignKeyNotification = "NSWindowDidResignKeyNotification";
const char* const WindowDidBecomeMainNotification = "NSWindowDidBecomeMainNotification";
const char* const WindowDidResignMainNotification = "NSWindowDidResignMainNotification";
const char* const WindowWillCloseNotification = "NSWindowWillCloseNotification";
const char* const WindowDidResizeNotification = "NSWindowDidResizeNotification";
const char* const WindowWillStartLiveResizeNotification = "NSWindowWillStartLiveResizeNotification";
const char* const WindowDidEndLiveResizeNotification = "NSWindowDidEndLiveResizeNotification";
const char* const WindowDidMoveNotification = "NSWindowDidMoveNotification";
const char* const WindowWillMiniaturizeNotification = "NSWindowWillMiniaturizeNotification";
const char* const WindowDidMiniaturizeNotification = "NSWindowDidMiniaturizeNotification";
const char* const WindowDidDeminiaturizeNotification = "NSWindowDidDeminiaturizeNotification";
const char* const WindowWillEnterFullScreenNotification = "NSWindowWillEnterFullScreenNotification";
const char* const WindowDidEnterFullScreenNotification = "NSWindowDidEnterFullScreenNotification";
const char* const WindowWillExitFullScreenNotification = "NSWindowWillExitFullScreenNotification";
const char* const WindowDidExitFullScreenNotification = "NSWindowDidExitFullScreenNotification";
const char* const WindowDidChangeOcclusionStateNotification = "NSWindowDidChangeOcclusionStateNotification";
const char* const WindowDidChangeScreenNotification = "NSWindowDidChangeScreenNotification";
const char* const WindowWillBeginSheetNotification = "NSWindowWillBeginSheetNotification";
const char* const WindowDidEndSheetNotification = "NSWindowDidEndSheetNotification";
const char* const WindowWillMoveNotification = "NSWindowWillMoveNotification";

namespace {

// Numbers start at 1, which leaves 0 free to mean "no window" in orderWindow().
std::atomic<int64_t> gNextWindowNumber{1};

// Whether the frame sets height aside for a title bar. Full-size content and full screen set none
// aside, even for a titled window. The toolbar's height hangs on the same answer.
bool windowHasTitleBar(uint64_t mask)
{
    return (mask & WindowStyleMask::Titled) && !(mask & WindowStyleMask::FullSizeContentView) &&
           !(mask & WindowStyleMask::FullScreen);
}

// Two 100 by 50 rectangles set 60 apart sideways overlap by 40 by 50, which is 2000. Rectangles
// that only touch, or lie apart, give 0 and not a negative product.
double windowOverlapArea(const Rect& a, const Rect& b)
{
    double x0 = std::max(a.origin.x, b.origin.x);
    double y0 = std::max(a.origin.y, b.origin.y);
    double x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    double y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    return (x1 > x0 && y1 > y0) ? (x1 - x0) * (y1 - y0) : 0;
}

} // namespace

// The content view is made here but not attached: a window under construction has no shared owner
// yet. ensureRegistered() attaches it later.
Window::Window(Rect contentRect, uint64_t styleMask)
    : number_(gNextWindowNumber++),
      styleMask_(styleMask),
      frame_(frameRectForContentRect(contentRect, styleMask)),
      contentView_(make<View>(Rect(0, 0, contentRect.size.width, contentRect.size.height)))
{
    contentView_->setAutoresizingMask(AutoresizingMask::WidthSizable | AutoresizingMask::HeightSizable);
    // The actions the standard Window menu items send to the key window.
    registerAction("performClose:", [this](const Value&) { performClose(); });
    // The style is checked here because miniaturize() itself does not look at it. A window without
    // the Miniaturizable bit ignores the menu item.
    registerAction("performMiniaturize:", [this](const Value&) {
        if (styleMask_ & WindowStyleMask::Miniaturizable)
            miniaturize();
    });
    registerAction("performZoom:", [this](const Value&) {
        if (isZoomable())
            zoom();
    });
    registerAction("toggleFullScreen:", [this](const Value&) { toggleFullScreen(); });
    registerAction("toggleToolbarShown:", [this](const Value&) { toggleToolbarShown(); });
}

Window::~Window()
{
    // A window that was never registered has nothing to take back from the application.
    if (registered_)
        Application::windowDestroyed(this, weakSelf());
}

// Registers the window once a shared owner holds it, and may be called any number of times.
// contentView() calls it, so for many windows the first use of the content view is what registers
// them.
void Window::ensureRegistered()
{
    if (registered_ || !isShared())
        return;
    // Set before the calls below, so that a call coming back through contentView() returns at
    // once.
    registered_ = true;
    Application::shared().registerWindow(this);
    if (contentView_ && contentView_->window() != this) {
        contentView_->setNextResponder(this);
        contentView_->attachToWindow(this);
    }
}

void Window::postWindowNotification(const char* name)
{
    NotificationCenter::defaultCenter().postNotificationName(name, this);
}

// Look -----------------------------------------------------------------------------------

void Window::setStyleMask(uint64_t mask)
{
    if (mask == styleMask_)
        return;
    styleMask_ = mask;
    // The frame stays as it is, so a title bar that comes or goes is paid for by the content
    // height.
    layoutContentView();
}

void Window::setTitle(std::string title)
{
    if (title == title_)
        return;
    title_ = std::move(title);
    dumpDidChange();
}

void Window::dumpDidChange()
{
    // Both steps are needed: the window's cached dump is marked stale, and the tree is reported as
    // changed.
    dumpCache_.stale = true;
    windowTreeDidChange();
}

void Window::setLevel(int level)
{
    if (level == level_)
        return;
    level_ = level;
    dumpDidChange();
    Application::shared().windowLevelChanged(this);
}

// Geometry ----------------------------------------------------------------------------------

Rect Window::frameRectForContentRect(Rect content, uint64_t styleMask)
{
    // Only the height grows. The origin is the bottom-left corner, so the bar is added above the
    // content.
    if (windowHasTitleBar(styleMask))
        content.size.height += kTitleBarHeight;
    return content;
}

Rect Window::contentRectForFrameRect(Rect frame, uint64_t styleMask)
{
    // A frame lower than its title bar gives a content height of 0, not a negative one. Converting
    // back then yields a taller frame than the one given.
    if (windowHasTitleBar(styleMask))
        frame.size.height = std::max(0.0, frame.size.height - kTitleBarHeight);
    return frame;
}

// The member forms add the toolbar to what the static ones know from the style mask alone.
Rect Window::frameRectForContentRect(Rect content) const
{
    Rect frame = frameRectForContentRect(content, styleMask_);
    frame.size.height += shownToolbarHeight();
    return frame;
}

Rect Window::contentRectForFrameRect(Rect frame) const
{
    Rect content = contentRectForFrameRect(frame, styleMask_);
    content.size.height = std::max(0.0, content.size.height - shownToolbarHeight());
    return content;
}

double Window::shownToolbarHeight() const
{
    // A toolbar takes up room only below a title bar, so it counts as 0 high in full screen.
    if (!toolbar_ || !windowHasTitleBar(styleMask_))
        return 0;
    return toolbar_->height();
}

// Toolbar -----------------------------------------------------------------------------------

void Window::setToolbar(Ref<Toolbar> toolbar)
{
    if (toolbar == toolbar_)
        return;
    auto protect = ns::protect(this);
    if (toolbar_) {
        // The old toolbar lets go of the window completely before the new one is stored, so the
        // two are not attached at the same time.
        toolbar_->view()->attachToWindow(nullptr);
        toolbar_->setWindow(nullptr);
    }
    toolbar_ = std::move(toolbar);
    if (toolbar_) {
        toolbar_->setWindow(this);
        toolbar_->view()->attachToWindow(this);
    }
    // Comes after the swap because the content height depends on the new toolbar. The items are
    // validated last, once they have been laid out.
    toolbarHeightDidChange();
    if (toolbar_ && toolbar_->isVisible())
        toolbar_->validateVisibleItems();
}

void Window::toggleToolbarShown(Object*)
{
    if (toolbar_)
        toolbar_->setVisible(!toolbar_->isVisible());
}

void Window::toolbarHeightDidChange()
{
    layoutContentView();
    setNeedsDisplayPass();
    dumpDidChange();
}

void Window::layoutToolbar()
{
    if (!toolbar_)
        return;
    ToolbarView* view = toolbar_->view();
    const double height = shownToolbarHeight();
    // A toolbar without height is hidden and keeps its old frame.
    view->setHidden(height <= 0);
    if (height <= 0)
        return;
    const Rect content = contentRectForFrameRect(frame_);
    // In window coordinates the toolbar begins where the content ends. With a content height of
    // 400 and a toolbar of 50 it covers y from 400 to 450.
    view->setFrame(Rect(0, content.size.height, frame_.size.width, height));
    view->layout();
}

View* Window::hitTestView(Point pointInWindow)
{
    // The toolbar is asked before the content. A hit on the bar itself rather than on something in
    // it does not count, and the content view is asked instead.
    if (toolbar_ && shownToolbarHeight() > 0) {
        ToolbarView* bar = toolbar_->view();
        if (View* hit = bar->hitTest(pointInWindow); hit && hit != bar)
            return hit;
    }
    return contentView_ ? contentView_->hitTest(pointInWindow) : nullptr;
}

void Window::setFrame(Rect frame, bool)
{
    setFrameInternal(frame, true);
}

void Window::setFrame(Rect frame, bool display, bool animate)
{
    if (!animate) {
        setFrame(frame, display);
        return;
    }
    // The frame is set at once; the animation is only recorded, with its start, end and length.
    // The start and the time have to be taken first, since both are read from frame_.
    Rect from = frame_;
    double seconds = animationResizeTime(frame);
    setFrame(frame, display);
    AnimationContext::recordAnimatedChange(this, "frame", from, frame_, seconds, false);
}

// 0.2 seconds for each 150 points of the larger size change. Growing from 800 to 1100 wide is 300
// points and takes 0.4 seconds; a plain move takes 0.
double Window::animationResizeTime(Rect frame) const
{
    double change = std::max(std::fabs(frame.size.width - frame_.size.width),
                             std::fabs(frame.size.height - frame_.size.height));
    return 0.2 * change / 150.0;
}

// Each frame change ends up here. The new frame is clamped and stored, child windows are moved and
// the content is laid out, and only then are observers told, so they find the window already
// consistent. With notify false the move, resize and screen notices are left out.
void Window::setFrameInternal(Rect frame, bool notify)
{
    NS_ASSERT_MAIN_THREAD("Window::setFrame");
    if (!acceptFinite(contentView(), "window frame", frame))
        return;
    auto protect = ns::protect(this);
    // std::clamp needs its lower bound to be no greater than its upper one. With a minimum of 200
    // and a maximum of 100 the upper bound becomes 200, so the minimum wins.
    frame.size.width = std::clamp(frame.size.width, minSize_.width, std::max(minSize_.width, maxSize_.width));
    frame.size.height = std::clamp(frame.size.height, minSize_.height, std::max(minSize_.height, maxSize_.height));
    if (frame == frame_)
        return;
    Rect old = frame_;
    // Read before frame_ changes, because screen() is worked out from frame_.
    auto oldScreen = screen();
    const double oldScale = backingScaleFactor();
    frame_ = frame;
    Application::shared().windowHitAreaChanged();
    dumpDidChange();
    double dx = frame.origin.x - old.origin.x;
    double dy = frame.origin.y - old.origin.y;
    if (dx != 0 || dy != 0) {
        // Children move by the same distance and keep their size. The call recurses, so their own
        // children follow too.
        for (auto& child : children_) {
            Rect f = child->frame();
            child->setFrameInternal(Rect(f.origin.x + dx, f.origin.y + dy, f.size.width, f.size.height), true);
        }
    }
    layoutContentView();
    updateOcclusion();
    if (visible_)
        refreshPointerTracking();
    if (!notify)
        return;
    if (dx != 0 || dy != 0) {
        postWindowNotification(WindowDidMoveNotification);
        if (auto d = ns::protect(delegate_))
            d->windowDidMove(this);
    }
    if (old.size != frame.size) {
        postWindowNotification(WindowDidResizeNotification);
        if (auto d = ns::protect(delegate_))
            d->windowDidResize(this);
    }
    // Asked anew after the notices above, since an observer may have moved the window again.
    if (screen() != oldScreen) {
        postWindowNotification(WindowDidChangeScreenNotification);
        if (auto d = ns::protect(delegate_))
            d->windowDidChangeScreen(this);
        backingScaleMayHaveChanged(oldScale);
    }
}

void Window::layoutContentView()
{
    if (!contentView_)
        return;
    Rect content = contentRectForFrameRect(frame_);
    contentView_->setFrame(Rect(0, 0, content.size.width, content.size.height));
    layoutToolbar();
}

void Window::setFrameOrigin(Point origin)
{
    setFrame(Rect(origin, frame_.size), true);
}

void Window::dragFrameOriginTo(Point origin)
{
    // movable_ stops drags only; setFrameOrigin() and setFrame() still move the window.
    if (!movable_)
        return;
    auto protect = ns::protect(this);
    postWindowNotification(WindowWillMoveNotification);
    if (auto d = ns::protect(delegate_))
        d->windowWillMove(this);
    setFrameOrigin(origin);
}

void Window::setFrameTopLeftPoint(Point topLeft)
{
    // y grows upwards, so the origin lies one height below the top. A top of 700 and a height of
    // 300 give an origin y of 400.
    setFrame(Rect(topLeft.x, topLeft.y - frame_.size.height, frame_.size.width, frame_.size.height), true);
}

void Window::setContentSize(Size size)
{
    Rect content = contentRectForFrameRect(frame_);
    Rect f = frameRectForContentRect(Rect(content.origin, size));
    // Keep the top edge where it is, as the platform does.
    f.origin.y = frame_.origin.y + frame_.size.height - f.size.height;
    setFrame(f, true);
}

void Window::center()
{
    // A window that overlaps no screen is centred on the main one. With no screen at all it stays
    // put.
    auto s = screen();
    if (!s)
        s = Screen::mainScreen();
    if (!s)
        return;
    Rect v = s->visibleFrame();
    double x = v.origin.x + (v.size.width - frame_.size.width) / 2;
    // Slightly above the middle, as the platform places centred windows.
    double y = v.origin.y + (v.size.height - frame_.size.height) * 2 / 3;
    setFrameOrigin(Point{x, y});
}

// The screen that shows the largest part of the frame. The comparison is strict, so on a tie the
// earlier screen stays. A window that is off every screen, or has no area, gets null.
Ref<Screen> Window::screen() const
{
    Ref<Screen> best;
    double bestArea = 0;
    for (auto& s : Screen::screens()) {
        double area = windowOverlapArea(frame_, s->frame());
        if (area > bestArea) {
            bestArea = area;
            best = s;
        }
    }
    return best;
}

Point Window::convertPointToScreen(Point p) const
{
    // Window coordinates start at the frame's bottom-left corner, so converting is a plain shift
    // without scaling.
    return {frame_.origin.x + p.x, frame_.origin.y + p.y};
}

Point Window::convertPointFromScreen(Point p) const
{
    return {p.x - frame_.origin.x, p.y - frame_.origin.y};
}

Rect Window::convertRectToScreen(Rect r) const
{
    return Rect(convertPointToScreen(r.origin), r.size);
}

Rect Window::convertRectFromScreen(Rect r) const
{
    return Rect(convertPointFromScreen(r.origin), r.size);
}

View* Window::contentView() const
{
    // Reading the content view may be the first use of the window, so even this const getter
    // registers it.
    const_cast<Window*>(this)->ensureRegistered();
    return contentView_.get();
}

Ref<View> Window::contentViewRef() const
{
    const_cast<Window*>(this)->ensureRegistered();
    return contentView_;
}

void Window::setContentView(Ref<View> view)
{
    NS_ASSERT_MAIN_THREAD("Window::setContentView");
    ensureRegistered();
    if (view == contentView_)
        return;
    if (contentView_) {
        // The old view leaves in steps while it is still the content view: its constraints go from
        // the engine, then any focus inside it is given up, and only then is it detached.
        viewTreeWillLeave(contentView_.get());
        viewWillLeaveWindow(contentView_.get());
        contentView_->attachToWindow(nullptr);
        contentView_->setNextResponder(nullptr);
    }
    contentView_ = std::move(view);
    dumpDidChange();
    setNeedsDisplayPass();
    if (!contentView_) {
        viewHierarchyDidChange();
        return;
    }
    // The new view may still sit in another tree, which has to give it up before it can be the
    // root here.
    contentView_->removeFromSuperview();
    Rect content = contentRectForFrameRect(frame_);
    contentView_->setFrame(Rect(0, 0, content.size.width, content.size.height));
    contentView_->setNextResponder(this);
    // Without a shared owner the attachment is left to ensureRegistered().
    if (isShared())
        contentView_->attachToWindow(this);
    viewHierarchyDidChange();
}

// Ordering ------------------------------------------------------------------------------------

bool Window::isVisible() const
{
    // visible_ alone says the window was ordered in. It stays set while the window is miniaturised
    // or the application is hidden, so the two can differ.
    return visible_ && !miniaturized_ && !Application::shared().isHidden();
}

void Window::setIgnoresMouseEvents(bool ignores)
{
    ignoresMouseEvents_ = ignores;
    Application::shared().windowHitAreaChanged();
}

void Window::setVisibleFlag(bool visible)
{
    visible_ = visible;
    Application::shared().windowHitAreaChanged();
    // The flag is set first, because updateOcclusion() works out the new state from isVisible().
    updateOcclusion();
}

void Window::orderFront()
{
    orderWindow(WindowOrderingMode::Above, 0);
}

void Window::orderFrontRegardless()
{
    orderFront();
}

void Window::orderBack()
{
    orderWindow(WindowOrderingMode::Below, 0);
}

void Window::orderOut()
{
    orderWindow(WindowOrderingMode::Out, 0);
}

void Window::orderWindow(WindowOrderingMode place, int64_t relativeTo)
{
    NS_ASSERT_MAIN_THREAD("Window::orderWindow");
    ensureRegistered();
    auto& app = Application::shared();
    if (place == WindowOrderingMode::Out) {
        // A window already out stops here, so close() may order out a sheet that endSheet() has
        // already hidden.
        if (!visible_)
            return;
        // Children and the sheet leave first, so none of them is left standing without its parent.
        for (auto& child : children_)
            child->orderOut();
        if (sheet_)
            sheet_->orderOut();
        visible_ = false;
        app.windowOrderedOut(this);
        updateOcclusion();
        refreshPointerTracking();
        return;
    }
    // 0 means no particular window to be placed against; orderFront() and orderBack() pass it.
    Window* relative = relativeTo ? app.windowWithWindowNumber(relativeTo) : nullptr;
    app.windowOrdered(this, int(place), relative);
    visible_ = true;
    updateOcclusion();
    // Children and an attached sheet stay above their parent.
    for (auto& child : children_)
        child->orderWindow(WindowOrderingMode::Above, number_);
    if (sheet_)
        sheet_->orderWindow(WindowOrderingMode::Above, number_);
    refreshPointerTracking();
}

void Window::makeKeyAndOrderFront()
{
    // A miniaturised window comes back from the Dock.
    if (miniaturized_)
        deminiaturize();
    // Ordering in must come before the main step, since canBecomeMainWindow() demands a visible
    // window.
    orderFront();
    makeKeyWindow();
    if (canBecomeMainWindow())
        makeMainWindow();
}

// Key and main ---------------------------------------------------------------------------------

bool Window::isKeyWindow() const
{
    return Application::shared().keyWindow() == this;
}

bool Window::isMainWindow() const
{
    return Application::shared().mainWindow() == this;
}

bool Window::canBecomeKeyWindow() const
{
    // Either bit is enough: a resizable window without a title bar can still take the keys.
    // Becoming main asks for visibility as well.
    return (styleMask_ & (WindowStyleMask::Titled | WindowStyleMask::Resizable)) != 0;
}

bool Window::canBecomeMainWindow() const
{
    return isVisible() && (styleMask_ & (WindowStyleMask::Titled | WindowStyleMask::Resizable)) != 0;
}

void Window::makeKeyWindow()
{
    NS_ASSERT_MAIN_THREAD("Window::makeKeyWindow");
    ensureRegistered();
    if (!canBecomeKeyWindow())
        return;
    Application::shared().setKeyWindow(this);
}

void Window::makeMainWindow()
{
    ensureRegistered();
    if (!canBecomeMainWindow())
        return;
    Application::shared().setMainWindow(this);
}

void Window::becomeKeyWindow()
{
    auto protect = ns::protect(this);
    // The initial first responder is used only while the window itself holds the focus. A window
    // that comes back to key keeps the view that had it.
    if (firstResponder() == this)
        if (View* initial = initialFirstResponder())
            makeFirstResponder(initial);
    postAccessibilityFocusChange();
    postWindowNotification(WindowDidBecomeKeyNotification);
    if (auto d = ns::protect(delegate_))
        d->windowDidBecomeKey(this);
}

void Window::resignKeyWindow()
{
    auto protect = ns::protect(this);
    postWindowNotification(WindowDidResignKeyNotification);
    if (auto d = ns::protect(delegate_))
        d->windowDidResignKey(this);
}

void Window::becomeMainWindow()
{
    auto protect = ns::protect(this);
    postWindowNotification(WindowDidBecomeMainNotification);
    if (auto d = ns::protect(delegate_))
        d->windowDidBecomeMain(this);
}

void Window::resignMainWindow()
{
    auto protect = ns::protect(this);
    postWindowNotification(WindowDidResignMainNotification);
    if (auto d = ns::protect(delegate_))
        d->windowDidResignMain(this);
}

// Closing, miniaturising, full screen -------------------------------------------------------------

void Window::close()
{
    NS_ASSERT_MAIN_THREAD("Window::close");
    auto protect = ns::protect(this);
    postWindowNotification(WindowWillCloseNotification);
    if (auto d = ns::protect(delegate_))
        d->windowWillClose(this);
    // The window is taken from its parent before it is ordered out. If it is a shown sheet, ending
    // it runs the parent's handler with Stop and lets a queued sheet follow.
    if (Window* parent = parentWindow())
        parent->removeChildWindow(this);
    if (Window* parent = sheetParent())
        parent->endSheet(this, ModalResponse::Stop);
    orderOut();
}

void Window::performClose()
{
    auto protect = ns::protect(this);
    // A window's own sheet holds it open until the sheet ends.
    if (!(styleMask_ & WindowStyleMask::Closable) || attachedSheet()) {
        beep();
        return;
    }
    // Only this route asks the delegate, which can refuse. close() goes ahead without asking.
    if (auto d = ns::protect(delegate_))
        if (!d->windowShouldClose(this))
            return;
    close();
}

void Window::miniaturize()
{
    auto protect = ns::protect(this);
    if (miniaturized_)
        return;
    postWindowNotification(WindowWillMiniaturizeNotification);
    if (auto d = ns::protect(delegate_))
        d->windowWillMiniaturize(this);
    // Set before a new key window is chosen, so that isVisible() already answers false for this
    // one.
    miniaturized_ = true;
    Application::shared().windowHitAreaChanged();
    Application::shared().chooseNewKeyAndMainWindow(this);
    updateOcclusion();
    refreshPointerTracking();
    postWindowNotification(WindowDidMiniaturizeNotification);
    if (auto d = ns::protect(delegate_))
        d->windowDidMiniaturize(this);
}

void Window::deminiaturize()
{
    auto protect = ns::protect(this);
    if (!miniaturized_)
        return;
    // Cleared before ordering in, or the occlusion update in orderFront() would still find the
    // window invisible.
    miniaturized_ = false;
    Application::shared().windowHitAreaChanged();
    orderFront();
    postWindowNotification(WindowDidDeminiaturizeNotification);
    if (auto d = ns::protect(delegate_))
        d->windowDidDeminiaturize(this);
    makeKeyWindow();
}

void Window::toggleFullScreen()
{
    auto protect = ns::protect(this);
    if (collectionBehavior_ & WindowCollectionBehavior::FullScreenNone)
        return;
    if (!isFullScreen()) {
        auto s = screen();
        if (!s)
            s = Screen::mainScreen();
        if (!s)
            return;
        postWindowNotification(WindowWillEnterFullScreenNotification);
        if (auto d = ns::protect(delegate_))
            d->windowWillEnterFullScreen(this);
        savedFrame_ = frame_;
        // The bit goes in before the new frame is laid out, so the content is measured without
        // title bar or toolbar.
        styleMask_ |= WindowStyleMask::FullScreen;
        // The delegate may choose another size; the window is centred on
        // its screen then.
        const Rect screenFrame = s->frame();
        Size size = screenFrame.size;
        if (auto d = ns::protect(delegate_))
            size = d->windowWillUseFullScreenContentSize(this, size);
        // On a 1600 by 1000 screen a chosen size of 1200 by 800 is placed 200 in from the left and
        // 100 up.
        setFrameInternal(Rect(screenFrame.origin.x + (screenFrame.size.width - size.width) / 2,
                              screenFrame.origin.y + (screenFrame.size.height - size.height) / 2, size.width,
                              size.height),
                         true);
        // setFrameInternal() returns early when the frame does not change, yet the style bit has
        // changed the content height. This call fits the content in that case too.
        layoutContentView();
        postWindowNotification(WindowDidEnterFullScreenNotification);
        if (auto d = ns::protect(delegate_))
            d->windowDidEnterFullScreen(this);
        return;
    }
    postWindowNotification(WindowWillExitFullScreenNotification);
    if (auto d = ns::protect(delegate_))
        d->windowWillExitFullScreen(this);
    styleMask_ &= ~WindowStyleMask::FullScreen;
    // The bit is already cleared here, so the restored frame is laid out with its title bar again.
    setFrameInternal(savedFrame_, true);
    layoutContentView();
    postWindowNotification(WindowDidExitFullScreenNotification);
    if (auto d = ns::protect(delegate_))
        d->windowDidExitFullScreen(this);
}

bool Window::isZoomable() const
{
    return (styleMask_ & WindowStyleMask::Resizable) && !isFullScreen();
}

void Window::zoom()
{
    if (!isZoomable())
        return;
    // zoomed_ decides the direction: set, it brings back the saved frame; clear, it saves the
    // current frame and fills the visible part of the screen. Size limits still apply through
    // setFrame().
    if (zoomed_) {
        zoomed_ = false;
        setFrame(savedFrame_, true);
        return;
    }
    auto s = screen();
    if (!s)
        s = Screen::mainScreen();
    if (!s)
        return;
    savedFrame_ = frame_;
    zoomed_ = true;
    setFrame(s->visibleFrame(), true);
}

uint64_t Window::occlusionState() const
{
    return occlusion_;
}

void Window::updateOcclusion()
{
    auto protect = ns::protect(this);
    uint64_t state = isVisible() ? WindowOcclusionState::Visible : 0;
    // Callers may run this after any change that could matter; observers hear of it only when the
    // state is different.
    if (state == occlusion_)
        return;
    // Stored before anyone is told, so a callback that leads back here finds the state settled.
    occlusion_ = state;
    windowTreeDidChange();
    postWindowNotification(WindowDidChangeOcclusionStateNotification);
    if (auto d = ns::protect(delegate_))
        d->windowDidChangeOcclusionState(this);
}

// Child windows and sheets ----------------------------------------------------------------------

void Window::addChildWindow(Ref<Window> child, WindowOrderingMode place)
{
    if (!child || child.get() == this)
        return;
    ensureRegistered();
    // A child has one parent, so it leaves the old one first.
    if (Window* oldParent = child->parentWindow())
        oldParent->removeChildWindow(child.get());
    // The parent owns its children and a child only knows its parent weakly, so the two do not
    // keep each other alive.
    child->parent_ = std::static_pointer_cast<Window>(shared_from_this());
    children_.push_back(child);
    // While the parent is out the child is just listed; orderWindow() brings it in along with the
    // parent.
    if (visible_)
        child->orderWindow(place == WindowOrderingMode::Below ? WindowOrderingMode::Below : WindowOrderingMode::Above,
                           number_);
}

void Window::removeChildWindow(Window* child)
{
    auto it = std::find_if(children_.begin(), children_.end(), [&](const Ref<Window>& w) { return w.get() == child; });
    if (it == children_.end())
        return;
    (*it)->parent_.reset();
    // Comes after the parent link is cleared, since the list may hold the last reference to the
    // child.
    children_.erase(it);
}

std::vector<Ref<Window>> Window::childWindows() const
{
    return children_;
}

namespace {

// Stands over a scroll view's area for the overlay scrollers' drawing; it
// keeps the scroll view alive.
class ScrollViewMirrorView : public View {
public:
    // The base class is initialised before source_, so the frame is read while source still holds
    // the scroll view.
    explicit ScrollViewMirrorView(Ref<ScrollView> source)
        : View(source->frame())
        , source_(std::move(source))
    {
    }
    std::string className() const override { return "NSScrollViewMirrorView"; }
    ScrollView* source() const { return source_.get(); }

private:
    Ref<ScrollView> source_;
};

} // namespace

void Window::attachScrollViewMirrorView(ScrollView& scrollView)
{
    // One mirror for each scroll view. The static_cast relies on the list holding nothing but
    // ScrollViewMirrorView objects, which is what this method adds.
    for (const Ref<View>& mirror : scrollViewMirrors_)
        if (static_cast<ScrollViewMirrorView*>(mirror.get())->source() == &scrollView)
            return;
    scrollViewMirrors_.push_back(make<ScrollViewMirrorView>(protect(&scrollView)));
}

void Window::removeScrollViewMirrorViews()
{
    // Released after the list is empty: a scroll view going may reach back.
    std::vector<Ref<View>> mirrors = std::move(scrollViewMirrors_);
    scrollViewMirrors_.clear();
}

Window* Window::parentWindow() const
{
    // The result is a plain pointer and does not keep the parent alive. It is null once the parent
    // has gone.
    return parent_.lock().get();
}

void Window::beginSheet(Ref<Window> sheet, std::function<void(int64_t)> handler)
{
    auto protect = ns::protect(this);
    if (!sheet || sheet.get() == this)
        return;
    ensureRegistered();
    // A window shows one sheet at a time. Later ones wait in order, and endSheet() starts the
    // next.
    if (sheet_) {
        pendingSheets_.push_back({std::move(sheet), std::move(handler)});
        return;
    }
    postWindowNotification(WindowWillBeginSheetNotification);
    if (auto d = ns::protect(delegate_))
        d->windowWillBeginSheet(this);
    sheet_ = sheet;
    sheetHandler_ = std::move(handler);
    sheet->sheetParent_ = std::static_pointer_cast<Window>(shared_from_this());
    // Slides out below the title bar, centred on the parent.
    Rect content = contentRectForFrameRect(frame_);
    Rect f = sheet->frame();
    // With a parent at x 100 and 800 wide, a sheet 400 wide goes to x 300. Its top meets the top
    // of the content area, which also lies below a shown toolbar.
    f.origin.x = frame_.origin.x + (frame_.size.width - f.size.width) / 2;
    f.origin.y = content.origin.y + content.size.height - f.size.height;
    // The sheet is being placed, not moved by anyone, so no move or resize notices go out for it.
    sheet->setFrameInternal(f, false);
    sheet->orderWindow(WindowOrderingMode::Above, number_);
    sheet->makeKeyWindow();
}

void Window::endSheet(Window* sheet, int64_t returnCode)
{
    auto protect = ns::protect(this);
    if (!sheet)
        return;
    // A sheet that is not the shown one can only be waiting. It is taken off the queue, and its
    // handler is not called.
    if (sheet != sheet_.get()) {
        pendingSheets_.erase(std::remove_if(pendingSheets_.begin(), pendingSheets_.end(),
                                            [&](const PendingSheet& p) { return p.sheet.get() == sheet; }),
                             pendingSheets_.end());
        return;
    }
    // The sheet and its handler are moved into locals before anything calls out, so the delegate
    // or the handler can already begin another sheet on this window.
    Ref<Window> ended = std::move(sheet_);
    auto handler = std::move(sheetHandler_);
    sheet_.reset();
    sheetHandler_ = nullptr;
    ended->orderOut();
    ended->sheetParent_.reset();
    postWindowNotification(WindowDidEndSheetNotification);
    if (auto d = ns::protect(delegate_))
        d->windowDidEndSheet(this);
    if (handler)
        handler(returnCode);
    // The keys come back to the parent only if no other window took them and the handler did not
    // open a new sheet.
    if (visible_ && !sheet_ && canBecomeKeyWindow() && !Application::shared().keyWindow())
        makeKeyWindow();
    // sheet_ is tested again because the handler may have filled it; the queue then waits for that
    // sheet to end.
    if (!sheet_ && !pendingSheets_.empty()) {
        // The entry leaves the queue before beginSheet() runs, as that call notifies observers who
        // may change the queue.
        auto next = std::move(pendingSheets_.front());
        pendingSheets_.erase(pendingSheets_.begin());
        beginSheet(std::move(next.sheet), std::move(next.handler));
    }
}

Window* Window::attachedSheet() const
{
    return sheet_.get();
}

Window* Window::sheetParent() const
{
    return sheetParent_.lock().get();
}

bool Window::isSheet() const
{
    return sheetParent() != nullptr;
}

// Responders and the key-view loop ----------------------------------------------------------------

Responder* Window::firstResponder() const
{
    // The result is never null. When the remembered responder has been destroyed, the window
    // itself stands in.
    if (firstResponderIsSelf_)
        return const_cast<Window*>(this);
    if (auto r = firstResponder_.lock())
        return r.get();
    return const_cast<Window*>(this);
}

bool Window::makeFirstResponder(Responder* responder)
{
    auto protect = ns::protect(this);
    // A responder may hand the status on while taking it (a text field to the
    // field editor, through the window): only where it ends is the new focus.
    ++responderChangeDepth_;
    const bool changed = changeFirstResponder(responder);
    // A hand-over made inside becomeFirstResponder() runs at depth 2 and returns to 1, so it posts
    // nothing. The outermost call reaches 0 and posts once, even if the change was refused.
    if (--responderChangeDepth_ == 0)
        postAccessibilityFocusChange();
    return changed;
}

// Moves the status in three steps: the current responder resigns, the window holds it, the new one
// accepts. Refusal at the first step leaves everything as it was; refusal at the last leaves the
// status with the window, since the old responder has already given it up.
bool Window::changeFirstResponder(Responder* responder)
{
    Responder* current = firstResponder();
    if (responder == current)
        return true;
    if (current != this && !current->resignFirstResponder())
        return false;
    // The window holds the status between the two calls, so that a
    // responder may hand it on while becoming first responder (a text field
    // gives it to the field editor); that hand-over stands.
    firstResponderIsSelf_ = true;
    firstResponder_.reset();
    if (!responder || responder == this) {
        refreshPointerTracking();
        return true;
    }
    if (!responder->acceptsFirstResponder() || !responder->becomeFirstResponder()) {
        refreshPointerTracking();
        return false;
    }
    // Cleared by now if the responder passed the status on while accepting it; that inner choice
    // is kept and not overwritten.
    if (firstResponderIsSelf_) {
        firstResponder_ = weakRef(responder);
        // A responder that no shared owner holds cannot be remembered weakly, so the window keeps
        // the status in that case.
        firstResponderIsSelf_ = firstResponder_.expired();
    }
    refreshPointerTracking();  // areas active when their view is first responder
    return true;
}

View* Window::initialFirstResponder() const
{
    return initialFirstResponder_.lock().get();
}

void Window::setInitialFirstResponder(View* view)
{
    initialFirstResponder_ = weakRef(view);
}

void Window::setAutorecalculatesKeyViewLoop(bool on)
{
    // The loop is marked out of date either way. With the setting off, selectKeyView() still makes
    // a loop when it finds no view to go to.
    autorecalculatesKeyViewLoop_ = on;
    keyViewLoopDirty_ = true;
}

namespace {

// The views of a key-view loop and their places, found in one walk down the
// tree: each candidate's corners are carried up the chain of superviews the
// walk holds, with the flips it looked up on the way down, instead of a walk
// up (locking each superview) per candidate. The steps and their order are
// those of convertRectToView(bounds, nullptr), so the places are the same
// values, which the sort compares exactly.
class KeyViewWalk {
public:
    struct Placed {
        double top;
        double left;
        View* view;
    };

    // A null root is allowed and leaves the walk with no views.
    explicit KeyViewWalk(View* root)
    {
        // Above the root, up to the window: the same for every candidate.
        for (View* v = root ? root->superview() : nullptr; v; v = v->superview())
            above_.push_back(v);
        for (size_t i = 0; i < above_.size(); ++i)
            aboveFlipped_.push_back(above_[i]->isFlipped());
        path_.reserve(32);
        if (root)
            visit(root);
    }

    std::vector<Placed>& placed() { return placed_; }

private:
    struct Level {
        View* view;
        bool flipped;
    };

    void visit(View* v)
    {
        // A hidden view takes its whole subtree out of the loop.
        if (v->isHidden())
            return;
        // The view goes on the path before place() runs, which begins at the path's last entry.
        // Its place is recorded ahead of its subviews', and that is the tree order ties fall back
        // on.
        path_.push_back({v, v->isFlipped()});
        if (v->canBecomeKeyView() || hasPreferredKeyViews(v))
            place(v);
        // By index: the walk calls out (canBecomeKeyView), and a view it
        // reaches must not leave it reading a moved vector.
        for (size_t i = 0; i < v->subviews().size(); ++i)
            visit(v->subviews()[i].get());
        path_.pop_back();
    }

    void place(View* view)
    {
        // Two opposite corners are enough. They are carried up to the root and then through the
        // views above it; flips can swap which of them is the upper, so min and max sort that out
        // at the end.
        const Rect b = view->bounds();
        Point a = b.origin;
        Point c{b.origin.x + b.size.width, b.origin.y + b.size.height};
        const bool rootParentFlipped = !aboveFlipped_.empty() && aboveFlipped_.front();
        for (size_t i = path_.size(); i-- > 0;) {
            const View* v = path_[i].view;
            const bool parentFlipped = i > 0 ? path_[i - 1].flipped : rootParentFlipped;
            View::carryPointsToSuperview(a, c, v->frame(), v->bounds(), path_[i].flipped, parentFlipped);
        }
        for (size_t i = 0; i < above_.size(); ++i) {
            const bool parentFlipped = i + 1 < above_.size() && aboveFlipped_[i + 1];
            View::carryPointsToSuperview(a, c, above_[i]->frame(), above_[i]->bounds(), aboveFlipped_[i],
                                         parentFlipped);
        }
        const double bottom = std::min(a.y, c.y);
        // The top is written as bottom plus height, as a rectangle's upper edge would be. Rounding
        // can make that differ from the larger y, and the sort compares exact values.
        placed_.push_back({bottom + (std::max(a.y, c.y) - bottom), std::min(a.x, c.x), view});
    }

    std::vector<View*> above_;
    std::vector<bool> aboveFlipped_;
    std::vector<Level> path_;
    std::vector<Placed> placed_;
};

} // namespace

std::vector<View*> Window::keyViewsInLoopOrder(View* root)
{
    // Top to bottom, then left to right, in window coordinates; tree order
    // breaks ties.
    KeyViewWalk walk(root);
    auto& placed = walk.placed();
    using Placed = KeyViewWalk::Placed;
    // Tops 500, 500 and 300 with lefts 200, 10 and 10 come out as the second, the first, then the
    // third. Tops must be equal to count as one row: 499.5 goes after 500 whatever its left edge
    // is.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        if (a.top != b.top)
            return a.top > b.top;
        return a.left < b.left;
    });
    std::vector<View*> views;
    views.reserve(placed.size());
    for (const Placed& p : placed)
        views.push_back(p.view);
    return views;
}

void Window::setKeyViewLoopScope(View* view)
{
    keyViewLoopScope_ = weakRef(view);
    keyViewLoopDirty_ = true;
}

View* Window::keyViewLoopScope() const
{
    return keyViewLoopScope_.lock().get();
}

View* Window::keyViewLoopRoot() const
{
    View* scope = keyViewLoopScope();
    // A scope counts only while it is alive, in this window and not hidden. Otherwise the loop
    // covers the whole content view.
    return scope && scope->window() == this && !scope->isHiddenOrHasHiddenAncestor() ? scope : contentView_.get();
}

void Window::recalculateKeyViewLoop()
{
    keyViewLoopDirty_ = false;
    auto views = keyViewsInLoopOrder(keyViewLoopRoot());
    for (size_t i = 0; i < views.size(); ++i) {
        // The remainder closes the ring: of three views, the one at index 2 leads to index 0. A
        // single view is linked to itself.
        View* next = views[(i + 1) % views.size()];
        // Mostly the loop as it was: a link already in place both ways is
        // what setting it again would leave.
        if (views[i]->nextKeyView() != next || next->previousKeyView() != views[i])
            views[i]->setNextKeyView(next);
    }
}

void Window::selectNextKeyView()
{
    // When the window itself holds the focus the cast gives null, and the search begins at the
    // initial first responder.
    selectKeyView(true, dynamic_cast<View*>(firstResponder()));
}

void Window::selectPreviousKeyView()
{
    selectKeyView(false, dynamic_cast<View*>(firstResponder()));
}

void Window::selectKeyViewFollowingView(View* start)
{
    selectKeyView(true, start);
}

void Window::selectKeyViewPrecedingView(View* start)
{
    selectKeyView(false, start);
}

// Moves the focus to the next or previous view that accepts it. The loop is refreshed if it is
// due, a first candidate is found by stepping from the start, and views that cannot take the keys
// are stepped over.
void Window::selectKeyView(bool forward, View* start)
{
    if (keyViewLoopDirty_ && autorecalculatesKeyViewLoop_)
        recalculateKeyViewLoop();
    // From outside a scoped loop the keys enter it at its start.
    View* root = keyViewLoopRoot();
    // Without a scope the root is the content view and no view counts as outside.
    const auto outside = [&](View* view) { return view && root != contentView_.get() && !view->isDescendantOf(root); };
    if (outside(start))
        start = nullptr;
    auto step = [forward](View* v) {
        View* preferred = forward ? preferredNextKeyView(v) : preferredPreviousKeyView(v);
        // A preferred neighbour is used only if it is showing and in the same window; otherwise
        // the ordinary link is followed.
        if (preferred && !preferred->isHiddenOrHasHiddenAncestor() && preferred->window() == v->window())
            return preferred;
        return forward ? v->nextKeyView() : v->previousKeyView();
    };
    View* candidate = start ? step(start) : initialFirstResponder();
    if (outside(candidate))
        candidate = nullptr;
    if (!candidate) {
        // No loop yet: make one, then start from its first view.
        if (keyViewLoopDirty_)
            recalculateKeyViewLoop();
        // The loop begins where a recalculated one would: top left.
        auto views = keyViewsInLoopOrder(root);
        // With a start the step is tried again, now over fresh links. Without one, going forward
        // takes the first view and going backward the last.
        candidate = start ? step(start) : (views.empty() ? nullptr : (forward ? views.front() : views.back()));
    }
    // Links can be set by hand, so a chain may circle without ever meeting start. With start at A,
    // links B to C and C to B would go on for good; the count ends that.
    for (size_t guard = 0; candidate && guard < 10000; ++guard) {
        // Once round without finding a taker: the focus stays where it is.
        if (candidate == start)
            return;
        if (candidate->canBecomeKeyView()) {
            makeFirstResponder(candidate);
            return;
        }
        candidate = step(candidate);
    }
}

void Window::postAccessibilityFocusChange()
{
    // Focus changes in other windows do not move the user's focus, so they are not announced.
    if (!isKeyWindow())
        return;
    accessibilityPostNotification(accessibilityFocusedUIElement(), AccessibilityFocusedUIElementChangedNotification);
}

TextView* Window::fieldEditor(bool createFlag, Object*)
{
    // One field editor is made on first demand and then reused for the whole window. With
    // createFlag false and none made yet, the result is null.
    if (!fieldEditor_ && createFlag) {
        fieldEditor_ = make<TextView>();
        fieldEditor_->setFieldEditor(true);
    }
    return fieldEditor_.get();
}

void Window::viewHierarchyDidChange()
{
    keyViewLoopDirty_ = true;
    cursorRectsAllInvalid_ = true;
    trackingAreasDidChange();
    // A view that left or hid may have had the pointer inside.
    Application::shared().pointerTracker().checkExits();
}

void Window::viewVisibilityDidChange()
{
    keyViewLoopDirty_ = true;
    cursorRectsAllInvalid_ = true;
    // The views holding areas are the same ones; where their areas show is
    // not, so only the index of where they lie is made again.
    if (trackingIndex_)
        trackingIndex_->valid = false;
    Application::shared().pointerTracker().setNeedsRefresh();
    // A view that hid may have had the pointer inside.
    Application::shared().pointerTracker().checkExits();
}

void Window::viewWillLeaveWindow(View* view)
{
    // When the window holds the status itself, no leaving view can have it.
    if (firstResponderIsSelf_ || !view)
        return;
    auto* current = dynamic_cast<View*>(firstResponder());
    if (current && current->isDescendantOf(view)) {
        // The answer is not looked at: the view is leaving, so it cannot keep the focus.
        current->resignFirstResponder();
        firstResponderIsSelf_ = true;
        firstResponder_.reset();
        // Told once the change is over: a field editor leaves on its way to
        // the next field, and only where the focus lands is news.
        if (ScreenReader::shared().isRunning())
            RunLoop::main().async([weakSelf = weakRef(this)] {
                // The task may run after the window has been destroyed, so it holds the window
                // weakly.
                if (auto self = weakSelf.lock())
                    self->postAccessibilityFocusChange();
            });
    }
}


// Display ------------------------------------------------------------------------------------------

bool Window::layoutContentForDisplay()
{
    // Layout may replace the content view; the display pass draws whichever
    // one is current afterwards.
    auto content = ns::protect(contentView());
    if (!content)
        return false;
    // Held by content during the call, since layout may let go of the view it is working on.
    content->layoutSubtreeIfNeeded();
    return contentView() != nullptr;
}

// Layout constraints ---------------------------------------------------------------------------------

LayoutEngine* Window::layoutEngine()
{
    View* content = contentView();
    // An engine is tied to the content view it was made for, so a new content view means a new
    // engine. Code that must not create one uses existingLayoutEngine().
    if (!layoutEngine_ || layoutEngine_->root() != content) {
        // An engine replaced from inside its own pass finishes it first.
        if (layoutEngine_ && layoutEngine_->isUpdating())
            retiredLayoutEngine_ = std::move(layoutEngine_);
        layoutEngine_ = std::make_unique<LayoutEngine>(content, LayoutEngine::Mode::Window);
        layoutEngine_->registerSubtree(content);
        if (isShared())
            Application::shared().windowGotLayoutEngine(this);
    }
    return layoutEngine_.get();
}

LayoutEngine* Window::existingLayoutEngine() const
{
    // An engine made for an earlier content view is treated as none.
    return layoutEngine_ && layoutEngine_->root() == contentView() ? layoutEngine_.get() : nullptr;
}

void Window::viewTreeWillLeave(View* view)
{
    // Uses the stored engine whatever its root is, so even an outdated one lets go of the leaving
    // views.
    if (layoutEngine_ && view)
        layoutEngine_->unregisterSubtree(view);
}

void Window::viewTreeDidJoin(View* view)
{
    if (!view || !view->isDescendantOf(contentView()))
        return;
    if (LayoutEngine* engine = existingLayoutEngine()) {
        engine->registerSubtree(view);
        return;
    }
    // The first constraints in this window bring its engine.
    std::vector<View*> stack{view};
    while (!stack.empty()) {
        View* v = stack.back();
        stack.pop_back();
        // The first view with constraints or a waiting update is enough. layoutEngine() registers
        // the whole content, so this subtree needs no call of its own, and a window without either
        // goes on without an engine.
        if (!v->constraints().empty() || v->needsUpdateConstraints()) {
            layoutEngine();
            return;
        }
        for (const auto& child : v->subviews())
            stack.push_back(child.get());
    }
}

void Window::updateConstraintsIfNeeded()
{
    auto protect = ns::protect(this);  // updateConstraints and frame observers call out
    if (LayoutEngine* engine = existingLayoutEngine())
        engine->update();
}

void Window::layoutIfNeeded()
{
    auto protect = ns::protect(this);
    layoutContentForDisplay();
}

void Window::recheckOffscreenViews()
{
    // viewGeometryDidChange() raises geometryEpoch_. While the two match, nothing has moved since
    // the last check and there is nothing to do.
    if (offscreenEpoch_ == geometryEpoch_)
        return;
    offscreenEpoch_ = geometryEpoch_;
    // Only the views holding offscreen subviews are asked, and each finds
    // those now showing through its index: a scroll costs what comes into
    // view, not what stays out of it.
    const Rect area = contentRectForFrameRect(frame_);
    const Rect base(0, 0, area.size.width, area.size.height);
    // The list is taken out first, because revealing subviews may list parents again while the
    // loop runs.
    auto parents = std::move(offscreen_);
    offscreen_.clear();
    for (const auto& weak : parents) {
        auto parent = weak.lock();
        if (!parent)
            continue;
        parent->offscreenParentListed_ = false;
        // A parent that has left this window is not ours to track any more: everything it held
        // back is released and it is not listed again.
        if (parent->window() != this) {
            parent->revealAllOffscreenSubviews();
            continue;
        }
        parent->revealOffscreenSubviews(parent->areaShownOfWindow(base));
        // Listed again only if some subviews are still out of view and the reveal has not already
        // put the parent back.
        if (parent->offscreenWaiting_ > 0 && !parent->offscreenParentListed_) {
            parent->offscreenParentListed_ = true;
            offscreen_.push_back(weak);
        }
    }
}

void Window::viewGeometryDidChange()
{
    ++geometryEpoch_;
    setNeedsDisplayPass();
}

void Window::setNeedsDisplayPass()
{
    // A request made during the pass is not queued here; displayPass() looks for leftover work
    // when it ends. An unregistered window has no application to queue with.
    if (inDisplayPass_ || !registered_)
        return;
    Application::shared().queueDisplayPass(this);
}

void Window::displayPass()
{
    auto protect = ns::protect(this);
    inDisplayPass_ = true;
    if (toolbar_ && shownToolbarHeight() > 0)
        toolbar_->validateVisibleItems();
    displayIfNeeded();
    inDisplayPass_ = false;
    // What the pass itself left waiting (a draw that asked for more, a
    // layout that could not settle) waits for the next one, as before.
    View* content = contentView_.get();
    if (content && (content->subtreeNeedsDisplay() || content->needsLayout_ || !content->layoutWaiting_.empty()))
        Application::shared().queueDisplayPass(this);
}

bool Window::displayIfNeeded()
{
    auto protect = ns::protect(this);
    if (!layoutContentForDisplay())
        return false;
    auto content = ns::protect(contentView());
    recheckOffscreenViews();
    // Asked only after the offscreen check, so that subviews which have just come into view are
    // counted.
    if (!content->subtreeNeedsDisplay())
        return false;
    Rect area = contentRectForFrameRect(frame_);
    const Rect base(0, 0, area.size.width, area.size.height);
    // Only the paths that changed are drawn again; the rest of the content
    // shares what it recorded before.
    std::optional<Rect> shown;
    if (!isEmpty(base))
        shown = content->areaForSubviews(base);
    // Letting go of the last frame's recording leaves the content view its
    // only holder, so the pass can bring it up to date where it stands.
    backingRecording_ = nullptr;
    content->redrawWaitingPaths(shown, offscreen_);
    // Keeps the recording rather than drawn output. Clearing backing_ below makes backingStore()
    // build a new one the next time it is asked.
    backingRecording_ = content->recording_;
    backingSize_ = area.size;
    backing_ = nullptr;
    ++displays_;
    return true;
}

// Draws the whole content straight into a new store, whether or not anything was marked. The
// recording is dropped, so backingStore() returns this store until the next pass.
void Window::display()
{
    auto protect = ns::protect(this);
    if (!layoutContentForDisplay())
        return;
    auto content = ns::protect(contentView());
    Rect area = contentRectForFrameRect(frame_);
    auto store = GraphicsContext::create(area.size, false);
    content->display(store.get());
    appendFocusRing(*store);
    backing_ = std::move(store);
    backingRecording_ = nullptr;
    ++displays_;
}

void Window::appendFocusRing(GraphicsContext& store) const
{
    auto* focused = dynamic_cast<View*>(firstResponder());
    // The ring is shown only in the key window, and only around a focused view of this window that
    // is not hidden.
    if (!focused || focused->window() != this || !isKeyWindow() || focused->isHiddenOrHasHiddenAncestor())
        return;
    const std::vector<DrawOp> ring = FocusRing::recordFor(*focused);
    if (!ring.empty())
        appendPlacedOps(store, ring, focused->placementInWindow());
}

GraphicsContext* Window::backingStore() const
{
    // Replayed on first request and then kept, so a frame nobody reads costs no replay. The focus
    // ring is added here and is not part of the recording.
    if (!backing_ && backingRecording_) {
        backing_ = GraphicsContext::create(backingSize_, false);
        backingRecording_->replay(*backing_);
        appendFocusRing(*backing_);
    }
    return backing_.get();
}

// Panel --------------------------------------------------------------------------------------------

void Panel::setFloatingPanel(bool floating)
{
    floating_ = floating;
    setLevel(floating ? WindowLevel::Floating : WindowLevel::Normal);
}

// Accessibility --------------------------------------------------------------------------------------------

std::string Window::accessibilityRole() const
{
    // An explicitly set value wins; the window's own answer is used only when none was set. The
    // subrole, title and frame below work the same way.
    Value set = accessibility(AccessibilityAttribute::Role);
    return set.isNil() ? std::string(AccessibilityRole::Window) : set.toString();
}

std::string Window::accessibilitySubrole() const
{
    Value set = accessibility(AccessibilityAttribute::Subrole);
    return set.isNil() ? std::string(AccessibilitySubrole::StandardWindow) : set.toString();
}

std::string Window::accessibilityTitle() const
{
    Value set = accessibility(AccessibilityAttribute::Title);
    return set.isNil() ? title_ : set.toString();
}

Rect Window::accessibilityFrame() const
{
    Value set = accessibility(AccessibilityAttribute::Frame);
    return set.isNil() ? frame_ : set.rectValue();
}

std::vector<Ref<Object>> Window::accessibilityChildren() const
{
    if (hasExplicitAccessibilityChildren() || !contentView_)
        return Accessibility::accessibilityChildren();
    // A content view that is an element itself is the window's only child. Otherwise it is left
    // out and its children are given directly.
    if (contentView_->isAccessibilityElement())
        return {contentView_};
    return contentView_->accessibilityChildren();
}

Ref<Color> Window::backgroundColor() const
{
    return backgroundColor_ ? backgroundColor_ : Color::windowBackgroundColor();
}

void Window::setBackgroundColor(Ref<Color> color)
{
    // Null is allowed and brings back the default colour in backgroundColor(). The content view is
    // redrawn in either case.
    backgroundColor_ = std::move(color);
    if (contentView_)
        contentView_->setNeedsDisplay(true);
}

} // namespace ns
