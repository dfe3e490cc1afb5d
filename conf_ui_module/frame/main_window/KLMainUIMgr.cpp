/*
 * Owns the meeting window and the controllers that fill it, and passes window and meeting events
 * on to them. createConfWindow builds the window first and its views after it, onConfReady starts
 * the content and the system monitor, and cleanup stops the timers before it releases the parts.
 * Window events go to the controllers in a fixed order, many through fanOut, which logs each step.
 * The full-screen flag, the minimal-video flag and the content type decide what an event may do.
 * Captions, interpretation and the thumbnail strip belong to KXConfUIMgr and are looked up on each
 * use, as they may be absent.
 */
#include "frame/main_window/KLMainUIMgr.h"

#include "frame/entry/KLTimerMgr.h"
#include "frame/helpers/KLReleaseMember.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfFullscreenWindowMgr.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "frame/second_window/KLCompanionViewController.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "interpretation/KLInterpretationMgr.h"
#include "participants/KXHCWindowController.h"
#include "share/KLFitBar.h"
#include "share/KLFitBarMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfInfoViewController.h"
#include "toolbar/KLQuickStartHelper.h"
#include "toolbar/KLQuickStartMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLConfMinimalVideoMgr.h"
#include "video/KLConfWallViewController.h"
#include "video/KLSplitViewOnMainViewController.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoMainViewController.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"
#include "participants/KLSilentModeHelper.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "rnx/Logging.h"

#include "KCommonUI/KLBackgroundView.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/View.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>

namespace {

// Bridge event telling the main-window module that the meeting window
// enters full screen.
constexpr int kBridgeTypeConfWindow = 8;
constexpr int kBridgeSubTypeEnterFullScreen = 10;
// Entering is announced before the window changes, from windowWillEnterFullScreen; leaving is
// announced afterwards, from windowDidExitFullScreen.
constexpr int kBridgeSubTypeExitFullScreen = 11;
// Viewing bars: a received share, received computer audio.
constexpr int kFitBarReceiveShare = 2;
constexpr int kFitBarReceiveAudio = 3;
// Decimal gigabytes, not powers of two: 50,000,000,000 bytes are logged as 50.00G.
constexpr double kBytesPerGB = 1000000000.0;
// The notice shown on the screen while the meeting window is in full screen.
constexpr const char* kFullScreenTip = "Press ESC or double-click to exit full screen mode";
constexpr const char* kFullScreenTipFont = "Lucida Grande";
constexpr double kFullScreenTipFontSize = 22;

// Runs step on the object when it is there, keeping it alive for the call.
template <class T, class F>
void with(const ns::Ref<T>& object, F step)
{
    // The local copy holds its own reference, so a step that clears the member it came from does
    // not destroy the object while it runs. A null reference skips the step.
    if (auto kept = object)
        step(*kept);
}

// A step of a fan-out, named in the log (verbose) so the order the parts
// heard of a window event can be read back.
template <class T, class F>
void fanOut(const char* sequence, const char* name, const ns::Ref<T>& object, F step)
{
    // Tested first, as the logger asks: this runs for every controller at
    // every relayout and move of the meeting window.
    if (logging::GetMinLogLevel() <= logging::LOG_VERBOSE)
        logging::LogMessage("KLMainUIMgr", __LINE__, logging::LOG_VERBOSE) << sequence << ": " << name;
    // The log line above is written even when the object is null and the step is skipped, so a
    // logged name does not prove that the part was there.
    with(object, step);
}

// Takes parts that are reached by raw pointer, such as the managers looked up below, and holds a
// reference to them for the step. Null is allowed.
template <class T, class F>
void fanOut(const char* sequence, const char* name, T* object, F step)
{
    fanOut(sequence, name, ns::protect(object), step);
}

KXConfVideoThumbnailViewBarController* mainUIMgrFanOutStrip()
{
    return KXConfUIMgr::sharedThumbnailController();
}

KLClosedCaptionMgr* mainUIMgrFanOutCaptions()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->closedCaptionMgr() : nullptr;
}

KLInterpretationMgr* mainUIMgrFanOutInterpretation()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->interpretationMgr() : nullptr;
}

} // namespace

KLMainUIMgr::~KLMainUIMgr() = default;

// --- Building ------------------------------------------------------------------------------

void KLMainUIMgr::initUI()
{
    // Created before the window, so toggleFullScreen has its helper as soon as there is a window
    // to toggle.
    fullscreenMgr_ = ns::make<KXConfFullscreenWindowMgr>();
    createConfWindow();
}

