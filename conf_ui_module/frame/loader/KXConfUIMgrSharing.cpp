// The registry's sharing operations: the conference style's answers, which
// window shows a share, my own share starting and stopping, and the
// queries the sharing layouts ask.

#include "frame/loader/KXConfUIMgr.h"

#include "annotation/KLAnnotationMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLConfStyleActionProtocol.h"
#include "frame/loader/KLConfStyleHelper.h"
#include "frame/loader/KLMeetingDisplayStrategyProtocol.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLFitStatusWindow.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KLQuickStartHelper.h"
#include "video/KLPinVideoMgr.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "KCommonUI/KLNotices.h"
#include "ns/NotificationCenter.h"
#include "ns/Screen.h"
#include "rnx/Logging.h"

namespace {

// Several participants may share at the same time.
constexpr int kConfUIMgrSharingMultiShare = 3;
constexpr const char* kConfUIMgrSharingHideFloatingVideo = "Noti_Video_Share_Hide_Floating_Video";
// The dialog's distance below the status window, and below the meeting
// window's top edge or the screen's.
constexpr double kConfUIMgrSharingBelowStatusWindow = 20;
constexpr double kConfUIMgrSharingBelowWindowTop = 40;

void confUIMgrSharingLog(const char* operation)
{
    if (logging::GetMinLogLevel() <= logging::LOG_VERBOSE)
        logging::LogMessage("KXConfUIMgr", __LINE__, logging::LOG_VERBOSE) << operation;
}

ns::Rect confUIMgrSharingScreenFrame(ns::Window* window)
{
    ns::Ref<ns::Screen> screen = window ? window->screen() : nullptr;
    return screen ? screen->frame() : ns::Rect();
}

} // namespace

// --- The conference style's answers ------------------------------------------------------------

namespace {

// The current conference style's action, kept alive for the call.
std::shared_ptr<KLConfStyleActionProtocol> confUIMgrSharingAction(const char* operation)
{
    // Logged before the lookup, so the call appears in the log even when no style is set and null
    // is returned. The caller's test then skips the action.
    confUIMgrSharingLog(operation);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLConfStyleHelper* style = registry ? registry->confStyleHelper() : nullptr;
    return style ? style->styleActionRef() : nullptr;
}

} // namespace

// This and the six forwarders after it share one pattern: fetch the action by shared pointer, call
// its method of the same name, and do nothing when there is no action. The pointer keeps the
// action alive even if the call replaces the style.
void KXConfUIMgr::onAnotherSharingActived()
{
    if (auto action = confUIMgrSharingAction("onAnotherSharingActived"))
        action->onAnotherSharingActived();
}

void KXConfUIMgr::onInitialSharingStopped()
{
    if (auto action = confUIMgrSharingAction("onInitialSharingStopped"))
        action->onInitialSharingStopped();
}

void KXConfUIMgr::cancelLeavingMeetinAction()
{
    if (auto action = confUIMgrSharingAction("cancelLeavingMeetinAction"))
        action->cancelLeavingMeetinAction();
}

void KXConfUIMgr::onFailed2StartSharing()
{
    if (auto action = confUIMgrSharingAction("onFailed2StartSharing"))
        action->onFailed2StartSharing();
}

void KXConfUIMgr::cancelSelectingSharing()
{
    if (auto action = confUIMgrSharingAction("cancelSelectingSharing"))
        action->cancelSelectingSharing();
}

void KXConfUIMgr::onStopSharing(bool leaving, bool leaveSharingOnly)
{
    if (auto action = confUIMgrSharingAction("onStopSharing"))
        action->onStopSharing(leaving, leaveSharingOnly);
}

void KXConfUIMgr::onSharingSendingStarted()
{
    if (auto action = confUIMgrSharingAction("onSharingSendingStarted"))
        action->onSharingSendingStarted();
}

bool KXConfUIMgr::shouldHideExitingBackgroundWindow() const
{
    // The query takes the raw pointer and does not log; without a style or an action the answer is
    // false, as in shouldStartShareDirectly.
    KLConfStyleActionProtocol* action = confStyleHelper_ ? confStyleHelper_->styleAction() : nullptr;
    return action && action->shouldHideExitingBackgroundWindow();
}

