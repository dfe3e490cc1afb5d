#include "frame/loader/KXConfUILoader.h"

#include "alerts/KLGDPRConfirmDlg.h"
#include "alerts/KLJBHWindowController.h"
#include "alerts/KLJoinMeetingWindowController.h"
#include "alerts/KXConfJoinByWebController.h"
#include "alerts/KXLeaveConfConfirmWindowController.h"
#include "frame/entry/CCVConfUI.h"
#include "frame/entry/ConfUICallbackNames.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr const char* kNotiShowWaiting = "Noti_ShowWaiting";
constexpr const char* kNotiConfHideWaitingUIBeforeMeeting = "Noti_Conf_hideWaitingUIBeforeMeeting";
// The meeting number is remembered from this length on.
constexpr size_t kMeetingIdMinLength = 6;
constexpr int kLaunchReasonNoMeetingId = 1;
// The headset's call state while in the meeting.
constexpr uint8_t kDeviceCallStateInCall = 1;

// Verification error types of the join window.
constexpr int kVerifyErrorIdentifyCode = 123;
constexpr int kVerifyErrorExpired = 124;

ns::Ref<KXConfUILoader>& confUILoaderInstance()
{
    static ns::Ref<KXConfUILoader> loader;
    return loader;
}

bool confirmFlag(const ns::Notification& notification, const char* key)
{
    const auto& info = notification.userInfo();
    auto it = info.find(key);
    return it != info.end() && it->second.toBool();
}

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
    auto loader = ns::make<KXConfUILoader>();
    loader->init();
    confUILoaderInstance() = std::move(loader);
}

KXConfUILoader* KXConfUILoader::sharedInstance()
{
    return confUILoaderInstance().get();
}

void KXConfUILoader::uninitUILoader()
{
    confUILoaderInstance().reset();
}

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
    auto& center = ns::NotificationCenter::defaultCenter();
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
    KXLeaveConfConfirmWindowController::sharedLeaveWindow()->onMeetingUICreated();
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
    auto protect = ns::protect(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    KXLeaveConfConfirmWindowController::sharedLeaveWindow()->onMeetingUIDestroyed();
    joinByWebController_.reset();
    if (auto jbh = std::move(jbhWindowController_))
        jbh->cleanUp();
    if (auto join = std::move(joinMeetingController_))
        join->cleanUp();
    if (auto dialog = std::move(gdprDlg_))
        dialog->orderOut();
    if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr())) {
        registry->cleanUp();
        KXConfUIMgr::uninitUIMgr();
    }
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
    if (number.size() >= kMeetingIdMinLength && getLaunchReason() != kLaunchReasonNoMeetingId)
        meetingId_ = number;
}

void KXConfUILoader::showWaitingUIBeforeMeeting()
{
    if (registryIsConfReady())
        return;
    const bool videoDirectly = KXConfHelper::sharedConfHelper()->shouldShowVideoUIDirectlyBeforeMeetingReady();
    hideWaitingUIBeforeMeeting();
    if (videoDirectly) {
        showMeetingUI(true);
        return;
    }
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
    static constexpr int kTypes[] = {0, 126, 125, 127, 128, 129};
    auto join = joinMeetingController_;
    if (!g_pConfUI || !join || value < 1 || value > 5)
        return;
    // The error shows in the view in place; the window is not brought up.
    join->showVerifyErrorWithType(kTypes[value]);
}

void KXConfUILoader::onConfConfirmMeetingInfo(const ns::Notification& notification)
{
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
    auto protect = ns::protect(this);
    IRnxConfContext* context = getConfContext();
    if (!confirmFlag(notification, kParamConfCanJoinNow) || !context)
        return;
    closeJoinMeetingWindow();
    if (context->CanJoinMeetingDirectly() == 0) {
        showWaitingUIBeforeMeeting();
        return;
    }
    if (context->GetMyScreenName().empty()) {
        hideWaitingUIBeforeMeeting();
        showJoinByWebWindow();
        return;
    }
    if (!KLGDPRConfirmDlg::isConfirmDlgAlreadyShowed() && context->IsPrivacyConsentRequired() != 0) {
        const std::string consent = context->GetPrivacyConsentText().c_str();
        const std::string privacy = context->GetPrivacyStatementText().c_str();
        if (!consent.empty() && !privacy.empty()) {
            hideWaitingUIBeforeMeeting();
            gdprDlg_ = ns::make<KLGDPRConfirmDlg>();
            gdprDlg_->setGDPRStringValue(consent, privacy);
            gdprDlg_->center();
            gdprDlg_->makeKeyAndOrderFront();
            return;
        }
    }
    // The sign-in prompt and the video preview close the waiting windows;
    // their own windows come with the alerts and the preview.
    if (KXConfHelper::sharedConfHelper()->needPromptGuestParticipantLoginWhenJoin()) {
        hideWaitingUIBeforeMeeting();
        return;
    }
    if (context->ShouldShowVideoPreviewBeforeJoin() != 0)
        hideWaitingUIBeforeMeeting();
}

// --- Questions --------------------------------------------------------------------------------

KXLeaveConfConfirmWindowController* KXConfUILoader::leaveConfirmController() const
{
    return KXLeaveConfConfirmWindowController::sharedLeaveWindow();
}

IRnxConfMgrAPI* KXConfUILoader::getConfAPI() const
{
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
    return context ? context->GetJoinKind() : 0;
}
