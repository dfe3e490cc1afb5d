// The Chats tab controller through the signed-in module and the simulated
// core: its registrations in order, the events it keeps until its view
// loads, the mouse monitor that only watches, the session lookups, the
// commands on the selected row, and a clean-up after which nothing of it
// is reached.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "channels/KLChannelModule.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/tab/KLChatsSingleWindowCtrl.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLNotices.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/Event.h"
#include "ns/EventMonitor.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/TreeNode.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using List = KLChatsMainListViewController;
namespace ids = KLChatsSessionIDs;

class ChatsTabControllerTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        line({"buddy", "ann@x", "name=Ann Lee"});
        line({"session", "ann@x", "peer=ann@x"});
        line({"buddy", "bob@x", "name=Bob"});
        line({"session", "bob@x", "peer=bob@x"});
        chats_ = KLNewCommonAPI::chatMgr();
        ASSERT_TRUE(chats_);
    }
    void line(std::vector<std::string> words) { fire("im-set", std::move(words)); }
    // Loads the tab and gives the recent chats the two sessions.
    List* loadList()
    {
        chats_->view();
        List* list = chats_->listViewCtrl();
        EXPECT_TRUE(list);
        if (!list)
            return nullptr;
        ns::TreeNode* recent = list->addGroupCellWithType(List::kGroupRecent, false);
        list->addCellWithSessionID("bob@x", recent, false);
        list->addCellWithSessionID("ann@x", recent, false);
        return list;
    }
    void select(List* list, const std::string& id) { list->setSelectedItem(ns::protect(list->getNodeByID(id))); }
    size_t logged(const std::string& line) const
    {
        size_t n = 0;
        for (const auto& each : chats_->calls().lines())
            n += each == line;
        return n;
    }

    KLChatsMgr* chats_ = nullptr;
};

TEST_F(ChatsTabControllerTest, LoadingTheViewRegistersEverythingInOrder)
{
    auto& center = ns::NotificationCenter::defaultCenter();
    auto& distributed = ns::DistributedNotificationCenter::defaultCenter();
    const size_t observers = center.observerCount();
    const size_t distributedObservers = distributed.observerCount();
    const size_t monitors = ns::Application::shared().monitorCount();
    EXPECT_FALSE(chats_->hasLocalMouseMonitor());
    chats_->view();
    // The tab's 34 and the list's views' own.
    EXPECT_GE(center.observerCount(), observers + 34);
    EXPECT_EQ(distributed.observerCount(), distributedObservers + 2);
    EXPECT_EQ(ns::Application::shared().monitorCount(), monitors + 1);
    EXPECT_TRUE(chats_->hasLocalMouseMonitor());

    // Every observer reaches its handler, in the table's order.
    for (const char* name : {"kIM_UpdateGiphyMsg", "SettingGroupNotification", "VoicePrompt",
                             "kIM_NotifyUnsupportMessageRefresh"})
        center.postNotificationName(name, nullptr, {{"sessionID", ns::Value("ann@x")}});
    distributed.postNotificationName(KLChatsMgrNotes::kScreenIsLocked, std::nullopt, {}, true);
    ns::RunLoop::main().runFor(0.1);
    // The settings window's change also refreshes the unread badge, which
    // posts its own notice.
    const std::vector<std::string> expected = {
        "onGiphyMsgUpdate(kIM_UpdateGiphyMsg, ann@x)",
        "onNotificationTypeChangedFromSettingWindow(SettingGroupNotification, ann@x)",
        "onChatsUnreadCountChange(kIM_ChatsUpdateUnreadTip, )",
        "onVoicePromptChanged(VoicePrompt, ann@x)",
        "refreshUnsupportMessage(kIM_NotifyUnsupportMessageRefresh, ann@x)",
        "onScreenIsLocked(com.apple.screenIsLocked, )"};
    std::vector<std::string> lines = chats_->calls().lines();
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.rfind("onReachability", 0) == 0; }),
                lines.end());
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - long(expected.size()), lines.end()), expected);

    // The listeners: each module calls back into the controller.
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    ASSERT_TRUE(contacts);
    const std::pair<const char*, const char*> contactEvents[] = {
        {KLContactsModule::kSameOrgBuddyAccepted, "updatePageInfo(ann@x)"},
        {KLContactsModule::kBuddyAckSubscribe, "updateSystemNotificationWithJid(ann@x)"},
    };
    for (const auto& [type, logLine] : contactEvents) {
        SCOPED_TRACE(type);
        const size_t before = chats_->calls().lines().size();
        contacts->notifyListeners(type, "ann@x", ns::Value(), nullptr);
        ASSERT_GT(chats_->calls().lines().size(), before);
        EXPECT_EQ(chats_->calls().lines()[before], logLine);
    }
    KLUserModule::shareInstance()->notifyBuddiesUpdate({"ann@x"});
    EXPECT_TRUE(logged("updateBuddies([ann@x])"));
}

