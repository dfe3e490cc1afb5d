// The Home tab's upcoming-meeting panel and the compressed window's banner,
// in the real main window against the simulated core on the virtual minute
// clock: which page shows, the strip under the pages, the count-downs of
// the list page and the banner, the banner's button and detail popover,
// and the more-actions menu with its actions.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "home/KLHomeMgr.h"
#include "home/KLHomeMultipleUpcomingItem.h"
#include "home/KLHomeSingleUpcomingItem.h"
#include "home/KLHomeUpcomingBannerView.h"
#include "home/KLHomeUpcomingTableCellView.h"
#include "home/KLHomeUpcomingViewController.h"
#include "home/KLMeetingListHelper.h"
#include "home/KLMeetingListItem.h"
#include "home/KLMeetingListMgr.h"
#include "main_window/KLBannerItem.h"
#include "main_window/KLMainTabsMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLClock.h"
#include "KCommonUI/KLClockWatcherField.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLLine.h"
#include "KCommonUI/KLPopoverController.h"

#include "ns/Locale.h"
#include "ns/MenuItem.h"
#include "ns/TabView.h"
#include "ns/TabViewItem.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "ns/TimeZone.h"
#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimMeetingItem.h"

#include <functional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Drives the signed-in main window and reads back what the user would see, with the simulated core
// supplying the answers and recording the calls made to it. A test opens Home with openHome, adds
// meetings to the core's helper, publishes them with announce, then checks widgets, menus or
// recorded calls. Start times and runTo both count from started_, so checks depend on time left
// and not on how long sign-in took. Core answers are set before the event or sign-in that makes
// the window read them.
constexpr const char* kPanelApp = simcore::SimCVPTAppAPI::kInterface;
constexpr const char* kPanelMeetings = simcore::SimMeetingHelper::kInterface;
constexpr const char* kPanelSelf = "me@corvane.example";

