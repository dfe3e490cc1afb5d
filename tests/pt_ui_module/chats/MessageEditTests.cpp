// Editing one's own sent message in place: the message menu that offers
// Edit, the editor laid over the row and filled with the text, Save's
// checks (blank, 4096 units, the connection) and what reaches the core,
// the core's answers, Cancel, and the emoji button's calls into the
// composer. Driven through the Chats tab's real session and the simulated
// core.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLPTAtUserCell.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/code_snippet/KLCodeEditMgr.h"
#include "chats/code_snippet/KLCodeEditorView.h"
#include "chats/code_snippet/KLCodeEditorWnd.h"
#include "chats/composer/KLChatsAtListWindowCtrl.h"
#include "contacts/KLBuddyAdapter.h"
#include "chats/composer/KLChatEditMessageViewController.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatInputBaseTextView.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemTextView.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLMessageAdapter.h"
#include "main_window/widgets/KLPTUserOutlineView.h"
#include "updates/KLDownloadMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLPTBaseTextAttachmentCell.h"
#include "KCommonUI/KLTextView.h"

#include "ca/Layer.h"

#include "ns/Perform.h"
#include "ns/Application.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/GraphicsContext.h"
#include "ns/ScrollView.h"
#include "ns/UndoManager.h"
#include "ns/Window.h"
#include "ns/TextField.h"
#include "ns/TextStorage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Serves as both the other person's address and the session ID: the same string is passed as the
// message's session, as "sessionID" in the open notification and to getSessionCtrlByID.
constexpr const char* kEditPeer = "eve@xmpp.corvane.example";
constexpr const char* kMe = "demo.user@xmpp.corvane.example";  // the signed-in user
// Base time in milliseconds. store() adds 60000 per minute, so minute 1 becomes 1700000060000, and
// rising minutes keep the stored messages in a known order.
constexpr int64_t kEditT0 = 1700000000000;
constexpr const char* kEditSessionIface = "IKeloChatSession";
// edits() picks the recorded calls by this slot. Checks that expect no edit cannot notice a wrong
// number here; only the checks that expect one would fail.
constexpr int kEditSlot = 34;

// Compares the start of each log line with the name plus "(", so counting "emoji" takes
// "emoji(...)" but neither a longer name that begins the same way nor "closeEmojiWnd(editor)".
size_t countOf(const KLChatCallLog& log, const std::string& name)
{
    return size_t(std::count_if(log.lines().begin(), log.lines().end(),
                                [&](const std::string& line) { return line.rfind(name + "(", 0) == 0; }));
}

// Opens one chat with three messages and keeps borrowed pointers to its list and composer. Derived
// fixtures add messages by overriding storeMore(), which SetUp() calls at the right moment.
class MessageEditTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be up before anything is fired. Status "0" then puts the app
        // online, which the message menu needs in order to open; the tests use "5" for offline.
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        addPeers({kEditPeer});
        // One's own messages surround the other person's, and "mine2" is the newest here. The
        // layout test relies on it being the last row, so a message added after it in this fixture
        // would change that test.
        store("mine", kMe, "My words", 1);
        store("theirs", kEditPeer, "Their words", 2);
        store("mine2", kMe, "More of mine", 3);
        storeMore();
        showChatsTabWithRecent(chats_, {kEditPeer});
        // The session is opened by notification, and the run loop then gets time to build it.
        // Looking the container up without that wait could find nothing.
        ns::NotificationCenter::defaultCenter().postNotificationName("kIM_OpenChatSession", nullptr,
                                                                     {{"sessionID", ns::Value(kEditPeer)}});
        runFor(0.6);
        KLChatsSessionViewCtrl* container = chats_->getSessionCtrlByID(kEditPeer);
        ASSERT_TRUE(container);
        // Both pointers are borrowed from the session's container; the fixture never deletes them.
        // The asserts below end SetUp() early if either is missing, because the tests use them
        // unchecked.
        list_ = container->msgContentViewCtrl();
        composer_ = container->inputViewCtrl();
        ASSERT_TRUE(list_);
        ASSERT_TRUE(composer_);
        ASSERT_TRUE(row("mine"));
    }
    // Messages a test adds before the chat opens.
    virtual void storeMore() {}
    // Writes a message into the simulated core with "g-" plus the ID as its guid, so a test can
    // tell which of the two identifiers reached the core: "mine" is the ID and "g-mine" the guid.
    void store(const std::string& id, const std::string& sender, const std::string& body, int minute,
               std::vector<std::string> fields = {})
    {
        const std::string time = std::to_string(kEditT0 + int64_t(minute) * 60000);
        std::vector<std::string> arguments{"message", kEditPeer, id, "sender=" + sender, "guid=g-" + id,
                                           "time=" + time, "server-time=" + time, "body=" + body};
        // Extra fields go last, after the defaults of the same name. For "unsent-snip" the list
        // holds server-time=1700000600000 first and server-time=0 later, and the test counts on
        // the later one.
        arguments.insert(arguments.end(), fields.begin(), fields.end());
        fire("im-set", arguments);
    }
    // The message's row view, scrolled into view.
    KLChatMsgItemView* row(const std::string& id) const
    {
        // Returns null when the message has no row or when the row's view is of another class. The
        // row is scrolled into view before its view is asked for, so the view has a place on
        // screen to click.
        KLPTUserOutlineView* outline = list_->messagesOutlineView();
        const long at = outline->rowForItem(list_->getNodeByMessageID(id));
        if (at < 0)
            return nullptr;
        outline->scrollRowToVisible(at);
        return dynamic_cast<KLChatMsgItemView*>(outline->viewAtColumn(0, at, true));
    }
    // A right click on the message's text, as the window's mouse monitor
    // hands it to the list.
    void rightClick(const std::string& id)
    {
        // An ASSERT here ends only this helper, not the test that called it. Callers therefore
        // still have to check that a menu was shown.
        KLChatMsgItemView* shown = row(id);
        ASSERT_TRUE(shown);
        ns::View* text = shown->messageTextView();
        ASSERT_TRUE(text);
        const ns::Rect bounds = text->bounds();
        // Aims 4 in from the left edge at half height, so even a short text is hit: bounds of 100
        // by 20 at the origin give (4, 10). Converting to a null view gives window coordinates,
        // which the event needs.
        const ns::Point at = text->convertPointToView(
            ns::Point(bounds.origin.x + 4, bounds.origin.y + bounds.size.height / 2), nullptr);
        ns::Ref<ns::Event> event = ns::Event::mouseEvent(ns::EventType::RightMouseDown, at, window_);
        ns::Application::shared().sendEvent(*event);
    }
    std::vector<std::string> menuTitles() const
    {
        // Reads the items the list holds from its latest menu. They can still be read after an
        // item was chosen, as the first test does once edit() has returned.
        std::vector<std::string> titles;
        for (const auto& item : list_->chatMenuItems())
            titles.push_back(item->title());
        return titles;
    }
    // Opens the editor on the message from its menu's Edit.
    KLChatEditMessageViewController* edit(const std::string& id)
    {
        // Takes the user's whole path through the menu instead of calling the list directly, so
        // the rules on who may edit apply here too. Returns null when the menu has no Edit.
        rightClick(id);
        KLHMenu* menu = list_->chatMenu();
        // EXPECT is used because a GoogleTest ASSERT cannot be used in a function that returns a
        // value; the null return further down does the stopping.
        EXPECT_TRUE(menu && menu->shown());
        const auto& items = list_->chatMenuItems();
        // Edit is found by its tag, so a change to the titles or the order of the menu does not
        // matter here.
        const auto found = std::find_if(items.begin(), items.end(), [](const ns::Ref<KLHMenuItem>& item) {
            return item->tag() == KLChatSessionContentViewCtrl::kMenuTagEdit;
        });
        if (found == items.end() || !menu)
            return nullptr;
        // The menu wants a position, which is the distance from the first item: with Share
        // Message, Copy, Edit the index is 2. The short run afterwards lets the editor open before
        // it is read.
        menu->chooseItemAtIndex(found - items.begin());
        runFor(0.1);
        // The list reuses one editor object, so a pointer from an earlier edit() later shows the
        // newer message. Tests below depend on that.
        return list_->editView();
    }
    void setText(KLChatEditMessageViewController* editor, const std::string& text)
    {
        editor->textView()->setString(text);
    }
    // The EditMessage calls that reached the core: (guid, body).
    std::vector<std::pair<std::string, std::string>> edits()
    {
        // The recorder adds up calls over the whole test, so a test that saves more than once must
        // compare with an earlier count or look at the last entry.
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& call : core().recorder().callsTo(kEditSessionIface, 0, kEditSlot))
            out.emplace_back(call.arguments.at(0).toString(), call.arguments.at(1).toString());
        return out;
    }

    // Set in SetUp() once the session is open, and null until then; storeMore() runs earlier and
    // must not touch them.
    KLChatSessionContentViewCtrl* list_ = nullptr;
    KLChatsInputContainerViewCtrl* composer_ = nullptr;
};