void KLMainUIMgr::createConfWindow()
{
    // A repeated call keeps the existing window and its controllers.
    if (confWindow_)
        return;
    auto protect = ns::protect(this);
    auto window = ns::make<KXConfMainWindow>();
    window->initWindow();
    // Stored before the views are built, so anything called from here on that reads confWindow_
    // finds the window, and a nested call returns at the test above.
    confWindow_ = window;
    window->setMainWindowFirstRunFrame();
    createMainViewController();
    // mainView() reads mainViewController_, so it has a view to give only after
    // createMainViewController. The result is passed to the controllers below even when it is
    // null.
    ns::View* parent = mainView();
    if (parent)
        window->contentView()->addSubview(ns::protect(parent));
    auto sharing = ns::make<KXConfSharingMainViewController>();
    sharing->initWithParentView(parent);
    sharingViewController_ = sharing;
    createViewModeRegions(parent);
    createActiveVideoController(parent);
    createQuickStartMgr(parent);
    createQuickStartHelper();
    createSilentModeAndCompanionViews(parent);
    auto info = ns::make<KXConfInfoViewController>();
    // Stored before init(), as the toolbar is below, so code that init() reaches can already find
    // the controller through this object.
    confInfoViewController_ = info;
    info->init();
    auto toolbar = ns::make<KXConfToolbarController>();
    toolbarController_ = toolbar;
    toolbar->init();
    createSharingVideoSplitViewController(parent);
    // The participants window and the side panel are built only when missing, while the
    // controllers above are created anew with the window.
    if (!plistMgr_) {
        auto plist = ns::make<KXHCWindowController>();
        plist->init();
        plistMgr_ = plist;
    }
    if (!sidePanelMgr_) {
        auto sidePanel = ns::make<KLSidePanelMgr>();
        sidePanel->init();
        sidePanelMgr_ = sidePanel;
    }
    // The finished window stays off the screen until showMainWindow(true) orders it in.
    window->orderOut();
}

void KLMainUIMgr::createMainViewController()
{
    auto controller = ns::make<KXConfVideoMainViewController>();
    mainViewController_ = controller;
    controller->initUI();
}

void KLMainUIMgr::createActiveVideoController(ns::View* parent)
{
    auto controller = ns::make<KXConfVideoActiveFrameViewController>();
    activeVideoController_ = controller;
    controller->initWithParentView(parent);
}

void KLMainUIMgr::createQuickStartMgr(ns::View* parent)
{
    auto quickStart = ns::make<KLQuickStartMgr>();
    quickStartMgr_ = quickStart;
    quickStart->initWithParentView(parent);
}

void KLMainUIMgr::createQuickStartHelper()
{
    quickStartHelper_ = ns::make<KLQuickStartHelper>();
}

void KLMainUIMgr::createSharingVideoSplitViewController(ns::View* parent)
{
    auto controller = ns::make<KLSplitViewOnMainViewController>();
    sharingVideoSplitViewController_ = controller;
    controller->initUI();
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    // The split view's video pane may not become narrower than the gallery's minimum width for
    // this window; the fraction is cut off. Without a layout manager or a parent the controller
    // keeps its own value.
    if (layout && parent)
        controller->setMinVideoViewWidth(int(layout->getWallViewMinSize(parent->window()).width));
    ns::View* split = controller->view();
    if (!split || !parent)
        return;
    // Hidden before it is added, so isShowSharingWithSplitView answers no until something shows
    // it. It goes below its sibling views.
    split->setHidden(true);
    parent->addSubview(ns::protect(split), ns::WindowOrderingMode::Below, nullptr);
}

ns::View* KLMainUIMgr::mainView() const
{
    // A borrowed pointer: the controller owns the view, and before createMainViewController or
    // after the controller is released the answer is null.
    return mainViewController_ ? mainViewController_->view() : nullptr;
}

ns::View* KLMainUIMgr::splitVideoPane() const
{
    return sharingVideoSplitViewController_ ? sharingVideoSplitViewController_->videoViewSuperView() : nullptr;
}

void KLMainUIMgr::setMainWindowFirstRunFrame()
{
    if (confWindow_)
        confWindow_->setMainWindowFirstRunFrame();
    // Runs even without a window, since relayoutUI skips the parts that are missing.
    relayoutUI();
}

// --- Tear-down -----------------------------------------------------------------------------

void KLMainUIMgr::cleanup()
{
    auto protect = ns::protect(this);
    // The monitor and any pending layout update stop with the meeting.
    KLTimerMgr::removeTimerWithTarget(this);
    // A full screen planned for the meeting's start must not outlive it.
    ns::cancelPerforms(this);
    // The content controllers go before mainViewController_, whose view contains theirs, and that
    // goes before confWindow_. Keep this order when adding a part that has views in the window.
    releaseMember(activeVideoController_, [](auto& o) { o.cleanUp(); });
    releaseMember(sharingViewController_, [](auto& o) { o.cleanUp(); });
    releaseViewModeRegions();
    releaseMember(confInfoViewController_, [](auto& o) { o.cleanUp(); });
    releaseMember(toolbarController_, [](auto& o) { o.cleanUp(); });
    releaseMember(mainViewController_, [](auto& o) { o.cleanUp(); });
    releaseMember(confWindow_, [](auto& o) { o.cleanUp(); });
    releaseMember(fullscreenMgr_, [](auto& o) { o.cleanup(); });
    releaseMember(plistMgr_, [](auto& o) { o.cleanUp(); });
    releaseMember(quickStartMgr_, [](auto& o) { o.cleanUp(); });
    releaseMember(quickStartHelper_, [](auto& o) { o.cleanup(); });
    releaseMember(sidePanelMgr_, [](auto& o) { o.cleanUp(); });
    releaseMember(sharingVideoSplitViewController_, [](auto& o) { o.cleanUp(); });
    releaseMember(companionViewController_, [](auto& o) { o.cleanUp(); });
}

