#include "video/KLConfMinimalVideoWindow.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"

#include "KCommonUI/KLUtil.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Screen.h"

#include <algorithm>

namespace {

// Non-activating, textured panel.
constexpr uint64_t kMinimalPanelStyle = 384;
// On every space, beside full-screen windows.
constexpr uint64_t kMinimalPanelCollection = 257;
constexpr double kMinimalBackdropGrey = 0.0625;

// The screen the panel sits on, else the main one.
ns::Ref<ns::Screen> minimalPanelScreen(const ns::Window* panel)
{
    if (ns::Ref<ns::Screen> screen = panel ? panel->screen() : nullptr)
        return screen;
    return ns::Screen::mainScreen();
}

} // namespace

// --- The main view ------------------------------------------------------------------------------

void KLConfMiniVideoMainView::setCompact(bool compact)
{
    if (compact_ == compact)
        return;
    compact_ = compact;
    setNeedsDisplay(true);
}

void KLConfMiniVideoMainView::drawRect(ns::Rect)
{
    if (compact_)
        return;
    ns::Color::deviceWhite(kMinimalBackdropGrey)->setFill();
    ns::BezierPath::fillRect(bounds());
}

void KLConfMiniVideoMainView::mouseDown(ns::Event& event)
{
    ns::Window* panel = window();
    if (!panel)
        return;
    const ns::Point mouse = panel->convertPointToScreen(event.locationInWindow());
    const ns::Point origin = panel->frame().origin;
    initialLocation_ = ns::Point(mouse.x - origin.x, mouse.y - origin.y);
}

void KLConfMiniVideoMainView::mouseDragged(ns::Event& event)
{
    ns::Ref<ns::Window> panel = ns::protect(window());
    if (!panel)
        return;
    const ns::Point mouse = panel->convertPointToScreen(event.locationInWindow());
    const ns::Rect frame = panel->frame();
    ns::Point origin(mouse.x - initialLocation_.x, mouse.y - initialLocation_.y);
    // Kept wholly inside the screen it is on, not only below the main
    // screen's top, so it cannot be lost past any edge.
    if (ns::Ref<ns::Screen> screen = minimalPanelScreen(panel.get())) {
        const ns::Rect s = screen->frame();
        origin.x = std::clamp(origin.x, s.origin.x, std::max(s.origin.x, s.origin.x + s.size.width - frame.size.width));
        origin.y =
            std::clamp(origin.y, s.origin.y, std::max(s.origin.y, s.origin.y + s.size.height - frame.size.height));
    }
    panel->setFrameOrigin(origin);
}

// --- The panel ------------------------------------------------------------------------------------

ns::Rect KLConfMinimalVideoWindow::initialFrame()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    ns::Ref<ns::Screen> screen = main ? main->getWindowScreen() : nullptr;
    if (!screen)
        screen = ns::Screen::mainScreen();
    const ns::Size size = getMinimalVideoSize();
    // Measured from the screen's own origin, so a screen beside or above
    // the main one gets the panel inside it.
    const ns::Rect s = screen ? screen->frame() : ns::Rect();
    return ns::Rect(s.origin.x + kScreenInset, s.origin.y + s.size.height - kScreenInset - size.height, size.width,
                    size.height);
}

KLConfMinimalVideoWindow::KLConfMinimalVideoWindow() : ns::Panel(initialFrame(), kMinimalPanelStyle) {}

void KLConfMinimalVideoWindow::initWindow()
{
    // Not opaque: the compact bar's rounded corners show what is behind.
    setOpaque(false);
    setAlphaValue(1.0);
    setBackgroundColor(ns::Color::clear());
    setCollectionBehavior(kMinimalPanelCollection);
    setLevel(KLUtil::getFloatingWindowLevel());
    setReleasedWhenClosed(false);
    setDelegate(this);
    setAcceptsMouseMovedEvents(true);
    auto mainView = ns::make<KLConfMiniVideoMainView>(ns::Rect(ns::Point(), frame().size));
    setContentView(mainView);
    minimalMainView_ = mainView;
    registerAction("cancelOperation:", [this](const ns::Value&) { cancelOperation(); });
    orderOut();
}

void KLConfMinimalVideoWindow::cancelOperation()
{
    auto protect = ns::protect(this);
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->exitMinimalViewMode();
}

void KLConfMinimalVideoWindow::cleanup()
{
    auto protect = ns::protect(this);
    setDelegate(nullptr);
    if (auto mainView = minimalMainView_)
        mainView->cleanup();
    close();
    orderOut();
}