bool KXConfUIMgr::shouldStartShareDirectly() const
{
    KLConfStyleActionProtocol* action = confStyleHelper_ ? confStyleHelper_->styleAction() : nullptr;
    return action && action->shouldStartShareDirectly();
}

// --- Share or videos -----------------------------------------------------------------------------

void KXConfUIMgr::onSendingSharingStopped()
{
    auto protect = ns::protect(this);
    if (KLMeetingDisplayStrategyProtocol* strategy = displayStyle())
        strategy->onSendingSharingStopped();
    // Runs with or without a display strategy, so an open tooltip does not outlast my share.
    KLTooltipMgr::sharedMgr().closeToolTip();
}

void KXConfUIMgr::switch2Sharing(bool share)
{
    auto protect = ns::protect(this);
    if (KLMeetingDisplayStrategyProtocol* strategy = displayStyle())
        strategy->switch2Sharing(share);
    auto main = mainUIMgr_;
    if (!(main && main->isMinimalVideoMode())) {
        if (auto strip = thumbnailController_)
            strip->switch2Sharing(share, KXConfHelper::sharedConfHelper()->isSendingSharing());
    }
    if (!share && main) {
        if (auto quickStart = ns::protect(main->quickStartHelper()))
            quickStart->switchContentFromSharing();
    }
    // Inside this block share is the share manager and hides the bool parameter of the same name.
    if (auto share = shareMgr_) {
        if (auto remote = ns::protect(share->getRemoteControlMgr()))
            remote->gainControl();
    }
}

void KXConfUIMgr::updateVideoOrShareMode()
{
    // Recomputes the mode from the meeting's current state, so callers need not know which change
    // of sharing led here.
    switch2Sharing(!isVideoMode());
}

bool KXConfUIMgr::isVideoMode() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isReceivingSharing())
        return false;
    if (!helper->isSendingSharing())
        return true;
    return shareMgr_ && shareMgr_->isEnableShareKeloWindows();
}

// --- My share ------------------------------------------------------------------------------------

void KXConfUIMgr::startSendingShare()
{
    auto protect = ns::protect(this);
    auto share = shareMgr_;
    // Remembers whose share the main window shows before that window is told of mine;
    // stopSendingShare uses it to go back. This applies only in dual mode with the multi-share
    // setting and two or more sources. A stored 0 leaves nothing to resume.
    if (isDualMode() && share && share->getShareSettingType() == kConfUIMgrSharingMultiShare &&
        share->getShareSourceCount() >= 2) {
        KXConfSharingMainViewController* shown = mainUIMgr_ ? mainUIMgr_->sharingViewController() : nullptr;
        share->setShareUserIdBeforeISend(shown ? int(shown->getShareViewUserId()) : 0);
    }
    if (auto main = mainUIMgr_)
        main->startSendingShare();
    if (auto sending = sharingSendingController_)
        sending->onStartSharingCapture();
    auto main = mainUIMgr_;
    if (!(main && main->isMinimalVideoMode())) {
        if (auto strip = thumbnailController_)
            strip->switch2Sharing(true, true);
    }
    if (auto remote = ns::protect(share ? share->getRemoteControlMgr() : nullptr))
        remote->gainControl();
    if (isDualMode()) {
        if (auto aux = auxUIMgr_)
            aux->updateAuxViewMode();
    }
}

void KXConfUIMgr::stopSendingShare()
{
    auto protect = ns::protect(this);
    showUI(true);
    if (auto strip = thumbnailController_)
        strip->onSharingStopped(true);
    if (auto main = mainUIMgr_)
        main->stopSendingShare();
    auto share = shareMgr_;
    if (share)
        share->hideFitBar();
    // Resume the share the meeting window showed before mine, unless it
    // shows one already.
    const int before = share ? share->getShareUserIdBeforeISend() : 0;
    // Only a positive ID resumes a share. The call goes straight to the main window, because
    // startReceivingShareWithUserId here would choose a window itself in dual mode.
    if (before > 0 && !KXConfHelper::sharedConfHelper()->isReceivingSharing2MainWnd()) {
        if (auto main = mainUIMgr_)
            main->startReceivingShareWithUserId(uint32_t(before));
    }
    if (isDualMode()) {
        if (auto aux = auxUIMgr_)
            aux->updateAuxViewMode();
    }
}

