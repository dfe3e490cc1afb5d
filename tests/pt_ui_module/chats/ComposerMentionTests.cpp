// Mentions in the composer of a group chat shown in the main window, with
// the simulated core: the key typed after "@", the mention list's rows,
// size and place, the keys and clicks that choose a member, and the
// mention that reaches the core.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/KLPTAtUserCell.h"
#include "chats/composer/KLChatsAtListRowView.h"
#include "chats/composer/KLChatsAtListWindowCtrl.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLIMAvatarView.h"
#include "contacts/KLUserAvatarView.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/ScrollView.h"
#include "ns/TextField.h"
#include "ns/Window.h"
#include "simcore/SimCore.h"

#include <random>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Used both as the group's id and as the id of its session, so a lookup by either finds the same
// chat.
constexpr const char* kMentionTeam = "team@conference.corvane.example";

// Opens a group chat in the main window and leaves the caret in its composer. Tests type or call
// the composer's delegate methods, then read the list through rows() and the text through
// shownText(). The list's controller is shared by the whole process, so its state has to be put
// back after each test.
class ComposerMentionTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        // Eve Adams has the e-mail "zed@…"; Bot is a robot; Dan is deactivated.
        struct Member {
            const char* jid;
            const char* name;
            const char* extra;
        };
        // The names are chosen to tell the filters apart: "zed" can match only by e-mail, and
        // "Annbot" begins like Ann, so its absence from the list is due to the robot flag and not
        // to its name.
        const Member members[] = {
            {"ann@x", "Ann Lee", "email=ann@corvane.example"},
            {"bob@x", "Bob Andrews", "email=bob@corvane.example"},
            {"eve@x", "Eve Adams", "email=zed@corvane.example"},
            {"bot@x", "Annbot", "robot=1"},
            {"dan@x", "Dan", "account=1"},
        };
        // My own id comes first among the members, so the list has to leave me out by itself.
        std::string jids = KLNewCommonAPI::myJID();
        for (const Member& m : members) {
            fire("im-set", {"buddy", m.jid, std::string("name=") + m.name, m.extra});
            jids += std::string(",") + m.jid;
        }
        fire("im-set", {"group", kMentionTeam, "name=Team", "in-group=1", "members=" + jids});
        fire("im-set", {"session", kMentionTeam, "group=1"});
        showChatsTabWithRecent(chats_, {kMentionTeam});
        // Opens the session by notification instead of a direct call, so the page is made and
        // shown by the chats manager.
        ns::NotificationCenter::defaultCenter().postNotificationName("kIM_OpenChatSession", nullptr,
                                                                     {{"sessionID", ns::Value(kMentionTeam)}});
        runFor(0.6);
        KLChatsSessionViewCtrl* page = chats_->getSessionCtrlByID(kMentionTeam);
        composer_ = page ? page->inputViewCtrl() : nullptr;
        // Fatal in SetUp, so the test body does not run with null pointers.
        ASSERT_TRUE(composer_);
        text_ = composer_->inputTextView();
        // Typing and the list both work from the text view, which therefore needs the focus.
        window_->makeFirstResponder(text_);
        core().recorder().clear();
    }
    void TearDown() override
    {
        // Closed first, while the chat window it is attached to still exists, and so that the next
        // test does not start with an open list.
        list()->close();
        ChatsTabTest::TearDown();
    }
    static KLChatsAtListWindowCtrl* list() { return KLChatsAtListWindowCtrl::defaultWindowController(); }
    // Typed one character at a time, as keys do.
    void type(const std::string& characters)
    {
        // Goes byte by byte, so it takes ASCII text only. Each insertion moves the caret and lets
        // the composer look at the key again.
        for (char c : characters)
            text_->insertText(std::string(1, c));
    }
    // The names of the rows shown; empty while the list is hidden.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> out;
        // An open list and its data are separate things: the data may remain after closing, so
        // visibility is asked first.
        if (list()->isWindowVisible())
            for (const auto& buddy : list()->getData())
                out.push_back(buddy->m_screenName);
        return out;
    }
    // The text with each mention as [name|jid].
    std::string shownText() const
    {
        std::string out;
        const ns::AttributedString& storage = text_->textStorage();
        // Works on UTF-16 units, the units in which the ranges and positions of the text are
        // counted.
        const std::u16string& units = storage.utf16();
        for (size_t i = 0; i < units.size(); ++i) {
            if (units[i] != ns::AttachmentCharacter) {
                out += ns::str::fromUtf16(units.substr(i, 1));
                continue;
            }
            auto attachment = storage.attributeAt(ns::AttachmentAttributeName, i).objectAs<ns::TextAttachment>();
            auto cell = attachment ? std::dynamic_pointer_cast<KLPTAtUserCell>(attachment->attachmentCell()) : nullptr;
            // The cell's name already has the "@" in it, which gives "[@Ann Lee|ann@x]". An
            // attachment of another kind shows as "?".
            out += cell ? "[" + cell->name() + "|" + cell->jid() + "]" : "?";
        }
        return out;
    }
    // Goes through the delegate method, as a key press does. True means that the composer handled
    // the key itself.
    bool command(const char* selector) { return composer_->textViewDoCommandBySelector(text_, selector); }

    // Plain pointers to objects the chat page owns; they are set in SetUp for the length of one
    // test.
    KLChatsInputContainerViewCtrl* composer_ = nullptr;
    KLChatsInputTextView* text_ = nullptr;
};

