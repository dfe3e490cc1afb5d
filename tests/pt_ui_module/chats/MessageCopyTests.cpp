// Copying the selection of a message list: a drag across three messages of
// a group chat, then the copy command (the outline's Copy, the message
// menu's Copy after a right click on the selection); what the right click
// opens for files, removed files and while offline. Driven through the
// Chats tab's real group session, the window's mouse events and the
// simulated core.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLMessageAdapter.h"
#include "main_window/widgets/KLPTUserOutlineView.h"

#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLTextView.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/Pasteboard.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

constexpr const char* kCopyTeam = "team@conference.corvane.example";
constexpr const char* kCopyAnn = "ann@xmpp.corvane.example";
constexpr const char* kCopyBob = "bob@xmpp.corvane.example";
// Milliseconds since 1970, the unit store() works in: it adds 60000 for each minute, so m2, at
// minute 2, is stamped 1700000120000.
constexpr int64_t kCopyT0 = 1700000000000;

// Puts a group chat with three text messages and a file into the simulated core, opens it through
// the Chats tab and keeps its message list in list_. The helpers turn a message id into its row
// view, its row model or a point on its text, so the tests speak of "m1" to "f4" and not of row
// numbers, which date rows would shift.
class MessageCopyTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        addPeers({kCopyAnn, kCopyBob});
        fire("im-set", {"buddy", kCopyBob, "name=Bob Stone"});
        fire("im-set", {"group", kCopyTeam, "name=Team", "in-group=yes",
                        "members=" + std::string(kCopyAnn) + "," + kCopyBob});
        fire("im-set", {"session", kCopyTeam, "group=yes"});
        // The messages are stored before the session is opened, so they are there when the list
        // first loads. m2 carries a sender-name because the copy test looks for "Bob Stone (" in
        // front of its text.
        store("m1", kCopyAnn, {"body=First words from Ann"}, 1);
        store("m2", kCopyBob, {"body=Second words from Bob", "sender-name=Bob Stone"}, 2);
        store("m3", kCopyAnn, {"body=Third words from Ann"}, 3);
        store("f4", kCopyBob, {"type=10", "body=plan.pdf", "file=2048:plan.pdf"}, 4);
        showChatsTabWithRecent(chats_, {kCopyTeam});
        ns::NotificationCenter::defaultCenter().postNotificationName("kIM_OpenChatSession", nullptr,
                                                                     {{"sessionID", ns::Value(kCopyTeam)}});
        // Opening goes through a notification; the run loop gets 0.6 seconds to build the session
        // and its rows before they are looked up.
        runFor(0.6);
        KLChatsSessionViewCtrl* container = chats_->getSessionCtrlByID(kCopyTeam);
        ASSERT_TRUE(container);
        list_ = container->msgContentViewCtrl();
        ASSERT_TRUE(list_);
        // The helpers below use row(id) without a null check, so a missing row has to stop the
        // test here. A fatal failure in SetUp keeps the test body from running.
        for (const char* id : {"m1", "m2", "m3", "f4"})
            ASSERT_TRUE(row(id)) << id;
        // The general pasteboard is shared by whatever runs in this process, so text from an
        // earlier test must not be left on it.
        ns::Pasteboard::general().clearContents();
    }
    void store(const std::string& id, const std::string& sender, std::vector<std::string> fields, int minute)
    {
        const std::string time = std::to_string(kCopyT0 + int64_t(minute) * 60000);
        // The common words come first and the caller's fields after them. The same time is given
        // as local and server time, so the order of the messages does not depend on which one is
        // used.
        std::vector<std::string> words{"message", kCopyTeam, id, "sender=" + sender, "guid=g-" + id,
                                       "time=" + time, "server-time=" + time};
        words.insert(words.end(), fields.begin(), fields.end());
        fire("im-set", words);
    }
    KLChatMsgItemView* row(const std::string& id) const
    {
        KLPTUserOutlineView* outline = list_->messagesOutlineView();
        const long at = outline->rowForItem(list_->getNodeByMessageID(id));
        // Null both for a message without a row and for a row whose view is of another class.
        return at < 0 ? nullptr : dynamic_cast<KLChatMsgItemView*>(outline->viewAtColumn(0, at, true));
    }
    KLChatMsgItemInfo* model(const std::string& id) const
    {
        return KLChatSessionContentViewCtrl::rowModelOf(list_->getNodeByMessageID(id));
    }
    ns::Point onText(const std::string& id, double fraction) const
    {
        ns::View* text = row(id)->messageTextView();
        const ns::Rect b = text->bounds();
        // The fraction runs between points 2 inside the left and right edges: for a text 104 wide,
        // 0.3 gives 2 + 100 * 0.3 = 32. Vertically the point is 8 from the bounds' origin, or half
        // the height for a text lower than 16. The null view asks for window coordinates, which
        // mouse events need.
        return text->convertPointToView(ns::Point(b.origin.x + 2 + (b.size.width - 4) * fraction,
                                                  b.origin.y + std::min(8.0, b.size.height / 2)),
                                        nullptr);
    }
    void send(ns::EventType type, ns::Point at)
    {
        ns::Ref<ns::Event> event = ns::Event::mouseEvent(type, at, window_, 0, 1);
        // Sent through the application, so that the window finds the view to receive it as it does
        // for a real click.
        ns::Application::shared().sendEvent(*event);
    }
    void drag(ns::Point from, ns::Point to)
    {
        send(ns::EventType::LeftMouseDown, from);
        // A step half way, then one at the end point, so the selection is already complete when
        // the button comes up.
        send(ns::EventType::LeftMouseDragged, ns::Point((from.x + to.x) / 2, (from.y + to.y) / 2));
        send(ns::EventType::LeftMouseDragged, to);
        send(ns::EventType::LeftMouseUp, to);
    }
    // The strings on the general pasteboard, item by item.
    static std::vector<std::string> board()
    {
        std::vector<std::string> out;
        for (const ns::PasteboardItem& item : ns::Pasteboard::general().items()) {
            // Items without a string are skipped, so positions in the result count string items.
            if (const ns::Data* data = item.dataFor(ns::PasteboardTypeString))
                out.emplace_back(data->begin(), data->end());
        }
        return out;
    }
    // The part of the message's text its row model has selected.
    std::string selectedText(const std::string& id) const
    {
        // The range counts UTF-16 units, so the cut is made on the UTF-16 text and converted
        // afterwards; cutting UTF-8 bytes would go wrong after the first non-ASCII character.
        const ns::Range range = model(id)->selectedRange();
        const std::u16string& units = row(id)->msgAttributedString()->utf16();
        return ns::str::fromUtf16(std::u16string_view(units).substr(range.location, range.length));
    }

    // Borrowed from the session controller; set at the end of SetUp.
    KLChatSessionContentViewCtrl* list_ = nullptr;
};

