// The start-meeting confirmation: its rows, texts and place over the main
// window, and what each choice does, reached as the user reaches it, by an
// instant start while scheduled meetings are about to begin.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "home/KLStartMeetingConfirmViews.h"
#include "home/KLStartMeetingHelper.h"
#include "home/KXMeetingItemAdapter.h"
#include "home/KXStartMeetingConfirmWindowController.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Event.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "ns/Window.h"

namespace ptuitest {
namespace {

// In seconds; the meeting times below are offsets from it, such as 300 for five minutes later.
constexpr int64_t kConfirmNow = 1767603600;  // Monday 09:00 UTC

// Instant starts are followed through the module trace, scheduled ones through the core's recorded
// calls. A test can so tell which of the two a choice led to, or that it led to neither.
class StartMeetingConfirmTest : public MeetingTest {
protected:
    void SetUp() override
    {
        MeetingTest::SetUp();
        // The trace is global: it is switched on and emptied here and switched off in TearDown, so
        // lines from other tests cannot satisfy a check.
        pttrace::setEnabled(true);
        pttrace::clear();
    }
    void TearDown() override
    {
        pttrace::setEnabled(false);
        MeetingTest::TearDown();
    }

    KLStartMeetingHelper* starter() { return KLPTUIMgr::UIMgr()->startMeetingHelper(); }
    // Fetched anew on each call, because the helper drops the controller once a choice is made.
    // Null is also how the tests see that no confirmation was asked for.
    KXStartMeetingConfirmWindowController* confirm() { return starter()->startMeetingConfirmWindowController(); }
    ns::Window* mainWindow() { return KLPTUIMgr::UIMgr()->ptMainWindowMgr()->window(); }
    bool traced(const std::string& line)
    {
        // Looks for the whole line, so a line that only contains the text does not count.
        const auto& lines = pttrace::lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Meetings beginning in 5, 10, ... minutes.
    void addCloseMeetings(int count)
    {
        // Numbers, topics and times advance together: i = 0 gives 81200000000, "Meeting 1", 300 s
        // after the base time; i = 1 gives 81200000001, "Meeting 2", 600 s after it. Tests rely on
        // this to work out a row's content from its index.
        for (int i = 0; i < count; ++i)
            helper().addMeeting(81200000000 + i, "Meeting " + std::to_string(i + 1), kConfirmNow + 300 * (i + 1), 30);
    }
};

TEST_F(StartMeetingConfirmTest, UpToTwoMeetingsAreListedAndAViewMoreRowForMore)
{
    signIn();
    struct Case {
        int meetings;
        long rows;
    };
    // Three meetings and ten both give three rows: two meetings and the row that stands for the
    // rest.
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{10, 3}}) {
        SCOPED_TRACE(c.meetings);
        // Cuts the list back to its first entry, so the meetings of the previous case do not add
        // to this one's count.
        helper().meetings().resize(1);
        addCloseMeetings(c.meetings);
        KLStartMeetingHelper::startVideoMeeting();
        ASSERT_NE(confirm(), nullptr);
        ns::TableView* table = confirm()->tableViewMeetings();
        EXPECT_EQ(table->numberOfRows(), c.rows);
        for (long row = 0; row < c.rows; ++row) {
            ns::Ref<ns::View> view = confirm()->viewForTableColumn(table, nullptr, row);
            EXPECT_EQ(view->identifier(), row == 2 ? "MeetingMoreView" : "MeetingDetailView");
            // The view-more row is of another class, so the cast gives null and only meeting rows
            // are checked for topic and number.
            if (auto* cell = dynamic_cast<KLStartMeetingConfirmTableCellView*>(view.get())) {
                EXPECT_EQ(cell->txtDetail()->stringValue(), "Meeting " + std::to_string(row + 1));
                // The button's tag carries the meeting number, which ties the row to the meeting
                // it starts.
                EXPECT_EQ(cell->btnStart()->tag(), 81200000000 + row);
            }
        }
        // A new confirmation replaces the one on screen.
        starter()->removeAndCleanStartMeetingConfirm();
    }
}

TEST_F(StartMeetingConfirmTest, AMeetingRowShowsItsLocalTimeSpanAndTopic)
{
    // Set before signing in and before the confirmation is built, so that its texts are made in
    // this zone.
    useTimeZone("Europe/Berlin");
    signIn();
    // Berlin is one hour ahead of UTC in winter, so the base time is 10:00 there. 3300 s earlier
    // is 09:05, and 90 minutes on from that is 10:35. A meeting that has already begun is still
    // listed.
    helper().addMeeting(81200000001, "Budget", kConfirmNow - 3300, 90);  // 09:05 in Berlin, under way
    KLStartMeetingHelper::startNoVideoMeeting();
    ASSERT_NE(confirm(), nullptr);
    auto view = confirm()->viewForTableColumn(confirm()->tableViewMeetings(), nullptr, 0);
    auto* cell = dynamic_cast<KLStartMeetingConfirmTableCellView*>(view.get());
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->txtTitle()->stringValue(), "09:05 AM - 10:35 AM");
    EXPECT_EQ(cell->txtDetail()->stringValue(), "Budget");
    EXPECT_EQ(confirm()->window()->title(), "Upcoming Meetings");
    EXPECT_EQ(confirm()->btnStartNew()->title(), "Start anyway");
}

