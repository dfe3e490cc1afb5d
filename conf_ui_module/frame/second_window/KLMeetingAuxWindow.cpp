/*
 * Sets up the second-monitor window: picks a screen, centres the frame, installs the delegate and
 * takes over the minimise button. Afterwards it holds little state, and asks the second-window
 * manager about full screen, floating and content whenever it needs them. Managers are looked up
 * through the registry at each call and may be null. initWindow must run before the window is
 * used, and cleanup undoes the delegate and the saved button action before closing.
 */
#include "frame/second_window/KLMeetingAuxWindow.h"

#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "frame/second_window/KLMeetingAuxWindowDelegate.h"
#include "share/KLShareMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/Control.h"
#include "ns/Screen.h"

#include <algorithm>

namespace {

constexpr const char* kAuxWindowTitle = "Kelo";

// Keeps a frame inside a visible frame: shrunk to fit, then moved in.
ns::Rect auxWindowClampInto(ns::Rect frame, ns::Rect visible)
{
    // Shrinking comes first so that the upper limits below are never less than the lower ones,
    // which std::clamp requires.
    frame.size.width = std::min(frame.size.width, visible.size.width);
    frame.size.height = std::min(frame.size.height, visible.size.height);
    // With a visible frame from x = 0 to 1440 and a window 880 wide, x may run from 0 to 560; an x
    // of -440 becomes 0.
    frame.origin.x = std::clamp(frame.origin.x, visible.origin.x, ns::maxX(visible) - frame.size.width);
    frame.origin.y = std::clamp(frame.origin.y, visible.origin.y, ns::maxY(visible) - frame.size.height);
    return frame;
}

} // namespace

KLMeetingAuxWindow::KLMeetingAuxWindow()
    : ns::Window(ns::Rect(0, 0, kBaseContentWidth, kBaseContentHeight), kNormalWindowStyle)
{
}

KLMeetingAuxWindow::~KLMeetingAuxWindow() = default;

// --- Lifecycle ---------------------------------------------------------------------------------

void KLMeetingAuxWindow::initWindow()
{
    auto protect = ns::protect(this);
    ns::Rect frame = frameRectForContentRect(getNormalWindowViewRect());
    // With one screen there is no other screen to centre on; the window is
    // kept where the user can reach it.
    if (!getAuxWindowScreen()) {
        const auto screens = ns::Screen::screens();
        if (!screens.empty())
            frame = auxWindowClampInto(frame, screens.front()->visibleFrame());
    }
    // The false sets the frame without asking for a redraw; nothing here brings the window on
    // screen.
    setFrame(frame, false);
    // The window keeps the owning reference itself, as setDelegate is given only a bare pointer.
    wndDelegate_ = ns::make<KLMeetingAuxWindowDelegate>();
    wndDelegate_->setSelfWindow(this);
    setDelegate(wndDelegate_.get());
    // The owner's reference decides the window's lifetime; a release on close would be one too
    // many.
    setReleasedWhenClosed(false);
    setTitle(KXBundleHelper::localizedString(kAuxWindowTitle));
    setAcceptsMouseMovedEvents(true);
    // Esc reaches a window as the cancelOperation: action, which is routed to the method here.
    registerAction("cancelOperation:", [this](const ns::Value&) { cancelOperation(); });
    initWindowPara();
    redirectVideoMinimizeButtonAction();
}

void KLMeetingAuxWindow::initWindowPara()
{
    // With separate spaces each screen can hold its own full-screen window, so the standard button
    // stays. enableEnterFullScreen later reads back the behaviour chosen here.
    if (ns::Screen::screensHaveSeparateSpaces()) {
        setCollectionBehavior(ns::WindowCollectionBehavior::FullScreenPrimary);
        return;
    }
    // Screens sharing one space cannot give this window a full screen of
    // its own: it follows the active space and is maximised instead.
    if (ns::Button* button = standardWindowButton(ns::WindowButton::FullScreen))
        button->setHidden(true);
    setCollectionBehavior(ns::WindowCollectionBehavior::MoveToActiveSpace |
                          ns::WindowCollectionBehavior::FullScreenAuxiliary);
}

void KLMeetingAuxWindow::redirectVideoMinimizeButtonAction()
{
    ns::Button* button = standardWindowButton(ns::WindowButton::Miniaturize);
    // This runs again at meeting start and after full screen. If the button already carries our
    // action, saving it would make the saved action point back to this window, and a forwarded
    // click would call itself.
    if (!button || button->action() == kOnMinimizedButtonClicked)
        return;
    ns::Object* target = button->target();
    // Held weakly, so the saved target is not kept alive by this window; onMinimizedButtonClicked
    // checks that it still exists.
    videoMinmizedButtonTarget_ = target ? target->weakSelf() : ns::Weak<ns::Object>();
    videoMinmizedButtonAction_ = button->action();
    registerAction(kOnMinimizedButtonClicked, [this](const ns::Value&) { onMinimizedButtonClicked(); });
    button->setTarget(this);
    button->setAction(kOnMinimizedButtonClicked);
}

