// Selecting across message rows with the mouse, as the chat window's
// monitor hands presses, drags and releases to the list: the drag's
// partial and whole rows, a release after a drag counted as a click only
// near the press, presses that leave the selection alone, a click on a
// sender's avatar, the right click's menu, and copying the selection.
// Driven through the Chats tab's real group session and the simulated core.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "contacts/KLUserAvatarView.h"
#include "im_bridge/KLMessageAdapter.h"
#include "main_window/widgets/KLPTUserOutlineView.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLTextView.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/Pasteboard.h"
#include "ns/TextField.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

constexpr const char* kSelTeam = "team@conference.corvane.example";
constexpr const char* kSelAnn = "ann@xmpp.corvane.example";
constexpr const char* kSelBob = "bob@xmpp.corvane.example";
constexpr int64_t kSelT0 = 1700000000000;

class MessageSelectionTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        addPeers({kSelAnn, kSelBob});
        fire("im-set", {"group", kSelTeam, "name=Team", "in-group=yes",
                        "members=" + std::string(kSelAnn) + "," + kSelBob});
        fire("im-set", {"session", kSelTeam, "group=yes"});
        store("m1", kSelAnn, "First words from Ann", 1);
        store("m2", kSelBob, "Second words from Bob", 2);
        store("m3", kSelAnn, "Third words from Ann", 3);
        store("m4", kSelBob, "Fourth words from Bob", 4);
        showChatsTabWithRecent(chats_, {kSelTeam});
        openTeam();
        openToken_ = ns::NotificationCenter::defaultCenter().addObserverForName(
            "kIM_OpenChatSession", nullptr,
            [this](const ns::Notification& note) { opened_.push_back(note["sessionID"].toString()); });
    }
    void TearDown() override
    {
        openToken_.reset();
        ChatsTabTest::TearDown();
    }
    // Shows the group again (an avatar's click moves to another chat).
    void openTeam()
    {
        ns::NotificationCenter::defaultCenter().postNotificationName("kIM_OpenChatSession", nullptr,
                                                                     {{"sessionID", ns::Value(kSelTeam)}});
        runFor(0.6);
        KLChatsSessionViewCtrl* container = chats_->getSessionCtrlByID(kSelTeam);
        ASSERT_TRUE(container);
        list_ = container->msgContentViewCtrl();
        ASSERT_TRUE(list_);
        for (const char* id : {"m1", "m2", "m3", "m4"})
            ASSERT_TRUE(row(id)) << id;
        opened_.clear();
    }
    void store(const std::string& id, const std::string& sender, const std::string& body, int minute)
    {
        const std::string time = std::to_string(kSelT0 + int64_t(minute) * 60000);
        fire("im-set", {"message", kSelTeam, id, "sender=" + sender, "guid=g-" + id, "time=" + time,
                        "server-time=" + time, "body=" + body});
    }
    KLChatMsgItemView* row(const std::string& id) const
    {
        KLPTUserOutlineView* outline = list_->messagesOutlineView();
        const long at = outline->rowForItem(list_->getNodeByMessageID(id));
        return at < 0 ? nullptr : dynamic_cast<KLChatMsgItemView*>(outline->viewAtColumn(0, at, true));
    }
    KLChatMsgItemInfo* model(const std::string& id) const
    {
        return KLChatSessionContentViewCtrl::rowModelOf(list_->getNodeByMessageID(id));
    }
    // A window point on the message's text, `fraction` of the way along its first line.
    ns::Point onText(const std::string& id, double fraction = 0.1) const
    {
        ns::View* text = row(id)->messageTextView();
        const ns::Rect b = text->bounds();
        return text->convertPointToView(ns::Point(b.origin.x + 2 + (b.size.width - 4) * fraction,
                                                  b.origin.y + std::min(8.0, b.size.height / 2)),
                                        nullptr);
    }
    ns::Point onAvatar(const std::string& id) const
    {
        KLUserAvatarView* avatar = row(id)->avatarView();
        const ns::Rect b = avatar->bounds();
        return avatar->convertPointToView(ns::Point(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2),
                                          nullptr);
    }
    void send(ns::EventType type, ns::Point at, int clicks = 1)
    {
        ns::Ref<ns::Event> event = ns::Event::mouseEvent(type, at, window_, 0, clicks);
        ns::Application::shared().sendEvent(*event);
    }
    void drag(ns::Point from, ns::Point to)
    {
        send(ns::EventType::LeftMouseDown, from);
        send(ns::EventType::LeftMouseDragged, ns::Point((from.x + to.x) / 2, (from.y + to.y) / 2));
        send(ns::EventType::LeftMouseDragged, to);
    }
    size_t indexOf(const std::string& id) const { return size_t(model(id)->index()); }
    std::vector<size_t> selected() const
    {
        std::vector<size_t> out;
        list_->selectedIndexs().forEach([&](size_t index) {
            out.push_back(index);
            return true;
        });
        return out;
    }
    // The chats asked for through the list, in order.
    std::vector<std::string> opened_;
    ns::Ref<ns::Object> openToken_;

    KLChatSessionContentViewCtrl* list_ = nullptr;
};

