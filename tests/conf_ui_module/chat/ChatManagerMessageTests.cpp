// The meeting chat manager over the simulated core: what an arriving
// message does to the list, the counts, the toolbar's tip and bubble and the
// spoken line, by type, whether chat shows and whose message it is; the
// receiver chosen for -1 and -2; the file events; the tear-down.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "chat/KXChatInMeeting.h"
#include "chat/KXChatInMeetingWindowCtrl.h"
#include "chat/KXChatMessageHelper.h"
#include "chat/KXConfChatMgr.h"
#include "chat/KXConfChatTipView.h"
#include "frame/entry/ConfUICallbackNames.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "simcore/SimMeetingChat.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"

#include "KCommonUI/KLSpeecher.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/NotificationCenter.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include "KCommonUI/KLPTSendFileCell.h"
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace confuitest {
namespace {

class ChatManagerMessageTest : public MeetingUITest {
protected:
    static constexpr uint32_t kBo = 9;

    void SetUp() override
    {
        MeetingUITest::SetUp();
        KLSpeecher::resetForTesting();
        startMeeting();
        conf().addUser(kBo, "Bo");
        meetingReady();
        ASSERT_NE(chat(), nullptr);
    }
    void TearDown() override
    {
        MeetingUITest::TearDown();
        KLSpeecher::resetForTesting();
    }
    KXConfChatMgr* chat() const { return registry()->chatMgr(); }
    KXConfToolbarTipsMgr* tips() const { return main()->toolbarController()->tipsMgr(); }
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, words, error)) << error;
    }
    // Whether the screen reader said a line containing the text.
    static bool heard(const std::string& text)
    {
        for (const std::string& line : KLSpeecher::spokenStrings()) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    std::string lastSaid() const
    {
        const auto& said = KLSpeecher::spokenStrings();
        return said.empty() ? std::string() : said.back();
    }
    // Hides the chat wherever it shows and forgets the counts and the tip.
    void hideChat()
    {
        main()->closeChat();
        if (auto* side = main()->sidePanelMgr())
            side->removeChatView();
        tips()->hideChatTip();
        chat()->clearUnreadCounts();
        ASSERT_FALSE(chat()->isChatShowing());
    }
};

TEST_F(ChatManagerMessageTest, AMessageWhileChatIsHiddenCountsRaisesTheTipAndIsSpoken)
{
    struct Case {
        const char* name;
        std::vector<std::string> line;  // "chat" or "chat-file" words
        const char* event;
        const char* tipName;
        const char* tipMessage;
        const char* said;
    };
    const Case cases[] = {
        {"to everyone", {"7", "0", "0", "Hello"}, "chat", "From Ann to Everyone", "Hello", "Ann to everyone: Hello"},
        // My own id (1) is also the all-panelists receiver here: the same-user
        // test makes the message mine.
        {"to all panelists", {"7", "1", "1", "Panel"}, "chat", "From Ann to All Panelists", "Panel",
         "Ann to me: Panel"},
        {"to me and the panelists", {"7", "1", "2", "Both"}, "chat", "From Ann to Me, All Panelists", "Both",
         "Ann to me: Both"},
        {"to another and the panelists", {"7", "9", "2", "Bo too"}, "chat", "From Ann to Bo, All Panelists",
         "Bo too", "Ann to everyone: Bo too"},
        {"privately to me", {"7", "1", "3", "Psst"}, "chat", "From Ann to Me (Privately)", "Psst", "Ann to me: Psst"},
        {"a file to everyone", {"7", "0", "0", "plan.pdf", "2048"}, "chat-file", "Ann",
         "Shared a file in the meeting.", "Ann to everyone: Shared a file in the meeting."},
        {"a file privately to another", {"7", "9", "3", "plan.pdf", "2048"}, "chat-file", "Ann", "Sent you a file.",
         "Ann to Bo: Sent you a file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hideChat();
        const size_t before = chat()->chats().size();
        fire(c.event, c.line);
        ASSERT_EQ(chat()->chats().size(), before + 1);
        const KXChatInMeeting& record = *chat()->chats().back();
        EXPECT_EQ(chat()->unread(), 1);
        EXPECT_EQ(chat()->getUnreadWithFriendId(int(kAnn)), 1);
        EXPECT_EQ(chat()->unreadDic().at("7"), 1);
        ASSERT_TRUE(tips()->isChatTipShowing());
        KXConfChatTipView* bubble = tips()->chatTipView();
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->name(), c.tipName);
        EXPECT_EQ(bubble->message(), c.tipMessage);
        EXPECT_EQ(bubble->fromUserId(), int32_t(kAnn));
        EXPECT_EQ(bubble->toUserId(), record.receiveID);
        EXPECT_EQ(lastSaid(), c.said);
        // The window controller got it too.
        ASSERT_FALSE(chat()->chatInMeetingWindowController()->messages().empty());
        EXPECT_EQ(chat()->chatInMeetingWindowController()->messages().back().get(), &record);
    }
}