TEST_F(ChatsTabControllerTest, EarlyEventsAreKeptLatestPerSessionAndReplayedAfterLoading)
{
    ASSERT_FALSE(chats_->isViewLoaded());
    chats_->onMessageRecieved("ann@x", "ann@x", "m1");
    chats_->onMessageRecieved("ann@x", "ann@x", "m2");
    chats_->onMessageRecieved("bob@x", "bob@x", "m3");
    chats_->inputStatusChangedWithSessionId("ann@x", 1);
    chats_->onConnectReturn(0);
    EXPECT_EQ(chats_->keptEventCount(), 4u);
    EXPECT_FALSE(chats_->isOnline());
    // Bounded: the oldest go first.
    for (int i = 0; i < 300; ++i)
        chats_->onMessageRecieved("s" + std::to_string(i) + "@x", "x", "m");
    EXPECT_EQ(chats_->keptEventCount(), KLChatsMgr::kMaxKeptEvents);
    EXPECT_FALSE(chats_->calls().contains("onMessageRecieved(ann@x, m2)"));

    chats_->view();
    EXPECT_EQ(chats_->keptEventCount(), 0u);
    EXPECT_EQ(logged("onMessageRecieved(s299@x, m)"), 1u);
    EXPECT_EQ(logged("onMessageRecieved(s43@x, m)"), 0u) << "dropped by the bound";
    // Replayed once; later events act at once.
    chats_->onConnectReturn(0);
    EXPECT_TRUE(chats_->isOnline());
    EXPECT_EQ(logged("onConnectReturn(0)"), 1u);
}

TEST_F(ChatsTabControllerTest, EarlyEventsInOrderForTheirSessions)
{
    chats_->onMessageRecieved("ann@x", "ann@x", "m1");
    chats_->onMessageRecieved("ann@x", "ann@x", "m2");
    chats_->inputStatusChangedWithSessionId("ann@x", 1);
    chats_->onGroupListReady();
    EXPECT_TRUE(chats_->isGroupListReady());
    chats_->view();
    EXPECT_TRUE(chats_->listViewCtrl()->isGroupListReady());
    std::vector<std::string> lines = chats_->calls().lines();
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.rfind("onReachability", 0) == 0; }),
                lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"checkAutoLogoutInfo()", "onMessageRecieved(ann@x, m2)",
                                               "inputStatusChangedWithSessionId(ann@x, 1)"}));
}

TEST_F(ChatsTabControllerTest, LookupsFindTheMainWindowFirstAndNeverADockedOutCurrent)
{
    List* list = loadList();
    ASSERT_TRUE(list);
    EXPECT_EQ(chats_->getSessionCtrlByID(""), nullptr);
    EXPECT_EQ(chats_->currentSessionCtrl(), nullptr);
    EXPECT_FALSE(chats_->currentSessionInfo().has_value());
    select(list, "ann@x");
    KLChatsSessionViewCtrl* ann = chats_->getSessionCtrlByID("ann@x");
    ASSERT_TRUE(ann) << "selecting a row makes its controller";
    EXPECT_EQ(chats_->currentSessionCtrl(), ann);
    EXPECT_EQ(chats_->currentSessionInfo(),
              std::optional<ns::Dict>(ns::Dict{{"sessionID", ns::Value("ann@x")},
                                               {"sessionName", ns::Value("Ann Lee")},
                                               {"isOneToOneChat", ns::Value(true)}}));

    chats_->startSingleChatWindowWithSessionID("ann@x");
    EXPECT_TRUE(chats_->isSessionDockOut("ann@x"));
    EXPECT_EQ(chats_->getSessionCtrlByID("ann@x"), ann);
    EXPECT_EQ(chats_->getSessionCtrlInChatWindowByID("ann@x"), nullptr);
    EXPECT_NE(chats_->currentSessionCtrl(), ann) << "the docked-out session lives in its own window";
    chats_->removeSingleChatWindowWithSessionID("ann@x");
    ns::RunLoop::main().runFor(0.3);
    EXPECT_EQ(chats_->currentSessionCtrl(), ann);
}

