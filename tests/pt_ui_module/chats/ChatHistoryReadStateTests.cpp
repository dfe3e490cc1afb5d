// A session's history and read state through the Chats tab and the
// simulated core: the clear-history confirmation (where it shows, what it
// names, that it clears only the chat it names), the clearing itself for
// one-to-one chats, groups and my notes, marking read and unread with and
// without an open view, and deleted bots leaving the chat list.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/KLChatsStarredMessageMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/tab/KLChatsSingleWindowCtrl.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLHostActions.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/TreeNode.h"
#include "simcore/SimBuddyGroup.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using List = KLChatsMainListViewController;
using Ids = std::vector<std::string>;

// The same string is the group's id and its session's id, so the group line and the session line
// in SetUp describe one chat.
constexpr const char* kHistoryGroup = "team@conference.x";

// Gives each test Ann, Bob and a group with a session each, rows for all three in the recent group
// of a shown Chats tab, and empty logs. No session has messages yet. A test writes state into the
// simulated core with line() or message(), acts through chats_, then compares the core's record,
// the recorded calls, the posted notices and the row.
class ChatHistoryTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because fire() and core(), which everything below relies
        // on, come from it.
        NewCommonAPITest::SetUp();
        // Spelling out std::pair for the first entry fixes the element type, so the second can be
        // a plain brace pair. Both halves are C strings, hence the std::string wrapped around each
        // prefix before the plus.
        for (const auto& [jid, name] : {std::pair{"ann@x", "Ann Lee"}, {"bob@x", "Bob Stone"}}) {
            line({"buddy", jid, std::string("name=") + name});
            line({"session", jid, std::string("peer=") + jid});
        }
        line({"group", kHistoryGroup, "name=Team", "in-group=1"});
        line({"session", kHistoryGroup, "group=1"});
        chats_ = KLNewCommonAPI::chatMgr();
        // A failed ASSERT in SetUp makes the test framework skip the test body but still run
        // TearDown, so the tests use chats_, main_ and list_ without checking them again.
        ASSERT_TRUE(chats_);
        main_ = KLPTMainWindowMgr::sharedMgr()->masterWindow();
        ASSERT_TRUE(main_);
        KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(chats_);
        // Timers and queued work due within 0.6 seconds of the tab switch get to run before the
        // list is taken from the manager.
        run(0.6);
        list_ = chats_->listViewCtrl();
        ASSERT_TRUE(list_);
        // The rows are put in by hand, so row() finds a node for each of the three sessions
        // without waiting for the list to fill itself.
        ns::TreeNode* recent = list_->addGroupCellWithType(List::kGroupRecent, false);
        for (const char* id : {kHistoryGroup, "bob@x", "ann@x"})
            list_->addCellWithSessionID(id, recent, false);
        list_->reloadList();
        // The address of tabs_ is the key of this registration. The observer is added after the
        // rows, so building the list leaves no entries in tabUpdates_.
        ns::NotificationCenter::defaultCenter().addObserver(&tabs_, "kIM_UpdateSessionTab", nullptr,
                                                            [this](const ns::Notification& n) {
                                                                tabUpdates_.push_back(n["sessionID"].stringValue());
                                                            });
        // Preparing the tab makes core calls and posts notices of its own. Both logs are emptied
        // as the last step, so what a test counts comes from the test.
        core().recorder().clear();
        takePosted();
    }
    void TearDown() override
    {
        // The callback captures this and appends to tabUpdates_, so it has to be gone before the
        // fixture is destroyed. Removing it ahead of the base teardown also keeps notices posted
        // during that teardown out.
        ns::NotificationCenter::defaultCenter().removeObserver(&tabs_);
        NewCommonAPITest::TearDown();
    }
    static void run(double seconds) { ns::RunLoop::main().runFor(seconds); }
    // Sends one line of state to the simulated core: the first word is the kind of record, the
    // second its id, and the rest are key=value settings.
    void line(std::vector<std::string> words) { fire("im-set", std::move(words)); }
    // A text message with its guid, as the core keeps them.
    void message(const std::string& session, const std::string& id, const std::string& time,
                 std::vector<std::string> more = {})
    {
        // The extra words go last. For example message("ann@x", "a2", "110", {"type=1"}) sends:
        // message, ann@x, a2, "body=text a2", guid=g-a2, server-time=110, type=1.
        std::vector<std::string> words{"message", session, id, "body=text " + id, "guid=g-" + id,
                                       "server-time=" + time};
        words.insert(words.end(), more.begin(), more.end());
        line(words);
    }
    // Returns a reference into the simulated core's own record, so a check on it shows what
    // reached the core and not what the module believes.
    simcore::SimChatSession& sim(const std::string& id) { return core().messenger().session(id); }
    // Counts through the module's adapter, the way the module itself sees the session, in contrast
    // to sim().
    uint32_t messageCount(const std::string& id)
    {
        return KLMessageSessionAdapter::withSessionID(id)->getMessageCount();
    }
    // The session calls the clearing and marking make, in order.
    Ids sessionCalls()
    {
        static const Ids watched{"UnstarMessage", "CleanUnreadMessageCount", "ClearAllMarkedUnreadMessage",
                                 "DeleteMessage", "MarkMessageAsUnread"};
        Ids out;
        // Calls with other names are skipped and repeats are kept, so a step made twice fails a
        // comparison. Reading does not empty the recorder: entries pile up until a test clears it.
        for (const simcore::RecordedCall& call : core().recorder().calls())
            if (std::find(watched.begin(), watched.end(), call.name) != watched.end())
                out.push_back(call.name);
        return out;
    }
    // Counting uses the notices up: takePosted() hands over those posted since it was last called,
    // so a second count sees just newer ones. Notices with other names are dropped along the way.
    size_t unreadTips()
    {
        size_t n = 0;
        for (const ns::Notification& each : takePosted())
            n += each.name() == KLNewCommonAPIKeys::kIM_ChatsUpdateUnreadTip;
        return n;
    }
    // The notices the Chats tab added to a session's lines.
    Ids notices(const std::string& id) const
    {
        Ids out;
        // The manager keeps the objects of all sessions in one collection, so both the session and
        // the type have to match.
        for (const auto& each : chats_->systemMessageObjects())
            if (each->sessionID == id && each->m_msgType == KLChatsMgr::kTempMessageType)
                out.push_back(each->m_msgBody);
        return out;
    }
    // Looks the node up again on each call, so the result is the list's present state. The id must
    // have a row, since the tests dereference the result directly.
    const KLChatsSessionHeadInfo* row(const std::string& id) const { return List::infoOf(list_->getNodeByID(id)); }
    KLPopupAlertViewController* popup() { return chats_->popupAlertViewController(); }
    static std::string text(const char* key) { return KXBundleHelper::localizedString(key); }

    KLChatsMgr* chats_ = nullptr;
    KLMasterWindow* main_ = nullptr;
    List* list_ = nullptr;
    ns::Object tabs_;
    // Session ids in the order their tab updates were posted, with repeats kept.
    Ids tabUpdates_;
};

