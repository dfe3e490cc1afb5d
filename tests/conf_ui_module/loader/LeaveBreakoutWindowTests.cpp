// The leave-breakout-room window through the real loader, registry, windows
// and simulated core: what a room's moderator sees when the headset leaves,
// and where each of its buttons and menu items takes the meeting.

#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "alerts/KXAlertManager.h"
#include "alerts/KXLeaveConfConfirmWindowController.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "breakout/KLLeaveBOWindowController.h"
#include "frame/loader/KXConfUILoader.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/MenuItem.h"
#include "ns/ModalResponder.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace confuitest {
namespace {

class LeaveBreakoutWindowTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        meetingReady();
        core().setAnswer("IRnxBOMgrAPI", 0, 8, 1);
    }
    void setModerator(bool moderator) { core().setAnswer("IRnxBOMgrAPI", 0, 15, moderator ? 1 : 0); }
    KLLeaveBOWindowController* room() const { return registry()->alertManager()->leaveBOAlert(); }
    // The leave and end requests that reached the core.
    std::vector<std::pair<int64_t, int64_t>> confCommands()
    {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, 17)) {
            if (call.arguments.size() == 2)
                out.emplace_back(call.arguments[0].toInt64(), call.arguments[1].toInt64());
        }
        return out;
    }
    // The headset declines the call.
    void headsetLeaves() { KXConfUILoader::sharedInstance()->leaveConfByHardware(); }
};

