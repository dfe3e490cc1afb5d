/*
 * Drives the meeting's windows from the first join step to the final teardown through one shared
 * loader object. The loader subscribes to notifications, and their handlers decide which
 * pre-meeting window shows by calling small show and close steps on the controllers it owns. Leave
 * requests end at the shared leave confirmation controller, some directly and some through a
 * delayed call. Along the way the loader keeps who asked to leave, the reason bits and the meeting
 * number; cleanUp reads them for its closing report, so they have to be set before it runs.
 */
#include "frame/loader/KXConfUILoader.h"

#include "alerts/KXConfTipNotifications.h"
#include "alerts/KLGDPRConfirmDlg.h"
#include "alerts/KLJBHWindowController.h"
#include "alerts/KLVanityURLSelectWindowController.h"
#include "alerts/KLJoinMeetingWindowController.h"
#include "alerts/KXAlertManager.h"
#include "alerts/KXConfJoinByIDController.h"
#include "alerts/KXConfJoinByWebController.h"
#include "alerts/KXLeaveConfConfirmWindowController.h"
#include "frame/entry/CCVConfUI.h"
#include "frame/entry/ConfUICallbackNames.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"
#include "video/KLVideoPreviewWindowController.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/ICVMeetingItem.h"
#include "ns/Notification.h"
#include "ns/NotificationQueue.h"
#include "ns/Application.h"
#include "ns/Format.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/Window.h"
#include "ns/URLRequest.h"
#include "ns/Workspace.h"
#include "rnx/Logging.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr const char* kNotiShowWaiting = "Noti_ShowWaiting";
constexpr const char* kNotiConfHideWaitingUIBeforeMeeting = "Noti_Conf_hideWaitingUIBeforeMeeting";
constexpr const char* kNotiPTAskConfToLeaveBeforeTerm = "Noti_PTAskConfToLeaveBeforeTerm";
constexpr const char* kParamPTAskConfForLeaveNeedConfirm = "Param_PTAskConfForLeaveNeedConfirm";
constexpr const char* kNotiPTForceToLeaveCurConf = "Noti_PTForceToLeaveCurConf";
constexpr const char* kNotiReopenTheApplication = "KeloWillReopenTheApplication";
constexpr const char* kNotiConfLeavingReasonForPT = "Noti_ConfLeavingReasonForPT";
constexpr const char* kKeyMeetingLeaveReason = "keyKeloappMeetingLeaveReason";
constexpr const char* kNotiConfFailToPT = "Noti_Conf_Fail";
constexpr const char* kParamMaxParticipantCount = "Param_MaxParticipantCount";
constexpr const char* kNotiConfErrorNumber = "Noti_Conf_ErrorNumber";
constexpr const char* kParamMeetingURL = "Param_Meeting_URL";
// A failure that keeps the meeting UI.
constexpr int kConfFailKeepsMeeting = 23;
constexpr const char* kPerformLeaveConference = "performLeaveConference";
constexpr double kLeaveDelay = 0.1;
// Bits of the leaving report.
constexpr int32_t kLeaveBitAskedByPT = 1;
constexpr int32_t kLeaveBitManually = 2;
// Reason bits the meeting may withhold (the core ended it).
constexpr int32_t kLeaveReasonWithheldBits = 4 | 32;
// The meeting number is remembered from this length on.
constexpr size_t kMeetingIdMinLength = 6;
constexpr int kLaunchReasonNoMeetingId = 1;
// The headset's call state while in the meeting, and once it ended.
constexpr uint8_t kDeviceCallStateInCall = 1;
constexpr uint8_t kDeviceCallStateEnded = 2;
// Bridge events to the main-window module: leaving starts (its settings'
// video page closes) and the meeting was left.
constexpr int kLoaderBridgeTypeSettings = 2;
constexpr int kLoaderBridgeSubTypeLeavingStarts = 2;
constexpr int kLoaderBridgeTypeMeeting = 5;
constexpr int kLoaderBridgeSubTypeMeetingLeft = 21;
constexpr const char* kNotiConferenceEndedEvent = "Noti_ConferenceEndedEvent";
// The mail client whose plug-in started the meeting, and the reason bits
// after which its link is opened.
constexpr const char* kLoaderPluginMailClientBundleID = "com.microsoft.Outlook";
constexpr int32_t kLoaderPluginLinkReasons[] = {1, 2, 4, 64};

// Verification error types of the join window.
constexpr int kVerifyErrorIdentifyCode = 123;
constexpr int kVerifyErrorExpired = 124;

