/*
 * Keeps a small floating status bar on the top edge of a meeting window and hides it again after a
 * while. The window handles showing, placing and hiding, while the KLFitStatusView inside it draws
 * the bar and owns its menu and tips; many methods simply pass a call on to that view. The meeting
 * window is held weakly, and both setAttachedWindow and setNeedAttachShareWnd have to be called
 * before showAsChildWnd has any effect. Showing refreshes the text, attaches the bar as a child
 * window, places it and, for bars other than the audio kinds, runs the timer that tries to hide
 * it. The horizontal place is kept as a fraction of the parent's width, so it survives moving and
 * resizing.
 */
#include "share/KLFitStatusWindow.h"

#include "annotation/KLAnnotationMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "Audio/KLAudioMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfMainTouchBar.h"
#include "toolbar/KXConfToolbarController.h"

#include "frame/helpers/KLConfHelper.h"
#include "participants/KLUserHelper.h"
#include "KCommonUI/KLDialogTipView.h"
#include "KCommonUI/KLTipWindow.h"
#include "KCommonUI/KLTouchBarSupport.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxShareAPI.h"
#include "ns/AttributedString.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Perform.h"
#include "ns/Button.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/RunLoop.h"
#include "ns/Timer.h"
#include "ns/TrackingArea.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFitStatusShareHeight = 28;
constexpr double kFitStatusAudioHeight = 22;
// Only a starting width. updateWindowFrame replaces it with the width the view asks for.
constexpr double kFitStatusWidth = 100;
constexpr double kFitStatusAutoHideInterval = 5.0;
// One above the status bar's level, over a full-screen meeting window.
constexpr int kFitStatusFullScreenLevel = 26;

// Setting bit 1 maps both 1 and 3 to 3, so those two types count as audio; 0 and 2 both give 2 and
// don't. Audio bars are lower and aren't given a hide timer when shown.
bool fitStatusIsAudioKind(int type)
{
    return (type | 2) == 3;
}

} // namespace

// The height is chosen from the parameter, since the base class is built before the fitbarType_
// member is set.
KLFitStatusWindow::KLFitStatusWindow(int fitbarType)
    : KLInvisibleWindow(ns::Rect(0, 0, kFitStatusWidth,
                                 fitStatusIsAudioKind(fitbarType) ? kFitStatusAudioHeight : kFitStatusShareHeight),
                        ns::WindowStyleMask::NonactivatingPanel),
      fitbarType_(fitbarType)
{
    setUpContent();
}

KLFitStatusWindow::KLFitStatusWindow(ns::Rect contentRect)
    : KLInvisibleWindow(contentRect, ns::WindowStyleMask::NonactivatingPanel)
{
    setUpContent();
}

// Shared by both constructors. The view takes its size from the content view, so the window frame
// must already be set.
void KLFitStatusWindow::setUpContent()
{
    // The window is owned through shared references, so closing it must not release it as well.
    setReleasedWhenClosed(false);
    // The clear background and the non-opaque setting go together: only what the status view draws
    // is visible.
    setBackgroundColor(ns::Color::clear());
    setOpaque(false);
    const ns::Size size = contentView()->frame().size;
    statusView_ = ns::make<KLFitStatusView>();
    statusView_->initWithFrame(ns::Rect(0, 0, size.width, size.height), fitbarType_);
    // The view stretches with the window, so width changes made in updateWindowFrame reach it
    // without further calls.
    statusView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    contentView()->addSubview(statusView_);
    if (NSTouchBarAvaliable()) {
        auto bar = ns::protect(KXConfMainTouchBar::sharedMainTouchBar());
        setTouchBar(bar);
        bar->update();
    }
}

// Returns a counted reference, so the view outlives the call made on it even if cleanUp drops it
// meanwhile. After cleanUp the result is null, which is why callers test it.
ns::Ref<KLFitStatusView> KLFitStatusWindow::attachedStatusView() const
{
    // Asking for the content view attaches it to the window once the window
    // is shared, so the view's questions about its window find this one.
    contentView();
    return statusView_;
}