// The helpers that return widgets go through the managers on each call and do not check for null,
// so a test has to assert that openHome succeeded before it uses them.
class UpcomingPanelTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The tests compare whole English strings and count the meetings of the current day, so
        // neither language nor zone may come from the machine that runs them.
        ns::Locale::setCurrent(ns::Locale("en_US"));
        ns::TimeZone::setSystem(ns::TimeZone::withName("UTC"));
        ns::TimeZone::setDefault(std::nullopt);
        // Zero point for addMeeting and runTo: a meeting added at 600 has 270 seconds left after
        // runTo(330), whatever ran in between.
        started_ = ns::Date::now().timeIntervalSince1970();
    }

    // Signs in as the user who hosts the meetings added, shows Home.
    KLHomeMgr* openHome(const std::function<void()>& prepare = {})
    {
        // The same string is the hostID that addMeeting gives to the user's own meetings. The two
        // have to match for a meeting to offer Start instead of Join.
        core().setAnswer("ISCVPTUserProfile", 0, 37, ns::Value(std::string(kPanelSelf)));
        // Runs before sign-in, so that answers which decide Home's first page are already in place
        // when Home is built.
        if (prepare)
            prepare();
        // A failed sign-in gives null, and the caller's ASSERT_NE then ends the test before
        // panel() is used.
        if (!signIn())
            return nullptr;
        KLHomeMgr* home = tabs()->homeMgr();
        tabs()->selectItemWithAssociatedMgr(home);
        runUntilIdle();
        return home;
    }
    static KLMainTabsMgr* tabs() { return mainMgr()->mainTabsMgr(); }
    static KLHomeUpcomingViewController* panel() { return tabs()->homeMgr()->upcomingViewController(); }
    simcore::SimMeetingHelper& helper() { return core().meetingHelper(); }
    // A meeting starting that many seconds after the test began.
    simcore::SimMeetingItem& addMeeting(int64_t number, const std::string& topic, double startsAfter, bool host = true)
    {
        // The cast drops the fraction of a second, so a start can lie up to one second earlier
        // than asked. The checks stay well clear of minute boundaries and are not affected.
        simcore::SimMeetingItem& item = helper().addMeeting(number, topic, int64_t(started_ + startsAfter), 30);
        item.hostID = host ? kPanelSelf : "someone@corvane.example";
        return item;
    }
    void announce()
    {
        // Adding or changing an item in the helper alters the core's data; the announcement is
        // what makes the window take it up, and the idle run lets the panel finish updating before
        // anything is checked.
        helper().announceMeetingList();
        runUntilIdle();
    }
    // Runs the clock to that many seconds after the test began.
    void runTo(double secondsAfterStart) { runFor(started_ + secondsAfterStart - ns::Date::now().timeIntervalSince1970()); }
    // Zero means no meeting. For 81000000061 the core answers that number and state 2, and the
    // event carries "2"; for 0 it answers 0 and 0, and the event carries "0".
    void inMeeting(int64_t number)
    {
        // Both answers come before the event, because whatever handles the event may ask the core
        // at once and must find the new state.
        core().setAnswer(kPanelApp, 3, 3, ns::Value(number));
        core().setAnswer(kPanelApp, 3, 0, ns::Value(int64_t{number ? 2 : 0}));
        std::string error;
        // A failed assertion here leaves this helper but does not stop the calling test, which
        // goes on to its next line.
        ASSERT_TRUE(core().fireEvent("app-event", {"22", number ? "2" : "0"}, error)) << error;
        runUntilIdle();
    }
    void compress(bool compressed)
    {
        // The call is a toggle, so it is made only when the state differs; otherwise asking twice
        // for the compressed window would widen it again.
        if (mainMgr()->masterWindow()->isCompressed() != compressed)
            mainMgr()->masterWindow()->toggleCompress(nullptr);
        // Moves the virtual clock by one second, even when nothing was toggled. Tests that need an
        // exact moment use runTo afterwards, which is absolute and absorbs the second.
        runFor(1);
        ASSERT_EQ(mainMgr()->masterWindow()->isCompressed(), compressed);
    }
    // Whether the main window's banner strip shows the panel's banner.
    static bool bannerShown()
    {
        KLBannerItem* item = panel()->bannerItem();
        // Being the preferred item is not enough: it must also be active, the strip must be
        // visible, and the item's view must really sit in that strip.
        return tabs()->preferredBannerItem() == item && item->isActive() && !tabs()->bannerView()->isHidden() &&
               item->contentView()->superview() == tabs()->bannerView();
    }
    // Reads the field whether or not the banner is on screen, so tests pair it with bannerShown
    // where visibility matters.
    static std::string bannerText() { return panel()->txtBannerTitle()->stringValue(); }
    static std::string listTitle() { return panel()->multipleItem()->txtTitle()->stringValue(); }
    // What a button shows: "-" hidden, else its title, "*" when disabled.
    static std::string face(const KLButton* button)
    {
        // A missing button reads the same as a hidden one, so "-" does not prove that the button
        // exists.
        if (!button || button->isHidden())
            return "-";
        return button->title() + (button->isEnabled() ? "" : "*");
    }
    static std::vector<std::string> menuTitles(const KLHMenu& menu)
    {
        std::vector<std::string> titles;
        // Separators are tested first and give a bare "-", whatever their title or enabled state.
        // They also keep their place in the list, so positions here match those passed to
        // chooseItemAtIndex.
        for (const auto& item : menu.itemArray())
            titles.push_back(item->isSeparatorItem() ? "-" : item->title() + (item->isEnabled() ? "" : "*"));
        return titles;
    }
    // Counts from the last recorder clear, which is why tests clear the recorder just before the
    // click they want to measure.
    size_t callCount(const char* interface, int base, int slot)
    {
        return core().recorder().callsTo(interface, base, slot).size();
    }

    double started_ = 0;
};

