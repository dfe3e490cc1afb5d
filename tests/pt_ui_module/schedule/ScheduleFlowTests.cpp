// The schedule window end to end through the simulated core: opening it
// for a new or a stored meeting, the Schedule and Save requests, every kind
// of answer (its own or another's, refused, never given), the calendar
// hand-off and the result page with its Copy Invitation and Close.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "home/KXMeetingItemAdapter.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLEditPMIMgr.h"
#include "schedule/KLScheduleCopyView.h"
#include "schedule/KLScheduleLoadingView.h"
#include "schedule/KLScheduleMainView.h"
#include "schedule/KLScheduleMgr.h"
#include "schedule/KLScheduleRadioButton.h"
#include "simcore/SimMeetingItem.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLFlashNotificationTextField.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Format.h"
#include "ns/Pasteboard.h"
#include "ns/ProgressIndicator.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/TabView.h"
#include "ns/TextView.h"
#include "ns/UserDefaults.h"
#include "ns/Workspace.h"

#include "support/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace ptuitest {
namespace {

using Kind = ns::WorkspaceEvent::Kind;

// The tests use these five slot numbers to pick calls out of the core's recorder and, for the
// schedule and calendar file slots, to preset the core's answer.
constexpr int kFlowScheduleSlot = 10;
constexpr int kFlowUpdateSlot = 11;
constexpr int kFlowIcsSlot = 18;
constexpr int kFlowAddToCalendarSlot = 19;
constexpr int kFlowEditWebinarSlot = 47;
// SetUp adds the stored number to the core, so edits can find it. The first scheduled number is
// what the tests put into answers. Tests that need several count up from it, which gives each
// meeting its own calendar file name.
constexpr int64_t kFlowStored = 81234567891;
constexpr int64_t kFlowFirstScheduled = 81000000001;

class ScheduleFlowTest : public MeetingTest {
protected:
    // TMPDIR has to point at this test's folder before the base class sets up, so that nothing
    // started there sees the old value. The stored meeting begins an hour from now and lasts 45
    // minutes. The cast yields null if another workspace backend is installed, and the assertion
    // then keeps the test body from running.
    void SetUp() override
    {
        // The core writes calendar files into the temporary folder.
        const char* before = std::getenv("TMPDIR");
        // The value is copied because the pointer from getenv may no longer be valid once setenv
        // has run. The optional keeps "not set" apart from "set but empty", which TearDown has to
        // restore differently.
        tmpdirBefore = before ? std::optional<std::string>(before) : std::nullopt;
        ::setenv("TMPDIR", folder.path().c_str(), 1);
        MeetingTest::SetUp();
        signIn();
        helper().addMeeting(kFlowStored, "Design review", int64_t(ns::Date::now().timeIntervalSince1970()) + 3600, 45);
        recorder = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        ASSERT_TRUE(recorder);
    }
    // The base class is torn down first, while TMPDIR still names the test's folder. After that
    // the variable gets its earlier value back, or is removed if there was none, so later tests in
    // the same process don't inherit the path.
    void TearDown() override
    {
        MeetingTest::TearDown();
        if (tmpdirBefore)
            ::setenv("TMPDIR", tmpdirBefore->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }

    // These accessors walk from the shared UI manager on each call instead of keeping pointers, so
    // they may be used only once the base class has set up.
    KLPTMainWindowMgr* mainMgr() { return KLPTUIMgr::UIMgr()->ptMainWindowMgr(); }
    KLMasterWindow* mainWindow() { return mainMgr()->masterWindow(); }
    KLScheduleMgr* schedule() { return mainMgr()->scheduleMgr(); }
    KLScheduleMainView* form() { return schedule()->mainView(); }
    // The null check matters: without it, a missing alert view and a missing schedule view would
    // compare equal and count as shown. Another panel in the window, such as the personal meeting
    // ID page, gives false.
    bool panelShown() { return mainWindow()->alertView() && mainWindow()->alertView() == schedule()->view(); }
    std::string banner() { return form()->mainErrorTextField()->stringValue(); }
    std::string heading() { return schedule()->copyView()->copyTitle()->string(); }

    // The main menu's "Schedule Meeting...", a topic typed and Schedule clicked.
    void scheduleOne(const std::string& topic = "Review")
    {
        // Opening is allowed to settle before the topic is set, since opening for a new meeting
        // resets the form and could overwrite it. The helper ends with the request made and its
        // answer still outstanding. A test goes on with answer() or moves the clock.
        mainMgr()->scheduleNewMeeting();
        runUntilIdle();
        form()->subjectField()->setStringValue(topic);
        // The topic is set from code, so the button's status is brought up to date by hand before
        // the click.
        form()->checkScheduleButtonStatus();
        form()->scheduleButton()->performClick();
        // Not until idle: that would run the answer's time-out at once.
        runFor(0);
    }
    // Plays the core's answer. Event "0" answers a schedule request and "2" an update; code 0
    // means success, and the detail carries a result, an error list or "none". Running for zero
    // time delivers it without moving the clock towards the time-out.
    void answer(const std::string& event, int code, const std::string& detail)
    {
        fire("schedule-event", {event, std::to_string(code), detail});
        runFor(0);
    }
    // For 81000000001 this gives "result:81000000001:0".
    static std::string result(int64_t number) { return "result:" + std::to_string(number) + ":0"; }
    // The index follows the array: 0 iCal, 1 Google, 2 the other calendars, 3 Outlook. With -1 no
    // index matches, so all four are switched off. It may be called after Schedule was clicked,
    // because the choice takes effect when the answer arrives.
    void chooseCalendar(int index)
    {
        KLScheduleRadioButton* options[] = {form()->optionICal(), form()->optionGoogle(), form()->optionUrl(),
                                            form()->optionOutlook()};
        for (int i = 0; i < 4; ++i)
            options[i]->setState(i == index ? 1 : 0);
    }
    // Gives the files and URLs opened since the last call, each as "target with bundle
    // identifier", or with "-" where no application was named. Reading also clears the recorder,
    // so a second call in a row returns an empty list; keep the result if it is needed twice.
    std::vector<std::string> opened()
    {
        std::vector<std::string> lines;
        for (const auto& event : recorder->events())
            if (event.kind == Kind::OpenFile || event.kind == Kind::OpenURL)
                lines.push_back(event.target + " with " + (event.bundleIdentifier.empty() ? "-" : event.bundleIdentifier));
        recorder->clearEvents();
        return lines;
    }
    // The path at which the tests expect a meeting's calendar file, for example
    // meeting-81000000001.ics directly in the test's folder.
    std::string icsOf(int64_t number) { return folder / ("meeting-" + std::to_string(number) + ".ics"); }

    // As a member, the folder exists before SetUp runs and is destroyed after TearDown, so it
    // outlasts the time TMPDIR points at it.
    testsupport::TempFolder folder;
    std::optional<std::string> tmpdirBefore;
    ns::Ref<ns::RecordingWorkspaceBackend> recorder;
};

// --- Opening ---------------------------------------------------------------------------------------------------

TEST_F(ScheduleFlowTest, OpeningForANewOrAStoredMeeting)
{
    KLScheduleMgr* s = schedule();
    ASSERT_TRUE(s->tabView());
    EXPECT_EQ(s->view()->frame(), ns::Rect(0, 0, 560, 660));
    // One tab each for the form, the wait for an answer and the result page.
    ASSERT_EQ(s->tabView()->numberOfTabViewItems(), 3);

    // A stored meeting: the form with its values, the window titled for editing.
    mainMgr()->editMeetingWithID(kFlowStored);
    // Running until idle is fine here, as no request is waiting whose time-out it could trigger.
    runUntilIdle();
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(s->selectedTabName(), kScheduleTabMain);
    EXPECT_EQ(form()->meetingNumberforEdit(), kFlowStored);
    EXPECT_EQ(form()->subjectField()->stringValue(), "Design review");
    EXPECT_EQ(mainWindow()->title(), "Edit a Meeting");

    // New after edit: reset, titled anew.
    mainMgr()->scheduleNewMeeting();
    runUntilIdle();
    EXPECT_TRUE(panelShown());
    EXPECT_EQ(form()->meetingNumberforEdit(), 0);
    // Only the difference from the stored topic is checked, so the default topic can change
    // without breaking this test.
    EXPECT_NE(form()->subjectField()->stringValue(), "Design review");
    EXPECT_EQ(mainWindow()->title(), "Schedule a new meeting");

    // Each case names a meeting number and what editing it should lead to: the web editor, the
    // personal meeting ID page or nothing at all. None of them may end on the schedule form.
    struct Case {
        const char* name;
        int64_t number;
        int webinar;       // sim slot 96
        int webRecurring;  // sim slot 97
        bool showsPMIPage;
        size_t webEditorCalls;
    };
    constexpr int64_t kWebinar = 81234567001, kRecurringWebinar = 81234567002;
    // addMeeting hands back the stored meeting, so its slot can be set in the same statement. The
    // first reference is not kept across the second addMeeting call.
    helper().addMeeting(kWebinar, "Launch", int64_t(ns::Date::now().timeIntervalSince1970()) + 600, 60).numbers[96] = 1;
    auto& recurring = helper().addMeeting(kRecurringWebinar, "Series", int64_t(ns::Date::now().timeIntervalSince1970()), 60);
    recurring.numbers[96] = 1;
    recurring.numbers[97] = 1;
    const Case cases[] = {
        {"webinar", kWebinar, 1, 0, false, 1},
        {"recurring webinar", kRecurringWebinar, 1, 1, false, 1},
        {"personal meeting ID", 5550001234, 0, 0, true, 0},
        {"unknown", 12345, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The panel left by the new meeting or by the case before is taken away first. Otherwise
        // the expectation of no panel would fail on a leftover, and the personal meeting ID page
        // could pass without having been opened again.
        mainWindow()->setAlertView(nullptr);
        // Clearing the recorded calls makes the web editor count belong to this case alone, so the
        // second webinar still expects 1 and not 2.
        core().recorder().clear();
        mainMgr()->editMeetingWithID(c.number);
        runUntilIdle();
        EXPECT_EQ(helperCalls(kFlowEditWebinarSlot), c.webEditorCalls);
        if (c.showsPMIPage) {
            ASSERT_TRUE(s->editPMIMgr());
            EXPECT_EQ(mainWindow()->alertView(), s->editPMIMgr()->view());
        } else {
            EXPECT_EQ(mainWindow()->alertView(), nullptr);
        }
    }
    // The form was left as the new meeting had it.
    EXPECT_EQ(form()->meetingNumberforEdit(), 0);
}

// Opening the window asks the core for the personal meeting of each host the
// user may schedule for; the core's details reach the form's observers.
TEST_F(ScheduleFlowTest, OpeningAsksForEveryScheduleForHostsPersonalMeeting)
{
    // Each event adds one host, with the personal meeting number as the last field. The third
    // event leaves that field out, which makes the host without a personal meeting.
    fire("schedule-for", {"add", "host-ann", "Ann", "Lee", "ann@corvane.example", "5551230001"});
    fire("schedule-for", {"add", "host-bo", "Bo", "Ek", "bo@corvane.example", "5551230002"});
    fire("schedule-for", {"add", "host-cy", "Cy", "-", "cy@corvane.example"});
    std::vector<std::string> details;
    // The callback writes to the local list by reference, so the observer has to be removed before
    // the list goes out of scope. The removal below comes before the first check.
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kNoti_PT_Get_Meeting_Detail, nullptr, [&](const ns::Notification& n) {
            auto item = KXPTSinkEventHandler::parseNotify(n).objectAs<KXMeetingItemAdapter>();
            // A notification whose object is not a meeting item is recorded as "no item" instead
            // of being dropped, so it would show up as a mismatch in the list.
            details.push_back(item ? std::to_string(item->getMeetingNumber()) + " of " + item->getMeetingHostID()
                                   : "no item");
        });
    // Drops calls made while the hosts were being added, so that the list below holds just what
    // opening the window asked for.
    core().recorder().clear();
    mainMgr()->scheduleNewMeeting();
    runUntilIdle();
    ns::NotificationCenter::defaultCenter().removeObserver(token.get());

    std::vector<std::string> asked;
    // The first argument is the number asked for. Comparing the whole list checks the order as
    // well, which is the order in which the hosts were added.
    for (const auto& call : callsTo(simcore::SimMeetingHelper::kInterface, 0, 87))
        asked.push_back(call.arguments.at(0).toString());
    // A host without a personal meeting is asked for as 0, and gets nothing.
    EXPECT_EQ(asked, (std::vector<std::string>{"5551230001", "5551230002", "0"}));
    EXPECT_EQ(details, (std::vector<std::string>{"5551230001 of host-ann", "5551230002 of host-bo"}));
}

// --- Answers ---------------------------------------------------------------------------------------------------

TEST_F(ScheduleFlowTest, AScheduleGoesToTheCoreAndItsAnswerEndsOnTheResultPage)
{
    scheduleOne("Review");
    EXPECT_EQ(schedule()->selectedTabName(), kScheduleTabLoading);
    EXPECT_TRUE(schedule()->loadingView()->loadingIndicator()->isAnimating());
    const auto calls = callsTo(simcore::SimMeetingHelper::kInterface, 0, kFlowScheduleSlot);
    // The count is asserted, not just expected, because the next lines index into the list.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments[1].toString(), "UTC");
    EXPECT_EQ(calls[0].arguments[2].toString(), "") << "the user's own meeting names no host";

    answer("0", 0, result(kFlowFirstScheduled));
    EXPECT_FALSE(schedule()->loadingView()->loadingIndicator()->isAnimating());
    EXPECT_EQ(schedule()->selectedTabName(), kScheduleTabCopy);
    EXPECT_EQ(heading(), "Your meeting has been scheduled");
    const std::string invitation = schedule()->copyView()->copyTextView()->string();
    EXPECT_NE(invitation.find("Topic: Review"), std::string::npos) << invitation;
    EXPECT_NE(invitation.find("https://corvane.example/j/81000000001"), std::string::npos);
    // The path is kept for the result page's Open button. No calendar was chosen in this test, so
    // this also shows that the other calendars are the default.
    EXPECT_EQ(schedule()->icsFilePathForOtherCal(), icsOf(kFlowFirstScheduled));
    EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->stringForKey(kScheduleLastSelectedCalendarType), "other");
    EXPECT_TRUE(opened().empty()) << "Other Calendars waits for Open";

