// The new-chat member picker through the signed-in module and the
// simulated core: the new chat's page carries the picker at its top and
// follows its height; typing lists local matches at once and the server's
// after a pause; picked people become tokens that are never listed again;
// the keys act on the shared member list; the list sits under the typed
// term; VoiceOver users hear the results. Also the recipients field on its
// own (terms, tokens, group name, selection painting) and the first-use
// bubble of the chat list.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "channels/KLChatsInviteTextView.h"
#include "chats/KLChatsMgr.h"
#include "chats/composer/KLChatsAtListRowView.h"
#include "chats/composer/KLChatsAtListWindowCtrl.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsInviteContainerViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/tab/KLFirstUseView.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserAvatarView.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLChatInviteCell.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ca/ShapeLayer.h"
#include "ns/Application.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Format.h"
#include "ns/LayoutManager.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/ScrollView.h"
#include "ns/TextField.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

using PickerIds = std::vector<std::string>;
// The tests find a search in the recorder by interface name, an index of 0 and the slot below. If
// one of the three no longer fits the picker's server call, remoteSearches() stays at 0, and the
// tests that expect no search would go on passing.
constexpr const char* kPickerMessenger = "IKeloMessenger";
constexpr int kPickerRemoteSlot = 45;

// Signs in through the base fixture, seeds the people and opens a new chat. The raw pointers are
// borrowed from the chat manager and its controllers, so a test must not use them once the new
// chat is gone. The member list is different: it is one shared window, reached through atList().
class NewChatPickerTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since fire() and the chat manager need the signed-in
        // module. The people are seeded before the chat list opens. Ann and Anna match "ann"
        // locally and Bob does not, which gives that term a fixed local answer of two.
        NewCommonAPITest::SetUp();
        fire("im-set", {"buddy", "ann@x", "name=Ann Lee"});
        fire("im-set", {"buddy", "anna@x", "name=Anna Bell"});
        fire("im-set", {"buddy", "bob@x", "name=Bob Stone"});
        // Known to the server only: no local match finds them.
        fire("im-set", {"buddy", "annex@x", "name=Annex Far", "listed=0"});
        // The bot and the room system carry "ann" in their names as Annex does. A search for "ann"
        // could therefore bring all three, and only the picker's own filter explains why Annex
        // alone is added.
        fire("im-set", {"buddy", "annbot@x", "name=Ann Bot", "listed=0", "robot=1"});
        fire("im-set", {"buddy", "annroom@x", "name=Ann Room", "listed=0", "room=1"});
        chats_ = KLNewCommonAPI::chatMgr();
        ASSERT_TRUE(chats_);
        list_ = showChatsTabWithRecent(chats_, {"bob@x"});
        ASSERT_TRUE(list_);
        list_->newChat();
        // The loop gets time for whatever newChat() leaves to a later turn before the new chat's
        // controller is looked up by its fixed session ID. The assertions after it stop a test
        // early instead of letting it run on null pointers.
        ns::RunLoop::main().runFor(0.3);
        composer_ = chats_->getSessionCtrlByID(KLChatsSessionViewCtrl::kNewChatSessionID);
        ASSERT_TRUE(composer_);
        content_ = composer_->msgContentViewCtrl();
        picker_ = content_->memberPicker();
        ASSERT_TRUE(picker_);
        text_ = picker_->inviteTextView();
        ASSERT_TRUE(text_);
        // Calls made while signing in and opening the chat are forgotten, so each test counts
        // searches from zero.
        core().recorder().clear();
    }
    void TearDown() override
    {
        // The VoiceOver switch, the record of spoken texts and the shared list window are static
        // state that outlives a test. They are reset before the base fixture tears the module
        // down; otherwise the next test could start with speech on or with an old list.
        KLAXHelper::setVoiceOverOn(false);
        KLSpeecher::resetForTesting();
        KLChatsAtListWindowCtrl::releaseShared();
        NewCommonAPITest::TearDown();
    }
    static KLChatsAtListWindowCtrl* atList() { return KLChatsAtListWindowCtrl::defaultWindowController(); }
    static PickerIds listed()
    {
        // IDs come in row order. A hidden list counts as empty whatever data it still holds, so an
        // empty result means "nothing shown" and not "no data".
        PickerIds ids;
        if (!atList()->isWindowVisible())
            return ids;
        for (const auto& buddy : atList()->getData())
            ids.push_back(buddy->m_jID);
        return ids;
    }
    size_t remoteSearches() { return core().recorder().count(kPickerMessenger, 0, kPickerRemoteSlot); }
    std::string lastRemoteKey()
    {
        // The search term is the call's first argument. Without a call the result is empty text,
        // so a comparison with a real term fails plainly instead of reading from an empty vector.
        const auto calls = core().recorder().callsTo(kPickerMessenger, 0, kPickerRemoteSlot);
        return calls.empty() ? std::string() : calls.back().arguments.at(0).toString();
    }
    // Inserts the whole text as one edit at the caret. type("ann") is thus one change of the term,
    // while type("a") followed by type("n") makes two, which matters where the search pause or the
    // spoken result restarts with each change.
    void type(const std::string& text) { text_->insertText(text); }
    // Picks the selected member with Return; the token comes 0.1 s later.
    void pickWithReturn()
    {
        text_->doCommandBySelector("insertNewline:");
        // 0.15 s outlasts the token's 0.1 s delay but is too short for the server search, which
        // the tests below see only after more than 0.4 s.
        ns::RunLoop::main().runFor(0.15);
    }

    KLChatsMgr* chats_ = nullptr;
    KLChatsMainListViewController* list_ = nullptr;
    KLChatsSessionViewCtrl* composer_ = nullptr;
    KLChatSessionContentViewCtrl* content_ = nullptr;
    KLChatsInviteContainerViewCtrl* picker_ = nullptr;
    KLChatsInviteTextView* text_ = nullptr;
};