TEST_F(MessageSelectionTest, ADragSelectsTheEndRowsPartlyAndTheRowsBetweenWholly)
{
    // Downwards from the middle of the first message to the middle of the fourth, and back up.
    for (bool upwards : {false, true}) {
        const ns::Point a = onText("m1", 0.5);
        const ns::Point d = onText("m4", 0.5);
        drag(upwards ? d : a, upwards ? a : d);
        EXPECT_EQ(selected(), (std::vector<size_t>{indexOf("m1"), indexOf("m2"), indexOf("m3"), indexOf("m4")}))
            << upwards;
        EXPECT_EQ(model("m2")->selectedType(), 1u) << upwards;
        EXPECT_EQ(model("m3")->selectedType(), 1u) << upwards;
        for (const char* end : {"m1", "m4"}) {
            EXPECT_EQ(model(end)->selectedType(), 2u) << end << upwards;
            const ns::Range part = model(end)->selectedRange();
            EXPECT_GT(part.length, 0u) << end << upwards;
            EXPECT_LT(part.length, row(end)->msgAttributedString()->length()) << "partly, " << end << upwards;
        }
        // A release far from the press keeps the drag's selection.
        send(ns::EventType::LeftMouseUp, upwards ? a : d);
        EXPECT_EQ(selected().size(), 4u) << upwards;
        // The next press clears every row.
        send(ns::EventType::LeftMouseDown, onText("m2"));
        send(ns::EventType::LeftMouseUp, onText("m2"));
        EXPECT_EQ(selected(), std::vector<size_t>{}) << "a click records nothing once released, " << upwards;
        for (const char* id : {"m1", "m4"})
            EXPECT_EQ(model(id)->selectedRange().length, 0u) << id << upwards;
    }
    // Within one row only that row's text between the points.
    drag(onText("m3", 0.1), onText("m3", 0.6));
    EXPECT_EQ(selected(), std::vector<size_t>{indexOf("m3")});
    EXPECT_EQ(model("m3")->selectedType(), 2u);
}

TEST_F(MessageSelectionTest, AReleaseAfterADragIsAClickOnlyWithinTwoPointsOfThePress)
{
    struct Case {
        double dx, dy;
        bool click;
    };
    for (const Case& c : {Case{0, 0, true}, Case{1.5, -1.5, true}, Case{-1.9, 1.9, true}, Case{3, 0, false},
                          Case{0, -3, false}, Case{2.5, 2.5, false}}) {
        opened_.clear();
        const ns::Point press = onAvatar("m1");
        const ns::Point release(press.x + c.dx, press.y + c.dy);
        send(ns::EventType::LeftMouseDown, press);
        send(ns::EventType::LeftMouseDragged, ns::Point(press.x + 10, press.y));
        send(ns::EventType::LeftMouseDragged, release);
        send(ns::EventType::LeftMouseUp, release);
        EXPECT_EQ(opened_, c.click ? std::vector<std::string>{kSelAnn} : std::vector<std::string>{})
            << c.dx << "," << c.dy;
        if (c.click)
            openTeam();
    }
}

