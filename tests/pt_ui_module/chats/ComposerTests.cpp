// The chat composer through the signed-in module and the simulated core:
// the flags it reads when a session opens, its view and buttons, the keys
// and typing it reports, the height it asks for, and what reaches the core
// when the user presses Return (checks, bots, commands, the split at
// pictures, the conversion of mentions and built-in emoji, link previews).
#include "pt_ui_module/chats/ChatsTabFixture.h"
#include "pt_ui_module/chats/ComposerTextFixture.h"
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/KLPTAtUserCell.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/composer/KLChatsAtListWindowCtrl.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/message_view/KLChatsImageTextButton.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "contacts/KLBuddyAdapter.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Event.h"
#include "ns/FileWrapper.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/LayoutConstraint.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/ScrollView.h"
#include "ns/Scroller.h"
#include "ns/String.h"
#include "ns/Window.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// The name becomes part of the message body and the jid goes into its list of mentions: "@Ann Lee"
// with "ann@x" is later expected as that text in strBody and as "ann@x" in atList.
ns::Ref<ns::AttributedString> mention(const std::string& name, const std::string& jid)
{
    return mentionText(name, jid);
}

// Name and code are derived from the index, so a test can tell from the sent entry which emoji it
// was: index 3 gives ":e3:" and "code3". byPanel decides what Backspace does with the cell: false
// makes the composer put the shortcode back, true leaves the deletion to the text view.
ns::Ref<ns::AttributedString> emoji(uint32_t index, bool byPanel = true)
{
    auto cell = ns::make<KLPTEmojiCell>();
    cell->setIndex(index);
    cell->setName(":e" + std::to_string(index) + ":");
    cell->setEmojiCode("code" + std::to_string(index));
    cell->setAddByPanel(byPanel);
    return attachmentText(cell);
}

// A picture file in the composer, as a drop makes it.
ns::Ref<ns::AttributedString> pictureFile(const std::string& path)
{
    auto attachment = ns::make<ns::TextAttachment>();
    auto wrapper = ns::make<ns::FileWrapper>();
    // The wrapper carries the full path, while the preferred name is only its last component. The
    // path has to name a real file if the picture is to be sent, because the composer refuses a
    // file message whose path does not exist.
    wrapper->setFilename(path);
    wrapper->setPreferredFilename(std::filesystem::path(path).filename().string());
    attachment->setFileWrapper(wrapper);
    // The image has a size and no drawn content. That is enough here, since the message sent for
    // such an attachment carries the path of the file.
    attachment->setImage(ns::make<ns::Image>(ns::Size{10, 10}));
    return ns::AttributedString::withAttachment(attachment);
}

// A test opens a session, writes into its composer, presses Return and then compares what the core
// recorded. The recorder and the composer's own call log both keep growing during a test, so a
// test that looks at one step clears the recorder first, or counts the notes before and after.
class ComposerTest : public NewCommonAPITest {
protected:
    // Leaves one one-to-one session, ann@x, and one group session, team, ready for the tests. The
    // base class has to be set up first, since the core and the fired events belong to it.
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        fire("im-set", {"buddy", "ann@x", "name=Ann Lee"});
        fire("im-set", {"session", "ann@x", "peer=ann@x"});
        fire("im-set", {"group", "team", "name=Team"});
        fire("im-set", {"session", "team", "group=1"});
        // Whatever the core recorded during the seeding is dropped, so a test can compare the
        // whole list of sends with what it expects.
        core().recorder().clear();
    }
    // Goes through the chat manager, so the composer belongs to a session page and no test has to
    // clean it up. It returns null when there is no page or no composer. The check is an EXPECT
    // because googletest's ASSERT macros only work in functions that return void; a test that
    // wants to stop on null asserts the pointer itself.
    KLChatsInputContainerViewCtrl* open(const std::string& sessionId)
    {
        KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
        KLChatsSessionViewCtrl* ctrl = chats ? chats->openSessionCtrl(sessionId) : nullptr;
        EXPECT_TRUE(ctrl && ctrl->inputViewCtrl());
        KLChatsInputContainerViewCtrl* composer = ctrl ? ctrl->inputViewCtrl() : nullptr;
        // The view is asked for only for its effect: the composer's view exists before the test
        // starts to write.
        if (composer)
            composer->view();
        return composer;
    }
    // The user writes the text into the composer (an edit of the whole).
    void write(KLChatsInputContainerViewCtrl* composer, const ns::AttributedString& text)
    {
        // The edit replaces the range from 0 to the current length, so text left by an earlier
        // step never mixes with the new one. It goes through changeTextInRange, and the composer
        // hears of it: the typing and height tests rely on that. A failed ASSERT ends this helper
        // only, not the calling test.
        KLChatsInputTextView* view = composer->inputTextView();
        ASSERT_TRUE(view->changeTextInRange(ns::Range{0, view->length()}, text));
    }
    void write(KLChatsInputContainerViewCtrl* composer, const std::string& text)
    {
        write(composer, ns::AttributedString(text));
    }
    // The selector "insertNewline:" says nothing about modifier keys. The event is therefore made
    // the one being dispatched while the command runs, which lets Shift-Return and plain Return
    // come out differently. The begin and end calls have to enclose the command and use the same
    // event.
    void pressReturn(KLChatsInputContainerViewCtrl* composer, uint64_t modifiers = 0)
    {
        auto event = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::Return, "\r", nullptr, modifiers);
        ns::Application::shared().beginEventDispatch(*event);
        composer->inputTextView()->doCommandBySelector("insertNewline:");
        ns::Application::shared().endEventDispatch(*event);
    }
    // What reached the core of sending, in order: "text BODY", "addon TEXT
    // to JID", "edit GUID BODY", "typing N".
    std::vector<std::string> sends()
    {
        // Calls with other names are passed over, so a test sees only sending, editing and typing,
        // in the order the core got them. A file message also arrives through SendMessage and
        // shows up as "text " followed by its empty body.
        std::vector<std::string> out;
        for (const simcore::RecordedCall& call : core().recorder().calls()) {
            if (call.name == "SendMessage")
                out.push_back("text " + call.arguments[0]["strBody"].toString());
            else if (call.name == "SendAddonMessage")
                out.push_back("addon " + call.arguments[0].toString() + " to " + call.arguments[1].toString());
            else if (call.name == "EditMessage")
                out.push_back("edit " + call.arguments[0].toString() + " " + call.arguments[1].toString());
            else if (call.name == "SetInputStatus")
                out.push_back("typing " + call.arguments[0].toString());
        }
        return out;
    }
    // Writing into a one-to-one composer already reports typing, which would mix "typing 3" into
    // the expected messages. These lines are left out here; rfind with position 0 matches only at
    // the start of the line, so a message that contains the word "typing" stays.
    std::vector<std::string> sentTexts()
    {
        std::vector<std::string> out;
        for (const std::string& line : sends())
            if (line.rfind("typing", 0) != 0)
                out.push_back(line);
        return out;
    }
    ns::Value lastSendMessage()
    {
        // Only the last call counts, and a nil value stands for no call at all. Tests use that
        // difference: isDict means something was sent since the recorder was last cleared, isNil
        // that nothing was.
        const auto calls = core().recorder().callsTo("IKeloMessenger", 0, 232);
        return calls.empty() ? ns::Value() : calls.back().arguments[0];
    }
    // The local notes shown in the session (messages of type 100).
    std::vector<std::string> notes(KLChatsInputContainerViewCtrl* composer) const
    {
        // The notes are read from the composer's own call log, not from the core's recorder, so
        // clearing the recorder does not remove them. A test that checks several cases on one
        // composer has to compare with the count it took before.
        std::vector<std::string> out;
        for (const std::string& line : composer->calls().lines())
            if (line.rfind("addTempMessageWithContent(", 0) == 0)
                out.push_back(line);
        return out;
    }
};