// The holder is a function-local static, so it exists from the first call, whichever entry point
// makes it, and stays empty until a loader is stored. Returning a reference lets the callers below
// replace or reset it in place.
ns::Ref<KXConfUILoader>& confUILoaderInstance()
{
    static ns::Ref<KXConfUILoader> loader;
    return loader;
}

// A missing key reads as false, the same as a stored false. A confirmation without a result flag
// is therefore handled as a failed one.
bool confirmFlag(const ns::Notification& notification, const char* key)
{
    const auto& info = notification.userInfo();
    auto it = info.find(key);
    return it != info.end() && it->second.toBool();
}

// Without a registry the meeting counts as not ready, so the waiting windows may show before
// createUI has made one.
bool registryIsConfReady()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry && registry->isConfReady();
}

} // namespace

// --- Instance --------------------------------------------------------------------------------

void KXConfUILoader::initUILoader()
{
    if (confUILoaderInstance())
        return;
    // The loader is stored only after init has returned. Code reached from within init therefore
    // still gets null from sharedInstance().
    auto loader = ns::make<KXConfUILoader>();
    loader->init();
    confUILoaderInstance() = std::move(loader);
}

KXConfUILoader* KXConfUILoader::sharedInstance()
{
    return confUILoaderInstance().get();
}

// Only the stored reference is dropped. The destructor removes the observers but does not run
// cleanUp, so windows and registry have to be torn down by cleanUp beforehand.
void KXConfUILoader::uninitUILoader()
{
    confUILoaderInstance().reset();
}

// A plain swap: init is not called on the new loader, nor cleanUp on the one it replaces. Passing
// null leaves no instance.
void KXConfUILoader::setSharedInstanceForTesting(ns::Ref<KXConfUILoader> loader)
{
    confUILoaderInstance() = std::move(loader);
}

KXConfUILoader::~KXConfUILoader()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void KXConfUILoader::init()
{
    // The handlers capture a bare this, so the observers must not outlive the loader. Both cleanUp
    // and the destructor remove them, which covers a loader that is released without cleanUp.
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kNotiPTAskConfToLeaveBeforeTerm, nullptr,
                       [this](const ns::Notification& n) { onPTAskConfForLeave(n); });
    center.addObserver(this, kNotiPTForceToLeaveCurConf, nullptr,
                       [this](const ns::Notification&) { onPTForceToLeaveCurConf(); });
    center.addObserver(this, kNotiConfShowWaitingUIBeforeMeeting, nullptr,
                       [this](const ns::Notification&) { onShowWaitingUIBeforeMeeting(); });
    center.addObserver(this, kNotiConfHideWaitingUIBeforeMeeting, nullptr,
                       [this](const ns::Notification&) { hideWaitingUIBeforeMeeting(); });
    center.addObserver(this, kNotiConfConfirmMeetingInfo, nullptr,
                       [this](const ns::Notification& n) { onConfConfirmMeetingInfo(n); });
    center.addObserver(this, kNotiConfConfirmPasswordValidateResult, nullptr,
                       [this](const ns::Notification& n) { onConfConfirmPasswordValidateResult(n); });
    center.addObserver(this, kNotiConfConfirmMeetingStatus, nullptr,
                       [this](const ns::Notification& n) { onConfConfirmMeetingStatus(n); });
    center.addObserver(this, kNotiReopenTheApplication, nullptr,
                       [this](const ns::Notification&) { reopenWithoutShowWindow(); });
    // These controllers are created up front, because their show methods do nothing when the
    // controller is absent. The join-before-host window and the video preview are instead created
    // on first use.
    joinByIDController_ = ns::make<KXConfJoinByIDController>();
    joinByIDController_->init();
    KXLeaveConfConfirmWindowController::sharedLeaveWindow()->onMeetingUICreated();
    confTipNotification_ = ns::make<KXConfTipNotifications>();
    confTipNotification_->init();
    joinByWebController_ = ns::make<KXConfJoinByWebController>();
    joinByWebController_->init();
    joinMeetingController_ = ns::make<KLJoinMeetingWindowController>();
    joinMeetingController_->init();
}

// --- The meeting's user interface ------------------------------------------------------------

void KXConfUILoader::createUI()
{
    KXConfUIMgr::initUIMgr();
    if (KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr())
        registry->initUI();
}