TEST_F(ComposerMentionTest, TheKeyRunsFromAfterTheLastAtToTheCaret)
{
    // keyRange leaves out the "@" itself. In "abc @ab" it stands at 4 and the caret at 7, so the
    // key is at 5 with length 2. A location of -1 means that no mention is being typed.
    struct Case {
        const char* text;
        ns::Range selection;
        int64_t atLocation;
        std::optional<std::string> key;
        ns::Range keyRange;
    };
    const Case cases[] = {
        {"abc @ab", {7, 0}, 4, "ab", {5, 2}},
        {"abc @ab", {5, 0}, 4, "", {5, 0}},
        {"a@b @cd", {7, 0}, 4, "cd", {5, 2}},          // the last "@"
        {"@ann lee", {8, 0}, 0, "ann lee", {1, 7}},     // spaces belong to the key
        {"abc @ab", {5, 2}, 4, std::nullopt, {}},       // a selection
        {"abc @ab", {7, 0}, -1, std::nullopt, {}},      // no mention typed
        {"abc", {3, 0}, 0, std::nullopt, {}},           // no "@"
        {"@ab", {0, 0}, 0, std::nullopt, {}},           // caret at 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.selection.location));
        text_->setString(c.text);
        text_->setSelectedRange(c.selection);
        // Set after the text and the selection, so that whatever those changes do to it does not
        // decide the case.
        text_->setAtLocation(c.atLocation);
        // Cleared, so that a range left by the previous case cannot pass for this one's result.
        text_->setKeyRange(ns::Range{ns::NotFound, 0});
        // An empty key is not the same as none: right after the "@" the result is "", which offers
        // the whole list, while nullopt means no mention.
        EXPECT_EQ(text_->getUserNameWhenSelectionChange(), c.key);
        if (c.key) {
            EXPECT_EQ(text_->keyRange().location, c.keyRange.location);
            EXPECT_EQ(text_->keyRange().length, c.keyRange.length);
        }
    }
}