TEST_F(MessageEditTest, TheMenuOffersEditOnlyForOnesOwnTextAndOpensTheEditorOverTheRow)
{
    rightClick("theirs");
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"Share Message", "Copy", "Mark as Unread"}));
    EXPECT_TRUE(list_->chatMenu()->shown());
    // Closed so that the next right click starts from no open menu.
    list_->chatMenu()->close();

    KLChatEditMessageViewController* editor = edit("mine");
    ASSERT_TRUE(editor);
    EXPECT_EQ(menuTitles(), (std::vector<std::string>{"Share Message", "Copy", "Edit", "Delete", "Mark as Unread"}));
    EXPECT_EQ(list_->editingMessageID(), "mine");
    // guid() gives back the message ID the list handed over, "mine", and not the core's guid. What
    // Save sends is "g-mine", as the next test checks, so the two must not be mixed up.
    EXPECT_EQ(editor->guid(), "mine");
    EXPECT_EQ(editor->sessionID(), kEditPeer);
    EXPECT_FALSE(editor->isGroup());
    EXPECT_TRUE(KLChatSessionContentViewCtrl::rowModelOf(list_->getNodeByMessageID("mine"))->isEditing());
    // Laid over the rows of the list, shown, with the text and the keyboard.
    ns::View* view = editor->view();
    EXPECT_EQ(view->superview(), list_->messagesOutlineView());
    // The last subview is drawn on top, so being last keeps the rows from covering the editor.
    EXPECT_EQ(list_->messagesOutlineView()->subviews().back().get(), view);
    EXPECT_FALSE(view->isHidden());
    EXPECT_GE(view->frame().size.height, 86);
    EXPECT_EQ(editor->textView()->string(), "My words");
    EXPECT_EQ(window_->firstResponder(), editor->textView());
    EXPECT_EQ(editor->saveButton()->title(), "Save");
    EXPECT_EQ(editor->cancelButton()->title(), "Cancel");
    EXPECT_TRUE(editor->errorInfo()->isHidden());

    // Offline, no menu opens on a message.
    list_->chatMenu()->close();
    // The editor was opened while still online; only the menu for the second message is tried
    // offline.
    fire("im-connect", {"5"});
    rightClick("mine2");
    EXPECT_FALSE(list_->chatMenu()->shown());
}

TEST_F(MessageEditTest, SaveChecksTheTextAndTheConnectionBeforeTheEditReachesTheCore)
{
    // One 'a' is one text unit, so this string is exactly as long as the limit allows and adding a
    // single character makes it one too long.
    const std::string longest(KLChatEditMessageViewController::kMaxTextLength, 'a');
    struct Case {
        const char* name;
        std::string text;
        bool online;
        // An empty optional means no call may reach the core, which is different from a call with
        // an empty body.
        std::optional<std::string> sent;  // the body the core got
        const char* errorLine;            // nullptr: hidden
        const char* saveTitle;
        bool saveEnabled;
    };
    // Text that is empty or only whitespace is dropped without an error and Save stays ready. The
    // limit itself is still accepted; one unit more is refused with its own message. Only an
    // accepted text turns the button to "Saving...".
    const Case cases[] = {
        {"empty", "", true, std::nullopt, nullptr, "Save", true},
        {"blank", "  \n\t ", true, std::nullopt, nullptr, "Save", true},
        {"longest", longest, true, longest, nullptr, "Saving...", false},
        {"one too long", longest + "a", true, std::nullopt,
         "The message is too long, please split it into multiple messages and then try it again.", "Save", true},
        {"offline", "New words", false, std::nullopt, "Network error, please try again.", "Save", true},
        {"ok", "New words", true, std::string("New words"), nullptr, "Saving...", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The offline case leaves the connection down, and the menu does not open without one, so
        // each round connects again first.
        fire("im-connect", {"0"});
        KLChatEditMessageViewController* editor = edit("mine");
        ASSERT_TRUE(editor);
        setText(editor, c.text);
        // The connection goes down only after the editor is open and filled; any earlier and there
        // would be no Edit to choose.
        if (!c.online)
            fire("im-connect", {"5"});
        // Calls from earlier rounds stay recorded, so the check is on growth: exactly one more
        // when the text is sent, none otherwise.
        const size_t before = edits().size();
        editor->saveButton()->performClick(nullptr);
        const auto reached = edits();
        if (c.sent) {
            ASSERT_EQ(reached.size(), before + 1);
            EXPECT_EQ(reached.back(), std::make_pair(std::string("g-mine"), *c.sent)) << "by the message's guid";
        } else {
            EXPECT_EQ(reached.size(), before);
        }
        EXPECT_EQ(editor->errorInfo()->isHidden(), c.errorLine == nullptr);
        if (c.errorLine) {
            EXPECT_EQ(editor->errorInfo()->stringValue(), c.errorLine);
        }
        EXPECT_EQ(editor->saveButton()->title(), c.saveTitle);
        EXPECT_EQ(editor->saveButton()->isEnabled(), c.saveEnabled);
        EXPECT_FALSE(editor->view()->isHidden()) << "the editor stays until the core answers";
        // Ends the round so the next can open afresh. After "longest" the button is disabled and
        // reads "Saving...", yet the following case expects an enabled "Save", so the state must
        // not carry over.
        editor->cancelButton()->performClick(nullptr);
    }
}

TEST_F(MessageEditTest, TheCoresAnswerClosesTheEditorOrShowsTheNetworkError)
{
    // Covers the three ways an answer can turn out: for some other message, refused, and accepted.
    // Result "1" is success and "0" is failure.
    struct Case {
        const char* name;
        const char* guid;  // of the answer
        const char* result;
        bool closes;
        bool errorShown;
    };
    for (const Case& c : {Case{"another message's answer", "g-mine2", "1", false, false},
                          Case{"refused", "g-mine", "0", false, true},
                          Case{"done", "g-mine", "1", true, false}}) {
        SCOPED_TRACE(c.name);
        KLChatEditMessageViewController* editor = edit("mine");
        ASSERT_TRUE(editor);
        setText(editor, "Changed");
        editor->saveButton()->performClick(nullptr);
        // Makes sure the save is really under way; an answer with nothing waiting would prove
        // nothing.
        ASSERT_FALSE(editor->saveButton()->isEnabled());
        // The answer names its message by guid, not by ID. That is why "g-mine2" must leave the
        // editor for "mine" open and still waiting.
        fire("im-callback", {"131", kMe, kEditPeer, c.guid, c.result});
        runFor(0.1);
        EXPECT_EQ(editor->view()->isHidden(), c.closes);
        EXPECT_EQ(list_->editingMessageID().empty(), c.closes);
        // The error type is checked besides the label, since the label's text and visibility
        // follow from it and could be right by chance after an earlier round.
        EXPECT_EQ(editor->errorType(), c.errorShown ? KLChatEditMessageViewController::kErrorNotSent
                                                    : KLChatEditMessageViewController::kErrorNone);
        EXPECT_EQ(editor->errorInfo()->isHidden(), !c.errorShown);
        if (c.errorShown) {
            EXPECT_EQ(editor->errorInfo()->stringValue(), "Network error, please try again.");
            EXPECT_TRUE(editor->saveButton()->isEnabled()) << "so the user can try again";
            EXPECT_EQ(editor->saveButton()->title(), "Save");
        }
        // Save's state is the answer's to give: another message's leaves it.
        if (!c.closes && !c.errorShown) {
            EXPECT_FALSE(editor->saveButton()->isEnabled());
        }
        if (c.closes) {
            EXPECT_EQ(editor->textView()->string(), "");
            EXPECT_FALSE(KLChatSessionContentViewCtrl::rowModelOf(list_->getNodeByMessageID("mine"))->isEditing());
        }
        // Closes the editor where the answer left it open, so each round begins with a fresh edit.
        list_->endEditMessage();
    }
}

TEST_F(MessageEditTest, CancelEndsTheEditAndTheComposerTakesTheKeyboard)
{
    KLChatEditMessageViewController* editor = edit("mine");
    ASSERT_TRUE(editor);
    setText(editor, "Not kept");
    // The composer may already have been focused when the chat opened, so only the increase
    // counts.
    const size_t focused = countOf(composer_->calls(), "focusInputView");
    editor->cancelButton()->performClick(nullptr);
    EXPECT_TRUE(editor->view()->isHidden());
    EXPECT_EQ(list_->editingMessageID(), "");
    EXPECT_EQ(editor->textView()->string(), "");
    EXPECT_TRUE(edits().empty());
    EXPECT_EQ(countOf(composer_->calls(), "focusInputView"), focused + 1);
    EXPECT_FALSE(KLChatSessionContentViewCtrl::rowModelOf(list_->getNodeByMessageID("mine"))->isEditing());
    // A new edit ends the one under way.
    edit("mine");
    // Opened without cancelling the first edit, so the list itself has to clear the editing mark
    // on "mine".
    edit("mine2");
    EXPECT_EQ(list_->editingMessageID(), "mine2");
    EXPECT_FALSE(KLChatSessionContentViewCtrl::rowModelOf(list_->getNodeByMessageID("mine"))->isEditing());
    // The pointer from the first edit now shows the second message, because one editor serves them
    // both.
    EXPECT_EQ(editor->textView()->string(), "More of mine");
}

TEST_F(MessageEditTest, TypingPastTheLimitShowsTheErrorAtOnceAndClearsIt)
{
    KLChatEditMessageViewController* editor = edit("mine");
    ASSERT_TRUE(editor);
    KLChatInputBaseTextView* text = editor->textView();
    text->setString(std::string(KLChatEditMessageViewController::kMaxTextLength, 'a'));
    // Puts the caret at the end, so that the typed character is the one past the limit and
    // deleting backward removes exactly that one.
    text->setSelectedRange(ns::Range{KLChatEditMessageViewController::kMaxTextLength, 0});
    // Goes the way typing goes, so the limit is checked right away without Save being pressed:
    // 4096 units plus one gives 4097.
    text->insertText("b");
    EXPECT_EQ(editor->errorType(), KLChatEditMessageViewController::kErrorTooLong);
    EXPECT_FALSE(editor->errorInfo()->isHidden());
    // The space below Save grows with the error line and shrinks again when it goes, so the line
    // never lies over the button.
    EXPECT_EQ(editor->saveButtonBottomHeight(), KLChatEditMessageViewController::kSaveBottomWithError);
    text->deleteBackward();
    EXPECT_EQ(editor->errorType(), KLChatEditMessageViewController::kErrorNone);
    EXPECT_TRUE(editor->errorInfo()->isHidden());
    EXPECT_EQ(editor->saveButtonBottomHeight(), KLChatEditMessageViewController::kSaveBottom);
    // Return saves.
    text->setString("Sent by Return");
    // A key event sent to the window goes to its first responder, so the Return below only means
    // something while the text has the keyboard.
    ASSERT_EQ(window_->firstResponder(), text);
    ns::Ref<ns::Event> returnKey = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::Return, "\r", window_);
    window_->sendEvent(*returnKey);
    ASSERT_EQ(edits().size(), 1u);
    EXPECT_EQ(edits()[0].second, "Sent by Return");
}

