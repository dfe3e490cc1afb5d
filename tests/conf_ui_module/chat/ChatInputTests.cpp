// The meeting chat's input and receiver line over the module running on the
// simulated core: the 1024-unit typing limit, Return sending through the
// core by meeting kind, role and receiver (with the refusals), the Tab
// keys, enabling the input, the "To:" line and the placeholders; and the
// receiver entries, their cell and the receiver outline.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "chat/KLChatListUserInfo.h"
#include "chat/KXChatInMeetingTextView.h"
#include "chat/KXChatInMeetingWindowCtrl.h"
#include "chat/KXChatUserItemCell.h"
#include "chat/KXChatUserOutlineView.h"
#include "chat/KXConfChatMgr.h"
#include "chat/KXSplitView.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "simcore/SimConfQAPoll.h"

#include "KCommonUI/KLAccessibilityStaticTextField.h"
#include "KCommonUI/KLBOLeftIconButton.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLChatButton.h"
#include "KCommonUI/KLCustomMenu.h"
#include "KCommonUI/KLCustomMenuButton.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Pasteboard.h"
#include "ns/RunLoop.h"
#include "ns/ScrollView.h"
#include "ns/Sound.h"
#include "ns/String.h"
#include "ns/TabView.h"
#include "ns/TextField.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"
#include "render/GoldenPicture.h"
#include "render/WindowPicture.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

constexpr uint32_t kZed = 20;  // a webinar attendee
// The attendee's address, which the slot 145 send must carry as its second argument. The expected
// strings below spell out both 20 and this address literally, so changing either constant means
// changing them too.
constexpr const char kZedJid[] = "attendee-20@webinar";

// Each test begins in a meeting that has started but is not yet ready. The test first sets the
// core answers and users that must be known at that point, then calls meetingReady or webinarReady
// itself.
class ChatInputTest : public MeetingUITest {
protected:
    // The sound log is shared by the whole process, so it is emptied after the base set-up and
    // before the meeting starts; beeps left by an earlier test would otherwise be counted here.
    void SetUp() override
    {
        MeetingUITest::SetUp();
        ns::SoundLog::clear();
        startMeeting();
    }
    // The general pasteboard outlives the fixture, so pasted text is removed here. The sound log
    // is cleared last, after the base teardown, so that sounds made while the meeting closes do
    // not reach the next test.
    void TearDown() override
    {
        ns::Pasteboard::general().clearContents();
        MeetingUITest::TearDown();
        ns::SoundLog::clear();
    }
    KXConfChatMgr* chat() const { return registry()->chatMgr(); }
    KXChatInMeetingWindowCtrl* ctrl() const { return chat() ? chat()->chatInMeetingWindowController() : nullptr; }
    // Dereferences ctrl() without a check, so it needs a chat manager that already has its window
    // controller.
    KXChatInMeetingTextView* input() const { return ctrl()->inputTextView(); }
    // The meeting becomes ready as a webinar; the role from the core.
    void webinarReady(bool host, bool attendee)
    {
        // The three answers are in place before meetingReady, so code that runs as the meeting
        // becomes ready already sees the webinar and the role. Passing false for both host and
        // attendee gives a panelist.
        core().setAnswer("IRnxConfContext", 0, 63, 1);
        core().setAnswer("IRnxConfStatus", 0, 2, host ? 1 : 0);
        core().setAnswer("IRnxConfMgrAPI", 0, 34, attendee ? 1 : 0);
        meetingReady();
        // Lets work queued on the main loop finish, so that the tests read the settled user
        // interface.
        ns::RunLoop::main().runUntilIdle();
    }
    // Types as the user does: each change asks the controller first.
    void type(const std::string& text) { input()->insertText(text); }
    // Sends the command that the Return key is bound to, not a key event, so neither a window nor
    // focus is needed.
    void pressReturn() { input()->doCommandBySelector("insertNewline:"); }
    // The core's chat sends, as "slot [arguments]".
    std::vector<std::string> sends() const
    {
        // The result covers everything since the recorder was last cleared, in call order. Tests
        // that compare the whole list therefore also check the order of the sends and that there
        // is no extra one.
        std::vector<std::string> out;
        for (const auto& call : const_cast<ChatInputTest*>(this)->core().recorder().calls()) {
            // Keeps the three chat operations and drops the other recorded calls. A send by
            // address, for example, becomes: 145 ("Hi", "attendee-20@webinar", 1).
            if (call.interface == "IRnxConfMgrAPI" && call.slot >= 143 && call.slot <= 145)
                out.push_back(std::to_string(call.slot) + " " + ns::Value(call.arguments).toString());
        }
        return out;
    }
    // The label may still hold an old text after the tip view is hidden, so visibility is checked
    // first and a hidden tip reads as no notice.
    std::string notice() const
    {
        return ctrl()->tipView()->isHidden() ? std::string() : ctrl()->leftInfo()->stringValue();
    }
    // Takes a user id or one of two special ids: 0 is everyone and 1 is all panelists. A failed
    // ASSERT in this helper returns from the helper alone; the test is marked failed but runs on
    // with the old receiver.
    void selectReceiver(int userId) { ASSERT_TRUE(ctrl()->selectFriendById(userId, std::string(), false)); }
    // Counts since the last clear of the log and ignores sounds with other names.
    size_t beeps() const
    {
        const auto& heard = ns::SoundLog::entries();
        return size_t(std::count(heard.begin(), heard.end(), std::string("beep")));
    }
};

