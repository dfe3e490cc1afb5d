// The schedule form as the main window's "Schedule Meeting" opens it over
// the demo account: what it builds (boxes, frames, the date row, the error
// banner), the steps of its reset in order, the initial state taken from
// the account and the stored choices, the time-zone list and its titles,
// the meeting-ID row, and what its end leaves behind.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "home/KXMeetingItemAdapter.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLAlternateHostTextView.h"
#include "schedule/KLDatePicker.h"
#include "schedule/KLScheduleMainView.h"
#include "schedule/KLScheduleMgr.h"
#include "schedule/KLScheduleRadioButton.h"
#include "schedule/KLScheduleScrollView.h"
#include "schedule/KLTimeZoneList.h"
#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimProfileHelpers.h"
#include "support/TempFolder.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLFlashNotificationTextField.h"
#include "KCommonUI/KLSecureTextField.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Calendar.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Format.h"
#include "ns/Matrix.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/String.h"
#include "ns/ScrollView.h"
#include "ns/TextView.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// The kProfile numbers are slots for profileAnswer and the kApp numbers are slots for appAnswer.
// The two helpers address different interfaces of the simulated core, so a number from one group
// means nothing when passed to the other helper.
constexpr int kProfilePreFillPassword = 70;
constexpr int kProfileRandomPassword = 74;
constexpr int kProfileRequirePassword = 126;
constexpr int kProfilePMIRequirePassword = 127;
constexpr int kProfileHostVideoOff = 72;
constexpr int kProfileHostVideoOn = 76;
constexpr int kProfileAttendeeVideoOn = 77;
constexpr int kProfileDefaultUsePMI = 133;
constexpr int kAppDisplayNameSlot = 100;
constexpr int kAppGoogleCalendarOffSlot = 163;
constexpr int kAppCNMeetingSlot = 165;

// Each part of the frame is cut to a whole number by the cast, so a view at x 255.5 reads as 255.
// Tests for which a half point matters compare the coordinate or the ns::Rect itself.
std::string frameOf(const ns::View* view)
{
    const ns::Rect f = view->frame();
    return ns::str::formatv("%d,%d %dx%d", int64_t(f.origin.x), int64_t(f.origin.y), int64_t(f.size.width),
                            int64_t(f.size.height));
}

// The view of that identifier under root (depth first); null when none.
ns::View* findView(ns::View* root, const std::string& identifier)
{
    // Only a null root passed by the caller ends here. The recursion below passes on the children
    // it finds in subviews().
    if (!root)
        return nullptr;
    // The view itself is tried before its children, so when an identifier occurs twice the outer
    // view wins, and among siblings the earlier subview with everything beneath it.
    if (root->identifier() == identifier)
        return root;
    for (const ns::Ref<ns::View>& child : root->subviews())
        if (ns::View* found = findView(child.get(), identifier))
            return found;
    return nullptr;
}

// Fixture for the tests that need a signed-in account and the main window. It reaches the form
// through the managers at every call instead of keeping a pointer, because openAnew ends the old
// form and a stored pointer would then be stale.
class ScheduleFormTest : public MeetingTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be up before signIn, which works on what it sets up.
        MeetingTest::SetUp();
        signIn();
    }
    void TearDown() override
    {
        // The workspace is shared by the whole process, and one test registers Outlook in it.
        // Undoing that here also covers a test which stops early at a failed ASSERT, so the next
        // test again starts without Outlook.
        ns::Workspace::shared().unregisterApplication(kKLOutlookBundleID);
        MeetingTest::TearDown();
    }

    KLPTMainWindowMgr* mainMgr() { return KLPTUIMgr::UIMgr()->ptMainWindowMgr(); }
    KLMasterWindow* mainWindow() { return mainMgr()->masterWindow(); }
    // Goes through the schedule manager, so the result is whichever form the manager holds at the
    // time of the call.
    KLScheduleMainView* form() { return mainMgr()->scheduleMgr()->mainView(); }
    // Opens the form as the main menu's "Schedule Meeting..." does.
    KLScheduleMainView* open()
    {
        // The request is followed by a run of the loop until nothing is pending. The form is
        // returned only when the main window's overlay really is the schedule manager's view;
        // otherwise the result is null, which is why callers assert on it before using it. Calling
        // this while the form is already open fills the same form again.
        mainMgr()->scheduleNewMeeting();
        runUntilIdle();
        return mainWindow()->alertView() == mainMgr()->scheduleMgr()->view() ? mainMgr()->scheduleMgr()->mainView()
                                                                             : nullptr;
    }
    // A form made anew, so that what it reads at construction is read again.
    KLScheduleMainView* openAnew()
    {
        // Ending the manager's form first makes the open below construct a new one. Pointers from
        // an earlier open must not be used after this call.
        mainMgr()->scheduleMgr()->cleanUp();
        return open();
    }
    // Sets what the simulated core will answer for one profile slot. It changes nothing in a form
    // already filled; the answer has to be set before the opening that should read it.
    void profileAnswer(int slot, ns::Value value) { core().setAnswer(kProfile, 0, slot, std::move(value)); }
    void appAnswer(int slot, ns::Value value)
    {
        // The counterpart of profileAnswer for the app interface. Its second argument to setAnswer
        // is 1 where the profile's is 0, so the two calls can't be exchanged.
        core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 1, slot, std::move(value));
    }
};

// --- Construction -------------------------------------------------------------------------------------

TEST_F(ScheduleFormTest, TheButtonsAreWhereFittingThemToTheirTitlesAndThenPlacingThemPutsThem)
{
    // The form is made directly, without the main window, so the placing is checked at the form's
    // own size and not at that of an overlay stretched over the window.
    ns::Ref<KLScheduleMainView> made = KLScheduleMainView::create();
    KLScheduleMainView* f = made.get();
    // Runs the complete reset once, so the loop starts from buttons that have already been placed.
    f->initFields();
    // Titles shorter and longer than the least width, none, and an image
    // beside a title: each pair of frames must be what sizeToFit and the
    // placing after it give.
    struct Case {
        const char* schedule;
        const char* cancel;
        bool image;
    };
    // The cases run on the same two buttons, each starting from the frames the one before it left.
    // A long title is therefore followed by empty ones, which shows that widths shrink again, and
    // the first pair returns at the end to show that the image leaves no trace.
    const Case cases[] = {{"Schedule", "Cancel", false},
                          {"Save", "Cancel", false},
                          {"A much longer schedule title than fits", "Cancel that long request as well", false},
                          {"", "", false},
                          {"OK", "", false},
                          {"Schedule", "Cancel", true},
                          {"Schedule", "Cancel", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.schedule) + " / " + c.cancel + (c.image ? " with an image" : ""));
        f->scheduleButton()->setTitle(c.schedule);
        f->cancelButton()->setTitle(c.cancel);
        // Passing null takes away the image of the case before; without that the last case would
        // still be measured with it.
        f->scheduleButton()->setImage(c.image ? KXBundleHelper::getImageByName("NewUI_Drop_Down") : nullptr);
        f->scheduleButton()->setImagePosition(ns::CellImagePosition::ImageLeft);
        // The expected frames, from the buttons' frames before the placing.
        const auto expect = [](ns::Control& button, ns::Rect from) {
            // The button serves as its own measuring tool: its frame is saved, sizeToFit is run
            // from the given frame, the result is read and the saved frame is put back. Without
            // the last step relayout would start from a button already fitted and the comparison
            // would prove less.
            const ns::Rect kept = button.frame();
            button.setFrame(from);
            button.sizeToFit();
            const ns::Rect fitted = button.frame();
            button.setFrame(kept);
            return fitted;
        };
        // Both starting frames are read before either button is measured, so the expected frames
        // build on exactly what relayout will find.
        const ns::Rect scheduleFrom = f->scheduleButton()->frame();
        const ns::Rect cancelFrom = f->cancelButton()->frame();
        ns::Rect schedule = expect(*f->scheduleButton(), scheduleFrom);
        // Only the schedule button has a least width. An empty or short title still gives 100,
        // while the cancel button below may become as narrow as its title lets it.
        schedule.size.width = std::max(100.0, schedule.size.width);
        schedule.size.height = 32;
        // The right edge stays 32 from the superview's edge and the button grows to the left. In a
        // superview 560 wide, a button at the least width of 100 starts at 560 - 32 - 100 = 428.
        schedule.origin.x = f->scheduleButton()->superview()->bounds().size.width - 32 - schedule.size.width;
        ns::Rect cancel = expect(*f->cancelButton(), cancelFrom);
        cancel.size.height = 32;
        // The cancel button ends 16 before the schedule button starts, so its place depends on the
        // width just worked out and has to be computed second. With the schedule button at 428,
        // its right edge is at 412.
        cancel.origin.x = schedule.origin.x - 16 - cancel.size.width;
        f->relayout();
        // Whole rectangles are compared, so the vertical position, which the expectation takes
        // over from the fitted frame, is checked too.
        EXPECT_EQ(f->scheduleButton()->frame(), schedule);
        EXPECT_EQ(f->cancelButton()->frame(), cancel);
    }
}