TEST_F(StartMeetingConfirmTest, StartAnywayStartsTheInstantMeetingAndTheConfirmationGoes)
{
    signIn();
    addCloseMeetings(2);
    KLStartMeetingHelper::startVideoMeeting();
    ASSERT_NE(confirm(), nullptr);
    ns::Window* window = confirm()->window();
    EXPECT_TRUE(window->isVisible());
    // The confirmation is attached to the main window as a child; the last check of the test sees
    // that it is detached again.
    EXPECT_EQ(window->parentWindow(), mainWindow());
    EXPECT_EQ(window->className(), "KLStartMeetingConfirmWindow");
    // The instant start is held back until the user answers; the same line has to appear right
    // after the click.
    EXPECT_FALSE(traced("KLStartMeetingHelper.onStartVideoMeeting"));

    confirm()->btnStartNew()->performClick();
    EXPECT_TRUE(traced("KLStartMeetingHelper.onStartVideoMeeting"));
    EXPECT_EQ(confirm(), nullptr);
    EXPECT_TRUE(mainWindow()->childWindows().empty());
}

TEST_F(StartMeetingConfirmTest, AMeetingsStartButtonJoinsThatMeeting)
{
    signIn();
    addCloseMeetings(2);
    KLStartMeetingHelper::startVideoMeeting();
    // Row 1 is the second meeting, number 81200000001. Using it rather than row 0 shows that the
    // button starts its own row's meeting and not simply the first.
    auto view = confirm()->viewForTableColumn(confirm()->tableViewMeetings(), nullptr, 1);
    auto* cell = dynamic_cast<KLStartMeetingConfirmTableCellView*>(view.get());
    ASSERT_NE(cell, nullptr);
    cell->btnStart()->performClick();
    // The user's scheduled meeting of that number starts.
    const auto starts = callsTo(kAppAPI, 2, 35);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_NE(starts[0].description().find("81200000001"), std::string::npos);
    // Choosing a scheduled meeting replaces the instant one; both must not start.
    EXPECT_FALSE(traced("KLStartMeetingHelper.onStartVideoMeeting"));
    EXPECT_EQ(confirm(), nullptr);
}

TEST_F(StartMeetingConfirmTest, EscClosesWithoutAnswerAndTheWindowFollowsTheMainWindow)
{
    signIn();
    addCloseMeetings(1);
    KLStartMeetingHelper::startVideoMeeting();
    ns::Window* window = confirm()->window();
    // Centres are compared because the two windows differ in size, so their origins would not
    // match.
    auto centre = [](const ns::Rect& r) { return std::pair{ns::midX(r), ns::midY(r)}; };
    EXPECT_EQ(centre(window->frame()), centre(mainWindow()->frame()));
    ns::Rect bigger = mainWindow()->frame();
    // 200 wider with the same origin moves the main window's centre 100 to the right, and the
    // confirmation has to move with it.
    bigger.size.width += 200;
    mainWindow()->setFrame(bigger, true);
    EXPECT_EQ(centre(window->frame()), centre(mainWindow()->frame()));

    window->doCommandBySelector("cancelOperation:");
    // Read through the pointer taken earlier, so the window has to outlive its closing by Esc.
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(traced("KLStartMeetingHelper.onStartVideoMeeting"));
    // Esc is no answer: neither the instant meeting starts nor is a meeting joined by number.
    EXPECT_TRUE(callsTo(kAppAPI, 3, 28).empty());
}

