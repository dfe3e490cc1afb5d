// The brief meeting list of the Meetings tab as the signed-in user meets it,
// fed by the simulated core's lists: which rows it shows and how high, which
// row it keeps chosen across list updates, the arrow keys' hover walk, the
// More menu of each kind of row and what its entries act on, the host
// filter, the busy and error pages, and the rows' own buttons and colours.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "home/KLMeetingDay.h"
#include "home/KLMeetingFilterButton.h"
#include "home/KLMeetingListBriefViewController.h"
#include "home/KLMeetingListCellView.h"
#include "home/KLMeetingListEmptyItem.h"
#include "home/KLMeetingListFilterView.h"
#include "home/KLMeetingListHelper.h"
#include "home/KLMeetingListItem.h"
#include "home/KLMeetingListMgr.h"
#include "home/KLMeetingListRowView.h"
#include "home/KLPTMeetingManager.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/widgets/KLActivityIndicator.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLProductBuildMgr.h"

#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/IndexSet.h"
#include "ns/Pasteboard.h"
#include "ns/SegmentedControl.h"
#include "ns/TabView.h"
#include "ns/TableCellView.h"
#include "ns/TextField.h"
#include "ns/Window.h"
#include "rnx/AppContext.h"
#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimMeetingItem.h"

#include <functional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// The first four name the interfaces for canned answers and recorded calls. kBriefSelf is the
// user's own host ID: openMeetings() gives it as the profile's answer, and addMeeting() puts it on
// hosted meetings.
constexpr const char* kBriefApp = simcore::SimCVPTAppAPI::kInterface;
constexpr const char* kBriefMeetings = simcore::SimMeetingHelper::kInterface;
constexpr const char* kBriefProfile = "ISCVPTUserProfile";
constexpr const char* kBriefRecord = "IRnxRecordAPI";
constexpr const char* kBriefSelf = "me@corvane.example";

// Fixture that drives the brief list through the real window and reads it back as short strings.
// Changes to the simulated core show up once announce() or fire() has delivered them. Its helpers
// are public because the lambdas in the case tables reach them through a MeetingsBriefListTest
// reference, which C++ refuses for protected members from within a derived test class.
class MeetingsBriefListTest : public MainWindowTest {
public:
    // The case tables below prepare the core through these.
    using MainWindowTest::core;
    using MainWindowTest::runFor;