TEST_F(ComposerMentionTest, AChosenMemberReplacesTheAtAndTheKeyWithOneMentionAndASpace)
{
    // The name comes without "@"; the mention that goes into the text adds it.
    const ns::Dict ann{{"jid", "ann@x"}, {"name", "Ann Lee"}};
    struct Case {
        const char* text;
        ns::Range keyRange;
        const char* after;
    };
    // The key's range starts after the "@", and the replacement takes in that one character as
    // well. In "hi @an!" positions 3 to 5 go, the mention and a space come in, and the "!" stays
    // behind them. A range that is not set, or that reaches past the end, leaves the text alone.
    const Case cases[] = {
        {"hi @an!", {4, 2}, "hi [@Ann Lee|ann@x] !"},
        {"hi @", {4, 0}, "hi [@Ann Lee|ann@x] "},
        {"an", {0, 2}, "[@Ann Lee|ann@x] "},            // a key at 0 has no "@" before it
        {"hi @an", {ns::NotFound, 0}, "hi @an"},        // no key set: nothing
        {"hi", {1, 5}, "hi"},                           // past the text: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        text_->setString(c.text);
        text_->setKeyRange(c.keyRange);
        text_->atGroupUser(ann);
        EXPECT_EQ(shownText(), c.after);
    }
}

TEST_F(ComposerMentionTest, TheListOffersTheMembersThatMatchTheKey)
{
    // Sorted by the messenger; without me, the robot and the deactivated.
    struct Case {
        const char* key;
        std::vector<std::string> rows;
    };
    // Keys match the start of a word in the name, or the e-mail address, without regard to case.
    // "a" therefore finds Bob by "Andrews" and Eve by "Adams". The row for everyone answers to
    // "all" and to "everyone", which is why "EVE" gives two rows. A key longer than the name finds
    // nothing.
    const Case cases[] = {
        {"", {"all", "Ann Lee", "Bob Andrews", "Eve Adams"}},
        {"a", {"all", "Ann Lee", "Bob Andrews", "Eve Adams"}},  // a word and a name
        {"AL", {"all"}},
        {"an", {"Ann Lee", "Bob Andrews"}},
        {"le", {"Ann Lee"}},                                   // the second word
        {"zed", {"Eve Adams"}},                                // the e-mail address
        {"EVE", {"all", "Eve Adams"}},
        {"every", {"all"}},
        {"everyone1", {}},
        {"alx", {}},
        {"dan", {}},
        {"annbot", {}},
        {"ann lee and more", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("key ") + c.key);
        text_->setString(std::string("@") + c.key);
        text_->setAtLocation(0);
        text_->setSelectedRange(ns::Range{text_->length(), 0});
        // Tells the delegate by hand, because setting the text and the selection from code is not
        // the same as typing.
        composer_->textViewDidChangeSelection(ns::Notification("NSTextViewDidChangeSelectionNotification", text_));
        EXPECT_EQ(rows(), c.rows);
        // Correction is off exactly while the list has rows, so that the half-typed name is not
        // changed under it.
        EXPECT_EQ(text_->isAutomaticSpellingCorrectionEnabled(), c.rows.empty());
        if (!c.rows.empty()) {
            // Only a first row "all" has its id checked here, against the special id that stands
            // for everyone.
            EXPECT_EQ(list()->getData()[0]->m_jID, c.rows[0] == "all" ? "##@EVERYONE##" : list()->getData()[0]->m_jID);
            // As a child window, the list belongs to the chat window and moves along with it.
            EXPECT_EQ(list()->window()->parentWindow(), window_);
        }
    }
}