// The topic depends on the display name in three ways: an ordinary name uses the _S_ string, a
// name ending in s uses the string without it, and an empty name gives a fixed title with no name
// in it. The first name comes back as the last case, to show that the empty one leaves nothing
// behind.
TEST_F(ScheduleFormTest, EachOpeningStartsTheTopicAtTheTitleForWhomItIsScheduled)
{
    // The expected text is formatted from the localized string at run time, so the test doesn't
    // hold a second copy of the wording.
    const auto title = [](const char* key, const std::string& name) {
        return ns::str::formatv(KXBundleHelper::localizedString(key), name);
    };
    struct Case {
        const char* displayName;
        std::string topic;
    };
    const Case cases[] = {{"Ann Lee", title("LN_Meeting_Topic_S_66362", "Ann Lee")},
                          {"Chris", title("LN_Meeting_Topic_66362", "Chris")},
                          {"", KXBundleHelper::localizedString("My Meeting")},
                          {"Ann Lee", title("LN_Meeting_Topic_S_66362", "Ann Lee")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayName);
        // Slot 100 is the value of kAppDisplayNameSlot. The answer is set before open because the
        // topic is composed while the form is being filled.
        appAnswer(100, ns::Value(c.displayName));
        KLScheduleMainView* f = open();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->subjectField()->stringValue(), c.topic);
        // A typed topic does not outlive the next opening.
        f->subjectField()->setStringValue("Typed over");
        // Getting the same pointer back matters: it shows that the typed topic was replaced by the
        // reset of a living form and not by the making of a new one.
        ASSERT_EQ(open(), f);
        EXPECT_EQ(f->subjectField()->stringValue(), c.topic);
    }
}

TEST_F(ScheduleFormTest, TheFormIsBuiltWithItsBoxesAndFramesInOrder)
{
    // As made; the main window then lays it over its whole content.
    ns::Ref<KLScheduleMainView> made = KLScheduleMainView::create();
    KLScheduleMainView* f = made.get();
    f->initFields();
    EXPECT_EQ(frameOf(f), "0,0 560x660");
    // The scroll view leaves the lowest 72 points to the buttons and reaches the top edge: 72 +
    // 588 = 660. The same 72 is added to the content height where the form fits its own window.
    EXPECT_EQ(frameOf(f->scrollView()), "-1,72 556x588");
    EXPECT_EQ(f->scrollView()->documentView(), f->mainContentView());
    EXPECT_FALSE(f->scrollView()->isAccessibilityElement());
    // The reset sizes the buttons to their titles, right-aligned 32 from the edge.
    EXPECT_GE(f->scheduleButton()->frame().size.width, 100);
    // Right edges are checked instead of x positions, because the widths follow the localized
    // titles and may differ while the edges may not.
    EXPECT_EQ(ns::maxX(f->scheduleButton()->frame()), 560 - 32);
    EXPECT_EQ(ns::maxX(f->cancelButton()->frame()), f->scheduleButton()->frame().origin.x - 16);
    EXPECT_EQ(f->cancelButton()->frame().origin.y, 24);
    EXPECT_EQ(f->cancelButton()->frame().size.height, 32);
    // Return triggers the schedule button and Escape the cancel button.
    EXPECT_EQ(f->scheduleButton()->keyEquivalent(), "\r");
    EXPECT_EQ(f->cancelButton()->keyEquivalent(), "\x1b");

    // Nine boxes 528 wide at x 32, in the order the form builds them, the
    // first at the top of the stacked content.
    const std::vector<std::string> order = {"topicBox",    "whenBox",   "meetingIDBox",      "passwordBox",
                                            "videoBox",    "audioBox",  "interpretationBox", "calendarBox",
                                            "meetingOptionBox"};
    // The list of subviews keeps the order in which the boxes were added. Inserting or moving a
    // box in the form's construction therefore has to be matched in the list above.
    const auto& boxes = f->mainContentView()->subviews();
    // An ASSERT, since the loop below indexes boxes by the length of the expected list and would
    // otherwise read past the end.
    ASSERT_EQ(boxes.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i]);
        EXPECT_EQ(boxes[i]->identifier(), order[i]);
        EXPECT_EQ(boxes[i]->frame().origin.x, 32);
        EXPECT_EQ(boxes[i]->frame().size.width, 528);
        // The y axis points up, so an earlier box has the larger y. Hidden boxes are left out of
        // the comparison, as their position in the stack has no meaning; two visible boxes with a
        // hidden one between them are not compared with each other.
        if (i > 0 && !boxes[i]->isHidden() && !boxes[i - 1]->isHidden()) {
            EXPECT_GT(boxes[i - 1]->frame().origin.y, boxes[i]->frame().origin.y);
        }
    }

    // The date row: buttons, pickers and arrows of the day and time fields.
    struct Row {
        const char* id;
        const char* frame;
    };
    // The end fields repeat the start fields 264 points to the right: 0 becomes 264, 7 becomes
    // 271, 91 becomes 355, 128 becomes 392, 135 becomes 399 and 203 becomes 467. A change to one
    // half of the row has to be made in both.
    const Row rows[] = {{"startDateButton", "0,0 120x32"},  {"startDayPicker", "7,4 108x23"},
                        {"startDateArrow", "91,3 26x26"},   {"startTimeButton", "128,0 104x32"},
                        {"startTimePicker", "135,4 92x23"}, {"startTimeArrow", "203,3 26x26"},
                        {"endDateButton", "264,0 120x32"},  {"endDayPicker", "271,4 108x23"},
                        {"endDateArrow", "355,3 26x26"},    {"endTimeButton", "392,0 104x32"},
                        {"endTimePicker", "399,4 92x23"},   {"endTimeArrow", "467,3 26x26"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        ns::View* view = findView(f, row.id);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(frameOf(view), row.frame);
    }
    // The two day pickers must be set up alike: date elements only, no calendar overlay of their
    // own, and the form as delegate, so that changes to either reach the form.
    for (KLDatePicker* day : {f->startDayPicker(), f->endDayPicker()}) {
        EXPECT_EQ(day->clickRect(), ns::Rect(117, 0, 26, 23));
        EXPECT_EQ(day->datePickerElements(), ns::DatePickerElementFlagYearMonthDay);
        EXPECT_FALSE(day->presentsCalendarOverlay());
        EXPECT_EQ(day->delegate(), f);
    }
    // The class name shows that the time fields are plain date pickers and not the KLDatePicker
    // used for the days.
    EXPECT_EQ(f->startTimePicker()->className(), "ns::DatePicker");
    EXPECT_EQ(f->startTimePicker()->datePickerElements(), ns::DatePickerElementFlagHourMinute);
    EXPECT_FALSE(dynamic_cast<ns::Button*>(findView(f, "startDateButton"))->isEnabled());

    // The error banner along the top edge, hidden.
    KLFlashNotificationTextField* banner = f->mainErrorTextField();
    // 608 + 52 = 660, so the banner touches the top edge of the form as made.
    EXPECT_EQ(frameOf(banner), "0,608 560x52");
    EXPECT_TRUE(banner->isHidden());
    EXPECT_EQ(banner->textColor()->hexString(), "#B22424");
    EXPECT_EQ(banner->backgroundColor()->hexString(), "#F7CBCB");
    f->cleanUp();
}

TEST_F(ScheduleFormTest, ScrollingTheFormClosesItsMenus)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    // The menu is opened through its arrow button, the way a user does it, so the test also covers
    // the link from the button to the menu.
    dynamic_cast<ns::Button*>(findView(f, "timeZoneArrow"))->performClick();
    // The window is asserted to exist and to be visible before the scroll. Otherwise the last
    // check would also pass for a menu that had never opened.
    ASSERT_NE(f->meetingTimezoneMenu()->window(), nullptr);
    ASSERT_TRUE(f->meetingTimezoneMenu()->window()->isVisible());
    // Moving the clip view directly by 10 points takes the place of a scroll gesture; the form
    // only has to notice that the visible part has changed.
    f->scrollView()->contentView()->scrollToPoint(ns::Point(0, 10));
    // Either outcome counts as closed: the menu has no window any more, or it still has one that
    // isn't visible.
    EXPECT_FALSE(f->meetingTimezoneMenu()->window() && f->meetingTimezoneMenu()->window()->isVisible());
}