// --- Showing ------------------------------------------------------------------------------------

void KLMainUIMgr::showMainWindow(bool show)
{
    auto window = confWindow_;
    if (!window)
        return;
    auto protect = ns::protect(this);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // Read once and kept, so the unlock at the end matches the lock even if the meeting becomes
    // ready in between. Mixing the two pairs could leave the main view hidden.
    const bool ready = registry && registry->isConfReady();
    if (ready)
        lockMainVideo();
    else
        lockFullscreenVideo();
    const char* s = show ? "showMainWindow YES" : "showMainWindow NO";
    if (show) {
        // The toolbar hears of the window both before and after it comes to the front;
        // interpretation hears only once it is there.
        fanOut(s, "toolbarController mainWindowWillShow", toolbarController_,
               [](auto& c) { c.mainWindowWillShow(); });
        fanOut(s, "window makeKeyAndOrderFront", window, [](auto& w) { w.makeKeyAndOrderFront(); });
        fanOut(s, "toolbarController mainWindowDidShow", toolbarController_, [](auto& c) { c.mainWindowDidShow(); });
        fanOut(s, "interpretationMgr mainWindowDidShow", mainUIMgrFanOutInterpretation(),
               [](auto& i) { i.mainWindowDidShow(); });
    } else {
        // Annotation tools are closed while the window is still open, and the toolbar is told
        // before it closes.
        fanOut(s, "try2CloseAnnoToolWindow", protect, [](auto& m) { m.try2CloseAnnoToolWindow(); });
        fanOut(s, "toolbarController mainWindowWillHide", toolbarController_,
               [](auto& c) { c.mainWindowWillHide(); });
        fanOut(s, "window close", window, [](auto& w) { w.close(); });
        // A closed window shows no content, so the type is reset; showing the window again does
        // not restore it here.
        windowContentType_ = kContentNone;
    }
    // Captions are placed in both directions, because the window they may be attached to has just
    // appeared or gone.
    fanOut(s, "closedCaptionMgr try2UpdateCCRecvWndPosAndParentWnd", mainUIMgrFanOutCaptions(),
           [](auto& c) { c.try2UpdateCCRecvWndPosAndParentWnd(); });
    if (ready)
        unlockMainVideo();
    else
        unlockFullscreenVideo();
}

void KLMainUIMgr::lockMainVideo()
{
    // Each lock needs one unlockMainVideo afterwards. Both cover the same four parts, so a part
    // added to one belongs in the other as well.
    const char* s = "lockMainVideo";
    fanOut(s, "activeVideoController lockVideo", activeVideoController_, [](auto& c) { c.lockVideo(); });
    fanOut(s, "sharingViewController lockVideo", sharingViewController_, [](auto& c) { c.lockVideo(); });
    fanOut(s, "wallViewController lockVideo", wallViewController_, [](auto& c) { c.lockVideo(); });
    fanOut(s, "thumbnail lockThumbnailVideosOnMainWindow", mainUIMgrFanOutStrip(),
           [](auto& c) { c.lockThumbnailVideosOnMainWindow(); });
}

void KLMainUIMgr::unlockMainVideo()
{
    const char* s = "unlockMainVideo";
    fanOut(s, "activeVideoController unlockVideo", activeVideoController_, [](auto& c) { c.unlockVideo(); });
    fanOut(s, "sharingViewController unlockVideo", sharingViewController_, [](auto& c) { c.unlockVideo(); });
    fanOut(s, "wallViewController unlockVideo", wallViewController_, [](auto& c) { c.unlockVideo(); });
    fanOut(s, "thumbnail unlockThumbnailVideosOnMainWindow", mainUIMgrFanOutStrip(),
           [](auto& c) { c.unlockThumbnailVideosOnMainWindow(); });
}

void KLMainUIMgr::lockFullscreenVideo()
{
    // Before the meeting is ready the whole main view is hidden as well, after the videos are
    // locked. unlockFullscreenVideo undoes the two steps in reverse, so the view is visible again
    // when the videos are unlocked.
    lockMainVideo();
    if (ns::View* view = mainView())
        view->setHidden(true);
}

void KLMainUIMgr::unlockFullscreenVideo()
{
    if (ns::View* view = mainView())
        view->setHidden(false);
    unlockMainVideo();
}