std::string repeat(char c, size_t count)
{
    return std::string(count, c);
}

// --- The typing limit -------------------------------------------------------------------------------------

TEST_F(ChatInputTest, ChangesPastTheLimitAreRefusedOrCutOnAWholeCharacter)
{
    meetingReady();
    const std::string emoji = "\xF0\x9F\x98\x80";  // two UTF-16 units
    struct Case {
        const char* name;
        std::string before;
        ns::Range selection;
        std::string pasted;
        std::string after;
        size_t beeps;
    };
    // In the first row nothing is selected and 1020 + 10 is too long, so the paste is refused
    // whole. In the second, 1020 - 10 + 20 = 1030, so the last six a's go: 20 + 1004 = 1024. In
    // the third, 1015 + 8 = 1023 and the emoji would take units 1024 and 1025, so it is dropped
    // and the text ends at 1023. In the fourth, 1014 + 8 + 2 = 1024, so the emoji fits and the c
    // is cut.
    const Case cases[] = {
        {"1020 and a paste of 10: nothing", repeat('a', 1020), {1020, 0}, repeat('b', 10), repeat('a', 1020), 1},
        {"10 selected, 20 pasted: the first 1024", repeat('a', 1020), {0, 10}, repeat('b', 20),
         repeat('b', 20) + repeat('a', 1004), 1},
        {"an emoji across the 1024th unit stays out whole", repeat('a', 1020), {1015, 5},
         repeat('b', 8) + emoji, repeat('a', 1015) + repeat('b', 8), 1},
        {"an emoji ending at the 1024th unit stays", repeat('a', 1020), {1014, 6}, repeat('b', 8) + emoji + "c",
         repeat('a', 1014) + repeat('b', 8) + emoji, 1},
        {"up to 1024 goes in", repeat('a', 1020), {1020, 0}, "bcde", repeat('a', 1020) + "bcde", 0},
        {"text with line breaks among other characters is inserted", "x", {1, 0}, "one\ntwo", "xone\ntwo", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // beeps() reads the whole log, so a beep from the previous case would make this one look
        // refused.
        ns::SoundLog::clear();
        input()->setString(c.before);
        // The selection is set after the text because its range refers to positions in the new
        // text.
        input()->setSelectedRange(c.selection);
        ns::Pasteboard::general().clearContents();
        ns::Pasteboard::general().setString(c.pasted);
        input()->paste();
        EXPECT_EQ(input()->string(), c.after);
        // The limit counts UTF-16 units, not bytes or characters: the emoji is four bytes in the
        // string but two units here.
        EXPECT_LE(ns::str::utf16Length(input()->string()), 1024u);
        // The view itself beeps once more for a change its delegate refused.
        EXPECT_EQ(beeps() > 0, c.beeps > 0);
    }
    // This also covers the last case: a line break pasted among other characters must not trigger
    // a send, unlike a line break pasted alone.
    EXPECT_TRUE(sends().empty());
}

// --- Sending --------------------------------------------------------------------------------------------------

TEST_F(ChatInputTest, ReturnOrAPastedLineBreakSendsInAMeetingAndEmptiesTheInput)
{
    meetingReady();
    // The spaces at both ends are typed on purpose: the text sent must be trimmed to "Hi".
    type("  Hi  ");
    pressReturn();
    // The first argument of slot 143 is the receiver: 0 for everyone here, and Ann's id 7 in the
    // next send.
    EXPECT_EQ(sends(), (std::vector<std::string>{"143 (0, \"Hi\", 0, 0, 0)"}));
    EXPECT_EQ(input()->string(), "");

    // A lone pasted line break sends too, to the participant chosen; it is never inserted.
    selectReceiver(int(kAnn));
    type("To Ann");
    ns::Pasteboard::general().clearContents();
    ns::Pasteboard::general().setString("\n");
    input()->paste();
    // The recorder is not cleared in this test, so the newest send is read from the end of the
    // list.
    EXPECT_EQ(sends().back(), "143 (7, \"To Ann\", 0, 0, 0)");
    EXPECT_EQ(input()->string(), "");

    // Spaces only: nothing leaves and the spaces stay.
    type("   ");
    pressReturn();
    // Still the two sends from above, so the text of spaces added none.
    EXPECT_EQ(sends().size(), 2u);
    EXPECT_EQ(input()->string(), "   ");
}

TEST_F(ChatInputTest, ARefusedSendKeepsTheTextAndSaysSoInAMeetingToo)
{
    meetingReady();
    core().setAnswer("IRnxConfMgrAPI", 0, 143, false);
    type("Hi");
    pressReturn();
    // The call is recorded even though the core answered false, so one entry here means it was
    // tried once and not repeated.
    EXPECT_EQ(sends().size(), 1u);
    EXPECT_EQ(input()->string(), "Hi");
    EXPECT_EQ(notice(), "Failed to send chat message");
    EXPECT_EQ(core().recorder().count("IKeloQAComponent", 0, 42), 1u);
    // The notice goes after five seconds; the text is still there to send again.
    ns::RunLoop::main().runFor(5.1);
    EXPECT_EQ(notice(), "");
    // Nothing is typed again before the second Return; the kept text is what goes out once the
    // core accepts it.
    core().setAnswer("IRnxConfMgrAPI", 0, 143, true);
    pressReturn();
    EXPECT_EQ(input()->string(), "");
}

TEST_F(ChatInputTest, AReceiverWhoLeftGetsTheNotInMeetingNoticeAndNothing)
{
    meetingReady();
    // Ann has to be chosen while she is still in the list; afterwards the controller is left with
    // a receiver who is gone.
    selectReceiver(int(kAnn));
    conf().removeUser(kAnn);
    // Refreshing the list must not quietly move the message to another receiver such as everyone.
    // The empty list of sends below would show it if it did.
    ctrl()->updateUserList();
    type("Still there?");
    pressReturn();
    EXPECT_TRUE(sends().empty());
    EXPECT_EQ(input()->string(), "Still there?");
    EXPECT_EQ(notice(), "Ann is not in this meeting");
}

TEST_F(ChatInputTest, WebinarSendsGoThroughTheOperationOfTheRoleAndReceiver)
{
    struct Case {
        const char* name;
        bool host;
        bool attendee;
        int receiver;
        std::vector<std::string> calls;
    };
    // The same receiver takes a different path by role: an attendee reaches all panelists through
    // slot 144 with the text alone, while a host uses slot 143 with 1 as its third argument. A
    // message to an attendee makes two calls, first 145 to the address and then 143 with the
    // attendee's id at the end; the comparison fails if they swap.
    const Case cases[] = {
        {"attendee to all panelists", false, true, 1, {"144 (\"Hi\")"}},
        {"attendee to everyone", false, true, 0, {"143 (0, \"Hi\", 0, 0, 0)"}},
        {"host to all panelists", true, false, 1, {"143 (0, \"Hi\", 1, 0, 0)"}},
        {"host to everyone", true, false, 0, {"143 (0, \"Hi\", 0, 0, 0)"}},
        {"host to a panelist", true, false, int(kAnn), {"143 (7, \"Hi\", 0, 0, 0)"}},
        {"panelist to an attendee", false, false, int(kZed),
         {"145 (\"Hi\", \"attendee-20@webinar\", 1)", "143 (0, \"Hi\", 1, 1, 20)"}},
    };
    // Added once for the whole loop. The cases share one meeting, and webinarReady is called again
    // in each pass to switch the role.
    conf().qaSim().addAttendee(kZed, "Zed");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        webinarReady(c.host, c.attendee);
        ctrl()->setCanChat2WebinarAttendee(kZedJid);
        selectReceiver(c.receiver);
        // Cleared after the role and receiver are set, so that sends() holds what this Return
        // caused and nothing from the case before.
        core().recorder().clear();
        // A case that failed may have left its text in the input; emptying it keeps that failure
        // from spreading to the next case.
        input()->setString(std::string());
        type("Hi");
        pressReturn();
        EXPECT_EQ(sends(), c.calls);
        EXPECT_EQ(input()->string(), "");
        // The copy flag belongs to an attendee as receiver; it must be off again for the other
        // receivers in the table.
        EXPECT_EQ(ctrl()->isCCToAllString(), c.receiver == int(kZed));
    }
}