// --- The confirmation ---------------------------------------------------------------------------

TEST_F(ChatHistoryTest, TheConfirmationNamesTheChatAndOnlyItsConfirmClears)
{
    // Each chat gets one message, so clearing the wrong one would show up as a changed count.
    message("ann@x", "a1", "100");
    message("bob@x", "b1", "200");
    chats_->clearSessionHistoryMessage("ann@x");
    ASSERT_TRUE(popup()->isShown());
    EXPECT_EQ(main_->alertView(), popup()->view());
    EXPECT_EQ(popup()->titleString(), "Clear Chat History");
    EXPECT_EQ(popup()->confirmTitle(), "Clear Chat History");
    EXPECT_NE(popup()->contentString().find("Ann Lee"), std::string::npos) << popup()->contentString();
    EXPECT_NE(popup()->contentString().find(text(KLChatsMgr::kClearHistoryDescKey)), std::string::npos);
    EXPECT_EQ(chats_->clearHistoryConfirmationSessionID(), "ann@x");

    // Cancel closes the question and clears nothing.
    ASSERT_TRUE(popup()->cancelButton());
    popup()->cancelButton()->performClick();
    EXPECT_FALSE(popup()->isShown());
    EXPECT_EQ(chats_->clearHistoryConfirmationSessionID(), "");
    EXPECT_EQ(messageCount("ann@x"), 1u);
    // An unchanged message count alone would not reveal that stars or unread marks had been
    // touched, so the recorded calls are checked as well.
    EXPECT_EQ(sessionCalls(), Ids{});
    EXPECT_EQ(tabUpdates_, Ids{});

    // A second request while Ann's question is up replaces it: the text now
    // names Bob, and the confirm clears Bob's chat, never Ann's.
    chats_->clearSessionHistoryMessage("ann@x");
    ASSERT_TRUE(popup()->isShown());
    chats_->clearSessionHistoryMessage("bob@x");
    ASSERT_TRUE(popup()->isShown());
    EXPECT_EQ(popup()->contentString().find("Ann Lee"), std::string::npos);
    EXPECT_NE(popup()->contentString().find("Bob Stone"), std::string::npos);
    EXPECT_EQ(chats_->clearHistoryConfirmationSessionID(), "bob@x");
    popup()->confirmButton()->performClick();
    EXPECT_FALSE(popup()->isShown());
    EXPECT_FALSE(main_->alertView());
    EXPECT_EQ(chats_->clearHistoryConfirmationSessionID(), "");
    EXPECT_EQ(messageCount("bob@x"), 0u);
    EXPECT_EQ(messageCount("ann@x"), 1u);
    // The log has not been reset since the start of the test. One entry for Bob therefore also
    // shows that neither the cancelled question nor the replaced one refreshed Ann's row.
    EXPECT_EQ(tabUpdates_, Ids{"bob@x"});

    // An empty id asks nothing.
    chats_->clearSessionHistoryMessage("");
    EXPECT_FALSE(popup()->isShown());
}