TEST_F(ChatManagerMessageTest, ASenderTheCoreDoesNotTakeForAUserKeepsCounting)
{
    // The core takes no id for a user any more (as it does for id 0), so
    // not even the sender's own id is the same user as itself.
    core().setAnswer("IRnxConfStatus", 0, 13, 0);
    hideChat();
    for (const char* text : {"One", "Two", "Three"})
        fire("chat", {"42", "0", "0", text});
    EXPECT_EQ(chat()->unread(), 3);
    EXPECT_EQ(chat()->getUnreadWithFriendId(42), 3);
    EXPECT_EQ(chat()->unreadDic(), (std::map<std::string, int>{{"42", 3}}));
}

TEST_F(ChatManagerMessageTest, ShowingChatOrMyOwnMessageRaisesNothing)
{
    hideChat();
    fire("chat", {"7", "0", "0", "One"});
    fire("chat", {"7", "1", "3", "Two"});
    EXPECT_EQ(chat()->unread(), 2);
    EXPECT_EQ(chat()->getUnreadWithFriendId(int(kAnn)), 2);
    tips()->hideChatTip();

    // Shown in the own window: listed and spoken, no count, no tip.
    chat()->showChatWindow(0);
    ASSERT_TRUE(chat()->isChatShowing());
    chat()->setUnread(0);
    fire("chat", {"9", "0", "0", "Seen"});
    EXPECT_EQ(chat()->unread(), 0);
    EXPECT_EQ(chat()->getUnreadWithFriendId(int(kBo)), 0);
    EXPECT_FALSE(tips()->isChatTipShowing());
    EXPECT_EQ(lastSaid(), "Bo to everyone: Seen");
    EXPECT_EQ(chat()->chats().back()->messageContent, "Seen");

    // My own messages, whether chat shows or not, count nothing.
    hideChat();
    fire("chat", {"1", "0", "0", "Mine"});
    EXPECT_EQ(lastSaid(), "Your message was sent to everyone");
    fire("chat", {"1", "7", "3", "Private"});
    EXPECT_EQ(lastSaid(), "Your message was sent to Ann");
    fire("chat-file", {"1", "0", "0", "deck.key", "10"});
    EXPECT_EQ(lastSaid(), "Your message was sent to everyone: Shared a file in the meeting.");
    EXPECT_EQ(chat()->unread(), 0);
    EXPECT_TRUE(chat()->unreadDic().empty());
    EXPECT_FALSE(tips()->isChatTipShowing());
}

TEST_F(ChatManagerMessageTest, MySendComesBackThroughTheCoreAsMyMessage)
{
    hideChat();
    ASSERT_TRUE(chat()->chatMessageHelper()->sendChatMsg("Hi all", 0));
    EXPECT_TRUE(chat()->chats().empty());  // not before the core reports it
    ns::RunLoop::main().runUntilIdle();
    ASSERT_EQ(chat()->chats().size(), 1u);
    EXPECT_TRUE(chat()->chats().back()->isSelfSend);
    EXPECT_EQ(chat()->chats().back()->messageContent, "Hi all");
    EXPECT_TRUE(heard("Your message was sent to everyone"));
    EXPECT_EQ(chat()->unread(), 0);
}