TEST_F(ComposerMentionTest, TypingAtAndDownAndReturnPutsTheSecondRowInAndSendsIt)
{
    text_->setString("hi ");
    text_->setSelectedRange(ns::Range{3, 0});
    // The "@" is typed and not set, so here the text view itself has to note where the mention
    // begins.
    type("@an");
    EXPECT_EQ(rows(), (std::vector<std::string>{"Ann Lee", "Bob Andrews"}));
    // Placed 6 left of and 15 above the key's glyphs.
    const ns::Point origin = composer_->popupOriginForKey(15);
    EXPECT_EQ(list()->window()->frame().origin.x, origin.x);
    EXPECT_EQ(list()->window()->frame().origin.y, origin.y);
    EXPECT_EQ(list()->window()->frame().size.width, 200);
    // Two rows of 41 and a margin of 16 give 98, so the window fits its rows as long as there are
    // few.
    EXPECT_EQ(list()->window()->frame().size.height, 41 * 2 + 16);
    EXPECT_FALSE(text_->isAutomaticSpellingCorrectionEnabled());

    // Row 0 is selected when the list opens, so the first key press already reaches the last of
    // the two rows.
    EXPECT_TRUE(command("moveDown:"));
    EXPECT_TRUE(command("moveDown:"));  // the last row stays
    EXPECT_EQ(list()->selectedRow(), 1);
    EXPECT_TRUE(command("moveUp:"));
    EXPECT_TRUE(command("moveUp:"));    // row 0 stays
    EXPECT_EQ(list()->selectedRow(), 0);
    EXPECT_TRUE(command("moveDown:"));
    // While the list is open, Return chooses the selected row and does not send the message.
    EXPECT_TRUE(command("insertNewline:"));
    EXPECT_FALSE(list()->isWindowVisible());
    EXPECT_EQ(shownText(), "hi @an") << "the member goes in 0.1 s later";
    runFor(0.15);
    EXPECT_EQ(shownText(), "hi [@Bob Andrews|bob@x] ");
    // Ends the mention, so that the next Return is a plain one and sends the text.
    text_->setAtLocation(-1);

    EXPECT_TRUE(command("insertNewline:"));
    const auto sent = core().recorder().callsTo("IKeloMessenger", 0, 232);
    ASSERT_EQ(sent.size(), 1u);
    // The message has to carry the member's id and not just the name shown.
    EXPECT_NE(sent[0].arguments[0].toString().find("bob@x"), std::string::npos) << sent[0].arguments[0].toString();
}

TEST_F(ComposerMentionTest, AClickChoosesTheRowATenthOfASecondLaterAndEscapeCloses)
{
    type("@");
    // The row for everyone and the three members left after me, the robot and the deactivated one
    // are dropped.
    ASSERT_EQ(rows().size(), 4u);
    list()->clickUserAtRow(0);
    EXPECT_TRUE(list()->isWindowVisible());
    // A click takes two steps, which is why there are two waits: first the list closes, then the
    // member goes into the text.
    runFor(0.15);
    EXPECT_FALSE(list()->isWindowVisible());
    runFor(0.15);
    EXPECT_EQ(shownText(), "[@all|##@EVERYONE##] ");

    text_->setString("");
    text_->setSelectedRange(ns::Range{0, 0});
    type("@");
    ASSERT_TRUE(list()->isWindowVisible());
    // The selector AppKit sends for the Escape key.
    EXPECT_TRUE(command("cancelOperation:"));
    EXPECT_FALSE(list()->isWindowVisible());
    EXPECT_TRUE(text_->isAutomaticSpellingCorrectionEnabled());
}

TEST_F(ComposerMentionTest, TheListFollowsTheTextAndAResizeClosesIt)
{
    type("@");
    ASSERT_TRUE(list()->isWindowVisible());
    // Moves the list to a place where it cannot belong, so that only the adjustment can bring it
    // back.
    list()->window()->setFrameOrigin(ns::Point{1, 1});
    composer_->adjustPopupWindowLocation();
    EXPECT_EQ(list()->window()->frame().origin.x, composer_->popupOriginForKey(15).x);
    EXPECT_EQ(list()->window()->frame().origin.y, composer_->popupOriginForKey(15).y);
    ns::Rect frame = window_->frame();
    // A change of width alone is enough to close the list.
    frame.size.width += 40;
    window_->setFrame(frame, true);
    EXPECT_FALSE(list()->isWindowVisible());
}