// Follows one group of meetings through the stages of its titles. The checks bracket the points
// where a count-down begins: between 40 and 20 minutes ahead for the list page, between 20 and 12
// for the banner.
TEST_F(UpcomingPanelTest, ThreeMeetingsCountDownOnTheListPageAndTheCompressedBanner)
{
    ASSERT_NE(openHome(), nullptr);
    // Three meetings at the same minute, 40 and a half minutes ahead.
    const double start = 40 * 60 + 30;
    // The start lies at 2430 seconds and the later checks run 5 seconds past a minute, which
    // leaves 25 seconds to spare. At 1205, for example, 1225 seconds remain: 20 whole minutes.
    addMeeting(81000000041, "Design review", start);
    addMeeting(81000000042, "Budget", start);
    addMeeting(81000000043, "Hiring", start);
    announce();
    KLHomeUpcomingViewController* pane = panel();
    ASSERT_EQ(pane->tabView()->selectedTabViewItem(), pane->multipleItem());
    ASSERT_EQ(pane->upcomingMeetings().size(), 3u);
    // Meetings with equal starts stay in the order they were added and are not sorted by topic:
    // Design review leads although Budget comes first in the alphabet.
    EXPECT_EQ(pane->upcomingMeeting()->topic, "Design review");
    EXPECT_EQ(pane->multipleItem()->tableView()->numberOfRows(), 3);
    EXPECT_EQ(pane->multipleItem()->tableView()->accessibilityLabel(), "In-progress or upcoming meetings, showing [3]");
    KLHomeUpcomingTableCellView* row = pane->multipleItem()->rowAt(1);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->textField()->stringValue(), "Budget");
    EXPECT_EQ(face(row->button()), "Start");
    EXPECT_EQ(row->button()->colorStyle(), 1) << "more than 15 minutes ahead";
    EXPECT_FALSE(row->moreButton()->isHidden());
    // Two layout constraints compete for the title's trailing edge and the higher priority wins.
    // With the more button visible, the title has to end at that button and not at Start.
    EXPECT_GT(row->layoutTitleToMorePriority(), row->layoutTitleToStartPriority());
    EXPECT_FALSE(bannerShown()) << "the window is wide";

    // 40 minutes before: both show the count alone.
    compress(true);
    EXPECT_TRUE(bannerShown());
    EXPECT_EQ(listTitle(), "Upcoming meetings (3)");
    EXPECT_EQ(bannerText(), "3 meetings");
    // A group has no single meeting to start, so the action becomes View and the more button is
    // hidden.
    EXPECT_EQ(face(pane->btnBannerAction()), "View");
    EXPECT_EQ(face(pane->btnBannerMore()), "-");

    // 20 minutes before: the list page counts down, the banner not yet.
    runTo(20 * 60 + 5);
    EXPECT_EQ(listTitle(), "3 meetings in 20 mins");
    EXPECT_EQ(bannerText(), "3 meetings");

    // 12 minutes before: both count down.
    runTo(28 * 60 + 5);
    EXPECT_EQ(listTitle(), "3 meetings in 12 mins");
    EXPECT_EQ(bannerText(), "3 meetings in 12 mins");
    // A call-status change reloads the rows: now within 15 minutes.
    inMeeting(0);
    compress(false);
    ASSERT_NE(pane->multipleItem()->rowAt(0), nullptr);
    // About 12 minutes remain, so the row takes style 0 where it had style 1 at 40 minutes. The
    // row is fetched again because the earlier pointer may not survive the reload.
    EXPECT_EQ(pane->multipleItem()->rowAt(0)->button()->colorStyle(), 0);

    // One minute, then the start.
    runTo(39 * 60 + 5);
    // 2430 less 2345 leaves 85 seconds, one whole minute, which also checks the singular "min".
    EXPECT_EQ(bannerText(), "3 meetings in 1 min");
    EXPECT_EQ(listTitle(), "3 meetings in 1 min");
    // Five seconds past the start, the meetings are still listed and the wording changes to "now".
    runTo(40 * 60 + 35);
    EXPECT_EQ(bannerText(), "3 meetings now");
    EXPECT_EQ(listTitle(), "3 meetings now");
}