// Both halves set the answers first and then make a new form, because these choices are read at
// construction. Between the halves the two app answers, the feature option and Outlook's
// registration are all turned round, and the four controls that depend on them are expected the
// other way round as well.
TEST_F(ScheduleFormTest, TheAccountDecidesWhichChoicesTheFormOffersWhenItIsMade)
{
    appAnswer(kAppGoogleCalendarOffSlot, ns::Value(true));
    appAnswer(kAppCNMeetingSlot, ns::Value(true));
    core().setAnswer(simcore::SimFeatureOption::kInterface, 0, 0, ns::Value(false));
    // The stored choice decides the state of the check box, while the account's answer decides
    // whether the box is shown at all. Storing 1 here is what makes the state below 1.
    ns::UserDefaults::standardUserDefaults()->setInteger(1, kKXScheduleEnableCNMeetingKey);
    KLScheduleMainView* f = openAnew();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->calendarOption(1)->isHidden());  // Google
    EXPECT_TRUE(f->calendarOption(3)->isHidden());  // Outlook: not installed
    EXPECT_FALSE(f->enableCNMeeting()->isHidden());
    EXPECT_EQ(f->enableCNMeeting()->state(), 1);
    // The advanced options are unfolded first, so that the hidden label can't be put down to the
    // section being closed.
    f->advanceOptionsButton()->performClick();
    ASSERT_NE(findView(f, "alternateHostLabel"), nullptr);
    EXPECT_TRUE(findView(f, "alternateHostLabel")->isHidden());
    EXPECT_TRUE(f->meetingCalendarBox()->isHidden());

    appAnswer(kAppGoogleCalendarOffSlot, ns::Value(false));
    appAnswer(kAppCNMeetingSlot, ns::Value(false));
    core().setAnswer(simcore::SimFeatureOption::kInterface, 0, 0, ns::Value(true));
    // Registering the application makes the workspace report Outlook as installed. TearDown takes
    // the registration back.
    ns::Workspace::shared().registerApplication({kKLOutlookBundleID, "/usr/bin/true", "Outlook"});
    // The pointer has to be replaced, since openAnew has ended the form it referred to.
    f = openAnew();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->calendarOption(1)->isHidden());
    EXPECT_FALSE(f->calendarOption(3)->isHidden());
    EXPECT_TRUE(f->enableCNMeeting()->isHidden());
    // Among the advanced options, shown when they are.
    f->advanceOptionsButton()->performClick();
    ASSERT_NE(findView(f, "alternateHostLabel"), nullptr);
    EXPECT_FALSE(findView(f, "alternateHostLabel")->isHidden());
    // The calendar box stays hidden for the form's life.
    EXPECT_TRUE(f->meetingCalendarBox()->isHidden());
    // A plain opening runs the reset on the same form, which shows that the reset doesn't bring
    // the box back either.
    open();
    EXPECT_TRUE(f->meetingCalendarBox()->isHidden());
}

TEST_F(ScheduleFormTest, RadioGroupsAreReadAsXOfM)
{
    // An account with all four audio choices.
    profileAnswer(55, ns::Value(true));
    // The audio choices depend on the answer just set, so a form made before it would have the
    // wrong number of buttons in the group.
    KLScheduleMainView* f = openAnew();
    ASSERT_NE(f, nullptr);
    const std::string format = KXBundleHelper::localizedString("LN_Accessibility_X_Of_M_60995");
    const std::string audio = KXBundleHelper::localizedString("Audio");
    // The order of this array is the order in which the group counts its buttons, so telephone is
    // 1 of 4 and the third-party choice 4 of 4.
    const KLScheduleMainView::AudioType types[] = {KLScheduleMainView::kAudioTelephone, KLScheduleMainView::kAudioVoIP,
                                                   KLScheduleMainView::kAudioBoth, KLScheduleMainView::kAudio3rdParty};
    // The count starts at 1 because the spoken position does, hence types[k - 1]. It is an int64_t
    // so that it goes to the formatter in the type used for integers throughout this code.
    for (int64_t k = 1; k <= 4; ++k) {
        KLScheduleRadioButton* button = f->audioButton(types[k - 1]);
        EXPECT_EQ(button->accessibilityLabel(), audio + ", " + button->title());
        // Only the presence of the "k of 4" text is required, so the role description may hold
        // other words around it.
        EXPECT_NE(button->accessibilityRoleDescription().find(ns::str::formatv(format, k, int64_t(4))),
                  std::string::npos);
    }
    // The meeting-ID group has two buttons, and the personal ID is the second of them.
    EXPECT_NE(f->PMIMeetingButton()->accessibilityRoleDescription().find(ns::str::formatv(format, int64_t(2), int64_t(2))),
              std::string::npos);
}

// --- Reset for a new meeting -------------------------------------------------------------------------------

TEST_F(ScheduleFormTest, AnOpeningRunsTheResetStepsInOrder)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    // The names are those the form records as it goes. Some steps rely on earlier ones, such as
    // the focus, which comes last, after the layout.
    const std::vector<std::string> expected = {
        "getScheduleForList", "ptMainWindow", "accountFlags", "hideErrorBanner", "updateTSPAccounts",
        "initInitialItems",
        // initInitialItems, in its order
        "initInterpretationComponets", "datePickerInitialized", "dates", "scheduleForOff", "topic", "options",
        "password", "lists", "calendarChoice", "titles",
        // back in initFields
        "initTimeZones", "optionDefaults", "initScheduleForOption", "meetingIDOptions", "checkIfButtonLocked",
        "signedInOrDomainsShowAdvanced", "updateScheduleForSchedulingContent", "layout", "focusTopic"};
    // The whole list is compared, so a step that is missing, added, repeated or moved makes the
    // test fail. The record must also cover one reset only, as a second run appended to it would
    // not match.
    EXPECT_EQ(f->initSteps(), expected);
}

TEST_F(ScheduleFormTest, ANewMeetingStartsFromTheAccountAndTheStoredChoices)
{
    // 09:00:00 UTC on the virtual clock's Monday, plus 17 min 42 s.
    runFor(17 * 60 + 42);
    // The name must be in place before the opening, since the topic is composed from it there.
    appAnswer(kAppDisplayNameSlot, ns::Value("Ann Lee"));
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    const ns::Date now = ns::Date::now();
    EXPECT_EQ(f->subjectField()->stringValue(), "Ann Lee's Meeting");
    ASSERT_TRUE(f->startDate() && f->endDate());
    // The dates are read back in GMT, so the expected hours don't depend on the local zone of the
    // machine or of another test.
    const ns::Calendar utc(ns::TimeZone::gmt(), ns::Locale("en_US"));
    const ns::DateComponents start = utc.components(*f->startDate());
    EXPECT_EQ(start.hour, 9);
    EXPECT_EQ(start.minute, 30);  // the first half hour after 09:17:42
    EXPECT_EQ(start.second, 0);
    // A new meeting lasts half an hour: the difference is 1800 seconds, which puts the end at
    // 10:00 for a start at 09:30.
    EXPECT_EQ(f->endDate()->timeIntervalSince1970() - f->startDate()->timeIntervalSince1970(), 30 * 60);
    // The limits are beginnings of days and not moments. The start may be moved within today, and
    // the end can't be set to a day before that of the start.
    EXPECT_EQ(f->startDayPicker()->minDate(), utc.startOfDayForDate(now));
    EXPECT_EQ(f->endDayPicker()->minDate(), utc.startOfDayForDate(*f->startDate()));
    EXPECT_TRUE(f->datePickerInitialized());
    EXPECT_EQ(f->recurringButton()->state(), 0);
    // In both video matrices column 0 is video on and column 1 is video off.
    EXPECT_EQ(f->hostVideoOptionMatrix()->selectedColumn(), 0);
    EXPECT_EQ(f->attendeeVideoOptionMatrix()->selectedColumn(), 0);
    // The demo account fills in a random password.
    EXPECT_EQ(f->needPasswordButton()->state(), 1);
    EXPECT_EQ(f->passwordField()->stringValue(), "k3Rt9w");
    EXPECT_EQ(f->generatedMeetingButton()->state(), 1);
    EXPECT_EQ(f->calendarOption(2)->state(), 1);  // Other Calendars
    EXPECT_TRUE(f->onlySignedInUserJoin()->isHidden());
    EXPECT_TRUE(f->onlySpecifiedDomainsJoin()->isHidden());
    EXPECT_FALSE(f->advanceUIMode());
    EXPECT_TRUE(f->mainErrorTextField()->isHidden());
    EXPECT_EQ(f->alternateHostField()->string(), "");

    // Another opening after changes brings everything back.
    f->subjectField()->setStringValue("Changed");
    f->recurringButton()->setState(1);
    f->calendarOption(0)->performClick();
    // The virtual clock moves on to 10:17:42, so the reset has to read the time again; the next
    // half hour is then 10:30 and the hour checked below is 10.
    runFor(3600);
    appAnswer(kAppDisplayNameSlot, ns::Value("James"));
    open();
    // A name ending in s takes the apostrophe alone.
    EXPECT_EQ(f->subjectField()->stringValue(), "James' Meeting");
    EXPECT_EQ(f->recurringButton()->state(), 0);
    EXPECT_EQ(f->calendarOption(2)->state(), 1);
    EXPECT_EQ(f->calendarOption(0)->state(), 0);
    EXPECT_EQ(utc.components(*f->startDate()).hour, 10);
}