    void TearDown() override
    {
        // The edition is global state that the refresh test changes. Resetting it here also covers
        // a test that stopped early at a failed ASSERT.
        KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloApp);
        MainWindowTest::TearDown();
    }
    KLMeetingListMgr* openMeetings()
    {
        // The user's ID and the personal meeting's host are set before sign-in and match each
        // other, so the module starts out with the user as host of that meeting.
        core().setAnswer(kBriefProfile, 0, 37, ns::Value(std::string(kBriefSelf)));
        for (const auto& meeting : helper().meetings())
            if (meeting->personalMeetingID)
                meeting->hostID = kBriefSelf;
        if (!signIn())
            return nullptr;
        KLMeetingListMgr* meetings = uiMgr()->meetingListMgr();
        mainMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(meetings);
        runUntilIdle();
        return meetings;
    }
    simcore::SimMeetingHelper& helper() { return core().meetingHelper(); }
    // The list is looked up on each call instead of being stored, because the table tests tear the
    // whole module down and set it up again between cases.
    KLMeetingListBriefViewController* list() { return uiMgr()->meetingListMgr()->briefList(); }
    ns::OutlineView* outline() { return list()->outlineView(); }
    void fire(const std::string& event, const std::vector<std::string>& words)
    {
        // A fatal failure here leaves fire() but not its caller, so a test goes on after a refused
        // event and may report follow-up failures.
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, words, error)) << error;
        runUntilIdle();
    }
    simcore::SimMeetingItem& addMeeting(int64_t number, const std::string& topic, int64_t startIn, bool host = true)
    {
        // startIn is in seconds from the current virtual time, so 600 starts in ten minutes and
        // 86400 + 3600 in a day and an hour. The returned reference lets a test adjust the meeting
        // before announce() shows it.
        simcore::SimMeetingItem& item =
            helper().addMeeting(number, topic, int64_t(ns::Date::now().timeIntervalSince1970()) + startIn, 30);
        item.hostID = host ? kBriefSelf : "someone@corvane.example";
        return item;
    }
    void announce()
    {
        helper().announceMeetingList();
        runUntilIdle();
    }
    // Someone the user may schedule for: the list shows its host filter.
    void scheduleFor(const std::string& id, const std::string& first)
    {
        core().setAnswer(kBriefApp, 1, 150,
                         ns::Value(ns::Array{ns::Value(ns::Dict{{"hostId", ns::Value(id)}, {"firstName", ns::Value(first)}})}));
    }
    void showSegment(long index)
    {
        // Selecting the segment and sending the action together stand in for a click. Segment 0 is
        // the upcoming list and segment 1 the recorded one.
        list()->segmentedView()->setSelectedSegment(index);
        list()->segmentedView()->sendAction();
        runUntilIdle();
    }
    // A row as the user reads it: "PMI", "line", "filter", "day:TITLE" or
    // the meeting's topic; a day is named by its days from today.
    std::string rowName(long row)
    {
        // Days have a class of their own and are tried first. Line and filter rows share
        // KLMeetingListItem with real meetings, so their flags are checked before the topic is
        // used. An item of another class reads "?" and shows up in a failed comparison.
        ns::Object* item = outline()->itemAtRow(row);
        if (auto* day = dynamic_cast<KLMeetingDay*>(item))
            return "day:" + std::to_string(day->dayNumber());
        auto* entry = dynamic_cast<KLMeetingListItem*>(item);
        if (!entry)
            return "?";
        if (entry->isLineItem)
            return "line";
        if (entry->isFilterItem)
            return "filter";
        return entry->isPMIItem ? "PMI" : entry->topic;
    }
    std::vector<std::string> rows()
    {
        std::vector<std::string> names;
        for (long row = 0; row < outline()->numberOfRows(); ++row)
            names.push_back(rowName(row));
        return names;
    }
    std::vector<double> heights()
    {
        // Rows are walked in the same order as in rows(), so the two results can be compared
        // position by position.
        std::vector<double> out;
        for (long row = 0; row < outline()->numberOfRows(); ++row)
            out.push_back(outline()->rectOfRow(row).size.height);
        return out;
    }
    long rowOf(const std::string& name)
    {
        // The topmost match is returned, which matters for "line", a name that can occur several
        // times. Callers have to handle -1 before they turn the result into an unsigned index.
        for (long row = 0; row < outline()->numberOfRows(); ++row)
            if (rowName(row) == name)
                return row;
        return -1;
    }
    // Selection and hover mark are separate states: the arrow keys and the pointer move the mark,
    // and space turns the marked row into the chosen one. "-" stands for none.
    std::string chosen() { return outline()->selectedRow() < 0 ? "-" : rowName(outline()->selectedRow()); }
    std::string marked() { return list()->hoveredRow() < 0 ? "-" : rowName(list()->hoveredRow()); }
    KLMeetingListCellView* cellAt(long row)
    {
        // The cast gives null for rows with another kind of cell, such as a day's header, so
        // callers check the result before using it.
        return dynamic_cast<KLMeetingListCellView*>(outline()->viewAtColumn(0, row, true));
    }
    // Presses a key in the main window with the list holding the focus.
    void press(uint16_t keyCode, const std::string& characters = {})
    {
        // The event enters at the window and goes to whatever has the focus, so the outline must
        // be first responder before this is called.
        ns::Window* window = mainMgr()->window();
        auto event = ns::Event::keyEvent(ns::EventType::KeyDown, keyCode, characters, window);
        window->sendEvent(*event);
        runUntilIdle();
    }
    // The shown More menu: its titles, "-" for a separator, "*" after a
    // disabled entry.
    std::vector<std::string> moreMenuOf(const std::string& name)
    {
        // A row that cannot be found gives a one-line message rather than an empty list, because
        // an empty list is a valid expectation for rows without entries.
        KLMeetingListCellView* cell = cellAt(rowOf(name));
        if (!cell)
            return {"no row " + name};
        list()->onMore(cell->btnMore());
        runUntilIdle();
        std::vector<std::string> out;
        // The menu is read from the controller after the click and stays there, so
        // chooseMoreEntry() can act on it next. No menu and a menu without entries both read as
        // empty.
        if (KLHMenu* menu = list()->moreMenu())
            for (const auto& entry : menu->itemArray())
                out.push_back(entry->isSeparatorItem() ? "-" : entry->title() + (entry->isEnabled() ? "" : "*"));
        return out;
    }
    void chooseMoreEntry(const std::string& title)
    {
        KLHMenu* menu = list()->moreMenu();
        ASSERT_NE(menu, nullptr);
        // The first entry with the title is chosen and the function returns at once, since the
        // choice may change the menu being walked. Reaching the end of the loop fails the test.
        for (size_t i = 0; i < menu->itemArray().size(); ++i)
            if (menu->itemArray()[i]->title() == title) {
                menu->chooseItemAtIndex(int64_t(i));
                runUntilIdle();
                return;
            }
        FAIL() << "no entry " << title;
    }
    bool pressSheetButton(const std::string& title)
    {
        ns::Window* sheet = mainMgr()->window()->attachedSheet();
        if (!sheet)
            return false;
        // A std::function is used because the lambda calls itself. The search goes depth first
        // through the sheet's views and stops at the first button with the title.
        std::function<ns::Button*(ns::View*)> find = [&](ns::View* view) -> ns::Button* {
            if (auto* button = dynamic_cast<ns::Button*>(view); button && button->title() == title)
                return button;
            for (const auto& child : view->subviews())
                if (ns::Button* found = find(child.get()))
                    return found;
            return nullptr;
        };
        ns::Button* button = find(sheet->contentView());
        if (!button)
            return false;
        button->performClick(nullptr);
        runUntilIdle();
        return true;
    }
    void inMeeting(int64_t number)
    {
        // Both answers are in place before the event tells the module to look. A number gives
        // state 2, and 0 gives state 0, meaning no meeting. The event carries the same state as
        // text.
        core().setAnswer(kBriefApp, 3, 3, ns::Value(number));
        core().setAnswer(kBriefApp, 3, 0, ns::Value(int64_t{number ? 2 : 0}));
        fire("app-event", {"22", number ? "2" : "0"});
    }
};

// One case of the row table. prepare runs after sign-in, and rows and heights are parallel: the
// height at an index belongs to the row name at that index.
struct RowListCase {
    const char* name;
    std::function<void(MeetingsBriefListTest&)> prepare;
    long segment;
    std::vector<std::string> rows;
    std::vector<double> heights;
};

