// Changes to messages already shown in an open chat, through the simulated
// core, the chats controller and the session's container: recalls, failed
// sends, refreshes and their flags, the encryption banner's check, resends
// by kind, edit answers, webhook pictures, the connection and search mode.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/message_view/KLChatMessageItemInfo.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatSessionSearchViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLMessageAdapter.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"
#include "search/KLChatSearchMessageInfo.h"

#include "ns/BitmapImageRep.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/NotificationCenter.h"
#include "ns/OutlineView.h"
#include "ns/TreeNode.h"
#include "ns/View.h"

#include <filesystem>
#include <fstream>

namespace ptuitest {
namespace {

constexpr const char* kUpdatesAnn = "ann@xmpp.corvane.example";
constexpr const char* kUpdatesMe = "demo.user@xmpp.corvane.example";
constexpr const char* kSessionIface = "IKeloChatSession";
// Two days: m1 alone on the first, m2 and m3 (mine, a minute apart) on the second.
constexpr int64_t kDay1 = 1700000000000;
// 86400000 ms is 24 hours, so times built on kDay2 fall under a different date row from those
// built on kDay1. The expected strings with " | " between m1 and m2 depend on that gap.
constexpr int64_t kDay2 = kDay1 + 86400000;

// Each test stores messages in the simulated core, then opens Ann's chat so that the list loads
// them, then changes something and compares rows() or a row's model. An "im-set" on a stored
// message changes only the core's copy. The row keeps its old content until some update makes the
// list read the message again, and that gap is what many of these tests measure.
class ChatMessageUpdatesTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        addPeers({kUpdatesAnn});
    }
    void store(const std::string& id, int64_t time, std::vector<std::string> fields = {})
    {
        // Recalls and edit answers name a message by its guid, "g-" plus the id, while list
        // lookups use the plain id. The body starts as the id, so a test that later stores another
        // body can tell whether the row was read again.
        std::vector<std::string> words{"message", kUpdatesAnn, id, "guid=g-" + id, "time=" + std::to_string(time),
                                       "server-time=" + std::to_string(time), "body=" + id};
        words.insert(words.end(), fields.begin(), fields.end());
        fire("im-set", words);
    }
    void storeThree()
    {
        store("m1", kDay1, {std::string("sender=") + kUpdatesAnn});
        store("m2", kDay2, {std::string("sender=") + kUpdatesMe});
        store("m3", kDay2 + 60000, {std::string("sender=") + kUpdatesMe});
    }
    // Ann's chat shown in the Chats tab; its list.
    KLChatSessionContentViewCtrl* open()
    {
        KLChatsMainListViewController* list = showChatsTabWithRecent(chats_, {kUpdatesAnn});
        if (!list)
            return nullptr;
        // Selecting the chat's row is what opens the chat. The session controller is looked up
        // only after the wait, once the opening has had time to run. A null result at any stage
        // comes back as null, which is why every test asserts the returned list before using it.
        list->setSelectedItem(ns::protect(list->getNodeByID(kUpdatesAnn)));
        runFor(0.6);
        KLChatsSessionViewCtrl* ctrl = chats_->getSessionCtrlByID(kUpdatesAnn);
        return ctrl ? ctrl->msgContentViewCtrl() : nullptr;
    }
    // Looked up again on each call, not kept. The tests use the result unchecked, which holds only
    // after open() has returned a list, because open() reached that list through the same
    // controller.
    KLChatsSessionViewCtrl* container() const { return chats_->getSessionCtrlByID(kUpdatesAnn); }
    // The message rows top to bottom, " | " between date rows; the
    // send-failed group is marked "failed:".
    static std::string rows(KLChatSessionContentViewCtrl* list)
    {
        std::string out;
        for (ns::TreeNode* day : list->messagesNode()->childNodes()) {
            // A date node without messages is left out, so rows() cannot show whether an emptied
            // day is still in the tree. The recall test looks at the outline view's row count as
            // well.
            if (day->childCount() == 0)
                continue;
            if (!out.empty())
                out += " | ";
            const KLChatMsgItemInfo* dayItem = KLChatSessionContentViewCtrl::rowModelOf(day);
            // The send-failed group is an ordinary date node in the tree, told apart only by
            // carrying the list's errorGroupDate().
            if (dayItem && dayItem->date() && *dayItem->date() == list->errorGroupDate())
                out += "failed: ";
            std::string line;
            for (ns::TreeNode* row : day->childNodes()) {
                const KLChatMsgItemInfo* item = KLChatSessionContentViewCtrl::rowModelOf(row);
                // A row without a model or message prints as "?", so it shows up as a mismatch in
                // the compared string and does not crash the test.
                line += (line.empty() ? "" : " ") +
                        (item && item->messageInfo() ? item->messageInfo()->m_msgID : std::string("?"));
            }
            out += line;
        }
        return out;
    }
    static KLChatMsgItemInfo* item(KLChatSessionContentViewCtrl* list, const std::string& id)
    {
        return KLChatSessionContentViewCtrl::rowModelOf(list->getNodeByMessageID(id));
    }
    // Counts the session calls recorded for one slot since the recorder was last cleared. Tests
    // that expect an exact number clear it just before the action.
    size_t sessionCalls(int slot) { return core().recorder().callsTo(kSessionIface, 0, slot).size(); }
};

