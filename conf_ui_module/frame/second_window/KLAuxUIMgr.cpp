/*
 * Builds the second meeting window, answers questions about its state and takes it down again.
 * initUI makes the window and its main controller, then hangs the speaker, share, gallery and
 * companion controllers on the main controller's view, and last picks video or share as the first
 * content. The members may be null before building and after cleanup, so the layout and query
 * methods test them and fall back to false, 0, null or an empty rectangle. Calls into controllers
 * go through local references, so that a member replaced during the call does not take its object
 * away.
 */
#include "frame/second_window/KLAuxUIMgr.h"

#include "frame/helpers/KLReleaseMember.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxWindowFullscreenMgr.h"
#include "frame/second_window/KLAuxWindowMainViewController.h"
#include "frame/second_window/KLCompanionViewController.h"
#include "frame/second_window/KLMeetingAuxWindow.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "video/KLConfWallViewController.h"
#include "video/KXConfVideoActiveFrameViewController.h"

#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/View.h"

KLAuxUIMgr::~KLAuxUIMgr() = default;

// --- Building --------------------------------------------------------------------------------------

void KLAuxUIMgr::initUI()
{
    auto protect = ns::protect(this);
    createAuxWindow();
    createAuxWindowFullscreenMgr();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // Starts with shares unless the registry reports video mode; a missing registry counts as not
    // being in video mode. The window and controllers must exist by now, because the switch acts
    // on them.
    switchWindowVideo2Sharing(!(registry && registry->isVideoMode()));
    if (enableEnterFullScreen())
        return;
    // Without a full screen of its own the window would fall behind the
    // meeting window's full-screen space.
    ns::NotificationCenter::defaultCenter().addObserver(
        this, ns::WindowDidEnterFullScreenNotification, nullptr, [this](const ns::Notification& n) {
            KXConfMainWindow* mainWindow = KXConfUIMgr::sharedMainWindow();
            // Notifications from other windows are ignored. The visibility test matters because
            // orderFront would put a hidden second window on screen.
            if (!mainWindow || n.object() != static_cast<ns::Object*>(mainWindow) || !isWindowVisible())
                return;
            if (auto window = auxWindow_)
                window->orderFront();
        });
}

void KLAuxUIMgr::createAuxWindow()
{
    auto window = ns::make<KLMeetingAuxWindow>();
    window->initWindow();
    auxWindow_ = window;
    // The main controller comes before the others, since its view is both the window's content and
    // the parent handed to each of them.
    createMainController();
    ns::View* parent = mainView();
    if (parent)
        window->setContentView(ns::protect(parent));
    auto active = ns::make<KXConfVideoActiveFrameViewController>();
    // Each controller is stored in its member before it is set up, so code that asks this manager
    // during the set-up already finds it.
    activeVideoController_ = active;
    active->initWithParentView(parent);
    auto sharing = ns::make<KXConfSharingMainViewController>();
    viewSharingController_ = sharing;
    sharing->initWithParentView(parent);
    auto wall = ns::make<KLConfWallViewController>();
    wallViewController_ = wall;
    wall->initWithParentView(parent);
    auto companion = ns::make<KLCompanionViewController>();
    companionViewController_ = companion;
    companion->initWithParentView(parent);
}

void KLAuxUIMgr::createMainController()
{
    auto controller = ns::make<KLAuxWindowMainViewController>();
    mainViewController_ = controller;
    controller->initUI();
}

void KLAuxUIMgr::createAuxWindowFullscreenMgr()
{
    auxWindowFullscreenMgr_ = ns::make<KLAuxWindowFullscreenMgr>();
}

void KLAuxUIMgr::onConfReady()
{
    auto protect = ns::protect(this);
    // The window is asked to show before it and its main controller are told that the meeting is
    // ready.
    showAuxWindow(true);
    if (KLMeetingAuxWindow* window = meetingWindow())
        ns::protect(window)->onConfReady();
    if (auto main = mainViewController_)
        main->onConfReady();
}

// --- Tear-down ---------------------------------------------------------------------------------------