    // Copy Invitation puts the whole text on the pasteboard; Close takes the panel away.
    schedule()->copyView()->copyToClipboardButton()->performClick();
    // The text was read before the click, so this compares the pasteboard with what the page
    // showed.
    EXPECT_EQ(ns::Pasteboard::general().stringForType(), invitation);
    schedule()->copyView()->copyCloseButton()->performClick();
    runFor(0);
    EXPECT_EQ(mainWindow()->alertView(), nullptr);
}

// The cases run one after another in the same window, so each also shows that the form can be used
// again after an error. An error brings the form back with its text in the banner.
TEST_F(ScheduleFlowTest, ErrorAnswersShowTheirTextOnTheForm)
{
    // Code 3069 has no text of its own in this table, unlike 3068 and 3070, so the expected banner
    // is the general text with the number filled in.
    const std::string byCode =
        ns::str::formatv(KXBundleHelper::localizedString(kLNScheduleErrorCode), 3069);
    // The shown text is left empty for 1114, whose banner is checked in parts.
    struct Case {
        int code;
        std::string detail;
        std::string shown;
    };
    const Case cases[] = {
        {5003, "none", "Can't schedule meeting. Please check your network connection and try again."},
        {1114, "error:a@x#1,b@y#2", ""},
        {3068, "none", KXBundleHelper::localizedString(kLNScheduleError3068)},
        {3070, "none", KXBundleHelper::localizedString(kLNScheduleError3070)},
        {3069, "none", byCode},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        scheduleOne("Kept topic");
        answer("0", c.code, c.detail);
        EXPECT_EQ(schedule()->selectedTabName(), kScheduleTabMain);
        EXPECT_EQ(form()->subjectField()->stringValue(), "Kept topic") << "what the user typed stays";
        if (c.code == 1114) {
            // The detail "error:a@x#1,b@y#2" is split at the comma, each entry loses its part from
            // the # on, and the rest is joined as "a@x; b@y".
            EXPECT_NE(banner().find("a@x; b@y"), std::string::npos) << banner();
            EXPECT_EQ(banner().find('#'), std::string::npos);
        } else {
            EXPECT_EQ(banner(), c.shown);
        }
        EXPECT_EQ(banner().find("LN_"), std::string::npos) << "no key is shown";
    }
    // Across all five failures the core was not asked for a calendar file once.
    EXPECT_EQ(helperCalls(kFlowIcsSlot), 0u);
}

// An answer counts only while a request is waiting, and then only if both its event and, for an
// update, its meeting number match.
TEST_F(ScheduleFlowTest, OnlyTheAnswerToItsOwnRequestIsTaken)
{
    // Nothing asked: a schedule or update answer is someone else's.
    mainMgr()->scheduleNewMeeting();
    runUntilIdle();
    // The number belongs to a stored meeting, so it is the lack of a waiting request that makes
    // these two answers ignored, not an unknown number.
    answer("0", 0, result(kFlowStored));
    answer("2", 0, result(kFlowStored));
    EXPECT_EQ(schedule()->selectedTabName(), kScheduleTabMain);
    EXPECT_EQ(helperCalls(kFlowIcsSlot), 0u);
    EXPECT_EQ(schedule()->icsFilePathForOtherCal(), "");

    // Saving a stored meeting: another meeting's update answer is ignored,
    // its own is taken.
    mainMgr()->editMeetingWithID(kFlowStored);
    runUntilIdle();
    form()->scheduleButton()->performClick();
    runFor(0);
    ASSERT_EQ(helperCalls(kFlowUpdateSlot), 1u);
    EXPECT_EQ(schedule()->selectedTabName(), kScheduleTabLoading);
    // The first answer has the right event but another meeting's number, the second the right
    // number but the event of a schedule request. Neither may end the wait; the third one matches
    // in both.
    answer("2", 0, result(5550001234));
    answer("0", 0, result(kFlowStored));
    EXPECT_EQ(schedule()->selectedTabName(), kScheduleTabLoading);
    answer("2", 0, result(kFlowStored));
    EXPECT_EQ(schedule()->selectedTabName(), kScheduleTabCopy);
    EXPECT_EQ(heading(), "Your meeting has been updated");

    // A recurring meeting saved: its own heading.
    helper().addMeeting(81234567777, "Weekly", 0, 30).numbers[45] = 3;
    mainMgr()->editMeetingWithID(81234567777);
    runUntilIdle();
    form()->scheduleButton()->performClick();
    runFor(0);
    answer("2", 0, result(81234567777));
    EXPECT_EQ(heading(), "Your recurring meetings are updated.");
}

TEST_F(ScheduleFlowTest, ARefusedOrUnansweredRequestBringsTheFormBack)
{
    const std::string network = "Can't schedule meeting. Please check your network connection and try again.";
    // The core now turns the schedule call down at once. The form is therefore back by the time
    // scheduleOne returns, with no answer sent and no time passed.
    core().setAnswer(simcore::SimMeetingHelper::kInterface, 0, kFlowScheduleSlot, ns::Value(false));
    scheduleOne();
    EXPECT_EQ(schedule()->selectedTabName(), kScheduleTabMain);
    EXPECT_EQ(banner(), network);
    EXPECT_FALSE(schedule()->loadingView()->loadingIndicator()->isAnimating());

    // The preset answer stays until it is replaced, so it is turned round before the second half
    // can get as far as waiting.
    core().setAnswer(simcore::SimMeetingHelper::kInterface, 0, kFlowScheduleSlot, ns::Value(true));
    scheduleOne();
    // scheduleOne runs for zero time, so the whole time-out still lies ahead. One second short of
    // it the loading tab is still up, and the last second brings the form back.
    runFor(KLScheduleMgr::kAnswerTimeout - 1);
    EXPECT_EQ(schedule()->selectedTabName(), kScheduleTabLoading);
    runFor(1);
    EXPECT_EQ(schedule()->selectedTabName(), kScheduleTabMain);
    EXPECT_EQ(banner(), network);
    // The answer that comes too late changes nothing.
    answer("0", 0, result(kFlowFirstScheduled + 1));
    EXPECT_EQ(schedule()->selectedTabName(), kScheduleTabMain);
    EXPECT_EQ(helperCalls(kFlowIcsSlot), 0u);
}

// --- Calendars --------------------------------------------------------------------------------------------------

TEST_F(ScheduleFlowTest, EachCalendarChoiceRunsItsStepAndRecordsItsType)
{
    // The two applications are registered so that the iCal and Outlook choices have something to
    // hand their file to.
    ns::Workspace::shared().registerApplication({kKLSystemCalendarBundleID, "/opt/calendar/calendar", "Calendar"});
    ns::Workspace::shared().registerApplication({kKLOutlookBundleID, "/opt/mail/mail", "Mail"});
    struct Case {
        int choice;  // iCal, Google, Other, Outlook; -1 none
        const char* type;
        bool closes;
        size_t addToCalendarCalls;
        bool opensWith;
        const char* application;
    };
    // Google goes through a call to the core and opens no file, while iCal and Outlook open the
    // file and make no such call. With no choice, no type is recorded and the panel stays on the
    // loading tab with its indicator stopped. Choice 2 is missing because it leads to the result
    // page, which has its own test.
    const Case cases[] = {
        {0, "ical", true, 0, true, kKLSystemCalendarBundleID},
        {1, "google", true, 1, false, ""},
        {3, "outlook", true, 0, true, kKLOutlookBundleID},
        {-1, "", false, 0, false, ""},
    };
    int64_t number = kFlowFirstScheduled;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        // Without this, the type recorded by the case before would still be there. The last case
        // expects no value, which value_or turns into the empty string.
        ns::UserDefaults::standardUserDefaults()->removeObjectForKey(kScheduleLastSelectedCalendarType);
        core().recorder().clear();
        scheduleOne();
        chooseCalendar(c.choice);
        answer("0", 0, result(number));
        EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->stringForKey(kScheduleLastSelectedCalendarType).value_or(""),
                  c.type);
        EXPECT_EQ(helperCalls(kFlowAddToCalendarSlot), c.addToCalendarCalls);
        // Read once and kept, since opened() clears the recorder.
        const auto files = opened();
        if (c.opensWith)
            EXPECT_EQ(files, std::vector<std::string>{icsOf(number) + " with " + c.application});
        else
            EXPECT_TRUE(files.empty());
        EXPECT_EQ(panelShown(), !c.closes);
        if (!c.closes) {
            EXPECT_EQ(schedule()->selectedTabName(), kScheduleTabLoading);
            EXPECT_FALSE(schedule()->loadingView()->loadingIndicator()->isAnimating());
        }
        // A new number for each case changes the expected path, so a file handed over again from
        // an earlier case would not match. The Outlook case, third in the table, expects
        // meeting-81000000003.ics.
        ++number;
    }
    // The shared workspace outlives this test, so the registrations are taken back for those that
    // follow.
    ns::Workspace::shared().unregisterApplication(kKLSystemCalendarBundleID);
    ns::Workspace::shared().unregisterApplication(kKLOutlookBundleID);
}