TEST_F(MessageEditTest, ReplacingTheTextDropsLinksAndTheParagraphStyle)
{
    KLChatEditMessageViewController* editor = edit("mine");
    ASSERT_TRUE(editor);
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->firstLineHeadIndent = 30;
    auto text = ns::make<ns::AttributedString>("see example.com");
    // "see " takes 4 units and "example.com" 11, so the link covers 4 to 15, the end of the text.
    // Index 6, read below, lies inside it.
    text->addAttribute(ns::LinkAttributeName, ns::Value("https://example.com"), ns::Range{4, 11});
    text->addAttribute(ns::ParagraphStyleAttributeName, ns::Value(ns::Ref<ns::Object>(paragraph)), ns::Range{0, 15});
    editor->replaceAttString(text.get());
    // A null replacement must leave the text as the first call made it; the checks that follow
    // hold only if it does.
    editor->replaceAttString(nullptr);
    const ns::TextStorage& storage = editor->textView()->textStorage();
    EXPECT_EQ(storage.string(), "see example.com");
    EXPECT_TRUE(storage.attributeAt(ns::LinkAttributeName, 6).isNil());
    auto style = storage.attributeAt(ns::ParagraphStyleAttributeName, 6).objectAs<ns::ParagraphStyle>();
    ASSERT_TRUE(style);
    // Some paragraph style is still present, but it is not the one passed in: the indent of 30 is
    // back to 0.
    EXPECT_EQ(style->firstLineHeadIndent, 0);
}

TEST_F(MessageEditTest, TheEmojiButtonOpensTheComposersEmojiWindowAndThePointerLeavingClosesIt)
{
    KLChatEditMessageViewController* editor = edit("mine");
    ASSERT_TRUE(editor);
    ns::View* button = editor->emojiButton();
    ASSERT_TRUE(button);
    ns::Ref<ns::Event> press = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, {0, 0}, window_);
    // The press and the pointer's entering account for the two "emoji" calls expected below; the
    // pointer's leaving asks for the window to close instead.
    button->mouseDown(*press);
    editor->viewEntered(button);
    editor->viewExited(button);
    EXPECT_EQ(countOf(composer_->calls(), "emoji"), 2u);
    // (The composer's own button tells of the pointer too, as its tracking
    // starts: those leave the picker alone.)
    EXPECT_EQ(std::count(composer_->calls().lines().begin(), composer_->calls().lines().end(), "closeEmojiWnd(editor)"),
              1);
    // While no edit shows, nothing opens.
    list_->endEditMessage();
    // The button is pressed directly although its editor is hidden, so the count staying at 2
    // shows that the handler itself checks for an edit under way.
    button->mouseDown(*press);
    EXPECT_EQ(countOf(composer_->calls(), "emoji"), 2u);
    // A picked emoji goes into the editor's text.
    edit("mine");
    list_->addEmojiToEditView("\xF0\x9F\x98\x80");
    EXPECT_NE(editor->textView()->string().find("\xF0\x9F\x98\x80"), std::string::npos);
    // Opened from the editor's button, the picker's choices carry
    // "isFromEdit" and the composer hands them to the editor's text.
    KLChatEmojiWindowController* picker = KLCustomEmojiMgr::sharedInstance()->emojiWindowController();
    // The picker is shared and may still be open from the presses above. Closing it first makes
    // sure its visibility below comes from the next press.
    picker->close();
    button->mouseDown(*press);
    ASSERT_TRUE(picker->isWindowVisible());
    EXPECT_TRUE(picker->isFromEditView());
    EXPECT_EQ(picker->chatViewController(), composer_);
    // Uses a different emoji from the one added earlier, so finding it in the editor can only come
    // from this choice. "isFromEdit" is what steers it away from the composer's own text.
    const ns::Dict fromEdit{{"UnicodeEmoji", ns::Value("\xF0\x9F\x98\x81")}, {"isFromUnicode", ns::Value(true)},
                            {"isFromEdit", ns::Value(true)}};
    composer_->addEmoji(fromEdit);
    EXPECT_NE(editor->textView()->string().find("\xF0\x9F\x98\x81"), std::string::npos);
    EXPECT_EQ(composer_->inputTextView()->string().find("\xF0\x9F\x98\x81"), std::string::npos);
    // The picker belongs to a shared instance and would otherwise stay open past this test.
    picker->close();
}