TEST_F(MessageCopyTest, CopyWritesTheSelectedRowsFromTheTopEachItsNameThenItsText)
{
    // Starts inside m1 and ends inside m3, so both end rows are selected in part and m2, between
    // them, whole.
    drag(onText("m1", 0.3), onText("m3", 0.9));
    ASSERT_EQ(list_->selectedIndexs().count(), 3u);
    const std::string first = selectedText("m1");
    const std::string last = selectedText("m3");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(last.empty());
    EXPECT_NE(first, "First words from Ann") << "the first row only from the press on";

    // The Edit menu's Copy reaches the list through its outline.
    ns::Pasteboard::general().clearContents();
    // A marker, to show that the copy replaces the old contents and does not add to them.
    ns::Pasteboard::general().setString("before");
    list_->messagesOutlineView()->perform("copy:", ns::Value());
    const std::vector<std::string> copied = board();
    // Row by row from the top: the first row's text, the row between with
    // its sender's name and time before its whole text, the last row's text.
    const auto at = [&](const std::string& text) { return std::find(copied.begin(), copied.end(), text); };
    // std::find compares whole items, so each text must be an item of its own. These are
    // assertions because the iterators are compared and stepped back from below.
    ASSERT_NE(at(first), copied.end()) << ::testing::PrintToString(copied);
    ASSERT_NE(at("Second words from Bob"), copied.end()) << ::testing::PrintToString(copied);
    ASSERT_NE(at(last), copied.end()) << ::testing::PrintToString(copied);
    EXPECT_LT(at(first), at("Second words from Bob"));
    EXPECT_LT(at("Second words from Bob"), at(last));
    // rfind with position 0 tests for a prefix; the time after the bracket is left open.
    EXPECT_EQ((at("Second words from Bob") - 1)->rfind("Bob Stone (", 0), 0u);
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
    // The whole list is compared, so the items and their order must both agree.
    EXPECT_EQ(board(), copied);

    // Copying forbidden by policy leaves the pasteboard alone, however the command came.
    ns::Pasteboard::general().clearContents();
    ns::Pasteboard::general().setString("kept");
    fire("im-set", {"messenger", "copy=2"});
    list_->messagesOutlineView()->perform("copy:", ns::Value());
    EXPECT_EQ(board(), std::vector<std::string>{"kept"});
    // Copying is allowed again before the next part, so that there the empty selection alone can
    // be what stops the copy.
    fire("im-set", {"messenger", "copy=0"});

    // Nothing selected: nothing copied.
    send(ns::EventType::LeftMouseDown, onText("m2", 0.5));
    send(ns::EventType::LeftMouseUp, onText("m2", 0.5));
    // The click replaces the drag's selection; emptying the index set also removes any row the
    // click itself may have selected. "kept" is still on the pasteboard from the part above.
    list_->selectedIndexs().removeAll();
    list_->messagesOutlineView()->perform("copy:", ns::Value());
    EXPECT_EQ(board(), std::vector<std::string>{"kept"});
}

// Each case sets its state, right-clicks one message and compares whether the menu is up; the end
// of the loop undoes everything, since all cases share one list.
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& words : c.setup)
            fire("im-set", words);
        // This state is set on the row's message and not through the core, and the case is found
        // by its name: renaming it in the table means renaming it here.
        if (std::string(c.name) == "a removed file")
            model("f4")->messageInfo()->fileMessageWhichShouldConvertToTextMessage = 1;
        // The selection has to exist before the right click, which then lands on m2 inside it.
        // Without it the click concerns a single row, and offline that gives no menu.
        if (c.drag)
            drag(onText("m1", 0.5), onText("m3", 0.4));
        send(ns::EventType::RightMouseDown, onText(c.on, 0.2));
        // The menu object may not exist until a first right click has opened it, hence the null
        // test.
        const bool shown = list_->chatMenu() && list_->chatMenu()->shown();
        EXPECT_EQ(shown, c.menu);
        // A menu left open would still count as shown in the next case, and most of the cases
        // after the first expect none.
        if (shown)
            list_->chatMenu()->close();
        model("f4")->messageInfo()->fileMessageWhichShouldConvertToTextMessage = 0;
        // Resets every setting a case may have changed, whether or not this one did, so the order
        // of the cases does not matter.
        fire("im-set", {"messenger", "file-transfer-off=0", "file-receiver=0", "connected=1"});
        list_->unselectedAll();
    }
}

} // namespace
} // namespace ptuitest