TEST_F(ChatsTabControllerTest, TheMouseMonitorOnlyWatches)
{
    List* list = loadList();
    ASSERT_TRUE(list);
    select(list, "ann@x");
    KLChatsSessionViewCtrl* ann = chats_->getSessionCtrlByID("ann@x");
    chats_->openSessionCtrl("bob@x");
    chats_->startSingleChatWindowWithSessionID("bob@x");
    KLChatsSessionViewCtrl* bob = chats_->getSessionCtrlByID("bob@x");
    ASSERT_TRUE(ann && bob);
    ASSERT_FALSE(chats_->sigleChatWindows().empty());
    KLChatsSingleWindowCtrl* single = chats_->sigleChatWindows().front().get();
    auto other = ns::make<ns::Window>(ns::Rect{{0, 0}, {100, 100}}, 0);
    ns::Window* mainWindow = KLPTMainWindowMgr::sharedMgr()->masterWindow();
    KLMainTabsMgr* tabs = KLPTMainWindowMgr::sharedMgr()->mainTabsMgr();
    tabs->selectItemWithAssociatedMgr(chats_);
    ns::RunLoop::main().runFor(0.1);
    ASSERT_EQ(chats_->view()->window(), mainWindow);

    struct Case {
        const char* name;
        ns::Window* window;
        ns::EventType type;
        const char* reaches;
    };
    const Case cases[] = {
        {"left down in the main window", mainWindow, ns::EventType::LeftMouseDown, "ann"},
        {"right up in a single-chat window", single->window(), ns::EventType::RightMouseUp, "bob"},
        {"a drag elsewhere", other.get(), ns::EventType::LeftMouseDragged, nullptr},
        {"a move is not watched", mainWindow, ns::EventType::MouseMoved, nullptr},
    };
    // A monitor installed after the tab's sees whatever the tab's passes on.
    std::vector<ns::Event*> passedOn;
    ns::Ref<ns::EventMonitor> after = ns::Application::shared().addLocalMonitorForEvents(
        ~uint64_t(0), [&](ns::Ref<ns::Event> event) {
            passedOn.push_back(event.get());
            return event;
        });
    auto reachedCount = [](KLChatsSessionViewCtrl* ctrl) {
        size_t n = 0;
        for (const auto& each : ctrl->msgContentViewCtrl()->calls().lines())
            n += each == "handleMouseEvent()";
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t annBefore = reachedCount(ann);
        const size_t bobBefore = reachedCount(bob);
        auto event = ns::Event::mouseEvent(c.type, {5, 5}, c.window);
        passedOn.clear();
        ns::Application::shared().sendEvent(*event);
        EXPECT_EQ(passedOn, std::vector<ns::Event*>{event.get()}) << "never consumed";
        const bool annReached = reachedCount(ann) > annBefore;
        const bool bobReached = reachedCount(bob) > bobBefore;
        EXPECT_EQ(annReached, c.reaches && std::string(c.reaches) == "ann");
        EXPECT_EQ(bobReached, c.reaches && std::string(c.reaches) == "bob");
    }
    ns::Application::shared().removeMonitor(after.get());
}

TEST_F(ChatsTabControllerTest, RemovingARowDropsItsControllerAndKeepsItsDraft)
{
    List* list = loadList();
    ASSERT_TRUE(list);
    select(list, "bob@x");
    select(list, "ann@x");
    KLChatsSessionViewCtrl* ann = chats_->getSessionCtrlByID("ann@x");
    ASSERT_TRUE(ann && ann->inputViewCtrl());
    ann->inputViewCtrl()->setDraft(ns::AttributedString::create("see you"));
    ns::TreeNode* recent = list->getGroupNodeByType(List::kGroupRecent);
    ASSERT_TRUE(list->addCellWithSessionID(ids::kNewChat, recent, false));
    KLChatsSessionViewCtrl* newChat = chats_->openSessionCtrl(ids::kNewChat);
    newChat->inputViewCtrl()->setDraft(ns::AttributedString::create("draft of a new chat"));

    list->removeSession("ann@x", List::kMaskRecent);
    EXPECT_EQ(chats_->getSessionCtrlByID("ann@x"), nullptr);
    ns::Ref<ns::AttributedString> draft = KLNewCommonAPI::getDraftMessageWithSessionId("ann@x");
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->string(), "see you");
    EXPECT_TRUE(newChat->inputViewCtrl());
    list->removeSession(ids::kNewChat, List::kMaskRecent);
    EXPECT_EQ(chats_->getSessionCtrlByID(ids::kNewChat), nullptr);
    EXPECT_FALSE(chats_->removeViewCtrlBySessionID(""));
    EXPECT_FALSE(chats_->removeViewCtrlBySessionID("ann@x"));
}