TEST_F(NewChatPickerTest, TheNewChatCarriesThePickerAtItsTopAndFollowsItsHeight)
{
    ns::View* page = content_->view();
    ns::View* strip = picker_->view();
    ASSERT_EQ(strip->superview(), page);
    ASSERT_TRUE(page->window()) << "the new chat's page is on screen";
    // The page's y axis points up, so origin plus height is the strip's top edge. When that equals
    // the page's height, the strip touches the top, and growth has to go downwards.
    const auto pinnedAtTop = [&] { return strip->frame().origin.y + strip->frame().size.height; };
    EXPECT_EQ(strip->frame().size.height, KLChatsInviteContainerViewCtrl::kMinHeight);
    EXPECT_DOUBLE_EQ(pinnedAtTop(), page->bounds().size.height);
    EXPECT_EQ(strip->frame().size.width, page->bounds().size.width);
    EXPECT_EQ(page->window()->firstResponder(), text_) << "the token field takes the keys";
    EXPECT_EQ(picker_->toField()->stringValue(), "To:");
    EXPECT_EQ(picker_->closeButton()->accessibilityLabel(), "Close");
    EXPECT_EQ(text_->accessibilityLabel(), "Enter members to invite, Search by name");

    // One line stays at 40; more lines grow the strip, which stays pinned.
    type("zz");
    // No seeded person has a "z" in the name or the address, so this typing tests the height
    // without a member list coming up.
    EXPECT_EQ(strip->frame().size.height, 40);
    std::vector<double> heights;
    for (int line = 0; line < 40; ++line) {
        type(" zzzz zzzz zzzz zzzz zzzz zzzz zzzz zzzz zzzz zzzz zzzz zzzz zzzz");
        heights.push_back(strip->frame().size.height);
        EXPECT_DOUBLE_EQ(pinnedAtTop(), page->bounds().size.height);
    }
    // How many words fit on a line depends on the page's width, so no exact height is expected for
    // one pass. Four passes must have wrapped at least once. After that a pass may leave the
    // height equal, when it fills a line or the cap is reached, but may not shrink it.
    EXPECT_GT(heights[3], 40);
    for (size_t i = 1; i < heights.size(); ++i)
        EXPECT_GE(heights[i], heights[i - 1]);
    // The two bounds belong together: the upper one holds the cap, and the lower one proves that
    // the loop typed enough to come near it. Without the lower one, a strip that stopped growing
    // early would pass.
    EXPECT_LE(heights.back(), KLChatsInviteContainerViewCtrl::kMaxHeight);
    EXPECT_GT(heights.back(), 250) << "the strip grew close to its largest";
    // Past the largest height the strip keeps it and shows the end of the
    // text when the typing happened there.
    const double kept = strip->frame().size.height;
    type(" tail");
    EXPECT_EQ(strip->frame().size.height, kept);
    auto* scroll = dynamic_cast<ns::ScrollView*>(text_->enclosingScrollView());
    ASSERT_TRUE(scroll);
    // The visible part's origin plus its height is its far edge in the text view. When that meets
    // the view's full height, the end of the text is in sight; one point is left for rounding.
    const ns::Rect shown = scroll->documentVisibleRect();
    EXPECT_NEAR(shown.origin.y + shown.size.height, text_->frame().size.height, 1);
    EXPECT_TRUE(picker_->shouldAutoScroll());
    // An empty range at 0 puts the caret before all the text. The next insertion then happens far
    // from the end, where scrolling down would take the typed place out of view.
    text_->setSelectedRange(ns::Range{0, 0});
    type("x");
    EXPECT_FALSE(picker_->shouldAutoScroll()) << "typing at the start is not at the end";
}