TEST_F(ChatInputTest, WebinarRefusalsKeepTheText)
{
    conf().qaSim().addAttendee(kZed, "Zed");
    webinarReady(true, false);
    ctrl()->setCanChat2WebinarAttendee(kZedJid);

    // An attendee whose address is unknown receives nothing and is named.
    selectReceiver(int(kZed));
    // The answer is changed after the receiver was selected. The second Return below succeeds in
    // finding the address without a new selection, which shows that it is asked for at the time of
    // sending.
    core().setAnswer("IKeloQAComponent", 0, 33, "");
    core().recorder().clear();
    type("Hi");
    pressReturn();
    EXPECT_TRUE(sends().empty());
    EXPECT_EQ(input()->string(), "Hi");
    EXPECT_EQ(notice(), "Zed cannot be reached in this webinar");

    // Refused by address: the meeting's own send is not tried.
    core().setAnswer("IKeloQAComponent", 0, 33, kZedJid);
    core().setAnswer("IRnxConfMgrAPI", 0, 145, false);
    pressReturn();
    // One entry is enough to show both things: the first Return recorded no send, and after the
    // refused 145 the 143 that normally follows was left out.
    EXPECT_EQ(sends(), (std::vector<std::string>{"145 (\"Hi\", \"attendee-20@webinar\", 1)"}));
    EXPECT_EQ(input()->string(), "Hi");
    EXPECT_EQ(notice(), "Failed to send chat message");

    // Without the Q&A component a webinar sends nothing at all.
    core().setAnswer("IRnxConfMgrAPI", 0, 82, false);
    // Removes the refused 145 from the record, so that an empty list really means this Return sent
    // nothing.
    core().recorder().clear();
    pressReturn();
    EXPECT_TRUE(sends().empty());
    EXPECT_EQ(input()->string(), "Hi");
}

