/*
 * Drives my outgoing share from the start request to the core's confirmed end.
 * startShareWithWindowID stores the target and asks the helper to start; once the core confirms,
 * onStartSharingCapture hands that stored target over, so the members must be set before the
 * request. A failure reported in between leads to one delayed retry, then to an alert. Stopping
 * has two steps as well: stopSharing only asks, and onSharingStopped records the end. The
 * observers and the delayed retry call back through a plain pointer to the controller, so they
 * must be gone before it is.
 */
#include "share/KXConfSendingSharingController.h"

#include "alerts/KXAlertManager.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "recording/KLRecordMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXSharingSendingHelper.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxShareAPI.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/LocalConnection.h"
#include "ns/Log.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ProcessInfo.h"
#include "ns/RunningApplication.h"
#include "ns/Screen.h"
#include "ns/Window.h"
#include "ns/WindowList.h"
#include "ns/Workspace.h"

#include <string>

namespace {

constexpr const char* kSendingRestartSharing = "restartSharing";
// Seconds between a failed start and its single retry.
constexpr double kSendingRetryDelay = 0.5;
// Full sentences and symbolic keys alike are looked up by sendingShareAlert before they are shown.
constexpr const char* kSendingStartFailedText = "Screen sharing has failed to start. Please try again later.";
constexpr const char* kSendingWindowClosedText = "Screen sharing has stopped as the shared window is closed.";
constexpr const char* kSendingScreenDisconnectedText = "LN_AS_Shared_Screen_Disconnected_68195";
constexpr const char* kSendingCaptureProcessQuitText = "LN_Meeting_Share_Capture_Process_Quit_Message_74747";

KXConfUIMgr* sendingShareRegistry()
{
    return KXConfUIMgr::sharedUIMgr();
}

// Null when the registry or the share manager is missing, so callers test the result before use.
KLFitMgr* sendingShareFitMgr()
{
    KXConfUIMgr* uiMgr = sendingShareRegistry();
    KLShareMgr* share = uiMgr ? uiMgr->shareMgr() : nullptr;
    return share ? share->getFitMgr() : nullptr;
}

// Shows nothing when the looked-up text is empty or there is no alert manager. The manager is held
// for the length of the call.
void sendingShareAlert(const char* text)
{
    const std::string message = KXBundleHelper::localizedString(text);
    KXConfUIMgr* uiMgr = sendingShareRegistry();
    if (auto alerts = ns::protect(uiMgr ? uiMgr->alertManager() : nullptr); alerts && !message.empty())
        alerts->showNormalAlertWithString(message);
}

} // namespace

// Repeats the unregistering of cleanUp for a controller released without it: the handlers and the
// retry capture this and would otherwise run on a dead object.
KXConfSendingSharingController::~KXConfSendingSharingController()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::DistributedNotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
}

// --- Life ------------------------------------------------------------------------------------

void KXConfSendingSharingController::init()
{
    initNotifications();
    sharingHelper_ = ns::make<KXSharingSendingHelper>();
    sharingSendStatus_ = kIdle;
    cgWindowID_ = 0;
    cgDisplayID_ = 0;
    sharingType_ = kSharingTypeDesktop;
}

void KXConfSendingSharingController::cleanUp()
{
    // Observers go first, so nothing the helper posts while it shuts down comes back here.
    uninitNotifications();
    sharingSendStatus_ = kIdle;
    // The helper leaves the member before its own cleanUp; a call that re-enters meanwhile finds
    // null and does nothing.
    if (auto helper = std::move(sharingHelper_))
        helper->cleanUp();
}