TEST_F(MessageSelectionTest, AClickOnAVisibleAvatarOpensThatPersonsChatAndAPressOutsideForgetsThePress)
{
    // A plain click on Bob's avatar opens his one-to-one chat.
    send(ns::EventType::LeftMouseDown, onAvatar("m2"));
    send(ns::EventType::LeftMouseUp, onAvatar("m2"));
    EXPECT_EQ(opened_, std::vector<std::string>{kSelBob});
    openTeam();

    // A hidden avatar takes no click.
    row("m1")->avatarView()->setHidden(true);
    send(ns::EventType::LeftMouseDown, onAvatar("m1"));
    send(ns::EventType::LeftMouseUp, onAvatar("m1"));
    EXPECT_EQ(opened_, std::vector<std::string>{});
    row("m1")->avatarView()->setHidden(false);

    // A press outside the list resets the press point, so a drag after it selects nothing.
    drag(onText("m1", 0.5), onText("m3", 0.5));
    ASSERT_EQ(selected().size(), 3u);
    send(ns::EventType::LeftMouseDown, ns::Point(-50, -50));
    EXPECT_EQ(list_->startPoint(), ns::Point(-10, -10));
    send(ns::EventType::LeftMouseDragged, onText("m4", 0.5));
    EXPECT_EQ(selected().size(), 3u) << "the earlier selection stays; the drag had no press";
}

TEST_F(MessageSelectionTest, PressesOnTheHeaderBarLeaveTheSelectionAlone)
{
    drag(onText("m1", 0.5), onText("m3", 0.5));
    ASSERT_EQ(selected().size(), 3u);
    KLDrawingView* header = list_->titleBarView();
    ASSERT_TRUE(header && header->window() == window_);
    const ns::Rect b = header->bounds();
    const ns::Point onHeader =
        header->convertPointToView(ns::Point(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2), nullptr);
    send(ns::EventType::LeftMouseDown, onHeader);
    send(ns::EventType::LeftMouseUp, onHeader);
    EXPECT_EQ(selected().size(), 3u);
    EXPECT_EQ(model("m2")->selectedType(), 1u);
}

TEST_F(MessageSelectionTest, APressOnAPanelLaidOverTheListLeavesTheSelectionAndTheKeyboardAlone)
{
    drag(onText("m1", 0.5), onText("m3", 0.5));
    ASSERT_EQ(selected().size(), 3u);
    // A form over the messages, as the create-channel panel is, with a
    // field that has the keyboard.
    ns::View* content = window_->contentView();
    auto panel = ns::make<ns::View>(content->convertRectFromView(row("m2")->bounds(), row("m2")));
    auto field = ns::make<ns::TextField>(ns::Rect{0, 0, 120, 22});
    panel->addSubview(field);
    content->addSubview(panel);
    ASSERT_TRUE(window_->makeFirstResponder(field.get()));
    ns::Responder* focused = window_->firstResponder();
    const ns::Rect b = panel->bounds();
    const ns::Point onPanel =
        panel->convertPointToView(ns::Point(b.origin.x + b.size.width - 10, b.origin.y + b.size.height / 2), nullptr);
    send(ns::EventType::LeftMouseDown, onPanel);
    send(ns::EventType::LeftMouseUp, onPanel);
    EXPECT_EQ(selected().size(), 3u);
    EXPECT_EQ(window_->firstResponder(), focused);
    panel->removeFromSuperview();
}