TEST_F(ChatHistoryTest, ADockedOutChatAsksInItsOwnWindow)
{
    // Ann is left without messages here, so confirming her question later can be told apart from
    // Bob's by his count staying at 1.
    message("bob@x", "b1", "200");
    EXPECT_EQ(chats_->getPopAlertShowWindowWithSessionId("bob@x"), main_);
    chats_->setUndockedSession("bob@x", true);
    KLChatsSingleWindowCtrl* single = chats_->getSingleChatWindowCtrlWithID("bob@x");
    ASSERT_TRUE(single);
    ASSERT_EQ(chats_->getPopAlertShowWindowWithSessionId("bob@x"), single->window());
    // Other chats still ask over the tab's window.
    EXPECT_EQ(chats_->getPopAlertShowWindowWithSessionId("ann@x"), main_);

    chats_->clearSessionHistoryMessage("bob@x");
    ASSERT_TRUE(popup()->isShown());
    // The two checks belong together: the question is in the docked-out window, and the main
    // window does not show one as well.
    EXPECT_EQ(popup()->view()->window(), single->window());
    EXPECT_FALSE(main_->alertView());
    // The question covers the window's content.
    EXPECT_EQ(popup()->view()->frame(), single->window()->contentView()->bounds());

    // Asking about Ann moves the question to the main window.
    chats_->clearSessionHistoryMessage("ann@x");
    EXPECT_EQ(popup()->view()->window(), main_);
    popup()->confirmButton()->performClick();
    // Bob was asked about first, but the question had moved on to Ann before the confirm, so his
    // message must survive.
    EXPECT_EQ(messageCount("bob@x"), 1u);
    EXPECT_FALSE(popup()->isShown());

    // Confirmed in the docked-out window, the open view is emptied too.
    chats_->clearSessionHistoryMessage("bob@x");
    popup()->confirmButton()->performClick();
    EXPECT_EQ(messageCount("bob@x"), 0u);
    KLChatsSessionViewCtrl* ctrl = chats_->getSessionCtrlByID("bob@x");
    ASSERT_TRUE(ctrl && ctrl->msgContentViewCtrl());
    // The message count shows the core was emptied. The view's call log shows that the messages on
    // screen were removed too.
    EXPECT_TRUE(ctrl->msgContentViewCtrl()->calls().contains("removeAllMessages()"));
    // Finding no match means the box has left the window's content altogether, which is more than
    // being hidden in it.
    EXPECT_EQ(single->window()->contentView()->subviews().end(),
              std::find_if(single->window()->contentView()->subviews().begin(),
                           single->window()->contentView()->subviews().end(),
                           [](const auto& view) { return view->identifier() == "popupAlertBox"; }));
}