void KXConfUILoader::cleanUp()
{
    // The steps below call out to controllers, the registry and observers, which may drop the last
    // other reference to the loader. The guard keeps it alive until the last member has been used.
    // The observers go first so that notifications posted during the teardown no longer start a
    // handler here and bring a window back.
    auto protect = ns::protect(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    notifyPTConfWindowWillDestroy();
    // Each controller is moved into a local before its own cleanUp runs. Code that calls back into
    // the loader meanwhile finds the member empty and skips it, instead of using a controller that
    // is half torn down.
    if (auto byID = std::move(joinByIDController_))
        byID->cleanUp();
    KXLeaveConfConfirmWindowController::sharedLeaveWindow()->onMeetingUIDestroyed();
    if (auto tips = std::move(confTipNotification_))
        tips->cleanUp();
    joinByWebController_.reset();
    if (auto jbh = std::move(jbhWindowController_))
        jbh->cleanUp();
    if (auto join = std::move(joinMeetingController_))
        join->cleanUp();
    if (auto preview = std::move(videoPreviewController_))
        preview->cleanUp();
    if (auto vanity = std::move(vanityURLSelectWindowController_))
        vanity->cleanUp();
    if (auto dialog = std::move(gdprDlg_))
        dialog->orderOut();
    if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr())) {
        registry->cleanUp();
        KXConfUIMgr::uninitUIMgr();
    }
    // The report carries the meeting number, so it has to be posted before the number is cleared.
    notifyPTConfLeavingReason();
    meetingId_.clear();
}

void KXConfUILoader::showUI(bool show)
{
    if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
        registry->showUI(show);
}

void KXConfUILoader::showMeetingUI(bool show)
{
    KXConfEventHandler::notify(kNotiShowWaiting, ns::Value(uint64_t(show ? 1 : 0)));
    if (auto loader = ns::protect(sharedInstance()))
        loader->showUI(show);
}

void KXConfUILoader::onConfReady()
{
    hideWaitingUIBeforeMeeting();
    if (auto headset = KLUIInterfaceBridge::sharedBridge()->klPExternalDeviceHelper())
        headset->setDeviceCallState(kDeviceCallStateInCall);
}

// --- Windows before the meeting -------------------------------------------------------------

void KXConfUILoader::onShowWaitingUIBeforeMeeting()
{
    showWaitingUIBeforeMeeting();
    const std::string number = KXConfHelper::sharedConfHelper()->getMeetingNumber();
    // A number shorter than six characters, or launch reason 1, leaves the earlier value
    // untouched. For example "12345" is ignored while "123456" is stored. confFailedWithError and
    // the leaving report both treat an empty value as no number.
    if (number.size() >= kMeetingIdMinLength && getLaunchReason() != kLaunchReasonNoMeetingId)
        meetingId_ = number;
}

void KXConfUILoader::showWaitingUIBeforeMeeting()
{
    if (registryIsConfReady())
        return;
    const bool videoDirectly = KXConfHelper::sharedConfHelper()->shouldShowVideoUIDirectlyBeforeMeetingReady();
    // The old windows close before the choice below, so a launch reason without a loading window
    // still clears a join or join-before-host window left from an earlier step.
    hideWaitingUIBeforeMeeting();
    if (videoDirectly) {
        showMeetingUI(true);
        return;
    }
    // Reason 8 is in the list and ends here with no window. Without a context the reason is 0,
    // which is not in the list, so the loading window shows.
    const int reason = getLaunchReason();
    if (std::find(std::begin(kLaunchReasonsWithoutLoading), std::end(kLaunchReasonsWithoutLoading), reason) !=
        std::end(kLaunchReasonsWithoutLoading))
        return;
    showJoinMeetingLoadingWindow();
}

void KXConfUILoader::hideWaitingUIBeforeMeeting()
{
    closeJoinMeetingWindow();
    closeJBHWindow();
}

void KXConfUILoader::showJoinMeetingLoadingWindow()
{
    // The local copy holds its own reference, so the controller survives even if showing the
    // window leads to cleanUp, which empties the member. The other show and close methods use the
    // same pattern.
    if (auto join = joinMeetingController_) {
        join->showLoadingView();
        join->showWindow();
    }
}

void KXConfUILoader::showJoinMeetingInfoWindow(bool needPassword, bool passwordValid)
{
    if (auto join = joinMeetingController_) {
        join->showJoinMeetingInfoView(needPassword, passwordValid);
        join->showWindow();
    }
}

void KXConfUILoader::showJoinMeetingNameAndPasswordWindow()
{
    if (auto join = joinMeetingController_) {
        join->showNameAndPasswordView();
        join->showWindow();
    }
}

