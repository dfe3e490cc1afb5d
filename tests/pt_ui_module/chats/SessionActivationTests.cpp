// What a message list does when its session is selected or left and when
// it is shown, through the list over the simulated core: the steps of the
// unread line it reaches in their order, the pending work it applies, and
// the rows in view it refreshes.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/message_view/KLChatSessionContentViewCtrl.h"

#include "ns/Date.h"
#include "ns/RunLoop.h"

#include <algorithm>
#include <vector>

namespace ptuitest {
namespace {

constexpr const char* kActivePeer = "ann@xmpp.corvane.example";

class SessionActivationTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        addPeers({kActivePeer});
    }
    void TearDown() override
    {
        if (list_)
            list_->cleanUp();
        list_ = nullptr;
        ChatsTabTest::TearDown();
    }
    KLChatSessionContentViewCtrl* open()
    {
        list_ = ns::make<KLChatSessionContentViewCtrl>(kActivePeer);
        list_->initWithSessionID();
        list_->view();
        return list_.get();
    }
    // What the list reached from `from` on, leaving out the record of the
    // first sync itself.
    std::vector<std::string> reachedSince(size_t from) const
    {
        const std::vector<std::string>& lines = list_->reached().lines();
        return {lines.begin() + long(std::min(from, lines.size())), lines.end()};
    }
    ns::Ref<KLChatSessionContentViewCtrl> list_;
};

TEST_F(SessionActivationTest, ActivationTakesItsStepsByTheConnectionTheSyncAndAnOfflineReload)
{
    struct Case {
        const char* name;
        bool connected;
        bool offlineReload;
        std::vector<std::string> steps;
    };
    for (const Case& c : {
             Case{"after the first sync, connected", true, false,
                  {"setReadedMsgTimeWithForce(NO)", "addUnreadHintMsgWithSchedule(NO)",
                   "jumpToUnreadHintWithIsSchedule(NO)"}},
             // The reload builds the hint: the read time is read anew, and no hint here.
             Case{"built offline, connected again", true, true, {"setReadedMsgTimeWithForce(YES)"}},
             // Loaded offline, the list marked itself for the reload; only the
             // jump button follows.
             Case{"built offline, still offline", false, false, {"setReadedMsgTimeWithForce(NO)"}},
         }) {
        fire("im-set", {"messenger", c.connected ? "connected=1" : "connected=0"});
        KLChatSessionContentViewCtrl* list = open();
        // A first activation after the load; then the session is left.
        list->onSessionActiveChanged(true);
        list->onSessionActiveChanged(false);
        EXPECT_FALSE(list->shouldScrollToEnd()) << c.name;
        // Leaving ends in the reset of the line (which takes its row away).
        EXPECT_EQ(list->reached().lines().back(), "removeUnreadHintMsg()") << c.name;
        EXPECT_EQ(*(list->reached().lines().end() - 2), "resetUnreadHint()") << c.name;
        if (c.offlineReload)
            list->setIChatViewFlag(list->iChatViewFlag() | KLChatSessionContentViewCtrl::kFlagOffline);
        const size_t from = list->reached().lines().size();
        list->onSessionActiveChanged(true);
        std::vector<std::string> steps = reachedSince(from);
        // No unread messages: the hint is reset on coming back as well.
        ASSERT_FALSE(steps.empty()) << c.name;
        EXPECT_EQ(steps.front(), "resetUnreadHint()") << c.name;
        ASSERT_GE(steps.size(), 2u) << c.name;
        EXPECT_EQ(steps[1], "removeUnreadHintMsg()") << c.name;
        steps.erase(steps.begin(), steps.begin() + 2);
        EXPECT_EQ(steps, c.steps) << c.name;
        EXPECT_TRUE(list->isJumpToUnreadHint()) << c.name;
        if (c.offlineReload) {
            EXPECT_FALSE(list->isSyncDoneWhenInit()) << c.name;
        }
        list_->cleanUp();
        list_ = nullptr;
    }
}

