// The alert manager through real windows: general alerts and their
// replacement and automatic close, certificate questions answered through a
// modal run, the permission alerts and their system-settings addresses, the
// pop-up alert in the main window and the confirmation sheets with their
// one waiting handler.
#include "pt_ui_module/LoaderFixture.h"

#include "chats/KLChatAlertWindowController.h"
#include "KCommonUI/KLAnotherChatButton.h"
#include "login/KLSecurityMgr.h"
#include "main_window/KLPTAlertMgr.h"

#include "KCommonUI/KLAlertPanel.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KXAlert.h"
#include "KCommonUI/KXBundleHelper.h"
#include "av/CaptureDevice.h"
#include "core/AppSinkRecords.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/ModalResponder.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/Workspace.h"

#include <optional>

namespace ptuitest {
namespace {

// Each test begins signed out, so an alert can count on no main window unless the test signs in
// itself, as the pop-up test does. The helpers fetch the shared manager, the localized texts and
// the opened addresses afresh at each use.
class KLPTAlertMgrTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        startSignedOut();
        ASSERT_NE(alerts(), nullptr);
    }

    static KLPTAlertMgr* alerts() { return KLPTAlertMgr::sharedAlertMgr(); }
    static std::string loc(const std::string& key) { return KXBundleHelper::localizedString(key); }
    // With a backend of another kind the list is empty too, so it is the checks for an exact
    // address that show the recording backend is in place.
    static std::vector<std::string> openedURLs()
    {
        auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        return backend ? backend->openedURLs() : std::vector<std::string>{};
    }
    // The assertions leave only this helper when they fail; the calling test goes on. The click
    // runs the button's action before it returns, and the checks after a press depend on that.
    static void press(KXAlert* alert, int tag)
    {
        ASSERT_NE(alert, nullptr);
        ASSERT_NE(alert->buttonWithTag(tag), nullptr);
        alert->buttonWithTag(tag)->performClick(nullptr);
    }
};

TEST_F(KLPTAlertMgrTest, OneGeneralAlertAtATimeWithTheButtonsOfItsType)
{
    // With no alert open, an empty text must not create one.
    alerts()->showAlertWithInfo("");
    EXPECT_EQ(alerts()->alertWindow(), nullptr);

    alerts()->showAlertWithInfo("Disk full");
    // The counted reference keeps the first alert alive after the manager has replaced it, so its
    // visibility can still be read further down.
    ns::Ref<KXAlert> first = ns::refOf(alerts()->alert());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->type(), KLPTAlertMgr::Information);
    EXPECT_NE(first->buttonWithTag(KXAlert::kFirstButtonTag), nullptr);
    EXPECT_EQ(first->buttonWithTag(KXAlert::kSecondButtonTag), nullptr);

    alerts()->showAlertWithInfo("Leave the group?", KLPTAlertMgr::InformationWithCancel);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(alerts()->alertText(), "Leave the group?");
    EXPECT_NE(alerts()->alert()->buttonWithTag(KXAlert::kSecondButtonTag), nullptr);
    // An empty text leaves the open alert as it is.
    alerts()->showAlertWithInfo("", KLPTAlertMgr::Information);
    EXPECT_EQ(alerts()->alertText(), "Leave the group?");

    // The open alert is of type InformationWithCancel, so closing by the plain Information type
    // must pass it by; only the matching type closes it.
    alerts()->closeAlertWithType(KLPTAlertMgr::Information);
    EXPECT_NE(alerts()->alertWindow(), nullptr);
    alerts()->closeAlertWithType(KLPTAlertMgr::InformationWithCancel);
    EXPECT_EQ(alerts()->alertWindow(), nullptr);
}

TEST_F(KLPTAlertMgrTest, AutomaticCloseOnlyForPositiveTimesAndNeverOfTheReplacement)
{
    // A time of zero means no automatic close: the text is still there after 60 seconds.
    alerts()->showAlertWithInfoAutoCloseTime("stays", 0);
    runFor(60);
    EXPECT_EQ(alerts()->alertText(), "stays");

    // The waiting times add up: at 2.9 seconds the alert is still open, and 2.9 + 0.1 reaches the
    // 3 seconds at which it closes.
    alerts()->showAlertWithInfoAutoCloseTime("goes", 3);
    runFor(2.9);
    EXPECT_EQ(alerts()->alertText(), "goes");
    runFor(0.1);
    EXPECT_EQ(alerts()->alertWindow(), nullptr);

    // The close of "first" would fall due 3 seconds after it was shown, which is 2 seconds after
    // its replacement. Running 5 more seconds passes that moment, so a close not tied to its own
    // alert would take "second" away.
    alerts()->showAlertWithInfo("first", 3, KLPTAlertMgr::Information);
    runFor(1);
    alerts()->showAlertWithInfo("second");
    runFor(5);
    EXPECT_EQ(alerts()->alertText(), "second");
}