TEST_F(NewChatPickerTest, LocalMatchesShowAtOnceAndTheServerIsAskedAfterAPauseForLongerTerms)
{
    type("a");
    type("n");
    EXPECT_EQ(listed(), (PickerIds{"ann@x", "anna@x"})) << "local matches at once";
    EXPECT_EQ(atList()->listType(), KLChatsAtListWindowCtrl::kListTypeNewChat);
    EXPECT_EQ(atList()->window()->parentWindow(), text_->window()) << "attached above the main window";
    ns::RunLoop::main().runFor(1);
    EXPECT_EQ(remoteSearches(), 0u) << "two characters search locally only";

    // The waits narrow the pause down. "ann" is 0.4 s old when "e" is typed; another 0.4 s later
    // 0.8 s have passed since "ann" but only 0.4 s since "anne", and still nothing is asked. At
    // 0.6 s after "anne" there is one call. So the pause lies between 0.4 and 0.6 s, and "ann"
    // itself was not asked for.
    type("n");
    ns::RunLoop::main().runFor(0.4);
    EXPECT_EQ(remoteSearches(), 0u);
    type("e");
    ns::RunLoop::main().runFor(0.4);
    EXPECT_EQ(remoteSearches(), 0u) << "each key restarts the pause";
    ns::RunLoop::main().runFor(0.2);
    EXPECT_EQ(remoteSearches(), 1u);
    EXPECT_EQ(lastRemoteKey(), "anne");

    // "anne" matches nobody locally: the list closes; the server's answer
    // (Annex) brings it back, without bots or room systems.
    ns::RunLoop::main().runFor(0.1);
    EXPECT_EQ(listed(), (PickerIds{"annex@x"}));
}

TEST_F(NewChatPickerTest, ServerAnswersAreAddedBehindTheLocalOnesAndLateOnesAreDropped)
{
    type("ann");
    EXPECT_EQ(listed(), (PickerIds{"ann@x", "anna@x"}));
    // Moves from row 0 to row 1 before the answer comes. Row 0 is where a fresh list starts, so
    // only another row can show that adding Annex kept the selection.
    atList()->selectNextUser();
    ns::RunLoop::main().runFor(0.6);
    EXPECT_EQ(listed(), (PickerIds{"ann@x", "anna@x", "annex@x"})) << "the bot and the room system stay out";
    EXPECT_EQ(atList()->selectedRow(), 1) << "the selection is kept";

    // Answers held back: the one for the older term arrives late.
    core().setAnswer(kPickerMessenger, 0, kPickerRemoteSlot, ns::Value(false));
    // With the answer set to false the simulated core is to send no result of its own, so the test
    // decides when each one arrives. The field is emptied first to start a new term; "ann" and
    // then "anna" each get 0.6 s, long enough for both searches to be sent.
    text_->setString(std::string());
    type("ann");
    ns::RunLoop::main().runFor(0.6);
    type("a");
    ns::RunLoop::main().runFor(0.6);
    EXPECT_EQ(picker_->searchKey(), "anna");
    EXPECT_EQ(listed(), (PickerIds{"anna@x"}));
    // From here the test plays the server by calling the user module's answer entry directly. Its
    // second argument is the term the answer belongs to, which the picker has to compare with its
    // current "anna".
    KLUserModule* users = KLUserModule::shareInstance();
    users->didSearchBuddyKeyJids(0, "ann", {"annex@x"});
    EXPECT_EQ(listed(), (PickerIds{"anna@x"})) << "an answer for an older term changes nothing";
    // The term is the current one this time, but Anna is already listed and the other is a bot, so
    // nobody is left to add.
    users->didSearchBuddyKeyJids(0, "anna", {"anna@x", "annbot@x"});
    EXPECT_EQ(listed(), (PickerIds{"anna@x"})) << "an answer that adds nobody changes nothing";
    // The term goes back to "ann" and on to "anna" again, and the wait lets its search go out
    // anew. The answer that follows therefore belongs to a fresh search and brings a person who is
    // not yet listed.
    text_->deleteBackward();
    type("a");
    ns::RunLoop::main().runFor(0.6);
    users->didSearchBuddyKeyJids(0, "anna", {"annex@x"});
    EXPECT_EQ(listed(), (PickerIds{"anna@x", "annex@x"}));
}

