// The personal meeting ID page, opened as the main window opens it for the
// demo account's personal meeting: what it shows, when Save is possible,
// the account's password rules and locks, and the save sequence with every
// answer the core can give, as the user and the simulated core see it.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "home/KXMeetingItemAdapter.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLEditPMIMainView.h"
#include "schedule/KLEditPMIMgr.h"
#include "schedule/KLScheduleLoadingView.h"
#include "schedule/KLScheduleMgr.h"
#include "schedule/KLScheduleRadioButton.h"
#include "schedule/KLScheduleScrollView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLFlashNotificationTextField.h"
#include "KCommonUI/KLSecureTextField.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Format.h"
#include "ns/Matrix.h"
#include "ns/NotificationCenter.h"
#include "ns/ProgressIndicator.h"
#include "ns/ScrollView.h"
#include "ns/TextView.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

namespace ptuitest {
namespace {

// What the page says of alternative hosts the core refused.
std::string refused(const std::string& hosts)
{
    return KXBundleHelper::localizedString("LN_Schedule_Failed_Incorrect_Alternative_Hosts_Description_18144") + " " +
           hosts;
}

constexpr int64_t kPMI = 5550001234;
constexpr const char* kHelper = "ICVPTMeetingHelper";
// Slot of the request that changes the personal number; its arguments are the old number and then
// the new one.
constexpr int kModifySlot = 36;
// Slot of the request that sends the filled meeting. The tests compare the counts of both slots to
// prove which request went out.
constexpr int kUpdateSlot = 11;

// The usual course is to set the core's answers, open(), edit, save(), fire the core's answer and
// settle(). Page and meeting are fetched anew through the managers at every use, because cleanUp()
// destroys the page and a new ID changes the number the meeting is found by.
class EditPMIPageTest : public MeetingTest {
protected:
    void SetUp() override
    {
        MeetingTest::SetUp();
        signIn();
    }