TEST_F(ScheduleFormTest, AnOpeningWhileTheTopicIsEditedSelectsItsNewTextInTheSameSession)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    // The first opening fills the form before it is in the window; the
    // form open already takes the focus to the topic at its next filling.
    open();
    // A current editor exists only while the field is being edited, so a non-null result already
    // means that an editing session is running.
    ns::TextView* editor = f->subjectField()->currentEditor();
    ASSERT_NE(editor, nullptr) << "the topic takes the focus";
    EXPECT_EQ(mainWindow()->firstResponder(), editor);
    const std::string topic = f->subjectField()->stringValue();
    // The selection is counted in UTF-16 units, so its length is taken with utf16Length and not
    // from the size of the UTF-8 string. The two differ as soon as a name holds a character
    // outside ASCII.
    EXPECT_EQ(editor->selectedRange(), (ns::Range{0, ns::str::utf16Length(topic)}));
    // Text inserted over a selection replaces it. The field reads exactly "Typed" only because the
    // whole topic was selected.
    editor->insertText("Typed");
    EXPECT_EQ(f->subjectField()->stringValue(), "Typed");

    size_t ended = 0;
    // Only notifications sent by the topic field are counted, so the end of editing in another
    // field can't disturb the result.
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::ControlTextDidEndEditingNotification, f->subjectField(), [&](const ns::Notification&) { ++ended; });
    open();
    // The observer goes right after the opening it watches. The change of focus further down ends
    // the session on purpose and is not meant to be counted.
    ns::NotificationCenter::defaultCenter().removeObserver(token.get());
    EXPECT_EQ(ended, 0u) << "the editing session goes on";
    // The same editor object still serves the field, so the new topic was put into the running
    // session instead of ending it and starting another.
    ASSERT_EQ(f->subjectField()->currentEditor(), editor);
    EXPECT_EQ(mainWindow()->firstResponder(), editor);
    EXPECT_EQ(f->subjectField()->stringValue(), topic);
    EXPECT_EQ(editor->string(), topic);
    EXPECT_EQ(editor->selectedRange(), (ns::Range{0, ns::str::utf16Length(topic)}));
    // Typing replaces the whole topic, as on the first opening.
    editor->insertText("Again");
    EXPECT_EQ(f->subjectField()->stringValue(), "Again");

    // Focus elsewhere: the next opening gives it back to the topic.
    mainWindow()->makeFirstResponder(mainWindow());
    open();
    ASSERT_NE(f->subjectField()->currentEditor(), nullptr);
    EXPECT_EQ(mainWindow()->firstResponder(), f->subjectField()->currentEditor());
    EXPECT_EQ(f->subjectField()->currentEditor()->selectedRange(), (ns::Range{0, ns::str::utf16Length(topic)}));
}

// Each case starts from a common ground with everything off, lays its own profile answers and
// stored defaults over it, opens the form and compares the state. The last cases show the
// precedence: a stored "OFF" for the personal ID wins over the account's default.
TEST_F(ScheduleFormTest, InitialStateFollowsTheProfileAndTheDefaults)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, ns::Value>> profile;
        std::vector<std::pair<const char*, ns::Value>> defaults;
        // The expectations from here on describe the form for a generated ID. When personalID is
        // true the others are not looked at, because the values then come from the personal
        // meeting.
        bool passwordOn;
        int64_t hostVideoColumn;
        bool joinBeforeHost;
        bool muteUponEntry;
        bool personalID;
    };
    // Both "ON" and "1" count as on for a stored choice, and "OFF" counts as off. Prefilling with
    // an empty password leaves the password option off, so the flag alone is not enough.
    const Case cases[] = {
        {"nothing set", {}, {}, false, 0, false, false, false},
        {"random password", {{kProfilePreFillPassword, ns::Value(true)}, {kProfileRandomPassword, ns::Value("Xy7q")}},
         {}, true, 0, false, false, false},
        {"random password but none given", {{kProfilePreFillPassword, ns::Value(true)},
                                            {kProfileRandomPassword, ns::Value("")}}, {}, false, 0, false, false,
         false},
        {"host video off by the account", {{kProfileHostVideoOff, ns::Value(true)}}, {}, false, 1, false, false,
         false},
        {"host video off as stored", {}, {{"HostVideoOption", ns::Value(false)}}, false, 1, false, false, false},
        {"join before host and mute stored", {},
         {{kKXScheduleMeetingJBHKey, ns::Value("ON")}, {kKXScheduleMeetingMuteUponEntryKey, ns::Value("1")}}, false,
         0, true, true, false},
        {"stored OFF", {}, {{kKXScheduleMeetingJBHKey, ns::Value("OFF")}}, false, 0, false, false, false},
        {"personal ID by the account", {{kProfileDefaultUsePMI, ns::Value(true)}}, {}, false, 0, false, false, true},
        {"personal ID stored OFF beats the account", {{kProfileDefaultUsePMI, ns::Value(true)}},
         {{kKXScheduleMeetingUsePMIKey, ns::Value("OFF")}}, false, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers and stored defaults outlive one round of the loop, so both are cleared first; a
        // case would otherwise inherit the choices of the one before.
        core().clearAnswers();
        for (const char* key : {"HostVideoOption", kKXScheduleMeetingJBHKey, kKXScheduleMeetingMuteUponEntryKey,
                                kKXScheduleMeetingUsePMIKey})
            ns::UserDefaults::standardUserDefaults()->removeObjectForKey(key);
        // The demo account's own defaults, turned off: a random password (and
        // the password required, also for the personal ID), video always on.
        for (int slot : {kProfilePreFillPassword, kProfileRequirePassword, kProfilePMIRequirePassword,
                         kProfileHostVideoOn, kProfileAttendeeVideoOn})
            profileAnswer(slot, ns::Value(false));
        // The case's own answers come after the ones that turn everything off, and the later
        // answer for a slot replaces the earlier one. In the other order the random-password case
        // would lose its prefill flag.
        for (const auto& [slot, value] : c.profile)
            profileAnswer(slot, value);
        for (const auto& [key, value] : c.defaults)
            ns::UserDefaults::standardUserDefaults()->setObject(value, key);
        // A plain opening is enough here, unlike in the tests that need openAnew: these values are
        // read at each reset, so one form serves all cases.
        KLScheduleMainView* f = open();
        ASSERT_NE(f, nullptr);
        // The expected values are taken from the personal meeting itself and not written down, so
        // the test holds whatever settings the demo account gives that meeting.
        if (c.personalID) {
            // The personal meeting's own settings (algorithm of an item).
            ns::Ref<KXMeetingItemAdapter> pmi = f->getPMIMeetingItem();
            ASSERT_NE(pmi, nullptr);
            EXPECT_EQ(f->PMIMeetingButton()->state(), 1);
            // The password option has no flag of its own to follow here: it is on exactly when the
            // personal meeting has a password.
            EXPECT_EQ(f->needPasswordButton()->state() != 0, !pmi->getMeetingPassword().empty());
            EXPECT_EQ(f->passwordField()->stringValue(), pmi->getMeetingPassword());
            EXPECT_EQ(f->enableJoinBeforeHost()->state() != 0, pmi->canJoinBeforeHost());
            EXPECT_EQ(f->hostVideoOptionMatrix()->selectedColumn(), pmi->isHostVideoOff() ? 1 : 0);
            EXPECT_EQ(f->muteParticipantsUponEntry()->state() != 0, pmi->isEnableMuteOnEntry());
            continue;
        }
        EXPECT_EQ(f->PMIMeetingButton()->state(), 0);
        EXPECT_EQ(f->needPasswordButton()->state() != 0, c.passwordOn);
        // The field is shown exactly when the password option is on.
        EXPECT_EQ(f->passwordField()->isHidden(), !c.passwordOn);
        if (c.passwordOn) {
            EXPECT_EQ(f->passwordField()->stringValue(), "Xy7q");
        }
        EXPECT_EQ(f->hostVideoOptionMatrix()->selectedColumn(), c.hostVideoColumn);
        EXPECT_EQ(f->enableJoinBeforeHost()->state() != 0, c.joinBeforeHost);
        EXPECT_EQ(f->muteParticipantsUponEntry()->state() != 0, c.muteUponEntry);
    }
}

// --- Meeting ID -------------------------------------------------------------------------------------------