TEST_F(ChatMessageUpdatesTest, ARecallRemovesTheRowAndItsEmptiedDay)
{
    storeThree();
    KLChatSessionContentViewCtrl* list = open();
    ASSERT_TRUE(list);
    ASSERT_EQ(rows(list), "m1 | m2 m3");
    struct Case {
        const char* guid;
        const char* flag;
        const char* rows;
    };
    // The cases run in order on the same list, so each expected string is the starting point of
    // the next: the third leaves "m2 m3", from which the fourth takes m2. Reordering them changes
    // the results.
    const Case cases[] = {
        {"g-m1", "flag=0", "m1 | m2 m3"},  // not a deletion for everyone
        {"g-unknown", "flag=1", "m1 | m2 m3"},
        {"g-m1", "flag=1", "m2 m3"},       // the day goes with its only message
        {"g-m2", "flag=1", "m3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.guid) + " " + c.flag);
        fire("im-recall", {kUpdatesAnn, c.guid, kUpdatesAnn, c.flag});
        runFor(0.1);
        EXPECT_EQ(rows(list), c.rows);
    }
    // The shown list lost the rows too.
    EXPECT_EQ(list->messagesOutlineView()->numberOfRows(),
              list->messagesOutlineView()->rowForItem(list->getNodeByMessageID("m3")) + 2);
}

TEST_F(ChatMessageUpdatesTest, ARecallByAnotherUserRefreshesTheUnreadCountAndTheLine)
{
    storeThree();
    KLChatSessionContentViewCtrl* list = open();
    ASSERT_TRUE(list);
    // I read everything up to the last message.
    fire("im-set", {"session", kUpdatesAnn, "unread=2", "read-time=" + std::to_string(kDay2 + 60000)});
    // Handed straight to the container so that the owner can differ between the two recalls: Ann
    // in this one, the logged-in user in the other.
    const ns::Dict theirs{{"sessionID", ns::Value(kUpdatesAnn)}, {"owner", ns::Value(kUpdatesAnn)},
                          {"xmppGuid", ns::Value("g-m1")}, {"result", ns::Value(int64_t(1))}};
    const ns::Dict mine{{"sessionID", ns::Value(kUpdatesAnn)}, {"owner", ns::Value(kUpdatesMe)},
                        {"xmppGuid", ns::Value("g-m2")}, {"result", ns::Value(int64_t(1))}};
    // My own recall goes first, while the core already holds unread=2. The list still reporting 0
    // shows that the stored value is not picked up by itself; Ann's recall is what brings the 2
    // in.
    container()->onMessageRevoked(mine);
    EXPECT_EQ(list->unreadCount(), 0) << "my own recall leaves the count alone";
    EXPECT_EQ(rows(list), "m1 | m3");
    container()->onMessageRevoked(theirs);
    EXPECT_EQ(list->unreadCount(), 2);
    EXPECT_EQ(rows(list), "m3");
    // No id: nothing.
    container()->onMessageRevoked({{"owner", ns::Value(kUpdatesAnn)}, {"result", ns::Value(int64_t(1))}});
    EXPECT_EQ(rows(list), "m3");
}

TEST_F(ChatMessageUpdatesTest, AFailedSendMovesToItsGroupWhenItsRowIsRefreshed)
{
    storeThree();
    KLChatSessionContentViewCtrl* list = open();
    ASSERT_TRUE(list);
    fire("im-set", {"message", kUpdatesAnn, "m2", "state=4"});
    // The core reports a transfer result for it: the row is refreshed.
    fire("im-callback", {"71", kUpdatesAnn, "m2", "0"});
    runFor(0.1);
    // m2 leaves its day, m3 stays there, and the failed group comes after every day although m2 is
    // older than m3.
    EXPECT_EQ(rows(list), "m1 | m3 | failed: m2");
    // Refreshed again in its group, it stays there.
    container()->updateMessage("m2", false);
    EXPECT_EQ(rows(list), "m1 | m3 | failed: m2");
    // Resent and delivered: back under its day.
    fire("im-set", {"message", kUpdatesAnn, "m2", "state=3"});
    // The stored state is changed before the delivery is reported, so the update it causes finds a
    // message that is no longer failed. m2 then returns ahead of m3, since its time is a minute
    // earlier.
    fire("im-sent", {kUpdatesAnn, "m2"});
    runFor(0.1);
    EXPECT_EQ(rows(list), "m1 | m2 m3");
}

TEST_F(ChatMessageUpdatesTest, RefreshesCarryTheirFlagsAndReReadTheMessage)
{
    storeThree();
    KLChatSessionContentViewCtrl* list = open();
    ASSERT_TRUE(list);
    // Both the body and the server time change in the core only, so the checks in the loop pass
    // only if the update reads the message again.
    fire("im-set", {"message", kUpdatesAnn, "m1", "body=changed", "server-time=" + std::to_string(kDay1 + 5)});
    struct Case {
        std::function<void()> update;
        uint64_t fileType;
        bool timeout;
    };
    KLChatsSessionViewCtrl* ctrl = container();
    // The second case passes 0 and false right after a case that set both flags, which shows that
    // an update overwrites the flags of the one before and does not add to them.
    const Case cases[] = {
        {[&] { ctrl->updateMessage("m1", 1, true); }, 1, true},
        {[&] { ctrl->updateMessage("m1", 0, false); }, 0, false},
        {[&] { list->updateMessageWithIDIsDecodingIsTimeOut("m1", true, true); }, 0, true},
        {[&] { list->messageTimeout("m1", true); }, 0, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        cases[i].update();
        KLChatMsgItemInfo* row = item(list, "m1");
        ASSERT_TRUE(row);
        EXPECT_EQ(row->messageInfo()->m_msgBody, "changed");
        EXPECT_EQ(row->messageInfo()->fileMessageWhichShouldConvertToTextMessage, cases[i].fileType);
        EXPECT_EQ(row->messageInfo()->isTimeout, cases[i].timeout);
        // The row's index is its server time, here five milliseconds later than when it was
        // loaded. The lookup by index must follow the change, or the new index would not lead to
        // the same node as the message id.
        EXPECT_EQ(row->index(), kDay1 + 5);
        EXPECT_EQ(list->getNodeByIndex(kDay1 + 5), list->getNodeByMessageID("m1"));
    }
    // The time-out cancelled the transfer first.
    const auto cancels = core().recorder().callsTo("IKeloMessenger", 0, 191);
    // Three of the four cases end with the time-out flag set, yet only one cancel is recorded:
    // setting the flag through an update cancels nothing, messageTimeout() does.
    ASSERT_EQ(cancels.size(), 1u);
    // Nothing for an empty id or a message not in the list.
    EXPECT_FALSE(list->updateMessageWithIDTypeOfFileMessageIsDecodingIsTimeOut("", 0, false, false));
    EXPECT_FALSE(list->updateMessageWithIDTypeOfFileMessageIsDecodingIsTimeOut("nope", 0, false, false));
    EXPECT_FALSE(list->updateMessageWithNode(nullptr, false, false));
}

TEST_F(ChatMessageUpdatesTest, DecodingUpdatesRunTheBannerCheckOnceHalfASecondAfterTheLast)
{
    storeThree();
    KLChatSessionContentViewCtrl* list = open();
    ASSERT_TRUE(list);
    // Counts the matching lines, because a plain contains() could not tell one check from two.
    auto checks = [&] {
        size_t n = 0;
        for (const std::string& line : list->reached().lines())
            n += line == "checkE2EPromotedBar()";
        return n;
    };
    chats_->onE2EMessageStateUpdate("m1", kUpdatesAnn, 1);
    runFor(0.3);
    chats_->onE2EMessageStateUpdate("m2", kUpdatesAnn, 1);
    runFor(0.3);
    // The first update is now 0.6 s old but the second only 0.3 s, so no check yet proves that the
    // second restarted the half second. After another 0.25 s the second is 0.55 s old and the
    // single check has run.
    EXPECT_EQ(checks(), 0u);
    runFor(0.25);
    EXPECT_EQ(checks(), 1u);
    // Closing the chat drops a pending check.
    const ns::Ref<KLChatSessionContentViewCtrl> held = ns::protect(list);
    chats_->onE2EMessageStateUpdate("m3", kUpdatesAnn, 1);
    chats_->closeSessionCtrl(kUpdatesAnn);
    runFor(1);
    EXPECT_EQ(checks(), 1u);
}

TEST_F(ChatMessageUpdatesTest, AFailedMessageIsResentTheWayItsKindIsSent)
{
    const std::filesystem::path picture = std::filesystem::temp_directory_path() / "chat-updates-picture.png";
    {
        const ns::Ref<ns::Image> image = ns::Image::withSize({32, 16}, false, [](const ns::Rect&) { return true; });
        const auto rep = ns::BitmapImageRep::imageRepWithImage(image.get());
        ASSERT_TRUE(rep);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before any message refers to it.
        std::ofstream(picture, std::ios::binary) << rep->representationUsingType(ns::BitmapImageFileType::PNG);
    }
    fire("im-set", {"messenger", "e2e-option=2"});
    const std::string path = "local-path=" + picture.string();
    store("p1", kDay1, {"type=1", "state=4", "e2e=1", path});
    store("p6", kDay1 + 1000, {"type=6", "state=4", "e2e=1", path});
    store("p0", kDay1 + 2000, {"type=1", "state=4", "e2e=1"});  // no local file
    store("g1", kDay1 + 3000, {"type=12", "state=4"});
    store("t1", kDay1 + 4000, {"state=4"});
    KLChatSessionContentViewCtrl* list = open();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->isE2EEnabled());
    struct Case {
        const char* id;
        int slot;
        bool preview;
    };
    // p1 and p6 both have a local file and go through slot 30, differing only in the preview
    // argument. p0 has the same type as p1 but no file, so it falls back to slot 28, the one the
    // plain message t1 uses. g1, of type 12, has slot 29 to itself.
    const Case cases[] = {{"p1", 30, true}, {"p6", 30, false}, {"p0", 28, false}, {"g1", 29, false}, {"t1", 28, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        core().recorder().clear();
        chats_->makeSendFailedMsgWithID(c.id, kUpdatesAnn, 0);
        const auto calls = core().recorder().callsTo(kSessionIface, 0, c.slot);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].arguments.at(0).toString(), c.id);
        if (c.slot == 30) {
            EXPECT_EQ(calls[0].arguments.at(2).toBool(), c.preview);
        }
        // The sum over the three slots must stay at one, so a message sent the right way and then
        // again by another way would fail here.
        EXPECT_EQ(sessionCalls(28) + sessionCalls(29) + sessionCalls(30), 1u);
    }
    // A message not in the list is not resent.
    core().recorder().clear();
    chats_->makeSendFailedMsgWithID("nope", kUpdatesAnn, 0);
    EXPECT_EQ(sessionCalls(28) + sessionCalls(29) + sessionCalls(30), 0u);
    std::filesystem::remove(picture);
}