    KLPTMainWindowMgr* mainMgr() { return KLPTUIMgr::UIMgr()->ptMainWindowMgr(); }
    KLMasterWindow* mainWindow() { return mainMgr()->masterWindow(); }
    // Null until the personal meeting is first opened, and null again after the schedule manager's
    // cleanUp().
    KLEditPMIMgr* page() { return mainMgr()->scheduleMgr()->editPMIMgr(); }
    // Existing is not enough: the page object outlives closing, so being shown means being the
    // main window's alert view.
    bool pageShown() { return page() && mainWindow()->alertView() == page()->view(); }
    // After an ID change has been asked for, the meeting is found under its new number, and the
    // default argument no longer fits.
    ns::Ref<KXMeetingItemAdapter> item(int64_t number = kPMI)
    {
        return KXPTAppInterfaceAdapter::sharedMeetingHelperInstance()->getMeetingItemByNO(number);
    }
    void profileAnswer(int slot, bool value) { core().setAnswer(kProfile, 0, slot, ns::Value(value)); }
    // Also serves to reopen: the same page is then filled again from the meeting and the account's
    // answers. A failed ASSERT leaves this helper but not the test that called it.
    void open()
    {
        mainMgr()->editMeetingWithID(kPMI);
        runUntilIdle();
        ASSERT_TRUE(pageShown());
    }
    // Takes the focus only if the field is not being edited, so the caret stays where it is and
    // typing goes on there. Characters go in one at a time, as from a keyboard, so the field's
    // limits judge each of them; the text must be ASCII, as it is split by bytes.
    void type(ns::TextField* field, const std::string& text)
    {
        if (!field->currentEditor())
            field->window()->makeFirstResponder(field);
        ASSERT_NE(field->currentEditor(), nullptr);
        for (char c : text)
            field->currentEditor()->insertText(std::string(1, c));
    }
    // Empties the field through its editor, as a user would, and then lets type() carry on in the
    // same editing session. An empty text therefore leaves the field empty.
    void retype(ns::TextField* field, const std::string& text)
    {
        field->window()->makeFirstResponder(field);
        ASSERT_NE(field->currentEditor(), nullptr);
        field->currentEditor()->selectAll();
        field->currentEditor()->deleteBackward();
        type(field, text);
    }
    // The core's answers come on the next pass; the error line stays 5 s.
    void settle() { runFor(0.1); }
    // The wait covers what the page does right after the click. The core's answer to the request
    // still has to be fired by the test.
    void save()
    {
        page()->saveButton()->performClick();
        settle();
    }
    // A hidden line reads as empty, so a text left over from an earlier error does not count as
    // shown.
    std::string errorShown() { return page()->errorTip()->isHidden() ? "" : page()->errorTip()->stringValue(); }
    // The host matrix's "Off", as a click on it selects it and acts.
    void chooseHostVideoOff()
    {
        // Column 0 is on and column 1 is off. Selecting a cell from code does not run the matrix's
        // action, so the action is sent separately; without it the participants' choice would not
        // follow.
        page()->hostVideoMatrix()->selectCellAtRow(0, 1);
        page()->hostVideoMatrix()->sendAction();
    }
    // Both counts run from the last time the recorder was cleared, which a looping test does at
    // the start of a round.
    size_t modifyCalls() { return helperCalls(kModifySlot); }
    size_t updateCalls() { return helperCalls(kUpdateSlot); }
};

TEST_F(EditPMIPageTest, OpensOverTheMainWindowWithTheNumberGroupedAndAMaskedPassword)
{
    // Set before opening because the password field is filled from the meeting.
    item()->setMeetingPassword("123abc");
    open();
    EXPECT_EQ(page()->view()->frame().size.width, 560);
    EXPECT_EQ(page()->meetingNumberTextField()->stringValue(), "555-000-1234");
    EXPECT_EQ(page()->meetingNumberTextField()->frame().size.width, 496);
    EXPECT_EQ(page()->selectedTabName(), "main");
    // Nobody ticked the box: a meeting that has a password opens with it on.
    EXPECT_EQ(page()->needPasswordButton()->state(), 1);
    EXPECT_FALSE(page()->passwordTextField()->isHidden());
    EXPECT_TRUE(page()->revealedPasswordTextField()->isHidden());
    EXPECT_EQ(page()->passwordText(), "123abc");
    EXPECT_FALSE(page()->passwordHelpButton()->isHidden()) << "letters in the password";
    EXPECT_TRUE(page()->errorTip()->isHidden());
    EXPECT_TRUE(page()->saveButton()->isEnabled());
    EXPECT_EQ(page()->saveButton()->keyEquivalent(), "\r");
    EXPECT_EQ(page()->cancelButton()->keyEquivalent(), "\x1b");
    EXPECT_FALSE(page()->scrollView()->isAccessibilityElement());

    // Revealing shows the same text in clear, and typing there goes on in both.
    page()->revealPasswordButton()->performClick();
    EXPECT_TRUE(page()->passwordTextField()->isHidden());
    EXPECT_EQ(page()->revealedPasswordTextField()->stringValue(), "123abc");
    // Typing goes into the clear field, yet passwordText() and, once hidden again, the masked
    // field must give the same text. The help button is judged anew by each text: "123abc" has
    // letters, "4567" has none.
    retype(page()->revealedPasswordTextField(), "4567");
    EXPECT_EQ(page()->passwordText(), "4567");
    EXPECT_TRUE(page()->passwordHelpButton()->isHidden()) << "digits only";
    page()->revealPasswordButton()->performClick();
    EXPECT_FALSE(page()->passwordTextField()->isHidden());
    EXPECT_EQ(page()->passwordTextField()->stringValue(), "4567");

    // The page is made once and refilled at every opening.
    KLEditPMIMgr* first = page();
    // Cancel drops "4567", which was never saved, so the next opening shows the meeting's own
    // "123abc" again.
    page()->cancelButton()->performClick();
    EXPECT_EQ(mainWindow()->alertView(), nullptr);
    open();
    EXPECT_EQ(page(), first);
    EXPECT_EQ(page()->passwordText(), "123abc");
}

TEST_F(EditPMIPageTest, AMeetingOtherThanThePersonalOneKeepsTheScheduleForm)
{
    helper().addMeeting(81200000001, "Review", 1767607200, 30);
    mainMgr()->editMeetingWithID(81200000001);
    // The personal page is not even created for another meeting; the manager's ordinary view takes
    // the alert place instead.
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(mainWindow()->alertView(), mainMgr()->scheduleMgr()->view());
}

TEST_F(EditPMIPageTest, SaveNeedsTenOrElevenDigitsAndAPasswordWhenOneIsRequired)
{
    open();
    struct Case {
        const char* number;
        bool needPassword;
        const char* password;
        bool enabled;
    };
    // Typing filters before Save judges: "12a34b567c89" keeps its nine digits and is too short,
    // while the twelve-digit text stops at eleven and passes.
    const Case cases[] = {
        {"123456789", false, "", false},   {"1234567890", false, "", true},  {"12345678901", false, "", true},
        {"123456789012", false, "", true},  // a twelfth digit cannot be typed
        {"12a34b567c89", false, "", false}, // letters cannot be typed
        {"1234567890", true, "", false},   {"1234567890", true, "pass", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        retype(page()->meetingNumberTextField(), c.number);
        // The box keeps its state from the row before, so it is clicked only when it differs from
        // what this row wants.
        if ((page()->needPasswordButton()->state() != 0) != c.needPassword)
            page()->needPasswordButton()->performClick();
        if (c.needPassword)
            retype(page()->passwordTextField(), c.password);
        EXPECT_EQ(page()->saveButton()->isEnabled(), c.enabled);
    }
    retype(page()->meetingNumberTextField(), "123456789012");
    // Eleven digits are grouped 3-4-4, where ten are grouped 3-3-4 as in 555-000-1234.
    EXPECT_EQ(page()->meetingNumberTextField()->stringValue(), "123-4567-8901");
    // Blanks are not a password: they cannot even be typed.
    retype(page()->passwordTextField(), "   ");
    EXPECT_EQ(page()->passwordText(), "");
    EXPECT_FALSE(page()->saveButton()->isEnabled());
}

TEST_F(EditPMIPageTest, ThePasswordBoxFollowsTheAccountsRules)
{
    // Profile slots: 127 require for the personal meeting, 99 force with join
    // before host, 129 lock, 125 feature supported.
    struct Case {
        bool q, f, l, s, joinBeforeHost, hasPassword;
        int state;
        bool enabled;
    };
    // Without the lock the meeting's own password decides, even where the account requires one
    // (fifth row: off and free). With the lock, requiring turns the box on and fixes it (sixth),
    // and not requiring turns it off in spite of a password (eighth). Force counts under the lock
    // only while join before host is on: compare the second row with the last, where the choice
    // stays free. Without feature support the third row is fixed too.
    const Case cases[] = {
        {false, true, false, true, true, false, 0, true},   {false, true, true, true, true, false, 1, false},
        {false, true, false, false, true, true, 1, false},  {true, false, false, true, false, true, 1, true},
        {true, false, false, true, false, false, 0, true},  {true, false, true, true, false, false, 1, false},
        {false, false, false, true, false, true, 1, true},  {false, false, true, true, false, true, 0, false},
        {false, true, true, true, false, true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.q << c.f << c.l << c.s << c.joinBeforeHost << c.hasPassword);
        profileAnswer(127, c.q);
        profileAnswer(99, c.f);
        profileAnswer(129, c.l);
        profileAnswer(125, c.s);
        // Both values go into the meeting before open(), which reads them together with the four
        // profile answers. The page may still be open from the previous round and is simply
        // refilled.
        item()->setCanJoinBeforeHost(c.joinBeforeHost);
        item()->setMeetingPassword(c.hasPassword ? "998877" : "");
        open();
        EXPECT_EQ(page()->needPasswordButton()->state(), c.state);
        EXPECT_EQ(page()->needPasswordButton()->isEnabled(), c.enabled);
        // The field follows the box exactly, also where the meeting has a password but the lock
        // turned the box off.
        EXPECT_EQ(page()->passwordTextField()->isHidden(), c.state == 0);
    }
}

TEST_F(EditPMIPageTest, JoinBeforeHostForcesTheLockedPasswordAndReleasesItWhenTurnedOff)
{
    profileAnswer(127, false);
    profileAnswer(99, true);
    profileAnswer(129, true);
    open();
    // The join before host button is outside the box until the advanced options are expanded.
    page()->clickAdvanceOptionsButton();
    // The force rule alone does nothing yet, since it waits for join before host; the clicks below
    // switch it while the page is open, not just at opening.
    ASSERT_EQ(page()->needPasswordButton()->state(), 0);
    page()->joinBeforeHostButton()->performClick();
    EXPECT_EQ(page()->needPasswordButton()->state(), 1);
    EXPECT_FALSE(page()->needPasswordButton()->isEnabled());
    EXPECT_FALSE(page()->passwordTextField()->isHidden());
    EXPECT_FALSE(page()->saveButton()->isEnabled()) << "the required password is empty";
    page()->joinBeforeHostButton()->performClick();
    EXPECT_TRUE(page()->needPasswordButton()->isEnabled());
    // Turning join before host off gives the choice back but does not untick the box; that is left
    // to the user.
    EXPECT_EQ(page()->needPasswordButton()->state(), 1);
}

TEST_F(EditPMIPageTest, SavingTheSameNumberSendsOnlyTheFilledMeetingAndClosesOnSuccess)
{
    open();
    page()->needPasswordButton()->performClick();
    type(page()->passwordTextField(), "abc-12");
    page()->clickAdvanceOptionsButton();
    page()->joinBeforeHostButton()->performClick();
    page()->muteUponEntryButton()->performClick();
    chooseHostVideoOff();
    save();
    // The number in the field equals the meeting's, so the ID request is skipped and the update
    // goes out at once.
    EXPECT_EQ(modifyCalls(), 0u);
    EXPECT_EQ(updateCalls(), 1u);
    EXPECT_EQ(page()->selectedTabName(), "loading");
    EXPECT_TRUE(page()->loadingView()->loadingIndicator()->isAnimating());
    // The meeting is filled before the core answers, so it can be read here while the page still
    // shows its loading tab.
    ns::Ref<KXMeetingItemAdapter> saved = item();
    EXPECT_EQ(saved->getMeetingPassword(), "abc-12");
    EXPECT_TRUE(saved->canJoinBeforeHost());
    EXPECT_TRUE(saved->isEnableMuteOnEntry());
    EXPECT_TRUE(saved->isHostVideoOff());
    // Nobody touched the participants' matrix; turning the host's video off took it along.
    EXPECT_TRUE(saved->isAttendeeVideoOff());
    // A second press while the core works sends nothing more.
    save();
    EXPECT_EQ(updateCalls(), 1u);
    fire("schedule-event", {"9", "0"});
    runUntilIdle();
    EXPECT_EQ(mainWindow()->alertView(), nullptr);
    EXPECT_FALSE(page()->loadingView()->loadingIndicator()->isAnimating());
}

TEST_F(EditPMIPageTest, ANewNumberIsAppliedFirstAndTheMeetingGoesOutUnderIt)
{
    open();
    retype(page()->meetingNumberTextField(), "55500012349");
    save();
    // The ID request must come alone: sending the meeting before the new number is accepted would
    // save it under a number that may be refused.
    ASSERT_EQ(modifyCalls(), 1u);
    const auto call = callsTo(kHelper, 0, kModifySlot).front();
    EXPECT_EQ(call.arguments.at(0).toInt64(), kPMI);
    EXPECT_EQ(call.arguments.at(1).toInt64(), 55500012349);
    EXPECT_EQ(updateCalls(), 0u) << "the update waits for the ID's answer";
    // The record carries the accepted number. On this answer the page takes it as its old number
    // and sends the waiting update.
    fire("schedule-event", {"10", "0", "result:55500012349:0"});
    runUntilIdle();
    EXPECT_EQ(page()->oldMeetingNumber(), 55500012349);
    EXPECT_EQ(updateCalls(), 1u);
    // The update fails: the new ID stays, and saving again sends only the update.
    fire("schedule-event", {"9", "42"});
    settle();
    EXPECT_EQ(errorShown(), ns::str::formatv(KXBundleHelper::localizedString(kEditPMISaveFailKey), 42));
    save();
    // The field now equals the accepted number, so the second Save finds no change of ID and goes
    // straight to the update.
    EXPECT_EQ(modifyCalls(), 1u);
    EXPECT_EQ(updateCalls(), 2u);
}

TEST_F(EditPMIPageTest, AFailedIDChangeSavesNothingAndTellsWhy)
{
    struct Case {
        const char* code;
        const char* record;
        std::string message;
    };
    // Codes 3015, 3016 and 1115 share the "taken" text. Code 1113 is the one that names hosts,
    // taken from the record with the "error:" prefix removed.
    const Case cases[] = {
        {"3002", "none", KXBundleHelper::localizedString(kEditPMIInProgressKey)},
        {"3015", "none", KXBundleHelper::localizedString(kEditPMITakenKey)},
        {"3016", "none", KXBundleHelper::localizedString(kEditPMITakenKey)},
        {"5003", "none", KXBundleHelper::localizedString(kEditPMINetworkKey)},
        {"7", "none", KXBundleHelper::localizedString(kEditPMIInvalidIDKey)},
        {"1113", "error:bad@x.example", refused("bad@x.example")},
        {"1115", "none", KXBundleHelper::localizedString(kEditPMITakenKey)},
    };
    EXPECT_NE(KXBundleHelper::localizedString(kEditPMIInvalidIDKey).find("10 or 11 digits"), std::string::npos);
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Clears the calls so that the check for no update speaks of this round.
        core().recorder().clear();
        retype(page()->meetingNumberTextField(), "12345678901");
        save();
        fire("schedule-event", {"10", c.code, c.record});
        settle();
        EXPECT_EQ(errorShown(), c.message);
        EXPECT_EQ(page()->errorTip()->toolTip(), c.message);
        EXPECT_EQ(page()->selectedTabName(), "main");
        EXPECT_EQ(updateCalls(), 0u) << "nothing is saved under the old number";
        // The old number must stay, as Save compares the field with it: had it moved, the next
        // Save would see no change and skip the ID request.
        EXPECT_EQ(page()->oldMeetingNumber(), kPMI);
        EXPECT_EQ(page()->meetingNumberTextField()->stringValue(), "123-4567-8901") << "what was typed stays";
        EXPECT_TRUE(pageShown());
    }
    // The line hides itself after its display time; the extra tenth lets the timer fire.
    runFor(KLEditPMIMgr::kErrorDisplayTime + 0.1);
    EXPECT_TRUE(page()->errorTip()->isHidden());

    // A request the core refuses at once.
    core().setAnswer(kHelper, 0, kModifySlot, ns::Value(int64_t{0}));
    // The field still holds the unaccepted number, so this Save asks for the ID again. A result of
    // 0 means the request was not taken, and the page must report it without any event.
    save();
    EXPECT_EQ(errorShown(), KXBundleHelper::localizedString(kEditPMIApplyIDFailedKey));
    EXPECT_EQ(updateCalls(), 0u);
}

TEST_F(EditPMIPageTest, AFailedUpdateKeepsTheFormAndSaysWhy)
{
    struct Case {
        const char* code;
        const char* record;
        std::string message;
    };
    // Code 3068 has its own text and 42 falls back to the general one with the number. Code 5003
    // reads the same as after an ID change, and 1114 names the host without its "#3".
    const Case cases[] = {
        {"3068", "none", KXBundleHelper::localizedString(kEditPMIError3068Key)},
        {"42", "none", ns::str::formatv(KXBundleHelper::localizedString(kEditPMISaveFailKey), 42)},
        {"5003", "none", KXBundleHelper::localizedString(kEditPMINetworkKey)},
        {"1114", "error:gone@x.example#3", refused("gone@x.example")},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The number was not touched, so each Save goes directly to the update. Saving again in
        // every round also proves that the failure before gave back a usable form.
        save();
        fire("schedule-event", {"9", c.code, c.record});
        settle();
        EXPECT_EQ(errorShown(), c.message);
        EXPECT_TRUE(pageShown());
        EXPECT_EQ(page()->selectedTabName(), "main");
    }
    // A meeting update the core will not take never waits for an answer.
    core().setAnswer(kHelper, 0, kUpdateSlot, ns::Value(int64_t{0}));
    save();
    EXPECT_EQ(page()->selectedTabName(), "main");
    EXPECT_FALSE(errorShown().empty());
}

TEST_F(EditPMIPageTest, HostVideoOffTurnsParticipantsOffAndBothDefaultsAreStored)
{
    open();
    auto defaults = ns::UserDefaults::standardUserDefaults();
    chooseHostVideoOff();
    EXPECT_EQ(page()->attendeeVideoMatrix()->selectedColumn(), 1);
    EXPECT_FALSE(defaults->boolForKey(kHostVideoOption));
    EXPECT_FALSE(defaults->boolForKey(kAttendeeVideoOption));
    // The link goes one way at the moment of choosing: participants can be turned on again while
    // the host stays off, and that choice is stored as well.
    page()->attendeeVideoMatrix()->selectCellAtRow(0, 0);
    page()->attendeeVideoMatrix()->sendAction();
    EXPECT_TRUE(defaults->boolForKey(kAttendeeVideoOption));
    // Stored defaults outlive the test, so both keys are removed before another page reads them.
    defaults->removeObjectForKey(kHostVideoOption);
    defaults->removeObjectForKey(kAttendeeVideoOption);
}

TEST_F(EditPMIPageTest, TheAdministratorsLocksAreAppliedAtEveryOpening)
{
    // 136/137 video locks with 76/77 their defaults; 139 join before host
    // with 78; 141 mute upon entry with 140.
    profileAnswer(136, true);
    profileAnswer(76, false);
    profileAnswer(137, true);
    profileAnswer(77, true);
    profileAnswer(139, true);
    profileAnswer(78, true);
    profileAnswer(141, true);
    profileAnswer(140, true);
    open();
    EXPECT_EQ(page()->hostVideoMatrix()->selectedColumn(), 1);
    EXPECT_FALSE(page()->hostVideoMatrix()->isEnabled());
    EXPECT_EQ(page()->attendeeVideoMatrix()->selectedColumn(), 0);
    EXPECT_FALSE(page()->attendeeVideoMatrix()->isEnabled());
    EXPECT_EQ(page()->joinBeforeHostButton()->state(), 1);
    EXPECT_FALSE(page()->joinBeforeHostButton()->isEnabled());
    EXPECT_EQ(page()->muteUponEntryButton()->state(), 1);
    EXPECT_FALSE(page()->muteUponEntryButton()->isEnabled());
    // 132 the watermark, 145 automatic recording.
    profileAnswer(132, true);
    profileAnswer(145, true);
    profileAnswer(96, true);
    // Locks are read when the page opens, so new answers need the page closed and opened again.
    page()->cancelButton()->performClick();
    open();
    EXPECT_EQ(page()->watermarkButton()->state(), 1);
    EXPECT_FALSE(page()->watermarkButton()->isEnabled());
    EXPECT_EQ(page()->autoRecordingButton()->state(), 1) << "the account's default, re-read under the lock";
    EXPECT_FALSE(page()->autoRecordingButton()->isEnabled());
    // Locking automatic recording also locks the choice of where the recording goes.
    EXPECT_FALSE(page()->recordingMatrix()->isEnabled());
    // Only the locks are lifted and the defaults stay as set: a control must become usable again
    // because its lock is gone, on the same page object that had it disabled.
    for (int slot : {136, 137, 139, 141, 132, 145})
        profileAnswer(slot, false);
    page()->cancelButton()->performClick();
    open();
    EXPECT_TRUE(page()->hostVideoMatrix()->isEnabled());
    EXPECT_TRUE(page()->joinBeforeHostButton()->isEnabled());
    EXPECT_TRUE(page()->muteUponEntryButton()->isEnabled());
    EXPECT_TRUE(page()->autoRecordingButton()->isEnabled());
}

TEST_F(EditPMIPageTest, AdvancedOptionsGrowTheBoxAndThePageStacksItsBoxes)
{
    open();
    EXPECT_FALSE(page()->advanceUIMode());
    EXPECT_EQ(page()->meetingOptionsBox()->frame().size.height, 24) << "16 + 8: only the button";
    // Collapsed options are taken out of the box and not just hidden, so they have no superview.
    EXPECT_EQ(page()->joinBeforeHostButton()->superview(), nullptr);
    EXPECT_NE(page()->advanceOptionsButton()->accessibilityLabel().find("collapsed"), std::string::npos);
    const double collapsedContent = page()->contentView()->frame().size.height;
    page()->advanceOptionsButton()->performClick();
    EXPECT_TRUE(page()->advanceUIMode());
    // Join before host, mute upon entry and recording (no place matrix
    // while it is off), the alternative hosts' label and one-line list;
    // hosting in China and the restrictions are off here.
    EXPECT_EQ(page()->meetingOptionsBox()->frame().size.height, 16 + 25 + 25 + 25 + 25 + 30 + 6 + 8);
    EXPECT_EQ(page()->joinBeforeHostButton()->superview(), page()->meetingOptionsBox());
    EXPECT_NE(page()->advanceOptionsButton()->accessibilityLabel().find("expanded"), std::string::npos);
    // The page content grows by the same 136 points as the options box, 75 for the options and 61
    // for the hosts; the other boxes keep their heights.
    EXPECT_EQ(page()->contentView()->frame().size.height, collapsedContent + 75 + 61);
    // Boxes from the bottom, 17 points apart.
    const ns::Rect options = page()->meetingOptionsBox()->frame();
    const ns::Rect audio = page()->audioBox()->frame();
    const ns::Rect video = page()->videoBox()->frame();
    // Heights count upwards, so the options box, last on the page, sits at 0. With its 160 points
    // the audio box starts at 177, and each box above starts 17 points over the top of the one
    // below.
    EXPECT_EQ(options.origin.y, 0);
    EXPECT_EQ(audio.origin.y, options.size.height + 17);
    EXPECT_EQ(video.origin.y, audio.origin.y + audio.size.height + 17);
    EXPECT_EQ(page()->passwordBox()->frame().origin.y, video.origin.y + video.size.height + 17);
    // Every opening starts collapsed.
    page()->cancelButton()->performClick();
    open();
    EXPECT_FALSE(page()->advanceUIMode());
}

TEST_F(EditPMIPageTest, ThePageIsNoTallerThanTheMainWindowAllows)
{
    open();
    KLMasterWindow* window = mainWindow();
    const ns::Rect wide = window->frame();
    // The limit is the height of the window's whole frame, so it changes whenever the window does.
    EXPECT_EQ(page()->EditPMIMaxHeight(), wide.size.height);
    window->setFrame(ns::Rect(wide.origin.x, wide.origin.y, 960, 300), true);
    runUntilIdle();
    // The page follows a resize while it is open; the form keeps its full height, and the scroll
    // view shows a part of it.
    EXPECT_EQ(page()->view()->frame().size.height, 300) << "the form scrolls inside";
    EXPECT_LT(page()->scrollView()->frame().size.height, page()->contentView()->frame().size.height);
    window->setFrame(wide, true);
    runUntilIdle();
    // The page needs 80 points besides the scrolled content, and the window's height caps the sum.
    EXPECT_EQ(page()->view()->frame().size.height,
              std::min(page()->contentView()->frame().size.height + 80, wide.size.height));
}

TEST_F(EditPMIPageTest, AClickOnTheFormAsksToCloseMenusAndCleanUpReleasesThePage)
{
    open();
    int posted = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kKLEditPMICloseMenu, nullptr, [&posted](const ns::Notification&) { ++posted; });
    // The form is the first subview of the page view's first subview. The cast on the next line
    // guards this path, which a new wrapper view would break.
    ns::View* form = page()->view()->subviews().front()->subviews().front().get();
    ASSERT_NE(dynamic_cast<KLEditPMIMainView*>(form), nullptr);
    auto click = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, {1, 1}, mainWindow());
    form->mouseDown(*click);
    EXPECT_EQ(posted, 1);
    // A weak reference does not keep the page alive, so its expiry proves that the page was really
    // freed; a null page() alone would show only that the manager let go of it.
    std::weak_ptr<ns::Object> weak = page()->weak_from_this();
    // Called while the page is open, so the clean-up must also take it off the main window.
    mainMgr()->scheduleMgr()->cleanUp();
    EXPECT_EQ(page(), nullptr);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(mainWindow()->alertView(), nullptr);
}