void KXConfSendingSharingController::initNotifications()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kNotiSharedWindowClosed, nullptr, [this](const ns::Notification&) { onSharingWindowClosed(); });
    center.addObserver(this, kNotiSharedWindowPaused, nullptr,
                       [this](const ns::Notification& note) { onSharingSendingPaused(note); });
    center.addObserver(this, kNotiSharedWindowResumed, nullptr,
                       [this](const ns::Notification&) { onSendingSendingResumed(); });
    center.addObserver(this, kNotiSharedScreenDisconnected, nullptr,
                       [this](const ns::Notification&) { onSharingScreenDisconnected(); });
    center.addObserver(this, kNotiSharedCaptureProcessQuit, nullptr,
                       [this](const ns::Notification&) { onSharingCaptureProcessQuit(); });
    // Heard at once even while this application is suspended: two shares of
    // one user must not run side by side.
    ns::DistributedNotificationCenter::defaultCenter().addObserver(
        this, kNotiStartNewSendSharingAndStopOldOne, std::nullopt,
        [this](const ns::DistributedNotification& note) { onOtherProcessStartedSharing(note); }, true);
}

void KXConfSendingSharingController::uninitNotifications()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::DistributedNotificationCenter::defaultCenter().removeObserver(this);
    // Removing the observer without a name also dropped the start-failure one. The flag must
    // follow, or the next observeStartFailure would return early and failures would go unheard.
    observingStartFailure_ = false;
    ns::cancelPerforms(this);
}

// Registers at most once. With two observers a single failure would be handled twice: the first
// call would plan the retry, the second would find retrycount_ at 1 and give up at once.
void KXConfSendingSharingController::observeStartFailure()
{
    if (observingStartFailure_)
        return;
    observingStartFailure_ = true;
    ns::NotificationCenter::defaultCenter().addObserver(this, KXSharingSendingHelper::kNotiStartShareFailed, nullptr,
                                                        [this](const ns::Notification&) { onStartSharingFailed(); });
}

void KXConfSendingSharingController::stopObservingStartFailure()
{
    observingStartFailure_ = false;
    // Removal by name leaves the other observers of this controller in place.
    ns::NotificationCenter::defaultCenter().removeObserver(this, KXSharingSendingHelper::kNotiStartShareFailed);
}

// --- Start, capture, stop ----------------------------------------------------------------------

void KXConfSendingSharingController::startShareWithWindowID(uint32_t windowId, uint32_t screenId, int64_t sharingType,
                                                            bool isRestartAnnotaiton)
{
    auto protect = ns::protect(this);
    // An older share of mine in another instance of this client stops.
    ns::DistributedNotificationCenter::defaultCenter().postNotificationName(
        kNotiStartNewSendSharingAndStopOldOne, std::nullopt,
        ns::Dict{{kProcessIDKey, int64_t(ns::ProcessInfo::processInfo().processIdentifier())}}, true);
    // The target is stored before the helper is asked, because onStartSharingCapture and
    // resumeShare take it from these members, not from arguments.
    cgWindowID_ = windowId;
    cgDisplayID_ = screenId;
    sharingType_ = sharingType;
    // Read before the status changes below. It reflects this controller's own state, while the
    // next test asks the conference helper whether a share is really running; the two can differ.
    const bool wasSending = isSendingSharing();
    if (!KXConfHelper::sharedConfHelper()->isSendingSharing()) {
        // A new start gets a fresh retry, and the failure observer must be in place before the
        // request goes out.
        retrycount_ = 0;
        observeStartFailure();
        if (auto helper = sharingHelper_)
            helper->startSharing();
    } else if (isRestartAnnotaiton) {
        // In this case only the share manager is told; the capture gets no new target from here.
        KXConfUIMgr* uiMgr = sendingShareRegistry();
        if (auto share = ns::protect(uiMgr ? uiMgr->shareMgr() : nullptr))
            share->updateMeetingStateWhenChangeShareModel();
    } else if (auto helper = sharingHelper_) {
        // A running share just changes its target. The last argument is false here and true in
        // onStartSharingCapture, where the capture first begins.
        helper->setCaptureWindowID(cgWindowID_, cgDisplayID_, sharingType_, false);
    }
    // From 0 or 5 the status becomes 1. From 1, 2 or 4 it becomes 2, since a share that is still
    // stopping counts as sending.
    sharingSendStatus_ = wasSending ? kRetargeted : kStartRequested;
    // Whether meeting windows are left out depends on the kind of share, which may just have
    // changed.
    resetShareKeloWindowStatus();
}