TEST_F(UpcomingPanelTest, TheBannersViewOpensTheMeetingsInAPopoverThatClosesWhenTheBannerIsAsked)
{
    ASSERT_NE(openHome(), nullptr);
    addMeeting(81000000051, "Design review", 600);
    addMeeting(81000000052, "Budget", 600);
    announce();
    compress(true);
    KLHomeUpcomingViewController* pane = panel();
    ASSERT_TRUE(bannerShown());
    pane->btnBannerAction()->performClick();
    runUntilIdle();
    ASSERT_NE(pane->popBannerUpcomingDetail(), nullptr);
    EXPECT_TRUE(pane->popBannerUpcomingDetail()->isVisible());
    ASSERT_NE(pane->tableViewBannerUpcomingDetail(), nullptr);
    EXPECT_EQ(pane->tableViewBannerUpcomingDetail()->numberOfRows(), 2);
    // A row's Start there starts its meeting.
    auto* detailRow = dynamic_cast<KLHomeUpcomingTableCellView*>(
        pane->tableViewBannerUpcomingDetail()->viewAtColumn(0, 1, false));
    ASSERT_NE(detailRow, nullptr);
    core().recorder().clear();
    detailRow->button()->performClick();
    runUntilIdle();
    auto started = core().recorder().callsTo(kPanelApp, 2, 35);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started.front().arguments.at(0).toInt64(), 81000000052);

    // Asking the banner items again closes the popover but keeps the banner. The popover object
    // outlives its closing, so its visibility can still be read.
    tabs()->updateBannerItems();
    EXPECT_FALSE(pane->popBannerUpcomingDetail()->isVisible());
    EXPECT_TRUE(bannerShown());

    // Only on Home, only compressed, only with a meeting.
    EXPECT_FALSE(pane->isBannerAvailable(4, true));
    EXPECT_FALSE(pane->isBannerAvailable(1, false));
    tabs()->selectItemWithAssociatedMgr(uiMgr()->meetingListMgr());
    runUntilIdle();
    EXPECT_FALSE(bannerShown());
    tabs()->selectItemWithAssociatedMgr(tabs()->homeMgr());
    runUntilIdle();
    EXPECT_TRUE(bannerShown());
    compress(false);
    EXPECT_FALSE(bannerShown());
}