// --- Tab keys ---------------------------------------------------------------------------------------------

TEST_F(ChatInputTest, TabMovesOnAndIsHandledShiftTabMovesBackAndIsNot)
{
    meetingReady();
    // The input must sit in a window before focus can move, and showing the chat puts it there.
    ctrl()->showChat();
    ns::Window* window = input()->window();
    ASSERT_NE(window, nullptr);
    // Builds the order in which Tab visits the views; without it there might be no next or
    // previous view to move to.
    window->recalculateKeyViewLoop();
    ASSERT_TRUE(window->makeFirstResponder(input()));
    // True tells the text view that its delegate has dealt with the command, so it does nothing
    // more. False leaves the command to the view, as for Shift-Tab and moveLeft: below.
    EXPECT_TRUE(ctrl()->textViewDoCommandBySelector(input(), "insertTab:"));
    EXPECT_NE(window->firstResponder(), input());
    // The Tab above took the focus away, so it is given back before the opposite direction is
    // tried.
    ASSERT_TRUE(window->makeFirstResponder(input()));
    EXPECT_FALSE(ctrl()->textViewDoCommandBySelector(input(), "insertBacktab:"));
    EXPECT_NE(window->firstResponder(), input());
    EXPECT_FALSE(ctrl()->textViewDoCommandBySelector(input(), "moveLeft:"));
    // The key itself inserts no tab into the message.
    ASSERT_TRUE(window->makeFirstResponder(input()));
    // This goes through the view, not straight to the controller as above, so it also checks that
    // the view asks its delegate and respects the answer.
    input()->doCommandBySelector("insertTab:");
    EXPECT_EQ(input()->string(), "");
}

// --- Enabling and the receiver line ------------------------------------------------------------------------

TEST_F(ChatInputTest, PrivilegeNoOneDisablesAParticipantsInputAndFreezesTheLine)
{
    meetingReady();
    ctrl()->moreButtonClicked();  // the menu has its items
    // The change notice below carries no value, so the new privilege must already be in the core
    // for the controller to read. In these tests 4 means no one, 3 the host only and 2 panelists
    // only, while 1 lets participants chat again.
    core().setAnswer("IRnxConfStatus", 0, 19, 4);
    ctrl()->onAttendeeChatPrivilegeChanged();
    EXPECT_FALSE(ctrl()->disabledByHostLabel()->isHidden());
    EXPECT_EQ(ctrl()->disabledByHostLabel()->stringValue(), "The host has disabled chat.");
    EXPECT_TRUE(input()->enclosingScrollView()->isHidden());
    EXPECT_FALSE(input()->isEditable());
    // The controls have different classes, and the braced list needs one element type, hence the
    // casts to the common base.
    for (ns::View* hidden : {static_cast<ns::View*>(ctrl()->sendToInfo()),
                             static_cast<ns::View*>(ctrl()->sendtoUserSelectButton()),
                             static_cast<ns::View*>(ctrl()->sendtoRightLabel()),
                             static_cast<ns::View*>(ctrl()->moreButton())})
        EXPECT_TRUE(hidden->isHidden());
    // The line does not change while the host lets no one chat.
    const ns::Rect button = ctrl()->sendtoUserSelectButton()->frame();
    ctrl()->showChattoWithSelectionButton();
    ctrl()->showChattoWithLabel("To:", "Ann");
    EXPECT_TRUE(ctrl()->sendToInfo()->isHidden());
    EXPECT_EQ(ctrl()->sendtoUserSelectButton()->frame(), button);

    core().setAnswer("IRnxConfStatus", 0, 19, 1);
    ctrl()->onAttendeeChatPrivilegeChanged();
    EXPECT_TRUE(ctrl()->disabledByHostLabel()->isHidden());
    EXPECT_FALSE(input()->enclosingScrollView()->isHidden());
    EXPECT_TRUE(input()->isEditable());
    EXPECT_FALSE(ctrl()->sendToInfo()->isHidden());
}