void KXConfUILoader::showJoinMeetingNameWindow()
{
    if (auto join = joinMeetingController_) {
        join->showNameView();
        join->showWindow();
    }
}

void KXConfUILoader::showJoinMeetingPasswordWindow()
{
    if (auto join = joinMeetingController_) {
        join->showPasswordView();
        join->showWindow();
    }
}

void KXConfUILoader::closeJoinMeetingWindow()
{
    if (auto join = joinMeetingController_)
        join->close();
}

void KXConfUILoader::showJBHWindow()
{
    // Created on first use and then kept until cleanUp. Since the same controller is shown again
    // later, its content is refreshed and its window centred on each call.
    if (!jbhWindowController_) {
        jbhWindowController_ = ns::make<KLJBHWindowController>();
        jbhWindowController_->init();
    }
    auto jbh = jbhWindowController_;
    jbh->updateUI();
    if (ns::Window* window = jbh->window())
        window->center();
    jbh->showWindow();
}

void KXConfUILoader::closeJBHWindow()
{
    if (auto jbh = jbhWindowController_)
        jbh->close();
}

void KXConfUILoader::showJoinByWebWindow()
{
    if (auto web = joinByWebController_)
        web->showWindow();
}

void KXConfUILoader::showVerifyInfoWindow()
{
    if (auto join = joinMeetingController_) {
        join->showVerifyPhoneView();
        join->resetVerifyCount();
        join->showWindow();
    }
}

void KXConfUILoader::onVerifyResult(int result)
{
    auto join = joinMeetingController_;
    if (!g_pConfUI || !join)
        return;
    // Results 1 and 3 both show error 123 and result 2 shows error 124. Any other result returns
    // before the view is touched, so the window stays as it is.
    int type = 0;
    if (result == 1 || result == 3)
        type = kVerifyErrorIdentifyCode;
    else if (result == 2)
        type = kVerifyErrorExpired;
    else
        return;
    join->showVerifyPhoneView();
    join->showVerifyErrorWithType(type);
    join->showWindow();
}

void KXConfUILoader::onRequestRealNameAuthSMS(int value)
{
    // Indexed by the value itself: 1 gives 126, 2 gives 125 and 5 gives 129. Entry 0 only fills
    // the gap, since the range check below lets 1 to 5 through. A longer table needs that check
    // widened with it.
    static constexpr int kTypes[] = {0, 126, 125, 127, 128, 129};
    auto join = joinMeetingController_;
    if (!g_pConfUI || !join || value < 1 || value > 5)
        return;
    // The error shows in the view in place; the window is not brought up.
    join->showVerifyErrorWithType(kTypes[value]);
}

void KXConfUILoader::onConfConfirmMeetingInfo(const ns::Notification& notification)
{
    // A failed result closes the join window. A good one shows the details view with the passcode
    // field only when the meeting has a passcode; otherwise the window is left as it is.
    if (!confirmFlag(notification, kParamConfResult)) {
        closeJoinMeetingWindow();
        return;
    }
    if (confirmFlag(notification, kParamConfHasPassword))
        showJoinMeetingInfoWindow(true, true);
}

void KXConfUILoader::onConfConfirmPasswordValidateResult(const ns::Notification& notification)
{
    auto protect = ns::protect(this);
    // Both waiting windows close first, whatever the answer. A rejected passcode then reopens the
    // details view with the passcode marked invalid, and an accepted one may still lead to the
    // join-before-host window.
    hideWaitingUIBeforeMeeting();
    if (!confirmFlag(notification, kParamConfResult)) {
        showJoinMeetingInfoWindow(true, false);
        return;
    }
    if (confirmFlag(notification, kParamConfNeedWait)) {
        showJBHWindow();
        return;
    }
    closeJoinMeetingWindow();
}

