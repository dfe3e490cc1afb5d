// The participants panel through the real window and table over the
// simulated core: its window, the relayout's cases, the tabs' titles and
// badges, the search strip at six and seven users, the rows the table makes
// and reuses, the hover selection, the move into the side panel and back,
// and a clean-up that leaves nothing behind.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "frame/loader/KLInvisibleWindow.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLAutoTipButton.h"
#include "participants/KLHCContainView.h"
#include "participants/KLHCTipView.h"
#include "participants/KLHCTableItemView.h"
#include "participants/KLHCTableView.h"
#include "participants/KLPListTab.h"
#include "participants/KLPListTabItem.h"
#include "participants/KLUser.h"
#include "participants/KXHCWindowController.h"

#include "KCommonUI/KLBackgroundView.h"
#include "KCommonUI/KLTrackingScrollView.h"
#include "ns/Application.h"
#include "ns/Cell.h"
#include "ns/Control.h"
#include "ns/SearchField.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

class ParticipantsPanelTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        ASSERT_NE(plist(), nullptr);
    }
    KXHCWindowController* plist() const { return main() ? main()->plistMgr() : nullptr; }
    void fire(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    // Me, Ann and `more` others, then the meeting ready.
    void joinOthers(int more)
    {
        core().setAnswer("IRnxAudioAPI", 0, 8, 0);  // I joined by computer
        for (int i = 0; i < more; ++i)
            fire("join", {std::to_string(20 + i), "P" + std::to_string(i)});
        meetingReady();
        runFor(1.5);
    }
    void openOwnWindow()
    {
        core().setAnswer("IRnxConfMgrAPI", 0, 47, 1);
        main()->openParticipantPanel();
        runFor(0.1);
    }
    std::vector<std::string> shownNames()
    {
        std::vector<std::string> names;
        plist()->tableView()->enumerateAvailableRowViews([&names](ns::TableRowView* row, long) {
            if (auto* item = dynamic_cast<KLHCTableItemView*>(row))
                names.push_back(item->displayName());
        });
        return names;
    }
};

TEST_F(ParticipantsPanelTest, TheOwnWindowIsAFloatingPanelKeptOutOfShares)
{
    ns::Window* window = plist()->window();
    ASSERT_NE(dynamic_cast<KLInvisibleWindow*>(window), nullptr);
    EXPECT_EQ(window->contentRectForFrameRect(window->frame()).size, ns::Size(370, 420));
    EXPECT_EQ(window->styleMask(), 143u);
    EXPECT_EQ(window->collectionBehavior(), 258u);
    EXPECT_EQ(window->minSize(), ns::Size(350, 400));
    EXPECT_FALSE(window->isVisible());
    joinOthers(2);
    EXPECT_GT(window->maxSize().width, 1e30) << "no width limit outside webinars";
    EXPECT_EQ(core().recorder().callsTo("IRnxAttentionTrackMgrAPI", 0, 0).size(), 1u);
    openOwnWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->title(), "Participants (4)");
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Me (me)", "Ann", "P0", "P1"}));
}

TEST_F(ParticipantsPanelTest, RelayoutStacksFromTheTopAndSkipsHiddenViews)
{
    KLHCContainView* container = plist()->containerViewIfMade();
    ASSERT_NE(container, nullptr);
    container->setFrame(ns::Rect(0, 0, 370, 420));
    plist()->tabBar()->setHidden(false);
    plist()->searchContainerView()->setHidden(false);
    plist()->relayout();
    // No waiting section: the tabs start at the top edge, search under them.
    EXPECT_EQ(plist()->tabBar()->frame(), ns::Rect(0, 380, 370, 40));
    EXPECT_EQ(plist()->searchContainerView()->frame().origin, ns::Point(0, 340));
    EXPECT_EQ(plist()->tableScrollView()->frame(), ns::Rect(0, 53, 370, 287));
    // The tab bar hidden: the search strip moves up.
    plist()->tabBar()->setHidden(true);
    plist()->relayout();
    EXPECT_EQ(plist()->searchContainerView()->frame().origin, ns::Point(0, 380));
    // The waiting section shown: 20-point margin, caption, Admit All beside it, the list.
    plist()->waitingTextField()->setHidden(false);
    plist()->admitAllButton()->setHidden(false);
    plist()->waitingScrollView()->setHidden(false);
    plist()->relayout();
    const ns::Rect caption = plist()->waitingTextField()->frame();
    EXPECT_EQ(ns::maxY(caption), 400);
    EXPECT_EQ(ns::maxY(plist()->waitingScrollView()->frame()), caption.origin.y - 8);
    EXPECT_DOUBLE_EQ(ns::maxX(plist()->admitAllButton()->frame()), 370 - 18);
    // Full keyboard access insets the lists by 2.
    ns::Control::setFullKeyboardAccessEnabled(true);
    plist()->relayout();
    EXPECT_EQ(plist()->tableScrollView()->frame().origin.x, 2);
    ns::Control::setFullKeyboardAccessEnabled(false);
    // A zero-size container changes nothing.
    container->setFrame(ns::Rect(0, 0, 0, 420));
    const ns::Rect before = plist()->tableScrollView()->frame();
    plist()->relayout();
    EXPECT_EQ(plist()->tableScrollView()->frame(), before);
}

