#include "alerts/KXLeaveConfConfirmWindowController.h"

#include "frame/entry/CCVConfUI.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUILoader.h"
#include "participants/KLUserHelper.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/Button.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace {

constexpr double kLeaveWindowWidth = 400;
constexpr double kLeaveWindowHeight = 150;
constexpr const char* kLeaveMessage = "Are you sure you want to leave this meeting?";
constexpr const char* kEndMessage = "End the meeting for all, or leave it and let it go on?";

} // namespace

KXLeaveConfConfirmWindowController* KXLeaveConfConfirmWindowController::sharedLeaveWindow()
{
    static const ns::Ref<KXLeaveConfConfirmWindowController> controller =
        ns::make<KXLeaveConfConfirmWindowController>();
    return controller.get();
}

void KXLeaveConfConfirmWindowController::onMeetingUICreated()
{
    canLeaveNow_ = false;
    shouldEndMeeting_ = false;
    meetingObjectPresent_ = true;
}

void KXLeaveConfConfirmWindowController::onMeetingUIDestroyed()
{
    meetingObjectPresent_ = false;
    canLeaveNow_ = false;
    shouldEndMeeting_ = false;
    close();
}

// --- The confirmation ---------------------------------------------------------------------------

void KXLeaveConfConfirmWindowController::loadWindow()
{
    if (window_)
        return;
    window_ = ns::make<ns::Window>(ns::Rect(0, 0, kLeaveWindowWidth, kLeaveWindowHeight),
                                   ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    window_->setClassName("KXLeaveConfConfirmWindow");
    window_->setReleasedWhenClosed(false);
    messageLabel_ = ns::TextField::wrappingLabelWithString("");
    messageLabel_->setFrame(ns::Rect(20, 80, kLeaveWindowWidth - 40, 48));
    // The controller is never released, so the buttons may call it directly.
    leaveButton_ = ns::Button::buttonWithTitle(KXBundleHelper::localizedString("Leave Meeting"),
                                               [this](ns::Object*) { onLeave(); });
    leaveButton_->setFrame(ns::Rect(20, 20, 110, 32));
    endButton_ = ns::Button::buttonWithTitle(KXBundleHelper::localizedString("End Meeting for All"),
                                             [this](ns::Object*) { onEnd(); });
    endButton_->setFrame(ns::Rect(140, 20, 140, 32));
    cancelButton_ =
        ns::Button::buttonWithTitle(KXBundleHelper::localizedString("Cancel"), [this](ns::Object*) { onCancel(); });
    cancelButton_->setFrame(ns::Rect(290, 20, 90, 32));
    for (const auto& view : {ns::Ref<ns::View>(messageLabel_), ns::Ref<ns::View>(leaveButton_),
                             ns::Ref<ns::View>(endButton_), ns::Ref<ns::View>(cancelButton_)})
        window_->contentView()->addSubview(view);
}

void KXLeaveConfConfirmWindowController::showLeaveConfirm()
{
    loadWindow();
    const bool host = KLUserHelper::amIHost();
    window_->setTitle(KXBundleHelper::localizedString(host ? "End Meeting" : "Leave Meeting"));
    messageLabel_->setStringValue(KXBundleHelper::localizedString(host ? kEndMessage : kLeaveMessage));
    endButton_->setHidden(!host);
    window_->center();
    window_->makeKeyAndOrderFront();
}

void KXLeaveConfConfirmWindowController::leaveByButton()
{
    auto protect = ns::protect(this);
    if (auto loader = ns::protect(KXConfUILoader::sharedInstance())) {
        loader->leaveConfWithoutConfirm();
        loader->setLeaveManuallyFlag(true);
    }
    close();
    if (auto loader = ns::protect(KXConfUILoader::sharedInstance()))
        loader->sendMarloFeedback();
}

void KXLeaveConfConfirmWindowController::onLeave()
{
    if (!meetingObjectPresent_)
        return;
    KXConfHelper::sharedConfHelper()->writeMonitorLog("MacClient", "leave meeting through dialog");
    shouldEndMeeting_ = false;
    leaveByButton();
}

void KXLeaveConfConfirmWindowController::onEnd()
{
    if (!meetingObjectPresent_)
        return;
    KXConfHelper::sharedConfHelper()->writeMonitorLog("MacClient", "end meeting through dialog");
    shouldEndMeeting_ = true;
    leaveByButton();
}

void KXLeaveConfConfirmWindowController::onCancel()
{
    close();
    if (auto loader = ns::protect(KXConfUILoader::sharedInstance()))
        loader->setLeaveManuallyFlag(false);
}

void KXLeaveConfConfirmWindowController::preLeavingMeeting()
{
    if (meetingObjectPresent_)
        close();
}

void KXLeaveConfConfirmWindowController::close()
{
    if (window_)
        window_->orderOut();
}

bool KXLeaveConfConfirmWindowController::isWindowVisible() const
{
    return window_ && window_->isVisible();
}

std::string KXLeaveConfConfirmWindowController::message() const
{
    return messageLabel_ ? messageLabel_->stringValue() : std::string();
}

bool KXLeaveConfConfirmWindowController::offersEndMeeting() const
{
    return endButton_ && !endButton_->isHidden();
}

// --- Leaving ---------------------------------------------------------------------------------------

void KXLeaveConfConfirmWindowController::leaveConfWithoutConfirm()
{
    if (!meetingObjectPresent_)
        return;
    canLeaveNow_ = true;
    close();
    IRnxConfMgrAPI* api = g_pConfUI ? g_pConfUI->GetConfMgrAPI() : nullptr;
    if (!api)
        return;
    if (shouldEndMeeting_) {
        api->ConfCommand(kLeaveReasonEndForAll, 0);
        return;
    }
    LeaveConf(api);
}

void KXLeaveConfConfirmWindowController::endConfWithoutConfirm()
{
    if (!meetingObjectPresent_)
        return;
    shouldEndMeeting_ = KLUserHelper::amIHost();
    leaveConfWithoutConfirm();
}

void KXLeaveConfConfirmWindowController::resetForTesting()
{
    meetingObjectPresent_ = false;
    canLeaveNow_ = false;
    shouldEndMeeting_ = false;
    keepTeleRunning_ = false;
    close();
    window_.reset();
    messageLabel_.reset();
    leaveButton_.reset();
    endButton_.reset();
    cancelButton_.reset();
}