TEST_F(ChatInputTest, TheButtonFormNamesTheReceiverWithinItsWidthsAndSpeaksTheSentence)
{
    // The width checks below measure up to the left edge of the file button, so file transfer is
    // switched on before the meeting is ready.
    core().setAnswer("IRnxConfContext", 0, 135, 1);  // file transfer
    meetingReady();
    KXChatInMeetingWindowCtrl* c = ctrl();
    EXPECT_EQ(c->theOldCheckedUser()->userID(), 0);
    EXPECT_TRUE(c->theOldCheckedUser()->isListItemChecked());
    EXPECT_FALSE(c->sendtoUserSelectButton()->isHidden());
    EXPECT_EQ(c->sendtoUserSelectButton()->title(), "Everyone");
    EXPECT_EQ(c->sendToInfo()->accessibilityValue().stringValue(), "To: Everyone");
    EXPECT_EQ(c->sendtoRightLabel()->stringValue(), "");
    EXPECT_GE(c->sendtoUserSelectButton()->frame().size.width, 60);
    EXPECT_TRUE(c->sendButton()->isEnabled());

    // A participant: " (Privately)" in red after the button, the check mark moves.
    KLChatListUserInfo* everyone = c->theOldCheckedUser();
    // The entry checked so far was kept in a plain pointer, so that its mark can be read after the
    // selection moves. It is not owned here, and is read before the list is next updated.
    selectReceiver(int(kAnn));
    EXPECT_FALSE(everyone->isListItemChecked());
    EXPECT_EQ(c->theOldCheckedUser()->userID(), int(kAnn));
    EXPECT_EQ(c->sendtoUserSelectButton()->title(), "Ann");
    EXPECT_EQ(c->sendtoRightLabel()->stringValue(), " (Privately)");
    // Index 0 is the leading space of the suffix; index 1 is its opening parenthesis, the first
    // visible character.
    auto colour = c->sendtoRightLabel()->attributedStringValue()->attributeAt(ns::ForegroundColorAttributeName, 1);
    EXPECT_EQ(colour.objectAs<ns::Color>()->hexString(), "#E64E4E");
    // The spoken value joins the name and the suffix without the parentheses, so a screen reader
    // gets one sentence instead of three separate controls.
    EXPECT_EQ(c->sendToInfo()->accessibilityValue().stringValue(), "To: Ann  Privately");
    const ns::Rect button = c->sendtoUserSelectButton()->frame();
    EXPECT_EQ(c->sendtoRightLabel()->frame().origin.x, button.origin.x + button.size.width);

    // A short name keeps 60 points.
    conf().addUser(11, "Al");
    // The participant joined after the meeting became ready, so the list has to be refreshed
    // before the new id can be selected.
    c->updateUserList();
    selectReceiver(11);
    EXPECT_EQ(c->sendtoUserSelectButton()->frame().size.width, 60);

    // A name too long never pushes the suffix past the file button.
    conf().addUser(12, "Maximiliana Bartholomew-Featherstonehaugh of the Far Northern Reaches");
    c->updateUserList();
    selectReceiver(12);
    const ns::Rect wide = c->sendtoUserSelectButton()->frame();
    // The button gets what is left once the suffix has its full width. With the file button at x
    // 300, this button at 40 and a suffix 70 wide, that would be 300 - 40 - 70 = 190 points.
    EXPECT_DOUBLE_EQ(wide.size.width, c->fileButton()->frame().origin.x - wide.origin.x -
                                          c->sendtoRightLabel()->frame().size.width);

    // A narrower chat narrows the button with it.
    ns::Rect pane = c->chatInfoView()->frame();
    pane.size.width -= 80;
    c->chatInfoView()->setFrame(pane);
    // Gives any layout work queued by the resize a chance to run before the new frame is read.
    ns::RunLoop::main().runUntilIdle();
    const ns::Rect narrow = c->sendtoUserSelectButton()->frame();
    EXPECT_LT(narrow.size.width, wide.size.width);
    EXPECT_DOUBLE_EQ(narrow.size.width, c->fileButton()->frame().origin.x - narrow.origin.x -
                                            c->sendtoRightLabel()->frame().size.width);
}