bool KLMainUIMgr::isAble2BringMainWindowFront() const
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // Minimal video, a missing registry or one that does not allow the meeting window refuses at
    // once; the window's own state is asked last.
    if (isMinimalVideoMode_ || !registry || !registry->isAble2ShowMeetingWindow())
        return false;
    if (KXConfHelper::sharedConfHelper()->isSendingSharing())
        return false;
    // A miniaturized window counts although it is not visible; one that is closed or was never
    // shown does not.
    return confWindow_ && (confWindow_->isVisible() || confWindow_->isMiniaturized());
}

void KLMainUIMgr::bringWindowToFront()
{
    auto protect = ns::protect(this);
    // Minimal video is left first, because the test below refuses while its flag is on.
    if (isMinimalVideoMode_)
        exitMinimalViewMode();
    if (!isAble2BringMainWindowFront())
        return;
    // confWindow_ needs no test of its own here: isAble2BringMainWindowFront answered yes only
    // with a window present.
    confWindow_->orderFrontRegardless();
    confWindow_->makeKeyWindow();
}

// --- Meeting events ---------------------------------------------------------------------------

void KLMainUIMgr::onConfReady()
{
    auto protect = ns::protect(this);
    // The quick start helper goes first, since its choice decides below whether the active video
    // becomes the content.
    with(quickStartHelper_, [](auto& h) { h.onConfReady(); });
    with(toolbarController_, [](auto& c) { c.onConfReady(); });
    with(plistMgr_, [](auto& c) { c.onConfReady(); });
    // The video manager is reached through the main view controller and is skipped when either is
    // missing.
    if (KXConfVideoMgr* video = mainViewController_ ? mainViewController_->videoMgr() : nullptr)
        ns::protect(video)->onConfReady();
    with(confWindow_, [](auto& w) { w.onConfReady(); });
    with(confInfoViewController_, [](auto& c) { c.onConfReady(); });
    // The meeting's identity is known once it is ready.
    updateWindowTitle();
    // Quick start, when the helper chose it, keeps the content.
    if (!isWindowShowQuickStart()) {
        // The content type changes only when the window shows video outside the gallery, but the
        // active video is started either way.
        if (!isWallViewMode_ && isWindowShowingVideo_)
            windowContentType_ = kContentActiveVideo;
        with(activeVideoController_, [](auto& c) { c.startActiveVideo(); });
    }
    // Runs after the content is settled; the monitor starts last.
    chooseViewModeOnConfReady();
    startMonitorSystem();
}

void KLMainUIMgr::keloMeetingWillLeave()
{
    auto protect = ns::protect(this);
    const char* s = "keloMeetingWillLeave";
    // Tips and the participants window close before the main window does, and
    // showMainWindow(false) then goes through its usual locking and hiding steps.
    fanOut(s, "tipsMgr closeAllManualCloseTip", toolbarController_ ? toolbarController_->tipsMgr() : nullptr,
           [](auto& t) { t.closeAllManualCloseTip(); });
    fanOut(s, "plistMgr close", plistMgr_, [](auto& c) { c.close(); });
    fanOut(s, "showMainWindow NO", protect, [](auto& m) { m.showMainWindow(false); });
}

void KLMainUIMgr::preLeavingMeeting()
{
    with(activeVideoController_, [](auto& c) { c.previewVideo(false); });
}

void KLMainUIMgr::relayoutUI()
{
    auto protect = ns::protect(this);
    const char* s = "relayoutUI";
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // The main view is laid out first because it contains the others; the silent mode view comes
    // from the registry and may be absent.
    fanOut(s, "mainViewController", mainViewController_, [](auto& c) { c.relayoutUI(); });
    fanOut(s, "silentModeHelper", registry ? registry->silentModeHelper() : nullptr,
           [](auto& h) { h.relayoutUI(); });
    fanOut(s, "confInfoViewController", confInfoViewController_, [](auto& c) { c.relayoutUI(); });
    fanOut(s, "toolbarController", toolbarController_, [](auto& c) { c.relayoutUI(); });
    fanOut(s, "activeVideoController", activeVideoController_, [](auto& c) { c.relayoutUI(); });
    fanOut(s, "sharingViewController", sharingViewController_, [](auto& c) { c.relayoutUI(); });
    fanOut(s, "wallViewController", wallViewController_, [](auto& c) { c.relayoutUI(); });
}

void KLMainUIMgr::relayoutForNormalWindowsResized()
{
    // In full screen nothing is done. Otherwise only three parts are laid out again, unlike
    // relayoutUI, which also covers the main view, gallery, info view and silent mode.
    if (isFullScreen_)
        return;
    auto protect = ns::protect(this);
    const char* s = "relayoutForNormalWindowsResized";
    fanOut(s, "activeVideoController", activeVideoController_, [](auto& c) { c.relayoutUI(); });
    fanOut(s, "sharingViewController", sharingViewController_, [](auto& c) { c.relayoutUI(); });
    fanOut(s, "toolbarController", toolbarController_, [](auto& c) { c.relayoutUI(); });
}

