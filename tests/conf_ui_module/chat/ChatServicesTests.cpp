// What the toolbar and menus use of the meeting chat: the unread count and
// its badges, and the chat tip that opens the conversation.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "chat/KXConfChatMgr.h"
#include "chat/KXConfChatTipView.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfMainTouchBar.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"

#include "KCommonUI/KLTouchBarSupport.h"
#include "ns/Event.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

// The main Touch Bar is one shared object that outlives a test, so its state is reset both before
// the meeting starts and after it ends.
class ChatServicesTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        // The meeting window takes the Touch Bar when it is made.
        SetTouchBarAvailableForTesting(true);
        // Must come before startMeeting(), or the meeting window would take a bar still carrying
        // state from an earlier test.
        KXConfMainTouchBar::resetForTesting();
        startMeeting();
        ASSERT_NE(chat(), nullptr);
    }
    void TearDown() override
    {
        // The meeting goes first, while the Touch Bar is still available. The shared state is
        // reset after that, so the next test starts fresh.
        MeetingUITest::TearDown();
        SetTouchBarAvailableForTesting(false);
        KXConfMainTouchBar::resetForTesting();
    }
    KXConfChatMgr* chat() const { return registry()->chatMgr(); }
};

TEST_F(ChatServicesTest, ClearingTheUnreadCountRefreshesEveryChatBadge)
{
    struct Case {
        const char* name;
        int from;
        int to;
        bool badgesCleared;
    };
    // The badge refresh depends on the new count alone: 0 or less triggers it, while a rise or an
    // unchanged count does not.
    const Case cases[] = {
        {"a message more", 0, 1, false},
        {"the same count", 1, 1, false},
        {"read", 3, 0, true},
        {"below zero counts as read", 2, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        chat()->setUnread(c.from);
        // Read after the starting count is set, because that first call may refresh the bar too.
        // The difference below then belongs to the second call.
        const uint64_t touchBarUpdates = KXConfMainTouchBar::sharedMainTouchBar()->updateCount();
        chat()->setUnread(c.to);
        // A negative count is stored as given, so -1 comes back as -1 and callers must treat
        // anything below 1 as read.
        EXPECT_EQ(chat()->getUnreadChatCount(), c.to);
        EXPECT_EQ(chat()->unread(), c.to);
        EXPECT_EQ(KXConfMainTouchBar::sharedMainTouchBar()->updateCount() - touchBarUpdates,
                  c.badgesCleared ? 1u : 0u);
    }
}

TEST_F(ChatServicesTest, ClickingTheChatTipOpensTheConversationAndClosesTheTip)
{
    meetingReady();
    KXConfToolbarController* toolbar = main()->toolbarController();
    ASSERT_NE(toolbar, nullptr);
    KXConfToolbarTipsMgr* tips = toolbar->tipsMgr();
    ASSERT_NE(tips, nullptr);
    struct Case {
        const char* name;
        int32_t from;
        int32_t to;
        uint32_t opened;
    };
    // A message to everyone opens conversation 0. A private one opens the conversation with its
    // sender, Ann, and not with its receiver.
    const Case cases[] = {
        {"a message to everyone", int32_t(kAnn), 0, 0},
        {"a private message", int32_t(kAnn), int32_t(kMe), kAnn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes what the previous case opened, so that isChatShowing() at the end is the work of
        // this click.
        chat()->closeChat();
        toolbar->showChatTip("", "Ann", "Hello", c.from, c.to);
        ASSERT_TRUE(tips->isChatTipShowing());
        KXConfChatTipView* tip = tips->chatTipView();
        ASSERT_NE(tip, nullptr);
        ASSERT_NE(tip->window(), nullptr);
        EXPECT_EQ(tip->frame().size, ns::Size(261, 62));
        // An unread count of 2 makes both results visible: a release outside leaves it alone, and
        // a click clears it.
        chat()->setUnread(2);
        // A null view converts to window coordinates, which is what mouse events carry.
        const ns::Rect inWindow = tip->convertRectToView(tip->bounds(), nullptr);
        // A release outside the tip (the pointer left it) opens nothing.
        auto outside = ns::Event::mouseEvent(ns::EventType::LeftMouseUp,
                                             ns::Point(ns::maxX(inWindow) + 5, ns::maxY(inWindow) + 5), tip->window());
        tip->mouseUp(*outside);
        EXPECT_TRUE(tips->isChatTipShowing());
        EXPECT_EQ(chat()->unread(), 2);
        auto inside = ns::Event::mouseEvent(ns::EventType::LeftMouseUp, ns::center(inWindow),
                                            tip->window());
        tip->mouseUp(*inside);
        EXPECT_FALSE(tips->isChatTipShowing());
        EXPECT_EQ(chat()->selectedChatId(), c.opened);
        EXPECT_EQ(chat()->unread(), 0);
        EXPECT_TRUE(chat()->isChatShowing());
    }
    chat()->closeChat();
}

} // namespace
} // namespace confuitest