TEST_F(ChatInputTest, TheLabelFormAndTheAttendeePlaceholders)
{
    conf().qaSim().addAttendee(kZed, "Zed");
    webinarReady(false, true);
    KXChatInMeetingWindowCtrl* c = ctrl();
    // Receivers of an attendee: all panelists and everyone, shown as buttons.
    EXPECT_EQ(input()->placeHolderString(), "Your text can only be seen by panelists");
    // The placeholder tells attendees who will read their words, so it has to change together with
    // the receiver.
    selectReceiver(0);
    EXPECT_EQ(input()->placeHolderString(), "Your text can be seen by panelists and other attendees");

    // Limited to panelists: one label, whatever the list holds.
    core().setAnswer("IRnxConfStatus", 0, 19, 2);
    // No privilege notice is sent here; selecting a receiver is what makes the line take up the
    // new limit.
    selectReceiver(1);
    EXPECT_TRUE(c->sendToInfo()->isHidden());
    EXPECT_TRUE(c->sendtoUserSelectButton()->isHidden());
    EXPECT_EQ(c->sendtoRightLabel()->stringValue(), "To: All panelists");
    EXPECT_EQ(input()->placeHolderString(), "Your text can only be seen by panelists");
    // With the "To:" text and the button hidden, the label starts where that text stood and may
    // run as far as the file button.
    EXPECT_EQ(c->sendtoRightLabel()->frame().origin.x, c->sendToInfo()->frame().origin.x);
    EXPECT_EQ(c->sendtoRightLabel()->frame().size.width,
              c->fileButton()->frame().origin.x - c->sendToInfo()->frame().origin.x);
    EXPECT_EQ(c->sendtoRightLabel()->toolTip(), "");

    // A private receiver in the label form: red suffix, the whole text as
    // tool tip when it does not fit.
    auto zed = ns::make<KLChatListUserInfo>(int32_t(kZed), KLChatListUserInfo::kRoleAttendee);
    // This entry is built by hand because an attendee's own list offers no other attendee. The
    // local reference keeps it alive while the controller works with it.
    c->updateUIForSelectedCtroller(zed.get());
    c->showChattoWithLabel("To:", "Zedekiah Featherstonehaugh-Montgomery of the Outer Isles");
    const std::string text = c->sendtoRightLabel()->stringValue();
    // The name comes from the argument, not from the entry, whose own name is Zed. Two spaces
    // stand before the suffix.
    EXPECT_EQ(text, "To: Zedekiah Featherstonehaugh-Montgomery of the Outer Isles  (Privately)");
    EXPECT_EQ(c->sendtoRightLabel()->toolTip(), text);
    auto attributed = c->sendtoRightLabel()->attributedStringValue();
    // The last character is the closing parenthesis, so its colour shows that the red reaches the
    // end of the suffix.
    EXPECT_EQ(attributed->attributeAt(ns::ForegroundColorAttributeName, attributed->length() - 1)
                  .objectAs<ns::Color>()
                  ->hexString(),
              "#E64E4E");
}

TEST_F(ChatInputTest, AWebinarHostsAttendeeReceiverCopiesToAllPanelists)
{
    conf().qaSim().addAttendee(kZed, "Zed");
    webinarReady(true, false);
    ctrl()->setCanChat2WebinarAttendee(kZedJid);
    selectReceiver(int(kZed));
    EXPECT_TRUE(ctrl()->isCCToAllString());
    EXPECT_EQ(ctrl()->sendtoRightLabel()->stringValue(), "and all panelists");
    // The visible label says "and all panelists", but the spoken value lists both receivers
    // separated by a comma.
    EXPECT_EQ(ctrl()->sendToInfo()->accessibilityValue().stringValue(), "To: Zed, All panelists");
    // Choosing a panelist must also drop the copy, or a message meant for one person would still
    // count as copied to all.
    selectReceiver(int(kAnn));  // a panelist
    EXPECT_FALSE(ctrl()->isCCToAllString());
}

TEST_F(ChatInputTest, TheChosenPrivilegeItemReadsCheckedMenuItem)
{
    core().setAnswer("IRnxConfStatus", 0, 2, 1);  // host
    core().setAnswer("IRnxConfStatus", 0, 19, 3);  // host only
    meetingReady();
    ctrl()->moreButtonClicked();
    EXPECT_EQ(ctrl()->send2HostOnlyMenuItem()->accessibilityRoleDescription(), "checked, menu item");
    // The choices exclude one another, so the other three items must read as plain menu items.
    for (KLCustomMenuButton* item : {ctrl()->send2NoneMenuItem(), ctrl()->send2HostAndPublicMenuItem(),
                                     ctrl()->send2EveryoneMenuItem()})
        EXPECT_EQ(item->accessibilityRoleDescription(), "menu item");
}