TEST_F(MessageSelectionTest, ARightClickOnTheSelectionOpensTheMenuAndBesideTheBubblesClearsIt)
{
    // On one message: that message alone, and its menu.
    send(ns::EventType::RightMouseDown, onText("m2"));
    ASSERT_TRUE(list_->chatMenu());
    EXPECT_TRUE(list_->chatMenu()->shown());
    EXPECT_EQ(selected(), std::vector<size_t>{indexOf("m2")});
    EXPECT_EQ(model("m2")->selectedType(), 2u);
    EXPECT_EQ(list_->startPoint(), ns::Point(-10, -10));
    list_->chatMenu()->close();

    // On a multi-row selection: the menu for the rows, with no single message.
    drag(onText("m1", 0.5), onText("m3", 0.5));
    send(ns::EventType::RightMouseDown, onText("m2"));
    EXPECT_TRUE(list_->chatMenu()->shown());
    EXPECT_EQ(selected().size(), 3u);
    EXPECT_EQ(list_->getSelectedMessage(), nullptr);
    list_->chatMenu()->close();

    // Beside every bubble: nothing selected, no menu.
    KLChatMsgItemView* shown = row("m4");
    const ns::Rect bubble = shown->msgItemContentRect();
    const ns::Point beside = shown->convertPointToView(
        ns::Point(shown->bounds().size.width - 4, bubble.origin.y + bubble.size.height / 2), nullptr);
    send(ns::EventType::RightMouseDown, beside);
    EXPECT_EQ(selected(), std::vector<size_t>{});
    EXPECT_FALSE(list_->chatMenu()->shown());
}

// Copying the selection: the outline's Copy and the message menu's Copy
// write the selected rows to the general pasteboard; what a right click
// opens for files, removed files and while offline.
class MessageCopyTest : public MessageSelectionTest {
protected:
    void SetUp() override
    {
        MessageSelectionTest::SetUp();
        ns::Pasteboard::general().clearContents();
    }
    // The strings on the general pasteboard, item by item.
    static std::vector<std::string> board()
    {
        std::vector<std::string> out;
        for (const ns::PasteboardItem& item : ns::Pasteboard::general().items()) {
            if (const ns::Data* data = item.dataFor(ns::PasteboardTypeString))
                out.emplace_back(data->begin(), data->end());
        }
        return out;
    }
    // The part of the message's text its row model has selected.
    std::string selectedText(const std::string& id) const
    {
        const ns::Range range = model(id)->selectedRange();
        const std::u16string& units = row(id)->msgAttributedString()->utf16();
        return ns::str::fromUtf16(std::u16string_view(units).substr(range.location, range.length));
    }
};