// The list sits over the key where the user sees it, also when the text
// has scrolled up under the input area.
TEST_F(ComposerMentionTest, TheListSitsOverTheKeyInAScrolledText)
{
    std::string lines;
    // Far more lines than the input area can show, so the last one is reached only by scrolling.
    for (int i = 0; i < 30; ++i)
        lines += "line " + std::to_string(i) + "\n";
    text_->setString(lines);
    text_->setSelectedRange(ns::Range{text_->length(), 0});
    type("@");
    text_->scrollRangeToVisible(ns::Range{text_->length(), 0});
    ASSERT_TRUE(list()->isWindowVisible());
    composer_->adjustPopupWindowLocation();
    ns::ScrollView* scroll = composer_->inputScrollView();
    // The part of the text the user sees, in screen coordinates, the same ones the list's frame
    // uses.
    const ns::Rect visible = scroll->convertRectToScreen(scroll->bounds());
    const ns::Point origin = list()->window()->frame().origin;
    // The key's glyphs (6 right of and 15 under the list's corner) are on screen.
    EXPECT_GE(origin.x + 6, visible.origin.x);
    // Takes the 15 points back off to get from the list to the key; 20 points of slack allow for
    // the height of the line.
    EXPECT_GE(origin.y - 15, visible.origin.y - 20);
    EXPECT_LE(origin.y - 15, ns::maxY(visible));
}

TEST_F(ComposerMentionTest, ManyRowsScrollInAFixedWindowWithViewsOnlyForTheRowsInView)
{
    std::vector<ns::Ref<KLBuddyAdapter>> buddies;
    for (int i = 0; i < 40; ++i) {
        auto buddy = ns::make<KLBuddyAdapter>();
        buddy->m_jID = "m" + std::to_string(i) + "@x";
        buddy->m_screenName = "M" + std::to_string(i);
        buddies.push_back(buddy);
    }
    struct Case {
        int32_t type;
        double width, height;
    };
    // Type 0 shows five rows at a width of 200, which gives 221 in height; type 1 shows seven at
    // 400, which gives 303. With 40 members both are at their limit.
    for (const Case& c : {Case{0, 200, 5 * 41 + 16}, Case{1, 400, 7 * 41 + 16}}) {
        SCOPED_TRACE(c.type);
        list()->setListType(c.type);
        ASSERT_TRUE(list()->setData(buddies));
        list()->showWindow(nullptr);
        EXPECT_EQ(list()->window()->frame().size.width, c.width);
        EXPECT_EQ(list()->window()->frame().size.height, c.height);
        // One view more than the rows that fit, for the moment when two rows are partly shown.
        EXPECT_LE(list()->rowViews().size(), size_t(c.type ? 8 : 6));
    }
    list()->setListType(0);
    ASSERT_TRUE(list()->setData(buddies));
    // The selection starts at row 0 with the new data, so 30 steps end on row 30.
    for (int i = 0; i < 30; ++i)
        list()->selectNextUser();
    EXPECT_EQ(list()->selectedRow(), 30);
    bool shown = false;
    for (const auto& row : list()->rowViews())
        shown = shown || (row->row() == 30 && row->nameField()->stringValue() == "M30");
    EXPECT_TRUE(shown) << "the selected row is in view";
    // Presence of the rows in view, 0.3 s after scrolling settles.
    core().recorder().clear();
    // Just over the 0.3 seconds, so the request for the presence has gone out.
    runFor(0.4);
    EXPECT_FALSE(core().recorder().calls().empty());
    std::vector<std::string> visible = list()->getSubscribeVisableUsersPresence();
    EXPECT_LE(visible.size(), 6u);
    // The users asked for are those around the selection; m0, scrolled out of view, must not be
    // among them.
    EXPECT_NE(std::find(visible.begin(), visible.end(), "m30@x"), visible.end());
    EXPECT_EQ(std::find(visible.begin(), visible.end(), "m0@x"), visible.end());
}