TEST_F(NewChatPickerTest, PickedPeopleBecomeTokensAndAreNeverListedAgain)
{
    // No token means no value at all rather than a dictionary with an empty list, so callers must
    // test the optional before reading "jids" or "name".
    EXPECT_FALSE(content_->getNewChatMembersInfo()) << "nothing chosen yet";
    type("ann");
    pickWithReturn();
    EXPECT_FALSE(atList()->isWindowVisible());
    ASSERT_TRUE(text_->inviteCellAtIndex(0));
    EXPECT_EQ(text_->inviteCellAtIndex(0)->jid(), "ann@x");
    // These three bytes are U+FFFC, the object replacement character. A token takes up exactly one
    // character of the text, so ranges behind it shift by one per token, however long the person's
    // name is.
    EXPECT_EQ(text_->string(), "\xEF\xBF\xBC");

    // Neither the local nor the server's matches list Ann again.
    type("ann");
    EXPECT_EQ(listed(), (PickerIds{"anna@x"}));
    ns::RunLoop::main().runFor(0.6);
    // Row 0 is now Anna and row 1 Annex. The click below takes row 1, so the second token is
    // someone known only through the server's answer.
    EXPECT_EQ(listed(), (PickerIds{"anna@x", "annex@x"}));
    // A click in the list picks too.
    atList()->clickUserAtRow(1);
    ns::RunLoop::main().runFor(0.3);
    ASSERT_TRUE(text_->inviteCellAtIndex(1));
    EXPECT_EQ(text_->inviteCellAtIndex(1)->jid(), "annex@x");

    const std::optional<ns::Dict> members = content_->getNewChatMembersInfo();
    ASSERT_TRUE(members);
    // The IDs keep the order of the tokens in the field, Ann before Annex. The proposed name
    // follows the same order and ends with the signed-in user, who is not among the IDs.
    EXPECT_EQ(members->at("jids"), (ns::Value(ns::Array{ns::Value("ann@x"), ns::Value("annex@x")})));
    EXPECT_EQ(members->at("name").toString(), "Ann Lee, Annex Far & " + KLNewCommonAPI::myName());
    // Chosen members keep the abandoned new chat in the list.
    list_->openChatSessionWithID("bob@x", false, true);
    list_->relocateNewChatInRecentChats();
    EXPECT_TRUE(list_->getNodeByID(KLChatsSessionIDs::kNewChat));
}

TEST_F(NewChatPickerTest, TheKeysActOnTheListAndReturnNeverBreaksALine)
{
    struct KeyCase {
        const char* selector;
        bool listShown;
        bool handled;
        bool listShownAfter;
        // The row is compared only when this is 0 or more. -1 and -2 are treated alike: both turn
        // the check off for cases that end with the list closed.
        int64_t selectedAfter;
    };
    // A handled key does not reach the text view's own action. Without the list, Escape and the
    // arrows are left to the text view, while Return and Backtab are still swallowed so that they
    // insert nothing. Moving up from row 0 stays at 0. Return with the list shown is not in the
    // table, because it picks someone; the end of the test covers it.
    const KeyCase cases[] = {
        {"cancelOperation:", true, true, false, -1},   {"cancelOperation:", false, false, false, -2},
        {"moveDown:", true, true, true, 1},           {"moveDown:", false, false, false, -2},
        {"moveUp:", true, true, true, 0},             {"moveUp:", false, false, false, -2},
        {"insertNewline:", false, true, false, -2},   {"insertTab:", true, true, true, 0},
        {"insertBacktab:", false, true, false, -2},   {"deleteWordBackward:", true, false, true, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(std::string(c.selector) + (c.listShown ? " with the list" : " without the list"));
        // Each case starts from an empty field, so "ann" is a new term, the list opens again and
        // row 0 is selected. The assertion on the list's visibility checks this starting state
        // before the key is tried.
        text_->setString(std::string());
        type("ann");
        if (!c.listShown)
            atList()->close();
        ASSERT_EQ(atList()->isWindowVisible(), c.listShown);
        // The delegate method is called directly, since doCommandBySelector() on the text view
        // would not show whether the key counted as handled.
        EXPECT_EQ(picker_->textViewDoCommandBySelector(text_, c.selector), c.handled);
        EXPECT_EQ(atList()->isWindowVisible(), c.listShownAfter);
        if (c.selectedAfter >= 0) {
            EXPECT_EQ(atList()->selectedRow(), c.selectedAfter);
        }
        // Every typed "ann" leaves a delayed startSearch behind. It is cancelled so that it cannot
        // fire while a later step lets the loop run.
        ns::cancelPerforms(picker_, "startSearch");
    }

    // Return through the token field itself: never a line break.
    text_->setString(std::string());
    // "bo" matches Bob, so the list has to be closed by hand before Return is tried without it.
    // The added "b" changes the term, which brings the list back for the second Return, the one
    // that picks.
    type("bo");
    atList()->close();
    text_->doCommandBySelector("insertNewline:");
    EXPECT_EQ(text_->string(), "bo");
    type("b");
    ASSERT_TRUE(atList()->isWindowVisible());
    pickWithReturn();
    EXPECT_EQ(text_->string().find('\n'), std::string::npos);
    ASSERT_TRUE(text_->inviteCellAtIndex(0));
    EXPECT_EQ(text_->inviteCellAtIndex(0)->jid(), "bob@x");
}

TEST_F(NewChatPickerTest, TheListDrawsItsMembersAndReturnStartsTheChatWithTheClickedOne)
{
    // The new chat's page offers its text to write below the list.
    KLChatsInputTextView* message = composer_->inputViewCtrl()->inputTextView();
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->isDescendantOf(composer_->inputContainerView()));
    EXPECT_EQ(message->accessibilityLabel(), "Type message");

    type("an");
    ASSERT_TRUE(atList()->isWindowVisible());
    // This is a reference to the list's own rows and not a copy, so the same variable shows the
    // moved highlight further down. The rows, and the plain pointer to Anna's, are good only as
    // long as the list keeps these row views.
    const auto& rows = atList()->rowViews();
    ASSERT_EQ(rows.size(), atList()->getData().size());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(atList()->window()->frame().size.height, 2 * KLChatsAtListWindowCtrl::kRowPitch + KLChatsAtListWindowCtrl::kWindowExtra);
    KLChatsAtListRowView* anna = nullptr;
    // Each row is matched to its person through its own index, not through its place in the loop.
    // A row that shows one person's name with another's avatar would fail here.
    for (const auto& row : rows) {
        const KLBuddyAdapter& buddy = *atList()->getData().at(row->row());
        SCOPED_TRACE(buddy.m_jID);
        EXPECT_EQ(row->nameField()->stringValue(), buddy.m_screenName);
        EXPECT_EQ(row->accessibilityLabel(), buddy.m_screenName);
        EXPECT_EQ(row->avatarView()->jid(), buddy.m_jID);
        EXPECT_EQ(row->isSelected(), row->row() == 0);
        if (buddy.m_jID == "anna@x")
            anna = row.get();
    }
    ASSERT_TRUE(anna);
    // The keys move the highlight with the selection.
    atList()->selectNextUser();
    EXPECT_TRUE(rows[1]->isSelected());
    EXPECT_FALSE(rows[0]->isSelected());

    // Return with nobody picked hands nothing over and keeps the text editable.
    message->setString("hello");
    message->doCommandBySelector("insertNewline:");
    ns::RunLoop::main().runFor(0.1);
    EXPECT_TRUE(message->isEditable());
    EXPECT_TRUE(list_->getNodeByID(KLChatsSessionIDs::kNewChat));

    // A click on her row, as the pointer gives it, makes her a token.
    ns::RunLoop::main().runFor(1.0);
    // Mouse events are posted in screen coordinates, so the centre of the row is converted from
    // the row's own. The row is still the same one after the second of waiting: "an" has only two
    // characters, so no server search could have added members.
    const ns::Point point = anna->convertPointToScreen(ns::center(anna->bounds()));
    ns::Application::shared().setMouseLocation(point);
    ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDown, point);
    ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseUp, point);
    ns::RunLoop::main().runFor(0.3);
    ASSERT_TRUE(text_->inviteCellAtIndex(0));
    EXPECT_EQ(text_->inviteCellAtIndex(0)->jid(), "anna@x");

    // Return starts the chat with her: her row is selected, the new chat
    // gone, and what was written reached her.
    message->setString("hello");
    // Cleared right before Return, so that the count below covers only what this Return sends and
    // not the earlier attempt with nobody picked.
    core().recorder().clear();
    message->doCommandBySelector("insertNewline:");
    EXPECT_EQ(message->string().find('\n'), std::string::npos);
    ns::RunLoop::main().runFor(0.1);
    const KLChatsSessionHeadInfo* selected = KLChatsMainListViewController::infoOf(list_->selectedItem());
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->sessionID, "anna@x");
    EXPECT_FALSE(list_->getNodeByID(KLChatsSessionIDs::kNewChat));
    // Exactly one call is expected. The text is looked for in the printed form of the first
    // argument, so the check does not depend on where in that argument the message stands.
    const auto sent = core().recorder().callsTo(kPickerMessenger, 0, 232);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].arguments.at(0).description().find("hello"), std::string::npos);
}