ns::Button* KLFitStatusWindow::stopShareButton() const
{
    return statusView_ ? dynamic_cast<ns::Button*>(statusView_->viewWithTag(KLFitStatusView::kRightButtonTag)) : nullptr;
}

// Without a view the current width is returned, so updateWindowFrame leaves the size unchanged.
double KLFitStatusWindow::getWindowWidth() const
{
    return statusView_ ? statusView_->getNeededWidth() : frame().size.width;
}

ns::Window* KLFitStatusWindow::attachedWindow() const
{
    return static_cast<ns::Window*>(attachedWindow_.lock().get());
}

// Held weakly, so the bar doesn't keep a meeting window alive. Once that window is gone,
// attachedWindow returns null and the bar can't be shown.
void KLFitStatusWindow::setAttachedWindow(ns::Window* window)
{
    attachedWindow_ = window ? window->weak_from_this() : std::weak_ptr<ns::Object>();
}

// Switching attachment on puts the bar back in the middle, because 0.5 is half the parent's width.
// Switching it off leaves the saved position alone.
void KLFitStatusWindow::setNeedAttachShareWnd(bool attach)
{
    needAttachShareWnd_ = attach;
    if (attach)
        relativePosition_ = 0.5;
}

// Finds the controller by comparing the attached window with the main and the auxiliary one, so
// the bar reports on the share in its own window. Any other window gives null.
KXConfSharingMainViewController* KLFitStatusWindow::getCurrentSharingViewController() const
{
    ns::Window* attached = attachedWindow();
    if (!attached)
        return nullptr;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (main && attached == main->confWindow())
        return main->sharingViewController();
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    if (aux && attached == aux->auxWindow())
        return aux->viewSharingController();
    return nullptr;
}

// A share counts as viewed only when its user id is not 0, and only while attachment is wanted.
bool KLFitStatusWindow::isViewSharingOnParentWnd() const
{
    KXConfSharingMainViewController* controller = getCurrentSharingViewController();
    return needAttachShareWnd_ && controller && controller->getShareViewUserId() != 0;
}

// Only a bar on the main conference window follows the toolbar; one on the auxiliary window does
// not, nor does it for a view-only user. keptByState uses this to keep the bar while the toolbar
// shows.
bool KLFitStatusWindow::isStatusWndSyncWithToolbar() const
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (!needAttachShareWnd_ || !main || attachedWindow() != main->confWindow())
        return false;
    if (KXConfHelper::sharedConfHelper()->isViewOnly())
        return false;
    KXConfSharingMainViewController* controller = main->sharingViewController();
    return controller && controller->getShareViewUserId() != 0;
}

// True both for a viewer who holds the control privilege and for one who is controlling the share
// at the moment. Either keeps the bar from hiding.
bool KLFitStatusWindow::isInRemoteControl() const
{
    KXConfSharingMainViewController* controller = getCurrentSharingViewController();
    KLRemoteControlMgr* remote = controller ? controller->remoteControlMgr() : nullptr;
    if (!remote || !statusView_)
        return false;
    const uint32_t source = uint32_t(statusView_->getShareSourceId());
    return remote->amIHasPrivilegeWithShareSourceId(source) || remote->amIControllingShareSource(source);
}

// Both conditions are needed: annotating with the tool window closed doesn't count.
bool KLFitStatusWindow::isAnnotatingWithToolWindow() const
{
    KXConfSharingMainViewController* controller = getCurrentSharingViewController();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLAnnotationMgr* annotation =
        controller && registry ? registry->getAnnotationMgrWithShareView(controller->sharingVideo()) : nullptr;
    return annotation && annotation->isAnnotating() && annotation->isAnnoToolWindowShowing();
}