TEST_F(ChatMessageUpdatesTest, AnAcceptedEditShowsTheHeadersOfTheMessageAndTheNextOne)
{
    storeThree();
    // m4 is there to be the message after the edited m3; its header is expected to change although
    // m4 itself is not edited.
    store("m4", kDay2 + 120000, {std::string("sender=") + kUpdatesMe});
    KLChatSessionContentViewCtrl* list = open();
    ASSERT_TRUE(list);
    // m3 and m4 follow m2 within minutes: they join it without headers.
    ASSERT_TRUE(item(list, "m3")->isHideHead());
    ASSERT_TRUE(item(list, "m4")->isHideHead());
    auto post = [](const char* guid, bool result) {
        ns::NotificationCenter::defaultCenter().postNotificationName(
            "kIM_EditMessageResult", nullptr,
            {{"sessionID", ns::Value(kUpdatesAnn)}, {"xmppGuid", ns::Value(guid)}, {"result", ns::Value(result)}});
    };
    post("g-m3", false);
    EXPECT_TRUE(item(list, "m3")->isHideHead());
    // The answer carries only the guid g-m3, so the id m3 in this call shows that the list found
    // the message from its guid.
    EXPECT_TRUE(list->calls().contains("cancelEditWithResult(NO, m3)"));
    post("g-m3", true);
    EXPECT_FALSE(item(list, "m3")->isHideHead());
    EXPECT_FALSE(item(list, "m4")->isHideHead());
}