TEST_F(MeetingsBriefListTest, TheRowsOfEachListHaveTheirOrderHeightsAndCells)
{
    const RowListCase cases[] = {
        {"PMI alone", [](MeetingsBriefListTest&) {}, 0, {"PMI"}, {70}},
        {"PMI, line, filter, first day",
         [](MeetingsBriefListTest& t) {
             // Being able to schedule for someone else is what brings in the filter row, which
             // sits between the line and the first day. The heights read 70, 1, 33, 47 and 90 from
             // top to bottom.
             t.scheduleFor("boss@corvane.example", "Ann");
             t.addMeeting(81000000001, "Design review", 3600);
         },
         0,
         {"PMI", "line", "filter", "day:0", "Design review"},
         {70, 1, 33, 47, 90}},
        {"a line between two days, none after the last",
         [](MeetingsBriefListTest& t) {
             // Two meetings fall on today and one on the next day. The first line follows the
             // personal meeting and the second separates the days, so three meetings under two
             // days make eight rows.
             t.addMeeting(81000000002, "Design review", 3600);
             t.addMeeting(81000000003, "Retro", 7200);
             t.addMeeting(81000000004, "Planning", 86400 + 3600);
         },
         0,
         {"PMI", "line", "day:0", "Design review", "Retro", "line", "day:1", "Planning"},
         {70, 1, 47, 90, 90, 1, 47, 90}},
        {"a connected calendar hides the host: taller rows",
         [](MeetingsBriefListTest& t) {
             // Both answers are needed for a connected calendar. With slot 106 alone, the account
             // uses calendars but reaches none, which is the state the empty page test sets up.
             // Meeting rows grow from 90 to 108 here.
             t.core().setAnswer(kBriefProfile, 0, 106, ns::Value(int64_t{1}));
             t.core().setAnswer(kBriefProfile, 0, 6, ns::Value(int64_t{1}));
             t.addMeeting(81000000005, "Design review", 3600);
         },
         0,
         {"PMI", "line", "day:0", "Design review"},
         {70, 1, 47, 108}},
        {"recorded days",
         [](MeetingsBriefListTest& t) {
             // History events fill the recorded list, which has neither the personal meeting nor a
             // line. Its meeting rows are 84 high instead of 90.
             t.fire("meeting", {"history", "11", "81000000011", "Standup", "3600", "30"});
             t.fire("meeting", {"history", "12", "81000000012", "Retro", "7200", "30"});
         },
         1,
         {"day:0", "Standup", "Retro"},
         {47, 84, 84}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(openMeetings(), nullptr);
        c.prepare(*this);
        announce();
        // The list opens on the upcoming segment, so only the recorded case needs to switch.
        if (c.segment)
            showSegment(c.segment);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(heights(), c.heights);
        EXPECT_EQ(list()->tabView()->selectedTabViewItem(), list()->itemList());
        for (long row = 0; row < outline()->numberOfRows(); ++row) {
            const std::string name = rowName(row);
            ns::View* cell = outline()->viewAtColumn(0, row, true);
            ASSERT_NE(cell, nullptr) << name;
            // rfind with start position 0 can match only at the very beginning, which makes it a
            // prefix test. Lines, the filter and days are the rows that must refuse selection.
            const bool meeting = name != "line" && name != "filter" && name.rfind("day:", 0) != 0;
            EXPECT_EQ(list()->shouldSelectItem(outline(), outline()->itemAtRow(row)), meeting) << name;
            ns::Object* item = outline()->itemAtRow(row);
            if (name.rfind("day:", 0) == 0) {
                EXPECT_EQ(cell->identifier(), "HeaderCell");
                EXPECT_TRUE(outline()->isItemExpanded(item)) << name;
                // The cell holds and shows its own row's day.
                auto* header = dynamic_cast<ns::TableCellView*>(cell);
                ASSERT_NE(header, nullptr) << name;
                // Comparing the object itself, not its text, catches a cell that still holds
                // another row's item after the outline has reused it.
                EXPECT_EQ(header->objectValue().objectValue().get(), item) << name;
                EXPECT_EQ(header->textField()->stringValue(), dynamic_cast<KLMeetingDay*>(item)->formattedDateString());
            } else if (meeting) {
                EXPECT_EQ(cell->identifier(), name == "PMI" ? "PMICell" : "DataCell") << name;
                auto* entry = dynamic_cast<KLMeetingListCellView*>(cell);
                ASSERT_NE(entry, nullptr) << name;
                EXPECT_EQ(entry->objectValue().objectValue().get(), item) << name;
                auto* meetingItem = dynamic_cast<KLMeetingListItem*>(item);
                // The personal meeting's row shows its number where the other rows show their
                // topic.
                EXPECT_EQ(entry->txtTopic()->stringValue(), name == "PMI" ? meetingItem->desNumber() : meetingItem->topic);
                if (name != "PMI") {
                    EXPECT_EQ(entry->txtDescription()->stringValue(), meetingItem->detail()) << name;
                }
            }
        }
        // Each case gets a fresh module. Ending on SetUp() leaves one live fixture for the
        // TearDown() that gtest runs after the test, so the calls stay paired even when an ASSERT
        // leaves the loop early.
        TearDown();
        SetUp();
    }
}

TEST_F(MeetingsBriefListTest, AnEmptySegmentShowsItsEmptyPageAndAReloadKeepsTheScrollPlace)
{
    ASSERT_NE(openMeetings(), nullptr);
    showSegment(1);
    EXPECT_EQ(list()->tabView()->selectedTabViewItem(), list()->itemEmpty());
    KLMeetingListEmptyItem* empty = list()->itemEmpty();
    EXPECT_EQ(empty->type(), KLMeetingListEmptyItem::kTypeRecorded);
    EXPECT_FALSE(empty->txtNoMeeting()->isHidden());
    EXPECT_EQ(empty->txtNoMeeting()->stringValue(), "No Recorded Meetings");
    EXPECT_TRUE(empty->btnAddCalendar()->isHidden());
    // The same type again leaves the page as it is.
    const unsigned updates = empty->updateCount();
    empty->setType(KLMeetingListEmptyItem::kTypeRecorded);
    EXPECT_EQ(empty->updateCount(), updates);

    showSegment(0);
    // Thirty meeting rows at 90 points make at least 2700 points of content, enough for a scroll
    // position of 700 to be a real place in the list.
    for (int i = 0; i < 30; ++i)
        addMeeting(81000000100 + i, "Meeting " + std::to_string(i), 3600 + i * 600);
    announce();
    ns::ClipView* clip = list()->scrollView()->contentView();
    clip->scrollToPoint(ns::Point(0, 700));
    // Moving the clip view directly bypasses the scroll view, so the scroll view is told to catch
    // up before the reload is tried.
    list()->scrollView()->reflectScrolledClipView(clip);
    list()->reloadListView();
    EXPECT_EQ(outline()->visibleRect().origin.y, 700);
}

TEST_F(MeetingsBriefListTest, TheEmptyUpcomingPageOffersACalendarWhenOneShouldBeConnected)
{
    // The account uses calendars but none is reachable: banner and page say so.
    core().setAnswer(kBriefProfile, 0, 106, ns::Value(int64_t{1}));
    ASSERT_NE(openMeetings(), nullptr);
    ASSERT_TRUE(KLMeetingListHelper::sharedHelper()->needAddCalendarConfigItem());
    // The changed answer does not announce itself, so the update that a calendar change would
    // bring is called by hand.
    list()->calendarConfigUpdated();
    KLMeetingListEmptyItem* empty = list()->itemEmpty();
    // Setting the type the page already has leaves it untouched. Going through Recorded first
    // makes the step to Upcoming a real change, so the page is built with the calendar need in
    // force.
    empty->setType(KLMeetingListEmptyItem::kTypeRecorded);
    empty->setType(KLMeetingListEmptyItem::kTypeUpcoming);
    EXPECT_TRUE(empty->txtNoMeeting()->isHidden());
    EXPECT_EQ(empty->txtInformative()->stringValue(), "Add a calendar");
    EXPECT_FALSE(empty->btnAddCalendar()->isHidden());
    // The two layouts compete by priority: 999 against 100 lets the one with the banner win. When
    // the need goes away its priority drops to 100 and the banner hides.
    EXPECT_EQ(list()->layoutWithCalendarViewPriority(), 999);
    EXPECT_EQ(list()->layoutWithoutCalendarViewPriority(), 100);
    // Without the need: the plain page, no banner.
    core().setAnswer(kBriefProfile, 0, 106, ns::Value(int64_t{0}));
    // This time the update alone must renew the page that is already showing, without any change
    // of type.
    list()->calendarConfigUpdated();
    EXPECT_FALSE(empty->txtNoMeeting()->isHidden());
    EXPECT_EQ(empty->txtNoMeeting()->stringValue(), "No Upcoming Meetings");
    EXPECT_TRUE(empty->btnAddCalendar()->isHidden());
    EXPECT_TRUE(list()->calendarView()->isHidden());
    EXPECT_EQ(list()->layoutWithCalendarViewPriority(), 100);
    core().setAnswer(kBriefProfile, 0, 106, ns::Value(int64_t{1}));
    list()->calendarConfigUpdated();
    EXPECT_FALSE(list()->calendarView()->isHidden());
}

TEST_F(MeetingsBriefListTest, UpdatesKeepTheChosenRowByTheRulesOfEachSegment)
{
    ASSERT_NE(openMeetings(), nullptr);
    addMeeting(81000000201, "Soon", 600);
    addMeeting(81000000202, "Later", 7200);
    addMeeting(81000000203, "Tomorrow's", 86400 + 600);
    announce();
    EXPECT_EQ(chosen(), "Soon") << "the next meeting is chosen";

    struct Case {
        const char* name;
        std::string choose;
        std::function<void(MeetingsBriefListTest&)> update;
        std::string expected;
    };
    // These cases run one after another on the same list, so their order matters. The last one
    // moves the clock past the first meeting, after which the earlier expectations of "Soon" would
    // no longer hold.
    const Case upcoming[] = {
        {"a meeting still to come stays", "Later", [](MeetingsBriefListTest& t) { t.announce(); }, "Later"},
        {"the personal meeting gives way to the next", "PMI", [](MeetingsBriefListTest& t) { t.announce(); }, "Soon"},
        {"the meeting state keeps the personal meeting", "PMI", [](MeetingsBriefListTest& t) { t.inMeeting(0); }, "PMI"},
        {"a meeting that ended gives way", "Soon",
         [](MeetingsBriefListTest& t) {
             // "Soon" starts after 10 minutes and lasts 30, so it is over at minute 40. Moving on
             // 45 minutes puts it in the past while "Later", two hours out, is still to come.
             t.runFor(45 * 60);
             t.announce();
         },
         "Later"},
    };
    for (const auto& c : upcoming) {
        SCOPED_TRACE(c.name);
        const long row = rowOf(c.choose);
        ASSERT_GE(row, 0);
        // The second argument false replaces the selection instead of extending it, so exactly the
        // named row is chosen before the update.
        outline()->selectRowIndexes(ns::IndexSet(size_t(row)), false);
        runUntilIdle();
        c.update(*this);
        EXPECT_EQ(chosen(), c.expected);
        // The item the controller works with must be the very object in the selected row, not an
        // older copy from before the update.
        EXPECT_EQ(list()->currentItem().get(), outline()->itemAtRow(outline()->selectedRow()));
    }

    // Recorded: the same row while it exists, else the first meeting row.
    fire("meeting", {"history", "11", "81000000011", "Standup", "3600", "30"});
    fire("meeting", {"history", "12", "81000000012", "Retro", "7200", "30"});
    showSegment(1);
    EXPECT_EQ(chosen(), "Standup");
    outline()->selectRowIndexes(ns::IndexSet(size_t(rowOf("Retro"))), false);
    // A recording event renews the list without removing anything, so the chosen row survives
    // although it is not the first one.
    fire("meeting", {"recording", "12", "/rec/Retro"});
    EXPECT_EQ(chosen(), "Retro");
    // Dropping the last history entry takes Retro away in the core. The list learns of it with the
    // next event, and the choice falls back to the first meeting row.
    helper().history().pop_back();
    fire("meeting", {"recording", "11", "/rec/Standup"});
    EXPECT_EQ(chosen(), "Standup");
}

TEST_F(MeetingsBriefListTest, AnUpdateShowingTheSameKeepsTheRowsAndAChangedFieldIsShown)
{
    ASSERT_NE(openMeetings(), nullptr);
    addMeeting(81000000201, "Soon", 600);
    simcore::SimMeetingItem& later = addMeeting(81000000202, "Later", 7200);
    announce();
    const long laterRow = rowOf("Later");
    ASSERT_GE(laterRow, 0);
    outline()->selectRowIndexes(ns::IndexSet(size_t(laterRow)), false);
    runUntilIdle();
    const std::vector<std::string> before = rows();
    // These raw pointers are only compared later and never read through, because an update may
    // replace the objects behind them.
    ns::Object* soonEntry = outline()->itemAtRow(rowOf("Soon"));
    ns::Object* laterEntry = outline()->itemAtRow(laterRow);
    ns::Object* today = outline()->itemAtRow(rowOf("day:0"));
    KLMeetingListCellView* laterCell = cellAt(laterRow);
    ASSERT_NE(laterCell, nullptr);

    // The core lists the same meetings again: nothing is made anew.
    announce();
    // Equal names alone would also pass after a full rebuild. The pointer checks prove that the
    // entries, the day and the cell were kept as they were.
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(outline()->itemAtRow(rowOf("Soon")), soonEntry);
    EXPECT_EQ(outline()->itemAtRow(laterRow), laterEntry);
    EXPECT_EQ(outline()->itemAtRow(rowOf("day:0")), today);
    EXPECT_EQ(cellAt(laterRow), laterCell);
    EXPECT_EQ(chosen(), "Later");
    EXPECT_EQ(list()->currentItem().get(), laterEntry);

    // One field changed: its row shows it, the unchanged entry keeps its
    // object and the choice stays on the changed meeting.
    later.SetTopic("Later, renamed");
    announce();
    const long renamed = rowOf("Later, renamed");
    ASSERT_GE(renamed, 0) << ::testing::PrintToString(rows());
    // A changed meeting gets a new entry object, so the choice has to follow the meeting and not
    // the old pointer, while the unchanged neighbour keeps its object.
    EXPECT_NE(outline()->itemAtRow(renamed), laterEntry);
    ASSERT_NE(cellAt(renamed), nullptr);
    EXPECT_EQ(cellAt(renamed)->txtTopic()->stringValue(), "Later, renamed");
    EXPECT_EQ(outline()->itemAtRow(rowOf("Soon")), soonEntry);
    EXPECT_EQ(chosen(), "Later, renamed");

    // A start moved to tomorrow takes the entry under a day of its own.
    later.SetStartTime(int64_t(ns::Date::now().timeIntervalSince1970()) + 86400 + 3600);
    announce();
    // "Soon" stays alone under today, and the moved meeting brings a line and a day of its own:
    // seven rows in place of five.
    EXPECT_EQ(rows(), (std::vector<std::string>{"PMI", "line", "day:0", "Soon", "line", "day:1", "Later, renamed"}));
    EXPECT_EQ(outline()->itemAtRow(rowOf("Soon")), soonEntry);
}

TEST_F(MeetingsBriefListTest, SelectingAnItemFindsItsRowWhereverItIsRowZeroIncluded)
{
    KLMeetingListMgr* meetings = openMeetings();
    ASSERT_NE(meetings, nullptr);
    addMeeting(81000000301, "Design review", 600);
    announce();
    showSegment(1);
    KLMeetingListHelper* lists = KLMeetingListHelper::sharedHelper();
    // From Recorded, the personal meeting in row 0 is found and chosen.
    meetings->showMeetingListItem(lists->PMIItem());
    runUntilIdle();
    EXPECT_EQ(list()->displayType(), KLMeetingListBriefViewController::kDisplayUpcoming);
    EXPECT_EQ(outline()->selectedRow(), 0);
    EXPECT_EQ(list()->currentItem(), lists->PMIItem());
    EXPECT_EQ(meetings->btnJoin()->title(), "Start");
    // An item that is not listed leaves the choice.
    list()->selectItem(KLMeetingListItem::lineItem());
    EXPECT_EQ(outline()->selectedRow(), 0);

    // A link to the recordings or the scheduled meetings picks the segment.
    KLPTMeetingManager::shareInstance()->showRecordList();
    runUntilIdle();
    EXPECT_EQ(list()->displayType(), KLMeetingListBriefViewController::kDisplayRecorded);
    KLPTMeetingManager::shareInstance()->showUpComingList();
    runUntilIdle();
    EXPECT_EQ(list()->displayType(), KLMeetingListBriefViewController::kDisplayUpcoming);
    // Coming back to the upcoming list chooses the next meeting again, not the personal meeting
    // that was chosen before the switch.
    EXPECT_EQ(chosen(), "Design review");
}

// One case of the arrow key walk. The keys are pressed in order starting from "A", or from no
// selection when clearSelection is set; marked and chosen are compared only after the last key.
struct HoverCase {
    const char* name;
    bool clearSelection;
    std::vector<uint16_t> keys;
    std::string marked;
    std::string chosen;
};

TEST_F(MeetingsBriefListTest, TheArrowsWalkTheHoverMarkOverMeetingsAndSpaceChoosesIt)
{
    ASSERT_NE(openMeetings(), nullptr);
    addMeeting(81000000401, "A", 600);
    addMeeting(81000000402, "B", 7200);
    addMeeting(81000000403, "C", 86400 + 600);
    announce();
    ASSERT_EQ(rows(), (std::vector<std::string>{"PMI", "line", "day:0", "A", "B", "line", "day:1", "C"}));
    constexpr uint16_t down = KLMeetingListBriefViewController::kKeyDown;
    constexpr uint16_t up = KLMeetingListBriefViewController::kKeyUp;
    constexpr uint16_t space = KLMeetingListBriefViewController::kKeySpace;
    // The rows are numbered 0 to 7 with "A" in row 3. Down goes to "B" in row 4, and the next
    // press skips rows 5 and 6 to reach "C" in row 7. Up from row 3 skips the day and the line to
    // the personal meeting in row 0. Without a start, row 1 is a line and row 2 a day, so the mark
    // lands on "A".
    const HoverCase cases[] = {
        {"down from the chosen row", false, {down}, "B", "A"},
        {"down skips the line and the day", false, {down, down}, "C", "A"},
        {"down stops at the last row", false, {down, down, down, down}, "C", "A"},
        {"up skips the day and the line", false, {up}, "PMI", "A"},
        {"up stops at the first row", false, {up, up, up}, "PMI", "A"},
        {"no mark and no choice: the walk starts at row 1", true, {down}, "A", "-"},
        {"space chooses the marked row", false, {down, space}, "B", "B"},
        {"another key does nothing", false, {0}, "-", "A"},
    };
    ns::Window* window = mainMgr()->window();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This clears the hover mark of the previous case. Otherwise the walk would go on from
        // there instead of from the chosen row.
        list()->viewWillDisappear();
        outline()->selectRowIndexes(ns::IndexSet(size_t(rowOf("A"))), false);
        if (c.clearSelection) {
            // A list that requires a selection would keep a row chosen, so empty selection is
            // allowed first. Later cases are not disturbed, as each one selects "A" again.
            outline()->setAllowsEmptySelection(true);
            outline()->deselectAll();
        }
        window->makeFirstResponder(outline());
        for (uint16_t key : c.keys)
            press(key, key == space ? " " : key == 0 ? "a" : "");
        EXPECT_EQ(marked(), c.marked);
        EXPECT_EQ(chosen(), c.chosen);
        if (KLMeetingListRowView* hovered = list()->latestHoveredRowView()) {
            EXPECT_TRUE(hovered->hovered());
        }
    }

    // While the host filter has the focus both arrows are swallowed.
    scheduleFor("boss@corvane.example", "Ann");
    announce();
    list()->viewWillDisappear();
    ASSERT_GE(rowOf("filter"), 0);
    // Asking for the row's view brings the filter cell into being, so that there is a filter
    // button to focus.
    outline()->viewAtColumn(0, rowOf("filter"), true);
    // Keyboard access to every control lets the filter button take the focus.
    const bool fullAccess = ns::Control::isFullKeyboardAccessEnabled();
    ns::Control::setFullKeyboardAccessEnabled(true);
    const bool focused = window->makeFirstResponder(list()->filterView()->filterButton());
    ns::Control::setFullKeyboardAccessEnabled(fullAccess);
    ASSERT_TRUE(focused);
    ASSERT_EQ(window->firstResponder(), list()->filterView()->filterButton());
    const std::string before = marked();
    for (uint16_t key : {down, up}) {
        // The interception is called directly because its result is what counts: true means the
        // key is used up, and false for the letter lets normal handling go on.
        auto event = ns::Event::keyEvent(ns::EventType::KeyDown, key, "", window);
        EXPECT_TRUE(list()->outlineViewInterceptKeyDown(list()->listView(), *event));
    }
    EXPECT_EQ(marked(), before);
    auto letter = ns::Event::keyEvent(ns::EventType::KeyDown, 0, "a", window);
    EXPECT_FALSE(list()->outlineViewInterceptKeyDown(list()->listView(), *letter));
    // The filter row is the list's one key view; the chosen row may become key.
    auto keyViews = list()->outlineViewCanBecomeKeyViews(list()->listView());
    ASSERT_TRUE(keyViews.has_value());
    ASSERT_EQ(keyViews->size(), 1u);
    // The key view is the row's cell that holds the filter, one level above the filter view
    // itself.
    EXPECT_EQ(keyViews->front().get(), list()->filterView()->superview());
    EXPECT_TRUE(list()->outlineViewShouldBecomeKeyView(list()->listView(), outline()->itemAtRow(outline()->selectedRow())));
    EXPECT_FALSE(list()->outlineViewShouldBecomeKeyView(list()->listView(), outline()->itemAtRow(rowOf("C"))));
}