// Counts what the form passes on: the form's next responder while a test
// holds it.
class EditPMIPassedOn : public ns::Responder {
public:
    void keyDown(ns::Event&) override { ++keys; }
    void mouseDown(ns::Event&) override { ++clicks; }
    int keys = 0;
    int clicks = 0;
};

TEST_F(EditPMIPageTest, TheFormTakesArrowKeysForThePageAndPassesEveryOtherKeyOnOnce)
{
    // The choices take the keyboard focus as with full keyboard access on.
    ns::Control::setFullKeyboardAccessEnabled(true);
    // The keyboard access setting is shared by all controls, and the destructor switches it off
    // even when an ASSERT leaves the test early.
    struct AccessOff {
        ~AccessOff() { ns::Control::setFullKeyboardAccessEnabled(false); }
    } accessOff;
    open();
    auto* form = dynamic_cast<KLEditPMIMainView*>(page()->view()->subviews().front()->subviews().front().get());
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->backgroundColor() && form->backgroundColor()->isEqual(ns::Color::white().get()));
    EXPECT_EQ(form->cornerRadius(), 8);
    // The original next responder is kept to be put back at the end, because the counter standing
    // in for it is local to this test.
    ns::Responder* superview = form->nextResponder();
    auto passedOn = ns::make<EditPMIPassedOn>();
    form->setNextResponder(passedOn.get());

    const uint64_t pad = ns::EventModifier::NumericPad;
    const std::string leftArrow = "\xef\x9c\x82";
    const std::string rightArrow = "\xef\x9c\x83";
    struct Case {
        const char* name;
        uint16_t keyCode;
        std::string characters;
        uint64_t modifiers;
        bool onAudioChoice;
        int passedOn;
    };
    // The form acts on one arrow character with the pad flag while an audio choice has the focus.
    // Miss one of these and the key goes on exactly once. An event without characters is the odd
    // one: the form keeps it but moves nothing.
    const Case cases[] = {
        {"a letter", 0, "a", 0, true, 1},
        {"an arrow without the pad flag", ns::KeyCode::LeftArrow, leftArrow, 0, true, 1},
        {"no characters", ns::KeyCode::LeftArrow, "", pad, true, 0},
        {"left on an audio choice", ns::KeyCode::LeftArrow, leftArrow, pad, true, 0},
        {"right on an audio choice", ns::KeyCode::RightArrow, rightArrow, pad, true, 0},
        {"left elsewhere", ns::KeyCode::LeftArrow, leftArrow, pad, false, 1},
        {"another pad key", ns::KeyCode::UpArrow, "\xef\x9c\x80", pad, true, 1},
        {"two characters", ns::KeyCode::LeftArrow, leftArrow + leftArrow, pad, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.onAudioChoice) {
            // Brings both the choice and the focus back to telephony, since an earlier row may
            // have moved them. Left and right must each lead to another type from there.
            page()->telephonyButton()->performClick();
            ASSERT_EQ(mainWindow()->firstResponder(), page()->telephonyButton());
        } else {
            mainWindow()->makeFirstResponder(page()->advanceOptionsButton());
        }
        const int64_t before = page()->currentAudioType();
        passedOn->keys = 0;
        auto event = ns::Event::keyEvent(ns::EventType::KeyDown, c.keyCode, c.characters, mainWindow(), c.modifiers);
        form->keyDown(*event);
        EXPECT_EQ(passedOn->keys, c.passedOn);
        // Kept and moved are different things: a key that was not passed on changes the audio type
        // only if it had a character.
        const bool moved = c.passedOn == 0 && !c.characters.empty();
        EXPECT_EQ(page()->currentAudioType() != before, moved);
    }

    // A click stays with the form: the menus hear of it once, nothing else.
    int posted = 0;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kKLEditPMICloseMenu, nullptr, [&posted](const ns::Notification&) { ++posted; });
    auto click = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, {1, 1}, mainWindow());
    form->mouseDown(*click);
    EXPECT_EQ(posted, 1);
    // The counter stands next in the responder chain, so a click the form handed on would be
    // counted here.
    EXPECT_EQ(passedOn->clicks, 0);
    form->setNextResponder(superview);
}