// --- Flags, view and buttons ------------------------------------------------------------------

TEST_F(ComposerTest, TheFlagsComeFromTheSessionAndTheMessenger)
{
    fire("im-set", {"buddy", "bot@x", "name=Helper", "robot=1", "prefix=/helper"});
    fire("im-set", {"session", "bot@x", "peer=bot@x"});
    // The user's own JID is asked from the messenger adapter, because a session whose peer is the
    // user is what makes the composer a My Notes one.
    const std::string me = KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getMySelfJID();
    fire("im-set", {"session", me, "peer=" + me});
    struct Case {
        std::string session;
        uint64_t style;
        bool group;
    };
    const Case cases[] = {
        {"ann@x", 0, false},
        {"team", 0, true},
        {"bot@x", KLChatsInputContainerViewCtrl::kStyleRobot, false},
        {me, KLChatsInputContainerViewCtrl::kStyleMyNotes, false},
    };
    // The style is compared as a whole and not bit by bit, so a flag that slips into the wrong
    // kind of session fails the case: ann@x and team must have none at all.
    for (const Case& c : cases) {
        KLChatsInputContainerViewCtrl* composer = open(c.session);
        ASSERT_TRUE(composer) << c.session;
        EXPECT_EQ(composer->style(), c.style) << c.session;
        EXPECT_EQ(composer->isGroupChat(), c.group) << c.session;
    }
    fire("im-set", {"messenger", "file-transfer-off=1"});
    // This session has not been opened before, so its composer is made after file transfer was
    // switched off. The composers opened in the loop were made while it was still on.
    fire("im-set", {"session", "cat@x", "peer=ann@x"});
    EXPECT_EQ(open("cat@x")->style(), KLChatsInputContainerViewCtrl::kStyleFileDisable);
    KLChatsInputContainerViewCtrl* ann = open("ann@x");
    // On an open composer the encryption state can change in both directions, without the composer
    // being made again.
    ann->updateE2EStatus(true);
    EXPECT_TRUE(ann->isEncrypted());
    ann->updateE2EStatus(false);
    EXPECT_FALSE(ann->isEncrypted());
    // The new chat's page marks its composer; capture and encryption come
    // from the messenger when a composer is made (My Notes is never
    // encrypted).
    EXPECT_TRUE(open(KLChatsSessionViewCtrl::kNewChatSessionID)->style() & KLChatsInputContainerViewCtrl::kStyleCreate);
    // File transfer is switched on again first. Otherwise the file flag would join the styles
    // below, which are compared exactly.
    fire("im-set", {"messenger", "file-transfer-off=0", "screen-capture=1", "e2e-option=2"});
    fire("im-set", {"session", "dan@x", "peer=dan@x"});
    auto fresh = ns::make<KLChatsInputContainerViewCtrl>("dan@x");
    EXPECT_EQ(fresh->style(),
              KLChatsInputContainerViewCtrl::kStyleScreenCapture | KLChatsInputContainerViewCtrl::kStyleEncrypted);
    EXPECT_TRUE(fresh->isScreenCaptureEabled());
    EXPECT_TRUE(fresh->isEncrypted());
    auto notes = ns::make<KLChatsInputContainerViewCtrl>(me);
    // The same messenger settings that gave the dan@x composer its encrypted flag leave it out
    // here, while screen capture applies to both.
    EXPECT_EQ(notes->style(), KLChatsInputContainerViewCtrl::kStyleScreenCapture | KLChatsInputContainerViewCtrl::kStyleMyNotes);
    EXPECT_FALSE(notes->isEncrypted());
    // These two composers were made directly and not through a session page, so the test ends them
    // itself.
    fresh->cleanUp();
    notes->cleanUp();
}