TEST_F(NewChatPickerTest, TheListOpensFifteenPointsBelowTheTypedTerm)
{
    type("bob");
    pickWithReturn();
    type("ann");
    ASSERT_TRUE(atList()->isWindowVisible());
    // Bob's token is character 0 and "ann" covers 1 to 3. Had the range started at 0, the list
    // would open under the token instead of under the typed term.
    const ns::Range term = text_->inviteRange();
    EXPECT_EQ(term.location, 1u) << "the term after Bob's token";
    // The term's box on screen, measured through the view's own geometry.
    const ns::Rect inView = text_->boundingRectForRange(term);
    // A null target view converts to window coordinates, and the window then converts those to the
    // screen, where the list's frame is given. On screen y points up, so the list's top edge plus
    // the gap must equal the lower edge of the term.
    const ns::Rect onScreen = text_->window()->convertRectToScreen(text_->convertRectToView(inView, nullptr));
    const ns::Rect placed = atList()->window()->frame();
    EXPECT_DOUBLE_EQ(placed.origin.x, onScreen.origin.x);
    EXPECT_DOUBLE_EQ(placed.origin.y + placed.size.height + KLChatsInviteContainerViewCtrl::kListGap,
                     onScreen.origin.y);
}

TEST_F(NewChatPickerTest, VoiceOverUsersHearTheResultsAndTheSelection)
{
    type("ann");
    ns::RunLoop::main().runFor(0.6);
    EXPECT_TRUE(KLSpeecher::spokenStrings().empty()) << "silent without VoiceOver";

    // Switched on only now, after the same term passed in silence. The field is emptied so that
    // typing makes new updates for the speech to follow.
    KLAXHelper::setVoiceOverOn(true);
    text_->setString(std::string());
    type("an");
    type("n");
    ns::RunLoop::main().runFor(0.4);
    EXPECT_TRUE(KLSpeecher::spokenStrings().empty()) << "spoken 0.5 s after the last update";
    // This makes 0.7 s since the last key: the first result is spoken, once for both edits. The
    // server is asked about 0.5 s after that key, and its answer restarts the speech delay. The
    // next wait reaches 1.3 s and so covers the second text with its 3 results.
    ns::RunLoop::main().runFor(0.3);
    KLUserModule* users = KLUserModule::shareInstance();
    const std::string selectedSuffix = ",selected, button";
    const std::string first = users->buddyVoiceString("ann@x");
    // An empty voice text would make the expected strings below meaningless, because they are put
    // together from it.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(KLSpeecher::spokenStrings(), (std::vector<std::string>{"2 results " + first + selectedSuffix}));
    // The server's answer updates the list: spoken again 0.5 s later.
    ns::RunLoop::main().runFor(0.6);
    EXPECT_EQ(KLSpeecher::spokenStrings(), (std::vector<std::string>{"2 results " + first + selectedSuffix,
                                                                      "3 results " + first + selectedSuffix}));

    KLSpeecher::resetForTesting();
    // Moving the selection speaks at once, with no run loop in between, and names only the person.
    // The record was cleared first, so the counts spoken earlier do not mix in.
    text_->doCommandBySelector("moveDown:");
    EXPECT_EQ(KLSpeecher::spokenStrings(),
              (std::vector<std::string>{users->buddyVoiceString("anna@x") + selectedSuffix}));
}

