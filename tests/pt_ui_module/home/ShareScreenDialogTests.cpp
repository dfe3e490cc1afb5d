// The share-screen dialog as the main menu opens it: the input formatted
// while typed, Join by sharing key or meeting ID, and every direct-share
// status of the core that the manager turns into pages, errors and the
// control panel.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "home/KLDirectShareMgr.h"
#include "home/KLPTMeetingManager.h"
#include "home/KLShareScreenMeettingIdTextField.h"
#include "home/KLShareScreenMgr.h"
#include "home/KXDirectShareControlPanel.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/Button.h"
#include "ns/ProgressIndicator.h"
#include "ns/TextView.h"
#include "ns/Window.h"

namespace ptuitest {
namespace {

// The meeting module's data object: keeps the pairs it is sent.
class ShareMeetingModule : public ns::Object, public KLUIInterfaceBridgeDataProtocol {
public:
    // Keeps type and subType in arrival order and drops the value, so a test can compare the whole
    // list at once: a single start leaves exactly {4, 13}.
    void eventChangedWithType(int type, int subType, const ns::Value&) override { events.emplace_back(type, subType); }
    ns::Value getEventValueForType(int, int) override { return {}; }
    std::vector<std::pair<int, int>> events;
};

// Each test begins signed in, with screen recording allowed and the recording module behind the
// bridge. The checks then look at three places: the main window's alert view for the pages, the
// core's recorded calls for the requests, and the module's events for what the meeting side was
// told.
class ShareScreenDialogTest : public MeetingTest {
protected:
    void SetUp() override
    {
        MeetingTest::SetUp();
        // Spoken texts are kept by the class and not by an object, so they are cleared before and
        // after each test; otherwise one test would count another's speech.
        KLSpeecher::resetForTesting();
        signIn();
        meeting_ = ns::make<ShareMeetingModule>();
        // The fixture keeps its own reference as well, to read the recorded events back.
        KLUIInterfaceBridge::sharedBridge()->setKlpMTData(meeting_);
        // Allowed for the whole fixture; a test that needs a refusal fires "deny" over it.
        fire("permission", {"screen-recording", "allow"});
    }
    void TearDown() override
    {
        // The bridge is shared and outlives the test, so it is detached before the module is
        // released and before the base tears down. Otherwise later events could still go to this
        // test's module.
        KLUIInterfaceBridge::sharedBridge()->setKlpMTData(nullptr);
        meeting_.reset();
        KLSpeecher::resetForTesting();
        MeetingTest::TearDown();
    }

    KLDirectShareMgr* share() { return KLPTUIMgr::UIMgr()->directShareMgr(); }
    KLShareScreenMgr* dialog() { return share()->shareScreenMgr(); }
    // The cast gives null when there is no main window or it is of another class, and the helpers
    // below use the result unchecked. They therefore need the main window to be up.
    KLInvisiblePlainWindow* mainWindow()
    {
        return dynamic_cast<KLInvisiblePlainWindow*>(KLPTUIMgr::UIMgr()->ptMainWindowMgr()->window());
    }
    // The dialog is not a window of its own: it counts as shown while its view is the main
    // window's alert view.
    bool dialogShown() { return mainWindow()->alertView() == dialog()->view(); }
    // Both page views can exist at once, so the page on screen is told by which of them sits in
    // the dialog's view. A dialog that is not shown has no page, whatever its view holds.
    bool loadingShown() { return dialogShown() && dialog()->loadingView()->superview() == dialog()->view(); }
    bool keyPageShown() { return dialogShown() && dialog()->loginView()->superview() == dialog()->view(); }
    void status(int value) { fire("direct-share-status", {std::to_string(value)}); }
    // The menu's Share Screen, then the core asking for the key.
    void openKeyPage()
    {
        KLPTUIApi::screenShare();
        // The dialog appears only after the start delay, so the delay has to pass before the
        // core's status is sent.
        runFor(KLDirectShareMgr::kStartDelay);
        status(2);
        // A failed ASSERT leaves only this helper; the calling test goes on and fails again at its
        // own checks.
        ASSERT_TRUE(keyPageShown());
    }
    // Types through the field's editor instead of setting the string, so the formatting runs after
    // each character as it does for a user. The field is made first responder only when it has no
    // editor yet, so repeated calls continue the same text.
    void type(const std::string& text)
    {
        KLShareScreenMeettingIdTextField* field = dialog()->txtInput();
        if (!field->currentEditor())
            field->window()->makeFirstResponder(field);
        ASSERT_NE(field->currentEditor(), nullptr);
        // One byte is inserted at a time, so the text has to be plain ASCII; a longer UTF-8
        // character would be torn apart.
        for (char c : text)
            field->currentEditor()->insertText(std::string(1, c));
    }
    // One core method serves all share requests, and its first argument tells them apart: the
    // tests see 1 for a start, 5 for a join by key, 6 for a join by meeting ID and 10 for a
    // cancel.
    std::vector<simcore::RecordedCall> shareRequests() { return callsTo(kAppAPI, 3, 39); }