TEST_F(ParticipantsPanelTest, TheSearchStripShowsFromSevenUsersAndClearsBackAtSix)
{
    joinOthers(4);  // six users
    openOwnWindow();
    EXPECT_TRUE(plist()->searchContainerView()->isHidden());
    fire("join", {"40", "Zoe"});
    plist()->updateUI();
    EXPECT_FALSE(plist()->searchContainerView()->isHidden());
    // Each change of the text filters; my row stays.
    ns::SearchField* field = plist()->searchField();
    field->setStringValue("zo");
    plist()->controlTextDidChange(ns::Notification("NSControlTextDidChangeNotification", field));
    EXPECT_EQ(shownNames(), (std::vector<std::string>{"Me (me)", "Zoe"}));
    // Back at six: the text goes, the whole list comes back, the strip hides.
    fire("leave", {"40"});
    plist()->updateUI();
    EXPECT_TRUE(plist()->searchContainerView()->isHidden());
    EXPECT_EQ(field->stringValue(), "");
    EXPECT_EQ(plist()->tableView()->numberOfRows(), 6);
}

TEST_F(ParticipantsPanelTest, WebinarTabsCountAndBadgeRaisedHands)
{
    core().setAnswer("IRnxConfContext", 0, 63, 1);  // a webinar
    fire("attendee", {"30", "Zed", "hand=1"});
    fire("hand", {"7", "up"});
    joinOthers(1);
    plist()->updateTabBar();
    KLPListTab* bar = plist()->tabBar();
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->itemWithTag(76)->title(), "Panelists (3)");
    EXPECT_EQ(bar->itemWithTag(77)->title().rfind("Attendees (", 0), 0u);
    KLPListTabItem* panelists = bar->itemWithTag(76);
    ASSERT_NE(panelists->image(), nullptr);
    EXPECT_NE(panelists->selectedImage(), nullptr);
    EXPECT_EQ(panelists->imagePosition(), ns::CellImagePosition::ImageLeft);
    // The hand goes down: the tab is back to its title alone.
    fire("hand", {"7", "down"});
    plist()->updateTabBar();
    EXPECT_EQ(panelists->image(), nullptr);
    EXPECT_EQ(panelists->imagePosition(), ns::CellImagePosition::NoImage);
    // A click on the selected tab does nothing; the other tab switches.
    EXPECT_EQ(bar->getSelectedItemTag(), 76);
    bar->onTabItemClicked(panelists);
    EXPECT_EQ(plist()->getSelectedTab(), 76);
    bar->onTabItemClicked(bar->itemWithTag(77));
    EXPECT_EQ(bar->getSelectedItemTag(), 77);
    EXPECT_TRUE(plist()->isAttendeeTabSelected());
    // Outside a webinar there are no tabs.
    core().setAnswer("IRnxConfContext", 0, 63, 0);
    plist()->updateTabBar();
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(ParticipantsPanelTest, TheRowUnderThePointerIsSelectedAndLeavingClearsIt)
{
    joinOthers(3);
    openOwnWindow();
    KLHCTableView* table = plist()->tableView();
    ASSERT_EQ(table->numberOfRows(), 5);
    auto pointAtRow = [&](long row) {
        const ns::Rect rect = table->rectOfRow(row);
        const ns::Point inTable(rect.origin.x + 20, rect.origin.y + rect.size.height / 2);
        return table->window()->convertPointToScreen(table->convertPointToView(inTable, nullptr));
    };
    ns::Application::shared().moveMouseTo(pointAtRow(2));
    runFor(0.1);
    EXPECT_TRUE(table->isMouseEntered());
    EXPECT_EQ(table->selectedRow(), 2);
    ASSERT_NE(table->lastSelectItemView(), nullptr);
    EXPECT_EQ(table->lastSelectItemView()->displayName(), shownNames()[2]);
    ns::Application::shared().moveMouseTo(pointAtRow(0));
    runFor(0.1);
    EXPECT_EQ(table->selectedRow(), 0);
    // Below the last row nothing is selected.
    const ns::Rect last = table->rectOfRow(4);
    ns::Application::shared().moveMouseTo(table->window()->convertPointToScreen(
        table->convertPointToView(ns::Point(20, ns::maxY(last) + 30), nullptr)));
    runFor(0.1);
    EXPECT_EQ(table->selectedRow(), -1);
    // Leaving the table: no selection, no row tracking.
    ns::Application::shared().moveMouseTo(ns::Point(5, 5));
    runFor(0.1);
    EXPECT_FALSE(table->isMouseEntered());
    table->enumerateAvailableRowViews([](ns::TableRowView* row, long) {
        EXPECT_FALSE(static_cast<KLHCTableItemView*>(row)->isTracking());
    });
    // Rows past the table are ignored.
    table->updateItemViewByRow(-1);
    table->updateItemViewByRow(5);
    table->updateItemViewByRow(KXHCWindowController::kNotFound);
}