TEST_F(NewChatPickerTest, TheCloseButtonRemovesTheNewChat)
{
    ASSERT_TRUE(list_->getNodeByID(KLChatsSessionIDs::kNewChat));
    picker_->closeButton()->performClick(nullptr);
    EXPECT_EQ(list_->getNodeByID(KLChatsSessionIDs::kNewChat), nullptr);
}

TEST_F(NewChatPickerTest, ClosingTheNewChatEndsThePickersPendingWork)
{
    // With VoiceOver on, typing can leave both a delayed search and a delayed announcement behind,
    // so cleanUp() has both kinds of work to end.
    KLAXHelper::setVoiceOverOn(true);
    type("ann");
    ASSERT_TRUE(atList()->isWindowVisible());
    EXPECT_GT(ns::pendingPerformCount(picker_), 0u);
    content_->cleanUp();
    EXPECT_EQ(ns::pendingPerformCount(picker_), 0u);
    EXPECT_FALSE(atList()->isWindowVisible());
    // The list window is shared and lives on after this picker. A delegate left in place would
    // have it call into a picker that is gone.
    EXPECT_EQ(atList()->delegate(), nullptr);
    // One second is longer than the search pause and the speech delay, so anything that escaped
    // the cancelling would show up in the two checks that follow.
    ns::RunLoop::main().runFor(1);
    EXPECT_EQ(remoteSearches(), 0u);
    EXPECT_TRUE(KLSpeecher::spokenStrings().empty());
    // The window's reopening no longer gives it the keys.
    ns::Window* window = text_->window();
    ASSERT_TRUE(window);
    // The focus is taken away first. If the field still had it, the last check could not tell a
    // picker that stopped listening from one that took the keys again.
    window->makeFirstResponder(nullptr);
    ns::NotificationCenter::defaultCenter().postNotificationName(
        KLChatsInviteContainerViewCtrl::kWindowDidDecompressNotification, nullptr, {});
    EXPECT_NE(window->firstResponder(), text_);
}

// --- The recipients field on its own ------------------------------------------------------------------

class InviteTextViewTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        field_ = ns::make<KLChatsInviteTextView>(ns::Rect{0, 0, 400, 40});
    }
    void token(const std::string& jid, const std::string& name)
    {
        // The call is made for its side effect: it sets the range of the current term, which
        // addCellWithInfo() then replaces with the token. With "ab" typed the range is {0, 2}, and
        // afterwards the field holds a single character. Without this call the token would go to
        // an outdated range.
        field_->getInviteUserNameWhenSelectionChange();
        field_->addCellWithInfo(ns::Dict{{"jid", jid}, {"name", name}});
    }

    ns::Ref<KLChatsInviteTextView> field_;
};