    ns::Ref<ShareMeetingModule> meeting_;
};

TEST_F(ShareScreenDialogTest, ShareScreenAsksTheCoreAndShowsTheLoadingPageOnce)
{
    KLPTUIApi::screenShare();
    KLPTUIApi::screenShare();  // within 0.2 s: one start
    EXPECT_FALSE(dialogShown());
    runFor(KLDirectShareMgr::kStartDelay);
    EXPECT_TRUE(loadingShown());
    EXPECT_TRUE(dialog()->indicator()->isAnimating());
    // The meeting side is told once as well; a second start would leave a second pair here.
    EXPECT_EQ(meeting_->events, (std::vector<std::pair<int, int>>{{4, 13}}));
    ASSERT_EQ(shareRequests().size(), 1u);
    EXPECT_EQ(shareRequests()[0].arguments[0].toInt64(), 1);
}

TEST_F(ShareScreenDialogTest, WithoutScreenRecordingNothingStarts)
{
    // Replaces the permission granted in SetUp. The start delay is still run through, so a start
    // that was merely late would be caught.
    fire("permission", {"screen-recording", "deny"});
    KLPTUIApi::screenShare();
    runFor(KLDirectShareMgr::kStartDelay);
    EXPECT_FALSE(dialogShown());
    EXPECT_TRUE(shareRequests().empty());
}

// The first character decides how the text is read: a digit makes it a meeting ID, grouped with
// dashes, a letter makes it a sharing key, left as typed. Join needs nine digits for the one and
// six characters for the other.
TEST_F(ShareScreenDialogTest, TheInputFollowsWhatIsTypedAndJoinEnablesAtAKeyOrNineDigits)
{
    openKeyPage();
    struct Step {
        char typed;
        const char* shown;
        bool join;
    };
    // Up to ten digits are grouped 3-3-rest, so ten give 845-123-4567. The eleventh regroups them
    // as 3-4-4, 845-1234-5678, and a twelfth is dropped, which is why the last two rows show the
    // same text.
    const Step digits[] = {{'8', "8", false},           {'4', "84", false},           {'5', "845", false},
                           {'1', "845-1", false},       {'2', "845-12", false},       {'3', "845-123", false},
                           {'4', "845-123-4", false},   {'5', "845-123-45", false},   {'6', "845-123-456", true},
                           {'7', "845-123-4567", true}, {'8', "845-1234-5678", true}, {'9', "845-1234-5678", true}};
    for (const Step& step : digits) {
        SCOPED_TRACE(step.shown);
        // Each step adds one character to what the earlier steps left, so the order of the table
        // matters.
        type(std::string(1, step.typed));
        EXPECT_EQ(dialog()->txtInput()->stringValue(), step.shown);
        EXPECT_EQ(dialog()->joinButton()->isEnabled(), step.join);
    }
    dialog()->clearMeetingNumber();
    // Called by hand because no typing follows the clearing; the button is then judged on the
    // empty field.
    dialog()->textFieldValueChanged();
    EXPECT_FALSE(dialog()->joinButton()->isEnabled());
    // Five characters starting with a letter are one short of a key.
    type("ab12c");
    EXPECT_FALSE(dialog()->joinButton()->isEnabled());
    // The d completes the key and enables Join; neither the dash nor the x after it gets into the
    // field.
    type("d-x");
    EXPECT_EQ(dialog()->txtInput()->stringValue(), "ab12cd");
    EXPECT_TRUE(dialog()->joinButton()->isEnabled());
    // Six characters with a digit first stay a meeting ID too short to join.
    dialog()->clearMeetingNumber();
    dialog()->textFieldValueChanged();
    type("123456");
    EXPECT_EQ(dialog()->txtInput()->stringValue(), "123-456");
    EXPECT_FALSE(dialog()->joinButton()->isEnabled());
}

TEST_F(ShareScreenDialogTest, JoinSendsAKeyOrAMeetingIdAndWaitsOnTheLoadingPage)
{
    openKeyPage();
    // Opening the page has already sent a start request, so the recorder is emptied for the count
    // of one below to mean Join alone.
    core().recorder().clear();
    type("ab12cd");
    dialog()->joinButton()->performClick();
    EXPECT_TRUE(loadingShown());
    EXPECT_FALSE(dialog()->isJoinMeeting());
    ASSERT_EQ(shareRequests().size(), 1u);
    EXPECT_EQ(shareRequests()[0].arguments[0].toInt64(), 5);
    // The field keeps the key in lower case, but the core receives it in upper case.
    EXPECT_EQ(shareRequests()[0].arguments[1].toString(), "AB12CD");

    // Join has moved the dialog to the loading page; this status brings the key page back for the
    // second entry.
    status(2);
    dialog()->clearMeetingNumber();
    core().recorder().clear();
    // Nine digits are the fewest that enable Join. The field shows them with dashes, but the core
    // gets the plain number, and in the third argument where a key travels in the second.
    type("845123456");
    // Return joins while Join is enabled.
    dialog()->txtInput()->currentEditor()->doCommandBySelector("insertNewline:");
    EXPECT_TRUE(dialog()->isJoinMeeting());
    ASSERT_EQ(shareRequests().size(), 1u);
    EXPECT_EQ(shareRequests()[0].arguments[0].toInt64(), 6);
    EXPECT_EQ(shareRequests()[0].arguments[2].toInt64(), 845123456);
}

// Each case starts a share, waits for the loading page, sends one status and compares page, error
// and panel. A closing status 0 ends the share, so that the next case can start from nothing.
TEST_F(ShareScreenDialogTest, EveryStatusTheManagerReactsTo)
{
    struct Case {
        int status;
        const char* page;  // "loading", "key", "none"
        // Null leaves the error field unchecked; it does not demand that the field is hidden.
        const char* error;
        bool panel;
    };
    const Case cases[] = {
        {1, "loading", nullptr, false},
        {15, "loading", nullptr, false},
        {17, "loading", nullptr, false},
        {2, "key", nullptr, false},
        {20, "none", nullptr, false},
        {0, "none", nullptr, false},
        {50, "none", nullptr, false},
        {16, "none", nullptr, true},
        {23, "key", "Network error, please try later.", false},
        {24, "key", "Network error, please try later.", false},
        {25, "key", "Please enter a valid sharing key or meeting ID.", false},
        {26, "key", "Please enter a valid sharing key or meeting ID.", false},
        {27, "key", "Cannot connect to Corvane Rooms. Please enter the meeting ID or select Presentation on iPad controller.", false},
        {28, "key", "Cannot connect to Corvane Rooms. Please enter the meeting ID or select Presentation on iPad controller.", false},
        {40, "key", "Cannot connect to Corvane Rooms. Please enter the meeting ID or select Presentation on iPad controller.", false},
        {35, "key", "This step is required for users on a different network for additional security measures.", false},
        // Others leave the loading page as it was.
        {19, "loading", nullptr, false},
        {21, "loading", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        KLPTUIApi::screenShare();
        runFor(KLDirectShareMgr::kStartDelay);
        // Required before the status is sent: a "loading" row then proves that the page stayed,
        // and the other rows prove a change.
        ASSERT_TRUE(loadingShown());
        // Drops the {4, 13} of the start, so the comparisons below see only what the status itself
        // caused.
        meeting_->events.clear();
        status(c.status);
        // The two page checks together cover "none", where both have to be false.
        EXPECT_EQ(loadingShown(), std::string(c.page) == "loading");
        EXPECT_EQ(keyPageShown(), std::string(c.page) == "key");
        if (c.error) {
            EXPECT_FALSE(dialog()->errorTextField()->isHidden());
            EXPECT_EQ(dialog()->errorTextField()->stringValue(), c.error);
        }
        const bool panel = share()->getShareControlPanel()->isVisible();
        EXPECT_EQ(panel, c.panel);
        // Status 16 both shows the control panel and reports {4, 14} to the meeting side.
        if (c.status == 16) {
            EXPECT_EQ(meeting_->events, (std::vector<std::pair<int, int>>{{4, 14}}));
        }
        // The two statuses that report an end of sharing with {4, 15}. Status 20 closes the dialog
        // too, but its events are not compared here.
        if (c.status == 0 || c.status == 50) {
            EXPECT_EQ(meeting_->events, (std::vector<std::pair<int, int>>{{4, 15}}));
        }
        // Back to no share before the next case.
        status(0);
    }
    // Without a web launch, ending never quits.
    EXPECT_FALSE(KXLoader::sharedInstance()->isPTStartQuiting());
    EXPECT_FALSE(KLPTMeetingManager::shareInstance()->inTerminateProcess());
}

// The core may report a share's progress before any window is up to show the
// dialog in: the pages are made all the same and nothing is shown.
TEST_F(MeetingTest, AShareStatusBeforeTheMainWindowShowsNoDialogAndLosesNoPage)
{
    // Only started, not signed in, so there is no main window. The test runs on the base fixture
    // because the share fixture's SetUp signs in.
    start();
    KLDirectShareMgr* share = KLPTUIMgr::UIMgr() ? KLPTUIMgr::UIMgr()->directShareMgr() : nullptr;
    ASSERT_NE(share, nullptr);
    // In turn the loading page, the key page, the key page with an error, and the end of the
    // share.
    for (const char* status : {"1", "2", "23", "0"}) {
        SCOPED_TRACE(status);
        fire("direct-share-status", {status});
    }
    KLShareScreenMgr* dialog = share->shareScreenMgr();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(dialog->loadingView(), nullptr);
    EXPECT_NE(dialog->loginView(), nullptr);
    // Both pages were made, yet the view that holds them is in no window.
    EXPECT_EQ(dialog->view()->window(), nullptr);
}

TEST_F(ShareScreenDialogTest, AnErrorIsSpokenFiveSecondsLaterOnlyWhileStillShown)
{
    openKeyPage();
    status(25);
    // 4.9 s and then 0.2 s more straddle the five-second delay: silent at 4.9, spoken by 5.1.
    runFor(4.9);
    EXPECT_TRUE(KLSpeecher::spokenStrings().empty());
    runFor(0.2);
    EXPECT_EQ(KLSpeecher::spokenStrings(),
              std::vector<std::string>{"Please enter a valid sharing key or meeting ID."});
    KLSpeecher::resetForTesting();
    // A second error starts a new wait, and typing hides it at once. Running six seconds, past the
    // delay, shows that the pending speech finds no error on screen and stays silent.
    status(23);
    type("a");
    EXPECT_TRUE(dialog()->errorTextField()->isHidden());
    runFor(6);
    EXPECT_TRUE(KLSpeecher::spokenStrings().empty());
}

TEST_F(ShareScreenDialogTest, CancellingTheLoadingPageClosesOrGoesBackToTheKey)
{
    KLPTUIApi::screenShare();
    runFor(KLDirectShareMgr::kStartDelay);
    ASSERT_TRUE(loadingShown());
    core().recorder().clear();
    // No key page came before this loading page, so cancelling closes the whole dialog and tells
    // the core.
    dialog()->onCancelLoading();
    EXPECT_FALSE(dialogShown());
    // The share the core had begun is cancelled.
    ASSERT_EQ(shareRequests().size(), 1u);
    EXPECT_EQ(shareRequests()[0].arguments[0].toInt64(), 10);

    openKeyPage();
    type("ab12cd");
    dialog()->joinButton()->performClick();
    ASSERT_TRUE(loadingShown());
    // This loading page was reached by Join, so cancelling returns to the key page and the user
    // can correct the entry.
    dialog()->onCancelLoading();
    EXPECT_TRUE(keyPageShown());
}

TEST_F(ShareScreenDialogTest, AnotherAlertViewTakingThePlaceCancels)
{
    openKeyPage();
    core().recorder().clear();
    // The main window has one place for an alert view, so setting another pushes the dialog out.
    // The dialog has to treat that as a cancel, or the core would go on with a share nobody can
    // see.
    mainWindow()->setAlertView(ns::make<ns::View>());
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(shareRequests().size(), 1u);  // the cancel
    mainWindow()->setAlertView(nullptr);
}

} // namespace
} // namespace ptuitest