bool KLFitStatusWindow::canShowAsChildWnd() const
{
    ns::Window* attached = attachedWindow();
    if (!needAttachShareWnd_ || !attached || !attached->isVisible())
        return false;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isInSilentMode())
        return false;
    // Each kind of bar has its own reason to show: type 1 needs computer audio being sent, type 3
    // computer audio being received, and type 2 a viewed share that isn't being annotated with the
    // tools out. Other types need only the checks above.
    switch (fitbarType_) {
    case 1:
        return helper->isSendingComputerAudio();
    case 3:
        return helper->isReceivingComputerAudio();
    case 2:
        return isViewSharingOnParentWnd() && !isAnnotatingWithToolWindow();
    default:
        return true;
    }
}

void KLFitStatusWindow::showAsChildWnd()
{
    if (!canShowAsChildWnd())
        return;
    auto keep = ns::protect(this);
    // The text may have changed since the frame was worked out (a sharer's
    // name arrives with the share): the width follows it, or the label
    // would be cut off.
    updateUI();
    // Attaching has to come before placing, because updatePositionByParentWnd does nothing until
    // the attached window is the actual parent.
    attach2Parent(attachedWindow());
    updatePositionByParentWnd();
    if (fitStatusIsAudioKind(fitbarType_))
        return;
    // Under remote control the bar stays, so a timer left from before is stopped. Otherwise
    // startTimer keeps one that is already running, and repeated calls don't postpone the next
    // check.
    if (isInRemoteControl())
        stopTimer();
    else
        startTimer();
}

// Decides whether an unforced hide must wait. Remote control and the accessibility setting count
// even while annotating; the pointer, a drag, the menu and the toolbar don't.
bool KLFitStatusWindow::keptByState() const
{
    if (isInRemoteControl())
        return true;
    // While the shown share is annotated with its tools out, the pointer,
    // a drag, the menu and the toolbar no longer keep the bar.
    if (!isAnnotatingWithToolWindow()) {
        if (dragging_ || isMenuShowing() || ns::pointInRect(ns::Event::mouseLocation(), frame()))
            return true;
        if (isStatusWndSyncWithToolbar()) {
            KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
            KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
            if (toolbar && !toolbar->isToolbarHidden())
                return true;
        }
    }
    return KXConfHelper::sharedConfHelper()->isAccessibilityNotAllowAutoHidden();
}

// An unforced hide respects keptByState and remembers where the user left the bar. A forced one
// skips both, so the last saved position stays.
void KLFitStatusWindow::hideAsChildWnd(bool force)
{
    if (!force && keptByState())
        return;
    if (!isVisible())
        return;
    auto keep = ns::protect(this);
    if (!force)
        if (ns::Window* attached = attachedWindow())
            saveLocation(attached->frame());
    hideNewViewShareTip();
    closeAllMenus();
    // Detached before it is ordered out, so the parent no longer carries the bar. With no parent,
    // a timer tick in handleTimer also does nothing.
    attach2Parent(nullptr);
    orderOut();
}

// Moves the bar from its current parent to the given one; null only detaches. Attaching to the
// same parent again returns early, which also leaves the window level as it is.
void KLFitStatusWindow::attach2Parent(ns::Window* parent)
{
    ns::Window* current = parentWindow();
    if (parent && current == parent)
        return;
    if (current)
        current->removeChildWindow(this);
    if (!parent)
        return;
    // The parent gets a shared reference, so the window must already be owned by one. For that
    // reason this can't be called from a constructor.
    parent->addChildWindow(std::static_pointer_cast<ns::Window>(shared_from_this()), ns::WindowOrderingMode::Above);
    updateWindowLevel();
}

void KLFitStatusWindow::updatePositionByParentWnd()
{
    ns::Window* attached = attachedWindow();
    if (!attached || parentWindow() != attached)
        return;
    const ns::Rect parent = attached->frame();
    const ns::Rect own = frame();
    // The fraction marks the bar's centre. For a parent at x 200 and 1000 wide, a bar 100 wide at
    // 0.5 lands at 200 + 500 - 50 = 650. At 0.98 the result is 1130, whose right edge would pass
    // 1200, so it is pulled back to 1100. The right edge is checked last, so it wins if the bar is
    // wider than the parent.
    double x = parent.origin.x + relativePosition_ * parent.size.width - own.size.width / 2;
    x = std::max(x, parent.origin.x);
    if (x + own.size.width > parent.origin.x + parent.size.width)
        x = parent.origin.x + parent.size.width - own.size.width;
    // Coordinates grow upwards, so this lines the top of the bar up with the top of the parent.
    const double y = parent.origin.y + parent.size.height - own.size.height;
    setFrameOrigin(ns::Point(x, y));
}