TEST_F(ChatHistoryTest, SigningOutTakesAnOpenQuestionAway)
{
    message("ann@x", "a1", "100");
    chats_->clearSessionHistoryMessage("ann@x");
    ASSERT_EQ(main_->alertView(), popup()->view());
    // The strong reference keeps the manager alive past cleanUp(), so the checks below can still
    // use chats_ even if its owner lets go of it there.
    const ns::Ref<KLChatsMgr> keep = ns::protect(chats_);
    chats_->cleanUp();
    EXPECT_FALSE(main_->alertView());
    EXPECT_EQ(chats_->clearHistoryConfirmationSessionID(), "");
    // Signing out counts as no answer: the question goes away and the history stays.
    EXPECT_EQ(messageCount("ann@x"), 1u);
}

// --- The clearing ---------------------------------------------------------------------------------

TEST_F(ChatHistoryTest, ClearingEmptiesTheChatAndLeavesANoticeOnlyInAOneToOneChat)
{
    const std::string mine = KLNewCommonAPI::myJID();
    ASSERT_FALSE(mine.empty());
    // A session whose peer is the signed-in user's own id is the "my notes" chat.
    line({"session", mine, "peer=" + mine});
    struct Case {
        std::string id;
        bool notice;
    };
    // Ann's chat is one-to-one and gets the notice. The group and my notes are cleared by the same
    // steps but get none.
    for (const Case& c : {Case{"ann@x", true}, Case{kHistoryGroup, false}, Case{mine, false}}) {
        SCOPED_TRACE(c.id);
        message(c.id, "m1", "1700000000000");
        message(c.id, "m2", "1700000001000");
        // Marks and stars name a message by its server time: the marked value is that of m1 and
        // the starred value that of m2. Each clearing step thus has something to undo.
        line({"session", c.id, "unread=2", "marked=1700000000000", "starred=1700000001000"});
        // The star was written straight into the core, so the starred-message manager is told to
        // update before the clearing relies on it.
        KLChatsStarredMessageMgr::shareInstance()->updateAllStarredMessage();
        core().recorder().clear();
        takePosted();
        tabUpdates_.clear();

        // Calls the step behind the confirm button directly, so no question is involved.
        chats_->onClearSessionHistoryMessage(c.id);
        // Stars and unread state are released while the messages still exist, and the deletion
        // comes last.
        EXPECT_EQ(sessionCalls(), (Ids{"UnstarMessage", "CleanUnreadMessageCount", "ClearAllMarkedUnreadMessage",
                                       "DeleteMessage"}));
        EXPECT_EQ(messageCount(c.id), 0u);
        EXPECT_EQ(sim(c.id).data.unread, 0u);
        EXPECT_TRUE(sim(c.id).data.markedUnread.empty());
        EXPECT_TRUE(sim(c.id).data.starred.empty());
        // Notices from earlier cases are still in the manager. Filtering by session id keeps Ann's
        // from counting against the group or my notes.
        EXPECT_EQ(notices(c.id), c.notice ? Ids{"You cleared all messages."} : Ids{});
        EXPECT_EQ(tabUpdates_, Ids{c.id});
        EXPECT_EQ(unreadTips(), 1u);
    }
}

TEST_F(ChatHistoryTest, AnUnknownChatStillRefreshesItsRowAndTheBadges)
{
    // The messenger refuses the id: it has no session for it.
    core().setAnswer("IKeloMessenger", 0, 114, ns::Value(false));
    chats_->onClearSessionHistoryMessage("nobody@x");
    // The answer is set back to true at once, so the refusal covers this single clearing and not
    // the calls after it.
    core().setAnswer("IKeloMessenger", 0, 114, ns::Value(true));
    EXPECT_EQ(sessionCalls(), Ids{});
    EXPECT_EQ(tabUpdates_, Ids{"nobody@x"});
    EXPECT_EQ(unreadTips(), 1u);
    // An empty id does nothing at all.
    chats_->onClearSessionHistoryMessage("");
    // The size is still 1 from the unknown chat above, while the tip count is 0 because the
    // previous count used the notices up.
    EXPECT_EQ(tabUpdates_.size(), 1u);
    EXPECT_EQ(unreadTips(), 0u);
}