TEST_F(ScheduleFormTest, TheGeneratedIDShowsAnEditedNumberGroupedAndTheRowWrapsWhenLong)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    const std::string format = KXBundleHelper::localizedString(kLNScheduleGenerateID);
    // Nine digits are grouped in threes and put into the generated-ID title.
    f->setMeetingNumberforEdit(123456789);
    EXPECT_EQ(f->generatedMeetingButton()->title(), ns::str::formatv(format, std::string("123-456-789")));
    // A number of eight digits is not shown at all; the title falls back to the one for an
    // automatic ID.
    f->setMeetingNumberforEdit(12345678);
    EXPECT_EQ(f->generatedMeetingButton()->title(), KXBundleHelper::localizedString(kLNScheduleGenerateAutomatically));

    // Both choices on one line while they fit in 496 points.
    ns::Button* generated = f->generatedMeetingButton();
    ns::Button* pmi = f->PMIMeetingButton();
    ASSERT_FALSE(pmi->isHidden());
    // 63 is the height of the box with one line of choices. With two lines it is 88, which is 25
    // more, the same as the distance between the lines: 46 - 21.
    EXPECT_EQ(f->meetingIDBox()->frame().size.height, 63);
    EXPECT_EQ(generated->frame().origin.y, pmi->frame().origin.y);
    // The widths are set by hand so that the limit can be met to the point, whatever the localized
    // titles measure.
    generated->setFrameSize(ns::Size(250, 18));
    pmi->setFrameSize(ns::Size(236, 18));  // 250 + 236 + 10 = 496
    // The update works with the frames the buttons have at that moment, so it must follow each
    // change of size.
    f->updateMeetingIDAreaFrameSize();
    // A sum equal to 496 already wraps; the choices share a line only while widths and gap
    // together stay below it.
    EXPECT_EQ(f->meetingIDBox()->frame().size.height, 88);
    EXPECT_EQ(frameOf(generated), "0,46 250x18");
    EXPECT_EQ(pmi->frame().origin.y, 21);
    // One point less gives 250 + 235 + 10 = 495, and both buttons go back to one line. This also
    // shows that wrapping is undone and not kept once it has happened.
    pmi->setFrameSize(ns::Size(235, 18));
    f->updateMeetingIDAreaFrameSize();
    EXPECT_EQ(f->meetingIDBox()->frame().size.height, 63);
    // The second button stands in the middle of the space left over: 496 - 250 - 235 = 11, so it
    // starts at 250 + 5.5 = 255.5.
    EXPECT_EQ(pmi->frame().origin.x, 250 + (496 - 250 - 235) / 2.0);
}

TEST_F(ScheduleFormTest, WithoutAPersonalMeetingItsSettingsReadAsAnAbsentItem)
{
    // Without the account's requirement the password follows the item alone.
    profileAnswer(kProfileRequirePassword, ns::Value(false));
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    // Every control the personal meeting's settings touch, set the other way.
    f->enableJoinBeforeHost()->setState(1);
    f->muteParticipantsUponEntry()->setState(1);
    f->enableAudioWaterMark()->setState(1);
    f->autoRecordingButton()->setState(1);
    // Column 1 is video off, the opposite of what an absent meeting gives, so the check for column
    // 0 can't pass by chance.
    f->hostVideoOptionMatrix()->selectCellAtRow(0, 1);
    f->attendeeVideoOptionMatrix()->selectCellAtRow(0, 1);
    f->needPasswordButton()->setState(1);
    f->passwordField()->setStringValue("abc");
    f->passwordField()->setHidden(false);
    f->specifiedDomainsTextView()->setString("a.com");
    // With the mark removed from every meeting the look-up of the personal one finds nothing. The
    // assertion that follows makes sure of this, as the test would otherwise run with a real item.
    for (auto& item : helper().meetings())
        item->personalMeetingID = false;
    ASSERT_EQ(f->getPMIMeetingItem(), nullptr);

    // Called directly and with no item to read. Each setting has to fall back to off, empty or
    // hidden instead of keeping what the controls held before.
    f->initPMISetting();
    EXPECT_EQ(f->enableJoinBeforeHost()->state(), 0);
    EXPECT_EQ(f->muteParticipantsUponEntry()->state(), 0);
    EXPECT_EQ(f->enableAudioWaterMark()->state(), 0);
    EXPECT_EQ(f->autoRecordingButton()->state(), 0);
    EXPECT_TRUE(f->autoRecordingOptionMatrix()->isHidden());
    EXPECT_EQ(f->hostVideoOptionMatrix()->selectedColumn(), 0);
    EXPECT_EQ(f->attendeeVideoOptionMatrix()->selectedColumn(), 0);
    EXPECT_EQ(f->needPasswordButton()->state(), 0);
    EXPECT_EQ(f->passwordField()->stringValue(), "");
    EXPECT_TRUE(f->passwordField()->isHidden());
    EXPECT_EQ(f->specifiedDomainsTextView()->string(), "");
    // A second of virtual time passes first, so work on the field that was put off has run before
    // it is checked.
    runFor(1);
    EXPECT_EQ(f->alternateHostField()->string(), "");
}

// --- The form's window --------------------------------------------------------------------------------

TEST_F(ScheduleFormTest, InAWindowOfItsOwnTheFormFitsItsWindowToItsContentOverTheMainWindow)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    // Over the main window the form is its overlay: the main window keeps its size.
    const ns::Rect before = mainWindow()->frame();
    // Stacking the boxes also fits a window that belongs to the form. As an overlay the form has
    // no such window, and the main window must not be resized in its place.
    f->adjustMainContentView();
    EXPECT_EQ(mainWindow()->frame(), before);

    // Removing the overlay releases the main window's hold on the view. This reference keeps the
    // form alive until its own window takes it, and it must be taken before the line below.
    ns::Ref<ns::View> held = ns::protect(static_cast<ns::View*>(f));
    mainWindow()->setAlertView(nullptr);
    auto own = ns::make<ns::Window>(ns::Rect(5, 5, 560, 660), uint64_t(0));
    own->setContentView(held);
    // visible is the usable part of the screen, main the frame of the main window and content the
    // height of the stacked boxes.
    struct Case {
        const char* name;
        ns::Rect visible;
        ns::Rect main;
        double content;
        const char* expected;
    };
    // The top edge meets the main window's in all four cases. For the short content the height is
    // 400 + 72 = 472, so y is 800 - 472 = 328 and x is 100 + (800 - 560) / 2 = 220. On the low
    // screen the main window's top is at 650, which leaves 650 points. In the last case the main
    // window's bottom at 50 counts, being below the screen's at 100, and 650 - 50 = 600.
    const Case cases[] = {
        // 1000 + 72 is cut to 826, then to the space from the main window's top to the screen's bottom.
        {"tall content", {0, 0, 1440, 875}, {100, 200, 800, 600}, 1000, "5,0 560x800"},
        {"short content, centred over the main window", {0, 0, 1440, 875}, {100, 200, 800, 600}, 400,
         "220,328 560x472"},
        {"a low screen", {0, 0, 1440, 700}, {100, 50, 800, 600}, 1000, "5,0 560x650"},
        {"the screen's bottom above the main window's", {0, 100, 1440, 775}, {100, 50, 800, 600}, 1000,
         "220,50 560x600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen is set up before the windows are moved, so that the frames below are set
        // against the screen of this case. It is global state and is reset at the end of the test.
        ns::Screen::configure({{ns::Rect(0, 0, 1440, 900), c.visible, 1.0, "S"}});
        mainWindow()->setFrame(c.main, true);
        // Every case starts from the same frame. An expected x of 5 therefore means that the
        // horizontal position was left alone.
        own->setFrame(ns::Rect(5, 5, 560, 660), true);
        f->mainContentView()->setFrameSize(ns::Size(528, c.content));
        // Called directly so that the content height set above is used; adjustMainContentView
        // would stack the boxes and compute its own.
        f->adjustWindow();
        const ns::Rect r = own->frame();
        EXPECT_EQ(ns::str::formatv("%d,%d %dx%d", int64_t(r.origin.x), int64_t(r.origin.y), int64_t(r.size.width),
                                   int64_t(r.size.height)),
                  c.expected);
    }
    // A compressed main window: the screen less 64, the window's top kept.
    ns::Screen::configure({{ns::Rect(0, 0, 1440, 900), ns::Rect(0, 0, 1440, 700), 1.0, "S"}});
    mainWindow()->setCompressed(true);
    ASSERT_TRUE(mainWindow()->isCompressed());
    own->setFrame(ns::Rect(5, 5, 560, 660), true);
    f->mainContentView()->setFrameSize(ns::Size(528, 1000));
    f->adjustWindow();
    // The content asks for 1072, but the screen allows 700 - 64 = 636. The top was at 5 + 660 =
    // 665, so the lower edge comes to 665 - 636 = 29.
    EXPECT_EQ(own->frame(), ns::Rect(5, 665 - 636, 560, 636));
    mainWindow()->setCompressed(false);
    // Stacking the boxes fits the window too.
    ns::Screen::configure({{ns::Rect(0, 0, 1440, 2000), ns::Rect(0, 0, 1440, 2000), 1.0, "S"}});
    // The main window's top is at 1900 on a screen 2000 high, so the room below it limits nothing
    // and only the content or the cap of 826 can decide the height.
    mainWindow()->setFrame(ns::Rect(100, 100, 800, 1800), true);
    own->setFrame(ns::Rect(5, 5, 560, 300), true);
    // The same call that left the main window alone earlier now resizes, because the form sits in
    // a window of its own.
    f->adjustMainContentView();
    EXPECT_EQ(own->frame().size.height,
              std::min(f->mainContentView()->frame().size.height + 72, 826.0));
    // The view is taken out of the window before the two local references go, so neither is left
    // pointing at the other while the test unwinds.
    own->setContentView(nullptr);
    // The screens are shared by the whole process, and tests that follow expect the usual ones.
    ns::Screen::resetForTesting();
}