TEST_F(ComposerTest, TheViewHoldsTheTextBelowTheButtonRow)
{
    fire("im-set", {"buddy", "bot@x", "name=Helper", "robot=1", "prefix=/helper"});
    fire("im-set", {"session", "bot@x", "peer=bot@x"});
    // A free-standing composer keeps its first size.
    auto composer = ns::make<KLChatsInputContainerViewCtrl>("ann@x");
    EXPECT_EQ(composer->inputTextView()->frame(), (ns::Rect{0, 0, 444, 104})) << "as created";
    ns::View* view = composer->view();
    // The window is as large as the view will be, 480 by 152, and the positions below follow from
    // that. The scroll view keeps 36 points of the width for its margins, 480 - 36 = 444, and its
    // height is what the button row and a bottom margin of 10 leave: 152 - 36 - 10 = 106.
    auto window = ns::make<ns::Window>(ns::Rect{0, 0, 480, 152}, 0);
    window->contentView()->addSubview(ns::protect(view));
    view->layoutSubtreeIfNeeded();
    EXPECT_EQ(view->frame().size, (ns::Size{480, 152}));
    // Before the view was loaded the text was 104 high; with the layout done it takes the 106 of
    // its scroll view.
    EXPECT_TRUE(composer->isMainViewLoaded());
    // The text fills what its scroll view shows, at 444 wide, and grows
    // past it with a long text (under the scroller, which then shows).
    EXPECT_EQ(composer->inputTextView()->frame(), (ns::Rect{0, 0, 444, 106}));
    EXPECT_TRUE(composer->inputScrollView()->verticalScroller()->isHidden());
    EXPECT_EQ(composer->inputTextView()->delegate(), static_cast<ns::TextViewDelegate*>(composer.get()));
    EXPECT_EQ(composer->inputViewTop()->constant(), 36);
    ns::ScrollView* scroll = composer->inputScrollView();
    EXPECT_EQ(scroll->frame(), (ns::Rect{10, 10, 444, 106}));
    // The run of 3000 letters has no place to break, yet it has to wrap and not grow sideways: the
    // width stays that of the visible content and only the height passes 106.
    composer->inputTextView()->setString(std::string(3000, 'a'));
    EXPECT_FALSE(scroll->verticalScroller()->isHidden());
    EXPECT_EQ(composer->inputTextView()->frame().size.width, scroll->contentSize().width);
    EXPECT_GT(composer->inputTextView()->frame().size.height, 106);
    composer->inputTextView()->setString("");
    // Emptying the text has to bring back the full first frame, both the width that the scroller
    // took and the height of the visible area.
    EXPECT_EQ(composer->inputTextView()->frame(), (ns::Rect{0, 0, 444, 106}));
    // No screen capture: the file button starts at 16, all at top 7.
    EXPECT_TRUE(composer->captureButton()->isHidden());
    EXPECT_FALSE(composer->fileButton()->isHidden());
    EXPECT_TRUE(composer->codeButton()->isHidden());
    EXPECT_EQ(composer->fileButtonLeading()->constant(), 16);
    EXPECT_EQ(composer->fileButton()->frame().origin.x, 16);
    // The y axis points up, so a distance from the top is subtracted from the height: 152 less 7
    // for the gap and 24 for the button puts the lower edge at 121.
    EXPECT_EQ(composer->fileButton()->frame().origin.y, 152 - 7 - 24);
    EXPECT_EQ(composer->emojiButton()->frame().origin, (ns::Point{448, 152 - 7 - 24}));
    EXPECT_EQ(composer->fileButton()->title(), "File");
    EXPECT_EQ(composer->emojiButton()->accessibilityLabel(),
              KXBundleHelper::localizedString("LN_Accessibility_EMOJI_60775"));
    EXPECT_TRUE(composer->isButtonShowTitle());
    // Whole points at each step.
    EXPECT_EQ(composer->maxButtonsLenght(), float(8 + unsigned(composer->fileButton()->frame().size.width) + 8 + 10));

    // Narrower than the row: titles go; wide again: they come back.
    view->setFrameSize(ns::Size{40, 152});
    view->layoutSubtreeIfNeeded();
    // The test reports the new frame itself, and only after the layout has run, so the composer
    // decides about the titles with the new width in place. 40 points cannot hold the row, while
    // 480 can.
    composer->viewFrameDidChange();
    EXPECT_FALSE(composer->isButtonShowTitle());
    EXPECT_TRUE(composer->fileButton()->hideTitle());
    view->setFrameSize(ns::Size{480, 152});
    view->layoutSubtreeIfNeeded();
    composer->viewFrameDidChange();
    EXPECT_TRUE(composer->isButtonShowTitle());

    // A bot's chat: no buttons, the text from 8 below the top.
    auto bot = ns::make<KLChatsInputContainerViewCtrl>("bot@x");
    // The size at creation does not depend on the kind of session. The bot's taller text area
    // comes with the view's layout.
    EXPECT_EQ(bot->inputTextView()->frame(), (ns::Rect{0, 0, 444, 104})) << "as created";
    window->contentView()->addSubview(ns::protect(bot->view()));
    bot->view()->layoutSubtreeIfNeeded();
    EXPECT_EQ(bot->inputViewTop()->constant(), 8);
    // With 8 above instead of 36 the text gains 28 points: 152 - 8 - 10 = 134, against 106 in an
    // ordinary chat.
    EXPECT_EQ(bot->inputScrollView()->frame(), (ns::Rect{10, 10, 444, 134}));
    EXPECT_EQ(bot->inputTextView()->frame(), (ns::Rect{0, 0, 444, 134}));
    // The buttons are of different classes, and a braced list in a range-for needs one element
    // type, hence the casts to the common base.
    for (ns::View* button : {static_cast<ns::View*>(bot->captureButton()), static_cast<ns::View*>(bot->fileButton()),
                             static_cast<ns::View*>(bot->codeButton()), static_cast<ns::View*>(bot->emojiButton())})
        EXPECT_TRUE(button->isHidden());
    // With screen capture the screenshot button is as wide as its icon
    // and title need, and the arrow follows it.
    fire("im-set", {"messenger", "screen-capture=1"});
    // This is a second composer for ann@x. The first one was made without screen capture and does
    // not show the button, so the new setting needs a new composer.
    auto capturing = ns::make<KLChatsInputContainerViewCtrl>("ann@x");
    window->contentView()->addSubview(ns::protect(capturing->view()));
    capturing->view()->layoutSubtreeIfNeeded();
    KLChatsImageTextButton* shot = capturing->captureButton();
    ASSERT_FALSE(shot->isHidden());
    EXPECT_EQ(shot->title(), "Screenshot");
    // The title is measured with the button's own font, so the bound holds whatever font is in
    // use. It is a least width, not an exact one.
    EXPECT_GE(shot->frame().size.width, shot->titleFont()->widthOfString("Screenshot") + 15 + 8);
    EXPECT_EQ(capturing->captureRightButton()->frame().origin.x, shot->frame().origin.x + shot->frame().size.width + 1);
    // Each width is cut to whole points before it is added. A screenshot button 100.4 wide and an
    // arrow 16 wide would give 100 + 1 + 16 + 8 + 8 = 133, in place of the 16 used when there is
    // no screen capture.
    EXPECT_EQ(capturing->fileButtonLeading()->constant(),
              unsigned(shot->frame().size.width) + 1 + unsigned(capturing->captureRightButton()->frame().size.width) +
                  8 + 8);
    composer->cleanUp();
    bot->cleanUp();
    capturing->cleanUp();

    // A chat page made but not shown yet: before any layout, the text is
    // what its scroll view shows, with no scroller over an empty text.
    KLChatsInputContainerViewCtrl* unshown = open("team");
    ASSERT_TRUE(unshown);
    // The two sizes are compared with each other and not with fixed numbers, because nothing has
    // laid this page out yet.
    EXPECT_EQ(unshown->inputTextView()->frame().size, unshown->inputScrollView()->contentSize());
    EXPECT_TRUE(unshown->inputScrollView()->verticalScroller()->isHidden());
}

TEST_F(ComposerTest, ThePlaceholderFollowsTheSessionKind)
{
    // The accessibility label carries the same words as the placeholder but without the trailing
    // dots. An empty name gives an empty placeholder, not "Message ..." with a gap.
    KLChatsInputContainerViewCtrl* ann = open("ann@x");
    ann->updatePlaceholderWithName("Ann Lee");
    EXPECT_EQ(ann->placeholderString(), "Message Ann Lee...");
    EXPECT_EQ(ann->inputTextView()->accessibilityLabel(), "Message Ann Lee");
    ann->updatePlaceholderWithName("");
    EXPECT_EQ(ann->placeholderString(), "");
    KLChatsInputContainerViewCtrl* newChat = open(KLChatsSessionViewCtrl::kNewChatSessionID);
    EXPECT_TRUE(newChat->isCreateStyle());
    // The name passed here is ignored: a new chat has nobody to name yet, so its text is fixed.
    newChat->updatePlaceholderWithName("x");
    EXPECT_EQ(newChat->placeholderString(), "Type message...");
}