void KLMeetingAuxWindow::cleanup()
{
    auto protect = ns::protect(this);
    // Detached first, so that closing at the end sends no events to a delegate that has been
    // cleaned up.
    setDelegate(nullptr);
    if (auto delegate = wndDelegate_)
        delegate->cleanUp();
    wndDelegate_.reset();
    videoMinmizedButtonTarget_.reset();
    videoMinmizedButtonAction_.clear();
    close();
}

// --- Geometry ----------------------------------------------------------------------------------

ns::Ref<ns::Screen> KLMeetingAuxWindow::getAuxWindowScreen()
{
    const auto screens = ns::Screen::screens();
    // Null here tells initWindow to fit the frame into the only screen instead of centring it on
    // another.
    if (screens.size() < 2)
        return nullptr;
    KXConfMainWindow* mainWindow = KXConfUIMgr::sharedMainWindow();
    auto mainScreen = mainWindow ? mainWindow->screen() : nullptr;
    if (mainScreen) {
        for (const auto& screen : screens) {
            if (screen != mainScreen)
                return screen;
        }
        return nullptr;
    }
    // The main screen is the one with the key window, not the first in the list. If it is
    // screens[0] the result is screens[1], otherwise screens[0].
    return ns::Screen::mainScreen() == screens[0] ? screens[1] : screens[0];
}

ns::Rect KLMeetingAuxWindow::getNormalWindowViewRect()
{
    const ns::Size base = getBaseContentSize();
    auto screen = getAuxWindowScreen();
    // Without a screen the rectangle is all zeros, which puts the origin at (-440, -247.5). On a
    // 1920 x 1080 screen that starts at (1440, 0), the origin is (1960, 292.5).
    const ns::Rect s = screen ? screen->frame() : ns::Rect();
    return ns::Rect(s.origin.x + (s.size.width - base.width) / 2, s.origin.y + (s.size.height - base.height) / 2,
                    base.width, base.height);
}

// --- Full screen and level ---------------------------------------------------------------------

bool KLMeetingAuxWindow::enableEnterFullScreen() const
{
    return (collectionBehavior() & ns::WindowCollectionBehavior::FullScreenPrimary) != 0;
}

void KLMeetingAuxWindow::updateWindowLevel()
{
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    // Full screen counts whether the window or the manager reports it; either one keeps the window
    // at normal level.
    const bool windowed = !isFullScreen() && !isMiniaturized() && !(aux && aux->isFullScreen());
    // The whole && chain is the condition, so a missing manager also gives the normal level.
    setLevel(windowed && aux && aux->isFloatOnTop() ? ns::WindowLevel::Normal + 1 : ns::WindowLevel::Normal);
}

void KLMeetingAuxWindow::resetWindowLevel()
{
    setLevel(ns::WindowLevel::Normal);
}

void KLMeetingAuxWindow::toggleFullScreenOfMeeting()
{
    if (auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr()))
        aux->toggleFullScreen();
}

bool KLMeetingAuxWindow::isMeetingFullScreen() const
{
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    return aux && aux->isFullScreen();
}

bool KLMeetingAuxWindow::isWindowShowingVideo() const
{
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    return aux && aux->isWindowShowingVideo();
}

// --- Title-bar buttons and keys ------------------------------------------------------------------

void KLMeetingAuxWindow::cancelOperation()
{
    auto protect = ns::protect(this);
    if (auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr()))
        aux->exitFullScreen();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (KLShareMgr* share = registry ? registry->shareMgr() : nullptr)
        share->setIsManualExitFullscreen(true);
}

bool KLMeetingAuxWindow::windowShouldClose()
{
    KXConfUILoader* loader = KXConfUILoader::sharedInstance();
    // Once leaving is allowed the close goes ahead. Before that, the click only starts the leave
    // flow and the window stays open, even when there is no registry.
    if (loader && loader->canLeaveConferencNow())
        return true;
    if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
        registry->onLeaveConference(true);
    return false;
}

void KLMeetingAuxWindow::onMinimizedButtonClicked()
{
    auto protect = ns::protect(this);
    // Both halves are needed: an action name alone is useless once its target is gone.
    const bool saved = !videoMinmizedButtonAction_.empty() && !videoMinmizedButtonTarget_.expired();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // Either condition selects the button's saved behaviour. With the meeting window hidden and
    // silent mode off, the click leads to minimal video instead.
    const bool ordinary = (registry && registry->isInSilentMode()) || (main && main->isWindowVisible());
    if (ordinary && saved) {
        // The locked reference keeps the target alive while the action runs.
        auto target = videoMinmizedButtonTarget_.lock();
        ns::sendAction(videoMinmizedButtonAction_, target.get(), standardWindowButton(ns::WindowButton::Miniaturize));
        return;
    }
    // Also reached when the saved action cannot be used, so the click still has an effect if there
    // is a main manager.
    if (auto kept = ns::protect(main))
        kept->enterMinimalViewMode();
}