TEST_F(ChatMessageUpdatesTest, WebhookPicturesRefreshOnlyTheAppMessagesInSight)
{
    // One newest page: the app message at its top is out of sight.
    store("w0", kDay1, {"type=11"});
    // With w0, these 17, w1 and t99 the chat holds 20 messages. That is enough to push w0 above
    // the visible part while it is still loaded in the list.
    for (int i = 1; i <= 17; ++i)
        store("t" + std::to_string(i), kDay1 + i * 1000);
    store("w1", kDay1 + 50000, {"type=11"});
    store("t99", kDay1 + 51000);
    KLChatSessionContentViewCtrl* list = open();
    ASSERT_TRUE(list);
    ASSERT_TRUE(item(list, "w0") && item(list, "w1") && item(list, "t99"));
    // Being in sight means having a row view. All three messages are in the model, but w0 has no
    // row view, and the expectations below rest on that difference.
    ASSERT_TRUE(list->getAvailableRowViewByMessageID("w1"));
    ASSERT_FALSE(list->getAvailableRowViewByMessageID("w0"));
    for (const char* id : {"w0", "w1", "t99"})
        fire("im-set", {"message", kUpdatesAnn, id, "body=new"});
    // None of the stored messages mentions this address, yet w1 is refreshed: the message type and
    // the row view decide, not the text.
    list->updateWebHookMessageForURL("https://hooks.example/p.png", nullptr);
    EXPECT_EQ(item(list, "w1")->messageInfo()->m_msgBody, "new");
    EXPECT_EQ(item(list, "w0")->messageInfo()->m_msgBody, "w0") << "out of sight";
    EXPECT_EQ(item(list, "t99")->messageInfo()->m_msgBody, "t99") << "not an app message";
    // Changes for a row out of sight are not taken; its next display reads the model.
    EXPECT_FALSE(list->updateMessageWithID("w0", ns::Dict{{"ratio", ns::Value(40)}}));
    // An empty set of changes is refused even for a row in sight, so this result differs from the
    // previous one in its reason.
    EXPECT_FALSE(list->updateMessageWithID("w1", ns::Dict{}));
    EXPECT_TRUE(list->updateMessageWithID("w1", ns::Dict{{"ratio", ns::Value(40)}}));
}