TEST_F(LeaveBreakoutWindowTest, InsideARoomTheLeaveButtonAndTheCloseButtonAskWithTheRoomsWindow)
{
    struct Case {
        const char* name;
        std::function<void()> ask;
    };
    const Case cases[] = {
        {"the leave button", [this] { registry()->onLeaveConference(true); }},
        {"the window's close button", [this] { window()->performClose(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.ask();
        ASSERT_NE(room(), nullptr);
        EXPECT_TRUE(room()->window()->isVisible());
        EXPECT_FALSE(KXLeaveConfConfirmWindowController::sharedLeaveWindow()->isWindowVisible());
        // Asking leaves nothing yet: the meeting window stays.
        EXPECT_TRUE(window()->isVisible());
        runFor(0.1);
        EXPECT_TRUE(confCommands().empty());
        room()->window()->orderOut();
    }
}

TEST_F(LeaveBreakoutWindowTest, TheModeratorChoosesBetweenTheRoomAndTheMeeting)
{
    setModerator(true);
    headsetLeaves();
    ASSERT_NE(room(), nullptr);
    ns::Window* shown = room()->window();
    ASSERT_TRUE(shown->isVisible());
    EXPECT_FALSE(KXLeaveConfConfirmWindowController::sharedLeaveWindow()->isWindowVisible());
    EXPECT_EQ(shown->title(), "Leave Breakout Room");
    EXPECT_EQ(room()->contentTextField()->stringValue(), KLLeaveBOWindowController::kMessage);
    EXPECT_EQ(room()->okButton()->title(), "Return to Main Session");
    EXPECT_FALSE(room()->okButton()->isHidden());
    EXPECT_EQ(room()->cancelButton()->title(), "Cancel");
    EXPECT_EQ(room()->leaveMeetingButton()->title(), "Leave Meeting");
    // The controller's button opens a menu: its arrow sits right of the title.
    EXPECT_EQ(room()->leaveMeetingButton()->imagePosition(), ns::CellImagePosition::ImageRight);
    // In front of everything, centred on the meeting window.
    EXPECT_EQ(shown->level(), ns::WindowLevel::PopUpMenu);
    const ns::Rect meeting = window()->frame();
    const ns::Rect placed = shown->frame();
    EXPECT_DOUBLE_EQ(placed.origin.x + placed.size.width / 2, meeting.origin.x + meeting.size.width / 2);
    EXPECT_DOUBLE_EQ(placed.origin.y + placed.size.height / 2, meeting.origin.y + meeting.size.height / 2);
    // The buttons sit in the bottom band: the leave button at its left,
    // Cancel left of the return button, overlapping it by 5 points.
    EXPECT_EQ(room()->leaveMeetingButton()->frame().origin.x, 10);
    EXPECT_DOUBLE_EQ(room()->cancelButton()->frame().origin.x + room()->cancelButton()->frame().size.width,
                     room()->okButton()->frame().origin.x + 5);
    EXPECT_TRUE(confCommands().empty());

    // The menu: keep the meeting running for the others.
    std::vector<std::string> offered;
    bool showingWhileOpen = false;
    {
        ns::ModalResponder::Scope answer([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
            for (ns::MenuItem* item : request.items)
                offered.push_back(item->isSeparatorItem() ? "-" : item->title());
            showingWhileOpen = room()->isLeaveMeetingShowing();
            return request.itemWithTitle("Keep Meeting Running for Others");
        });
        room()->leaveMeetingButton()->performClick();
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"Keep Meeting Running for Others", "-", "End Meeting for All"}));
    EXPECT_TRUE(showingWhileOpen);
    EXPECT_FALSE(room()->isLeaveMeetingShowing());
    EXPECT_FALSE(shown->isVisible());
    runFor(0.2);
    EXPECT_EQ(confCommands(), (std::vector<std::pair<int64_t, int64_t>>{{0, 0}}));
}

TEST_F(LeaveBreakoutWindowTest, ClosingTheMenuWithoutAChoiceKeepsTheWindow)
{
    setModerator(true);
    headsetLeaves();
    ASSERT_NE(room(), nullptr);
    {
        ns::ModalResponder::Scope answer(ns::ModalResponder::always(ns::ModalResponder::kNoItem));
        room()->leaveMeetingButton()->performClick();
    }
    EXPECT_TRUE(room()->window()->isVisible());
    room()->cancelButton()->performClick();
    EXPECT_FALSE(room()->window()->isVisible());
    runFor(0.2);
    EXPECT_TRUE(confCommands().empty());

    // Shown again, the same window is reused.
    KLLeaveBOWindowController* first = room();
    headsetLeaves();
    EXPECT_EQ(room(), first);
    EXPECT_TRUE(room()->window()->isVisible());
}

TEST_F(LeaveBreakoutWindowTest, ReturningToTheMainSessionLeavesTheRoomOnce)
{
    setModerator(true);
    headsetLeaves();
    ASSERT_NE(room(), nullptr);
    room()->okButton()->performClick();
    EXPECT_FALSE(room()->window()->isVisible());
    EXPECT_TRUE(registry()->BOMgr()->hadLeaved());
    runFor(0.2);
    EXPECT_TRUE(confCommands().empty());
}

TEST_F(LeaveBreakoutWindowTest, AParticipantWithoutAWayBackLeavesTheMeetingFromIt)
{
    // The rooms' option keeps their participants out of the main session.
    core().setAnswer("IRnxBOMgrAPI", 0, 16, ns::Array{0, 0});
    setModerator(false);
    registry()->alertManager()->showLeaveBOAlert();
    ASSERT_NE(room(), nullptr);
    EXPECT_EQ(room()->contentTextField()->stringValue(),
              KXBundleHelper::localizedString(KLLeaveBOWindowController::kNoReturnMessage));
    EXPECT_TRUE(room()->okButton()->isHidden());
    EXPECT_EQ(room()->cancelButton()->keyEquivalent(), "\r");
    EXPECT_EQ(room()->leaveMeetingButton()->imagePosition(), ns::CellImagePosition::ImageLeft);

    // Not the rooms' controller: the meeting is left at once.
    room()->leaveMeetingButton()->performClick();
    EXPECT_FALSE(room()->window()->isVisible());
    runFor(0.2);
    EXPECT_EQ(confCommands(), (std::vector<std::pair<int64_t, int64_t>>{{0, 0}}));
}

TEST_F(LeaveBreakoutWindowTest, EndingTheMeetingForAllFromTheMenu)
{
    setModerator(true);
    headsetLeaves();
    ASSERT_NE(room(), nullptr);
    {
        ns::ModalResponder::Scope answer([](const ns::ModalRequest& request) -> std::optional<int64_t> {
            return request.itemWithTitle("End Meeting for All");
        });
        room()->leaveMeetingButton()->performClick();
    }
    EXPECT_FALSE(room()->window()->isVisible());
    runFor(0.2);
    EXPECT_EQ(confCommands().size(), 1u);
}

} // namespace
} // namespace confuitest