TEST_F(ChatManagerMessageTest, MessagesAreDroppedWhileChatIsOffOrUnknown)
{
    hideChat();
    core().setAnswer("IRnxConfContext", 0, 80, 1);
    fire("chat", {"7", "0", "0", "Hello"});
    EXPECT_TRUE(chat()->chats().empty());
    EXPECT_EQ(chat()->unread(), 0);
    EXPECT_FALSE(tips()->isChatTipShowing());
    EXPECT_FALSE(heard("Hello"));
    core().setAnswer("IRnxConfContext", 0, 80, 0);
    // An id the core does not know.
    ns::NotificationCenter::defaultCenter().postNotificationName(kNotiChatOnMessage, nullptr,
                                                                 ns::Dict{{"param", "no-such"}});
    ns::NotificationCenter::defaultCenter().postNotificationName(kNotiChatOnMessage, nullptr,
                                                                 ns::Dict{{"param", 42}});
    EXPECT_TRUE(chat()->chats().empty());
    // Without my own user the message is kept and nothing else happens.
    conf().setMyUserId(0);
    fire("chat", {"7", "0", "0", "Orphan"});
    EXPECT_EQ(chat()->chats().size(), 1u);
    EXPECT_EQ(chat()->unread(), 0);
    EXPECT_FALSE(heard("Orphan"));
}

TEST_F(ChatManagerMessageTest, AMessageToMyAddressIsMine)
{
    hideChat();
    conf().user(kMe)->set(68, "me@corvane.example");
    conf().qaSim().addAttendee(30, "Zed");
    simcore::SimMeetingChatMessage message;
    message.text = "By address";
    message.type = 3;
    message.senderId = 30;
    message.receiverId = 55;
    message.receiverJid = "me@corvane.example";
    std::string error;
    ASSERT_TRUE(conf().chatSim().announce(conf().chatSim().add(message).id, error)) << error;
    ASSERT_EQ(chat()->chats().size(), 1u);
    EXPECT_TRUE(chat()->chats().back()->isSendToMe);
    EXPECT_EQ(lastSaid(), "Zed to me: By address");
}

TEST_F(ChatManagerMessageTest, TheDefaultReceiverIsTheLastUnreadPrivateSender)
{
    struct Case {
        const char* name;
        bool webinar;
        std::vector<std::string> last;  // "chat" words, or none
        bool read;
        uint32_t selected;
    };
    const Case cases[] = {
        {"a private message unread", false, {"9", "1", "3", "Psst"}, false, kBo},
        {"a public message unread", false, {"9", "0", "0", "Hi"}, false, 0},
        {"a public message in a webinar", true, {"9", "0", "0", "Hi"}, false, 1},
        {"the private message was read", false, {"9", "1", "3", "Psst"}, true, 0},
        {"a private message from someone gone", false, {"12", "1", "3", "Bye"}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().setAnswer("IRnxConfContext", 0, 63, c.webinar ? 1 : 0);
        // The chat learns the meeting's kind when the meeting is ready.
        meetingReady();
        hideChat();
        if (std::string(c.last[0]) == "12")
            conf().addUser(12, "Cy");
        fire("chat", c.last);
        if (std::string(c.last[0]) == "12") {
            conf().removeUser(12);
            chat()->updateUserlist();
        }
        if (c.read)
            chat()->setUnread(0);
        chat()->selectChatUser(0xFFFFFFFFu);
        EXPECT_EQ(chat()->selectedChatId(), c.selected);
    }
    core().setAnswer("IRnxConfContext", 0, 63, 0);
    // -2 keeps the receiver and only rebuilds the list.
    chat()->selectChatUser(kBo);
    ASSERT_EQ(chat()->selectedChatId(), kBo);
    conf().addUser(14, "Di");
    chat()->selectChatUser(0xFFFFFFFEu);
    EXPECT_EQ(chat()->selectedChatId(), kBo);
    const auto& receivers = chat()->chatInMeetingWindowController()->receivers();
    EXPECT_NE(std::find(receivers.begin(), receivers.end(), 14), receivers.end());
    // Someone the list does not have: everyone.
    chat()->selectChatUser(77);
    EXPECT_EQ(chat()->selectedChatId(), 0u);
    EXPECT_EQ(kxChatIdFromUnsigned(0xFFFFFFFFu), -1);
    EXPECT_EQ(kxChatIdFromUnsigned(0xFFFFFFFEu), -2);
    EXPECT_EQ(kxChatIdFromUnsigned(7), 7);
}

TEST_F(ChatManagerMessageTest, FileEventsReachTheWindowWithTheirValues)
{
    ASSERT_EQ(chat()->chatMessageHelper()->uploadFile("/tmp/plan.pdf", 0), 0);
    ns::RunLoop::main().runUntilIdle();
    ASSERT_EQ(chat()->chats().size(), 1u);
    const std::string id = *chat()->chats().back()->messageID;
    KXChatInMeetingWindowCtrl* window = chat()->chatInMeetingWindowController();
    KLPTSendFileCell* cell = window->findCellWithMessageID(id);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->status(), 1);
    fire("chat-progress", {id, "40", "2048", "800"});
    EXPECT_EQ(cell->ratio(), 40);
    EXPECT_EQ(cell->receivedSize(), 2048u);
    EXPECT_EQ(cell->speed(), 800u);

    // Outside posters' values of the wrong kind count as missing.
    auto& centre = ns::NotificationCenter::defaultCenter();
    centre.postNotificationName(kNotiChatFileProgressUpdate, nullptr,
                                ns::Dict{{kChatParamMessageID, id},
                                         {kChatParamRatio, "50"},
                                         {kChatParamCompleteSize, -3},
                                         {kChatParamBitPerSecond, uint64_t(1) << 40}});
    EXPECT_EQ(cell->ratio(), 0);
    EXPECT_EQ(cell->receivedSize(), 0u);
    EXPECT_EQ(cell->speed(), 0u);
    // A result without a message id reaches no cell.
    centre.postNotificationName(kNotiChatFileSended, nullptr, ns::Dict{{kChatParamMessageID, 7}});
    EXPECT_EQ(window->findCellWithMessageID(id), cell);

    fire("chat-sent", {id, "0"});
    EXPECT_EQ(window->findCellWithMessageID(id), nullptr) << "a sent-file cell took its place";
    EXPECT_EQ(window->leftInfo()->stringValue(), "File (plan.pdf) sent successfully.");
    EXPECT_EQ(chat()->chatMessageHelper()->getMessageByID(id)->isUploaded, true);
}