// --- Time zones ---------------------------------------------------------------------------------------------

TEST(TimeZoneListTest, OffsetsReadAsTheListWritesThem)
{
    // Zero is written with a minus sign; only a positive offset gets a plus. Hours and minutes
    // come from the size of the offset without its sign, so -12600 seconds, three and a half
    // hours, reads -03:30 and not -04:30. 20700 is 5 * 3600 + 45 * 60, a zone with quarter hours.
    const std::pair<int, const char*> cases[] = {{0, "-00:00"},       {19800, "+05:30"}, {-12600, "-03:30"},
                                                 {36000, "+10:00"},   {-36000, "-10:00"}, {20700, "+05:45"},
                                                 {-3600 * 11, "-11:00"}, {46800, "+13:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(KLTimeZoneList::offsetText(seconds), text) << seconds;
}

TEST(TimeZoneListTest, RowZeroIsTheLocalZoneAndBadLinesAreSkipped)
{
    const ns::TimeZone kolkata = *ns::TimeZone::withName("Asia/Kolkata");
    // A moment in January 2027. It is fixed because the offsets in the titles depend on the date:
    // London is at zero and Newfoundland at -03:30 only in winter.
    const ns::Date at(1.8e9);
    // Each row is a dictionary with a single entry, the title as key and the zone's identifier as
    // value, so begin() reaches all of it.
    const auto titles = [](const std::vector<ns::Dict>& rows) {
        std::vector<std::string> out;
        for (const ns::Dict& row : rows)
            out.push_back(row.begin()->first + "=" + row.begin()->second.toString());
        return out;
    };
    std::vector<ns::Dict> rows;
    // Besides good lines the text has one with no separator, one with two, an empty one and one
    // that isn't valid UTF-8; none of these gives a row. Lines may end with or without a carriage
    // return. Tokyo stands there twice and comes out once, under the title of the later line.
    const std::string file = "Asia/Tokyo;(GMT+09:00) Tokyo\r\n"
                             "no separator here\n"
                             "a;b;c\n"
                             "\n"
                             "America/St_Johns;(GMT-03:30) Newfoundland\r\n"
                             "Europe/London;London\n"
                             "Nowhere/Unknown;(GMT+99:00) Made up\n"
                             "Asia/Tokyo;(GMT+09:00) Osaka, Tokyo\n"
                             "Bad/\xff\xfe;(GMT) broken\n";
    KLTimeZoneList::build(file, kolkata, at, rows, [](std::vector<ns::Dict>& r, const ns::Dict& row) {
        r.push_back(row);
    });
    // The offset in a title is computed and not copied, as London shows, whose line has none and
    // which is then named by its identifier. An unknown zone has no offset to compute, so it keeps
    // the title written in the file.
    const std::vector<std::string> expected = {"(GMT+05:30) Asia/Kolkata=Asia/Kolkata",
                                               "(GMT-03:30) Newfoundland=America/St_Johns",
                                               "(GMT-00:00) Europe/London=Europe/London",
                                               "(GMT+09:00) Osaka, Tokyo=Asia/Tokyo",
                                               "(GMT+99:00) Made up=Nowhere/Unknown"};
    EXPECT_EQ(titles(rows), expected);

    // A later zone with a smaller offset goes through the sorted insertion.
    int inserted = 0;
    // The rows must be emptied first, as this build is to start from nothing.
    rows.clear();
    KLTimeZoneList::build("x;y\nAsia/Tokyo;(x) Tokyo\nEurope/Paris;(x) Paris\n", kolkata, at, rows,
                          [&](std::vector<ns::Dict>& r, const ns::Dict& row) {
                              // Called only for a zone that belongs before one already listed.
                              // Tokyo at +9 is simply appended, while Paris at +1 comes after it
                              // in the text and has to be inserted. Position 1 is the first place
                              // after the local zone, which stays in row 0.
                              ++inserted;
                              r.insert(r.begin() + 1, row);
                          });
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(titles(rows).at(1), "(GMT+01:00) Paris=Europe/Paris");

    // Nothing usable: the list stays, or holds the local zone alone.
    KLTimeZoneList::build("", kolkata, at, rows, nullptr);
    // The three rows of the build before, the local zone, Paris and Tokyo, are untouched. No
    // insertion function is needed when there is nothing to insert.
    EXPECT_EQ(rows.size(), 3u);
    rows.clear();
    KLTimeZoneList::build("only;\xff", kolkata, at, rows, nullptr);
    EXPECT_EQ(titles(rows), std::vector<std::string>{"(GMT+05:30) Asia/Kolkata=Asia/Kolkata"});
    // The result is an optional, so false means that no file was read; it does not stand for an
    // empty text.
    EXPECT_FALSE(KLTimeZoneList::readFile(""));
    EXPECT_FALSE(KLTimeZoneList::readFile("/nonexistent/timezones.txt"));
}

TEST(TimeZoneListTest, TheFileReadsWholeUpToItsLimit)
{
    const testsupport::TempFolder folder;
    // Every byte value, NUL and CR included, over more than one read buffer.
    std::string bytes;
    // 7 has no factor in common with 256, so each run of 256 bytes holds every value once, in an
    // order that isn't simply rising. Lost or swapped blocks are therefore likely to show.
    for (size_t i = 0; i < 70000; ++i)
        bytes += char(i * 7 % 256);
    EXPECT_EQ(KLTimeZoneList::readFile(folder.write("zones.txt", bytes)), bytes);
    // An empty file is a successful read of no characters and must stay distinct from a failed
    // one.
    EXPECT_EQ(KLTimeZoneList::readFile(folder.write("empty.txt", "")), std::string());
    // One byte over the limit refuses the file as a whole; it is not cut to the part that would
    // fit.
    EXPECT_FALSE(KLTimeZoneList::readFile(folder.write("large.txt", std::string(KLTimeZoneList::kMaxFileBytes + 1, 'x'))));
    // The path of a directory exists and may even be opened, but it is no file to read.
    EXPECT_FALSE(KLTimeZoneList::readFile(folder.path()));
    // A pipe at the path is refused at once, not waited on for a writer.
    const std::string pipe = folder.path() + "/pipe.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(KLTimeZoneList::readFile(pipe));
}

TEST(TimeZoneListTest, TheKeptFileIsLookedUpAndReadAgainOnlyWhenItOrItsPlaceChanged)
{
    // The kept text is static and shared by all tests in the process. It is dropped before and
    // after, so that neither this test nor a later one is answered with another's file.
    KLTimeZoneList::forgetKept();
    const testsupport::TempFolder folder;
    const std::string path = folder.write("zones.txt", "a;b\n");
    std::string found = path;
    int lookups = 0;
    // Stands in for the search for the file. It returns whatever found holds at the time, so a
    // case can redirect the search, and it counts how often it is asked.
    const auto find = [&] {
        ++lookups;
        return found;
    };
    // Sets the file's modification time to t seconds: a rewrite within the
    // clock's resolution would otherwise look the same.
    const auto touch = [&](const std::string& at, time_t t) {
        // The pair is the access time followed by the modification time.
        const struct timespec times[2] = {{t, 0}, {t, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, at.c_str(), times, 0), 0);
    };
    touch(path, 1000);
    // The first argument describes the place the search depends on. The second call gives the same
    // one and the file hasn't changed, so it is answered without a search, which leaves the count
    // at 1.
    EXPECT_EQ(KLTimeZoneList::keptFileText("en\n/r", find), "a;b\n");
    EXPECT_EQ(KLTimeZoneList::keptFileText("en\n/r", find), "a;b\n");
    EXPECT_EQ(lookups, 1);
    // Each change below must be seen; the kept answer is checked against a
    // fresh read after each.
    struct Change {
        const char* what;
        std::function<void()> make;
        std::string place;
        std::optional<std::string> text;
    };
    const std::string other = folder.write("other.txt", "c;d\n");
    // The changes build on each other, each starting from the files the one before left. The first
    // rewrite keeps the size and changes only the time; the second keeps the time at 2000 and
    // changes the size, so each of the two signs is shown to be enough by itself.
    const Change changes[] = {
        {"another place", [] {}, "fr\n/r", "a;b\n"},
        {"rewritten, same size, new time", [&] { folder.write("zones.txt", "x;y\n"); touch(path, 2000); }, "fr\n/r",
         "x;y\n"},
        {"rewritten, another size", [&] { folder.write("zones.txt", "x;yz\n"); touch(path, 2000); }, "fr\n/r",
         "x;yz\n"},
        {"replaced by another file", [&] { ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0); touch(path, 2000); },
         "fr\n/r", "c;d\n"},
        {"removed", [&] { ASSERT_EQ(::unlink(path.c_str()), 0); }, "fr\n/r", std::nullopt},
        // Missing, it is looked up again at every call: it may appear.
        {"still missing", [] {}, "fr\n/r", std::nullopt},
        {"found elsewhere", [&] { found = folder.write("elsewhere.txt", "e;f\n"); }, "fr\n/r", "e;f\n"},
    };
    for (const Change& change : changes) {
        const int before = lookups;
        change.make();
        EXPECT_EQ(KLTimeZoneList::keptFileText(change.place, find), change.text) << change.what;
        // The fresh read guards the table itself: an expectation that didn't match the file on
        // disk would fail here too.
        EXPECT_EQ(change.text, KLTimeZoneList::readFile(found)) << change.what;
        // Exactly one search for each change: none would mean that the change went unseen, and two
        // that the work was done twice.
        EXPECT_EQ(lookups, before + 1) << change.what;
    }
    // Unchanged since, it answers without a look-up.
    EXPECT_EQ(KLTimeZoneList::keptFileText("fr\n/r", find), "e;f\n");
    // One search at the beginning and one for each of the seven changes; the repeated call above
    // adds none.
    EXPECT_EQ(lookups, 8);
    KLTimeZoneList::forgetKept();
}

TEST(TimeZoneListTest, TheKeptListIsBuiltAgainForAnotherTextZoneOrOffset)
{
    KLTimeZoneList::forgetKept();
    const ns::TimeZone kolkata = *ns::TimeZone::withName("Asia/Kolkata");
    const ns::TimeZone tokyo = *ns::TimeZone::withName("Asia/Tokyo");
    // Paris moves to summer time in the night of 29 March 2026.
    const ns::Date saturday(1774699200), monday(1774872000);
    // Paris stands after Tokyo although its offset is smaller, so each real build calls the
    // insertion once. That makes the count of insertions a count of builds.
    const std::string text = "x;y\nAsia/Tokyo;(x) Tokyo\nEurope/Paris;(x) Paris\n";
    int inserted = 0;
    const KLTimeZoneList::Insert insert = [&](std::vector<ns::Dict>& r, const ns::Dict& row) {
        ++inserted;
        r.insert(r.begin() + 1, row);
    };
    // Every call starts with empty rows, so what it returns was filled in by that call, whether
    // built or copied from the kept list.
    const auto build = [&](const std::string& t, const ns::TimeZone& local, ns::Date at) {
        std::vector<ns::Dict> rows;
        KLTimeZoneList::buildKept(t, local, at, rows, insert);
        std::vector<std::string> out;
        for (const ns::Dict& row : rows)
            out.push_back(row.begin()->first);
        return out;
    };
    const std::vector<std::string> winter = {"(GMT+05:30) Asia/Kolkata", "(GMT+01:00) Paris", "(GMT+09:00) Tokyo"};
    EXPECT_EQ(build(text, kolkata, saturday), winter);
    // An hour later no offset has changed, so the list is still valid. It is the offsets that
    // count, and a new time alone causes no new build.
    EXPECT_EQ(build(text, kolkata, ns::Date(1774699200 + 3600)), winter);
    EXPECT_EQ(inserted, 1);
    // Rows already holding the list, or the list changed since by their
    // holder (row 0 retitled, a row added), are given the kept list.
    const auto titles = [](const std::vector<ns::Dict>& rows) {
        std::vector<std::string> out;
        for (const ns::Dict& row : rows)
            out.push_back(row.begin()->first);
        return out;
    };
    // These rows are kept from call to call, unlike the ones in build, because the question is
    // what happens to rows that already hold something.
    std::vector<ns::Dict> held;
    KLTimeZoneList::buildKept(text, kolkata, saturday, held, insert);
    KLTimeZoneList::buildKept(text, kolkata, saturday, held, insert);
    EXPECT_EQ(titles(held), winter);
    held.front() = ns::Dict{{"(GMT+05:30) Retitled", ns::Value("Asia/Kolkata")}};
    KLTimeZoneList::buildKept(text, kolkata, saturday, held, insert);
    EXPECT_EQ(titles(held), winter);
    held.push_back(ns::Dict{{"(GMT+00:00) Added", ns::Value("UTC")}});
    KLTimeZoneList::buildKept(text, kolkata, saturday, held, insert);
    EXPECT_EQ(titles(held), winter);
    // Still 1: all the repairs came from the kept list, and what the holder did to its rows never
    // reached that list.
    EXPECT_EQ(inserted, 1);
    // Past the change of offset, before it again, another zone, another text.
    EXPECT_EQ(build(text, kolkata, monday),
              (std::vector<std::string>{"(GMT+05:30) Asia/Kolkata", "(GMT+02:00) Paris", "(GMT+09:00) Tokyo"}));
    // Only one list is kept. The build for Monday has replaced the one for Saturday, so going back
    // means building again.
    EXPECT_EQ(build(text, kolkata, saturday), winter);
    // The local zone takes row 0 under its identifier, and the file's own row for the same zone
    // stays in the list, so Tokyo appears twice.
    EXPECT_EQ(build(text, tokyo, saturday),
              (std::vector<std::string>{"(GMT+09:00) Asia/Tokyo", "(GMT+01:00) Paris", "(GMT+09:00) Tokyo"}));
    EXPECT_EQ(build("x;y\nAsia/Tokyo;(x) Tokyo\n", kolkata, saturday),
              (std::vector<std::string>{"(GMT+05:30) Asia/Kolkata", "(GMT+09:00) Tokyo"}));
    // The first build, Monday, Saturday again and Tokyo as local zone make four. The text without
    // Paris is built as well but has nothing to insert.
    EXPECT_EQ(inserted, 4);
    // A text with nothing usable is not answered with the list kept.
    std::vector<ns::Dict> rows = {ns::Dict{{"(GMT+00:00) As it was", ns::Value("UTC")}}};
    KLTimeZoneList::buildKept("only;\xff", kolkata, saturday, rows, insert);
    // The caller's row survives: neither the kept list nor a list with the local zone alone takes
    // its place.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().begin()->first, "(GMT+00:00) As it was");
    KLTimeZoneList::forgetKept();
}

// The holder keeps a generation number beside its rows, which tells whether they still are the
// kept list. At each step the rows must equal those of a fresh build, and the number may change
// only when the list was really built anew.
TEST(TimeZoneListTest, RowsHeldWithTheirGenerationAreTheListAFreshBuildGives)
{
    KLTimeZoneList::forgetKept();
    const ns::TimeZone kolkata = *ns::TimeZone::withName("Asia/Kolkata");
    const ns::TimeZone tokyo = *ns::TimeZone::withName("Asia/Tokyo");
    const ns::Date saturday(1774699200), monday(1774872000);
    const std::string text = "x;y\nAsia/Tokyo;(x) Tokyo\nEurope/Paris;(x) Paris\n";
    const KLTimeZoneList::Insert insert = [](std::vector<ns::Dict>& r, const ns::Dict& row) {
        r.insert(r.begin() + 1, row);
    };
    struct Step {
        const char* name;
        std::string text;
        const ns::TimeZone* local;
        ns::Date at;
        // What the holder does to its rows before asking again.
        std::function<void(std::vector<ns::Dict>&, uint64_t&)> change;
        // True when text, local zone or an offset differs from the step before, so that the list
        // has to be built. Changes made by the holder to its own rows never make it true.
        bool newGeneration;
    };
    // Only row 0 is changed and the generation stays as it was, so the number by itself can't
    // reveal the change; the row must still come out right.
    const auto retitle = [](std::vector<ns::Dict>& rows, uint64_t&) {
        rows.front() = ns::Dict{{"(GMT-07:00) Etc/GMT+7", ns::Value("Etc/GMT+7")}};
    };
    // The steps run in order on the same rows. The first text returns at the end and gets a new
    // generation, since the list for the other text has taken its place in between.
    const std::vector<Step> steps = {
        {"first", text, &kolkata, saturday, nullptr, true},
        {"asked again", text, &kolkata, saturday, nullptr, false},
        {"row 0 retitled", text, &kolkata, saturday, retitle, false},
        {"an hour on, row 0 retitled", text, &kolkata, ns::Date(1774699200 + 3600), retitle, false},
        {"rows emptied", text, &kolkata, saturday, [](auto& rows, uint64_t&) { rows.clear(); }, false},
        {"another generation held",
         text, &kolkata, saturday, [](auto& rows, uint64_t& held) { rows.pop_back(), held += 1000; }, false},
        {"no generation held", text, &kolkata, saturday, [](auto& rows, uint64_t& held) { rows.pop_back(), held = 0; },
         false},
        {"past Paris's change", text, &kolkata, monday, retitle, true},
        {"another local zone", text, &tokyo, monday, retitle, true},
        {"another text", "x;y\nAsia/Tokyo;(x) Tokyo\n", &tokyo, monday, retitle, true},
        {"the first text again", text, &tokyo, monday, nullptr, true},
    };
    std::vector<ns::Dict> rows;
    // Zero means that the rows are no list's. The first call has to replace it with a real number.
    uint64_t held = 0;
    uint64_t generation = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.change)
            step.change(rows, held);
        // The last argument goes both ways: it tells which generation the rows came from and
        // receives the one they hold afterwards.
        KLTimeZoneList::buildKept(step.text, *step.local, step.at, rows, insert, held);
        std::vector<ns::Dict> fresh;
        ASSERT_TRUE(KLTimeZoneList::build(step.text, *step.local, step.at, fresh, insert));
        EXPECT_EQ(rows, fresh);
        EXPECT_NE(held, 0u);
        EXPECT_EQ(held != generation, step.newGeneration);
        // Remembered after the comparison, so that the next step is judged against this one.
        generation = held;
    }
    // A text with nothing usable leaves the rows, and they are no list's.
    const std::vector<ns::Dict> before = rows;
    KLTimeZoneList::buildKept("only;\xff", kolkata, saturday, rows, insert, held);
    EXPECT_EQ(rows, before);
    // Clearing the number keeps the untouched rows from being taken for the kept list at the next
    // call.
    EXPECT_EQ(held, 0u);
    KLTimeZoneList::forgetKept();
}