void KLFitStatusWindow::updateWindowFrame()
{
    const ns::Rect own = frame();
    const double width = getWindowWidth();
    // Grows or shrinks around the centre: going from 100 to 160 wide at x 300 gives x 270. For an
    // attached bar the call below then works out the place again from the saved fraction.
    const double x = float(own.origin.x - (width - own.size.width) / 2);
    setFrame(ns::Rect(x, own.origin.y, width, own.size.height), false);
    updatePositionByParentWnd();
}

// The reverse of the calculation in updatePositionByParentWnd: x 650 and width 100 in a parent at
// x 200 and 1000 wide give 0.5 again. A parent without width is refused, since the division would
// have no usable result.
void KLFitStatusWindow::saveLocation(ns::Rect parentFrame)
{
    if (!needAttachShareWnd_ || parentFrame.size.width <= 0)
        return;
    const ns::Rect own = frame();
    relativePosition_ = (own.origin.x + own.size.width / 2 - parentFrame.origin.x) / parentFrame.size.width;
}

// The bar takes its parent's level, except over a full-screen parent, where it needs the higher
// fixed one.
void KLFitStatusWindow::updateWindowLevel()
{
    ns::Window* attached = attachedWindow();
    if (!attached)
        setLevel(ns::WindowLevel::Normal);
    else if (attached->isFullScreen())
        setLevel(kFitStatusFullScreenLevel);
    else
        setLevel(attached->level());
}

void KLFitStatusWindow::startTimer()
{
    if (autoHideTimer_ && autoHideTimer_->isValid())
        return;
    // The timer repeats, so a bar that has to stay at one tick is checked again five seconds
    // later. Its callback uses this window directly, which is why cleanUp stops the timer first.
    autoHideTimer_ = ns::Timer::timer(kFitStatusAutoHideInterval, true, this, [this](ns::Timer&) { handleTimer(); });
    // Common modes let it fire during event tracking too, not only while the run loop is idle.
    ns::RunLoop::main().addTimer(autoHideTimer_, ns::RunLoopMode::Common);
}

void KLFitStatusWindow::stopTimer()
{
    // The run loop was given the timer as well, so it has to be invalidated; dropping the
    // reference here is not enough to stop it.
    if (autoHideTimer_)
        autoHideTimer_->invalidate();
    autoHideTimer_.reset();
}

bool KLFitStatusWindow::hasAutoHideTimer() const
{
    return autoHideTimer_ && autoHideTimer_->isValid();
}

// Tries an unforced hide at each tick. If keptByState holds the bar, the timer goes on; once the
// bar is gone, the timer stops until the next show.
void KLFitStatusWindow::handleTimer()
{
    if (!parentWindow())
        return;
    auto keep = ns::protect(this);
    hideAsChildWnd(false);
    if (!isVisible())
        stopTimer();
}

namespace {

// The floating controls' manager, always reached through the share manager.
ns::Ref<KLFitMgr> fitStatusFitMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    return ns::protect(share ? share->getFitMgr() : nullptr);
}

} // namespace

void KLFitStatusWindow::mouseDown(ns::Event& event)
{
    // While this is set, keptByState holds the bar, so the timer can't hide it in the middle of a
    // drag. It is cleared on mouse up.
    dragging_ = true;
    if (auto fit = fitStatusFitMgr())
        fit->windowWillStartDrag();
    KLInvisibleWindow::mouseDown(event);
}