TEST_F(ChatMessageUpdatesTest, TheConnectionStateReachesTheListAndItsPendingRequest)
{
    storeThree();
    KLChatSessionContentViewCtrl* list = open();
    ASSERT_TRUE(list);
    fire("im-set", {"session", kUpdatesAnn, "request=r7"});
    // The list is put offline first so that going online starts a page request. That request takes
    // the id r7 set above, which gives the later switch to offline something to cancel.
    list->setOffline();
    container()->setOnline(true);
    ASSERT_EQ(list->syncRequestID(), "r7");
    core().recorder().clear();
    container()->setOnline(false);
    EXPECT_TRUE(list->iChatViewFlag() & KLChatSessionContentViewCtrl::kFlagOffline);
    EXPECT_FALSE(list->isRequestPending());
    EXPECT_EQ(sessionCalls(69), 1u) << "the pending page is cancelled";
    // The starred view loads again from the start.
    KLChatsSessionViewCtrl* starred = chats_->openSessionCtrl(KLChatsSessionViewCtrl::kStarMessagesSessionID);
    ASSERT_TRUE(starred);
    starred->view(); // its list is built as the page is shown
    starred->setOnline(true);
    EXPECT_TRUE(starred->msgContentViewCtrl()->reached().contains("initStarredMessages()"));
}