// --- Text view ----------------------------------------------------------------------------------

TEST_F(ComposerTest, TheTextViewRefusesRangesPastTheEndAndClearsInOneUndoStep)
{
    KLChatsInputTextView* text = open("ann@x")->inputTextView();
    ASSERT_TRUE(text->changeTextInRange(ns::Range{0, 0}, "hello"));
    // The text has 5 units. Location 3 with length 3 would end at 6, and location 6 lies beyond
    // the end even with length 0. Both are refused with false, and the text stays as it was.
    EXPECT_FALSE(text->changeTextInRange(ns::Range{3, 3}, "x"));
    EXPECT_FALSE(text->changeTextInRange(ns::Range{6, 0}, "x"));
    EXPECT_EQ(text->string(), "hello");
    // Both values are moved away from their defaults first, so the checks after clearContent prove
    // a reset. For the location, -1 means that there is none.
    text->setAtLocation(2);
    text->setShouldParseEmoji(true);
    text->clearContent();
    EXPECT_EQ(text->string(), "");
    EXPECT_EQ(text->atLocation(), -1);
    EXPECT_FALSE(text->shouldParseEmoji());
    // A single undo has to bring all of the text back, so the clearing must be registered as one
    // step.
    text->undo();
    EXPECT_EQ(text->string(), "hello");

    // The range travels inside the dictionary as a wrapped value, next to the content. Without a
    // range, as in the second call, nothing is replaced and the text stays "bye".
    text->replaceInputTextViewWithContents(
        ns::Dict{{"range", chat_input::rangeValue(ns::Range{0, 5})}, {"content", ns::Value(ns::AttributedString::create("bye"))}});
    EXPECT_EQ(text->string(), "bye");
    text->replaceInputTextViewWithContents(ns::Dict{{"content", ns::Value(ns::AttributedString::create("x"))}});
    EXPECT_EQ(text->string(), "bye");
    // The line added is U+2028, the Unicode line separator, not "\n".
    text->appendNewLine();
    EXPECT_EQ(text->string(), "bye\u2028");
    // A placeholder is shown on one line, so a line break in it turns into a space.
    EXPECT_EQ(chat_input::placeholderLine("two\nwords"), "two words");
}

TEST_F(ComposerTest, CommandWClosesTheSessionAndTabNeverTypes)
{
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    KLChatsInputTextView* text = composer->inputTextView();
    auto commandW = ns::Event::keyEvent(ns::EventType::KeyDown, 13, "w", nullptr, ns::EventModifier::Command);
    text->keyDown(*commandW);
    // The text view only passes the key on; the composer's call log shows that it was asked to
    // close the session.
    EXPECT_TRUE(composer->calls().contains("onCloseCurrentSession()"));
    auto tab = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::Tab, "\t", nullptr);
    text->keyDown(*tab);
    // Even when the Tab key reaches keyDown directly, no tab character may end up in the message.
    EXPECT_EQ(text->string(), "");
}

// --- Keys, typing and height --------------------------------------------------------------------

TEST_F(ComposerTest, BackspaceGivesARestoredEmojisShortcodeBack)
{
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    // The answer of textViewDoCommandBySelector decides who acts: true means that the composer has
    // dealt with the command, false leaves it to the text view. Here true goes with the emoji's
    // one attachment character being replaced by the four characters ":e3:".
    KLChatsInputTextView* text = composer->inputTextView();
    auto draft = ns::AttributedString::create("hi ");
    draft->append(*emoji(3, false));
    write(composer, *draft);
    EXPECT_TRUE(composer->textViewDoCommandBySelector(text, "deleteBackward:"));
    EXPECT_EQ(text->string(), "hi :e3:");
    // From the picker (or a received code): Backspace deletes it as usual.
    write(composer, *emoji(4, true));
    EXPECT_FALSE(composer->textViewDoCommandBySelector(text, "deleteBackward:"));
    // At location 0 there is nothing before the caret to turn back, so Backspace is left to the
    // text view, whatever follows the caret.
    text->setSelectedRange(ns::Range{0, 0});
    EXPECT_FALSE(composer->textViewDoCommandBySelector(text, "deleteBackward:"));
    EXPECT_FALSE(composer->textViewDoCommandBySelector(text, "cancelOperation:"));
    EXPECT_FALSE(composer->textViewDoCommandBySelector(text, "moveUp:"));
}

TEST_F(ComposerTest, TheKeysGoToTheMentionListWhileItShowsAndToTheTextOtherwise)
{
    KLChatsInputContainerViewCtrl* composer = open("team");
    KLChatsInputTextView* text = composer->inputTextView();
    // The mention list is one shared window, not one per composer. Whatever a case does to it
    // would be seen by the next, which is why each pass of the loop closes it.
    KLChatsAtListWindowCtrl* list = KLChatsAtListWindowCtrl::defaultWindowController();
    // Fills the list with three members and shows it. Spelling correction is switched off last, so
    // that a case can see whether the composer switches it on again. An ASSERT that fails in here
    // leaves only the lambda.
    auto showList = [&] {
        std::vector<ns::Ref<KLBuddyAdapter>> members;
        for (const char* jid : {"ann@x", "bob@x", "cy@x"}) {
            auto member = ns::make<KLBuddyAdapter>();
            member->m_jID = jid;
            member->m_screenName = jid;
            members.push_back(member);
        }
        list->setListType(0);
        ASSERT_TRUE(list->setData(members));
        list->showWindow(nullptr);
        ASSERT_TRUE(list->isWindowVisible());
        text->setAutomaticSpellingCorrectionEnabled(false);
    };
    write(composer, "hi @");
    struct Case {
        const char* command;
        bool listShown;
        bool handled;
        int64_t selectedAfter;  // the list's row; -1: the list closed
        bool spellingBackOn;
    };
    // One row for each command and state. With the list shown, the arrows, Escape and Return
    // belong to it; "pageDown:" does not and leaves row 0 selected. With the list hidden, only Tab
    // is still taken by the composer, which keeps it out of the text.
    const Case cases[] = {
        {"moveDown:", true, true, 1, false},
        {"moveUp:", true, true, 0, false},
        {"cancelOperation:", true, true, -1, true},
        {"insertNewline:", true, true, -1, true},  // takes the member; nothing is sent
        {"pageDown:", true, false, 0, false},
        {"moveDown:", false, false, -1, false},
        {"moveUp:", false, false, -1, false},
        {"cancelOperation:", false, false, -1, false},
        {"insertTab:", false, true, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.listShown ? " over the list" : ""));
        if (c.listShown)
            showList();
        EXPECT_EQ(composer->textViewDoCommandBySelector(text, c.command), c.handled);
        // selectedAfter does two jobs: 0 or more is the expected row and also says that the list
        // is still open, -1 says that it is closed or never was open.
        EXPECT_EQ(list->isWindowVisible(), c.selectedAfter >= 0);
        if (c.selectedAfter >= 0) {
            EXPECT_EQ(list->selectedRow(), c.selectedAfter);
        }
        // Spelling correction is only checked for cases that showed the list, because only
        // showList switches it off beforehand.
        if (c.listShown) {
            EXPECT_EQ(text->isAutomaticSpellingCorrectionEnabled(), c.spellingBackOn);
        }
        list->close();
        // No command in the table may change the text, not even Return, which takes a member from
        // the list. Each case thus starts from the same "hi @".
        EXPECT_EQ(text->string(), "hi @");
    }
    EXPECT_TRUE(sentTexts().empty());
    // The list hidden, Return sends.
    EXPECT_TRUE(composer->textViewDoCommandBySelector(text, "insertNewline:"));
    EXPECT_EQ(sentTexts(), std::vector<std::string>{"text hi @"});
}