TEST_F(KLPTAlertMgrTest, CertificateQuestionsStayOpenPerTypeAndAnswerTheSecurityManager)
{
    auto text = ns::make<ns::AttributedString>("host.example is not verified");
    alerts()->showSecurityAlertWithAttributeInfo(text, KLPTAlertMgr::CertificateNotVerified);
    KXAlert* first = alerts()->alert();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title(), loc("LN_Security_NNot_Verified_Title_42898"));
    // Asking again with the same type keeps the very same alert object open instead of building
    // another one.
    alerts()->showSecurityAlertWithAttributeInfo(text, KLPTAlertMgr::CertificateNotVerified);
    EXPECT_EQ(alerts()->alert(), first);
    EXPECT_TRUE(first->isVisible());
    // A different type does replace the alert. The blocked form has no second button, so there is
    // no way to answer it with trust, and the table below gives it a single row.
    alerts()->showSecurityAlertWithAttributeInfo(text, KLPTAlertMgr::CertificateBlocked);
    EXPECT_NE(alerts()->alert()->type(), KLPTAlertMgr::CertificateNotVerified);
    EXPECT_EQ(alerts()->alert()->buttonWithTag(KXAlert::kSecondButtonTag), nullptr);
    // Leaves no alert open from this part, so that the check for a closed window after each modal
    // run speaks of that run alone.
    alerts()->closeAlert();

    // The user answers through the modal run: button i is FirstButton + i.
    struct Case {
        int type;
        // Offset from the first button's response: 0 is the first button, 1 the second.
        int64_t button;
        // Expected in both flags of the recorded decision, arguments 3 and 4.
        bool trusted;
    };
    const Case cases[] = {
        {KLPTAlertMgr::CertificateNotVerified, 0, false},
        {KLPTAlertMgr::CertificateNotVerified, 1, true},
        {KLPTAlertMgr::CertificateBlocked, 0, false},
    };
    // One event serves all cases. Its request id has to come back as the first argument of the
    // decision, which ties the answer to the request.
    CertificateEvent_s event;
    event.cert_item_.host_name_ = "host.example";
    event.pending_requestid_ = "r1";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " button " + std::to_string(c.button));
        // A new security manager for each case starts without anything the previous answer left in
        // it.
        ui()->setSecurityMgr(ns::make<KLSecurityMgr>());
        // Emptied before the question is asked, so that the count of exactly one decision covers
        // this case only.
        core().recorder().clear();
        // The answer has to be arranged before the alert is shown, because the call below runs
        // modally and returns only once it is answered. For button 1 the response is FirstButton +
        // 1, the second button.
        ns::ModalResponder::Scope answer(ns::ModalResponder::always(ns::ModalResponse::FirstButton + c.button));
        if (c.type == KLPTAlertMgr::CertificateNotVerified)
            ui()->getSecurityMgr()->showSecurityCertAlertWithEvent(&event);
        else
            ui()->getSecurityMgr()->showSecurityCertBlockAlertWithWithEvent(&event);
        EXPECT_EQ(alerts()->alertWindow(), nullptr);
        const auto decisions = core().recorder().callsTo("ICVPTAppAPI", 1, 185);
        // Stops here unless there is exactly one decision, since the next lines index into the
        // list.
        ASSERT_EQ(decisions.size(), 1u);
        EXPECT_EQ(decisions[0].arguments[0].toString(), "r1");
        EXPECT_EQ(decisions[0].arguments[3].toBool(), c.trusted);
        EXPECT_EQ(decisions[0].arguments[4].toBool(), c.trusted);
    }
}