TEST_F(InviteTextViewTest, TheTermIsTheTextSinceTheLastToken)
{
    // No value and empty text are different answers: there is no term with the caret at 0 or with
    // a selection, but an empty term right behind a token.
    EXPECT_FALSE(field_->getInviteUserNameWhenSelectionChange()) << "caret at 0";
    field_->insertText("ab");
    token("a@x", "A");
    field_->insertText("cd");
    token("b@x", "B");
    EXPECT_EQ(field_->getInviteUserNameWhenSelectionChange(), "") << "right after a token";
    field_->insertText("hello");
    EXPECT_EQ(field_->getInviteUserNameWhenSelectionChange(), "hello");
    // "ab" and "cd" each shrank to one token character, so "hello" starts at 2 and not at 4.
    EXPECT_EQ(field_->inviteRange().location, 2u);
    EXPECT_EQ(field_->inviteRange().length, 5u);
    field_->setSelectedRange(ns::Range{3, 2});
    EXPECT_FALSE(field_->getInviteUserNameWhenSelectionChange()) << "a selection is no term";

    // A range past the text inserts nothing.
    const std::string before = field_->string();
    // The text is 7 characters long, two tokens and "hello". The range starts inside it at 5 but
    // would end at 45, and it is refused as a whole rather than cut to fit.
    field_->setInviteRange(ns::Range{5, 40});
    field_->addCellWithInfo(ns::Dict{{"jid", "c@x"}, {"name", "C"}});
    EXPECT_EQ(field_->string(), before);
}

TEST_F(InviteTextViewTest, InviteesAreUniqueAndProposeAGroupName)
{
    const std::string me = KLNewCommonAPI::myJID();
    ASSERT_FALSE(me.empty());
    EXPECT_FALSE(field_->getInvitedUserJIDs()) << "nil for an empty text";
    field_->setMucName("kept");
    token("a@x", "Amy");
    EXPECT_EQ(field_->getInvitedUserJIDs(), (PickerIds{"a@x"}));
    EXPECT_EQ(field_->mucName(), "kept") << "one token keeps the old name";
    // Four tokens that must not count: a repeated ID, the user's own, an empty ID and an empty
    // name. Ben behind them shows that reading goes on past them.
    token("a@x", "Amy again");
    token(me, "Me");
    token("", "Nobody");
    token("n@x", "");
    token("b@x", "Ben");
    EXPECT_EQ(field_->getInvitedUserJIDs(), (PickerIds{"a@x", "b@x"}));
    EXPECT_EQ(field_->mucName(), "Amy, Ben & " + KLNewCommonAPI::myName());
    // With two invitees the name lists both and the user; from the third on, the first two stay
    // and "others" stands for the rest.
    token("c@x", "Cy");
    EXPECT_EQ(field_->getInvitedUserJIDs(), (PickerIds{"a@x", "b@x", "c@x"}));
    EXPECT_EQ(field_->mucName(), "Amy, Ben & others");
}

TEST_F(InviteTextViewTest, TheSelectionIsPaintedAfterTheWindowsKeyState)
{
    // The field needs a real window here, since key state and first responder belong to the window
    // and decide how the selection is painted.
    auto window = ns::make<ns::Window>(ns::Rect{0, 0, 500, 100}, ns::WindowStyleMask::Titled);
    window->contentView()->addSubview(field_);
    window->makeKeyAndOrderFront();
    window->makeFirstResponder(field_.get());
    token("a@x", "Amy");
    field_->insertText("xy");
    // Covers the token at 0 and "xy" at 1 and 2. The token shows its state through its cell's
    // style and the letters through a temporary background, so both are checked after each change.
    field_->setSelectedRange(ns::Range{0, 3});
    KLChatInviteCell* cell = field_->inviteCellAtIndex(0);
    ASSERT_TRUE(cell);
    const auto background = [&](size_t index) {
        return field_->layoutManager()->temporaryAttributesAtCharacterIndex(index, nullptr)
            [ns::BackgroundColorAttributeName].objectAs<ns::Color>();
    };
    EXPECT_EQ(cell->style(), KLChatInviteCell::kStyleSelected);
    ASSERT_TRUE(background(1));
    EXPECT_TRUE(background(1)->isEqual(KLChatsInviteTextView::selectionColor(true, true).get()));

    // Another window takes the keys: grey and style 1; back: blue and 2.
    auto other = ns::make<ns::Window>(ns::Rect{600, 0, 100, 100}, ns::WindowStyleMask::Titled);
    other->makeKeyAndOrderFront();
    EXPECT_EQ(cell->style(), KLChatInviteCell::kStyleInactiveWindow);
    ASSERT_TRUE(background(1));
    // Compared with the plain numbers and not with selectionColor(), so a wrong value inside that
    // function would be noticed too.
    EXPECT_TRUE(background(1)->isEqual(ns::Color::calibratedWhite(0.85, 1.0).get()));
    window->makeKeyAndOrderFront();
    EXPECT_EQ(cell->style(), KLChatInviteCell::kStyleSelected);
    EXPECT_TRUE(background(1)->isEqual(ns::Color::calibratedRGB(175.0 / 255, 215.0 / 255, 1.0).get()));
    // Losing the focus clears the painting.
    window->makeFirstResponder(nullptr);
    EXPECT_EQ(cell->style(), KLChatInviteCell::kStyleNormal);
    EXPECT_FALSE(background(1));
    other->orderOut();
    window->orderOut();
}