TEST_F(ScheduleFormTest, AnOpeningAgainTitlesTheTimeZoneMenuAfreshFromItsRows)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    // Copied as a string, because the next opening may replace the row it is read from.
    const std::string rowZero = f->meetingTimeZoneArray().front().begin()->first;
    // As a meeting in a zone the list lacks retitles row 0's item.
    f->meetingTimezoneMenu()->items().front()->setTitle("(GMT-07:00) Etc/GMT+7");
    // The same form must come back; a new one would have a new menu, and the test would say
    // nothing about titles that linger.
    ASSERT_EQ(open(), f);
    // Compared as an ASSERT, because the loop below uses one index for both lists.
    ASSERT_EQ(f->meetingTimezoneMenu()->items().size(), f->meetingTimeZoneArray().size());
    EXPECT_EQ(f->meetingTimeZoneArray().front().begin()->first, rowZero);
    for (size_t k = 0; k < f->meetingTimeZoneArray().size(); ++k)
        EXPECT_EQ(f->meetingTimezoneMenu()->items()[k]->title(), f->meetingTimeZoneArray()[k].begin()->first) << k;
    // Opening again leaves no row of the menu selected.
    EXPECT_EQ(f->meetingTimezoneMenu()->selectedRow(), -1);
}

TEST_F(ScheduleFormTest, TheSortedInsertionKeepsRowZeroAndOffsetOrderAndLeavesUnknownZonesLast)
{
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    // Monday 5 January 2026: Paris and Berlin +1, Auckland +13 (summer).
    auto row = [](const char* id) { return ns::Dict{{std::string("t ") + id, ns::Value(id)}}; };
    // Row 0 is the local zone and stands outside the order, which is why +05:30 may come before
    // -03:30. The rest rises by offset, and the unknown zone is at the end.
    std::vector<ns::Dict> rows = {row("Asia/Kolkata"), row("America/St_Johns"), row("Europe/London"),
                                  row("Europe/Paris"), row("Asia/Tokyo"), row("Nowhere/Unknown")};
    // Reads the rows by reference, so calling it after the insertions gives the final order.
    auto ids = [&rows] {
        std::vector<std::string> out;
        for (const ns::Dict& r : rows)
            out.push_back(r.begin()->second.toString());
        return out;
    };
    f->insertObjectWithArray(rows, row("Europe/Berlin"));        // after Paris: equal offsets first
    f->insertObjectWithArray(rows, row("Pacific/Honolulu"));     // the smallest offset: row 1, never row 0
    f->insertObjectWithArray(rows, row("Pacific/Auckland"));     // the largest: before the unknown zone
    f->insertObjectWithArray(rows, row("Elsewhere/Nowhere"));    // unknown: at the end
    const std::vector<std::string> expected = {"Asia/Kolkata",     "Pacific/Honolulu", "America/St_Johns",
                                               "Europe/London",    "Europe/Paris",     "Europe/Berlin",
                                               "Asia/Tokyo",       "Pacific/Auckland", "Nowhere/Unknown",
                                               "Elsewhere/Nowhere"};
    EXPECT_EQ(ids(), expected);
}

