/*
 * Sets up the meeting window, applies its full-screen, level and Touch Bar changes, and takes it
 * down. Whether the meeting is full screen or floats on top is not stored here but asked of the
 * main UI manager at each call, and a missing manager counts as no. The full-screen button and Esc
 * also record the user's choice in the meeting preferences, which a plain toggleMeetingFullScreen
 * does not. initWindow has to run first, since it creates the delegate, and cleanUp last, since it
 * drops it.
 */
#include "frame/loader/KXConfMainWindow.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/loader/KXConfMainWindowDelegate.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLShareMgr.h"

#include "toolbar/KXConfMainTouchBar.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLTouchBarSupport.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/Screen.h"

namespace {

constexpr const char* kProductName = "Kelo";
constexpr const char* kOnFullscreenClicked = "onFullscreenClicked:";

// Null without a registry, or when the registry has no preferences, so callers check before they
// record a choice.
KLUserMeetingPreferences* meetingPreferences()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->userMeetingPreferences() : nullptr;
}

} // namespace

// The 160 by 90 frame is only a starting value; setMainWindowFirstRunFrame gives the window its
// real place.
KXConfMainWindow::KXConfMainWindow() : ns::Window(ns::Rect(0, 0, 160, 90), kNormalWindowStyle) {}

KXConfMainWindow::~KXConfMainWindow() = default;

void KXConfMainWindow::initWindow()
{
    setMinSize(ns::Size(kMinWidth, kMinHeight));
    setAcceptsMouseMovedEvents(true);
    // References own the window, so closing must not release it as well; cleanUp closes it while
    // still holding one.
    setReleasedWhenClosed(false);
    setTitle(KXBundleHelper::localizedString(kProductName));
    wndDelegate_ = ns::make<KXConfMainWindowDelegate>();
    // The delegate keeps a weak pointer taken with weak_from_this, which is empty inside a
    // constructor, so this step has to wait until the window has been made.
    wndDelegate_->setSelfWindow(this);
    setDelegate(wndDelegate_.get());
    setCollectionBehavior(ns::WindowCollectionBehavior::FullScreenPrimary);
    registerAction("cancelOperation:", [this](const ns::Value&) { cancelOperation(); });
    registerAction(kOnFullscreenClicked, [this](const ns::Value&) { onFullscreenClicked(); });
    if (KXConfHelper::sharedConfHelper()->useOwnFullScreenMode())
        redirectFullscreenButtonAction();
}

void KXConfMainWindow::redirectFullscreenButtonAction()
{
    if (ns::Button* button = standardWindowButton(ns::WindowButton::Zoom)) {
        button->setTarget(this);
        button->setAction(kOnFullscreenClicked);
    }
}

void KXConfMainWindow::updateWindow2Fullscreen()
{
    auto protect = ns::protect(this);
    auto delegate = wndDelegate_;
    // Changing the style and frame can raise resize events. With relayout off the delegate does
    // not lay out a half-changed window. The local reference makes sure the same delegate gets
    // relayout back, even if wndDelegate_ is dropped meanwhile.
    if (delegate)
        delegate->setShouldRelayoutOnResize(false);
    setStyleMask(getLeopardFullscreenStyle());
    setLevel(ns::WindowLevel::Normal);
    auto s = screen();
    setFrame(s ? s->frame() : ns::Rect(), true);
    if (delegate)
        delegate->setShouldRelayoutOnResize(true);
}

void KXConfMainWindow::updateWindow2NormalWithTitle(const std::optional<std::string>& title, ns::Rect frame)
{
    auto protect = ns::protect(this);
    auto delegate = wndDelegate_;
    if (delegate)
        delegate->setShouldRelayoutOnResize(false);
    setStyleMask(getNormalWindowStyle());
    setLevel(ns::WindowLevel::Normal);
    setTitle(title.value_or(""));
    setFrame(frame, true);
    // The borderless style has no title bar, so the buttons that come back with the normal style
    // may not carry the redirected actions. Both are taken over again; a minimise button that
    // already has the action is left alone.
    redirectFullscreenButtonAction();
    redirectVideoMinimizeButtonAction();
    if (delegate)
        delegate->setShouldRelayoutOnResize(true);
}

void KXConfMainWindow::setMainWindowFirstRunFrame()
{
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    const ns::Rect first = layout ? layout->getMainWindowFirstRunRect(this) : ns::Rect();
    // The layout manager already places the frame inside the visible frame
    // of the window's screen, so the present frame's y is not added again.
    setFrame(first, false);
}

void KXConfMainWindow::cleanUp()
{
    auto protect = ns::protect(this);
    setFrame(ns::Rect(-100000, -100000, 100, 100), false);
    orderOut();
    // Detached before its window pointer is cleared and the reference dropped, so the orderOut and
    // close further down no longer reach the delegate.
    setDelegate(nullptr);
    if (wndDelegate_)
        wndDelegate_->cleanUp();
    wndDelegate_.reset();
    removeNSScrollViewMirrorViewFromNSWindow(this);
    forgetMinimizeButtonAction();
    orderOut();
    removeChildWindows();
    close();
}

ns::Rect KXConfMainWindow::getContentRect() const
{
    return contentRectForFrameRect(frame());
}