void KXConfUIMgr::startReceivingShareWithUserId(uint32_t userId)
{
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool dual = isDualMode();
    // A single window leaves no choice; in dual mode a share goes to the second window unless the
    // conditions below give it to the main one.
    bool toMain = !dual;
    if (dual) {
        const bool sendingAlone =
            helper->isSendingSharing() && !(shareMgr_ && shareMgr_->isEnableShareKeloWindows());
        // For example, with multi-share on, no share of mine and the second window already
        // receiving, a new share goes to the main window. The next one finds the main window
        // receiving too and goes to the second window again.
        toMain = helper->isReceivingSharing2AuxWnd() && shareMgr_ &&
                 shareMgr_->getShareSettingType() == kConfUIMgrSharingMultiShare && !sendingAlone &&
                 !helper->isReceivingSharing2MainWnd();
    }
    if (toMain) {
        if (auto main = mainUIMgr_)
            main->startReceivingShareWithUserId(userId);
    } else if (auto aux = auxUIMgr_) {
        aux->startReceivingShareWithUserId(userId);
    }
    if (!(mainUIMgr_ && mainUIMgr_->isMinimalVideoMode()))
        updateVideoOrShareMode();
    if (auto share = shareMgr_) {
        if (auto remote = ns::protect(share->getRemoteControlMgr()))
            remote->gainControl();
    }
    if (auto pin = pinVideoMgr_) {
        if (dual)
            pin->showUnlockBtnOnAuxWnd(false);
        else
            pin->showUnlockBtnOnMainWnd(false);
    }
}

void KXConfUIMgr::updateProjectModeForOptimizeScreenShare()
{
    auto protect = ns::protect(this);
    auto video = ns::protect(videoMgr());
    if (!video)
        return;
    auto sending = sharingSendingController_;
    if (sending && sending->isSendingSharing() &&
        sending->sharingType() == KXConfSendingSharingController::kSharingTypeDesktop &&
        sending->isVideoShareEnabled()) {
        // Repeated calls during one share find project mode on already, so the notification is not
        // posted again.
        if (!video->isProjectMode()) {
            video->setProjectMode(true, true);
            ns::NotificationCenter::defaultCenter().postNotificationName(kConfUIMgrSharingHideFloatingVideo, nullptr);
        }
        return;
    }
    // Project mode is turned off only while isAutoHideFloatingVideo holds; otherwise it is left as
    // it is.
    if (video->isAutoHideFloatingVideo())
        video->setProjectMode(false, false);
}

// --- Queries -------------------------------------------------------------------------------------

int KXConfUIMgr::getFloatSingleVideoID() const
{
    KXConfVideoMgr* video = videoMgr();
    if (!video)
        return 0;
    // With video in the main window and no share of mine, the answer starts from my own ID, which
    // the pin manager may map to another user; without that manager my ID is returned. In the
    // other cases it is the active video's user.
    if (mainUIMgr_ && mainUIMgr_->isWindowShowingVideo() && !KXConfHelper::sharedConfHelper()->isSendingSharing()) {
        const uint32_t self = video->selfUserID();
        return int(pinVideoMgr_ ? pinVideoMgr_->getRealThumbnailVideoUserId(self) : self);
    }
    return video->activeVideoID();
}

KLAnnotationMgr* KXConfUIMgr::getAnnotationMgrWithShareView(ns::View* shareView) const
{
    // Compares view pointers and returns the first match. The array keeps ownership, so the result
    // must not be used after its entry is gone.
    for (const auto& annotation : annotationMgrArray_) {
        if (annotation && annotation->shareView() == shareView)
            return annotation.get();
    }
    return nullptr;
}