void KLFitStatusWindow::mouseDragged(ns::Event& event)
{
    auto fit = fitStatusFitMgr();
    if (fit) {
        auto keep = ns::protect(this);
        // An attached bar passes itself along, so the manager knows which window is moving;
        // otherwise the form without a window is used.
        if (needAttachShareWnd_)
            fit->windowIsDraging(this);
        else
            fit->windowIsDraging();
    }
    KLInvisibleWindow::mouseDragged(event);
}

void KLFitStatusWindow::mouseUp(ns::Event& event)
{
    dragging_ = false;
    if (auto fit = fitStatusFitMgr())
        fit->windowDidEndDagged();
    KLInvisibleWindow::mouseUp(event);
}

namespace {

// The button under that point of the status view, when a visible one is.
ns::Button* fitStatusButtonAt(KLFitStatusView* view, ns::Point point)
{
    if (!view)
        return nullptr;
    const ns::Rect frame = view->frame();
    // hitTest expects a point in the superview's coordinates, so the view's origin is added to the
    // point.
    ns::View* hit = view->hitTest(ns::Point(frame.origin.x + point.x, frame.origin.y + point.y));
    auto* button = dynamic_cast<ns::Button*>(hit);
    return button && !button->isHiddenOrHasHiddenAncestor() ? button : nullptr;
}

// A point 10 in from the right edge, where the last button is looked for: a view 160 wide gives
// (150, 10). The first button is looked for at (10, 10).
ns::Point fitStatusLastKeyPoint(const KLFitStatusView* view)
{
    const ns::Rect bounds = view ? view->bounds() : ns::Rect();
    return ns::Point(bounds.origin.x + bounds.size.width - 10, 10);
}

} // namespace

// Lets Tab travel between the floating windows. When focus is on the last button, or on the first
// with Shift held, the manager moves it to another window. Elsewhere in the bar, or without a
// manager, the key goes to the base class.
void KLFitStatusWindow::keyDown(ns::Event& event)
{
    if (event.keyCode() == ns::KeyCode::Tab) {
        const bool reverse = (event.modifierFlags() & ns::EventModifier::Shift) != 0;
        ns::Button* edge = fitStatusButtonAt(statusView_.get(), reverse ? ns::Point(10, 10)
                                                                          : fitStatusLastKeyPoint(statusView_.get()));
        if (edge && firstResponder() == edge) {
            if (auto fit = fitStatusFitMgr()) {
                auto keep = ns::protect(this);
                fit->switchFromPreviousKeyWindow(this, reverse);
                return;
            }
        }
    }
    KLInvisibleWindow::keyDown(event);
}

// Used when focus enters the bar from its start; the counterpart below enters from its end. If no
// visible button is at that point, the window still becomes key and the first responder stays as
// it was.
void KLFitStatusWindow::makeKeyAndSelectFirstKeyView()
{
    makeKeyWindow();
    if (ns::Button* button = fitStatusButtonAt(statusView_.get(), ns::Point(10, 10)))
        makeFirstResponder(button);
}

void KLFitStatusWindow::makeKeyAndSelectLastKeyView()
{
    makeKeyWindow();
    if (ns::Button* button = fitStatusButtonAt(statusView_.get(), fitStatusLastKeyPoint(statusView_.get())))
        makeFirstResponder(button);
}

// The view refreshes first, because updateWindowFrame asks it for the width that its new text
// needs.
void KLFitStatusWindow::updateUI()
{
    if (auto view = attachedStatusView())
        view->updateUI();
    updateWindowFrame();
}

void KLFitStatusWindow::updateDockButton()
{
    if (auto view = attachedStatusView())
        view->updateDockButton();
}

void KLFitStatusWindow::relayout()
{
    if (auto view = attachedStatusView())
        view->relayout();
}

void KLFitStatusWindow::showRecordingIndicator()
{
    if (auto view = attachedStatusView())
        view->showRecordingIndicator();
}

void KLFitStatusWindow::hideRecordingIndicator()
{
    if (auto view = attachedStatusView())
        view->hideRecordingIndicator();
}

void KLFitStatusWindow::updateLiveStreamIndicator()
{
    if (auto view = attachedStatusView())
        view->updateLiveIndicator();
}