TEST_F(MessageEditTest, InAGroupAnAtOpensTheMentionListOverTheKeyAndReturnPutsTheMemberIn)
{
    // The group exists only in the core; its chat is never opened. The editor is opened on a
    // one-to-one message and pointed at the group afterwards, which is enough for the mention list
    // to look up the members.
    fire("im-set", {"buddy", "ann@x", "name=Ann Lee"});
    fire("im-set", {"buddy", "bob@x", "name=Bob Andrews"});
    fire("im-set", {"group", "team@x", "name=Team", "in-group=1", "members=" + std::string(kMe) + ",ann@x,bob@x"});
    fire("im-set", {"session", "team@x", "group=1"});
    KLChatEditMessageViewController* editor = edit("mine");
    ASSERT_TRUE(editor);
    KLChatInputBaseTextView* text = editor->textView();
    KLChatsAtListWindowCtrl* atList = KLChatsAtListWindowCtrl::defaultWindowController();
    // Returns nothing while the list is hidden, so a hidden list and an empty one look the same
    // here. Visibility is checked separately where that matters.
    auto rows = [&] {
        std::vector<std::string> out;
        if (atList->isWindowVisible())
            for (const auto& buddy : atList->getData())
                out.push_back(buddy->m_screenName);
        return out;
    };
    // A one-to-one chat has no mentions.
    setText(editor, "");
    // The "@" is typed, not set, because mentions start from the typing path.
    text->insertText("@");
    EXPECT_FALSE(atList->isWindowVisible());

    editor->setIsGroup(true);
    editor->setSessionID("team@x");
    setText(editor, "hi ");
    text->setSelectedRange(ns::Range{3, 0});
    text->insertText("@");
    // "all" comes first, and the signed-in user is left out although the group's members include
    // them.
    EXPECT_EQ(rows(), (std::vector<std::string>{"all", "Ann Lee", "Bob Andrews"}));
    text->insertText("a");
    EXPECT_EQ(rows(), (std::vector<std::string>{"all", "Ann Lee", "Bob Andrews"}));
    text->insertText("n");
    // The filter also looks at later words of a name: "a" still matches "all", while "an" drops it
    // and keeps "Bob Andrews" by his surname.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Ann Lee", "Bob Andrews"}));
    EXPECT_EQ(atList->delegate(), editor);
    EXPECT_EQ(atList->window()->parentWindow(), editor->view()->window());
    // 6 left of and 15 above the key's glyphs, which lie in the editor's text.
    const ns::Rect key = *chat_input::screenRectOfCharacters(*text, text->keyRange());
    // Both offsets are in screen coordinates: a key whose rectangle starts at (100, 200) puts the
    // list's origin at (94, 215).
    EXPECT_EQ(atList->window()->frame().origin, (ns::Point{key.origin.x - 6, key.origin.y + 15}));
    const ns::Rect shownText = text->convertRectToScreen(text->visibleRect());
    // 9 is the text's horizontal inset. The key comes after "hi ", so it must start further right
    // than the first character could.
    EXPECT_GT(key.origin.x, shownText.origin.x + 9);
    EXPECT_LT(key.origin.x, ns::maxX(shownText));

    // True means the editor used the command for the list and the text view must not act on it as
    // well. One step down goes from Ann Lee to Bob Andrews.
    EXPECT_TRUE(editor->textViewDoCommandBySelector(text, "moveDown:"));
    EXPECT_TRUE(editor->textViewDoCommandBySelector(text, "insertNewline:"));
    EXPECT_FALSE(atList->isWindowVisible());
    EXPECT_TRUE(edits().empty()) << "Return chose the member; nothing was saved";
    // The member is looked for in the text only after a short run, so a delayed insertion has time
    // to happen.
    runFor(0.15);
    const ns::TextStorage& storage = text->textStorage();
    // Three units for "hi ", one for the mention's attachment and one more after it make 5. The
    // typed "@an" is gone; had it stayed, the text would be longer.
    ASSERT_EQ(storage.length(), 5u);
    // The attachment replaces the typed key, so it sits where the "@" was, at index 3. The cell
    // carries the member's address besides the name, which plain text could not.
    auto attachment = storage.attributeAt(ns::AttachmentAttributeName, 3).objectAs<ns::TextAttachment>();
    auto cell = attachment ? std::dynamic_pointer_cast<KLPTAtUserCell>(attachment->attachmentCell()) : nullptr;
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->name(), "@Bob Andrews");
    EXPECT_EQ(cell->jid(), "bob@x");

    // Escape closes the list; with it hidden, Escape is the text's own.
    text->insertText("@");
    ASSERT_TRUE(atList->isWindowVisible());
    EXPECT_TRUE(editor->textViewDoCommandBySelector(text, "cancelOperation:"));
    EXPECT_FALSE(atList->isWindowVisible());
    // With the list hidden the same command returns false, which leaves it to the text view.
    EXPECT_FALSE(editor->textViewDoCommandBySelector(text, "cancelOperation:"));
    EXPECT_FALSE(editor->textViewDoCommandBySelector(text, "moveDown:"));
    // Cancel takes the list down with the editor.
    text->insertText("@");
    ASSERT_TRUE(atList->isWindowVisible());
    // The list is a shared window of its own, so hiding the editor does not hide it; cancelling
    // has to close it explicitly.
    editor->cancelEdit(nullptr);
    EXPECT_FALSE(atList->isWindowVisible());
}

TEST_F(MessageEditTest, TheEditorCoversTheRowAtLeast86HighAnd107WithItsErrorAndEndsInsideTheList)
{
    // The last message: an editor taller than its row would pass the list's bottom.
    KLChatEditMessageViewController* editor = edit("mine2");
    ASSERT_TRUE(editor);
    KLPTUserOutlineView* outline = list_->messagesOutlineView();
    KLChatMsgItemView* shown = row("mine2");
    ASSERT_TRUE(shown);
    // The text's bounds are converted to the list's coordinates, because the editor is a subview
    // of the list and its frame is measured there.
    const ns::Rect text = outline->convertRectFromView(shown->messageTextView()->bounds(), shown->messageTextView());
    const ns::Rect open = editor->view()->frame();
    EXPECT_GE(open.size.height, 86);
    EXPECT_DOUBLE_EQ(open.origin.x, text.origin.x - 22) << "over the row's text";
    EXPECT_LE(open.origin.y + open.size.height, outline->frame().size.height) << "moved up to end at the list's bottom";
    // Normally the editor starts 9 below the top of the text, but it never ends past the list.
    // With the text at 300, a list 380 high and an editor 86 high, it is the smaller of 309 and
    // 294, so 294.
    EXPECT_DOUBLE_EQ(open.origin.y, std::min(text.origin.y + 9, outline->frame().size.height - open.size.height));
    EXPECT_LE(open.origin.x + open.size.width, outline->frame().size.width);

    // Refused: the error line shows and the editor grows to hold it.
    setText(editor, "Changed");
    editor->saveButton()->performClick(nullptr);
    // The refusal brings up the error line. The editor's place is then scheduled for an update and
    // the run loop has to turn before the new frame can be read.
    fire("im-callback", {"131", kMe, kEditPeer, "g-mine2", "0"});
    list_->schedule2UpdateCellEditViewLocation();
    runFor(0.1);
    const ns::Rect refused = editor->view()->frame();
    // The error line raises the minimum height by 21, from 86 to 107. The editor must still end
    // inside the list, so growing can push it further up.
    EXPECT_GE(refused.size.height, 107);
    EXPECT_LE(refused.origin.y + refused.size.height, outline->frame().size.height);
    EXPECT_EQ(outline->subviews().back().get(), editor->view()) << "above the rows";

    // The list's scroll view on the screen, 20 higher.
    ns::ScrollView* scroll = outline->enclosingScrollView();
    ASSERT_TRUE(scroll);
    // A frame is given in the superview's coordinates, so the conversion starts from the
    // superview, goes to the window and from there to the screen.
    ns::Rect screen = window_->convertRectToScreen(scroll->superview()->convertRectToView(scroll->frame(), nullptr));
    screen.origin.y += 20;
    EXPECT_EQ(list_->contentViewScreenRect(), screen);
}