TEST_F(ChatManagerMessageTest, TheBubbleKeepsWhatANewMessageLacks)
{
    hideChat();
    conf().user(kAnn)->set(24, "/nonexistent/ann.png");
    fire("chat", {"7", "0", "0", "First"});
    KXConfChatTipView* bubble = tips()->chatTipView();
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->frame().size, ns::Size(261, 62));
    auto* avatar = bubble->viewWithTag(KXConfChatTipView::kAvatarTag);
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->frame(), ns::Rect(10, 15, 32, 32));
    auto* name = dynamic_cast<ns::TextField*>(bubble->viewWithTag(KXConfChatTipView::kNameTag));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->frame(), ns::Rect(50, 32, 211, 20));
    EXPECT_EQ(name->font()->pointSize(), 12);
    auto* text = dynamic_cast<ns::TextField*>(bubble->viewWithTag(KXConfChatTipView::kMessageTag));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->frame(), ns::Rect(50, 10, 211, 20));
    fire("chat", {"7", "0", "0", "-"});
    EXPECT_EQ(bubble, tips()->chatTipView());
    EXPECT_EQ(bubble->message(), "First");
    bubble->setName("");
    bubble->setAvatarImage(nullptr);
    EXPECT_EQ(bubble->name(), "From Ann to Everyone");
    EXPECT_EQ(chat()->unread(), 2);
}

TEST_F(ChatManagerMessageTest, TheTearDownRunsEveryStep)
{
    hideChat();
    fire("chat", {"7", "0", "0", "Hello"});
    chat()->showChatWindow(0);
    ns::Ref<KXConfChatMgr> held = ns::protect(chat());
    ns::Ref<KXChatInMeetingWindowCtrl> controller = ns::protect(held->chatInMeetingWindowController());
    ns::Window* window = held->chatWindow();
    ASSERT_TRUE(window->isVisible());
    held->setUnread(3);
    registry()->cleanUp();
    EXPECT_EQ(held->chatInMeetingWindowController(), nullptr);
    EXPECT_EQ(held->chatMessageHelper(), nullptr);
    EXPECT_TRUE(held->chats().empty());
    EXPECT_TRUE(held->unreadDic().empty());
    EXPECT_EQ(held->unread(), 0);
    EXPECT_TRUE(controller->messages().empty());
    EXPECT_EQ(controller->existingWindow(), nullptr);
    EXPECT_TRUE(log().contains("KXConfChatMgr::cleanUp"));
    // No longer listening.
    fire("chat", {"7", "0", "0", "Late"});
    EXPECT_TRUE(held->chats().empty());
}

} // namespace
} // namespace confuitest