// --- Read state ---------------------------------------------------------------------------------

TEST_F(ChatHistoryTest, MarkingReadClearsUnreadAndMarksWithOrWithoutAnOpenView)
{
    // The closed pass has to come first, because openSessionCtrl() in the second pass gives the
    // chat a view.
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        message("ann@x", "a1", "1700000000000");
        line({"session", "ann@x", "unread=3", "marked=1700000000000"});
        // The unread count was changed behind the list's back, so the row is told to take it over.
        // The assertion after it makes sure the later "not unread" check has something to
        // disprove.
        list_->sessionUnreadCountReset("ann@x");
        ASSERT_TRUE(row("ann@x")->hasUnread);
        if (open) {
            ASSERT_TRUE(chats_->openSessionCtrl("ann@x"));
        }
        // Cleared after the chat is opened, so calls made by opening it are not taken for those of
        // marking read.
        core().recorder().clear();

        chats_->markAllMsgReadWithSessionID("ann@x");
        EXPECT_EQ(sim("ann@x").data.unread, 0u);
        EXPECT_TRUE(sim("ann@x").data.markedUnread.empty());
        EXPECT_FALSE(row("ann@x")->hasUnread);
        EXPECT_FALSE(row("ann@x")->hasMarkUnread);
        if (open) {
            const KLChatCallLog& calls = chats_->getSessionCtrlByID("ann@x")->msgContentViewCtrl()->calls();
            EXPECT_TRUE(calls.contains("cleanUpUnreadMessages()"));
            EXPECT_TRUE(calls.contains("markAllMsgRead()"));
            // With a view open the count is cleared before the marks, and without one the marks go
            // first. The order of the two calls thus tells which path ran.
            EXPECT_EQ(sessionCalls(), (Ids{"CleanUnreadMessageCount", "ClearAllMarkedUnreadMessage"}));
        } else {
            EXPECT_EQ(sessionCalls(), (Ids{"ClearAllMarkedUnreadMessage", "CleanUnreadMessageCount"}));
        }
    }
}

TEST_F(ChatHistoryTest, MarkingUnreadMarksTheLastTextMessageOnlyWhenItCanBeMarked)
{
    // Bob's last message is an end-to-end one that could not be decoded.
    message("bob@x", "b1", "100", {"e2e=1"});
    // Ann's messages are two texts at 90 and 100 and a picture at 110, so the last message and the
    // last text message differ.
    message("ann@x", "a0", "90");
    message("ann@x", "a1", "100");
    message("ann@x", "a2", "110", {"type=1"});
    // Four refusals: an empty id, an id without a session, a session without messages, and Bob's
    // undecoded message. The recorder is not cleared in between, so one stray call would fail
    // every later round as well.
    for (const char* id : {"", "nobody@x", kHistoryGroup, "bob@x"}) {
        SCOPED_TRACE(id);
        chats_->markSessionAsUnreadWithSessionID(id);
        EXPECT_EQ(sessionCalls(), Ids{});
    }

    // A closed chat: the last text message (not the picture after it) is
    // marked in the core and the row shows it.
    chats_->markSessionAsUnreadWithSessionID("ann@x");
    EXPECT_EQ(sessionCalls(), Ids{"MarkMessageAsUnread"});
    // The mark is the server time of a1. A value of 110 would mean the picture was taken, and 90
    // the older text.
    EXPECT_EQ(sim("ann@x").data.markedUnread, std::vector<int64_t>{100});
    EXPECT_TRUE(row("ann@x")->hasMarkUnread);

    // An open chat: its view marks the message and refreshes the row.
    chats_->markAllMsgReadWithSessionID("ann@x");
    ASSERT_FALSE(row("ann@x")->hasMarkUnread);
    KLChatsSessionViewCtrl* ctrl = chats_->openSessionCtrl("ann@x");
    ASSERT_TRUE(ctrl && ctrl->msgContentViewCtrl());
    chats_->markSessionAsUnreadWithSessionID("ann@x");
    EXPECT_TRUE(ctrl->msgContentViewCtrl()->calls().contains("markReadStateWithMessage(a1, YES)"));
    EXPECT_EQ(sim("ann@x").data.markedUnread, std::vector<int64_t>{100});
    EXPECT_TRUE(row("ann@x")->hasMarkUnread);
}