TEST_F(MessageEditTest, AnAnimationTickGoesToTheShownRowAndDropsTheTimerOfARowNotShown)
{
    // "mine" has a row in the open chat and "gone" has no message at all, yet both get a timer, so
    // the tick below has one of each to deal with.
    KLIMCellAnimationMgr* animations = KLIMCellAnimationMgr::sharedInstance();
    for (const char* id : {"mine", "gone"})
        animations->addImageCellTimerWithSessionID(kEditPeer, id, false, false);
    // As the animation timer ticks, through the chats manager.
    for (const char* id : {"mine", "gone"})
        chats_->updateAnimationCellMsg(id, kEditPeer, true);
    EXPECT_TRUE(animations->isCellAnimation("mine", kEditPeer, false, false)) << "its row animates";
    EXPECT_FALSE(animations->isCellAnimation("gone", kEditPeer, false, false)) << "no row: its timer goes";
    // The manager is shared between tests; a timer left on this session would go on after the chat
    // is gone.
    animations->removeCellTimerWithSessionID(kEditPeer);
}

// Messages of every kind the Edit rule tells apart, after the fixture's own.
class MessageEditRuleTest : public MessageEditTest {
protected:
    // Runs from the base SetUp() after its three messages and before the chat opens. Minutes
    // continue at 4, so the new rows follow the existing ones.
    void storeMore() override
    {
        // Each of these sets one field that a plain sent text leaves alone, so a wrong answer for
        // a row points to the rule behind that field.
        store("voice", kMe, "[Voice]", 4, {"type=2"});
        store("sending", kMe, "On its way", 5, {"state=1"});
        store("failed", kMe, "Not sent", 6, {"state=4"});
        store("secret", kMe, "Encrypted", 7, {"e2e=1"});
        // A sent snippet whose package is on disk, unpacked.
        const std::filesystem::path package = folder() / "snip";
        // The package is written before its message is stored, so the files are there as soon as
        // the row is drawn.
        std::filesystem::create_directories(package);
        // Two bytes do not make a real archive, so nothing can be unpacked from it. The contents
        // come from the files written next to it.
        std::ofstream(package / "code.py.zip") << "PK";
        std::ofstream(package / "code.py") << "print(1)\n";
        std::ofstream(package / "code._rtf") << R"({\rtf1\ansi{\fonttbl\f0 Menlo;}\f0 print(1)\par})";
        std::ofstream(package / "code._properties") << R"({"description":"","total_lines":1,"type":"Python"})" << "\n";
        store("snip", kMe, "[Code Snippet]", 8,
              {"type=13", "file=99:code.py.zip", "local-path=" + (package / "code.py.zip").string()});
        store("theirsnip", kEditPeer, "[Code Snippet]", 9, {"type=13"});
        // One's own snippet without a server time stands for one the server has not taken yet. The
        // zero follows the default that store() puts in.
        store("unsent-snip", kMe, "[Code Snippet]", 10, {"type=13", "server-time=0"});
    }
    void TearDown() override
    {
        // The install root is a static setting and would carry over into later tests. It is put
        // back before the folder it may point to is removed.
        ns::Bundle::setInstallRoot(std::nullopt);
        MessageEditTest::TearDown();
        // Deleted only after the base has torn the chat down, so no row loses its files while
        // still shown.
        std::filesystem::remove_all(folder());
    }
    // The path is the same for every test of this fixture, so TearDown() must empty it or the next
    // test would find an add-on already installed.
    static std::filesystem::path folder()
    {
        return std::filesystem::path(ns::FileManager::dataDirectory()) / "message-edit-rule";
    }
    // Looks the cell up anew at each call, because a redraw can replace it. Null means the row,
    // its text view or the snippet cell is missing.
    KLPTCodeSnippetCell* snippetCell() const
    {
        KLChatMsgItemView* shown = row("snip");
        KLChatMsgItemTextView* text = shown ? shown->msgTextView() : nullptr;
        return text ? dynamic_cast<KLPTCodeSnippetCell*>(text->currentTextAttachmentCell()) : nullptr;
    }
    bool offersEdit(const std::string& id)
    {
        rightClick(id);
        // The titles are copied before the menu is closed, and closing it leaves the next case
        // free to open its own.
        const std::vector<std::string> titles = menuTitles();
        list_->chatMenu()->close();
        return std::find(titles.begin(), titles.end(), "Edit") != titles.end();
    }
};

TEST_F(MessageEditRuleTest, EditIsOfferedForOnesOwnSentTextAndSnippetsOnlyAndNeverWithABlockedOrDeactivatedPartner)
{
    enum class Setting { none, editorOff, e2eOption2, blocked, deactivated };
    struct Case {
        const char* id;
        Setting setting;
        bool offered;
    };
    // Each setting changes a single thing against "none". Option 2 takes Edit from a snippet but
    // not from a plain text, as the last case shows; a blocked partner takes it from both.
    const Case cases[] = {
        {"mine", Setting::none, true},
        {"theirs", Setting::none, false},
        {"voice", Setting::none, false},
        {"sending", Setting::none, false},
        {"failed", Setting::none, false},
        {"secret", Setting::none, false},
        {"mine", Setting::blocked, false},
        {"mine", Setting::deactivated, false},
        {"snip", Setting::none, true},
        {"snip", Setting::editorOff, false},
        {"snip", Setting::e2eOption2, false},
        {"snip", Setting::blocked, false},
        {"theirsnip", Setting::none, false},
        {"unsent-snip", Setting::none, false},
        {"mine", Setting::e2eOption2, true},
    };
    for (const Case& c : cases) {
        // The trace prints the setting as a number counted from 0 in the order declared: 3 is
        // blocked and 4 deactivated.
        SCOPED_TRACE(std::string(c.id) + " with setting " + std::to_string(int(c.setting)));
        // Every setting is written in each round, including those back at their default, so no
        // case depends on the one before it.
        fire("im-set", {"messenger", std::string("code-snippet=") + (c.setting == Setting::editorOff ? "0" : "1"),
                        "chat=1", "contents=1",
                        std::string("e2e-option=") + (c.setting == Setting::e2eOption2 ? "2" : "0")});
        fire("im-buddy", {kEditPeer, std::string("account=") + (c.setting == Setting::deactivated ? "1" : "0")});
        // Cleared in each round, otherwise the first blocked case would make all the later ones
        // refuse as well.
        core().messenger().blocked.clear();
        if (c.setting == Setting::blocked)
            core().messenger().blocked.push_back(kEditPeer);
        EXPECT_EQ(offersEdit(c.id), c.offered);
    }
}