ns::Rect KXConfMainWindow::getNormalWindowViewRect() const
{
    const ns::Size base = getBaseContentSize();
    auto screen = ns::Screen::mainScreen();
    const ns::Rect s = screen ? screen->frame() : ns::Rect();
    // Centred across and flush with the top of the screen: a base of 1280 x 720 on a 1920 x 1080
    // screen gives x = 320 and y = 360, so the top edge is at 1080.
    return ns::Rect((s.size.width - base.width) / 2, s.size.height - base.height, base.width, base.height);
}

ns::Rect KXConfMainWindow::getNormalWindowRect() const
{
    return frameRectForContentRect(getNormalWindowViewRect());
}

ns::Size KXConfMainWindow::getBaseContentSize()
{
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    if (!layout)
        return {};
    return layout->getMainViewFirstRunRect(KXConfUIMgr::sharedMainWindow()).size;
}

void KXConfMainWindow::updateWindowFrameWhenResolutionChanged()
{
    auto s = screen();
    setFrame(s ? s->frame() : ns::Rect(), true);
}

void KXConfMainWindow::resetWindowLevel()
{
    setLevel(ns::WindowLevel::Normal);
}

void KXConfMainWindow::updateWindowLevel()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // The level is worked out only when this is called, so it has to be called again after full
    // screen, miniaturising or the float choice changes.
    if (isMeetingFullScreen() || isMiniaturized() || !main || !main->isFloatOnTop()) {
        setLevel(ns::WindowLevel::Normal);
        return;
    }
    setLevel(ns::WindowLevel::Normal + 1);
}

void KXConfMainWindow::removeChildWindows()
{
    for (const auto& child : childWindows())
        removeChildWindow(child.get());
}

bool KXConfMainWindow::isMeetingFullScreen() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isFullScreen();
}

bool KXConfMainWindow::isWindowShowingVideo() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isWindowShowingVideo();
}

bool KXConfMainWindow::isWindowShowingSharing() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isWindowShowingSharing();
}

void KXConfMainWindow::toggleMeetingFullScreen()
{
    auto protect = ns::protect(this);
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->toggleFullScreen();
    updateTouchBar();
}

void KXConfMainWindow::onConfReady()
{
    redirectVideoMinimizeButtonAction();
    reloadTouchBar();
}

void KXConfMainWindow::becomeKeyWindow()
{
    ns::Window::becomeKeyWindow();
    updateTouchBar();
}

void KXConfMainWindow::resignKeyWindow()
{
    ns::Window::resignKeyWindow();
    updateTouchBar();
}

ns::Ref<tb::TouchBar> KXConfMainWindow::makeTouchBar()
{
    if (!NSTouchBarAvaliable())
        return {};
    return ns::protect(KXConfMainTouchBar::sharedMainTouchBar());
}

KXConfMainTouchBar* KXConfMainWindow::meetingTouchBar() const
{
    // The cast gives null for any other bar, so updateTouchBar leaves a foreign bar alone.
    return dynamic_cast<KXConfMainTouchBar*>(touchBar());
}

void KXConfMainWindow::updateTouchBar()
{
    if (!NSTouchBarAvaliable())
        return;
    if (auto bar = ns::protect(meetingTouchBar()))
        bar->update();
}

void KXConfMainWindow::reloadTouchBar()
{
    // Unlike updateTouchBar, this goes to the shared meeting bar even when the window is showing
    // another one.
    if (NSTouchBarAvaliable())
        KXConfMainTouchBar::sharedMainTouchBar()->reload();
}

void KXConfMainWindow::orderOut()
{
    auto protect = ns::protect(this);
    reloadTouchBar();
    ns::Window::orderOut();
}

void KXConfMainWindow::onFullscreenClicked()
{
    auto protect = ns::protect(this);
    // Read before the toggle, because the system's full screen changes with an animation and the
    // state may still be the old one right after it. The choice recorded is the opposite: false
    // before is stored as true.
    const bool wasFullScreen = isMeetingFullScreen();
    toggleMeetingFullScreen();
    if (KLUserMeetingPreferences* prefs = meetingPreferences())
        prefs->setMeetingMainWindowFullscreenStatusByUser(!wasFullScreen);
}

void KXConfMainWindow::cancelOperation()
{
    auto protect = ns::protect(this);
    if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
        main->exitFullScreen();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // The manual-exit flag and the choice below are set on every Esc, even when the window was not
    // in full screen.
    if (KLShareMgr* share = registry ? registry->shareMgr() : nullptr)
        share->setIsManualExitFullscreen(true);
    if (KLUserMeetingPreferences* prefs = meetingPreferences())
        prefs->setMeetingMainWindowFullscreenStatusByUser(false);
}

void KXConfMainWindow::enableFullscreen(bool enable)
{
    if (KXConfHelper::sharedConfHelper()->useOwnFullScreenMode())
        return;
    // This replaces the behaviour set by initWindow rather than adding to it. Joining all spaces
    // is set either way; only the full-screen part depends on enable.
    setCollectionBehavior(enable ? ns::WindowCollectionBehavior::CanJoinAllSpaces |
                                       ns::WindowCollectionBehavior::FullScreenPrimary
                                 : ns::WindowCollectionBehavior::CanJoinAllSpaces);
}