// --- Deleted bots ---------------------------------------------------------------------------------

TEST_F(ChatHistoryTest, ADeletedBotLeavesTheGroupItSitsIn)
{
    for (const char* bot : {"sun@bot", "moon@bot"}) {
        line({"buddy", bot, "name=bot", "robot=1"});
        line({"session", bot, "peer=" + std::string(bot)});
    }
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // Starring puts one bot in the starred group while the other sits among the recent ones, so
    // removal is tried in both.
    messenger->setSession("sun@bot", true);
    list_->constructCell();
    // After the rebuild the list controller and the group node are both fetched again, so nothing
    // held from before it is used.
    list_ = chats_->listViewCtrl();
    ns::TreeNode* recent = list_->getGroupNodeByType(List::kGroupRecent);
    ASSERT_TRUE(recent);
    list_->addCellWithSessionID("moon@bot", recent, false);
    ASSERT_TRUE(list_->isSession("sun@bot", list_->getGroupNodeByType(List::kGroupStarred)));
    ASSERT_TRUE(list_->isSession("moon@bot", recent));

    // Ann is no bot and stays; an empty id is passed over.
    chats_->removeDeleteRobotFromChatListWithJids({"", "sun@bot", "ann@x", "moon@bot"});
    EXPECT_FALSE(list_->getNodeByID("sun@bot"));
    // Removing the row is not enough: the core must drop the star as well.
    EXPECT_FALSE(messenger->isSessionStarred("sun@bot"));
    EXPECT_FALSE(list_->getNodeByID("moon@bot"));
    EXPECT_TRUE(list_->getNodeByID("ann@x"));
    // Both were cleared as removed apps: their rows refreshed.
    EXPECT_EQ(tabUpdates_, (Ids{"sun@bot", "moon@bot"}));
}

// --- The host's way in ------------------------------------------------------------------------------

TEST_F(ChatHistoryTest, TheHostReachesTheCommandsAndRefusesBadLines)
{
    message("ann@x", "a1", "100");
    KLHostActions* actions = KLHostActions::shared();
    std::string error;
    // The bad lines are: no words, a missing command, an unknown command, an empty id and one word
    // too many. Each must be refused with the same usage text.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{}, {"ann@x"}, {"ann@x", "wipe"}, {"", "clear"}, {"ann@x", "clear", "x"}}) {
        EXPECT_FALSE(actions->run(KLChatsMgr::kHostActionChatHistory, bad, error));
        EXPECT_NE(error.find("clear, read or unread"), std::string::npos) << error;
    }
    // Works because a1 is a text message that can be marked. The following "read" then has a mark
    // to remove.
    ASSERT_TRUE(actions->run(KLChatsMgr::kHostActionChatHistory, {"ann@x", "unread"}, error)) << error;
    EXPECT_TRUE(row("ann@x")->hasMarkUnread);
    ASSERT_TRUE(actions->run(KLChatsMgr::kHostActionChatHistory, {"ann@x", "read"}, error)) << error;
    EXPECT_FALSE(row("ann@x")->hasMarkUnread);
    ASSERT_TRUE(actions->run(KLChatsMgr::kHostActionChatHistory, {"ann@x", "clear"}, error)) << error;
    // Through the host, "clear" goes as far as the question, so the check is for Ann's pending id
    // and not for an emptied chat.
    EXPECT_EQ(chats_->clearHistoryConfirmationSessionID(), "ann@x");
}

} // namespace
} // namespace ptuitest