void KXConfUILoader::onConfConfirmMeetingStatus(const ns::Notification& notification)
{
    // The closing and showing below can run code that releases the loader, and later steps still
    // use its members.
    auto protect = ns::protect(this);
    IRnxConfContext* context = getConfContext();
    if (!confirmFlag(notification, kParamConfCanJoinNow) || !context)
        return;
    closeJoinMeetingWindow();
    // From here the checks form a chain in which the first that applies shows its window and
    // returns, so at most one step shows at a time. Their order decides what the user is asked
    // first: waiting, screen name, privacy consent, sign-in, then preview. If none applies, only
    // the join window has been closed.
    if (context->CanJoinMeetingDirectly() == 0) {
        showWaitingUIBeforeMeeting();
        return;
    }
    if (context->GetMyScreenName().empty()) {
        hideWaitingUIBeforeMeeting();
        showJoinByWebWindow();
        return;
    }
    // Consent is skipped when the dialog reports that it was already shown or the core does not
    // require it.
    if (!KLGDPRConfirmDlg::isConfirmDlgAlreadyShowed() && context->IsPrivacyConsentRequired() != 0) {
        const std::string consent = context->GetPrivacyConsentText().c_str();
        const std::string privacy = context->GetPrivacyStatementText().c_str();
        // Both texts are needed. If either is empty no dialog is made, and control falls through
        // to the sign-in and preview checks rather than stopping here.
        if (!consent.empty() && !privacy.empty()) {
            hideWaitingUIBeforeMeeting();
            gdprDlg_ = ns::make<KLGDPRConfirmDlg>();
            gdprDlg_->announceOpened();
            gdprDlg_->setGDPRStringValue(consent, privacy);
            gdprDlg_->center();
            gdprDlg_->makeKeyAndOrderFront();
            return;
        }
    }
    if (KXConfHelper::sharedConfHelper()->needPromptGuestParticipantLoginWhenJoin()) {
        hideWaitingUIBeforeMeeting();
        showPromptLoginToJoinMeetingDialog();
        return;
    }
    if (context->ShouldShowVideoPreviewBeforeJoin() != 0) {
        hideWaitingUIBeforeMeeting();
        showVideoPreviewWindow();
    }
}

void KXConfUILoader::showJoinByIDWindow()
{
    auto byID = joinByIDController_;
    if (!byID)
        return;
    ns::Application::shared().activateIgnoringOtherApps(true);
    byID->updateUI();
    byID->showWindow();
}

void KXConfUILoader::showVideoPreviewWindow()
{
    if (!videoPreviewController_) {
        videoPreviewController_ = ns::make<KLVideoPreviewWindowController>();
        videoPreviewController_->init();
    }
    auto preview = videoPreviewController_;
    if (ns::Window* window = preview->window()) {
        window->center();
        // Recomputes the origin from the full screen frame so that the window sits exactly in the
        // middle. On a screen of 1440 by 900 at the origin, a 640 by 400 window goes to (720 -
        // 320, 450 - 200), that is (400, 250). The midpoints include the screen's own offset, so a
        // second display works too. A window without a screen keeps the position from center().
        if (auto screen = window->screen()) {
            const ns::Rect s = screen->frame();
            const ns::Size size = window->frame().size;
            window->setFrameOrigin(ns::Point(ns::midX(s) - size.width / 2, ns::midY(s) - size.height / 2));
        }
    }
    preview->showWindow();
}

void KXConfUILoader::closeVideoPreviewWindow()
{
    if (auto preview = videoPreviewController_)
        preview->close();
}

void KXConfUILoader::showPromptLoginToJoinMeetingDialog()
{
    // The alert belongs to the registry, so nothing is shown while there is no registry or it has
    // no alert manager.
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto alerts = ns::protect(registry ? registry->alertManager() : nullptr))
        alerts->showLoginToJoinMeetingAlert();
}

void KXConfUILoader::confFailedWithError(int code)
{
    auto protect = ns::protect(this);
    // Without the core's interface nothing happens at all: no report is posted and no leave is
    // scheduled.
    IRnxConfMgrAPI* api = getConfAPI();
    if (!api)
        return;
    closeJoinMeetingWindow();
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    ns::Dict info;
    info[kNotiConfParam] = ns::Value(int64_t(code));
    info[kParamMaxParticipantCount] = ns::Value(int64_t(helper->getMaxMeetingParticipantCount()));
    info[kNotiConfErrorNumber] = ns::Value(int64_t(api->GetLastNetworkErrorCode()));
    const std::optional<std::string> domain = helper->getProductDomain();
    IRnxConfContext* context = getConfContext();
    // The link needs a product domain, a context and a remembered number, and it is left out for
    // webinars, direct share and launch reason 1. With domain D and number 123456789 it reads
    // D/wc/join/123456789. When a condition fails the key is absent, so a receiver has to look it
    // up rather than expect an empty string.
    if (domain && context && !helper->isWebinar() && context->IsDirectShareClient() == 0 &&
        getLaunchReason() != kLaunchReasonNoMeetingId && !meetingId_.empty())
        info[kParamMeetingURL] = ns::Value(ns::str::formatv("%@/wc/join/%@", *domain, meetingId_));
    // Posted before the leave is scheduled, so the failure is announced ahead of the leaving
    // report that cleanUp sends.
    helper->postMessage(kNotiConfFailToPT, info);
    if (code != kConfFailKeepsMeeting)
        leaveConfWithoutConfirm();
}