TEST_F(MessageCopyTest, CopyWritesTheSelectedRowsFromTheTopEachItsNameThenItsText)
{
    drag(onText("m1", 0.3), onText("m3", 0.9));
    send(ns::EventType::LeftMouseUp, onText("m3", 0.9));
    ASSERT_EQ(list_->selectedIndexs().count(), 3u);
    const std::string first = selectedText("m1");
    const std::string last = selectedText("m3");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(last.empty());
    EXPECT_NE(first, "First words from Ann") << "the first row only from the press on";

    // The Edit menu's Copy reaches the list through its outline.
    ns::Pasteboard::general().clearContents();
    ns::Pasteboard::general().setString("before");
    list_->messagesOutlineView()->perform("copy:", ns::Value());
    const std::vector<std::string> copied = board();
    // Row by row from the top: the first row's text, the row between with
    // its sender's name and time before its whole text, the last row's text.
    const auto at = [&](const std::string& text) { return std::find(copied.begin(), copied.end(), text); };
    ASSERT_NE(at(first), copied.end()) << ::testing::PrintToString(copied);
    ASSERT_NE(at("Second words from Bob"), copied.end()) << ::testing::PrintToString(copied);
    ASSERT_NE(at(last), copied.end()) << ::testing::PrintToString(copied);
    EXPECT_LT(at(first), at("Second words from Bob"));
    EXPECT_LT(at("Second words from Bob"), at(last));
    EXPECT_EQ((at("Second words from Bob") - 1)->rfind(std::string(kSelBob) + " (", 0), 0u);
    EXPECT_EQ(at("before"), copied.end()) << "the old contents are gone";
    EXPECT_LE(at(first) - copied.begin(), 1) << "the first row's name part, if any, then its text";
    EXPECT_EQ(ns::Pasteboard::general().stringForType().value_or(""), copied.front()) << "what a paste reads";

    // The message menu's Copy on the same selection writes the same.
    ns::Pasteboard::general().clearContents();
    send(ns::EventType::RightMouseDown, onText("m2", 0.5));
    ASSERT_TRUE(list_->chatMenu() && list_->chatMenu()->shown());
    ASSERT_EQ(list_->chatMenuItems().size(), 1u) << "a selection of several rows offers Copy alone";
    EXPECT_EQ(list_->chatMenuItems().front()->tag(), KLChatSessionContentViewCtrl::kMenuTagCopy);
    list_->chatMenu()->chooseItemAtIndex(0);
    EXPECT_EQ(board(), copied);

    // Copying forbidden by policy leaves the pasteboard alone, however the command came.
    ns::Pasteboard::general().clearContents();
    ns::Pasteboard::general().setString("kept");
    fire("im-set", {"messenger", "copy=2"});
    list_->messagesOutlineView()->perform("copy:", ns::Value());
    EXPECT_EQ(board(), std::vector<std::string>{"kept"});
    fire("im-set", {"messenger", "copy=0"});

    // Nothing selected: nothing copied.
    send(ns::EventType::LeftMouseDown, onText("m2", 0.5));
    send(ns::EventType::LeftMouseUp, onText("m2", 0.5));
    list_->selectedIndexs().removeAll();
    list_->messagesOutlineView()->perform("copy:", ns::Value());
    EXPECT_EQ(board(), std::vector<std::string>{"kept"});
}

TEST_F(MessageCopyTest, ARightClickOpensTheMenuExceptOnRestrictedOrRemovedFilesAndOfflineOnlyOnSeveralRows)
{
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> setup;  // im-set lines
        bool drag;                                   // a drag over m1..m3 first
        const char* on;                              // the right-clicked message
        bool menu;
    };
    const std::vector<Case> cases{
        {"a file of someone else", {}, false, "f4", true},
        {"a received file while receiving is restricted",
         {{"messenger", "file-transfer-off=1", "file-receiver=2"}}, false, "f4", false},
        {"a removed file", {}, false, "f4", false},
        {"a message while offline", {{"messenger", "connected=0"}}, false, "m2", false},
        {"three messages while offline", {{"messenger", "connected=0"}}, true, "m2", true},
    };
    // A file Bob sent.
    fire("im-set", {"message", kSelTeam, "f4", std::string("sender=") + kSelBob, "guid=g-f4", "type=10",
                    "body=plan.pdf", "file=2048:plan.pdf", "time=" + std::to_string(kSelT0 + 5 * 60000),
                    "server-time=" + std::to_string(kSelT0 + 5 * 60000)});
    list_->onMessageRecieved("f4");
    runFor(0.2);
    ASSERT_TRUE(row("f4"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& words : c.setup)
            fire("im-set", words);
        if (std::string(c.name) == "a removed file")
            model("f4")->messageInfo()->fileMessageWhichShouldConvertToTextMessage = 1;
        if (c.drag) {
            drag(onText("m1", 0.3), onText("m3", 0.9));
            send(ns::EventType::LeftMouseUp, onText("m3", 0.9));
        }
        send(ns::EventType::RightMouseDown, onText(c.on, 0.2));
        const bool shown = list_->chatMenu() && list_->chatMenu()->shown();
        EXPECT_EQ(shown, c.menu);
        if (shown)
            list_->chatMenu()->close();
        model("f4")->messageInfo()->fileMessageWhichShouldConvertToTextMessage = 0;
        fire("im-set", {"messenger", "file-transfer-off=0", "file-receiver=0", "connected=1"});
        list_->unselectedAll();
    }
}

} // namespace
} // namespace ptuitest