// --- The first-use bubble ------------------------------------------------------------------------------

TEST(FirstUseViewTest, TheBubbleFollowsItsLabelAndClosingIsRemembered)
{
    // The closing is remembered in the user defaults, so a value left over from another test could
    // change the start. They are reset again at the end for the same reason.
    ns::UserDefaults::resetForTesting();
    const ns::Ref<KLFirstUseView> hint = KLFirstUseView::hintWithFrame(ns::Rect{0, 0, 200, 42});
    // The label's width depends on the font, so it is measured and every x position is given
    // relative to it. The total of t + 56 is made of 16 before the label, t, a gap of 10, the
    // button's 16 and 14 behind it. The width of 200 and height of 42 passed in are not kept.
    const double t = hint->label()->frame().size.width;
    ASSERT_GT(t, 0);
    EXPECT_EQ(hint->label()->stringValue(), "Start a new chat");
    EXPECT_EQ(hint->frame().size.width, t + 56);
    EXPECT_EQ(hint->frame().size.height, 43);
    EXPECT_EQ(hint->label()->frame().origin, (ns::Point{16, 10}));
    ASSERT_TRUE(hint->closeButton());
    EXPECT_EQ(hint->closeButton()->frame(), (ns::Rect{t + 26, 9, 16, 16}));
    EXPECT_EQ(hint->closeButton()->accessibilityLabel(), "Close");

    auto* shape = dynamic_cast<ca::ShapeLayer*>(hint->layer());
    ASSERT_TRUE(shape);
    const ns::BezierPath& path = *shape->path();
    // The body, then the pointer from t + 30 up to t + 46 on the top edge.
    ASSERT_GE(path.elements().size(), 5u);
    // The pointer is the last five elements, counted from the end so that the number of elements
    // in the body does not matter. It is 16 wide and symmetric about t + 38.
    std::vector<ns::PathElement> pointer(path.elements().end() - 5, path.elements().end());
    EXPECT_EQ(pointer[0].type, ns::PathElementType::MoveTo);
    EXPECT_EQ(pointer[0].points[0], (ns::Point{t + 30, 36}));
    EXPECT_EQ(pointer[1].points[0], (ns::Point{t + 36, 40.5}));
    EXPECT_EQ(pointer[2].type, ns::PathElementType::CurveTo);
    EXPECT_EQ(pointer[2].points[0], (ns::Point{t + 37, 41.5}));
    EXPECT_EQ(pointer[2].points[1], (ns::Point{t + 39, 41.5}));
    EXPECT_EQ(pointer[2].points[2], (ns::Point{t + 40, 40.5}));
    EXPECT_EQ(pointer[3].points[0], (ns::Point{t + 46, 36}));
    EXPECT_EQ(pointer[4].type, ns::PathElementType::ClosePath);
    EXPECT_NEAR(path.bounds().size.width, t + 56, 0.01);
    // The curve's control points reach 41.5, but the curve itself peaks at (40.5 + 3 * 41.5 + 3 *
    // 41.5 + 40.5) / 8 = 41.25. The tolerance accepts bounds taken either way.
    EXPECT_NEAR(path.bounds().size.height, 41.5, 0.6);
    EXPECT_TRUE(shape->fillColor()->isEqual(ns::Color::white().get()));
    // A layer that clips to its bounds would cut off its own shadow, which falls outside them.
    EXPECT_FALSE(shape->masksToBounds());
    EXPECT_TRUE(shape->shadowColor()->isEqual(ns::Color::calibratedRGB(0.7, 0.7, 0.7).get()));
    EXPECT_EQ(shape->shadowRadius(), 6);
    EXPECT_EQ(shape->shadowOffset(), (ns::Size{4, -4}));
    hint->setHasShadow(true);
    EXPECT_EQ(shape->shadowOpacity(), 1);
    hint->setHasShadow(false);
    EXPECT_EQ(shape->shadowOpacity(), 0);

    // A click on the bubble does nothing; the close button closes for good.
    const ns::Ref<ns::Event> click = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, ns::Point{5, 5}, nullptr);
    // The point lies left of and below the label and away from the button. Neither the view's
    // state nor the stored flag may change from it.
    hint->mouseDown(*click);
    EXPECT_FALSE(hint->isClosed());
    EXPECT_FALSE(ns::UserDefaults::standardUserDefaults()->boolForKey(KLFirstUseView::kNotFirstUserKey));
    hint->closeButton()->performClick(nullptr);
    EXPECT_TRUE(hint->isClosed());
    EXPECT_TRUE(hint->isHidden());
    EXPECT_TRUE(ns::UserDefaults::standardUserDefaults()->boolForKey(KLFirstUseView::kNotFirstUserKey));
    hint->cleanUp();
    EXPECT_FALSE(hint->closeButton());
    ns::UserDefaults::resetForTesting();
}

} // namespace
} // namespace ptuitest