TEST_F(ComposerTest, ReturnSendsAndShiftReturnIsLeftToTheText)
{
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    write(composer, "first line");
    // The composer declines Shift-Return and the text view puts in the line break itself. Nothing
    // is sent, but the break stays in the text, which is why the next Return sends "first line\n",
    // not trimmed.
    pressReturn(composer, ns::EventModifier::Shift);
    EXPECT_TRUE(sentTexts().empty());
    pressReturn(composer);
    EXPECT_EQ(sentTexts(), std::vector<std::string>{"text first line\n"});
    EXPECT_EQ(composer->inputTextView()->string(), "");
    // Not editable (a new chat handed over): Return is not the composer's.
    write(composer, "again");
    composer->inputTextView()->setEditable(false);
    // False means that the key is not consumed, although there is text that could be sent.
    EXPECT_FALSE(composer->textViewDoCommandBySelector(composer->inputTextView(), "insertNewline:"));
}

TEST_F(ComposerTest, TypingIsReportedInOneToOneChatsOnly)
{
    KLChatsInputContainerViewCtrl* ann = open("ann@x");
    write(ann, "h");
    // The pauses show that each edit starts the wait anew. The second edit comes 1.0 s after the
    // first; 1.9 s later, 2.9 s after the first edit, there is still no "typing 1". It arrives
    // within the next 0.2 s, so the wait is about 2 s from the last edit.
    ns::RunLoop::main().runFor(1.0);
    write(ann, "he");
    EXPECT_EQ(sends(), (std::vector<std::string>{"typing 3", "typing 3"}));
    ns::RunLoop::main().runFor(1.9);
    EXPECT_EQ(sends().size(), 2u);
    ns::RunLoop::main().runFor(0.2);
    EXPECT_EQ(sends(), (std::vector<std::string>{"typing 3", "typing 3", "typing 1"}));
    // The reports of ann@x are dropped, so the group's list has to be entirely empty. The 2.5 s
    // that follow are longer than the wait after which the idle report would come.
    core().recorder().clear();
    KLChatsInputContainerViewCtrl* team = open("team");
    write(team, "hello all");
    ns::RunLoop::main().runFor(2.5);
    EXPECT_TRUE(sends().empty());
}

TEST_F(ComposerTest, TheHeightAskedForIsTheTextsWithinItsBounds)
{
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    std::vector<double> asked;
    // Every request is collected, so the test can check the number of requests as well as the
    // heights. A single line asks for 32, the least height.
    composer->setHeightChange([&asked](double h) { asked.push_back(h); });
    write(composer, "one");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], 32);
    write(composer, "two");  // the same height: not asked again
    EXPECT_EQ(asked.size(), 1u);
    // Four lines need more than the least height. The value asked for is also kept as lastHeight,
    // which the page tests below use to work out the input area.
    write(composer, "a\nb\nc\nd");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_GT(asked[1], 32);
    EXPECT_EQ(asked[1], composer->lastHeight());
    std::string tall;
    for (int i = 0; i < 40; ++i)
        tall += "line\n";
    write(composer, tall);
    // Forty lines would need far more, but the request stops at 200; from there on the text has to
    // scroll.
    EXPECT_EQ(asked.back(), 200);
}

// --- Sending ----------------------------------------------------------------------------------

TEST_F(ComposerTest, TheChecksKeepTheTextAndShowALocalNote)
{
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    // messenger holds the extra words for the "im-set" event and is empty when the settings stay
    // as they are. note is the key of the expected local note; nullptr means that the text is
    // sent.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> messenger;
        const char* note;
    };
    const Case cases[] = {
        {"4096 units", std::string(4096, 'a'), {}, nullptr},
        {"4097 units", std::string(4097, 'a'), {}, KLChatsInputContainerViewCtrl::kTooLongKey},
        {"offline", "hello", {"connected=0"}, KLChatsInputContainerViewCtrl::kOfflineKey},
    };
    for (const Case& c : cases) {
        // The cases share one composer and one recorder, so the earlier sends are dropped first.
        // The notes cannot be dropped, hence the count taken before Return.
        core().recorder().clear();
        if (!c.messenger.empty()) {
            std::vector<std::string> words{"messenger"};
            words.insert(words.end(), c.messenger.begin(), c.messenger.end());
            fire("im-set", words);
        }
        write(composer, c.text);
        const size_t before = notes(composer).size();
        pressReturn(composer);
        // A refused text must stay complete in the composer and add exactly one note. An accepted
        // one leaves as one message and empties the composer. The limit itself is still allowed:
        // 4096 units go, 4097 do not.
        if (c.note) {
            EXPECT_TRUE(sentTexts().empty()) << c.what;
            EXPECT_EQ(composer->inputTextView()->string(), c.text) << c.what;
            ASSERT_EQ(notes(composer).size(), before + 1) << c.what;
            EXPECT_NE(notes(composer).back().find(c.note), std::string::npos) << c.what;
        } else {
            EXPECT_EQ(sentTexts().size(), 1u) << c.what;
            EXPECT_EQ(composer->inputTextView()->string(), "") << c.what;
        }
    }
    // An attachment counts one unit.
    fire("im-set", {"messenger", "connected=1"});
    // 4095 letters and one attachment make exactly 4096, so the text goes. The emoji takes two
    // UTF-16 units in the body that is sent, which makes that body 4097 units long: the limit
    // applies to what is in the composer, before the conversion.
    auto limit = ns::AttributedString::create(std::string(4095, 'a'));
    limit->append(*emoji(1));
    write(composer, *limit);
    core().recorder().clear();
    pressReturn(composer);
    EXPECT_EQ(sentTexts().size(), 1u);
}