void KLMainUIMgr::forceUpdateAllVideos(uint64_t reason)
{
    // The reason is passed unchanged to the three kinds of video view in this window; the
    // thumbnail strip is not among them and is updated by the registry's own method.
    with(activeVideoController_, [reason](auto& c) { c.forceUpdateAllVideos(reason); });
    with(wallViewController_, [reason](auto& c) { c.forceUpdateAllVideos(reason); });
    with(minimalVideoMgr_, [reason](auto& c) { c.forceUpdateAllVideos(reason); });
}

void KLMainUIMgr::destroyAllRenders()
{
    auto protect = ns::protect(this);
    const char* s = "destroyAllRenders";
    // The parts themselves stay: only their renders are destroyed, and the members keep their
    // references.
    fanOut(s, "activeVideoController", activeVideoController_, [](auto& c) { c.destroyAllRenders(); });
    fanOut(s, "wallViewController", wallViewController_, [](auto& c) { c.destroyAllRenders(); });
    fanOut(s, "minimalVideoMgr", minimalVideoMgr_, [](auto& c) { c.destroyAllRenders(); });
    fanOut(s, "sharingViewController destroyRender", sharingViewController_, [](auto& c) { c.destroyRender(); });
}

uint64_t KLMainUIMgr::getWallViewAttendeesCount() const
{
    // Counts the gallery's video view IDs, not the participants of the meeting; without a gallery
    // it is 0.
    return wallViewController_ ? wallViewController_->getVideoViewIDs().size() : 0;
}

void KLMainUIMgr::updateMainWindowContent()
{
    with(mainViewController_, [](auto& c) { c.updateMainViewContents(); });
}

void KLMainUIMgr::showTypeActiveVideo()
{
    auto protect = ns::protect(this);
    // Quick start stays the content while it may be shown.
    if (!(quickStartHelper_ && quickStartHelper_->isAble2ShowContentQS()))
        windowContentType_ = kContentActiveVideo;
    // Started even when quick start keeps the content type.
    with(activeVideoController_, [](auto& c) { c.startActiveVideo(); });
}

void KLMainUIMgr::setToolbarController(ns::Ref<KXConfToolbarController> controller)
{
    // Only swaps the reference: cleanUp is not called on the old controller, nor init on the new
    // one.
    toolbarController_ = std::move(controller);
}

void KLMainUIMgr::setConfInfoViewController(ns::Ref<KXConfInfoViewController> controller)
{
    confInfoViewController_ = std::move(controller);
}

bool KLMainUIMgr::isShowSharingWithSplitView() const
{
    ns::View* split = sharingVideoSplitViewController_ ? sharingVideoSplitViewController_->view() : nullptr;
    // Judged by the view's hidden flag alone, so showing or hiding that view is what switches the
    // answer.
    return split && !split->isHidden();
}

// --- Window events ---------------------------------------------------------------------------

void KLMainUIMgr::toggleFullScreen()
{
    // Leaving is never refused: minimal video leaves full screen after its
    // flag is already on.
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (!isFullScreen_ && (!registry || !registry->isConfReady() || !isAble2EnterFullscreen()))
        return;
    // isFullScreen_ is not touched here. It changes in windowDidEnterFullScreen and
    // windowDidExitFullScreen, so until those run the old state still counts.
    if (auto helper = fullscreenMgr_)
        helper->toggleFullScreen();
}

void KLMainUIMgr::exitFullScreen()
{
    if (isFullScreen_)
        toggleFullScreen();
}

void KLMainUIMgr::windowWillEnterFullScreen()
{
    auto protect = ns::protect(this);
    // Full screen starts from the plain window level; windowDidExitFullScreen sets the level again
    // with updateWindowLevel.
    if (confWindow_)
        confWindow_->resetWindowLevel();
    with(toolbarController_, [](auto& c) { c.windowWillEnterFullScreen(); });
    with(sidePanelMgr_, [](auto& c) { c.windowWillEnterFullScreen(); });
    if (auto data = KLUIInterfaceBridge::sharedBridge()->klPTData())
        data->eventChangedWithType(kBridgeTypeConfWindow, kBridgeSubTypeEnterFullScreen, ns::Value());
}

