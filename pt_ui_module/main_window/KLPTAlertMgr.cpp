/*
 * Shows the module's alerts and routes their answers. General and certificate alerts share one
 * slot, so showing one normally closes the previous one, while the permission alert, the screen
 * recording panel and the pop-up are built on first use and kept for reuse. Button presses come
 * back through the delegate methods, where the alert's type and the button's tag select a privacy
 * pane or an answer to the security manager. Sheets use a shared controller instead, with one
 * stored completion that only a confirmation runs. cleanUp releases what is held, and later calls
 * build it again.
 */
#include "main_window/KLPTAlertMgr.h"

#include "frame/KLPTUIMgr.h"
#include "login/KLSecurityMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLAlertPanel.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KXBundleHelper.h"
#include "av/CaptureDevice.h"
#include "ns/AttributedString.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

namespace alert_mgr_detail {

// Equals AVFoundation's denied status; the restricted status, 1, does not count as denied here.
constexpr long kDeniedStatus = 2;
constexpr char kAutoClosePerform[] = "closeAlert";

std::string localizedAlertText(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

} // namespace alert_mgr_detail


// Null while there is no UI manager, so callers must check the result.
KLPTAlertMgr* KLPTAlertMgr::sharedAlertMgr()
{
    using namespace alert_mgr_detail;
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->alertMgr() : nullptr;
}

// The timed close captures a bare this. Running cleanUp here cancels it through closeAlert, so it
// cannot fire on a destroyed manager.
KLPTAlertMgr::~KLPTAlertMgr()
{
    using namespace alert_mgr_detail;
    KLPTAlertMgr::cleanUp();
}

// --- General alerts ---------------------------------------------------------------

void KLPTAlertMgr::showAlertWithInfo(const std::string& text)
{
    using namespace alert_mgr_detail;
    showAlertWithInfo(text, static_cast<int32_t>(Information));
}

// Empty text returns before closeAlert, so an alert already showing stays up. Otherwise the
// current alert and its pending timed close go first. Only InformationWithCancel gets a second
// button.
void KLPTAlertMgr::showAlertWithInfo(const std::string& text, int32_t alertType)
{
    using namespace alert_mgr_detail;
    if (text.empty())
        return;
    closeAlert();
    alert_ = ns::make<KXAlert>();
    alert_->setDelegate(this);
    alert_->setType(alertType);
    alert_->setAlertContent(text);
    alert_->addButton(localizedAlertText("OK"), KXAlert::kFirstButtonTag, true);
    if (alertType == InformationWithCancel)
        alert_->addButton(localizedAlertText("Cancel"), KXAlert::kSecondButtonTag, false);
    // Keep the alert for the call: a modal answer may replace it meanwhile.
    ns::Ref<KXAlert> shown = alert_;
    shown->showAlert();
}

void KLPTAlertMgr::showAlertWithInfoAutoCloseTime(const std::string& text, long seconds)
{
    using namespace alert_mgr_detail;
    showAlertWithInfo(text, seconds, Information);
}

void KLPTAlertMgr::showAlertWithInfo(const std::string& text, long seconds, int32_t alertType)
{
    using namespace alert_mgr_detail;
    if (text.empty())
        return;
    showAlertWithInfo(text, alertType);
    // The timer has to be set after the alert is shown: showing runs closeAlert, which cancels
    // this manager's pending performs and would take an earlier timer with it. Zero or negative
    // seconds leave the alert open until it is answered or replaced.
    if (seconds <= 0)
        return;
    // closeAlert cancels this, so a replacement is never closed by it.
    ns::perform(this, kAutoClosePerform, static_cast<double>(seconds), [this] { closeAlert(); });
}

void KLPTAlertMgr::showSecurityAlertWithAttributeInfo(const ns::Ref<ns::AttributedString>& info, int32_t alertType)
{
    using namespace alert_mgr_detail;
    // A visible alert of the same type stays as it is and the new text is dropped, so repeated
    // reports do not restart the prompt. A visible alert of another type is replaced.
    if (alert_ && alert_->isVisible() && alert_->type() == alertType)
        return;
    closeAlert();
    alert_ = ns::make<KXAlert>();
    alert_->setDelegate(this);
    alert_->setType(alertType);
    alert_->setAttributedAlertContent(info, localizedAlertText("LN_Security_NNot_Verified_Title_42898"));
    alert_->addButton(localizedAlertText("LN_Security_Do_Not_Trust"), KXAlert::kFirstButtonTag, true);
    // A blocked certificate gets no way to accept it: its buttons are only the refusal and the
    // certificate view. The tags given here are what buttonDidClickedWithAlertType tells apart.
    if (alertType == CertificateNotVerified)
        alert_->addButton(localizedAlertText("LN_Security_Trust_Anyway"), KXAlert::kSecondButtonTag, false);
    // The certificate itself, for a user who wants to check it before deciding.
    alert_->addButton(localizedAlertText("LN_Security_View_Certificate"), kViewCertificateTag, false);
    ns::Ref<KXAlert> shown = alert_;
    shown->showAlert();
}

void KLPTAlertMgr::closeAlert()
{
    using namespace alert_mgr_detail;
    ns::cancelPerforms(this);
    if (alert_) {
        // The delegate is cleared before cleanUp so that closing from code cannot return as the
        // user's cancel, which for a certificate alert would be passed on as a refusal.
        alert_->setDelegate(nullptr);
        alert_->cleanUp();
    }
    alert_.reset();
}

// Leaves the slot alone when it holds another type, so a caller can withdraw its own alert without
// closing someone else's.
void KLPTAlertMgr::closeAlertWithType(int32_t alertType)
{
    using namespace alert_mgr_detail;
    if (alert_ && alert_->isVisible() && alert_->type() == alertType)
        closeAlert();
}

int KLPTAlertMgr::visibleAlertType() const
{
    // -1 means that no alert is on screen; an alert that is held but hidden counts as none.
    return alert_ && alert_->isVisible() ? alert_->type() : -1;
}

ns::Window* KLPTAlertMgr::alertWindow() const
{
    using namespace alert_mgr_detail;
    return alert_ && alert_->isVisible() ? alert_->window() : nullptr;
}

std::string KLPTAlertMgr::alertText() const
{
    using namespace alert_mgr_detail;
    return alertWindow() ? alert_->alertContent() : std::string();
}

// --- Permission alerts ----------------------------------------------------------------

void KLPTAlertMgr::showDeviceAuthorizedAlert(const std::string& mediaType)
{
    using namespace alert_mgr_detail;
    // Icon, title and buttons are set once; type and text are set again on each call because the
    // alert is reused.
    if (!deviceAuthorizationAlert_) {
        deviceAuthorizationAlert_ = ns::make<KXAlert>();
        deviceAuthorizationAlert_->setDelegate(this);
        deviceAuthorizationAlert_->setImage(KXBundleHelper::getImageByName("alert_warning_icon"));
        deviceAuthorizationAlert_->setTitle(localizedAlertText("LN_Alert_Auth_Title_57569"));
        deviceAuthorizationAlert_->addButton(localizedAlertText("LN_Alert_Auth_Go_Settings_57569"), KXAlert::kFirstButtonTag, true);
        deviceAuthorizationAlert_->addButton(localizedAlertText("Cancel"), KXAlert::kSecondButtonTag, false);
    }
    // The type follows the requested medium and later decides which privacy pane opens, while the
    // text follows the current status of both devices. With audio requested and both denied, the
    // text names camera and microphone, but the first button opens the microphone pane.
    deviceAuthorizationAlert_->setType(mediaType == av::AVMediaTypeAudio ? MicrophoneDenied : CameraDenied);
    const bool cameraDenied = kl_capture::kl_authorizationStatusForMediaType(av::AVMediaTypeVideo) == kDeniedStatus;
    const bool micDenied = kl_capture::kl_authorizationStatusForMediaType(av::AVMediaTypeAudio) == kDeniedStatus;
    const char* detail = cameraDenied && micDenied ? "LN_Alert_Auth_Detail_Camera&Mic_57569"
                         : cameraDenied           ? "LN_Alert_Auth_Detail_Camera_57569"
                                                  : "LN_Alert_Auth_Detail_Mic_57569";
    deviceAuthorizationAlert_->setAlertContent(localizedAlertText(detail));
    ns::Ref<KXAlert> shown = deviceAuthorizationAlert_;
    shown->showAlert();
}

void KLPTAlertMgr::showUnableScreenRecordingAlert()
{
    using namespace alert_mgr_detail;
    if (!screenRecordingPanel_) {
        screenRecordingPanel_ = ns::make<KLAlertPanel>();
        screenRecordingPanel_->setImageIcon(nullptr);
        screenRecordingPanel_->setMessageText(localizedAlertText("LN_Share_Screen_NoAccess_Alert_Title_105449"));
        screenRecordingPanel_->setInformativeText(localizedAlertText("LN_Share_Screen_NoAccess_Alert_Content_105449"));
        // Shared by both buttons and Escape. It only hides the panel, which stays held for the
        // next call. The handlers copy it because they outlive this function.
        const auto closePanel = [](KLAlertPanel* panel) {
            panel->setCloseFlag(true);
            panel->orderOut();
        };
        screenRecordingPanel_->addButton(localizedAlertText("LN_Share_Screen_NoAccess_Alert_Confirm_105449"), true, 1,
                                         [closePanel](KLAlertPanel* panel) {
                                             openPrivacyPane(kScreenCapturePrivacyURL);
                                             closePanel(panel);
                                         });
        screenRecordingPanel_->addButton(localizedAlertText("Cancel"), false, 1, closePanel);
        screenRecordingPanel_->setEscapeAction(closePanel);
    }
    // Done on every call, since the kept panel may reappear on another screen. Without a screen it
    // keeps its position.
    screenRecordingPanel_->layoutPanel();
    if (auto screen = screenRecordingPanel_->screen())
        screenRecordingPanel_->setFrameCenter(ns::center(screen->frame()));
    screenRecordingPanel_->makeKeyAndOrderFront();
}

void KLPTAlertMgr::openPrivacyPane(const char* address)
{
    using namespace alert_mgr_detail;
    if (!address || !*address)
        return;
    ns::Workspace::shared().openURL(address);
}

// --- Pop-up and sheets ----------------------------------------------------------------------

void KLPTAlertMgr::showPopAlertWithTitle(const std::string& title, const std::string& content,
                                         const std::string& confirmTitle, bool showCancel,
                                         std::function<void()> actionConfirm)
{
    if (!popupController_)
        popupController_ = ns::make<KLPopupAlertViewController>();
    popupController_->setTitleString(title);
    popupController_->setContentString(content);
    popupController_->setConfirmTitle(confirmTitle);
    popupController_->setShowCancel(showCancel);
    popupController_->setConfirmButtonStyle(0);
    // The controller stores this handler, so a strong reference inside it would form a cycle and
    // keep the controller alive.
    ns::Weak<KLPopupAlertViewController> weak = popupController_;
    popupController_->setActionHandler([weak, actionConfirm](int index) {
        if (index != KLPopupAlertViewController::kConfirmIndex)
            return;
        // Dismissal comes before the action, so an action that opens another pop-up through this
        // same controller does not have it dismissed straight away.
        if (auto controller = weak.lock())
            controller->dismiss();
        if (actionConfirm)
            actionConfirm();
    });
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLPTMainWindowMgr* main = ui ? ui->ptMainWindowMgr() : nullptr;
    KLMasterWindow* window = main && main->isWindowLoaded() ? main->masterWindow() : nullptr;
    // Without a loaded main window the pop-up is prepared but not shown, and the action does not
    // run.
    if (!window)
        return;
    window->setAlertView(popupController_->viewRef());
}

void KLPTAlertMgr::showSheetWithInfo(const std::string&, ns::Window* window, uint64_t alertType,
                                     AlertCompletion completionHandler)
{
    KLChatAlertWindowController* controller = KLChatAlertWindowController::sharedAlert();
    // The kind first: applying it dismisses a sheet still on screen, and
    // with it the delegate, which must be this sheet's.
    controller->setAlertType(alertType);
    controller->setDelegate(this);
    controller->updateUI();
    // Stored after the kind is applied, because a cancel reported for the earlier sheet clears the
    // stored completion and would wipe this one. An unanswered earlier completion is overwritten
    // without being called.
    alertCompletion_ = std::move(completionHandler);
    ns::Window* sheet = controller->window();
    if (!window || !sheet)
        return;
    // The sheet's end handler can outlive this manager, so it holds only a weak reference.
    ns::Weak<KLPTAlertMgr> weak = std::static_pointer_cast<KLPTAlertMgr>(self());
    window->beginSheet(ns::refOf(sheet), [weak](int64_t) {
        if (auto manager = weak.lock())
            manager->sheetDidEnd();
    });
}

// --- Callbacks --------------------------------------------------------------------------------

void KLPTAlertMgr::buttonDidClickedWithAlertType(int type, int tag)
{
    using namespace alert_mgr_detail;
    // Keeps the manager alive through the call, as the security manager's reaction may lead to its
    // release.
    auto protect = ns::protect(this);
    switch (type) {
    case CertificateNotVerified:
    case CertificateBlocked: {
        KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
        KLSecurityMgr* security = ui ? ui->getSecurityMgr() : nullptr;
        if (!security)
            break;
        // Viewing the certificate answers nothing. Trust needs both the not-verified type and the
        // second button; any other press is a refusal, so a blocked certificate can never reach
        // onTrust.
        if (tag == kViewCertificateTag)
            security->onShowCertificate();
        else if (type == CertificateNotVerified && tag == KXAlert::kSecondButtonTag)
            security->onTrust();
        else
            security->onNotTrust();
        break;
    }
    case CameraDenied:
        // The other button, Cancel, needs no action here.
        if (tag == KXAlert::kFirstButtonTag)
            openPrivacyPane(kCameraPrivacyURL);
        break;
    case MicrophoneDenied:
        if (tag == KXAlert::kFirstButtonTag)
            openPrivacyPane(kMicrophonePrivacyURL);
        break;
    default:
        break;
    }
    // A press on one of these alerts is no answer to a waiting sheet.
}

void KLPTAlertMgr::alertCancelWithAlertType(int type)
{
    using namespace alert_mgr_detail;
    // Dismissing a certificate prompt is no trust; the core still gets its
    // answer.
    if (type != CertificateNotVerified && type != CertificateBlocked)
        return;
    auto protect = ns::protect(this);
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLSecurityMgr* security = ui ? ui->getSecurityMgr() : nullptr)
        security->onNotTrust();
}