TEST_F(ChatsTabControllerTest, CommandsOnTheSelectedRow)
{
    List* list = loadList();
    ASSERT_TRUE(list);
    KLMainTabsMgr* tabs = KLPTMainWindowMgr::sharedMgr()->mainTabsMgr();
    tabs->selectItemWithAssociatedMgr(tabs->mgrWithType(KLTabType::Home));
    ns::RunLoop::main().runFor(0.1);
    EXPECT_FALSE(chats_->shouldShowScreenShot());
    EXPECT_FALSE(chats_->canCloseCurrentSession());

    // Close: only a read row of the recent chats.
    tabs->selectItemWithAssociatedMgr(chats_);
    ns::RunLoop::main().runFor(0.1);
    select(list, "bob@x");
    // (Opening a chat reads it: the new messages come after.)
    line({"session", "bob@x", "unread=2"});
    List::infoOf(list->selectedItem())->updateNotiInfo(nullptr);
    chats_->closeCurrentSession();
    EXPECT_TRUE(list->getNodeByID("bob@x"));
    EXPECT_FALSE(chats_->canCloseCurrentSession());
    select(list, "ann@x");
    EXPECT_TRUE(chats_->shouldShowScreenShot());
    EXPECT_TRUE(chats_->canCloseCurrentSession());
    chats_->view()->removeFromSuperview();
    EXPECT_FALSE(chats_->canCloseCurrentSession()) << "the view has no window";
    chats_->closeCurrentSession();
    EXPECT_FALSE(list->getNodeByID("ann@x"));
    EXPECT_EQ(List::infoOf(list->selectedItem())->sessionID, "bob@x");

    // Starred rows are not closed; the starred page offers no screenshot.
    ns::TreeNode* starred = list->addGroupCellWithType(List::kGroupStarred, false);
    list->setSelectedItem(ns::protect(list->addCellWithSessionID(ids::kStarMessages, starred, false)));
    EXPECT_FALSE(chats_->shouldShowScreenShot());
    chats_->closeCurrentSession();
    EXPECT_TRUE(list->getNodeByID(ids::kStarMessages));

    // A terminated account leaves the recent and starred groups.
    list->addCellWithSessionID("bob@x", starred, false);
    chats_->removeTerminateOrHiddenAccountWithJid("bob@x");
    EXPECT_FALSE(list->getNodeByID("bob@x"));

    // A notification reply with an empty body does not switch tabs.
    tabs->selectItemWithAssociatedMgr(tabs->mgrWithType(KLTabType::Home));
    ns::RunLoop::main().runFor(0.1);
    chats_->sendMessageByNotificationWith("ann@x", "");
    EXPECT_NE(tabs->currentType(), KLTabType::Chat);
    chats_->sendMessageByNotificationWith("ann@x", "on my way");
    EXPECT_EQ(tabs->currentType(), KLTabType::Chat);
    KLChatsSessionViewCtrl* ann = chats_->getSessionCtrlByID("ann@x");
    ASSERT_TRUE(ann);
    EXPECT_TRUE(ann->msgContentViewCtrl()->calls().contains("cleanUpUnreadMessages()"));
}

TEST_F(ChatsTabControllerTest, ANotificationReplyOpensItsChatWhereItStands)
{
    List* list = loadList();
    ASSERT_TRUE(list);
    KLMainTabsMgr* tabs = KLPTMainWindowMgr::sharedMgr()->mainTabsMgr();
    tabs->selectItemWithAssociatedMgr(chats_);
    ns::RunLoop::main().runFor(0.1);
    select(list, "ann@x");
    tabs->selectItemWithAssociatedMgr(tabs->mgrWithType(KLTabType::Home));
    ns::RunLoop::main().runFor(0.1);
    const ns::IndexPath bobAt = list->getNodeByID("bob@x")->indexPath();

    // Bob's row is below Ann's: the reply selects it and shows his chat,
    // without lifting the row to the top.
    chats_->sendMessageByNotificationWith("bob@x", "on my way");
    ns::RunLoop::main().runFor(0.1);
    EXPECT_EQ(tabs->currentType(), KLTabType::Chat);
    ASSERT_TRUE(List::infoOf(list->selectedItem()));
    EXPECT_EQ(List::infoOf(list->selectedItem())->sessionID, "bob@x");
    EXPECT_EQ(list->getNodeByID("bob@x")->indexPath(), bobAt);
    KLChatsSessionViewCtrl* bob = chats_->getSessionCtrlByID("bob@x");
    ASSERT_TRUE(bob);
    EXPECT_EQ(chats_->lastSelectedSessionID(), "bob@x");
    ASSERT_EQ(chats_->contentContainerView()->subviews().size(), 1u);
    EXPECT_EQ(chats_->contentContainerView()->subviews()[0].get(), bob->view());
    EXPECT_TRUE(bob->inputViewCtrl()->calls().contains("sendMessageWithType(0, on my way)"));

    // A chat with no row yet gets one, selected.
    line({"buddy", "cat@x", "name=Cat"});
    line({"session", "cat@x", "peer=cat@x"});
    chats_->sendMessageByNotificationWith("cat@x", "hi");
    ns::RunLoop::main().runFor(0.1);
    ASSERT_TRUE(list->getNodeByID("cat@x"));
    EXPECT_EQ(List::infoOf(list->selectedItem())->sessionID, "cat@x");
    EXPECT_EQ(chats_->lastSelectedSessionID(), "cat@x");
}