void KLAuxUIMgr::cleanup()
{
    auto protect = ns::protect(this);
    // The observer's closure holds a bare pointer to this manager, so it has to be removed before
    // the manager can go away. Delayed calls on this object are cancelled for the same reason,
    // ahead of any release.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
    releaseMember(activeVideoController_, [](auto& o) { o.cleanUp(); });
    releaseMember(viewSharingController_, [](auto& o) { o.cleanUp(); });
    releaseMember(auxWindowFullscreenMgr_, [](auto& o) { o.cleanup(); });
    releaseMember(wallViewController_, [](auto& o) { o.cleanUp(); });
    releaseMember(mainViewController_, [](auto& o) { o.cleanUp(); });
    // The member is typed as a plain window. The meeting window has its own cleanup; a different
    // window put there through the setter is simply closed.
    releaseMember(auxWindow_, [](auto& o) {
        if (auto* window = dynamic_cast<KLMeetingAuxWindow*>(&o))
            window->cleanup();
        else
            o.close();
    });
    releaseMember(companionViewController_, [](auto& o) { o.cleanUp(); });
}

// --- Owned objects ------------------------------------------------------------------------------------

void KLAuxUIMgr::setActiveVideoController(ns::Ref<KXConfVideoActiveFrameViewController> controller)
{
    activeVideoController_ = std::move(controller);
}

void KLAuxUIMgr::setViewSharingController(ns::Ref<KXConfSharingMainViewController> controller)
{
    viewSharingController_ = std::move(controller);
}

void KLAuxUIMgr::setWallViewController(ns::Ref<KLConfWallViewController> controller)
{
    wallViewController_ = std::move(controller);
}

KLMeetingAuxWindow* KLAuxUIMgr::meetingWindow() const
{
    // Gives null for a missing window and also for one of another type.
    return dynamic_cast<KLMeetingAuxWindow*>(auxWindow_.get());
}

ns::View* KLAuxUIMgr::mainView() const
{
    return mainViewController_ ? mainViewController_->view() : nullptr;
}

// --- Layout --------------------------------------------------------------------------------------------

void KLAuxUIMgr::relayoutUI()
{
    auto protect = ns::protect(this);
    // The main controller goes first because its view is the parent the other controllers were set
    // up in.
    if (auto c = mainViewController_)
        c->relayoutUI();
    if (auto c = activeVideoController_)
        c->relayoutUI();
    if (auto c = viewSharingController_)
        c->relayoutUI();
    if (auto c = wallViewController_)
        c->relayoutUI();
}

// --- Queries ---------------------------------------------------------------------------------------------

bool KLAuxUIMgr::isWindowShowingVideo() const
{
    // Needs both the video mode and a window on screen, while isWindowShowingActiveVideo tests the
    // mode without the visibility.
    return isWindowShowVideo_ && isWindowVisible();
}

bool KLAuxUIMgr::isWindowShowingActiveVideo() const
{
    // Video mode has two faces, gallery and speaker, so the speaker is what remains when the
    // gallery flag for sending is off.
    return isWindowShowVideo_ && !isShowingWallVideoWhenSendingSharing_;
}

bool KLAuxUIMgr::isWindowVisible() const
{
    return auxWindow_ && auxWindow_->isVisible();
}

bool KLAuxUIMgr::enableEnterFullScreen() const
{
    KLMeetingAuxWindow* window = meetingWindow();
    return window && window->enableEnterFullScreen();
}

ns::Ref<ns::Screen> KLAuxUIMgr::getWindowScreen() const
{
    return auxWindow_ ? auxWindow_->screen() : nullptr;
}

ns::Rect KLAuxUIMgr::getAuxViewCurrentRect() const
{
    ns::View* view = mainView();
    return view ? view->frame() : ns::Rect();
}

KLFitStatusWindow* KLAuxUIMgr::fitWindow() const
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLFitBarMgr* bars = registry ? registry->fitbarMgr() : nullptr;
    // The fit bar is looked up by window, and each missing link in the chain ends in null.
    KLFitBar* bar = bars ? bars->getFitBar(auxWindow_.get()) : nullptr;
    return bar ? bar->fitWindow() : nullptr;
}

uint32_t KLAuxUIMgr::shareUserId() const
{
    // 0 stands for "no share shown here", and the sharing methods test for it before they change
    // the videos.
    return viewSharingController_ ? viewSharingController_->getShareViewUserId() : 0;
}

bool KLAuxUIMgr::isMinimalMode() const
{
    // The mode is read from the main window's manager, not kept here. While it is on,
    // switchWindowVideo2Sharing, startReceivingShareWithUserId and updateAuxViewMode return
    // without doing anything.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isMinimalVideoMode();
}