TEST_F(StartMeetingConfirmTest, NoConfirmationInAMeetingOrWithoutMeetingsAboutToBegin)
{
    signIn();
    // A day ahead is not about to begin, so the instant start goes through without asking.
    helper().addMeeting(81200000009, "Tomorrow", kConfirmNow + 86400, 30);
    KLStartMeetingHelper::startVideoMeeting();
    EXPECT_EQ(confirm(), nullptr);
    EXPECT_TRUE(traced("KLStartMeetingHelper.onStartVideoMeeting"));

    // From here a meeting is close enough to ask about, so only the core's answer of being in a
    // meeting keeps the confirmation away.
    addCloseMeetings(1);
    core().setAnswer(kAppAPI, 3, 0, ns::Value(int64_t{2}));
    // Emptied so that the line found below can only come from the second start.
    pttrace::clear();
    KLStartMeetingHelper::startNoVideoMeeting();
    EXPECT_EQ(confirm(), nullptr);
    EXPECT_TRUE(traced("KLStartMeetingHelper.onStartNoVideoMeeting"));
}

} // namespace
} // namespace ptuitest

namespace ptuitest {
namespace {

// A meeting row is selected while the pointer rests on it, also when the
// row appears under a pointer that does not move.
TEST_F(StartMeetingConfirmTest, TheRowUnderThePointerIsSelected)
{
    signIn();
    addCloseMeetings(2);
    KLStartMeetingHelper::startVideoMeeting();
    ASSERT_NE(confirm(), nullptr);
    // Runs what is pending without letting time pass, before the rows are fetched.
    runFor(0);
    ns::TableView* table = confirm()->tableViewMeetings();
    auto* first = dynamic_cast<KLStartMeetingConfirmTableRowView*>(table->rowViewAtRow(0, true));
    auto* second = dynamic_cast<KLStartMeetingConfirmTableRowView*>(table->rowViewAtRow(1, true));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->interiorBackgroundStyle(), ns::BackgroundStyle::Normal);
    auto middleOf = [](ns::View* view) {
        // Mouse events are posted in screen coordinates, so the middle of the row is converted
        // from the row's own.
        return view->convertPointToScreen(ns::Point(ns::midX(view->bounds()), ns::midY(view->bounds())));
    };
    const ns::Point overFirst = middleOf(first);
    ns::Application::shared().postMouseEvent(ns::EventType::MouseMoved, overFirst);
    // The event is only queued by posting; this run delivers it before the selection is read.
    runFor(0);
    EXPECT_TRUE(first->isSelected());
    EXPECT_FALSE(second->isSelected());
    // Moving on to the next row has to take the selection off the first one, so that only one row
    // is selected.
    ns::Application::shared().postMouseEvent(ns::EventType::MouseMoved, middleOf(second));
    runFor(0);
    EXPECT_FALSE(first->isSelected());
    EXPECT_TRUE(second->isSelected());
    // A row made again under the resting pointer selects itself.
    ns::Application::shared().postMouseEvent(ns::EventType::MouseMoved, overFirst);
    runFor(0);
    // Given the first row's frame, the new row lies under the resting pointer. No event is posted
    // after it is added, so it has to check the pointer's position itself when it enters the
    // window.
    auto fresh = ns::make<KLStartMeetingConfirmTableRowView>(first->frame());
    first->superview()->addSubview(fresh);
    EXPECT_TRUE(fresh->isSelected());
    EXPECT_NE(fresh->area(), nullptr);
    // Out of the window, the row drops its area.
    fresh->removeFromSuperview();
    // The area belongs to a row's time in a window: present after adding, gone after removal.
    EXPECT_EQ(fresh->area(), nullptr);
}

} // namespace
} // namespace ptuitest