TEST_F(MeetingsBriefListTest, ThePointerMarksMeetingRowsOnly)
{
    ASSERT_NE(openMeetings(), nullptr);
    addMeeting(81000000411, "A", 600);
    addMeeting(81000000412, "B", 7200);
    announce();
    ns::Window* window = mainMgr()->window();
    auto moveTo = [&](long row) {
        const ns::Rect rect = outline()->rectOfRow(row);
        // The point lies 40 in from the left and halfway down the row, clear of the borders to its
        // neighbours. It is then converted to window coordinates, which is what a mouse event
        // carries.
        const ns::Point inList(rect.origin.x + 40, rect.origin.y + rect.size.height / 2);
        auto event = ns::Event::mouseEvent(ns::EventType::MouseMoved, outline()->convertPointToView(inList, nullptr), window);
        list()->mouseMovedOnView(list()->scrollView(), *event);
    };
    moveTo(rowOf("B"));
    EXPECT_EQ(marked(), "B");
    moveTo(rowOf("line"));
    // A line is a one-point gap between meetings, so crossing it must not make the mark flicker,
    // whereas a day header counts as leaving the meetings.
    EXPECT_EQ(marked(), "B") << "a line keeps the mark";
    moveTo(rowOf("day:0"));
    EXPECT_EQ(marked(), "-") << "a day clears it";
    moveTo(rowOf("A"));
    EXPECT_EQ(marked(), "A");
    auto exit = ns::Event::mouseEvent(ns::EventType::MouseExited, ns::Point(1, 1), window);
    list()->mouseExitedView(list()->scrollView(), *exit);
    EXPECT_EQ(marked(), "-");
}