TEST_F(UpcomingPanelTest, OneMeetingGivesStartOrJoinAndTheMoreMenuInTheBanner)
{
    ASSERT_NE(openHome(), nullptr);
    KLHomeUpcomingViewController* pane = panel();
    // Someone else's meeting, joining from a room device off: Join alone.
    addMeeting(81000000061, "Their sync", 600, false);
    announce();
    compress(true);
    ASSERT_TRUE(bannerShown());
    EXPECT_EQ(pane->tabView()->selectedTabViewItem(), pane->singleItem());
    EXPECT_EQ(face(pane->btnBannerAction()), "Join");
    EXPECT_EQ(face(pane->btnBannerMore()), "-");
    // The counterpart of the hidden more button: the constraint that ends at Start now outranks
    // the one that ends at More. The order reverses further down, when the button appears.
    EXPECT_GT(pane->layoutBannarStartPriority(), pane->layoutBannarMorePriority());
    EXPECT_EQ(bannerText(), pane->upcomingMeeting()->desDuration() + " Their sync");
    // 270 seconds remain, a time at which a group would be counting down, yet a single meeting
    // keeps its duration and topic.
    runTo(5 * 60 + 30);
    EXPECT_EQ(bannerText(), pane->upcomingMeeting()->desDuration() + " Their sync") << "no count-down for one";

    // The user's own meeting: Start, and the more button last.
    helper().meetings().back()->hostID = kPanelSelf;
    announce();
    EXPECT_EQ(face(pane->btnBannerAction()), "Start");
    EXPECT_EQ(face(pane->btnBannerMore()), "...");
    EXPECT_EQ(pane->btnBannerMore()->accessibilityLabel(), "more meeting option");
    EXPECT_GT(pane->layoutBannarMorePriority(), pane->layoutBannarStartPriority());
    // Checks the actual frames as well as the priorities: the action button must end before the
    // more button begins.
    EXPECT_LT(ns::maxX(pane->btnBannerAction()->frame()), pane->btnBannerMore()->frame().origin.x);
    core().recorder().clear();
    pane->btnBannerAction()->performClick();
    runUntilIdle();
    ASSERT_EQ(core().recorder().callsTo(kPanelApp, 2, 35).size(), 1u);

    // In that meeting: the button is disabled, Edit and Delete are gone and
    // the room entry is disabled.
    inMeeting(81000000061);
    EXPECT_EQ(face(pane->btnBannerAction()), "Start*");
    EXPECT_EQ(face(pane->singleItem()->btnStart()), "Start*");
    pane->btnBannerMore()->performClick();
    runUntilIdle();
    ASSERT_NE(pane->moreMenu(), nullptr);
    EXPECT_TRUE(pane->moreMenu()->shown());
    EXPECT_EQ(menuTitles(*pane->moreMenu()), (std::vector<std::string>{"Copy Invitation", "-", "Join from a Room*"}));
    pane->moreMenu()->close();

    // Out of it: everything; Delete asks first and only Yes deletes.
    inMeeting(0);
    EXPECT_EQ(face(pane->btnBannerAction()), "Start");
    pane->btnBannerMore()->performClick();
    runUntilIdle();
    EXPECT_EQ(menuTitles(*pane->moreMenu()),
              (std::vector<std::string>{"Copy Invitation", "Edit", "Delete", "-", "Join from a Room"}));
    core().recorder().clear();
    // Index 2 is Delete. The separator counts too, so Join from a Room is at 4 and not at 3.
    pane->moreMenu()->chooseItemAtIndex(2);
    runUntilIdle();
    ns::Window* sheet = mainMgr()->window()->attachedSheet();
    ASSERT_NE(sheet, nullptr);
    // A std::function and not a plain lambda, because the search calls itself by name. It goes
    // depth first and returns the first button with that title, or null.
    std::function<ns::Button*(ns::View*, const std::string&)> find = [&](ns::View* view,
                                                                        const std::string& title) -> ns::Button* {
        if (auto* button = dynamic_cast<ns::Button*>(view); button && button->title() == title)
            return button;
        for (const auto& child : view->subviews())
            if (ns::Button* found = find(child.get(), title))
                return found;
        return nullptr;
    };
    ASSERT_NE(find(sheet->contentView(), "No"), nullptr);
    find(sheet->contentView(), "No")->performClick(nullptr);
    runUntilIdle();
    // The request is counted after No, so a delete sent before the answer would show up here as
    // well.
    EXPECT_EQ(callCount(kPanelMeetings, 0, 15), 0u);
    pane->btnBannerMore()->performClick();
    runUntilIdle();
    pane->moreMenu()->chooseItemAtIndex(2);
    runUntilIdle();
    sheet = mainMgr()->window()->attachedSheet();
    ASSERT_NE(sheet, nullptr);
    find(sheet->contentView(), "Yes")->performClick(nullptr);
    runUntilIdle();
    auto deleted = core().recorder().callsTo(kPanelMeetings, 0, 15);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted.front().arguments.at(0).toInt64(), 81000000061);

    // Join from a Room reaches the core.
    core().recorder().clear();
    pane->btnBannerMore()->performClick();
    runUntilIdle();
    pane->moreMenu()->chooseItemAtIndex(4);
    runUntilIdle();
    EXPECT_EQ(callCount(kPanelApp, 3, 30), 1u);
}