TEST_F(ChatMessageUpdatesTest, SearchModeSwapsTheListsOrJumpsTwiceToAHitInTheList)
{
    storeThree();
    KLChatSessionContentViewCtrl* list = open();
    ASSERT_TRUE(list);
    KLChatsSessionViewCtrl* ctrl = container();
    // Taken before any swap, since the list's view has no superview while the search view stands
    // in its place.
    ns::View* host = list->view()->superview();
    ASSERT_TRUE(host);
    auto jumps = [&] {
        size_t n = 0;
        for (const std::string& line : list->calls().lines())
            n += line == "jumpToMessageID(m2)";
        return n;
    };
    // In the list: a jump now and another 0.6 s later; search mode stays off.
    ctrl->updateToSearchMode(true, "m2", ns::Value());
    EXPECT_FALSE(ctrl->isSearchMode());
    EXPECT_EQ(jumps(), 1u);
    runFor(0.7);
    EXPECT_EQ(jumps(), 2u);

    // A hit with its positions shows the search view in the list's place.
    auto found = ns::make<KLChatSearchMessageInfo>();
    found->msgID = "m2";
    found->positionArray = {ns::Range{0, 2}};
    auto hit = ns::make<KLChatMessageItemInfo>(found);
    // The id is the same m2 that only caused jumps above. What turns search mode on this time is
    // the value carrying a hit with positions, not whether the message is in the list.
    ctrl->updateToSearchMode(true, "m2", ns::Value(hit));
    ASSERT_TRUE(ctrl->isSearchMode());
    KLChatSessionSearchViewCtrl* search = ctrl->searchMsgViewCtrl();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->view()->superview(), host);
    EXPECT_FALSE(list->view()->superview());
    EXPECT_EQ(search->searchedMsgID(), "m2");
    // Events reach the search view too, the mouse only the list shown.
    ns::Ref<ns::Event> click = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, {5, 5}, list->view()->window());
    ctrl->handleMouseEvent(click.get());
    EXPECT_TRUE(search->calls().contains("handleMouseEvent()"));
    EXPECT_FALSE(list->calls().contains("handleMouseEvent()"));
    // The recall arrives while the list is hidden. Both views must drop m1, or the list would show
    // a recalled message once search mode ends.
    fire("im-recall", {kUpdatesAnn, "g-m1", kUpdatesAnn});
    runFor(0.1);
    EXPECT_TRUE(search->calls().contains("deleteMessageWithID(m1)"));
    EXPECT_EQ(rows(list), "m2 m3");
    // The blocked state and the panel button follow on the search view as on the list.
    ctrl->updateUIForBlock();
    EXPECT_TRUE(search->steps().contains("updateUIForBlock(NO)"));
    ASSERT_TRUE(search->showSessionInfoButton());
    // The button is the opposite of the panel: hidden while the session info panel is shown, and
    // back once the panel is hidden.
    ctrl->setSessionInfoPageHide(false);
    EXPECT_TRUE(search->showSessionInfoButton()->isHidden());
    ctrl->setSessionInfoPageHide(true);
    EXPECT_FALSE(search->showSessionInfoButton()->isHidden());

    // A hit in the list while searching jumps and leaves search mode.
    ctrl->updateToSearchMode(true, "m3", ns::Value());
    EXPECT_FALSE(ctrl->isSearchMode());
    EXPECT_EQ(list->view()->superview(), host);
    EXPECT_FALSE(search->view()->superview());
    // The same click did not reach the list during search mode, as checked above, so finding the
    // call now proves that this second delivery went to the list.
    ctrl->handleMouseEvent(click.get());
    EXPECT_TRUE(list->calls().contains("handleMouseEvent()"));
}

} // namespace
} // namespace ptuitest