// Row 0 carries the zone's identifier, yet the form shows the friendlier name from the file's own
// row when there is one. Reykjavik shows the other outcome: there the text is that of row 0
// itself.
TEST_F(ScheduleFormTest, TheLocalZoneIsSelectedThroughTheFilesOwnRow)
{
    const std::string label = KXBundleHelper::localizedString(kLNScheduleMainTimeZone);
    struct Case {
        const char* zone;
        const char* rowZero;
        const char* shown;
    };
    const Case cases[] = {
        {"Asia/Kolkata", "(GMT+05:30) Asia/Kolkata", " Chennai, Kolkata, Mumbai, New Delhi"},
        {"Atlantic/Reykjavik", "(GMT-00:00) Atlantic/Reykjavik", " Atlantic/Reykjavik"},
        {"America/St_Johns", "(GMT-03:30) America/St_Johns", " Newfoundland"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zone);
        // Set before the opening, since the list and its row 0 are made for the zone that is local
        // at that moment.
        useTimeZone(c.zone);
        KLScheduleMainView* f = open();
        ASSERT_NE(f, nullptr);
        // More than 50 rows can only come from the file, so this rules out a list with the local
        // zone alone, which the checks on row 0 would accept.
        ASSERT_GT(f->meetingTimeZoneArray().size(), 50u);
        EXPECT_EQ(f->meetingTimeZoneArray().front().begin()->first, c.rowZero);
        EXPECT_EQ(f->meetingTimeZoneArray().front().begin()->second.toString(), c.zone);
        // The text after the title's ")" is taken with its leading blank.
        EXPECT_EQ(f->meetingTimeZoneTitle()->stringValue(), label + ": " + c.shown);
        EXPECT_EQ(f->meetingTimezoneMenu()->items().size(), f->meetingTimeZoneArray().size());
        EXPECT_EQ(f->meetingTimezoneMenu()->maxVisibleItemCount(), 10);
        EXPECT_EQ(f->meetingTimezoneMenu()->items().front()->itemHeight(), 28);
        EXPECT_EQ(ns::maxX(f->meetingTimeZoneTitle()->frame()), 470);
    }
}

// --- The end ----------------------------------------------------------------------------------------------

TEST_F(ScheduleFormTest, ManyOpeningsLeaveNoObserverOrPerformBehind)
{
    auto& center = ns::NotificationCenter::defaultCenter();
    KLScheduleMainView* f = open();
    ASSERT_NE(f, nullptr);
    // Taking the overlay away closes the form without ending it: the manager still holds it, and
    // the next opening uses it again.
    mainWindow()->setAlertView(nullptr);
    // The count after one opening and closing is the measure. Observers that the form registers
    // once are part of it, so any rise later comes from repetition.
    const size_t afterOne = center.observerCount();
    // A weak reference doesn't keep the form alive, so it can tell at the end whether anything
    // else still does.
    ns::Weak<ns::Object> weakForm = f->weak_from_this();
    for (int i = 0; i < 1000; ++i) {
        mainMgr()->scheduleNewMeeting();
        // Every hundredth round, ten in all, also opens the calendar window, so that closing the
        // form with it open is part of the test.
        if (i % 100 == 0)
            f->startDayPicker()->showCalendarWindow();
        mainWindow()->setAlertView(nullptr);
    }
    EXPECT_EQ(center.observerCount(), afterOne);
    // Ends the picker's calendar window first, so that its observers are not counted among those
    // of the form.
    f->startDayPicker()->cleanUp();
    runUntilIdle();
    // The end: no observer, no pending perform, no pop-up; the form goes.
    const size_t withForm = center.observerCount();
    f->cleanUp();
    const size_t afterCleanUp = center.observerCount();
    // The count has to fall, which proves that the form had observers to remove and makes the next
    // check worth something.
    EXPECT_LT(afterCleanUp, withForm);
    // Removing whatever is still registered for the form changes nothing, so cleanUp had already
    // removed it all.
    center.removeObserver(f);
    EXPECT_EQ(center.observerCount(), afterCleanUp);
    // A pending delayed call could still reach the form after its end, so none may be left.
    EXPECT_EQ(ns::pendingPerformCount(f), 0u);
    EXPECT_EQ(f->startDayPicker()->calendarWindowController(), nullptr);
    // The manager gives up its form here. From this line on f must not be used; only the weak
    // reference may be asked.
    mainMgr()->scheduleMgr()->cleanUp();
    runUntilIdle();
    // Had anything kept a strong reference, such as a window, a menu or a pending call, the form
    // would still exist.
    EXPECT_TRUE(weakForm.expired());
}

} // namespace
} // namespace ptuitest