TEST_F(MessageEditRuleTest, ASnippetsEditFetchesTheEditorFirstAndOpensItOnceItArrived)
{
    const std::filesystem::path root = folder() / "install";
    std::filesystem::create_directories(root / "Frameworks");
    // Points the app at an empty install folder, so the add-on counts as missing whatever the
    // machine running the tests has installed.
    ns::Bundle::setInstallRoot(root.string());
    fire("im-set", {"messenger", "code-snippet=1", "chat=1", "contents=1"});
    KLDownloadMgr* downloads = KLPTUIMgr::UIMgr()->downloadMgr();
    ASSERT_TRUE(downloads);
    ASSERT_FALSE(KLDownloadMgr::isInstalledForType(KLDownloadMgr::kAddonCodeSnippetEditor));
    // The row was drawn during SetUp(), before the install root changed. It is redrawn so that it
    // shows the state under the new root.
    row("snip")->updateContent();
    KLPTCodeSnippetCell* cell = snippetCell();
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->needShowDownloadUI()) << "the snippet offers the editor's download";

    // Edit from the menu: the add-on is fetched, the edit remembered.
    const size_t asked = downloads->requestedTypes().size();
    rightClick("snip");
    ASSERT_TRUE(list_->chatMenu()->shown());
    const auto& items = list_->chatMenuItems();
    const auto found = std::find_if(items.begin(), items.end(), [](const ns::Ref<KLHMenuItem>& item) {
        return item->tag() == KLChatSessionContentViewCtrl::kMenuTagEdit;
    });
    ASSERT_NE(found, items.end());
    list_->chatMenu()->chooseItemAtIndex(found - items.begin());
    runFor(0.1);
    ASSERT_EQ(downloads->requestedTypes().size(), asked + 1);
    EXPECT_EQ(downloads->requestedTypes().back(), KLDownloadMgr::kAddonCodeSnippetEditor);
    // Session and message ID are kept by both the chats tab and the composer, so the edit can be
    // resumed when the download ends, possibly much later.
    EXPECT_EQ(chats_->downloadCodeSnippetSession(), kEditPeer);
    EXPECT_EQ(chats_->downloadCodeSnippetMsgId(), "snip");
    EXPECT_EQ(composer_->downloadCodeSnippetSession(), kEditPeer);
    EXPECT_EQ(composer_->downloadCodeSnippetMsgId(), "snip");
    EXPECT_TRUE(list_->editingMessageID().empty()) << "a snippet is not edited in place";
    // There may be no manager or no window yet, so each step is checked for null. Either way, no
    // editor may be showing before the add-on is there.
    KLCodeEditMgr* early = KLCodeEditMgr::existingInstance();
    EXPECT_FALSE(early && early->existingCodeEditorWindow() && early->existingCodeEditorWindow()->isVisible());

    // The add-on arrives: the snippet rows redraw and the edit opens over the chat.
    const std::filesystem::path bundle = KLDownloadMgr::installedCodeSnippetBundlePath();
    std::filesystem::create_directories(bundle);
    // This file in the bundle's folder is enough for the add-on to count as installed, as the
    // assert after it confirms. It has to be in place before the notification, since the handler
    // looks at the disk.
    std::ofstream(bundle / "Scintilla") << "component";
    ASSERT_TRUE(KLDownloadMgr::isInstalledForType(KLDownloadMgr::kAddonCodeSnippetEditor));
    const size_t requests = downloads->requestedTypes().size();
    // Announces a finished download. "Result" true marks success, and the waiting edit goes on
    // from here.
    ns::NotificationCenter::defaultCenter().postNotificationName("kIM_CodeSnippetBundle_downloaded", nullptr,
                                                                 {{"Result", ns::Value(true)}});
    runFor(0.1);
    KLCodeEditMgr* editors = KLCodeEditMgr::existingInstance();
    KLCodeEditorWnd* editor = editors ? editors->existingCodeEditorWindow() : nullptr;
    ASSERT_TRUE(editor && editor->codeEditView());
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->attachedSession(), kEditPeer);
    EXPECT_EQ(editor->codeEditView()->msgId, "snip");
    EXPECT_TRUE(editor->codeEditView()->isSaveMode());
    // Opening the remembered edit must not ask for the add-on a second time.
    EXPECT_EQ(downloads->requestedTypes().size(), requests) << "nothing more to fetch";
    EXPECT_EQ(list_->iChatViewFlag() & KLChatSessionContentViewCtrl::kFlagCodeSnippetStyle, 0);
    // The remembered message is cleared once used, so another download notice would not open the
    // same edit again.
    EXPECT_EQ(chats_->downloadCodeSnippetMsgId(), "");
    cell = snippetCell();
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->needShowDownloadUI()) << "redrawn without the download";

    // Without flag 8 nothing is redrawn: the download shows again only after it.
    std::filesystem::remove_all(bundle);
    // The add-on is gone from disk, but the flag was cleared by the earlier redraw, so this call
    // has to leave the rows as they are.
    list_->refreshAllCodeSnippetMsg();
    ASSERT_TRUE(snippetCell());
    // Still false because the cell keeps its earlier state; a redraw now would have found the
    // add-on missing and turned it to true.
    EXPECT_FALSE(snippetCell()->needShowDownloadUI());
}

// --- The editor's text view ----------------------------------------------------------------------

TEST_F(MessageEditTest, TheEditorsTextIsTheBaseFamilysViewInAScrollViewThatTellsTheEditorOfTheFocus)
{
    KLChatEditMessageViewController* editor = edit("mine");
    ASSERT_TRUE(editor);
    KLChatInputBaseTextView* text = editor->textView();
    EXPECT_EQ(text->className(), "KLChatInputTextView");
    // -1 and a range at NotFound both mean that no mention is being typed. A fresh editor has to
    // start this way, or the first key could be taken as part of an old one.
    EXPECT_EQ(text->atLocation(), -1);
    EXPECT_EQ(text->keyRange(), (ns::Range{ns::NotFound, 0}));
    // The editor is cast to its delegate base before comparing, because a base subobject can have
    // a different address from the whole object.
    EXPECT_EQ(text->delegate(), static_cast<ns::TextViewDelegate*>(editor));
    // Laid out in the editor: the text fills what its scroll view shows.
    ns::ScrollView* scroll = text->enclosingScrollView();
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->superview(), editor->view());
    EXPECT_EQ(text->frame().size.width, scroll->contentSize().width);
    EXPECT_GE(text->frame().size.height, scroll->contentSize().height);
    EXPECT_EQ(text->textContainerInset(), (ns::Size{9, 10}));

    // Focused (the list gives it the keyboard): the editor's edge says so.
    ASSERT_EQ(window_->firstResponder(), text);
    const ns::Ref<ns::Color>& focusedEdge = editor->view()->layer()->borderColor();
    ASSERT_TRUE(focusedEdge);
    EXPECT_EQ(focusedEdge->hexString(), kl_color::klBlue()->hexString());
    // Taking the keyboard away and giving it back shows that the edge follows the focus both ways
    // and is not just painted once on opening.
    window_->makeFirstResponder(nullptr);
    EXPECT_NE(editor->view()->layer()->borderColor()->hexString(), kl_color::klBlue()->hexString());
    window_->makeFirstResponder(text);
    EXPECT_EQ(editor->view()->layer()->borderColor()->hexString(), kl_color::klBlue()->hexString());

    // Emptied, it draws "Type your message" at (10, 4); with text, nothing.
    auto drawnTexts = [&] {
        // Draws into a context off screen, made current by the scope, and reads the recorded text
        // operations back instead of comparing pixels.
        auto context = ns::GraphicsContext::create(text->bounds().size, true);
        ns::GraphicsContext::Scope scope(context);
        text->drawRect(text->bounds());
        std::vector<std::pair<std::string, ns::Point>> out;
        for (const auto& drawn : context->payloadsOf<ns::DrawOp::Text>())
            if (!drawn.inRect)
                out.emplace_back(drawn.text->string(), drawn.point);
        return out;
    };
    using Drawn = std::vector<std::pair<std::string, ns::Point>>;
    EXPECT_EQ(drawnTexts(), Drawn{});
    text->setString("");
    EXPECT_EQ(drawnTexts(), (Drawn{{"Type your message", ns::Point{10, 4}}}));
    // The downcast relies on the class name checked at the start of this test; the base class is
    // what the editor hands out.
    auto* concrete = static_cast<KLChatInputTextView*>(text);
    concrete->setMyPlaceholderString("Say it again");
    EXPECT_EQ(drawnTexts(), (Drawn{{"Say it again", ns::Point{10, 4}}}));
    // Type 0 turns the placeholder off even though the text is empty and a string is set; type 1
    // is put back at the end.
    concrete->setPlaceholderType(0);
    EXPECT_EQ(drawnTexts(), Drawn{});
    concrete->setPlaceholderType(1);
}