void KLPTAlertMgr::onAlertConfirmed(KLChatAlertWindowController*)
{
    using namespace alert_mgr_detail;
    auto protect = ns::protect(this);
    // Moved out and cleared before the call, so the completion runs at most once. It may also show
    // a new sheet, whose own completion would be lost if the clearing came afterwards.
    AlertCompletion completion = std::move(alertCompletion_);
    alertCompletion_ = nullptr;
    if (completion)
        completion(0);
}

void KLPTAlertMgr::onAlertCancel(KLChatAlertWindowController*)
{
    using namespace alert_mgr_detail;
    // The completion is dropped without being called: a caller hears of a confirmation only.
    alertCompletion_ = nullptr;
}

void KLPTAlertMgr::sheetDidEnd()
{
    using namespace alert_mgr_detail;
    KLChatAlertWindowController::closeAlertWindow();
}

// Each member is tested before use and reset afterwards, so the destructor can run this again
// after an explicit call. A waiting sheet completion is discarded, not answered.
void KLPTAlertMgr::cleanUp()
{
    using namespace alert_mgr_detail;
    closeAlert();
    alertCompletion_ = nullptr;
    if (deviceAuthorizationAlert_) {
        deviceAuthorizationAlert_->setDelegate(nullptr);
        deviceAuthorizationAlert_->cleanUp();
    }
    deviceAuthorizationAlert_.reset();
    if (popupController_)
        popupController_->dismiss();
    popupController_.reset();
    if (screenRecordingPanel_)
        screenRecordingPanel_->cleanUp();
    screenRecordingPanel_.reset();
}