void KXConfSendingSharingController::onStartSharingCapture()
{
    auto protect = ns::protect(this);
    KXConfUIMgr* uiMgr = sendingShareRegistry();
    if (auto record = ns::protect(uiMgr ? uiMgr->recordMgr() : nullptr))
        record->setScreenResolution();
    // The helper's call returns no result here, so success is read from the failure counter. If it
    // goes from 3 to 4 during the call, onStartSharingFailed has run and the observer must stay
    // for the retry; if it stays at 3, the target was taken.
    const int failuresBefore = failuresSeen_;
    if (auto helper = sharingHelper_)
        helper->setCaptureWindowID(cgWindowID_, cgDisplayID_, sharingType_, true);
    // A target the core took confirms the start: a later failure is not
    // this start's any more.
    if (failuresSeen_ == failuresBefore && observingStartFailure_) {
        stopObservingStartFailure();
        retrycount_ = 0;
    }
    if (auto registryRef = ns::protect(sendingShareRegistry()))
        registryRef->onSharingSendingStarted();
    // A camera share needs its camera; for the other kinds a camera share left from before is
    // ended.
    if (sharingType_ == kSharingTypeCamera)
        return;
    // The registry is fetched again because onSharingSendingStarted ran in between and may have
    // changed what it holds.
    KXConfUIMgr* again = sendingShareRegistry();
    if (auto share = ns::protect(again ? again->shareMgr() : nullptr))
        share->stopShareCamera();
}

void KXConfSendingSharingController::stopSharing()
{
    if (auto helper = sharingHelper_)
        helper->stopSharing();
    sharingSendStatus_ = kStopRequested;
    isSharingPaused_ = false;
}

// Repeats the request only. The target still sits in the members and follows through
// onStartSharingCapture, and the failure observer is still registered, so a second failure is
// heard.
void KXConfSendingSharingController::restartSharing()
{
    // The retried start is a start requested again.
    sharingSendStatus_ = kStartRequested;
    if (auto helper = sharingHelper_)
        helper->startSharing();
}

// The first failure moves retrycount_ from 0 to 1 and plans a restart. The second finds 1, sets it
// back to 0, stops observing, marks the share stopped and alerts the user.
void KXConfSendingSharingController::onStartSharingFailed()
{
    auto protect = ns::protect(this);
    // Counted before anything else, because onStartSharingCapture compares this number to learn
    // whether its call failed.
    ++failuresSeen_;
    if (retrycount_ < 1) {
        retrycount_ = 1;
        // Drops a retry still waiting, so at most one is ever pending.
        ns::cancelPerforms(this);
        ns::perform(this, kSendingRestartSharing, kSendingRetryDelay, [this] { restartSharing(); });
        return;
    }
    // The retried start failed too: the user is told, and nothing is sent.
    retrycount_ = 0;
    stopObservingStartFailure();
    sharingSendStatus_ = kStopped;
    sendingShareAlert(kSendingStartFailedText);
}

void KXConfSendingSharingController::onSharingStopped()
{
    auto protect = ns::protect(this);
    // The registry hears of the stop while the status still has its old value;
    // onSharingStoppedAction changes it afterwards.
    if (auto registryRef = ns::protect(sendingShareRegistry()))
        registryRef->onInitialSharingStopped();
    onSharingStoppedAction();
}

void KXConfSendingSharingController::onSharingStoppedAction()
{
    // Must be read before the next line: kStopped lies outside the sending range, so afterwards
    // the answer would be false in every case. A requested stop (4) still gives true.
    const bool wasSending = isSendingSharing();
    sharingSendStatus_ = kStopped;
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->onSharingStopped(wasSending);
}

// --- Pause and resume ---------------------------------------------------------------------------

