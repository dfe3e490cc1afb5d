// The toolbar's More menu as a user reads it: the wanted buttons that did
// not fit, in their groups, after the host's live-stream channels or the
// stop item; and what its items do.

#include "conf_ui_module/toolbar/ToolbarMenuFixture.h"

#include "chat/KXConfChatMgr.h"

#include "ns/Color.h"
#include "ns/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace confuitest {
namespace toolbarmoremenutest {

using Rows = std::vector<std::string>;

class ToolbarMoreMenuTest : public ToolbarMenuTest {
protected:
    void SetUp() override
    {
        ToolbarMenuTest::SetUp();
        readyMeeting();
    }
    void narrow(double width)
    {
        window()->setFrame(ns::Rect(window()->frame().origin, ns::Size(width, 600)), true);
        runFor(0.01);
    }
    void host() { conf().user(kMe)->set(37, 1); }
    // The core's live-stream channels: {key, name, viewer address, connecting, live}.
    void channels(ns::Array list) { core().setAnswer("IRnxConfStatus", 0, 47, ns::Value(std::move(list))); }
    static ns::Value channel(const char* key, const char* name, int connecting = 0, int live = 0)
    {
        return ns::Value(ns::Array{ns::Value(key), ns::Value(name), ns::Value("https://live.example/watch"),
                                   ns::Value(connecting), ns::Value(live)});
    }
    Rows more() { return rows(view()->getMoreMenu().get()); }
    std::string live(const std::string& name) const { return L("Live on") + " " + name; }
};

TEST_F(ToolbarMoreMenuTest, AWideToolbarWithoutLiveStreamsHasAnEmptyMoreMenu)
{
    EXPECT_EQ(more(), Rows{});
}

TEST_F(ToolbarMoreMenuTest, OverflowedButtonsComeInTheirFixedOrderAndGroups)
{
    narrow(420);
    ASSERT_TRUE(view()->isOverflowed(525));
    ASSERT_TRUE(view()->isOverflowed(516));
    ASSERT_TRUE(view()->isOverflowed(521));
    // One group for collaboration (no separator inside it, even as the
    // menu's first group), then the recording group under its separator.
    const Rows expected{button(525)->title(), button(516)->title(), "---", L("Record")};
    EXPECT_EQ(more(), expected);
    // The More button opens it above itself and keeps the pressed look.
    click(526);
    ASSERT_TRUE(isOpen(view()->moreMenu()));
    EXPECT_EQ(rows(view()->moreMenu()), expected);
    ASSERT_NE(button(526)->normalBackgroundColor(), nullptr);
    click(526);
    EXPECT_EQ(view()->moreMenu(), nullptr);
    EXPECT_EQ(button(526)->normalBackgroundColor(), nullptr);
}

TEST_F(ToolbarMoreMenuTest, TheHostsLiveChannelsComeFirstWithASeparatorOnlyBeforeAnotherItem)
{
    host();
    // The second channel's name would be a format if it were read as one;
    // the third has no name and is left out.
    channels({channel("yt", "Tube"), channel("fb", "Face %@ %d %s"), channel("nn", "")});
    EXPECT_EQ(more(), (Rows{live("Tube"), live("Face %@ %d %s")}));
    narrow(420);
    const Rows rows = more();
    ASSERT_GE(rows.size(), 4u);
    EXPECT_EQ(rows[0], live("Tube"));
    EXPECT_EQ(rows[1], live("Face %@ %d %s"));
    EXPECT_EQ(rows[2], "---");
    EXPECT_NE(rows[3], "---");
    // Each says it opens the browser.
    auto menu = view()->getMoreMenu();
    KLMenuItem* item = itemTitled(menu.get(), live("Tube"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->accessibilityLabel(), live("Tube") + ", " + L("LN_Accessibility_OpenDefaultBrowser_39412") +
                                              ", " + L("LN_Accessibility_Link_39412"));
    EXPECT_EQ(item->accessibilityRoleDescription(), L("menu item"));
    EXPECT_EQ(item->extraInfo().toString(), "yt");
}

TEST_F(ToolbarMoreMenuTest, WhileAStreamConnectsTheHostGetsOnlyTheStopItem)
{
    host();
    channels({channel("yt", "Tube", 1, 0), channel("fb", "Face")});
    core().setAnswer("IRnxConfStatus", 0, 25, 1);
    EXPECT_EQ(more(), (Rows{L("Stop Live Stream")}));
    // A participant who is not the host sees no live items.
    conf().user(kMe)->set(37, 0);
    EXPECT_EQ(more(), Rows{});
}

TEST_F(ToolbarMoreMenuTest, LiveItemsStartOrStopTheStreamAndCloseTheMenu)
{
    host();
    channels({channel("yt", "Tube")});
    click(526);
    ASSERT_TRUE(isOpen(view()->moreMenu()));
    clearCalls();
    choose(itemTitled(view()->moreMenu(), live("Tube")));
    // The channel's start address is asked of the core (and opened only
    // when it is a secure web address).
    const auto asked = core().recorder().callsTo("IRnxConfContext", 0, 139);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(view()->moreMenu(), nullptr);
    // While live, the stop item stops it.
    channels({channel("yt", "Tube", 0, 1)});
    core().setAnswer("IRnxConfStatus", 0, 24, 1);
    click(526);
    clearCalls();
    choose(itemTitled(view()->moreMenu(), L("Stop Live Stream")));
    EXPECT_FALSE(core().recorder().callsTo("IRnxConfStatus", 0, 26).empty());
    EXPECT_EQ(view()->moreMenu(), nullptr);
}

TEST_F(ToolbarMoreMenuTest, AHiddenChatWithUnreadMessagesShowsTheCountInOrange)
{
    narrow(420);
    ASSERT_TRUE(view()->isOverflowed(516));
    registry()->chatMgr()->setUnread(3);
    auto menu = view()->getMoreMenu();
    KLMenuItem* chat = itemTitled(menu.get(), button(516)->title() + " (3)");
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->image()->name(), "fit_menu_chat_unread");
    EXPECT_TRUE(chat->titleField()->textColor()->isEqual(ns::Color::calibratedRGB(0.992, 0.384, 0.035, 1.0).get()));
    // Choosing it opens the chat like the Chat button.
    click(526);
    choose(itemTitled(view()->moreMenu(), button(516)->title() + " (3)"));
    EXPECT_TRUE(registry()->chatMgr()->isChatShowing());
    EXPECT_FALSE(view()->isMenuShowing());
}

} // namespace toolbarmoremenutest
} // namespace confuitest