TEST_F(SessionActivationTest, ShowingTheListAppliesThePendingWorkAndConsumesTheActivation)
{
    KLChatSessionContentViewCtrl* list = open();
    list->onSessionActiveChanged(true);
    list->setBuddyPresenceDirtyFlag();
    list->setIChatViewFlag(list->iChatViewFlag() | KLChatSessionContentViewCtrl::kFlagCodeSnippetStyle |
                           KLChatSessionContentViewCtrl::kFlagReloadFiles);
    const size_t calls = list->calls().lines().size();
    list->viewDidShow();
    const std::vector<std::string>& lines = list->calls().lines();
    const std::vector<std::string> shown(lines.begin() + long(calls), lines.end());
    // The rows in view first, the pending work, then the header's buttons.
    std::vector<std::string> order;
    for (const std::string& line : shown)
        if (line == "updateVisableAvatar()" || line == "refreshAllCodeSnippetMsg()" ||
            line == "updateVideoButtonImage()" || line == "updateSipcallBtn()")
            order.push_back(line);
    EXPECT_EQ(order, (std::vector<std::string>{"updateVisableAvatar()", "refreshAllCodeSnippetMsg()",
                                               "updateVideoButtonImage()", "updateSipcallBtn()"}));
    EXPECT_EQ(list->iChatViewFlag() & KLChatSessionContentViewCtrl::kFlagPresenceChanged, 0) << "caught up";
    EXPECT_EQ(list->iChatViewFlag() & KLChatSessionContentViewCtrl::kFlagReloadFiles, 0);
    EXPECT_FALSE(list->isJumpToUnreadHint()) << "the activation is consumed";
    EXPECT_TRUE(list->calls().contains("resetMarkUnreadWhenViewDidShow()"));
    ns::RunLoop::main().runFor(0.6);
    EXPECT_TRUE(list->reached().contains("decodeVisableUndecodedMessages()"));

    // Shown again without an activation, at the end: back to the end, read.
    const size_t again = list->calls().lines().size();
    list->viewDidShow();
    const std::vector<std::string>& after = list->calls().lines();
    EXPECT_NE(std::find(after.begin() + long(again), after.end(), "cleanUpUnreadMessages()"), after.end());
}

// The first sync of a load ends once: a late answer or a timed-out request
// of the same load changes nothing more; the next load ends its own.
TEST_F(SessionActivationTest, TheFirstSyncEndsOncePerLoad)
{
    fire("im-set", {"messenger", "connected=1"});
    KLChatSessionContentViewCtrl* list = open();
    const std::vector<std::string> ending{"onSyncDone()", "removeUnreadHintMsg()", "addUnreadHintMsgWithSchedule(NO)",
                                          "jumpToUnreadHintWithIsSchedule(NO)"};
    auto endings = [&] {
        const std::vector<std::string>& lines = list->reached().lines();
        size_t n = 0;
        for (size_t i = 0; i + ending.size() <= lines.size(); ++i)
            n += std::equal(ending.begin(), ending.end(), lines.begin() + long(i));
        return n;
    };
    EXPECT_EQ(endings(), 1u) << "the first load, complete at once";
    EXPECT_TRUE(list->isSyncDoneWhenInit());

    list->timeOutOfSyncMessage();
    EXPECT_EQ(std::count(list->reached().lines().begin(), list->reached().lines().end(), "onSyncDone()"), 2);
    EXPECT_EQ(endings(), 1u) << "the same load: nothing more";

    ASSERT_TRUE(list->reqestNewPageAfterOnlineAgain());
    EXPECT_EQ(endings(), 2u) << "a new load ends again";
}

TEST_F(SessionActivationTest, TheSendFailedGroupIsDated2920DaysAheadOnceForTheList)
{
    const ns::Date before = ns::Date::now();
    KLChatSessionContentViewCtrl* list = open();
    const ns::Date first = list->errorGroupDate();
    EXPECT_GE(first.timeIntervalSinceDate(before), 2920.0 * 86400);
    EXPECT_LT(first.timeIntervalSinceDate(before), 2920.0 * 86400 + 60);
    EXPECT_EQ(list->errorGroupDate().timeIntervalSinceDate(first), 0);
}

} // namespace
} // namespace ptuitest