// One case of the More menu table. prepare returns the name of the row to open, which may be "PMI"
// or a topic, and entries uses the notation of moreMenuOf().
struct MoreMenuCase {
    const char* name;
    std::function<std::string(MeetingsBriefListTest&)> prepare;  // answers the row's name
    std::vector<std::string> entries;
};

TEST_F(MeetingsBriefListTest, TheMoreMenuOffersWhatEachRowAllows)
{
    const MoreMenuCase cases[] = {
        {"hosted meeting",
         [](MeetingsBriefListTest& t) { t.addMeeting(81000000501, "Review", 600); return std::string("Review"); },
         {"Copy Invitation", "Edit", "Delete", "-", "Join from a Room"}},
        {"someone else's meeting",
         [](MeetingsBriefListTest& t) { t.addMeeting(81000000502, "Theirs", 600, false); return std::string("Theirs"); },
         {}},
        {"someone else's meeting in companion mode",
         [](MeetingsBriefListTest& t) {
             // With this answer the menu of someone else's meeting gains the room entry. The
             // preceding case has the same meeting without it and expects nothing at all.
             t.core().setAnswer(kBriefApp, 3, 31, ns::Value(true));
             t.addMeeting(81000000503, "Theirs", 600, false);
             return std::string("Theirs");
         },
         {"Join from a Room"}},
        {"webinar",
         [](MeetingsBriefListTest& t) {
             // The flag is set on the simulated meeting before announce() delivers it. It takes
             // away both copying the invitation and deleting, while a recurring web meeting loses
             // only Delete.
             t.addMeeting(81000000504, "Webinar", 600).numbers[96] = 1;
             return std::string("Webinar");
         },
         {"Edit", "-", "Join from a Room"}},
        {"recurring web meeting",
         [](MeetingsBriefListTest& t) {
             t.addMeeting(81000000505, "Weekly", 600).numbers[97] = 1;
             return std::string("Weekly");
         },
         {"Copy Invitation", "Edit", "-", "Join from a Room"}},
        {"personal meeting", [](MeetingsBriefListTest&) { return std::string("PMI"); },
         {"Copy Invitation", "Edit", "-", "Join from a Room"}},
        {"the meeting in progress",
         [](MeetingsBriefListTest& t) {
             t.addMeeting(81000000506, "Running", 600);
             // The meeting is listed first and only then reported as running. While it runs, Edit
             // and Delete are gone and joining from a room stays visible but disabled.
             t.announce();
             t.inMeeting(81000000506);
             return std::string("Running");
         },
         {"Copy Invitation", "-", "Join from a Room*"}},
        {"converted local recording with audio",
         [](MeetingsBriefListTest& t) {
             // The pair of ones makes the recording playable as video and as audio, and the pair
             // of zeros in the next case offers Convert instead. The answer is set before the
             // recording event that makes the module look at the files.
             t.core().setAnswer(kBriefRecord, 0, 24, ns::Value(ns::Array{1, 1}));
             t.fire("meeting", {"history", "11", "81000000011", "Local", "3600", "30"});
             t.fire("meeting", {"recording", "11", "/rec/Local"});
             t.showSegment(1);
             return std::string("Local");
         },
         {"Play Video", "Play Audio Only", "Delete"}},
        {"local recording not converted",
         [](MeetingsBriefListTest& t) {
             t.core().setAnswer(kBriefRecord, 0, 24, ns::Value(ns::Array{0, 0}));
             t.fire("meeting", {"history", "11", "81000000011", "Local", "3600", "30"});
             t.fire("meeting", {"recording", "11", "/rec/Local"});
             t.showSegment(1);
             return std::string("Local");
         },
         {"Convert", "Delete"}},
        {"cloud recording",
         [](MeetingsBriefListTest& t) {
             // The extra word and a web address instead of a file path make this a cloud
             // recording, for which none of the local file actions is offered.
             t.fire("meeting", {"history", "12", "81000000012", "Cloud", "3600", "30", "cmr"});
             t.fire("meeting", {"recording", "12", "https://kelo.example/rec/play/abc"});
             t.showSegment(1);
             return std::string("Cloud");
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(openMeetings(), nullptr);
        const std::string row = c.prepare(*this);
        announce();
        EXPECT_EQ(moreMenuOf(row), c.entries);
        // The cases change answers in the core that would leak into the next one, so the module
        // and the core are set up afresh each time.
        TearDown();
        SetUp();
    }
}

TEST_F(MeetingsBriefListTest, MoreMenuEntriesActOnTheirRowNotOnTheChosenOne)
{
    ASSERT_NE(openMeetings(), nullptr);
    // Each meeting gets its own invitation text, so the pasteboard shows which of the two the menu
    // acted on.
    addMeeting(81000000601, "First", 600).texts[57] = "Join the first";
    addMeeting(81000000602, "Second", 7200).texts[57] = "Join the second";
    announce();
    ASSERT_EQ(chosen(), "First");

    moreMenuOf("Second");
    chooseMoreEntry("Copy Invitation");
    // Copying is given half a second of virtual time before the pasteboard is read.
    runFor(0.5);
    EXPECT_EQ(ns::Pasteboard::general().stringForType(ns::PasteboardTypeString), "Join the second");

    // Delete asks; the row's meeting goes even when the choice moves.
    moreMenuOf("Second");
    chooseMoreEntry("Delete");
    // The selection moves while the question is still open. The answer must apply to the row whose
    // menu was used, not to whatever is chosen by then.
    outline()->selectRowIndexes(ns::IndexSet(size_t(rowOf("First"))), false);
    ASSERT_TRUE(pressSheetButton("Yes"));
    auto deleted = core().recorder().callsTo(kBriefMeetings, 0, 15);
    // One call with the second meeting's number shows both that the right meeting was deleted and
    // that the first was left alone.
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted.front().arguments.at(0).toInt64(), 81000000602);

    // The row's Join button starts its own meeting.
    core().recorder().clear();
    KLMeetingListCellView* second = cellAt(rowOf("Second"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->btnJoin()->title(), "Start");
    // "First" is still the chosen row, so a button that started the selection instead of its own
    // row would send the wrong number here.
    second->btnJoin()->performClick(nullptr);
    runUntilIdle();
    auto started = core().recorder().callsTo(kBriefApp, 2, 35);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started.front().arguments.at(0).toInt64(), 81000000602);

    // A menu whose item is gone does nothing.
    list()->onCopyInvitation(nullptr);
    list()->onMore(nullptr);
    // A null sender is ignored, and the menu opened earlier stays in place instead of being
    // replaced or dropped.
    EXPECT_NE(list()->moreMenu(), nullptr);
}

TEST_F(MeetingsBriefListTest, TheHostFilterListsHostsAndStoresTheChoiceThroughTheCore)
{
    // The other host is known before sign-in, so the filter row is there from the first list on.
    scheduleFor("boss@corvane.example", "Ann");
    ASSERT_NE(openMeetings(), nullptr);
    addMeeting(81000000701, "Design review", 600);
    announce();
    ASSERT_GE(rowOf("filter"), 0);
    outline()->viewAtColumn(0, rowOf("filter"), true);
    KLMeetingFilterButton* button = list()->filterView()->filterButton();
    EXPECT_EQ(button->name(), "Everyone");

    // Reads the hosts menu as "tag title", with " *" after the entry that is ticked, so that one
    // comparison covers order, tags and the tick.
    auto menuState = [&]() {
        std::vector<std::string> out;
        for (const auto& entry : list()->filterHostsMenu()->itemArray())
            out.push_back(std::to_string(entry->tag()) + " " + entry->title() +
                          (entry->state() == ns::MenuItemState::On ? " *" : ""));
        return out;
    };
    struct Case {
        long choose;  // tag
        std::string title;
        std::string stored;
        std::vector<std::string> menu;
    };
    // The filter starts on "Everyone", so going through 2, 1 and 0 makes each choice a real
    // change. Everyone is stored as an empty host ID.
    const Case cases[] = {
        {2, "Ann", "boss@corvane.example", {"0 Everyone", "1 Me", "2 Ann *"}},
        {1, "Me", kBriefSelf, {"0 Everyone", "1 Me *", "2 Ann"}},
        {0, "Everyone", "", {"0 Everyone *", "1 Me", "2 Ann"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        list()->onFilterMeetings(button);
        ASSERT_NE(list()->filterHostsMenu(), nullptr);
        EXPECT_TRUE(list()->filterHostsMenu()->shown());
        // The tag serves as the index here, which works because the tags 0 to 2 match the entries'
        // positions.
        list()->filterHostsMenu()->chooseItemAtIndex(c.choose);
        runUntilIdle();
        EXPECT_EQ(button->name(), c.title);
        EXPECT_EQ(list()->filterHostID(), c.stored);
        auto sets = core().recorder().callsTo(kBriefMeetings, 0, 67);
        ASSERT_FALSE(sets.empty());
        // The recorder is not cleared between the cases, so the latest call is the one that
        // belongs to this choice.
        EXPECT_EQ(sets.back().arguments.at(0).toString(), c.stored);
        // The menu is built again so that its tick comes from the stored choice and not from the
        // click.
        list()->initFilterHostsMenu();
        EXPECT_EQ(menuState(), c.menu);
    }
    // The core kept the choice where the next sign-in reads it.
    list()->filterMeetings(list()->filterHostsMenu()->itemArray()[2].get());
    Rnx::CStringT<char> kept;
    ASSERT_TRUE(Rnx::GetKeloAppPropData()->GetString("meetinglist.filter.hostid", kept, "KeloChat", 0));
    EXPECT_EQ(std::string(kept), "boss@corvane.example");
}

TEST_F(MeetingsBriefListTest, ARefreshIsBusyUntilTheAnswerOrSixtySecondsAndAFailureShowsTheErrorPage)
{
    KLMeetingListMgr* meetings = openMeetings();
    ASSERT_NE(meetings, nullptr);
    addMeeting(81000000801, "Design review", 600);
    announce();
    // The core takes the request but never answers.
    core().setAnswer(kBriefMeetings, 0, 20, ns::Value(int64_t{0}));
    core().recorder().clear();
    list()->refreshButton()->performClick(nullptr);
    // This is checked without letting the run loop turn, so the page must go busy within the click
    // itself. There is no current item meanwhile.
    EXPECT_TRUE(list()->tabView()->isHidden());
    EXPECT_FALSE(list()->indicator()->isHidden());
    EXPECT_EQ(list()->currentItem(), nullptr);
    EXPECT_EQ(core().recorder().callsTo(kBriefMeetings, 0, 20).size(), 1u);
    // At 59 seconds the list still waits. Two more seconds make 61, just past the limit of 60, and
    // the list comes back without any answer.
    runFor(59);
    EXPECT_TRUE(list()->tabView()->isHidden());
    runFor(2);
    EXPECT_FALSE(list()->tabView()->isHidden());
    EXPECT_TRUE(list()->indicator()->isHidden());
    // An answer ends the busy state at once.
    core().setAnswer(kBriefMeetings, 0, 20, ns::Value(int64_t{1}));
    list()->refreshButton()->performClick(nullptr);
    EXPECT_TRUE(list()->tabView()->isHidden());
    runUntilIdle();
    EXPECT_FALSE(list()->tabView()->isHidden());
    EXPECT_EQ(chosen(), "Design review");

    // A failed update shows the error page, or the list in the editions
    // that keep it.
    struct Case {
        KLProductBuildMgr::Edition edition;
        bool errorPage;
    };
    // The first edition shows the error page and the other four keep the list. Each round ends
    // with a good update, so the next failure starts from the list again.
    for (const Case& c : {Case{KLProductBuildMgr::Edition::KeloApp, true}, Case{KLProductBuildMgr::Edition::QWD, false},
                          Case{KLProductBuildMgr::Edition::Halcyra, false}, Case{KLProductBuildMgr::Edition::QH, false},
                          Case{KLProductBuildMgr::Edition::Vardo, false}}) {
        KLProductBuildMgr::setEdition(c.edition);
        fire("meeting", {"fail", "1001"});
        EXPECT_EQ(list()->tabView()->selectedTabViewItem(), c.errorPage ? list()->itemError() : list()->itemList())
            << int(c.edition);
        announce();
        EXPECT_EQ(list()->tabView()->selectedTabViewItem(), list()->itemList());
    }
}

TEST_F(MeetingsBriefListTest, ARowShowsItsButtonsOnlyInTheCompressedWindowInvertedOnTheFocusedChoice)
{
    ASSERT_NE(openMeetings(), nullptr);
    addMeeting(81000000901, "Design review", 600);
    announce();
    KLMeetingListCellView* pmi = cellAt(rowOf("PMI"));
    ASSERT_NE(pmi, nullptr);
    EXPECT_EQ(pmi->txtTopic()->stringValue(), KLMeetingListHelper::sharedHelper()->PMIItem()->desNumber());
    EXPECT_EQ(pmi->txtDescription()->stringValue(), "My Personal Meeting ID (PMI)");
    const long row = rowOf("Design review");
    KLMeetingListCellView* cell = cellAt(row);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->txtTopic()->stringValue(), "Design review");
    EXPECT_EQ(cell->btnMore()->accessibilityLabel(), "more meeting option");
    ASSERT_EQ(chosen(), "Design review");

    // Wide window: no column whatever the state; texts end 26 before the edge.
    cell->setHovered(true);
    EXPECT_TRUE(cell->viewButtonContainer()->isHidden());
    EXPECT_EQ(ns::maxX(cell->txtTopic()->frame()), cell->bounds().size.width - 26);

    KLMasterWindow* window = mainMgr()->masterWindow();
    window->setCompressed(true);
    // The window gets two seconds of virtual time to settle into its new size. The cell is then
    // fetched again, as the earlier pointer may no longer be the row's view.
    runFor(2);
    cell = cellAt(rowOf("Design review"));
    ASSERT_NE(cell, nullptr);
    cell->setSelected(true);
    ns::View* column = cell->viewButtonContainer();
    EXPECT_FALSE(column->isHidden());
    EXPECT_GE(cell->btnJoin()->frame().size.width, 54);
    EXPECT_EQ(cell->btnMore()->frame().size.width, cell->btnJoin()->frame().size.width);
    // The extra 4 is a margin of 2 on each side of the button. With the least button width of 54
    // the column is 58 wide, starts 78 before the cell's right edge, and the texts end another 26
    // before that.
    EXPECT_EQ(column->frame().size.width, cell->btnJoin()->frame().size.width + 4);
    EXPECT_EQ(column->frame().origin.x, cell->bounds().size.width - column->frame().size.width - 20);
    EXPECT_EQ(ns::maxX(cell->txtTopic()->frame()), column->frame().origin.x - 26);
    EXPECT_EQ(cell->btnJoin()->frame().origin, ns::Point(2, 29));
    EXPECT_EQ(cell->btnMore()->frame().origin, ns::Point(2, 1));

    // On the focused choice the row itself is dark, so Join is inverted to a blue title on white,
    // while More takes the blue background.
    cell->setInDarkBackground(true);
    EXPECT_EQ(cell->txtTopic()->textColor()->hexString(), ns::Color::white()->hexString());
    EXPECT_EQ(cell->btnJoin()->backgroundColor()->hexString(), ns::Color::white()->hexString());
    EXPECT_EQ(cell->btnJoin()->titleColor()->hexString(), kl_color::klBlue()->hexString());
    EXPECT_EQ(cell->btnMore()->backgroundColor()->hexString(), kl_color::klBlue()->hexString());
    cell->setInDarkBackground(false);
    EXPECT_EQ(cell->txtTopic()->textColor()->hexString(), kl_color::klDark()->hexString());
    EXPECT_EQ(cell->btnJoin()->backgroundColor()->hexString(), kl_color::klBlue()->hexString());
    EXPECT_EQ(cell->btnMore()->borderColor()->hexString(), "#E4E4ED");
    // Either state alone keeps the buttons visible, so both are switched off before the column is
    // expected to hide.
    cell->setSelected(false);
    cell->setHovered(false);
    EXPECT_TRUE(column->isHidden());
    window->setCompressed(false);
    runFor(2);
}

} // namespace
} // namespace ptuitest