TEST_F(ComposerTest, NotAMemberOfTheGroupGivesItsNote)
{
    // The member list names only bob@x, so the signed-in user is not in the group. It has to be
    // set before the text is sent, not before the group exists.
    fire("im-set", {"group", "team", "members=bob@x"});
    KLChatsInputContainerViewCtrl* team = open("team");
    write(team, "hello");
    pressReturn(team);
    EXPECT_TRUE(sentTexts().empty());
    ASSERT_EQ(notes(team).size(), 1u);
    // A channel (the simulated group is one) says so in its own words.
    EXPECT_EQ(notes(team)[0], "addTempMessageWithContent(" +
                                  KXBundleHelper::localizedString(KLChatsInputContainerViewCtrl::kNotInRoomKey) +
                                  ", team)");
    // Comparing with the localized string alone would also pass if the key gave a different
    // sentence, so the wording is checked as well.
    EXPECT_NE(notes(team)[0].find("not a member of this channel"), std::string::npos);
    EXPECT_EQ(team->inputTextView()->string(), "hello");
}

TEST_F(ComposerTest, ABotGetsItsPrefixedAddOnThenTheText)
{
    fire("im-set", {"buddy", "bot@x", "name=Helper", "robot=1", "prefix=/helper"});
    fire("im-set", {"session", "bot@x", "peer=bot@x"});
    KLChatsInputContainerViewCtrl* bot = open("bot@x");
    write(bot, "weather today");
    core().recorder().clear();
    pressReturn(bot);
    // In the bot's own chat one Return makes two calls, and their order counts: first the add-on,
    // with the bot's prefix put before the text, then the plain text without the prefix.
    EXPECT_EQ(sentTexts(), (std::vector<std::string>{"addon /helper weather today to bot@x", "text weather today"}));
    EXPECT_EQ(bot->inputTextView()->string(), "");
}

TEST_F(ComposerTest, AFoundSlashCommandGoesToItsBotAndIsRemembered)
{
    simcore::SimMessenger& messenger = core().messenger();
    fire("im-set", {"buddy", "bot@x", "name=Helper", "robot=1", "prefix=/helper"});
    // The element type is taken from the robotCommands container, so the test needs no name for
    // it.
    decltype(simcore::SimBuddy::robotCommands)::value_type command;
    command.strCommand = "weather";
    command.strDescription = "The forecast";
    messenger.contact("bot@x").robotCommands.push_back(command);
    // The bot has to be listed for this session; its prefix and command are set on the contact.
    messenger.robotsBySession["team"] = {"bot@x"};
    KLChatsInputContainerViewCtrl* team = open("team");
    write(team, "/helper wea tomorrow");
    core().recorder().clear();
    pressReturn(team);
    // The typed "wea" is only the beginning of the command "weather". The bot gets the text as
    // typed, not completed, and unlike in the bot's own chat no ordinary message follows.
    EXPECT_EQ(sentTexts(), std::vector<std::string>{"addon /helper wea tomorrow to bot@x"});
    const auto remembered = core().recorder().callsTo("IKeloMessenger", 0, 249);
    ASSERT_EQ(remembered.size(), 1u);
    EXPECT_NE(remembered[0].description().find("/helper wea tomorrow"), std::string::npos);
    EXPECT_EQ(team->inputTextView()->string(), "");
    // No such command: ordinary text.
    write(team, "/nobody here");
    core().recorder().clear();
    pressReturn(team);
    // The slash alone does not make a command: without a matching bot the text goes out unchanged,
    // slash included.
    EXPECT_EQ(sentTexts(), std::vector<std::string>{"text /nobody here"});
}

TEST_F(ComposerTest, TextPictureTextGoAsThreeMessagesInOrder)
{
    const std::string png = (std::filesystem::path(testing::TempDir()) / "composer-shot.png").string();
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the composer looks at it. The content is no real picture; the file is sent by its
    // path.
    std::ofstream(png) << "png bytes";
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    auto text = ns::AttributedString::create("before ");
    text->append(*pictureFile(png));
    text->append(ns::AttributedString(" after"));
    write(composer, *text);
    core().recorder().clear();
    pressReturn(composer);
    // Each message is reduced to its type number and its body, or to the file name if the body is
    // empty. The folder is left out, since it differs from machine to machine.
    std::vector<std::string> kinds;
    for (const simcore::RecordedCall& call : core().recorder().callsTo("IKeloMessenger", 0, 232))
        kinds.push_back(call.arguments[0]["nMessageType"].toString() + " " +
                        (call.arguments[0]["strBody"].toString().empty()
                             ? std::filesystem::path(call.arguments[0]["strLocalFilePath"].toString()).filename().string()
                             : call.arguments[0]["strBody"].toString()));
    // The text is cut exactly at the attachment and the pieces are not trimmed: "before " keeps
    // its last space and " after" its first.
    EXPECT_EQ(kinds, (std::vector<std::string>{"0 before ", "5 composer-shot.png", "0  after"}));
    EXPECT_EQ(composer->inputTextView()->string(), "");
    std::filesystem::remove(png);
}

TEST_F(ComposerTest, WhatWasSentLeavesTheComposerWhenALaterPieceFails)
{
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    // A picture without pixels cannot be converted: the text before it
    // went, the picture and the rest stay.
    auto text = ns::AttributedString::create("sent part");
    text->append(*attachmentText(nullptr, ns::make<ns::Image>(ns::Size{4, 4})));
    text->append(ns::AttributedString("kept"));
    write(composer, *text);
    core().recorder().clear();
    pressReturn(composer);
    EXPECT_EQ(sentTexts(), std::vector<std::string>{"text sent part"});
    // U+FFFC is the character that stands for an attachment in the text, so the failed picture is
    // still there, in front of the words that followed it. Only the part that was sent is gone,
    // and a second Return would not send it twice.
    EXPECT_EQ(composer->inputTextView()->string(), "\uFFFCkept");
    ASSERT_FALSE(notes(composer).empty());
    EXPECT_NE(notes(composer).back().find(KLChatsInputContainerViewCtrl::kAttachmentNotSentKey), std::string::npos);

    // The core refusing the text: nothing lost.
    write(composer, "refused");
    core().setAnswer("IKeloMessenger", 0, 232, ns::Value(int64_t{5}));
    pressReturn(composer);
    EXPECT_EQ(composer->inputTextView()->string(), "refused");
}

TEST_F(ComposerTest, AWhiteSpaceTextCountsAsSentAndGoesNowhere)
{
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    write(composer, "  \n ");
    pressReturn(composer);
    EXPECT_TRUE(sentTexts().empty());
    // The composer is emptied as after a real send, although no message went out; no note is
    // expected either way.
    EXPECT_EQ(composer->inputTextView()->string(), "");
}