void KXConfSendingSharingController::pauseShare()
{
    auto protect = ns::protect(this);
    stopObservingStartFailure();
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    // Without the share interface nothing is paused, and the paused flag keeps its value.
    if (!share)
        return;
    share->PauseShare();
    // Reason 1 is passed for a pause by the user; pauses reported by the capture bring their own
    // number in the notification.
    onSendingSharingPaused(1);
    isSharingPaused_ = true;
}

void KXConfSendingSharingController::resumeShare()
{
    auto protect = ns::protect(this);
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share)
        return;
    share->ResumeShare();
    // Runs the normal start path with the stored target. If the share is still running this only
    // sets the capture target again; if it has ended meanwhile, it is a full new start.
    startShareWithWindowID(cgWindowID_, cgDisplayID_, sharingType_, false);
    onSendingSharingResumed();
    isSharingPaused_ = false;
    // Only for a window share: with a display id set, or no window, there is no single application
    // to show.
    if (cgWindowID_ != 0 && cgDisplayID_ == 0)
        bringSharedWindowToFront();
}

// Only the fit manager is told. The status and the paused flag stay as they are, so a pause by the
// capture is not mistaken for one by the user.
void KXConfSendingSharingController::onSendingSharingPaused(int reason)
{
    if (auto fit = ns::protect(sendingShareFitMgr()))
        fit->sendingSharePausedWithReason(reason);
}

void KXConfSendingSharingController::onSendingSharingResumed()
{
    if (auto fit = ns::protect(sendingShareFitMgr()))
        fit->sendingShareResumed();
}

void KXConfSendingSharingController::enableVideoShare(bool video, bool audioShare)
{
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->EnableVideoAudioShare(video ? 1 : 0, audioShare ? 1 : 0);
}

bool KXConfSendingSharingController::isVideoShareEnabled() const
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    return share && share->IsVideoShareEnabled() != 0;
}

// --- The capture's problems -------------------------------------------------------------------

void KXConfSendingSharingController::stopWithAlert(const char* text)
{
    auto protect = ns::protect(this);
    // The stop is requested before the alert, so sharing does not go on while the user reads.
    stopSharing();
    sendingShareAlert(text);
}

void KXConfSendingSharingController::onSharingWindowClosed()
{
    stopWithAlert(kSendingWindowClosedText);
}

void KXConfSendingSharingController::onSharingScreenDisconnected()
{
    stopWithAlert(kSendingScreenDisconnectedText);
}

void KXConfSendingSharingController::onSharingCaptureProcessQuit()
{
    stopWithAlert(kSendingCaptureProcessQuitText);
}

void KXConfSendingSharingController::onSharingSendingPaused(const ns::Notification& note)
{
    onSendingSharingPaused(int(KXConfEventHandler::parseNotifyInt(note)));
}

void KXConfSendingSharingController::onSendingSendingResumed()
{
    // When the user paused the share, a window that can be captured again does not end the pause;
    // only resumeShare does.
    if (!isSharingPaused_)
        onSendingSharingResumed();
}

void KXConfSendingSharingController::onOtherProcessStartedSharing(const ns::DistributedNotification& note)
{
    const auto found = note.userInfo.find(kProcessIDKey);
    // A post without a process id is dropped silently.
    if (found == note.userInfo.end())
        return;
    const ns::Value& value = found->second;
    if (value.type() != ns::Value::Type::Int && value.type() != ns::Value::Type::UInt) {
        ns::Log::write(ns::LogSeverity::Warning, "Share", "a stop request whose process id is not a number is ignored");
        return;
    }
    const int own = ns::ProcessInfo::processInfo().processIdentifier();
    // My own post comes back to me too and must not stop the share it announces. Each kind is
    // compared at 64 bits: with own id 500, an unsigned 4294967796 would become 500 if cut to an
    // int, but here it stays different.
    if (value.type() == ns::Value::Type::Int ? value.toInt64() == own : value.toUInt64() == uint64_t(own))
        return;
    // Only this user's own client in another process may stop my share.
    std::string reason = "it carries no credentials";
    // The id in the post only serves to skip my own; whether to obey rests on the credentials
    // delivered with it. Without a sender the initial reason text is what gets logged.
    if (!note.sender || !ns::LocalConnectionServer::acceptsPeer(*note.sender, {}, &reason) ||
        note.sender->pid == own) {
        ns::Log::write(ns::LogSeverity::Warning, "Share", "a stop request from another process is ignored: " + reason);
        return;
    }
    // An idle instance must not reach stopSharing: the status would become 4 and it would count as
    // sending though it shares nothing.
    if (!KXConfHelper::sharedConfHelper()->isSendingSharing())
        return;
    stopSharing();
}