TEST_F(MessageEditTest, TheEditorsTextRefusesRangesOutsideTheText)
{
    KLChatEditMessageViewController* editor = edit("mine");
    ASSERT_TRUE(editor);
    KLChatInputBaseTextView* text = editor->textView();
    const size_t n = std::string("My words").size();
    struct Case {
        ns::Range range;
        bool done;
        const char* after;  // the text afterwards
    };
    // With 8 units, an insertion at 8 is allowed but a length of 1 there is not. {3, 5} ends
    // exactly at the end; {3, 6} would end at 9. In the last two rows start plus length wraps
    // round, 1 + SIZE_MAX to 0 and SIZE_MAX + 2 to 1, so comparing the plain sum with the length
    // would let them through.
    const Case cases[] = {
        {{0, 0}, true, "+My words"},
        {{n, 0}, true, "My words+"},
        {{3, n - 3}, true, "My +"},
        {{0, n}, true, "+"},
        {{n, 1}, false, "My words"},
        {{n + 1, 0}, false, "My words"},
        {{3, n - 2}, false, "My words"},
        {{ns::NotFound, 0}, false, "My words"},
        {{1, SIZE_MAX}, false, "My words"},
        {{SIZE_MAX, 2}, false, "My words"},
    };
    // The plain and the attributed overload must agree on every range, so both go through the same
    // table.
    for (const bool attributed : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.range.location) + "+" + std::to_string(c.range.length) +
                         (attributed ? " attributed" : " plain"));
            // Set again each round, because accepted changes alter the text and the ranges are
            // meant for its 8 units.
            text->setString("My words");
            const bool done = attributed ? text->changeTextInRange(c.range, *ns::AttributedString::create("+"))
                                         : text->changeTextInRange(c.range, std::string("+"));
            EXPECT_EQ(done, c.done);
            EXPECT_EQ(text->string(), c.after);
        }
    }
    // The same through a contents dictionary; an incomplete one does nothing.
    text->setString("My words");
    text->replaceInputTextViewWithContents(
        {{"range", chat_input::rangeValue({n + 1, 0})}, {"content", ns::Value(ns::AttributedString::create("!"))}});
    // Has a valid range but no content, and must not be taken as a request to delete those two
    // characters.
    text->replaceInputTextViewWithContents({{"range", chat_input::rangeValue({0, 2})}});
    EXPECT_EQ(text->string(), "My words");
    text->replaceInputTextViewWithContents(
        {{"range", chat_input::rangeValue({0, 2})}, {"content", ns::Value(ns::AttributedString::create("Our"))}});
    EXPECT_EQ(text->string(), "Our words");
}

TEST_F(MessageEditTest, TheEditorsTextEditsAsTheUserWouldAndKeepsItsMentionState)
{
    KLChatEditMessageViewController* editor = edit("mine");
    ASSERT_TRUE(editor);
    KLChatInputBaseTextView* text = editor->textView();
    text->setSelectedRange(ns::Range{2, 0});
    text->appendNewLine();
    // The break goes in at the caret, not at the end, despite the method's name. It is the line
    // separator U+2028, unlike the "\n" that Shift-Return types.
    EXPECT_EQ(text->string(), "My\u2028 words");
    // Emptied as one undo step; what the mention and emoji parsers keep stays.
    text->setAtLocation(4);
    // Both are set to values a fresh editor does not have, so the checks after clearing can tell
    // "kept" from "reset".
    text->setShouldParseEmoji(true);
    text->clearContent();
    EXPECT_EQ(text->string(), "");
    EXPECT_EQ(text->atLocation(), 4);
    EXPECT_TRUE(text->shouldParseEmoji());
    ASSERT_TRUE(text->undoManager());
    // A single undo brings the whole text back, which shows that clearing was recorded as one
    // change.
    text->undoManager()->undo();
    EXPECT_EQ(text->string(), "My\u2028 words");

    // Past the limit by a program edit: the editor hears of it as of typing.
    text->setString(std::string(KLChatEditMessageViewController::kMaxTextLength, 'a'));
    // Inserting one character at the start makes 4097 units, and the error must appear although no
    // key was typed and Save was not pressed.
    EXPECT_TRUE(text->changeTextInRange(ns::Range{0, 0}, std::string("b")));
    EXPECT_EQ(editor->errorType(), KLChatEditMessageViewController::kErrorTooLong);
}

// Takes part in both delegate interfaces and counts the close requests. The editor's own delegate
// does not take Command-W, so this one is needed to see the key handed over.
struct ClosingDelegate : ns::TextViewDelegate, KLChatInputTextViewDelegate {
    int closed = 0;
    void onCloseCurrentSession(ns::Object*) override { ++closed; }
};

TEST_F(MessageEditTest, ShiftTabLeavesTheEditorsTextAndCommandWGoesToADelegateThatTakesIt)
{
    KLChatEditMessageViewController* editor = edit("mine");
    ASSERT_TRUE(editor);
    KLChatInputBaseTextView* text = editor->textView();
    ASSERT_EQ(window_->firstResponder(), text);
    auto shiftTab = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::Tab, "\t", window_,
                                        ns::EventModifier::Shift);
    // Shift-Tab must neither type a tab nor stay in the text: the content is the same afterwards
    // and the keyboard has moved on.
    text->keyDown(*shiftTab);
    EXPECT_EQ(text->string(), "My words");
    EXPECT_NE(window_->firstResponder(), text);

    // The editor does not take Command-W: the key goes the standard way.
    window_->makeFirstResponder(text);
    auto commandW = ns::Event::keyEvent(ns::EventType::KeyDown, 13, "w", window_, ns::EventModifier::Command);
    text->keyDown(*commandW);
    EXPECT_EQ(text->string(), "My words");
    // A delegate that answers it gets it, by key and as a key equivalent.
    auto alone = ns::make<KLChatInputTextView>(ns::Rect{0, 0, 100, 40});
    ClosingDelegate closing;
    alone->setDelegate(&closing);
    alone->keyDown(*commandW);
    EXPECT_EQ(closing.closed, 1);
    // For the key equivalent the view is placed in the window and given the keyboard first, since
    // such keys are offered through the window's views.
    window_->contentView()->addSubview(alone);
    window_->makeFirstResponder(alone.get());
    EXPECT_TRUE(alone->performKeyEquivalent(*commandW));
    EXPECT_EQ(closing.closed, 2);
    // The delegate lives on the stack and is destroyed before the view, being declared after it,
    // so the view must let go of it here.
    alone->setDelegate(nullptr);
    alone->removeFromSuperview();
}

// A sent message holding a built-in emoji (":smile:" as a picture).
class MessageEditEmojiTest : public MessageEditTest {
protected:
    // The emoji covers two characters from index 0, so "AB" becomes one picture. The editor's text
    // is then 4 units long: the picture plus " ok".
    void storeMore() override { store("smiled", kMe, "AB ok", 4, {"emoji=0:2:0"}); }
    // Sends the key through the window to whatever has the keyboard, so a test must be sure of the
    // first responder before it relies on the result.
    void key(uint16_t code, const char* characters, uint64_t modifiers = 0)
    {
        ns::Ref<ns::Event> event = ns::Event::keyEvent(ns::EventType::KeyDown, code, characters, window_, modifiers);
        window_->sendEvent(*event);
    }
    // The emoji picture at a place of the text, or null.
    static KLPTEmojiCell* emojiAt(const ns::TextStorage& storage, size_t at)
    {
        auto attachment = storage.attributeAt(ns::AttachmentAttributeName, at).objectAs<ns::TextAttachment>();
        return attachment ? dynamic_cast<KLPTEmojiCell*>(attachment->attachmentCell().get()) : nullptr;
    }
};