// --- Leaving -----------------------------------------------------------------------------------

bool KXConfUILoader::shouldShowMainWindowWhenExitingConfirm() const
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // A missing registry blocks the meeting window here, while a missing main UI manager merely
    // counts as not being in minimal video.
    if (!registry || KXConfHelper::sharedConfHelper()->isSendingSharing() || !registry->isAble2ShowMeetingWindow() ||
        (main && main->isMinimalVideoMode()) || !registry->isConfReady())
        return false;
    auto shown = [](ns::Window* window) { return window && window->isVisible(); };
    // One visible pre-meeting window is enough to keep the meeting window back, so it is not
    // raised over a join step still in progress. A controller that was never created, or has no
    // window, counts as not shown.
    return !(joinByIDController_ && shown(joinByIDController_->window())) &&
           !(joinByWebController_ && shown(joinByWebController_->window())) &&
           !(joinMeetingController_ && shown(joinMeetingController_->window())) &&
           !(jbhWindowController_ && shown(jbhWindowController_->window()));
}

void KXConfUILoader::showLeaveConfConfirmWindow()
{
    auto protect = ns::protect(this);
    if (reopenNotShowTheWindow_)
        return;
    if (shouldShowMainWindowWhenExitingConfirm()) {
        if (auto window = ns::protect(KXConfUIMgr::sharedMainWindow()))
            window->orderFrontRegardless();
    }
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    // A breakout host is treated like the meeting's host even when amIHost() says no, and so is
    // still asked before leaving.
    const bool breakoutHost = breakout && breakout->isBOSession() && breakout->isBOHost();
    KXLeaveConfConfirmWindowController* confirm = leaveConfirmController();
    // All three conditions must hold to skip the question. A host who switched the confirmation
    // off is therefore still asked, because the host's choice can also end the meeting for others.
    if (!helper->isConfirmWhenLeave() && !KLUserHelper::amIHost() && !breakoutHost) {
        helper->writeMonitorLog("MacClient", "leave meeting directly");
        confirm->onLeave();
        return;
    }
    confirm->showLeaveConfirm();
}

bool KXConfUILoader::canLeaveConferencNow() const
{
    return leaveConfirmController()->canLeaveConferenceNow();
}

void KXConfUILoader::leaveConfWithoutConfirm()
{
    // This returns before anything is left. Callers may go on to set flags or finish their own
    // work, and the delayed call then sees the result.
    ns::perform(this, kPerformLeaveConference, kLeaveDelay, [this] { performLeaveConference(); });
}

void KXConfUILoader::performLeaveConference()
{
    leaveConfirmController()->leaveConfWithoutConfirm();
}

void KXConfUILoader::endConfWithoutConfirm()
{
    leaveConfirmController()->endConfWithoutConfirm();
}

void KXConfUILoader::leaveConfByHardware()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLBreakoutSessionMgr* breakout = registry ? registry->BOMgr() : nullptr;
    KXLeaveConfConfirmWindowController* confirm = leaveConfirmController();
    // A breakout manager can only have come from a registry, so the registry needs no further
    // check inside this branch.
    if (breakout && breakout->isBOSession()) {
        // The room's moderator chooses between the room and the meeting.
        KXAlertManager* alerts = registry->alertManager();
        // A moderator without an alert manager falls back to leaving directly, so the headset
        // button still has an effect.
        if (breakout->isBOModerator() && alerts)
            ns::protect(alerts)->showLeaveBOAlert();
        else
            confirm->onLeave();
        return;
    }
    // The setting for asking before leaving is not consulted here, unlike in
    // showLeaveConfConfirmWindow: a participant leaves at once and a host is asked.
    if (KLUserHelper::amIHost())
        confirm->showLeaveConfirm();
    else
        confirm->onLeave();
}

void KXConfUILoader::onPTAskConfForLeave(const ns::Notification& notification)
{
    // Set before the question is shown, because the user's answer arrives through
    // setLeaveManuallyFlag, which can clear it again. Setting it afterwards could overwrite a
    // cancelled request. A request without the confirm key leaves without asking.
    isForcedLeaveByPT_ = true;
    auto it = notification.userInfo().find(kParamPTAskConfForLeaveNeedConfirm);
    if (it != notification.userInfo().end() && it->second.toBool())
        showLeaveConfConfirmWindow();
    else
        leaveConfWithoutConfirm();
}