// --- Entries, their cell and the outline --------------------------------------------------------------------

TEST_F(ChatInputTest, EntriesNameThemselvesByIdAndRole)
{
    conf().qaSim().addAttendee(kZed, "Zed");
    conf().qaSim().addAttendee(21, "");
    meetingReady();
    struct Case {
        int32_t id;
        int32_t role;
        bool host;
        bool coHost;
        // An optional keeps "no name" apart from an empty name, which the separator entry has; the
        // suffix is absent in the same way for entries without a role to show.
        std::optional<std::string> name;
        std::optional<std::string> suffix;
    };
    // Host wins over co-host, and co-host wins over the panelist role 3. The flags have no effect
    // on the entries for everyone, all panelists or an attendee, so some of those rows set them to
    // show that no suffix appears. Id 99 belongs to nobody in the meeting and gets neither name
    // nor suffix.
    const Case cases[] = {
        {0, 1, false, false, "Everyone", std::nullopt},
        {0, 5, true, false, "All panelists and attendees", std::nullopt},
        {0, 6, false, false, "All panelists and attendees", std::nullopt},
        {1, 2, false, true, "All panelists", std::nullopt},
        {-999, 0, false, false, "", std::nullopt},
        {int32_t(kZed), 4, true, false, "Zed", std::nullopt},
        {21, 4, false, false, std::nullopt, std::nullopt},
        {int32_t(kAnn), 0, true, true, "Ann", " (host)"},
        {int32_t(kAnn), 3, false, true, "Ann", " (co-host)"},
        {int32_t(kAnn), 3, false, false, "Ann", " (panelist)"},
        {int32_t(kAnn), 0, false, false, "Ann", std::nullopt},
        {99, 0, false, false, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + "/" + std::to_string(c.role));
        auto entry = ns::make<KLChatListUserInfo>(c.id, c.role);
        entry->setIsHost(c.host);
        entry->setIsCoHost(c.coHost);
        EXPECT_EQ(entry->userName(), c.name);
        EXPECT_EQ(entry->userRole(), c.suffix);
    }
}

// The texts and fills an entry's cell draws in a row 26 high and w wide.
ns::Ref<ns::GraphicsContext> drawEntry(KLChatListUserInfo& entry, double width, double height = 26)
{
    // The cell is drawn on its own, without the outline view, so the result depends on the entry
    // and the frame alone.
    auto cell = ns::make<KXChatUserItemCell>();
    cell->setRepresentedObject(ns::Value(ns::protect(&entry)));
    auto context = ns::GraphicsContext::create(ns::Size(width, height), true);
    // Makes the context the current drawing target until the function returns; the cell is not
    // handed a context directly.
    ns::GraphicsContext::Scope scope(context);
    cell->drawInteriorWithFrame(ns::Rect(0, 0, width, height), nullptr);
    return context;
}

// Returns the strings in drawing order and skips fills and strokes, so the check mark and the
// separator have to be checked through dump().
std::vector<std::string> drawnTexts(const ns::GraphicsContext& context)
{
    std::vector<std::string> out;
    for (const ns::DrawOp& op : context.ops()) {
        if (const auto* text = op.as<ns::DrawOp::Text>())
            out.push_back(text->text->string());
    }
    return out;
}