void KLMainUIMgr::windowDidEnterFullScreen()
{
    auto protect = ns::protect(this);
    // Set before the other steps, so the layout and the controllers called below see the new state
    // when they ask.
    isFullScreen_ = true;
    with(sidePanelMgr_, [](auto& c) { c.windowDidEnterFullScreen(); });
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // Without the registry only the flag and the side panel are updated; the rest of the steps
    // depend on it.
    if (!registry)
        return;
    // The layout is done before the toolbar and the share view are told, so they react to the
    // window's new arrangement.
    registry->relayoutUI();
    KXConfHelper::sharedConfHelper()->notifyConfWindowScreenChanged();
    with(toolbarController_, [](auto& c) { c.windowDidEnterFullScreen(); });
    with(sharingViewController_, [](auto& c) { c.windowDidEnterFullScreen(); });
    registry->windowDidEnterFullScreen();
    updateParticipantsForFullScreen();
    moveCaptionsForFullScreen(true);
    // The tip goes to the screen the window is on. windowDidExitFullScreen closes it by its text,
    // so both places must use the same string.
    with(toolbarController_, [this](auto& c) {
        c.showWithTip(KXBundleHelper::localizedString(kFullScreenTip), kFullScreenTipFont, kFullScreenTipFontSize,
                      getWindowScreen().get());
    });
    followSharingOnFullScreen(true);
    updateFitBarsLevelAndPosition();
    sendSharingLayoutModeToAttendee();
}

void KLMainUIMgr::windowWillExitFullScreen()
{
    with(toolbarController_, [](auto& c) { c.windowWillExitFullScreen(); });
    with(sharingViewController_, [](auto& c) { c.windowWillExitFullScreen(); });
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto captions = ns::protect(registry ? registry->closedCaptionMgr() : nullptr))
        captions->updateCCRecvWndPosition();
}

void KLMainUIMgr::updateParticipantsForFullScreen()
{
    // A participants list that is not showing is left alone.
    if (plistMgr_ && plistMgr_->isPlistViewShowing())
        with(plistMgr_, [](auto& c) { c.updateUI(); });
}

void KLMainUIMgr::moveCaptionsForFullScreen(bool entered)
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    auto captions = ns::protect(registry ? registry->closedCaptionMgr() : nullptr);
    auto interpretation = ns::protect(registry ? registry->interpretationMgr() : nullptr);
    // Leaving, the captions moved when the window was about to leave.
    if (!entered) {
        // Only interpretation has something to do after the exit.
        if (interpretation)
            interpretation->mainWindowDidExitFullScreen();
        return;
    }
    if (captions)
        captions->updateCCRecvWndPosition();
    if (interpretation)
        interpretation->mainWindowDidEnterFullScreen();
    // Placed again once interpretation has handled full screen, so the captions' final position
    // comes after its changes.
    if (captions)
        captions->updateCCRecvWndPosition();
}

void KLMainUIMgr::windowDidExitFullScreen()
{
    auto protect = ns::protect(this);
    // Cleared first for the same reason it is set first on entering. The registry hears of the
    // exit before the layout here, the other way round from entering.
    isFullScreen_ = false;
    if (confWindow_)
        confWindow_->updateWindowLevel();
    with(sidePanelMgr_, [](auto& c) { c.windowDidExitFullScreen(); });
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (!registry)
        return;
    registry->windowDidExitFullScreen();
    registry->relayoutUI();
    with(toolbarController_, [](auto& c) { c.windowDidExitFullScreen(); });
    moveCaptionsForFullScreen(false);
    updateParticipantsForFullScreen();
    // Finds the tip by its localized text, the one shown on entering.
    with(toolbarController_,
         [](auto& c) { c.closeTipWithString(KXBundleHelper::localizedString(kFullScreenTip)); });
    updateWindowTitle();
    // The main-window module hears of it unless the second window stays in
    // full screen.
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    if (!(aux && aux->isFullScreen())) {
        if (auto data = KLUIInterfaceBridge::sharedBridge()->klPTData())
            data->eventChangedWithType(kBridgeTypeConfWindow, kBridgeSubTypeExitFullScreen, ns::Value());
    }
    followSharingOnFullScreen(false);
    updateFitBarsLevel();
    sendSharingLayoutModeToAttendee();
}

void KLMainUIMgr::windowWillMiniaturize()
{
    // The level is reset before the window goes to the Dock and set again in
    // windowDidDeminiaturize.
    if (auto window = confWindow_)
        window->resetWindowLevel();
}

void KLMainUIMgr::windowDidDeminiaturize()
{
    auto protect = ns::protect(this);
    // Coming back from the Dock ends minimal video before the window level is chosen, so the level
    // is computed for the mode the window returns to.
    if (isMinimalVideoMode_)
        toggleMinimalVideo();
    if (auto window = confWindow_)
        window->updateWindowLevel();
    showAudioFitBarsAfterDeminiaturize();
}

void KLMainUIMgr::windowScreenDidChanged()
{
    // Outside full screen, or with the window hidden, a change of screen needs no new toolbar
    // layout.
    if (isWindowVisible() && isFullScreen_)
        with(toolbarController_, [](auto& c) { c.relayoutUI(); });
}

void KLMainUIMgr::screenResolutionDidChanged()
{
    // isWindowVisible() also proves that confWindow_ exists, which the call below relies on. The
    // frame is refitted only in the application's own full-screen mode.
    if (isWindowVisible() && KXConfHelper::sharedConfHelper()->useOwnFullScreenMode() && isFullScreen_)
        confWindow_->updateWindowFrameWhenResolutionChanged();
}