// --- Meeting windows and screens ------------------------------------------------------------

void KXConfSendingSharingController::resetShareKeloWindowStatus()
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    if (!context)
        return;
    // Meeting windows are left out unless three things hold: the meeting allows them, the option
    // is on, and the kind is desktop (2) or whiteboard (3). A window (1) or camera (5) share
    // leaves them out even when both settings agree.
    bool exclude = true;
    if (context->IsShareKeloWindowsAllowed() != 0) {
        const bool enabled = KXConfHelper::sharedConfHelper()->isEnabledShareKeloWindows();
        exclude = !enabled || (sharingType_ != kSharingTypeDesktop && sharingType_ != kSharingTypeWhiteboard);
    }
    if (IRnxShareAPI* share = KLConfHelper::getShareApi())
        share->SetExcludeMeetingWindows(exclude ? 1 : 0);
}

void KXConfSendingSharingController::screenResolutionDidChanged()
{
    if (auto helper = sharingHelper_)
        helper->setMyScreensParams();
}

void KXConfSendingSharingController::bringSharedWindowToFront()
{
    if (cgWindowID_ == 0 || cgDisplayID_ != 0)
        return;
    const int pid = KXConfHelper::sharedConfHelper()->getProcessIDByWindowID(cgWindowID_);
    // No owning process was found for the window, for example because it has closed.
    if (pid <= 0)
        return;
    if (auto application = ns::Workspace::shared().runningApplicationWithProcessIdentifier(pid))
        application->activateWithOptions(ns::ApplicationActivateNone);
}

ns::Ref<ns::Screen> KXConfSendingSharingController::getSharedScreen() const
{
    const auto screens = ns::Screen::screens();
    if (screens.empty())
        return nullptr;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // For a window share the display is looked up afresh, since the window may have moved to
    // another screen. The stored display counts only when no window is shared.
    const uint32_t displayId = cgWindowID_ != 0 ? helper->getDisplayIdFromWindow(cgWindowID_) : cgDisplayID_;
    for (const auto& screen : screens) {
        // A display id of 0 means unknown and must match no screen; the choice by kind below then
        // decides.
        if (screen && displayId != 0 && screen->screenNumber() == displayId)
            return screen;
    }
    ns::Ref<ns::Screen> chosen;
    if (sharingType_ == kSharingTypeWhiteboard) {
        ns::Window* board = helper->getWbContentWindow();
        chosen = board ? board->screen() : nullptr;
    } else if (sharingType_ == kSharingTypeCamera) {
        chosen = helper->getShareCameraScreen();
    } else {
        chosen = screens.front();
    }
    // A whiteboard without a window, or a camera without a screen, falls back to the first screen.
    // The test for an empty list above makes front() valid.
    return chosen ? chosen : screens.front();
}

ns::Rect KXConfSendingSharingController::getSharedScreenFrame() const
{
    return cgDisplayID_ == 0 ? ns::Rect() : ns::WindowList::displayBounds(cgDisplayID_);
}

ns::Rect KXConfSendingSharingController::getSharedWindowFrame() const
{
    // Window id 0 is not filtered here; the helper's answer for it is passed on unchanged.
    return KXConfHelper::sharedConfHelper()->getWindowFrameFromWindowId(cgWindowID_);
}