// The view uses these events to close its menu when a press lands outside it.
void KLFitStatusWindow::receiveEvent(ns::Event& event)
{
    if (auto view = attachedStatusView())
        view->receiveEvent(event);
}

void KLFitStatusWindow::tipWindowShouldCloseWithWindow(ns::Window* window)
{
    if (auto view = attachedStatusView())
        view->tipWindowShouldCloseWithWindow(window);
}

void KLFitStatusWindow::closeAllMenus()
{
    if (auto view = attachedStatusView())
        view->closeMoreMenu();
}

bool KLFitStatusWindow::isMenuShowing() const
{
    return statusView_ && statusView_->isMenuShowing();
}

// The tip belongs to the bar, so the bar is shown first. If canShowAsChildWnd refuses and the bar
// isn't up already, the tip is dropped.
void KLFitStatusWindow::showNewViewShareTipByUserId(uint32_t userId)
{
    auto keep = ns::protect(this);
    showAsChildWnd();
    if (!isVisible())
        return;
    if (auto view = attachedStatusView())
        view->showNewShareViewTipByUserId(int(userId));
}

// Closes the view's common tip window whichever tip it holds. The two hide methods further down
// therefore end up here as well.
void KLFitStatusWindow::hideNewViewShareTip()
{
    if (auto view = attachedStatusView())
        view->closeCommonTipWindow();
}

KLTipWindow* KLFitStatusWindow::newViewShareTip() const
{
    return statusView_ ? statusView_->tipWindow() : nullptr;
}

void KLFitStatusWindow::showSwitchToOriginalSizeTip()
{
    if (auto view = attachedStatusView())
        view->showSwitchToOriginalSizeTip();
}

void KLFitStatusWindow::showSwitchToFitToWindowTip()
{
    if (auto view = attachedStatusView())
        view->showSwitchViewTip();
}

void KLFitStatusWindow::hideSwitchToOriginalSizeTip()
{
    hideNewViewShareTip();
}

void KLFitStatusWindow::hideSwitchToFitToWindowTip()
{
    hideNewViewShareTip();
}

bool KLFitStatusWindow::isSupportCursorFollow() const
{
    return statusView_ && statusView_->isSupportCursorFollow();
}

bool KLFitStatusWindow::isMouseFollowingByAutoScrollingDisabled() const
{
    return statusView_ && statusView_->isMouseFollowingByAutoScrollingDisabled();
}

// Works in one direction: true is passed on to the view, and false changes nothing.
void KLFitStatusWindow::setMouseFollowingByAutoScrollingDisabled(bool disabled)
{
    if (statusView_ && disabled)
        statusView_->setMouseFollowingByAutoScrollingDisabled();
}

void KLFitStatusWindow::showTipForFollowPresenterPointer()
{
    if (auto view = attachedStatusView())
        view->showTipForFollowPresenterPointer();
}

// The indicator needs both conditions: a user who is muted but hasn't joined audio doesn't get it,
// and neither does anyone while there is no audio manager.
void KLFitStatusWindow::updateAudio()
{
    auto view = attachedStatusView();
    if (!view)
        return;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLAudioMgr* audio = registry ? registry->audioMgr() : nullptr;
    if (audio && audio->isJoinAudio() && audio->isSelfMuted())
        view->showMuteIndicator();
    else
        view->hideMuteIndicator();
}

// The order matters. The timer stops first so that it can't fire during the teardown, and the menu
// is closed while the view is still there to do it. From then on the window can't be shown,
// because attachment is off and the attached window is forgotten.
void KLFitStatusWindow::cleanUp()
{
    stopTimer();
    closeAllMenus();
    // Moving the view out first means that calls coming back into this window during its teardown
    // find no view and do nothing.
    if (auto view = std::move(statusView_)) {
        view->cleanUp();
        view->removeFromSuperview();
    }
    needAttachShareWnd_ = false;
    attach2Parent(nullptr);
    attachedWindow_.reset();
}