TEST_F(EditPMIPageTest, RecordingFollowsWhatTheAccountAllowsAndGoesIntoTheMeeting)
{
    // Profile slots 94 local and 95 cloud recording allowed.
    struct Case {
        bool local, cloud;
        bool matrixShown;
        const char* title;
        bool savedCloud, savedLocal;
    };
    // With both places allowed the user chooses in the matrix. With one allowed the title names
    // the place, the matrix stays hidden and that place is saved without asking.
    const Case cases[] = {
        {true, true, true, "Record the meeting automatically", true, false},
        {true, false, false, "Record the meeting automatically on the local computer", false, true},
        {false, true, false, "Record the meeting automatically in the cloud", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Gives each round a newly made page instead of a refilled one.
        mainMgr()->scheduleMgr()->cleanUp();
        profileAnswer(94, c.local);
        profileAnswer(95, c.cloud);
        // Both settings go off in the meeting, because the previous round saved one of them on and
        // the page would then open with recording on.
        item()->setEnableCloudRecording(false);
        item()->setEnableLocalRecording(false);
        open();
        page()->clickAdvanceOptionsButton();
        ASSERT_FALSE(page()->autoRecordingButton()->isHidden());
        EXPECT_EQ(page()->autoRecordingButton()->title(), c.title);
        EXPECT_TRUE(page()->recordingMatrix()->isHidden()) << "off by default";
        const double closed = page()->meetingOptionsBox()->frame().size.height;
        page()->autoRecordingButton()->performClick();
        EXPECT_EQ(page()->recordingMatrix()->isHidden(), !c.matrixShown);
        // The matrix takes one 25-point row, and only where there is a choice; with a single place
        // the box keeps its height although recording is on.
        EXPECT_EQ(page()->meetingOptionsBox()->frame().size.height, closed + (c.matrixShown ? 25 : 0));
        if (c.matrixShown) {
            // Column 1 is the cloud, hence the first row expects cloud on and local off. No action
            // is sent here, as saving reads the selected cell.
            page()->recordingMatrix()->selectCellAtRow(0, 1);
            EXPECT_EQ(page()->recordingMatrix()->frame().origin.x,
                      page()->autoRecordingButton()->frame().origin.x + 20);
        }
        save();
        EXPECT_EQ(item()->isEnableCloudRecording(), c.savedCloud);
        EXPECT_EQ(item()->isEnableLocalRecording(), c.savedLocal);
        // The success answer ends the save and closes the page before the next round cleans up.
        fire("schedule-event", {"9", "0"});
        settle();
    }
    // Neither allowed: no recording choice at all.
    mainMgr()->scheduleMgr()->cleanUp();
    profileAnswer(94, false);
    profileAnswer(95, false);
    open();
    EXPECT_TRUE(page()->autoRecordingButton()->isHidden());
    EXPECT_TRUE(page()->recordingMatrix()->isHidden());
}

TEST_F(EditPMIPageTest, TheLockedDomainListShowsReadOnlyAndJudgesSave)
{
    // This edition offers no restriction choice; the administrator's domain
    // lock (143) with the account's setting on still shows the list.
    core().setAnswer(kAppAPI, 1, 167, ns::Value(true));
    profileAnswer(143, true);
    // The list comes as one text with semicolons between the domains and is shown unchanged, empty
    // entry included.
    core().setAnswer(kProfile, 0, 88, ns::Value("corvane.example;;partner.example"));
    open();
    EXPECT_TRUE(page()->onlySignedInButton()->isHidden());
    EXPECT_TRUE(page()->specifiedDomainsButton()->isHidden());
    ASSERT_FALSE(page()->domainListScrollView()->isHidden());
    EXPECT_EQ(page()->domainListTextView()->string(), "corvane.example;;partner.example");
    EXPECT_FALSE(page()->domainListTextView()->isEditable());
    EXPECT_TRUE(page()->saveButton()->isEnabled()) << "empty entries are ignored";
    // Setting the text from code works although the user cannot edit it. Save is then judged by an
    // explicit call, and a single bad entry blocks it even though the first domain is fine.
    page()->domainListTextView()->setString("corvane.example;not/a domain");
    page()->checkScheduleButtonStatus();
    EXPECT_FALSE(page()->saveButton()->isEnabled());
}

TEST_F(EditPMIPageTest, TheDomainListHoldsAtMost256Characters)
{
    core().setAnswer(kAppAPI, 1, 167, ns::Value(true));
    profileAnswer(143, true);
    open();
    ns::TextView* list = page()->domainListTextView();
    list->setString(std::string(250, 'a'));
    // 250 characters plus 6 make exactly 256 and pass; 7 would make 257, and a plain insertion is
    // then refused whole, leaving the text as it was.
    EXPECT_TRUE(page()->textViewShouldChangeTextInRange(list, {250, 0}, "bbbbbb"));
    EXPECT_FALSE(page()->textViewShouldChangeTextInRange(list, {250, 0}, "bbbbbbb")) << "an insertion past the limit";
    EXPECT_EQ(list->string(), std::string(250, 'a'));
    EXPECT_TRUE(page()->textViewShouldChangeTextInRange(list, {0, 10}, "")) << "a deletion";
    // A replaced selection is applied and cut to the limit.
    EXPECT_FALSE(page()->textViewShouldChangeTextInRange(list, {0, 5}, std::string(20, 'c')));
    EXPECT_EQ(list->string(), std::string(20, 'c') + std::string(236, 'a'));
    // The cut never splits a character: an emoji across it is left out whole.
    list->setString(std::string(10, 'a'));
    // The emoji counts as two units, so 255 letters and the emoji make 257. A cut at 256 would
    // fall inside it, so the text ends at 255.
    EXPECT_FALSE(page()->textViewShouldChangeTextInRange(list, {0, 10}, std::string(255, 'd') + "\xF0\x9F\x98\x80"));
    EXPECT_EQ(list->string(), std::string(255, 'd'));
    list->setString(std::string(20, 'c') + std::string(236, 'a'));
    // Tab leaves the list (in the box while the options are expanded) and
    // types nothing.
    page()->clickAdvanceOptionsButton();
    // Leaving the list means moving the focus in its window, which it has only while it stands in
    // the expanded box.
    ASSERT_NE(list->window(), nullptr);
    // True says that the command has been dealt with, so the text view does not go on to insert a
    // tab.
    EXPECT_TRUE(page()->textViewDoCommandBySelector(list, "insertTab:"));
    EXPECT_EQ(list->string(), std::string(20, 'c') + std::string(236, 'a'));
}

} // namespace
} // namespace ptuitest