TEST_F(ChatsTabControllerTest, TheEditFailedToastNamesTheSenderAndStays)
{
    line({"message", "ann@x", "m1", "sender-name=Ann Lee", "body=card"});
    line({"message", "ann@x", "m2", "sender-name=", "body=card"});
    KLToastCoordinator* toasts = KLPTMainWindowMgr::sharedMgr()->toastCoordinator();
    ASSERT_TRUE(toasts);
    const std::pair<const char*, const char*> cases[] = {
        {"m1", "Failed to edit Ann Lee's message. Please try again."},
        {"m2", "Failed to edit  message. Please try again."},
    };
    for (const auto& [message, text] : cases) {
        SCOPED_TRACE(message);
        const size_t before = toasts->toasts().size();
        chats_->showCommonAppEditFailedToastWith(message, "ann@x");
        ASSERT_EQ(toasts->toasts().size(), before + 1);
        EXPECT_EQ(toasts->toasts().back()->information(), text);
        EXPECT_FALSE(toasts->toasts().back()->autoDisappear());
    }
}

TEST_F(ChatsTabControllerTest, AfterCleanUpNothingReachesTheController)
{
    // The emoji picker (and its tone observer) is the module's, not the
    // tab's: it outlives the tab, so it is made before counting.
    ASSERT_TRUE(KLCustomEmojiMgr::sharedInstance()->emojiWindowController());
    auto& distributed = ns::DistributedNotificationCenter::defaultCenter();
    const size_t observersBefore = ns::NotificationCenter::defaultCenter().observerCount();
    const size_t distributedBefore = distributed.observerCount();
    const size_t monitorsBefore = ns::Application::shared().monitorCount();
    List* list = loadList();
    ASSERT_TRUE(list);
    select(list, "ann@x");
    chats_->startSingleChatWindowWithSessionID("bob@x");
    auto& center = ns::NotificationCenter::defaultCenter();
    const ns::Ref<KLChatsMgr> keep = ns::protect(chats_);
    const ns::Weak<KLChatsSessionViewCtrl> ann = ns::protect(chats_->getSessionCtrlByID("ann@x"));
    const size_t windows = ns::Application::shared().windows().size();
    list->getNodeByID("ann@x");
    chats_->cleanUp();
    EXPECT_EQ(chats_->listViewCtrl(), nullptr);
    EXPECT_TRUE(chats_->sessionCtrls().empty());
    EXPECT_TRUE(chats_->sigleChatWindows().empty());
    EXPECT_FALSE(chats_->hasLocalMouseMonitor());
    EXPECT_EQ(ns::pendingPerformCount(chats_), 0u);
    EXPECT_TRUE(ann.expired());
    EXPECT_EQ(ns::NotificationCenter::defaultCenter().observerCount(), observersBefore);
    EXPECT_EQ(distributed.observerCount(), distributedBefore);
    EXPECT_EQ(ns::Application::shared().monitorCount(), monitorsBefore);
    EXPECT_LE(ns::Application::shared().windows().size(), windows);
    const size_t lines = chats_->calls().lines().size();
    center.postNotificationName("kIM_UpdateGiphyMsg");
    distributed.postNotificationName(KLChatsMgrNotes::kScreenIsLocked, std::nullopt, {}, true);
    ns::RunLoop::main().runFor(0.1);
    KLContactsModule::shareInstance()->notifyListeners(KLContactsModule::kBuddyAckSubscribe, "ann@x", ns::Value(),
                                                       nullptr);
    KLUserModule::shareInstance()->notifyBuddiesUpdate({"ann@x"});
    EXPECT_EQ(chats_->calls().lines().size(), lines);
}

} // namespace
} // namespace ptuitest