TEST_F(ComposerTest, MentionsAndEmojiAreConvertedWithUtf16Offsets)
{
    KLChatsInputContainerViewCtrl* team = open("team");
    // The text starts with a character outside the 16-bit range, so that offsets counted in
    // characters or in UTF-8 bytes would differ from the expected UTF-16 ones.
    auto text = ns::AttributedString::create("\U0001F600 hi ");
    text->append(*mention("@Ann Lee", "ann@x"));
    text->append(ns::AttributedString(" "));
    text->append(*emoji(3));
    text->append(*mention("@all", KLMessengerAdapter::kAtEveryoneKeyword));
    write(team, *text);
    core().recorder().clear();
    pressReturn(team);
    const ns::Value sent = lastSendMessage();
    ASSERT_TRUE(sent.isDict());
    // The body is compared as UTF-16 because the start and end of an emoji entry count in these
    // units. Up to the built-in emoji they add up to 2 + 1 + 2 + 1 = 6 for the greeting, 8 for
    // "@Ann Lee" and 1 for the space, so 15.
    const std::u16string body = ns::str::toUtf16(sent["strBody"].toString());
    // 😀 is two units: "😀 hi @Ann Lee " then U+100003 at 15.
    EXPECT_EQ(body, u"\U0001F600 hi @Ann Lee \U00100003@all");
    const ns::Array atList = sent["atList"].arrayValue();
    ASSERT_EQ(atList.size(), 2u);
    EXPECT_EQ(atList[0].toString(), "ann@x");
    // The mention of everyone sets this flag and also has its own entry in atList, which is why
    // that list has two.
    EXPECT_EQ(sent["nAtAll"].toInt64(), 1);
    const ns::Array& entries = sent["emojiInfo"].arrayValue();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]["start"].toInt64(), 15);
    EXPECT_EQ(entries[0]["end"].toInt64(), 17);
    EXPECT_EQ(entries[0]["kind"].toInt64(), 0);
    EXPECT_EQ(entries[0]["index"].toInt64(), 3);
    EXPECT_EQ(entries[0]["name"].toString(), ":e3:");
    EXPECT_EQ(entries[0]["code"].toString(), "code3");
    EXPECT_EQ(entries[0]["id"].toString(), "");
    // The emoji list is taken from the core for the call and has to be given back; a count above
    // zero would mean that the composer kept one.
    EXPECT_EQ(core().messenger().outstandingEmojiInfoLists(), 0u);
}

// Random texts of plain runs, mentions and emoji: the body is the plain
// text with each mention's name and each emoji's code point in place, and
// every emoji entry points at its code point in the body.
TEST_F(ComposerTest, TheConversionHoldsForRandomTexts)
{
    KLChatsInputContainerViewCtrl* composer = open("team");
    // The seed is fixed and mt19937 gives the same numbers everywhere, so a failing round can be
    // repeated. The round number is printed with the failure.
    std::mt19937 random(159);
    // The runs cover the cases that shift offsets or affect trimming: one unit, accented letters,
    // a character of two units, a space and a line separator.
    const std::vector<std::u16string> plain{u"a", u"\u00e9t\u00e9 ", u"\U0001F44D", u" ", u"\u2028"};
    for (int round = 0; round < 60; ++round) {
        auto text = ns::AttributedString::create("");
        std::u16string expected;
        std::vector<std::pair<size_t, uint32_t>> emojiAt;
        const int pieces = 1 + int(random() % 8);
        for (int p = 0; p < pieces; ++p) {
            switch (random() % 3) {
            case 0: {
                const std::u16string& run = plain[random() % plain.size()];
                text->append(ns::AttributedString(run));
                expected += run;
                break;
            }
            case 1: {
                const std::string name = "@P" + std::to_string(random() % 100);
                text->append(*mention(name, "p@x"));
                expected += ns::str::toUtf16(name);
                break;
            }
            default: {
                const uint32_t index = random() % 20;
                text->append(*emoji(index));
                // The length of the expected text before the emoji is added is the offset where
                // its entry has to start.
                emojiAt.emplace_back(expected.size(), index);
                // This is the surrogate pair of U+100000 plus the index. Taking off 0x10000 leaves
                // 0xF0000 + index; the upper ten bits give 0xDBC0 and the lower ten 0xDC00 +
                // index. Index 3 becomes DBC0 DC03. As the index stays below 20, the upper half is
                // the same for every emoji.
                const char32_t code = U'\U00100000' + index - 0x10000;
                expected += char16_t(0xD800 + (code >> 10));
                expected += char16_t(0xDC00 + (code & 0x3FF));
                break;
            }
            }
        }
        // Cleared in each round, so that a nil value further down means this round sent nothing,
        // not that an older message was found.
        core().recorder().clear();
        write(composer, *text);
        pressReturn(composer);
        const ns::Value sent = lastSendMessage();
        // A round may consist of nothing but spaces and line separators. Such a text is never
        // sent, so the round ends here with a nil value expected.
        if (ns::str::trimWhitespaceAndNewline(ns::str::fromUtf16(expected)).empty()) {
            EXPECT_TRUE(sent.isNil()) << round;
            continue;
        }
        ASSERT_TRUE(sent.isDict()) << round;
        EXPECT_EQ(ns::str::toUtf16(sent["strBody"].toString()), expected) << round;
        const ns::Array& entries = sent["emojiInfo"].arrayValue();
        ASSERT_EQ(entries.size(), emojiAt.size()) << round;
        for (size_t e = 0; e < entries.size(); ++e) {
            EXPECT_EQ(size_t(entries[e]["start"].toInt64()), emojiAt[e].first) << round;
            // Every built-in emoji lies outside the 16-bit range, so its entry is always two units
            // long.
            EXPECT_EQ(entries[e]["end"].toInt64(), entries[e]["start"].toInt64() + 2) << round;
            EXPECT_EQ(uint32_t(entries[e]["index"].toInt64()), emojiAt[e].second) << round;
        }
    }
    EXPECT_EQ(core().messenger().outstandingEmojiInfoLists(), 0u);
}

TEST_F(ComposerTest, TheEmojiListIsReleasedWhenNothingTakesIt)
{
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    // The core refuses the text: the adapter gives the list back.
    core().setAnswer("IKeloMessenger", 0, 232, ns::Value(int64_t{5}));
    write(composer, *emoji(2));
    pressReturn(composer);
    EXPECT_EQ(core().recorder().callsTo("IKeloMessenger", 0, 173).size(), 1u);
    EXPECT_EQ(core().messenger().outstandingEmojiInfoLists(), 0u);
    // An edit of a message the core does not know: the composer gives it back.
    core().recorder().clear();
    // The edit is called directly with its text, so what the composer holds plays no part. The
    // recorder was cleared just before, which makes the single call counted below belong to this
    // edit and not to the refused send.
    composer->EditOrSendTextMessageWithInfo(
        ns::Dict{{"isEdit", ns::Value(true)}, {"guid", ns::Value("nope")}, {"attrString", ns::Value(emoji(5))}});
    EXPECT_EQ(core().recorder().callsTo("IKeloMessenger", 0, 173).size(), 1u);
    EXPECT_EQ(core().messenger().outstandingEmojiInfoLists(), 0u);
}