// The files differ from the accepted one in one respect each, so a wrong result points at the rule
// that failed.
TEST_F(ScheduleFlowTest, OnlyARegularCalendarFileInTheTemporaryFolderIsHandedOn)
{
    testsupport::TempFolder elsewhere;
    const std::string plain = folder.write("plain.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    const std::string outside = elsewhere.write("outside.ics", "BEGIN:VCALENDAR\r\n");
    // The name contains .ics but does not end in it.
    const std::string script = folder.write("meeting.ics.sh", "#!/bin/sh\n");
    // The link lies in the right folder, has the right ending and points at the accepted file, so
    // being a link is the sole reason to refuse it.
    const std::string link = folder / "link.ics";
    ASSERT_EQ(::symlink(plain.c_str(), link.c_str()), 0);
    const std::string directory = folder / "folder.ics";
    ASSERT_EQ(::mkdir(directory.c_str(), 0700), 0);
    // A file in here is below the temporary folder but not directly in it, which is not enough.
    const std::string nested = folder / "sub";
    ASSERT_EQ(::mkdir(nested.c_str(), 0700), 0);
    const std::string inSub = folder.write("sub/inner.ics", "BEGIN:VCALENDAR\r\n");
    struct Case {
        const char* name;
        std::string path;
        bool handedOn;
    };
    const Case cases[] = {
        {"a regular file", plain, true},      {"a link", link, false},
        {"another folder", outside, false},   {"a sub-folder", inSub, false},
        {"a script", script, false},          {"a directory", directory, false},
        {"relative", "plain.ics", false},     {"empty", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KLScheduleMgr::isHandOffCalendarFile(c.path), c.handedOn);
    }

    // Through the flow: a link the core names is neither kept nor opened.
    core().setAnswer(simcore::SimMeetingHelper::kInterface, 0, kFlowIcsSlot, ns::Value(link));
    scheduleOne();
    answer("0", 0, result(kFlowFirstScheduled));
    EXPECT_EQ(schedule()->selectedTabName(), kScheduleTabCopy);
    EXPECT_EQ(schedule()->icsFilePathForOtherCal(), "");
}

TEST_F(ScheduleFlowTest, AtMostOneCalendarFileIsKept)
{
    // Gives Open an application to use for calendar files; its identifier is what the recorded
    // event is expected to name.
    recorder->setDefaultApplicationForContentType(
        "text/calendar", ns::ApplicationInfo{"org.example.Agenda", "/opt/agenda/bin/agenda", "Agenda"});
    scheduleOne();
    answer("0", 0, result(kFlowFirstScheduled));
    const std::string first = schedule()->icsFilePathForOtherCal();
    ASSERT_EQ(first, icsOf(kFlowFirstScheduled));
    // Checked now, because the later check that the file is gone would also pass for one that had
    // never been written.
    ASSERT_TRUE(std::filesystem::exists(first));
    schedule()->copyView()->openICSFileButton()->performClick();
    EXPECT_EQ(opened(), std::vector<std::string>{first + " with org.example.Agenda"});

    scheduleOne();
    answer("0", 0, result(kFlowFirstScheduled + 1));
    EXPECT_FALSE(std::filesystem::exists(first)) << "the earlier file goes once another is made";
    const std::string second = schedule()->icsFilePathForOtherCal();
    EXPECT_TRUE(std::filesystem::exists(second));

    // Deleted meanwhile: Open does nothing.
    std::filesystem::remove(second);
    schedule()->copyView()->openICSFileButton()->performClick();
    EXPECT_TRUE(opened().empty());

    scheduleOne();
    answer("0", 0, result(kFlowFirstScheduled + 2));
    const std::string third = schedule()->icsFilePathForOtherCal();
    ASSERT_TRUE(std::filesystem::exists(third));
    // Cleaning up deletes the file and also forgets its path.
    schedule()->cleanUp();
    EXPECT_FALSE(std::filesystem::exists(third)) << "the last goes at the end";
    EXPECT_EQ(schedule()->icsFilePathForOtherCal(), "");
}

} // namespace
} // namespace ptuitest