TEST_F(ParticipantsPanelTest, ALeaveDuringAReloadNeverGivesAGoneRow)
{
    joinOthers(3);
    openOwnWindow();
    KLHCTableView* table = plist()->tableView();
    // The table asks the panel's list, which the leave edits at once.
    fire("leave", {"21"});
    EXPECT_EQ(plist()->numberOfRowsInTableView(table), 4);
    auto row = plist()->rowViewForRow(table, 9);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(static_cast<KLHCTableItemView*>(row.get())->userId(), 0u);
    plist()->reloadData();
    EXPECT_EQ(table->numberOfRows(), 4);
    for (const auto& name : shownNames())
        EXPECT_NE(name, "P1");
}

TEST_F(ParticipantsPanelTest, DockingMovesTheRootViewAndCleanUpLeavesNothing)
{
    joinOthers(1);
    core().setAnswer("IRnxConfMgrAPI", 0, 47, 0);
    main()->openParticipantPanel();
    runFor(0.1);
    EXPECT_TRUE(plist()->isPlistOnSidePanel());
    EXPECT_TRUE(plist()->isPlistViewShowing());
    EXPECT_FALSE(plist()->isPlistWindowShowing());
    EXPECT_EQ(plist()->containerView()->window(), window());
    main()->closeParticipantPanel();
    EXPECT_FALSE(plist()->isPlistViewShowing());
    // A tab in the search text moves to the next key view.
    ns::TextView text;
    EXPECT_FALSE(plist()->textViewDoCommandBySelector(&text, "insertNewline:"));
    EXPECT_TRUE(plist()->textViewDoCommandBySelector(&text, "insertTab:"));
    // Records refresh only for every user.
    plist()->cleanUp();
    plist()->cleanUp();
    EXPECT_EQ(plist()->tableView(), nullptr);
    EXPECT_EQ(core().recorder().callsTo("IRnxAttentionTrackMgrAPI", 0, 0).size(), 2u);
}

TEST_F(ParticipantsPanelTest, ACutTitleIsTheToolTipAndTheTipViewCentresOverTheTable)
{
    auto button = ns::make<KLAutoTipButton>(ns::Rect(0, 0, 300, 24));
    button->setTitle("Lower All Hands");
    button->setFrame(ns::Rect(0, 0, 300, 24));
    EXPECT_EQ(button->toolTip(), "") << "the whole title fits";
    button->setFrame(ns::Rect(0, 0, 30, 24));
    EXPECT_EQ(button->toolTip(), "Lower All Hands");
    button->setCustomToolTip("Lower every raised hand");
    EXPECT_EQ(button->toolTip(), "Lower every raised hand");

    KLHCTipView* tip = plist()->tipView();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isHidden());
    tip->setTipString(std::nullopt);
    EXPECT_EQ(tip->tipTextField()->stringValue(), "");
    plist()->containerViewIfMade()->setFrame(ns::Rect(0, 0, 370, 420));
    plist()->relayout();
    plist()->updateTipView();
    const ns::Rect table = plist()->tableScrollView()->frame();
    EXPECT_EQ(tip->frame(), ns::Rect(10, (table.size.height - 50) / 2, table.size.width - 20, 50));
}

} // namespace
} // namespace confuitest