// --- Share bars --------------------------------------------------------------------------------

namespace {

KLFitBarMgr* mainUIMgrFitBars()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->fitbarMgr() : nullptr;
}

} // namespace

KLFitStatusWindow* KLMainUIMgr::fitWindow() const
{
    KLFitBarMgr* bars = mainUIMgrFitBars();
    // The bar is found by the window it belongs to; a missing registry, bar manager or bar each
    // ends in null.
    KLFitBar* bar = bars ? bars->getFitBar(confWindow_.get()) : nullptr;
    return bar ? bar->fitWindow() : nullptr;
}

KLFitBar* KLMainUIMgr::receiveShareFitBar() const
{
    KLFitBarMgr* bars = mainUIMgrFitBars();
    // Viewing bars are told apart by window and kind, so a received share and received audio can
    // each have one on this window.
    return bars ? bars->getViewingFitBar(confWindow_.get(), kFitBarReceiveShare) : nullptr;
}

KLFitBar* KLMainUIMgr::receiveAudioFitBar() const
{
    KLFitBarMgr* bars = mainUIMgrFitBars();
    return bars ? bars->getViewingFitBar(confWindow_.get(), kFitBarReceiveAudio) : nullptr;
}

KLFitBar* KLMainUIMgr::sendingFitBar() const
{
    KLFitBarMgr* bars = mainUIMgrFitBars();
    return bars ? bars->getSharingFitBar(confWindow_.get()) : nullptr;
}

void KLMainUIMgr::windowWillMove()
{
    auto protect = ns::protect(this);
    const char* s = "windowWillMove";
    // Only three parts are told before a move, the same three that windowDidMove tells afterwards.
    fanOut(s, "toolbarController", toolbarController_, [](auto& c) { c.windowWillMove(); });
    fanOut(s, "activeVideoController", activeVideoController_, [](auto& c) { c.windowWillMove(); });
    fanOut(s, "sharingViewController", sharingViewController_, [](auto& c) { c.windowWillMove(); });
}

void KLMainUIMgr::windowDidMove()
{
    auto window = confWindow_;
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    if (!window || !layout)
        return;
    auto protect = ns::protect(this);
    const ns::Rect f = window->frame();
    const ns::Size m = layout->getMainWindowMinSize(window.get());
    // At or above the minimum size in both directions this is a plain move: the parts are told,
    // the share bars follow, and no resize takes place.
    if (!(m.width > f.size.width || m.height > f.size.height)) {
        const char* s = "windowDidMove";
        fanOut(s, "toolbarController", toolbarController_, [](auto& c) { c.windowDidMove(); });
        fanOut(s, "activeVideoController", activeVideoController_, [](auto& c) { c.windowDidMove(); });
        fanOut(s, "sharingViewController", sharingViewController_, [](auto& c) { c.windowDidMove(); });
        updateFitBarsPosition();
        return;
    }
    const double width = std::max(f.size.width, m.width);
    const double height = std::max(f.size.height, m.height);
    // Only the side that is too small grows, and the origin drops by the added height so the top
    // edge stays put. With y 100, height 300 and a minimum of 400, the new y is 100 - (400 - 300)
    // = 0, and the top remains at 400.
    window->setFrame(ns::Rect(f.origin.x, f.origin.y - (height - f.size.height), width, height), true, true);
    // The resize fan-out places the bars too.
    windowDidResize();
}

void KLMainUIMgr::windowWillResize(ns::Size size)
{
    auto protect = ns::protect(this);
    ns::Window* w = confWindow_.get();
    const char* s = "windowWillResize";
    // The size is the proposed one and is passed on unchanged, together with the window. The main
    // view comes first and the toolbar last, as in windowDidResize.
    fanOut(s, "mainViewController", mainViewController_, [w, size](auto& c) { c.windowWillResize(w, size); });
    fanOut(s, "activeVideoController", activeVideoController_, [w, size](auto& c) { c.windowWillResize(w, size); });
    fanOut(s, "wallViewController", wallViewController_, [w, size](auto& c) { c.windowWillResize(w, size); });
    fanOut(s, "sharingViewController", sharingViewController_, [w, size](auto& c) { c.windowWillResize(w, size); });
    fanOut(s, "confInfoViewController", confInfoViewController_,
           [w, size](auto& c) { c.windowWillResize(w, size); });
    fanOut(s, "quickStartMgr", quickStartMgr_, [w, size](auto& c) { c.windowWillResize(w, size); });
    fanOut(s, "toolbarController", toolbarController_, [w, size](auto& c) { c.windowWillResize(w, size); });
}