std::vector<KLAnnotationMgr*> KXConfUIMgr::getAnnotationMgrArrayWithShareSourceId(uint32_t userId) const
{
    std::vector<KLAnnotationMgr*> found;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isSameUser(int(userId), int(helper->getMyUserID())))
        return found;
    auto add = [&](KXConfSharingMainViewController* sharing) {
        // A window counts only when its share view shows this user, so the result holds none, one
        // or two managers, the main window's first.
        if (!sharing || !helper->isSameUser(int(sharing->getShareViewUserId()), int(userId)))
            return;
        if (KLAnnotationMgr* annotation = getAnnotationMgrWithShareView(sharing->sharingVideo()))
            found.push_back(annotation);
    };
    add(mainUIMgr_ ? mainUIMgr_->sharingViewController() : nullptr);
    add(auxUIMgr_ ? auxUIMgr_->viewSharingController() : nullptr);
    return found;
}

ns::Point KXConfUIMgr::getScreenOriginInQuartz()
{
    const auto screens = ns::Screen::screens();
    if (screens.empty())
        return {};
    // Gives the first screen's top-left corner in coordinates whose y grows upwards: a frame at
    // (0, 0) of 1440 by 900 gives (0, 900).
    const ns::Rect frame = screens.front()->frame();
    return ns::Point(frame.origin.x, frame.origin.y + frame.size.height);
}

ns::Point KXConfUIMgr::getBOBroadCastingDlgPosition(ns::Size size) const
{
    const double w = size.width;
    const double h = size.height;
    double x = 0;
    double y = 0;
    ns::Rect screen;
    if (KXConfHelper::sharedConfHelper()->isSendingSharing()) {
        KLFitMgr* fit = shareMgr_ ? shareMgr_->getFitMgr() : nullptr;
        KLFitStatusWindow* status = fit ? fit->statusWindow() : nullptr;
        const ns::Rect f = status ? status->frame() : ns::Rect();
        screen = confUIMgrSharingScreenFrame(status);
        // y grows upwards and the dialog's origin is its bottom edge, so its height is subtracted
        // too: a status window at y 800 and a dialog 200 high give 800 - 20 - 200 = 580.
        y = f.origin.y - kConfUIMgrSharingBelowStatusWindow - h;
        // No room underneath: a status window at y 100 gives 100 - 20 - 200 = -120, under a screen
        // starting at 0. The dialog then sits 20 below the screen's top, at 680 on a screen 900
        // high, centred on the screen.
        if (screen.origin.y > y) {
            x = screen.origin.x + (screen.size.width - w) / 2;
            y = screen.origin.y + screen.size.height - kConfUIMgrSharingBelowStatusWindow - h;
        } else {
            x = f.origin.x + (f.size.width - w) / 2;
        }
    } else {
        KXConfMainWindow* window = mainUIMgr_ ? mainUIMgr_->confWindow() : nullptr;
        screen = confUIMgrSharingScreenFrame(window);
        // Without a visible meeting window the dialog goes to the screen's top centre and skips
        // the sideways clamp at the end.
        if (!window || !window->isVisible()) {
            return ns::Point(screen.origin.x + (screen.size.width - w) / 2,
                             screen.origin.y + screen.size.height - kConfUIMgrSharingBelowWindowTop - h);
        }
        const ns::Rect f = window->frame();
        // Measured down from the window's top edge: origin 100, height 600 and a dialog 200 high
        // give 100 + 600 - 40 - 200 = 460.
        y = f.origin.y + f.size.height - kConfUIMgrSharingBelowWindowTop - h;
        if (screen.origin.y > y) {
            x = screen.origin.x + (screen.size.width - w) / 2;
            y = screen.origin.y + screen.size.height - kConfUIMgrSharingBelowWindowTop - h;
        } else {
            x = f.origin.x + (f.size.width - w) / 2;
        }
    }
    // Keeps the dialog on the screen sideways only. On a screen from 0 to 1440, a dialog 400 wide
    // at x 1200 would end at 1600, so it moves to 1040.
    if (x < screen.origin.x)
        x = screen.origin.x;
    else if (x + w > screen.origin.x + screen.size.width)
        x = screen.origin.x + screen.size.width - w;
    return ns::Point(x, y);
}