TEST_F(UpcomingPanelTest, TheMoreMenuFollowsHostWebinarRecurrenceAndCalendar)
{
    ASSERT_NE(openHome(), nullptr);
    // One row of the table: set alters a meeting that starts out as hosted, companion is the
    // core's answer about room devices, and titles is the menu expected from the two.
    struct Case {
        const char* name;
        std::function<void(KLMeetingListItem&)> set;
        bool companion;
        std::vector<std::string> titles;
    };
    const std::vector<std::string> all{"Copy Invitation", "Edit", "Delete", "-", "Join from a Room"};
    // The separator appears only between two groups. With Join from a Room alone, or with no room
    // entry after Edit and Delete, there is none. Someone else's meeting gets the room entry only
    // with room devices on, while a hosted one has it either way.
    const std::vector<Case> cases{
        {"hosted", [](KLMeetingListItem&) {}, false, all},
        {"webinar", [](KLMeetingListItem& m) { m.isWebinar = true; }, false, {"Edit", "-", "Join from a Room"}},
        {"web recurring", [](KLMeetingListItem& m) { m.isWebRecurring = true; }, false,
         {"Copy Invitation", "Edit", "-", "Join from a Room"}},
        {"personal", [](KLMeetingListItem& m) { m.isPMI = true; }, false,
         {"Copy Invitation", "Edit", "-", "Join from a Room"}},
        {"someone else's", [](KLMeetingListItem& m) { m.amIHost = false; }, false, {}},
        {"someone else's, room devices on", [](KLMeetingListItem& m) { m.amIHost = false; }, true,
         {"Join from a Room"}},
        {"another service's event", [](KLMeetingListItem& m) { m.isNonKeloEvent = true; }, true,
         {"Copy Invitation", "Edit", "Delete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().setAnswer(kPanelApp, 3, 31, ns::Value(c.companion));
        // A fresh item for each case, so that a flag set by one case cannot leak into the next.
        auto meeting = ns::make<KLMeetingListItem>();
        meeting->type = KLMeetingListItem::kTypeScheduled;
        meeting->amIHost = true;
        meeting->numberOfMeeting = 81000000071;
        // Applied after the defaults, so a case can override them, as those that clear amIHost do.
        c.set(*meeting);
        auto menu = ns::make<KLHMenu>();
        KLHomeMultipleUpcomingItem::fillMoreMenu(*menu, meeting, {});
        EXPECT_EQ(menuTitles(*menu), c.titles);
        // The menu carries the meeting it was filled for, which ties a chosen entry to that
        // meeting and not to whatever the panel shows by then.
        EXPECT_EQ(menu->representedObject().objectAs<KLMeetingListItem>(), meeting);
        menu->cleanUp();
    }
    // The last case leaves this answer on; the rest of the test expects room devices off again.
    core().setAnswer(kPanelApp, 3, 31, ns::Value(false));

    // A row's more button in the list page pops the same menu for its row,
    // 2 points past the button's bottom-right corner.
    addMeeting(81000000072, "Design review", 600);
    addMeeting(81000000073, "Budget", 600);
    announce();
    KLHomeMultipleUpcomingItem* list = panel()->multipleItem();
    KLHomeUpcomingTableCellView* row = list->rowAt(1);
    ASSERT_NE(row, nullptr);
    row->moreButton()->performClick();
    runUntilIdle();
    ASSERT_NE(list->moreMenu(), nullptr);
    EXPECT_TRUE(list->moreMenu()->shown());
    EXPECT_EQ(list->moreMenu()->representedObject().objectAs<KLMeetingListItem>()->topic, "Budget");
    // The button's bounds go to window coordinates first, which is what the null view stands for,
    // and then to the screen, since the menu window's frame is in screen coordinates.
    const ns::Rect button = mainMgr()->window()->convertRectToScreen(
        row->moreButton()->convertRectToView(row->moreButton()->bounds(), nullptr));
    EXPECT_DOUBLE_EQ(ns::maxX(list->moreMenu()->window()->frame()), ns::maxX(button) + 2);
    core().recorder().clear();
    list->moreMenu()->chooseItemAtIndex(1);
    runUntilIdle();
    EXPECT_NE(mainMgr()->masterWindow()->alertView(), nullptr) << "Edit opens the schedule form";
}

TEST_F(UpcomingPanelTest, ThePagesAndTheStripFollowTheMeetingsAndTheCalendar)
{
    // The calendar feature on and no calendar connected: it asks for one.
    ASSERT_NE(openHome([this] { core().setAnswer("ISCVPTUserProfile", 0, 106, ns::Value(int64_t{1})); }), nullptr);
    KLHomeUpcomingViewController* pane = panel();
    ASSERT_TRUE(KLMeetingListHelper::sharedHelper()->needAddCalendarConfigItem());
    EXPECT_EQ(pane->tabView()->selectedTabViewItem(), pane->itemAddCalendar());
    EXPECT_TRUE(pane->bannerView()->isHidden());
    EXPECT_TRUE(pane->line()->isHidden());
    // With the strip hidden, the constraint that ties the pages to the bottom of the view must
    // win; otherwise they would leave a gap for a strip that is not shown.
    EXPECT_GT(pane->consTabViewBottomToViewPriority(), pane->consTabViewBottomToLinePriority());
    EXPECT_EQ(pane->btnAddCalendar()->toolTip(), "Add a calendar");
    EXPECT_EQ(pane->btnAddCalendar()->accessibilityRoleDescription(), "link");

    // One next meeting and two later today: the single page, and the strip
    // with both elements.
    addMeeting(81000000081, "Design review", 600);
    addMeeting(81000000082, "Budget", 3600);
    addMeeting(81000000083, "Hiring", 7200);
    announce();
    EXPECT_EQ(pane->tabView()->selectedTabViewItem(), pane->singleItem());
    // The meeting on the page is not counted, which leaves Budget and Hiring. Both must still fall
    // on the current UTC day, so the virtual clock may not begin within two hours of midnight.
    EXPECT_EQ(pane->allMeetingsToday(), 2);
    EXPECT_FALSE(pane->bannerView()->isHidden());
    EXPECT_FALSE(pane->line()->isHidden());
    EXPECT_EQ(pane->bannerView()->tabView()->selectedTabViewItem(), pane->bannerView()->itemMoreAdd());
    EXPECT_GT(pane->consTabViewBottomToLinePriority(), pane->consTabViewBottomToViewPriority());
    // The y axis points up here, so the strip lies below the pages when its top edge is no higher
    // than their origin.
    EXPECT_LE(ns::maxY(pane->bannerView()->frame()), pane->tabView()->frame().origin.y);

    // The single page's Start starts its meeting.
    core().recorder().clear();
    pane->singleItem()->btnStart()->performClick();
    runUntilIdle();
    auto started = core().recorder().callsTo(kPanelApp, 2, 35);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started.front().arguments.at(0).toInt64(), 81000000081);

    // Without the calendar request and without meetings: the no-meeting page.
    core().setAnswer("ISCVPTUserProfile", 0, 106, ns::Value(int64_t{0}));
    std::string error;
    ASSERT_TRUE(core().fireEvent("meeting", {"clear"}, error)) << error;
    runUntilIdle();
    EXPECT_EQ(pane->tabView()->selectedTabViewItem(), pane->itemNoUpcoming());
    EXPECT_TRUE(pane->bannerView()->isHidden());
}

TEST_F(UpcomingPanelTest, ThePanelWatchesTheMinuteClockOnlyWhileHomeIsOnScreen)
{
    ASSERT_NE(openHome(), nullptr);
    // Other parts of the window may watch the clock too, so the test compares counts and assumes
    // no fixed number.
    const size_t onScreen = KLClock::sharedClock()->watcherCount();
    size_t listRequests = core().recorder().callsTo(kPanelMeetings, 0, 20).size();
    tabs()->selectItemWithAssociatedMgr(uiMgr()->meetingListMgr());
    runUntilIdle();
    EXPECT_LT(KLClock::sharedClock()->watcherCount(), onScreen);
    // Taken after Home has been left, so that requests made while switching away are not counted
    // as part of the return.
    listRequests = core().recorder().callsTo(kPanelMeetings, 0, 20).size();
    tabs()->selectItemWithAssociatedMgr(tabs()->homeMgr());
    runUntilIdle();
    // Equality catches both mistakes: a watch that is not resumed gives a lower count, and one
    // added twice a higher one.
    EXPECT_EQ(KLClock::sharedClock()->watcherCount(), onScreen);
    EXPECT_EQ(core().recorder().callsTo(kPanelMeetings, 0, 20).size(), listRequests + 1) << "coming back refreshes";
}

} // namespace
} // namespace ptuitest