void KXConfUILoader::onPTForceToLeaveCurConf()
{
    leaveConfWithoutConfirm();
}

void KXConfUILoader::reopenWithoutShowWindow()
{
    leaveConfWithoutConfirm();
    // The leave above is only scheduled, so both flags are in place by the time it runs. From then
    // on showLeaveConfConfirmWindow returns at once, and nothing in this class resets that flag.
    setLeaveManuallyFlag(true);
    reopenNotShowTheWindow_ = true;
}

void KXConfUILoader::setLeaveManuallyFlag(bool manually)
{
    isLeavedManullay_ = manually;
    // The request flag can be cleared here but not raised. If the main-window module asked and the
    // user cancels, both flags end up false; if the user agrees, both are true. Without a request,
    // only the manual flag changes.
    if (isForcedLeaveByPT_)
        isForcedLeaveByPT_ = manually;
}

void KXConfUILoader::sendMarloFeedback()
{
    // This relies on setLeaveManuallyFlag having cleared the flag after a cancelled request;
    // otherwise a later leave by hand would send no feedback.
    if (isForcedLeaveByPT_)
        return;
    if (IRnxConfMgrAPI* api = getConfAPI())
        api->SendLeaveFeedback();
}

void KXConfUILoader::notifyPTConfWindowWillDestroy()
{
    ns::Dict info;
    // NSNull: the key is there, without a window.
    info[KXConfUIMgr::kParamConfWindowHandleChanged] = ns::Value();
    ns::NotificationCenter::defaultCenter().postNotificationName(KXConfUIMgr::kNotiConfWindowHandleChanged, nullptr, info);
}

void KXConfUILoader::notifyPTConfLeavingReason()
{
    // The two flags are combined as bits, so a request from the main-window module that the user
    // confirmed gives 1 | 2 = 3 before the core's reason is added.
    int32_t value = (isForcedLeaveByPT_ ? kLeaveBitAskedByPT : 0) | (isLeavedManullay_ ? kLeaveBitManually : 0);
    // The core is asked only when there is a reason it could withhold.
    bool withheld = false;
    if ((meetingLeaveReason_ & kLeaveReasonWithheldBits) != 0) {
        IRnxConfContext* context = getConfContext();
        withheld = context && context->IsLeaveFeedbackHidden() != 0;
    }
    // Withholding drops the whole reason, not just the bits that triggered the question. After a
    // leave by hand with reason 32, the report is 2 | 32 = 34, or just 2 when the core hides it.
    // Without a context nothing is withheld.
    if (!withheld)
        value |= meetingLeaveReason_;
    ns::Dict info;
    info[kKeyMeetingLeaveReason] = ns::Value(int64_t(value));
    if (!meetingId_.empty())
        info[kKXConfNotifyParamKey] = ns::Value(meetingId_);
    ns::NotificationCenter::defaultCenter().postNotificationName(kNotiConfLeavingReasonForPT, nullptr, info);
}

void KXConfUILoader::onConfLeaveStarted()
{
    auto protect = ns::protect(this);
    // The link step reads the stored leave reason and both leave flags, so these have to be set
    // before this method is called. It also needs the meeting item, which is why it comes before
    // the closing steps.
    handlePluginIntergrationURLWhenLeavingMeeting();
    preLeavingMeeting();
    if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr())) {
        registry->keloMeetingWillLeave();
        registry->destroyAllRenders();
    }
    if (auto headset = KLUIInterfaceBridge::sharedBridge()->klPExternalDeviceHelper())
        headset->setDeviceCallState(kDeviceCallStateEnded);
}

void KXConfUILoader::preLeavingMeeting()
{
    auto protect = ns::protect(this);
    leaveConfirmController()->preLeavingMeeting();
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->preLeavingMeeting();
    if (auto data = KLUIInterfaceBridge::sharedBridge()->klPTData())
        data->eventChangedWithType(kLoaderBridgeTypeSettings, kLoaderBridgeSubTypeLeavingStarts, ns::Value());
}