TEST_F(ComposerMentionTest, TheSelectedRowIsBlueWithAWhiteNameAndAllMembersHaveTheirOwnAvatar)
{
    type("@");
    ASSERT_EQ(rows().size(), 4u);
    // Searches by row number, as a view's place among the views need not be its row. It is called
    // afresh for each check instead of keeping the pointer over a change of the selection.
    auto rowView = [](size_t row) -> KLChatsAtListRowView* {
        for (const auto& view : list()->rowViews())
            if (view->row() == row)
                return view.get();
        return nullptr;
    };
    ASSERT_TRUE(rowView(0) && rowView(1));
    EXPECT_TRUE(rowView(0)->isSelected());
    // The colour is checked together with the name's, since a white name would be hard to read on
    // the normal row.
    EXPECT_EQ(rowView(0)->selectionColor(), 0x0E71EBu);
    EXPECT_TRUE(rowView(0)->nameField()->textColor()->isEqual(ns::Color::white().get()));
    EXPECT_EQ(rowView(0)->avatarView()->type(), uint64_t{KLIMAvatarView::kAtAllAvatar});
    EXPECT_EQ(rowView(1)->avatarView()->type(), uint64_t{KLIMAvatarView::kPersonAvatar});
    EXPECT_TRUE(rowView(1)->nameField()->textColor()->isEqual(ns::Color::fromHex(0x232333).get()));
    // The selection moves, and the colours with it.
    EXPECT_TRUE(command("moveDown:"));
    EXPECT_FALSE(rowView(0)->isSelected());
    EXPECT_TRUE(rowView(0)->nameField()->textColor()->isEqual(ns::Color::fromHex(0x232333).get()));
    EXPECT_TRUE(rowView(1)->nameField()->textColor()->isEqual(ns::Color::white().get()));
    // The new chat's picker (list type 1) keeps its own lighter look.
    list()->close();
    list()->setListType(KLChatsAtListWindowCtrl::kListTypeNewChat);
    auto ann = ns::make<KLBuddyAdapter>();
    ann->m_jID = "ann@x";
    ann->m_screenName = "Ann Lee";
    ASSERT_TRUE(list()->setData({ann}));
    list()->showWindow(nullptr);
    ASSERT_TRUE(rowView(0));
    EXPECT_EQ(rowView(0)->selectionColor(), KLChatsAtListRowView::kSelectedColor);
    EXPECT_TRUE(rowView(0)->nameField()->textColor()->isEqual(ns::Color::fromHex(0x232333).get()));
    list()->close();
    // Back to the type for mentions, because the shared controller would carry this one into the
    // next test.
    list()->setListType(0);
}

TEST_F(ComposerMentionTest, BuddyChangesRedrawTheRowsInViewOrTheFirstListedOne)
{
    type("@");
    ASSERT_EQ(rows(), (std::vector<std::string>{"all", "Ann Lee", "Bob Andrews", "Eve Adams"}));
    struct Case {
        std::vector<std::string> jids;
        std::vector<std::string> redrawn;
    };
    // An empty list of ids redraws each row in view. Otherwise only one row is redrawn, the first
    // in row order that is listed: with eve and bob given, Bob's row comes first. An id that has
    // no row is passed over.
    const Case cases[] = {
        {{}, {"##@EVERYONE##", "ann@x", "bob@x", "eve@x"}},
        {{"eve@x", "bob@x"}, {"bob@x"}},  // the first row listed, in row order
        {{"zed@x", "eve@x"}, {"eve@x"}},
        {{"zed@x"}, {}},
    };
    for (const Case& c : cases) {
        // The log of redrawn ids only grows, so the size before the call marks where this case's
        // part begins.
        const size_t before = list()->refreshedJids().size();
        list()->updateBuddys(c.jids);
        const std::vector<std::string> redrawn(list()->refreshedJids().begin() + long(before),
                                               list()->refreshedJids().end());
        EXPECT_EQ(redrawn, c.redrawn);
    }
}