TEST_F(KLPTAlertMgrTest, ThePermissionAlertNamesTheDeniedDevicesAndOpensTheirPane)
{
    using Status = av::AuthorizationStatus;
    // The two statuses choose the detail text, while the media type asked for chooses the alert
    // type and the pane. With both devices denied, audio and video therefore share one text but
    // open different panes.
    struct Case {
        Status camera;
        Status microphone;
        const char* mediaType;
        int type;
        const char* detail;
        const char* pane;
    };
    const Case cases[] = {
        {Status::Denied, Status::Denied, av::AVMediaTypeAudio, KLPTAlertMgr::MicrophoneDenied,
         "LN_Alert_Auth_Detail_Camera&Mic_57569", KLPTAlertMgr::kMicrophonePrivacyURL},
        {Status::Denied, Status::Denied, av::AVMediaTypeVideo, KLPTAlertMgr::CameraDenied,
         "LN_Alert_Auth_Detail_Camera&Mic_57569", KLPTAlertMgr::kCameraPrivacyURL},
        {Status::Denied, Status::Authorized, av::AVMediaTypeVideo, KLPTAlertMgr::CameraDenied,
         "LN_Alert_Auth_Detail_Camera_57569", KLPTAlertMgr::kCameraPrivacyURL},
        {Status::Authorized, Status::Denied, av::AVMediaTypeAudio, KLPTAlertMgr::MicrophoneDenied,
         "LN_Alert_Auth_Detail_Mic_57569", KLPTAlertMgr::kMicrophonePrivacyURL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.detail);
        // Forgets the address opened by the previous case, because the check at the end compares
        // the whole list with a single entry.
        ns::Workspace::shared().resetForTesting();
        // Both statuses are set before the alert is asked for, since its text depends on the two
        // together and not just on the device in question.
        av::CaptureDevice::setAuthorizationStatus(av::AVMediaTypeVideo, c.camera);
        av::CaptureDevice::setAuthorizationStatus(av::AVMediaTypeAudio, c.microphone);
        alerts()->showDeviceAuthorizedAlert(c.mediaType);
        KXAlert* alert = alerts()->deviceAuthorizationAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->type(), c.type);
        EXPECT_EQ(alert->title(), loc("LN_Alert_Auth_Title_57569"));
        EXPECT_EQ(alert->alertContent(), loc(c.detail));
        press(alert, KXAlert::kFirstButtonTag);
        EXPECT_EQ(openedURLs(), std::vector<std::string>{c.pane});
    }
    // Cancel opens nothing; the general alert was never touched.
    ns::Workspace::shared().resetForTesting();
    // The statuses are not set again, so those of the last case still hold; what counts here is
    // only what the second button does.
    alerts()->showDeviceAuthorizedAlert(av::AVMediaTypeVideo);
    press(alerts()->deviceAuthorizationAlert(), KXAlert::kSecondButtonTag);
    EXPECT_TRUE(openedURLs().empty());
    // The permission alert is kept apart from the general one, so showing it leaves the general
    // alert window null.
    EXPECT_EQ(alerts()->alertWindow(), nullptr);
}

TEST_F(KLPTAlertMgrTest, TheScreenRecordingPanelOpensItsPaneOrJustCloses)
{
    alerts()->showUnableScreenRecordingAlert();
    KLAlertPanel* panel = alerts()->screenRecordingPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->messageText(), loc("LN_Share_Screen_NoAccess_Alert_Title_105449"));
    // Its two lines wrap at the panel's width: the panel is as tall as
    // they and the buttons need, not a column of one word per line.
    EXPECT_LT(panel->frame().size.height, 240);
    // The panel's buttons are looked up by their localized titles, not by tag as in the other
    // alerts.
    ns::Button* cancel = panel->buttonWithTitle(loc("Cancel"));
    ASSERT_NE(cancel, nullptr);
    cancel->performClick(nullptr);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->closeFlag());
    EXPECT_TRUE(openedURLs().empty());

    // The second request shows the same panel object again, which is why the pointer taken above
    // can still be used.
    alerts()->showUnableScreenRecordingAlert();
    EXPECT_EQ(alerts()->screenRecordingPanel(), panel);
    EXPECT_TRUE(panel->isVisible());
    ns::Button* confirm = panel->buttonWithTitle(loc("LN_Share_Screen_NoAccess_Alert_Confirm_105449"));
    ASSERT_NE(confirm, nullptr);
    confirm->performClick(nullptr);
    EXPECT_FALSE(panel->isVisible());
    // The list holds exactly one address: the earlier cancel added none, and the confirm button
    // adds the screen-recording pane once.
    EXPECT_EQ(openedURLs(), std::vector<std::string>{KLPTAlertMgr::kScreenCapturePrivacyURL});
}