void KXConfUILoader::handlePluginIntergrationURLWhenLeavingMeeting()
{
    ICVMeetingItem* item = KLConfHelper::getMeetingItem();
    if (!item)
        return;
    const std::string link = item->GetPluginIntegrationURL().c_str();
    // The whole reason value is compared, not single bits: 4 matches, while 4 | 32 = 36 does not.
    const bool byReason = std::find(std::begin(kLoaderPluginLinkReasons), std::end(kLoaderPluginLinkReasons),
                                    meetingLeaveReason_) != std::end(kLoaderPluginLinkReasons);
    if (link.empty() || !(isLeavedManullay_ || isForcedLeaveByPT_ || byReason))
        return;
    // The link comes from the meeting's data: only a secure web address is
    // opened, and the parameter is added as a query item, so an address
    // without a query (or with a fragment) stays well formed.
    const auto parts = ns::parseURL(link);
    if (!parts || parts->scheme != "https") {
        logging::LogMessage("KXConfUILoader", __LINE__, logging::LOG_WARNING)
            << "plug-in integration link refused: not an https address";
        return;
    }
    ns::Workspace& workspace = ns::Workspace::shared();
    const bool installed = workspace.urlForApplicationWithBundleIdentifier(kLoaderPluginMailClientBundleID).has_value();
    // The fragment is cut off first and put back last, because a query parameter placed after the
    // # would become part of the fragment. With the mail client installed, a link ending in
    // /cal?id=5#top becomes /cal?id=5&plugin=1#top, and one ending in /cal gets ?plugin=1. Without
    // a fragment, substr takes the whole link.
    const size_t fragment = link.find('#');
    std::string url = link.substr(0, fragment);
    if (url.find('?') == std::string::npos)
        url += '?';
    else if (url.back() != '?' && url.back() != '&')
        url += '&';
    url += installed ? "plugin=1" : "plugin=0";
    if (fragment != std::string::npos)
        url += link.substr(fragment);
    // The assembled address is checked again, since the earlier check covered only the link as it
    // arrived.
    if (!ns::Workspace::isValidURL(url))
        return;
    workspace.openURL(url);
}

void KXConfUILoader::notifyConferenceEndedEvent()
{
    // Several calls before delivery collapse into one notification, because name and sender are
    // the same. The modal and event tracking modes let it arrive while an alert is running or the
    // user is dragging or in a menu; with the default mode alone it would wait until that ends.
    ns::NotificationQueue::defaultQueue().enqueueNotification(
        ns::Notification(kNotiConferenceEndedEvent, nullptr), ns::PostingStyle::ASAP,
        ns::NotificationCoalescing::OnName | ns::NotificationCoalescing::OnSender,
        ns::RunLoopMode::Default | ns::RunLoopMode::ModalPanel | ns::RunLoopMode::EventTracking);
    // This is a direct call, so the module is told before the queued notification above is
    // delivered. Observers must not rely on the opposite order.
    if (auto data = KLUIInterfaceBridge::sharedBridge()->klPTData())
        data->eventChangedWithType(kLoaderBridgeTypeMeeting, kLoaderBridgeSubTypeMeetingLeft, ns::Value());
}

bool KXConfUILoader::isAble2BringMainWindowFront() const
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfMainWindow* window = KXConfUIMgr::sharedMainWindow();
    // A missing registry or main UI manager does not block here, but a missing window gives false
    // at the end. A miniaturised window counts as available, while one that is merely hidden does
    // not.
    if ((main && main->isMinimalVideoMode()) || (registry && !registry->isAble2ShowMeetingWindow()) ||
        KXConfHelper::sharedConfHelper()->isSendingSharing())
        return false;
    return window && (window->isVisible() || window->isMiniaturized());
}

void KXConfUILoader::onNotificationFrontConfWindow()
{
    if (!isAble2BringMainWindowFront())
        return;
    if (auto window = ns::protect(KXConfUIMgr::sharedMainWindow())) {
        window->orderFrontRegardless();
        window->makeKeyWindow();
    }
}

// --- Questions --------------------------------------------------------------------------------

KXLeaveConfConfirmWindowController* KXConfUILoader::leaveConfirmController() const
{
    return KXLeaveConfConfirmWindowController::sharedLeaveWindow();
}

IRnxConfMgrAPI* KXConfUILoader::getConfAPI() const
{
    // The pointers are looked up afresh on each call and not kept, so callers see null once the
    // module object is gone and have to check the result each time.
    return g_pConfUI ? g_pConfUI->GetConfMgrAPI() : nullptr;
}

IRnxConfContext* KXConfUILoader::getConfContext() const
{
    IRnxConfMgrAPI* api = getConfAPI();
    return api ? api->GetConfContext() : nullptr;
}

int KXConfUILoader::getLaunchReason() const
{
    // Context slot 11 (the join kind) is the reason the process was started.
    IRnxConfContext* context = getConfContext();
    // The fallback 0 differs from 1, the reason for a launch without a meeting number, so a
    // missing context alone does not stop the number from being remembered.
    return context ? context->GetJoinKind() : 0;
}