// Members with ASCII names are found through their prefix index; every
// keystroke of keys up to eight letters, typed, erased and retyped, gives
// what a fresh comparison of every member gives.
TEST_F(ComposerMentionTest, TheIndexFindsWhatComparingEveryMemberFinds)
{
    // The seed is fixed, so a key that fails once fails again on the next run.
    std::mt19937 random(5);
    // Few and short syllables in mixed case, so that many names share their beginnings and the
    // spaces make second and third words.
    const char* const syllables[] = {"an", "An", "be", "Bo", "e", "Li", "ll", " ", "o", "ea"};
    std::vector<ns::Ref<KLBuddyAdapter>> members;
    for (int i = 0; i < 300; ++i) {
        auto buddy = ns::make<KLBuddyAdapter>();
        buddy->m_jID = "m" + std::to_string(i) + "@x";
        for (int n = 1 + int(random() % 5); n > 0; --n)
            buddy->m_screenName += syllables[random() % 10];
        // About two members in three get an e-mail address, so matches by name alone and by
        // address both occur.
        if (random() % 3)
            buddy->m_email = std::string(syllables[random() % 10]) + syllables[random() % 10] + "@c.example";
        buddy->isDeactivated = random() % 13 == 0;
        // A few with letters outside ASCII, compared in full.
        if (random() % 17 == 0)
            buddy->m_screenName += "\u00C9l\u00E9";
        members.push_back(buddy);
    }
    list()->setAllMembers(members);
    std::string key;
    for (int step = 0; step < 400; ++step) {
        // One step in ten clears the key and one erases a letter; the rest add one. At eight
        // letters a letter is erased instead, so the key stays within that length.
        const uint32_t how = random() % 10;
        if (how == 0)
            key.clear();
        else if ((how == 1 || key.size() >= 8) && !key.empty())
            key.pop_back();
        else
            key += "aBeLno@ l"[random() % 9];
        list()->updateWithKey(key);
        // The slow way, taken as the truth: each member is compared with the key, in the order
        // given, and the deactivated ones are left out.
        std::vector<std::string> expected;
        for (const auto& buddy : members)
            if (!buddy->isDeactivated && buddy->isConformToSearchKey(key))
                expected.push_back(buddy->m_jID);
        std::vector<std::string> shown;
        // The row for everyone is not one of the members, so it is dropped before comparing.
        for (const auto& buddy : list()->getData())
            if (buddy->m_jID != KLChatsAtListWindowCtrl::kAtAllJid)
                shown.push_back(buddy->m_jID);
        // Compares the order as well as the members, and stops at the first difference with the
        // key that caused it.
        ASSERT_EQ(shown, expected) << "key \"" << key << "\"";
    }
}

TEST_F(ComposerMentionTest, ADeactivatedLabelFollowsTheNameAndStaysWithin93Points)
{
    // A single row without a list, 200 wide like the rows of the mention list, so that name and
    // label have to share a narrow space.
    auto row = ns::make<KLChatsAtListRowView>(ns::Rect{0, 0, 200, KLChatsAtListRowView::kHeight});
    row->setMember(0, "ann@x", "Ann Lee", nullptr, 0);
    EXPECT_TRUE(row->pendingLabel()->isHidden());
    row->setDeactivated(true);
    EXPECT_FALSE(row->pendingLabel()->isHidden());
    EXPECT_EQ(row->pendingLabel()->stringValue().front(), '(');
    EXPECT_NE(row->pendingLabel()->stringValue().find("LN_"), 0u);
    EXPECT_GT(row->pendingLabel()->frame().size.width, 0);
    EXPECT_LE(row->pendingLabel()->frame().size.width, KLChatsAtListRowView::kPendingMaxWidth);
    // The label starts at least 4 points after the name ends; the half point allows for rounding.
    EXPECT_LE(ns::maxX(row->nameField()->frame()) + 4, row->pendingLabel()->frame().origin.x + 0.5);
    // Rows are used again for other members, so the label has to go away as well as come.
    row->setDeactivated(false);
    EXPECT_TRUE(row->pendingLabel()->isHidden());
}

} // namespace
} // namespace ptuitest