void KLMainUIMgr::windowDidResize()
{
    auto window = confWindow_;
    if (!window)
        return;
    auto protect = ns::protect(this);
    // The parts get the size of the content area, without the title bar, since their views live
    // inside it.
    const ns::Size size = window->contentRectForFrameRect(window->frame()).size;
    const char* s = "windowDidResize";
    fanOut(s, "mainViewController", mainViewController_, [size](auto& c) { c.windowDidResize(size); });
    fanOut(s, "activeVideoController", activeVideoController_, [size](auto& c) { c.windowDidResize(size); });
    fanOut(s, "wallViewController", wallViewController_, [size](auto& c) { c.windowDidResize(size); });
    fanOut(s, "sharingViewController", sharingViewController_, [size](auto& c) { c.windowDidResize(size); });
    fanOut(s, "confInfoViewController", confInfoViewController_, [size](auto& c) { c.windowDidResize(size); });
    fanOut(s, "quickStartMgr", quickStartMgr_, [size](auto& c) { c.windowDidResize(size); });
    fanOut(s, "toolbarController", toolbarController_, [size](auto& c) { c.windowDidResize(size); });
    fanOut(s, "interpretationMgr mainWindowDidResize", mainUIMgrFanOutInterpretation(),
           [](auto& i) { i.mainWindowDidResize(); });
    // Comes last, so the share bars are placed against the window's final layout.
    updateFitBarsPosition();
}

// --- Geometry --------------------------------------------------------------------------------

ns::Rect KLMainUIMgr::getWindowRect() const
{
    // Without a window, or a view in the two methods below, the answer is an empty rectangle, so
    // callers cannot tell that apart from a real empty frame.
    return confWindow_ ? confWindow_->frame() : ns::Rect();
}

ns::Rect KLMainUIMgr::getMainViewCurrentRect() const
{
    ns::View* view = mainView();
    return view ? view->frame() : ns::Rect();
}

ns::Rect KLMainUIMgr::getActiveViewCurrentRect() const
{
    ns::View* view = activeVideoController_ ? activeVideoController_->view() : nullptr;
    return view ? view->frame() : ns::Rect();
}

ns::Ref<ns::Screen> KLMainUIMgr::getWindowScreen() const
{
    // Null without a window; the full-screen tip passes that null on as its screen.
    return confWindow_ ? confWindow_->screen() : nullptr;
}

bool KLMainUIMgr::isWindowVisible() const
{
    return confWindow_ && confWindow_->isVisible();
}

// --- The memory and disk monitor -----------------------------------------------------------------

void KLMainUIMgr::startMonitorSystem()
{
    KLTimerMgr* clock = KLTimerMgr::shareTimer_1_0();
    if (!clock)
        return;
    // The timer is registered under this object, which is how cleanup finds and removes it. The
    // callback holds a bare pointer to this object, so it must not stay registered after the
    // object is gone.
    clock->addTimer(this, kMonitorTimerName, kMonitorInterval, 0, [this](bool*) { monitorMemoryDisk(); });
}

int64_t KLMainUIMgr::getMemoryUsedInBytes()
{
    // The resident set, in pages, is the second field of statm.
    FILE* file = std::fopen("/proc/self/statm", "r");
    // Any failure gives 0, which the monitor cannot tell from a real reading.
    if (!file)
        return 0;
    unsigned long long size = 0;
    unsigned long long resident = 0;
    // The file counts in pages: a line starting "12000 3000" with pages of 4096 bytes means 3000 x
    // 4096 = 12,288,000 bytes resident. The first number is read only to reach the second.
    const int read = std::fscanf(file, "%llu %llu", &size, &resident);
    std::fclose(file);
    const long page = sysconf(_SC_PAGESIZE);
    // Tested after fclose, so the file is closed on this path as well. sysconf answers -1 when it
    // fails.
    if (read != 2 || page <= 0)
        return 0;
    return int64_t(resident) * page;
}

void KLMainUIMgr::monitorMemoryDisk()
{
    float total = 0;
    float free = 0;
    struct statvfs disk {};
    // If the call fails, both figures stay 0 and still take part in the decision below.
    if (statvfs("/", &disk) == 0) {
        // Block counts are in units of f_frsize and are multiplied as doubles, so a large disk
        // cannot overflow: 25,000,000 blocks of 4096 bytes give 102.4.
        total = float(double(disk.f_blocks) * double(disk.f_frsize) / kBytesPerGB);
        // f_bavail counts the blocks open to ordinary users, so it can be lower than the total of
        // free blocks.
        free = float(double(disk.f_bavail) * double(disk.f_frsize) / kBytesPerGB);
    }
    const int64_t used = getMemoryUsedInMegaBytes();
    // The timer fires regularly, but a line is written only when shouldLogMemoryDisk agrees for
    // these values.
    if (!shouldLogMemoryDisk(free, used))
        return;
    char line[128];
    // snprintf never writes past the buffer; a longer text would be cut. PRId64 matches the 64-bit
    // count on every platform.
    std::snprintf(line, sizeof line, "freeSpace:%.2fG, wholeSpace:%.2fG, usedMemory:%" PRId64 "M", double(free),
                  double(total), used);
    KXConfHelper::sharedConfHelper()->writeMonitorLog(kMonitorLogCategory, line);
}