TEST_F(MessageEditEmojiTest, BackspaceAfterAnEmojiPictureGivesItsShortcodeBackUnlessItWasPicked)
{
    KLChatEditMessageViewController* editor = edit("smiled");
    ASSERT_TRUE(editor);
    KLChatInputBaseTextView* text = editor->textView();
    ASSERT_EQ(window_->firstResponder(), text);
    ASSERT_EQ(text->textStorage().length(), 4u) << "the message's picture came along";
    ASSERT_TRUE(emojiAt(text->textStorage(), 0));
    // The flag decides what Backspace does: a picture that came with the message turns back into
    // its shortcode, a picked one is deleted whole.
    EXPECT_FALSE(emojiAt(text->textStorage(), 0)->addByPanel());
    int notices = 0;
    const ns::Ref<ns::Object> token = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::TextDidChangeNotification, text, [&notices](const ns::Notification&) { ++notices; });

    text->setShouldParseEmoji(true);
    // The caret stands just behind the picture, the only place where Backspace would remove it.
    text->setSelectedRange(ns::Range{1, 0});
    key(ns::KeyCode::Delete, "\x7f");
    EXPECT_EQ(text->string(), ":smile: ok");
    // The caret follows the shortcode: ":smile:" is 7 units long, so it can be edited further from
    // its end.
    EXPECT_EQ(text->selectedRange(), (ns::Range{7, 0}));
    // One notification means the swap happened as a single change; a delete followed by an insert
    // would have given two.
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(text->shouldParseEmoji()) << "parsing is on again once the shortcode is back";
    EXPECT_TRUE(text->textStorage().attributeAt(ns::AttachmentAttributeName, 0).isNil());

    // A picked emoji (as the picker puts it in) goes whole.
    auto picked = ns::make<KLPTEmojiCell>();
    // Built by hand with the picked flag set, then inserted at 7 as one unit, which moves the
    // caret to 8.
    picked->setName(":heart:");
    picked->setIndex(16);
    picked->setAddByPanel(true);
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(picked);
    ASSERT_TRUE(text->changeTextInRange(ns::Range{7, 0}, *ns::AttributedString::withAttachment(attachment)));
    ASSERT_EQ(text->selectedRange(), (ns::Range{8, 0}));
    key(ns::KeyCode::Delete, "\x7f");
    // Had the flag been ignored, the text would now read ":smile::heart: ok".
    EXPECT_EQ(text->string(), ":smile: ok");
    // Any other character is the text view's own to delete.
    key(ns::KeyCode::Delete, "\x7f");
    EXPECT_EQ(text->string(), ":smile ok");

    editor->saveButton()->performClick(nullptr);
    ASSERT_EQ(edits().size(), 1u);
    // The body holds the text exactly as left after the three deletions, and it goes out under the
    // message's guid.
    EXPECT_EQ(edits()[0], std::make_pair(std::string("g-smiled"), std::string(":smile ok")));
}

// Typed key by key past the lines the editor shows: every key lands at the
// end, the text grows under the scroll view and the caret stays in view.
TEST_F(MessageEditEmojiTest, TypingPastTheShownLinesKeepsTheCaretAtTheEndAndInView)
{
    KLChatEditMessageViewController* editor = edit("mine");
    ASSERT_TRUE(editor);
    KLChatInputBaseTextView* text = editor->textView();
    ASSERT_EQ(window_->firstResponder(), text);
    // Selects everything, so the next key empties the editor in the way a user would do it.
    key(0, "a", ns::EventModifier::Command);
    key(ns::KeyCode::Delete, "\x7f");
    ASSERT_EQ(text->string(), "");
    // Taken while the text is empty, as the measure the grown text must exceed.
    const double shownHeight = text->visibleRect().size.height;
    std::string typed;
    // Each run is 39 characters, so six of them and the final "!" make 235 keys, enough to wrap
    // past the lines shown.
    for (int run = 0; run < 6; ++run)
        typed += "ab cd ef gh ij kl mn op qr st uv wx yz ";
    typed += "!";
    for (size_t i = 0; i < typed.size(); ++i) {
        const std::string character = typed.substr(i, 1);
        key(character == " " ? ns::KeyCode::Space : 0, character.c_str());
        // ASSERT inside the loop stops at the first misplaced caret and names the key, instead of
        // failing for each one after it.
        ASSERT_EQ(text->selectedRange(), (ns::Range{i + 1, 0})) << "after " << i + 1 << " keys";
    }
    EXPECT_EQ(text->string(), typed);
    EXPECT_GT(text->frame().size.height, shownHeight) << "the text grew past what shows";
    // The last character's rectangle stands in for the caret, which sits right behind it.
    const ns::Rect caret = text->boundingRectForRange(ns::Range{typed.size() - 1, 1});
    const ns::Rect shown = text->visibleRect();
    EXPECT_GE(caret.origin.y, shown.origin.y);
    // Half a unit of tolerance, so rounding in the layout does not count as being out of view.
    EXPECT_LE(caret.origin.y + caret.size.height, shown.origin.y + shown.size.height + 0.5) << "the end is in view";
    editor->saveButton()->performClick(nullptr);
    ASSERT_EQ(edits().size(), 1u);
    EXPECT_EQ(edits()[0], std::make_pair(std::string("g-mine"), typed));
}

// A shortcode parse still waiting when the editor is cleaned up (the
// module going away) is withdrawn: it would keep the text view alive.
TEST_F(MessageEditEmojiTest, CleanUpWithdrawsAWaitingShortcodeParse)
{
    KLChatEditMessageViewController* editor = edit("mine");
    ASSERT_TRUE(editor);
    KLChatInputBaseTextView* text = editor->textView();
    // The colon is typed after a space so that it can begin a shortcode; the assert below makes
    // sure a parse is waiting before the clean-up is tried.
    key(ns::KeyCode::Space, " ");
    key(0, ":");
    ASSERT_GT(ns::pendingPerformCount(text), 0u) << "typing a colon waits to parse";
    editor->cleanUp();
    EXPECT_EQ(ns::pendingPerformCount(text), 0u);
}

TEST_F(MessageEditEmojiTest, ShiftReturnBreaksTheLineAndReturnSavesWhatTheEditorHolds)
{
    KLChatEditMessageViewController* editor = edit("mine");
    ASSERT_TRUE(editor);
    KLChatInputBaseTextView* text = editor->textView();
    ASSERT_EQ(window_->firstResponder(), text);
    text->setSelectedRange(ns::Range{2, 0});
    // With Shift held, Return puts in a plain "\n" at the caret and does not save, so the title
    // stays "Save".
    key(ns::KeyCode::Return, "\r", ns::EventModifier::Shift);
    EXPECT_EQ(text->string(), "My\n words");
    EXPECT_TRUE(edits().empty());
    EXPECT_EQ(editor->saveButton()->title(), "Save");

    // Set to values that a save has to clear, so that the two checks after Return show it really
    // resets them.
    text->setAtLocation(3);
    text->setShouldParseEmoji(true);
    key(ns::KeyCode::Return, "\r");
    EXPECT_EQ(text->string(), "My\n words") << "Return saves; it puts no line in";
    ASSERT_EQ(edits().size(), 1u);
    EXPECT_EQ(edits()[0], std::make_pair(std::string("g-mine"), std::string("My\n words")));
    // The mention and emoji state is dropped on saving, unlike with clearContent(), which keeps
    // it.
    EXPECT_EQ(text->atLocation(), -1);
    EXPECT_FALSE(text->shouldParseEmoji());
    EXPECT_EQ(editor->saveButton()->title(), "Saving...");
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // The core takes it: the editor closes.
    fire("im-callback", {"131", kMe, kEditPeer, "g-mine", "1"});
    runFor(0.1);
    EXPECT_TRUE(editor->view()->isHidden());

    // Without the message's id, Return saves nothing and says nothing.
    ASSERT_EQ(edit("mine"), editor);
    // The editor is open with a valid text, so the missing ID is the only thing that can stop this
    // save.
    editor->setGuid("");
    key(ns::KeyCode::Return, "\r");
    // Still the single call from before. Neither the error nor the button changes, and the editor
    // stays open.
    EXPECT_EQ(edits().size(), 1u);
    EXPECT_EQ(editor->errorType(), KLChatEditMessageViewController::kErrorNone);
    EXPECT_EQ(editor->saveButton()->title(), "Save");
    EXPECT_FALSE(editor->view()->isHidden());

    // What the opener left with the editor goes at clean-up.
    editor->setEventID("event-1");
    editor->setEvent("edit");
    // Besides the event values set here, clean-up drops the IDs and the delegate, so no later call
    // can reach a list that is gone.
    editor->cleanUp();
    EXPECT_EQ(editor->eventID(), "");
    EXPECT_EQ(editor->event(), "");
    EXPECT_EQ(editor->guid(), "");
    EXPECT_EQ(editor->sessionID(), "");
    EXPECT_EQ(editor->delegate(), nullptr);
}

} // namespace
} // namespace ptuitest