TEST_F(ChatInputTest, TheCellCutsTheNameKeepingTheRoleWholeAndMarksTheReceiver)
{
    conf().addUser(12, "Maximiliana Bartholomew-Featherstonehaugh");
    meetingReady();
    auto host = ns::make<KLChatListUserInfo>(12, 0);
    host->setIsHost(true);
    host->setIsListItemChecked(true);
    auto context = drawEntry(*host, 200);
    const auto texts = drawnTexts(*context);
    // Name and role are drawn as one string, so the width measured below covers both.
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_TRUE(ns::str::hasSuffix(texts[0], "... (host)")) << texts[0];
    ns::Ref<ns::Font> font = ns::Font::systemFont(13);
    // 44 of the 200 points are not available to the text, which leaves 156 for the cut name, the
    // dots and the role together.
    EXPECT_LE(font->widthOfString(texts[0]), 200 - 44);
    // "... (host)" is 10 characters long. What stands before it must be the start of the real
    // name, so characters may be lost from its end but nowhere else.
    EXPECT_TRUE(ns::str::hasPrefix("Maximiliana Bartholomew-Featherstonehaugh", texts[0].substr(0, texts[0].size() - 10)));
    EXPECT_TRUE(host->shouldShowTooltip());
    const std::string dump = context->dump();
    EXPECT_NE(dump.find("strokePath path[M 8 14 L 11 17 L 16 11] color=#444444 width=1.5 cap=round"),
              std::string::npos)
        << dump;

    // One character that is still too wide stays, "..." after it.
    conf().addUser(13, "W");
    // At 60 points just 60 - 44 = 16 remain for text, less than the role alone needs. The name is
    // still not cut to nothing.
    auto narrow = ns::make<KLChatListUserInfo>(13, 3);
    EXPECT_EQ(drawnTexts(*drawEntry(*narrow, 60)), (std::vector<std::string>{"W... (panelist)"}));

    // A separator is one line of F0F0F0 in the row's middle.
    auto separator = ns::make<KLChatListUserInfo>(-999, 0);
    EXPECT_EQ(drawEntry(*separator, 200, 3)->dump(), "fillRect {{0, 1}, {200, 1}} color=#F0F0F0 flipped\n");

    // A participant who left: no text, the tool-tip flag as it was.
    auto gone = ns::make<KLChatListUserInfo>(99, 0);
    // Set beforehand because a new entry's flag could not show whether drawing had left it alone
    // or cleared it.
    gone->setShouldShowTooltip(true);
    EXPECT_TRUE(drawnTexts(*drawEntry(*gone, 200)).empty());
    EXPECT_TRUE(gone->shouldShowTooltip());
    // A short name without a role needs no tool tip.
    auto ann = ns::make<KLChatListUserInfo>(int32_t(kAnn), 0);
    // Starts from the same state as the entry above, but here drawing succeeds and must clear the
    // flag.
    ann->setShouldShowTooltip(true);
    EXPECT_EQ(drawnTexts(*drawEntry(*ann, 200)), (std::vector<std::string>{"Ann"}));
    EXPECT_FALSE(ann->shouldShowTooltip());
}

TEST_F(ChatInputTest, ReturnOnTheReceiverListActsAsAClick)
{
    meetingReady();
    KXChatUserOutlineView* list = ctrl()->listOutlineView();
    EXPECT_TRUE(list->acceptFirstReponse());
    EXPECT_TRUE(list->acceptsFirstResponder());
    EXPECT_TRUE(list->drawHighlight());
    ASSERT_EQ(list->numberOfRows(), 2);
    // False replaces the selection instead of extending it. Row 1 is Ann, as the id after Return
    // confirms.
    list->selectRowIndexes(ns::IndexSet(1), false);
    EXPECT_EQ(ctrl()->selectID(), 0) << "selecting alone changes nothing";
    // The event has no window because it goes straight to keyDown, without being routed through
    // the focus.
    auto key = ns::Event::keyEvent(ns::EventType::KeyDown, KXChatUserOutlineView::kReturnKeyCode, "\r", nullptr);
    list->keyDown(*key);
    EXPECT_EQ(ctrl()->selectID(), int(kAnn));
    EXPECT_EQ(ctrl()->sendtoUserSelectButton()->title(), "Ann");

    // Its selected row is painted light blue under the cell.
    auto context = ns::GraphicsContext::create(list->bounds().size, true);
    {
        // The inner block ends the scope, and with it the drawing, before the recorded operations
        // are read.
        ns::GraphicsContext::Scope scope(context);
        list->drawRect(list->bounds());
    }
    // The rectangle is taken from the outline itself, so the check still holds if the row height
    // or spacing changes.
    const std::string highlight = "fillRect " + ns::toString(list->rectOfRow(1)) + " color=#EBF7FF";
    EXPECT_NE(context->dump().find(highlight), std::string::npos)
        << context->dump();
}

TEST_F(ChatInputTest, PictureOfTheReceiverListWithACutHostAndTheCheckedEntry)
{
    conf().addUser(12, "Maximiliana Bartholomew-Featherstonehaugh");
    conf().user(12)->set(37, 1);
    meetingReady();
    selectReceiver(int(kAnn));
    // The height fits three rows of 26 points, 3 * 26 = 78: everyone, Ann and the participant with
    // the long name.
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 240, 78), ns::WindowStyleMask::Borderless);
    // The local reference owns the window; without this, close() would release it as well, and the
    // reference would then release it a second time.
    window->setReleasedWhenClosed(false);
    KXChatUserOutlineView* list = ctrl()->listOutlineView();
    // Adding the scroll view to the new window takes it out of its old parent, so a reference
    // keeps it alive during the move.
    ns::Ref<ns::View> holder = ns::protect(list->enclosingScrollView());
    window->contentView()->addSubview(holder);
    holder->setFrame(window->contentView()->bounds());
    // Reloaded after the move so that the rows are built for the new width, where the long name
    // has to be cut.
    list->reloadData();
    window->orderFront();
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(rendertest::matchesGolden(render::WindowPicture::of(*window, 2),
                                          testpaths::source("tests/conf_ui_module/chat/golden/receiver-list.png")));
    window->close();
}

} // namespace
} // namespace confuitest