TEST_F(KLPTAlertMgrTest, ThePopUpAlertShowsInTheMainWindowAndConfirmsOnce)
{
    // Both calls below count into this variable, so a final value of 1 also shows that the handler
    // given while signed out did not run.
    int confirmed = 0;
    alerts()->showPopAlertWithTitle("Clean up", "Remove local data?", "Got it", true, [&] { ++confirmed; });
    ASSERT_NE(alerts()->popupAlertController(), nullptr);
    // Without a main window the controller is made, but its view is not loaded, as there is
    // nowhere to put it.
    EXPECT_FALSE(alerts()->popupAlertController()->isViewLoaded());

    ui()->didLogin();
    auto* main = dynamic_cast<KLInvisiblePlainWindow*>(ui()->responsibleWindow());
    ASSERT_NE(main, nullptr);
    alerts()->showPopAlertWithTitle("Clean up", "Remove local data?", "Got it", true, [&] { ++confirmed; });
    KLPopupAlertViewController* popup = alerts()->popupAlertController();
    ASSERT_NE(main->alertView(), nullptr);
    EXPECT_EQ(main->alertView(), popup->view());
    ASSERT_NE(popup->cancelButton(), nullptr);
    // The cancel button neither runs the handler nor takes the view out of the window, so the
    // confirm button can still be pressed afterwards.
    popup->cancelButton()->performClick(nullptr);
    EXPECT_EQ(confirmed, 0);
    EXPECT_NE(main->alertView(), nullptr);
    ASSERT_NE(popup->confirmButton(), nullptr);
    EXPECT_EQ(popup->confirmButton()->title(), "Got it");
    popup->confirmButton()->performClick(nullptr);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(main->alertView(), nullptr);
}

TEST_F(KLPTAlertMgrTest, OnlyTheSheetsOwnAnswersRunOrDropItsHandler)
{
    auto parent = ns::make<ns::Window>(ns::Rect(0, 0, 600, 400), ns::WindowStyleMask::Titled);
    parent->makeKeyAndOrderFront();
    std::vector<long> answers;
    // The handler writes into a local list by reference, so it must not stay with the shared
    // manager once the test is over; the clean-up at the end drops it.
    const auto handler = [&](long answer) { answers.push_back(answer); };
    // All sheets come from this one shared controller, so the pointer stays good for every sheet
    // that follows.
    KLChatAlertWindowController* sheet = KLChatAlertWindowController::sharedAlert();

    alerts()->showSheetWithInfo("ignored", parent.get(), KLChatAlertWindowController::kTypeRemoveFromChannel, handler);
    EXPECT_EQ(parent->attachedSheet(), sheet->window());
    EXPECT_EQ(sheet->alertType(), KLChatAlertWindowController::kTypeRemoveFromChannel);
    // Unrelated alerts come and go, answered or not: the sheet still waits.
    alerts()->showAlertWithInfo("Saved");
    press(alerts()->alert(), KXAlert::kFirstButtonTag);
    alerts()->showDeviceAuthorizedAlert(av::AVMediaTypeVideo);
    // This alert is cancelled without a button press, while the one before was answered with its
    // first button. Neither way may reach the sheet's handler.
    alerts()->deviceAuthorizationAlert()->cancel();
    alerts()->closeAlert();
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(alerts()->alertCompletion());

    // The sheet's own button runs the handler with 0, takes the sheet off its parent and leaves no
    // handler waiting.
    sheet->leaveButton()->performClick(nullptr);
    EXPECT_EQ(answers, std::vector<long>{0});
    EXPECT_EQ(parent->attachedSheet(), nullptr);
    EXPECT_FALSE(alerts()->alertCompletion());

    // Cancel drops the handler; a second sheet replaces a waiting one.
    alerts()->showSheetWithInfo("", parent.get(), KLChatAlertWindowController::kTypeStartVideoMeeting, handler);
    sheet->cancelButton()->performClick(nullptr);
    EXPECT_FALSE(alerts()->alertCompletion());
    std::vector<long> replaced;
    alerts()->showSheetWithInfo("", parent.get(), KLChatAlertWindowController::kTypeStartNoVideoMeeting,
                                [&](long answer) { replaced.push_back(answer); });
    // The handler of the first sheet is dropped unrun when the second takes its place, so the
    // answer goes to the second handler alone.
    alerts()->showSheetWithInfo("", parent.get(), KLChatAlertWindowController::kTypeInviteChannelMembers, handler);
    sheet->leaveButton()->performClick(nullptr);
    EXPECT_TRUE(replaced.empty());
    // The first 0 came from the channel sheet and the second from this one; the cancelled sheet in
    // between added nothing.
    EXPECT_EQ(answers, (std::vector<long>{0, 0}));

    alerts()->showSheetWithInfo("", parent.get(), KLChatAlertWindowController::kTypeStartVideoMeeting, handler);
    // Cleaning up drops the waiting handler even though the sheet has not been answered. The sheet
    // is closed after that, and its parent is ordered out last.
    alerts()->cleanUp();
    EXPECT_FALSE(alerts()->alertCompletion());
    KLChatAlertWindowController::closeAlertWindow();
    parent->orderOut();
}

} // namespace
} // namespace ptuitest