TEST_F(ComposerTest, EncryptionAndLinkPreviewsFollowTheSession)
{
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    struct Case {
        const char* what;
        bool encrypted;
        int urls;
        bool preview;
    };
    const Case cases[] = {
        {"one link", false, 1, true},
        {"four links", false, 4, true},
        {"five links", false, 5, false},
        {"encrypted", true, 1, false},
    };
    for (const Case& c : cases) {
        // The composer is shared by all cases and keeps its encryption state, so each case sets
        // it, also to false.
        composer->updateE2EStatus(c.encrypted);
        std::string text = "see";
        // The links differ in their last part, so that the limit is tested with separate
        // addresses: four still get a preview, five get none.
        for (int i = 0; i < c.urls; ++i)
            text += " https://example.com/" + std::to_string(i);
        write(composer, text);
        core().recorder().clear();
        pressReturn(composer);
        const ns::Value sent = lastSendMessage();
        ASSERT_TRUE(sent.isDict()) << c.what;
        EXPECT_EQ(sent["nIsE2E"].toInt64(), c.encrypted ? 1 : 0) << c.what;
        // What matters is whether the link crawler was called at all, not how often or with what.
        bool crawled = false;
        for (const simcore::RecordedCall& call : core().recorder().calls())
            crawled = crawled || call.interface == "LinkCrawler";
        EXPECT_EQ(crawled, c.preview) << c.what;
    }
}

TEST_F(ComposerTest, SendingByTypeRefusesWhatCannotGo)
{
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    // The refusals in turn are an unknown type, a path with no file and a path that is a folder.
    // White space is not refused: it returns true like a sent text, though nothing reaches the
    // core.
    EXPECT_FALSE(composer->sendMessageWithType(99, "x", nullptr));
    EXPECT_FALSE(composer->sendMessageWithType(KLChatsInputContainerViewCtrl::kMessageTypeFile, "/no/such/file", nullptr));
    EXPECT_FALSE(composer->sendMessageWithType(KLChatsInputContainerViewCtrl::kMessageTypeFile, testing::TempDir(), nullptr));
    EXPECT_TRUE(composer->sendMessageWithType(0, "   ", nullptr));
    EXPECT_TRUE(sentTexts().empty());
    EXPECT_TRUE(composer->sendMessageWithType(0, "hello", nullptr));
    EXPECT_EQ(sentTexts(), std::vector<std::string>{"text hello"});
}

TEST_F(ComposerTest, TheNewChatComposerHandsItsTextOver)
{
    KLChatsInputContainerViewCtrl* composer = open(KLChatsSessionViewCtrl::kNewChatSessionID);
    write(composer, "hello there");
    pressReturn(composer);
    // Nobody picked yet: nothing goes, the text stays editable.
    EXPECT_TRUE(sentTexts().empty());
    EXPECT_TRUE(composer->inputTextView()->isEditable());
    // Sending by type is refused as well, so the new chat cannot be used to send before someone is
    // picked, whichever way the call comes.
    EXPECT_FALSE(composer->sendMessageWithType(0, "x", nullptr));
}

// --- The composer as the chat page shows it --------------------------------------------------------

// The text fills the input area that the page gives the composer (the
// height the composer asked for plus the button row), at the page's width.
class ComposerPageTest : public ChatsTabTest {
protected:
    // The page tests use the real chats tab in a window. Signing in and connecting come before the
    // peers and sessions are added, and the tab is shown last with both sessions in its recent
    // list.
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        addPeers({"ann@xmpp.corvane.example"});
        fire("im-set", {"buddy", "helper@bots.corvane.example", "name=Helper", "robot=1", "prefix=/helper"});
        fire("im-set", {"session", "helper@bots.corvane.example", "peer=helper@bots.corvane.example"});
        showChatsTabWithRecent(chats_, {"ann@xmpp.corvane.example", "helper@bots.corvane.example"});
    }
    KLChatsInputContainerViewCtrl* show(const char* sessionId)
    {
        // The session is opened by the notification, so the page is put into the window at its
        // real size. The run loop then gets 0.6 s to do this; reading the frames at once could
        // find the old ones. Null means that no page was made.
        ns::NotificationCenter::defaultCenter().postNotificationName("kIM_OpenChatSession", nullptr,
                                                                     {{"sessionID", ns::Value(sessionId)}});
        runFor(0.6);
        KLChatsSessionViewCtrl* page = chats_->getSessionCtrlByID(sessionId);
        return page ? page->inputViewCtrl() : nullptr;
    }
};

TEST_F(ComposerPageTest, TheTextFillsTheInputAreaThePageGivesIt)
{
    struct Case {
        const char* session;
        double top;     // of the text under the composer's top edge
        double margin;  // what the page adds to the text height asked for
    };
    for (const Case& c : {Case{"ann@xmpp.corvane.example", 36, KLChatsSessionViewCtrl::kInputMargin},
                          Case{"helper@bots.corvane.example", 8, KLChatsSessionViewCtrl::kRobotInputMargin}}) {
        SCOPED_TRACE(c.session);
        KLChatsInputContainerViewCtrl* composer = show(c.session);
        ASSERT_TRUE(composer);
        ASSERT_EQ(composer->view()->window(), window_);
        // The smaller top distance belongs to the bot alone, so it also tells which case this is.
        EXPECT_EQ(composer->isRobot(), c.top == 8);
        EXPECT_EQ(composer->inputViewTop()->constant(), c.top);
        ns::ScrollView* scroll = composer->inputScrollView();
        KLChatsInputTextView* text = composer->inputTextView();
        // Empty, the page gives the least height; with four lines, what the
        // composer asks for. The text is exactly what the scroll view shows.
        for (const char* written : {"", "one\ntwo\nthree\nfour"}) {
            SCOPED_TRACE(written);
            ASSERT_TRUE(text->changeTextInRange(ns::Range{0, text->length()}, std::string(written)));
            // The new height is passed on from the text to the composer and from there to the
            // page, and the run loop gets time to lay the page out before anything is measured.
            runFor(0.1);
            const ns::Rect area = composer->view()->frame();
            // The larger of the two is taken because an empty text still gets 32. With four lines
            // lastHeight is above that, and the page adds its own margin for this kind of chat.
            EXPECT_EQ(area.size.height, std::max(32.0, composer->lastHeight()) + c.margin);
            // The width loses 36 points and the height loses the top distance and 10 at the
            // bottom. An ordinary chat's area of 480 by 152 would give a scroll view of 444 by
            // 106.
            EXPECT_EQ(scroll->frame(), (ns::Rect{10, 10, area.size.width - 36, area.size.height - c.top - 10}));
            EXPECT_TRUE(scroll->verticalScroller()->isHidden());
            EXPECT_EQ(text->frame().size, scroll->frame().size);
        }
        // Proves that the four lines really needed more than the least height; otherwise both
        // passes of the inner loop would have checked the same layout.
        EXPECT_GT(composer->lastHeight(), 32);
        text->clearContent();
    }
}


} // namespace
} // namespace ptuitest
