// The room-system call card as the Home tab shows it, with the simulated
// core's rooms: its layout and reset, completion and filtering as the user
// types, the room list popup (its height, placement, keys, hover and
// window events), the protocol choice and what Call hands to the core.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "frame/KLPTUIMgr.h"
#include "home/KLH323CallMoreButton.h"
#include "home/KLH323CallTextField.h"
#include "home/KLH323CallViewController.h"
#include "home/KLInviteMgr.h"
#include "home/KLRoomCalloutDevice.h"
#include "home/KLSipRoomViews.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLSpeecher.h"
#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Event.h"
#include "ns/IndexSet.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"
#include "ns/TextView.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Drives the room-system call card inside the main window and checks it against a simulated core.
// The fixture answers the core's room list request, opens the card, posts key events or moves the
// pointer, then reads back the field, the popup, the protocol choice and the calls that the core
// recorded. Posted events wait in a queue, so the helpers run the loop before a test looks at the
// result. The list set by rooms() can be replaced while the card is open, and the next typing
// works from the new one. The recorder gathers calls until it is cleared, so tests clear it just
// before the step whose calls they count.
constexpr const char* kRoomApp = "ICVPTAppAPI";

// One room as the core would report it. Type 1 makes the card choose H.323 (tag 12) and type 2
// makes it choose SIP (tag 13).
struct CardRoom {
    std::string name, ip;
    // 2 is also the encryption value of a device made from a typed address, so a test that must
    // tell a listed room from such a device sets 1 or 3 here.
    int type = 1, encrypt = 2;
};

class RoomCallCardTest : public MeetingTest {
protected:
    // Spoken strings are kept by the class and not by an object, so they are emptied before the
    // test; otherwise spoken().back() could be a string from an earlier one.
    void SetUp() override
    {
        MeetingTest::SetUp();
        KLSpeecher::resetForTesting();
        signIn();
    }
    // Undoes SetUp in reverse order: the speech is emptied while the base fixture still stands.
    void TearDown() override
    {
        KLSpeecher::resetForTesting();
        MeetingTest::TearDown();
    }

    // What the core lists from now on, in its order.
    void rooms(const std::vector<CardRoom>& list)
    {
        // A record is read by position: name, address, an empty string, type, encryption. The
        // dialling test relies on the same places when it reads fields 0, 1, 3 and 4.
        ns::Array records;
        for (const CardRoom& room : list)
            records.push_back(ns::Value(ns::Array{ns::Value(room.name), ns::Value(room.ip), ns::Value(std::string()),
                                                  ns::Value(int64_t{room.type}), ns::Value(int64_t{room.encrypt})}));
        // Replaces the former answer and does not touch an open card; the card shows the change
        // only when it next looks rooms up.
        core().setAnswer(kRoomApp, 5, 5, ns::Value(records));
    }
    static KLH323CallViewController* card() { return KLPTUIMgr::UIMgr()->h323CallViewController(); }
    // The cast gives null if the main window is of another class, and callers use the result
    // without a check.
    static KLInvisiblePlainWindow* mainWindow()
    {
        return dynamic_cast<KLInvisiblePlainWindow*>(KLPTUIMgr::UIMgr()->ptMainWindowMgr()->window());
    }
    // The card is not a window of its own but the main window's alert view, so a closed card is
    // recognised by alertView() being null. A failed ASSERT here leaves only this helper, not the
    // test that called it.
    void show()
    {
        KLPTUIMgr::UIMgr()->showCallSipView();
        ASSERT_NE(card(), nullptr);
        ASSERT_EQ(mainWindow()->alertView(), card()->view());
        // Posted key events name no window, so the main window has to be the key window for them
        // to reach the field.
        mainWindow()->makeKeyAndOrderFront();
        runFor(0);
    }
    KLH323CallTextField* field() { return card()->inputTextField(); }
    std::string text() { return field()->stringValue(); }
    // The selection belongs to the field editor, which is there only during editing. Without one
    // the result is {NotFound, 0}, which no expected range equals, so the check fails instead of
    // reading through null.
    ns::Range selection()
    {
        ns::TextView* editor = field()->currentEditor();
        return editor ? editor->selectedRange() : ns::Range{ns::NotFound, 0};
    }
    void focusField() { ASSERT_TRUE(mainWindow()->makeFirstResponder(field())); }
    // Types at the current selection, as a user would: a selected completion tail is replaced by
    // the next character.
    void type(const std::string& typed)
    {
        // Focus is taken only when the field has no editor, because a text field that gains the
        // focus selects its whole text and the first typed character would then replace it.
        if (!field()->currentEditor())
            focusField();
        // Each byte becomes one key event, so this works for ASCII text only; a longer UTF-8
        // character would be split. The key code is 0 because the characters carry the meaning.
        for (char c : typed) {
            ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, 0, std::string(1, c));
            ns::Application::shared().postKeyEvent(ns::EventType::KeyUp, 0, std::string(1, c));
        }
        runFor(0);
    }
    // Presses one key by its code. Arrows and Delete need no characters, while Return and Tab are
    // passed theirs by the caller.
    void key(uint16_t code, std::string characters = {}, uint64_t modifiers = 0)
    {
        // Cancel has "\x1b" as its key equivalent, which is compared with the event's characters,
        // so an Escape without them would not reach the button.
        if (characters.empty() && code == ns::KeyCode::Escape)
            characters = "\x1b";
        ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, code, characters, modifiers);
        ns::Application::shared().postKeyEvent(ns::EventType::KeyUp, code, characters, modifiers);
        runFor(0);
    }
    bool popupShown() { return card()->isSipRoomsDialogVisible(); }
    // The rooms left after filtering, in list order, as the texts the rows show: a room without a
    // name gives its address, and one with neither gives an empty string.
    std::vector<std::string> listed()
    {
        std::vector<std::string> names;
        for (const auto& device : card()->devicesArray())
            names.push_back(KLH323CallViewController::displayTextOfDevice(*device));
        return names;
    }
    long selectedRow() { return card()->sipRoomsTableView()->selectedRow(); }
    // Gives 12 for H.323, 13 for SIP and 0 when neither is on. H.323 is looked at first, so 12
    // alone does not prove that SIP is off.
    int64_t chosenTag() { return card()->selectH323Button()->state() ? 12 : card()->selectSipButton()->state() ? 13 : 0; }
    bool choicesEnabled() { return card()->selectH323Button()->isEnabled() && card()->selectSipButton()->isEnabled(); }
    // Not the opposite of choicesEnabled(): with one button enabled and the other disabled both
    // are false. Tests therefore ask for the state they expect instead of negating the other one.
    bool choicesDisabled() { return !card()->selectH323Button()->isEnabled() && !card()->selectSipButton()->isEnabled(); }
    // Calls that dial a room; argument 0 is the device record, laid out as in rooms().
    std::vector<simcore::RecordedCall> dialled() { return callsTo(kRoomApp, 5, 6); }
    // Calls the card makes when it comes and goes: argument 0 is true on showing and false on
    // closing.
    std::vector<simcore::RecordedCall> prepared() { return callsTo(kRoomApp, 5, 3); }
    std::vector<std::string> spoken() { return KLSpeecher::spokenStrings(); }
};

// The reset is checked right after Cancel, before the card is shown again, which proves that it
// happens on leaving and not on the next showing.
TEST_F(RoomCallCardTest, TheCardIsBuiltAtItsFramesAndResetsEachTimeItLeaves)
{
    rooms({{"Room A", "10.0.0.1", 1}});
    show();
    ASSERT_EQ(prepared().size(), 1u);
    EXPECT_TRUE(prepared()[0].arguments[0].toBool());
    auto* cardView = dynamic_cast<KLBaseView*>(card()->view());
    ASSERT_NE(cardView, nullptr);
    EXPECT_EQ(cardView->backgroundColor()->hexString(), "#FFFFFF");
    EXPECT_EQ(cardView->cornerRadius(), 8);
    EXPECT_EQ(card()->cardTitleTextField()->stringValue(), "Call a Room Device");
    // Here y grows upwards: the title at 216 stands above the field at 144, and the buttons at 32
    // are lowest.
    EXPECT_EQ(card()->cardTitleTextField()->frame().origin, ns::Point(32, 216));
    EXPECT_EQ(field()->frame(), ns::Rect(32, 144, 334, 48));
    // The text starts 5 points inside the field and is 334 - 10 - 40 = 284 wide, so it ends at x
    // 32 + 5 + 284 = 321, 8 points before the drop-down button at 329.
    EXPECT_EQ(field()->paddingX(), 40);
    EXPECT_EQ(field()->paddingH(), 5);
    // Centred on the field's height: 144 + (48 - 28) / 2 = 154.
    EXPECT_EQ(card()->h323MoreButton()->frame(), ns::Rect(329, 154, 28, 28));
    EXPECT_FALSE(card()->h323MoreButton()->isHidden());
    EXPECT_EQ(card()->h323MoreButton()->title(), "Room systems list");

    struct Control {
        ns::Button* button;
        ns::Rect frame;
        std::string title;
    };
    const Control controls[] = {
        {card()->selectH323Button(), ns::Rect(33, 110, 70, 20), "H.323"},
        {card()->selectSipButton(), ns::Rect(113, 110, 70, 20), "SIP"},
        {card()->cancelButton(), ns::Rect(184, 32, 88, 32), "Cancel"},
        {card()->callButton(), ns::Rect(280, 32, 88, 32), "Call"},
    };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.button->frame(), c.frame);
        EXPECT_EQ(c.button->title(), c.title);
    }
    EXPECT_EQ(card()->selectH323Button()->tag(), 12);
    EXPECT_EQ(card()->selectSipButton()->tag(), 13);
    EXPECT_EQ(chosenTag(), 13) << "SIP first";
    EXPECT_EQ(field()->placeholderAttributedString()->string(), "IP address or URI");
    // An empty field is not a callable address, so Call starts disabled, and its greys are the
    // disabled colours.
    EXPECT_FALSE(card()->callButton()->isEnabled());
    EXPECT_EQ(card()->callButton()->getDisplayBgColor()->hexString(), "#E4E4ED");
    EXPECT_EQ(card()->callButton()->getDisplayTitleColor()->hexString(), "#BABACC");
    EXPECT_EQ(card()->cancelButton()->getDisplayBgColor()->hexString(), "#FFFFFF");
    EXPECT_EQ(card()->cancelButton()->borderColor()->hexString(), "#E4E4ED");
    EXPECT_EQ(card()->cancelButton()->getDisplayTitleColor()->hexString(), "#232333");
    EXPECT_EQ(card()->cancelButton()->hoverTitleColor()->hexString(), "#0E71EB");
    EXPECT_EQ(card()->cancelButton()->keyEquivalent(), "\x1b");

    // The user chooses H.323, types an address, then cancels.
    card()->selectH323Button()->performClick();
    EXPECT_EQ(chosenTag(), 12);
    EXPECT_EQ(field()->placeholderAttributedString()->string(), "IP address or E.164 number");
    type("10.9.9.9");
    EXPECT_TRUE(card()->callButton()->isEnabled());
    EXPECT_EQ(card()->callButton()->getDisplayBgColor()->hexString(), "#0E71EB");
    // Drops the call with true made on showing, so the single one counted below is the one made by
    // closing.
    core().recorder().clear();
    card()->cancelButton()->performClick();
    EXPECT_EQ(mainWindow()->alertView(), nullptr);
    ASSERT_EQ(prepared().size(), 1u);
    EXPECT_FALSE(prepared()[0].arguments[0].toBool());
    EXPECT_EQ(text(), "");
    EXPECT_FALSE(card()->callButton()->isEnabled());
    EXPECT_TRUE(choicesEnabled());
    EXPECT_EQ(chosenTag(), 13);
    EXPECT_TRUE(dialled().empty());

    // Without rooms the field keeps no room for the button, which is hidden.
    rooms({});
    show();
    EXPECT_TRUE(card()->h323MoreButton()->isHidden());
    EXPECT_EQ(field()->paddingX(), 0);
    // -1 stands for no previewed row.
    EXPECT_EQ(card()->formarRow(), -1);

    // The invite window always offers invitations by e-mail only.
    KLPTUIMgr::UIMgr()->showInvite();
    ASSERT_NE(KLPTUIMgr::UIMgr()->inviteMgr(), nullptr);
    EXPECT_TRUE(KLPTUIMgr::UIMgr()->inviteMgr()->setIsInviteUserByEmailOnlyOEX());
}

// Two rules work side by side: the list keeps rooms that contain the typed text anywhere, while
// completion needs a name that begins with it.
TEST_F(RoomCallCardTest, TypingCompletesTheFirstRoomByNameAndListsOnlyTheMatches)
{
    rooms({{"Room A", "10.0.0.1", 1}, {"Board", "10.0.0.2", 2}});
    show();
    type("ro");
    EXPECT_EQ(text(), "Room A");
    // Two characters were typed and "Room A" has six, so the four added ones are selected and the
    // next key replaces them. The typed "ro" also takes the room's own capitals.
    EXPECT_EQ(selection(), (ns::Range{2, 4}));
    EXPECT_EQ(chosenTag(), 12);
    // The text now names a room, whose type fixes the protocol, so the user may not change it.
    EXPECT_TRUE(choicesDisabled());
    EXPECT_TRUE(card()->callButton()->isEnabled());
    EXPECT_TRUE(popupShown());
    EXPECT_EQ(listed(), (std::vector<std::string>{"Room A"}));
    ASSERT_FALSE(spoken().empty());
    EXPECT_EQ(spoken().back(), "1 results");

    // Case is ignored, and "oar" is inside "Board" only.
    key(ns::KeyCode::Escape);
    // Emptying the field from code leaves the focus where it is, so the next letters start a fresh
    // search.
    field()->setStringValue("");
    // "O" is in both names, and from "OA" on only "Board" is left.
    type("OAR");
    EXPECT_EQ(listed(), (std::vector<std::string>{"Board"}));
    EXPECT_EQ(text(), "OAR") << "no name begins with it";
    EXPECT_TRUE(choicesEnabled());

    // Nothing matches: the open list closes and says so.
    ASSERT_TRUE(popupShown());
    type("x");
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(spoken().back(), "No results");
    // The spoken strings pile up, so an unchanged count is what shows that nothing more was said.
    const size_t announcements = spoken().size();
    type("y");
    EXPECT_EQ(spoken().size(), announcements) << "said once, when the list closed";

    // A completion that cannot be called leaves Call off.
    rooms({{"Tab\troom", "10.0.0.3", 1}});
    // The card stays open while the core's list changes, so the new room must be found by typing
    // alone.
    field()->setStringValue("");
    type("t");
    EXPECT_EQ(text(), "Tab\troom");
    // The completion is still written, but the tab in it is a control character, which an address
    // may not hold.
    EXPECT_FALSE(card()->callButton()->isEnabled());
}

TEST_F(RoomCallCardTest, DeletingDoesNotCompleteAgainAndOnlyAnExactNameKeepsTheChoicesDisabled)
{
    rooms({{"Lab", "10.0.0.3", 2}, {"Lab 2", "10.0.0.4", 1}});
    show();
    // Completion happens along the way too: "l" already gives "Lab", the first room, and only the
    // space leads on to "Lab 2", whose type 1 then sets H.323.
    type("lab 2");
    EXPECT_EQ(text(), "Lab 2");
    EXPECT_EQ(chosenTag(), 12);
    EXPECT_TRUE(choicesDisabled());

    struct Step {
        const char* remaining;
        bool disabled;
        int64_t tag;
    };
    // The steps build on each other, each Delete taking one character from the text of the step
    // before. The last row still expects 13, since "La" names no room and the protocol set by
    // "Lab" stays.
    const Step steps[] = {
        {"Lab ", false, 12},  // no room is named so: the choices come back
        {"Lab", true, 13},    // "Lab" is a room: its protocol, fixed again
        {"La", false, 13},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.remaining);
        key(ns::KeyCode::Delete);
        // "Lab " begins "Lab 2", so completing after a deletion would put the 2 straight back and
        // the user could never shorten the text.
        EXPECT_EQ(text(), step.remaining) << "not completed again";
        EXPECT_EQ(choicesDisabled(), step.disabled);
        EXPECT_EQ(chosenTag(), step.tag);
        EXPECT_FALSE(field()->isAutoFill());
    }
    // A deleted completion tail leaves what was typed.
    field()->setStringValue("");
    // Both names contain "b" but neither begins with it, so nothing is added and one Delete
    // empties the field.
    type("b");
    key(ns::KeyCode::Delete);
    type("lab 2");
    key(ns::KeyCode::Delete);
    EXPECT_EQ(text(), "Lab ");
    // Everything deleted: the full list, Call off, choices free.
    for (int i = 0; i < 4; ++i)
        key(ns::KeyCode::Delete);
    // "Lab " has four characters, one for each Delete in the loop.
    EXPECT_EQ(text(), "");
    EXPECT_FALSE(card()->callButton()->isEnabled());
    EXPECT_TRUE(choicesEnabled());
    // Empty text filters nothing out, so both rooms are listed again.
    EXPECT_EQ(listed().size(), 2u);
}

// Covers the three ways a record can be incomplete: an address without a name, neither of them,
// and a name without an address.
TEST_F(RoomCallCardTest, ANamelessRoomIsListedAndCompletedByItsAddress)
{
    rooms({{"", "10.1.1.5", 2}, {"", "", 1}, {"Huddle", "", 1}});
    show();
    card()->h323MoreButton()->performClick();
    ASSERT_TRUE(popupShown());
    KLSipRoomView* table = card()->sipRoomsTableView();
    // The room with neither name nor address still takes a row, which shows an empty text.
    ASSERT_EQ(table->numberOfRows(), 3);
    const std::vector<std::string> rows{"10.1.1.5", "", "Huddle"};
    for (long row = 0; row < 3; ++row) {
        // The last argument asks the table to make the view if it has none yet.
        auto* cell = dynamic_cast<KLSipRoomCellView*>(table->viewAtColumn(0, row, true));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->deviceTextField()->stringValue(), rows[size_t(row)]);
    }
    card()->closeSipRoomsDialog();

    type("10.1");
    EXPECT_EQ(text(), "10.1.1.5");
    EXPECT_EQ(selection(), (ns::Range{4, 4}));
    EXPECT_EQ(chosenTag(), 13);
    EXPECT_EQ(listed(), (std::vector<std::string>{"10.1.1.5"}));
    // The nameless room is the core's own record for its address.
    ASSERT_NE(card()->getDeviceInRoomArray("10.1.1.5"), nullptr);
    // The lookup gives the listed record with its type 2, the same type that chose SIP above.
    EXPECT_EQ(card()->getDeviceInRoomArray("10.1.1.5")->type(), 2);
    // The list does hold a room with an empty name and address, yet empty text must not find it,
    // or an empty field would count as a room.
    EXPECT_EQ(card()->getDeviceInRoomArray(""), nullptr);
    EXPECT_EQ(card()->getDeviceInRoomArray("huddle"), nullptr) << "exact, case and all";
}

// Walking the list only previews a row in the field; Return is what takes it and enables Call.
TEST_F(RoomCallCardTest, ArrowsWalkTheListAroundAndReturnTakesTheRow)
{
    rooms({{"Alpha", "10.0.0.1", 1}, {"Bravo", "10.0.0.2", 2}, {"Charlie", "10.0.0.3", 1}});
    show();
    focusField();
    key(ns::KeyCode::UpArrow);
    EXPECT_FALSE(popupShown()) << "Up does not open the list";
    key(ns::KeyCode::DownArrow);
    ASSERT_TRUE(popupShown());
    // The Down that opens the list selects nothing, so the next one lands on row 0 and not on row
    // 1.
    EXPECT_EQ(selectedRow(), -1);

    struct Step {
        uint16_t key;
        long row;
        const char* shown;
        int64_t tag;
    };
    // Both ends wrap: Down from row 2 goes to row 0, and Up from row 0 goes to row 2. Each row
    // relies on where the one before it stopped.
    const Step steps[] = {
        {ns::KeyCode::DownArrow, 0, "Alpha", 12},   {ns::KeyCode::DownArrow, 1, "Bravo", 13},
        {ns::KeyCode::DownArrow, 2, "Charlie", 12}, {ns::KeyCode::DownArrow, 0, "Alpha", 12},
        {ns::KeyCode::UpArrow, 2, "Charlie", 12},   {ns::KeyCode::UpArrow, 1, "Bravo", 13},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.shown);
        key(step.key);
        EXPECT_EQ(selectedRow(), step.row);
        EXPECT_EQ(card()->formarRow(), step.row);
        EXPECT_EQ(text(), step.shown);
        EXPECT_EQ(chosenTag(), step.tag);
        EXPECT_TRUE(choicesDisabled());
        // A preview puts the caret after the name with nothing selected, unlike a completion.
        // Editor ranges count UTF-16 units, hence the length helper.
        EXPECT_EQ(selection(), (ns::Range{ns::str::utf16Length(step.shown), 0}));
        // With false the table gives only a view that already exists, so this reads the row as it
        // is drawn and does not make a new one.
        auto* cell = dynamic_cast<KLSipRoomCellView*>(card()->sipRoomsTableView()->viewAtColumn(0, step.row, false));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->deviceTextField()->textColor()->hexString(), "#FFFFFF");
    }
    EXPECT_FALSE(card()->callButton()->isEnabled()) << "walking the list only previews";
    ASSERT_FALSE(spoken().empty());
    EXPECT_EQ(spoken().back(), "Room systems list, 3 items, Bravo selected, 1 of 3");
    // Row 2 is the row that the last Up has just left.
    auto* former = dynamic_cast<KLSipRoomCellView*>(card()->sipRoomsTableView()->viewAtColumn(0, 2, false));
    ASSERT_NE(former, nullptr);
    EXPECT_EQ(former->deviceTextField()->textColor()->hexString(), "#38384D") << "the left row is normal again";

    key(ns::KeyCode::Return, "\r");
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(text(), "Bravo");
    // A taken name is selected as a whole, all five characters of "Bravo", so typing replaces it.
    EXPECT_EQ(selection(), (ns::Range{0, 5}));
    EXPECT_TRUE(card()->callButton()->isEnabled());
    EXPECT_EQ(card()->formarRow(), -1) << "the closed popup forgets its row";
    EXPECT_EQ(mainWindow()->alertView(), card()->view()) << "Return took the row, it did not call";
    EXPECT_TRUE(dialled().empty());

    // Escape and Tab close an open list; Tab then moves on.
    key(ns::KeyCode::DownArrow);
    ASSERT_TRUE(popupShown());
    key(ns::KeyCode::Escape);
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(mainWindow()->alertView(), card()->view()) << "the first Escape only closes the list";
    key(ns::KeyCode::DownArrow);
    ASSERT_TRUE(popupShown());
    key(ns::KeyCode::Tab, "\t");
    EXPECT_FALSE(popupShown());
    // A field without an editor has lost the focus.
    EXPECT_EQ(field()->currentEditor(), nullptr) << "the focus moved on";
    // With the list closed, Escape is the card's Cancel.
    focusField();
    key(ns::KeyCode::Escape);
    EXPECT_EQ(mainWindow()->alertView(), nullptr);
}

// The popup is 46 points of fixed parts plus 30 for each row, up to 238. The card is closed and
// shown again for each case so that it lists the new rooms.
TEST_F(RoomCallCardTest, ThePopupIsAsHighAsItsRowsAndHangsBelowTheFieldOrOpensAbove)
{
    struct Case {
        int rooms;
        double height;
    };
    // One room gives 46 + 30 = 76 and six give 226. Seven would need 256 and are held at 238, as
    // are twelve, and the rest is reached by scrolling.
    const Case cases[] = {{1, 76}, {2, 106}, {6, 226}, {7, 238}, {12, 238}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rooms);
        std::vector<CardRoom> list;
        for (int i = 0; i < c.rooms; ++i)
            list.push_back({"Room " + std::to_string(i), "10.0.0." + std::to_string(i), 1});
        rooms(list);
        show();
        card()->h323MoreButton()->performClick();
        ASSERT_TRUE(popupShown());
        // The field's frame is in the card view's coordinates; converting to a null view gives
        // window coordinates, and only then can it be turned into screen coordinates, in which the
        // popup's frame is given.
        const ns::Rect fieldOnScreen =
            mainWindow()->convertRectToScreen(card()->view()->convertRectToView(field()->frame(), nullptr));
        const ns::Rect popup = card()->sipRoomsDialog()->frame();
        EXPECT_EQ(popup.size, ns::Size(334, c.height));
        EXPECT_EQ(popup.origin.x, fieldOnScreen.origin.x);
        // The popup hangs below only when its height fits between the field and the bottom of the
        // screen, so the position is checked only then. The other placement is tested at the end.
        if (c.height < fieldOnScreen.origin.y) {
            EXPECT_EQ(popup.origin.y, fieldOnScreen.origin.y - c.height);
        }
        // Measured from the bottom edge, so the title moves up with the height to stay 34 points
        // under the top: y 42 for a popup of 76.
        EXPECT_EQ(card()->titleTextField()->frame().origin, ns::Point(12, c.height - 34));
        // The scroll area gets what the 46 fixed points leave: 30 for one row and 192, a little
        // over six rows, at the greatest height.
        EXPECT_EQ(card()->sipRoomsScrollView()->frame(), ns::Rect(12, 5, 310, c.height - 46));
        EXPECT_EQ(field()->currentEditor() != nullptr, true) << "the field keeps the keyboard";
        // The popup must not become the key window by opening, or arrows and typing would no
        // longer go to the field.
        EXPECT_FALSE(card()->sipRoomsDialog()->isKeyWindow());
        // 192 points show six full rows and part of a seventh, so even twelve rooms need no more
        // than seven views.
        EXPECT_EQ(card()->sipRoomsTableView()->cellViewCountInRows() <= 7, true) << "views for the rows in view only";
        card()->cancelButton()->performClick();
        EXPECT_FALSE(popupShown());
    }
    EXPECT_EQ(KLH323CallViewController::popupHeightForRows(0), 46);

    // Low on the screen, the list opens above the field.
    rooms({{"Room A", "10.0.0.1", 1}, {"Board", "10.0.0.2", 2}});
    show();
    ns::Rect frame = mainWindow()->frame();
    const double fieldY =
        mainWindow()->convertRectToScreen(card()->view()->convertRectToView(field()->frame(), nullptr)).origin.y;
    // Moves the window by the distance between the field and y 50: with the field at 400 it goes
    // down by 350. This has to come before the popup opens, because moving the window closes it.
    frame.origin.y -= fieldY - 50;  // the field at y 50, lower than the list's 106
    mainWindow()->setFrame(frame, false);
    const ns::Rect fieldOnScreen =
        mainWindow()->convertRectToScreen(card()->view()->convertRectToView(field()->frame(), nullptr));
    // Compared with a tolerance, since the position comes from floating-point sums.
    ASSERT_NEAR(fieldOnScreen.origin.y, 50, 1e-6);
    card()->h323MoreButton()->performClick();
    ASSERT_TRUE(popupShown());
    // Opened above, the popup stands on the field's upper edge, 48 points over its origin: y 50 +
    // 48 = 98.
    EXPECT_EQ(card()->sipRoomsDialog()->frame(), ns::Rect(fieldOnScreen.origin.x, fieldOnScreen.origin.y + 48, 334, 106));
}

TEST_F(RoomCallCardTest, CallSendsTheRoomsOwnRecordOrADeviceMadeFromTheTypedAddress)
{
    // Types and encryptions differ from those of a device made from typed text, which has
    // encryption 2, so the recorded values tell which of the two was dialled.
    rooms({{"Room A", "10.0.0.1", 2, 1}, {"Board", "10.0.0.2", 1, 3}});
    struct Case {
        const char* typed;
        int64_t tag;
        std::vector<std::string> texts;  // name, ip
        int64_t type, encrypt;
    };
    const Case cases[] = {
        {"10.5.5.5", 12, {"", "10.5.5.5"}, 1, 2},
        {"sip:lab@example.com", 13, {"", "sip:lab@example.com"}, 2, 2},
        {"Board", 13, {"Board", "10.0.0.2"}, 1, 3},  // the core's own record, whatever is chosen
        {"room a", 12, {"", "Room A"}, 2, 1},        // completed: the name, H.323 of the room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        show();
        type(c.typed);
        // Escape closes an open list, but with the list closed it would cancel the card, so it is
        // pressed only when needed.
        if (popupShown())
            key(ns::KeyCode::Escape);
        // The choices are free only when the text names no room. For "Board" they are disabled and
        // the tag in the table is not applied.
        if (choicesEnabled())
            card()->selectH323ButtonWithTag(c.tag);
        // Cleared after the card was shown, so only closing and dialling are recorded from here
        // on.
        core().recorder().clear();
        card()->callButton()->performClick();
        EXPECT_EQ(mainWindow()->alertView(), nullptr) << "the card closes first";
        EXPECT_FALSE(popupShown());
        const auto calls = dialled();
        ASSERT_EQ(calls.size(), 1u);
        const ns::Value& fields = calls[0].arguments[0];
        // The typed "room a" was completed, so the listed room goes out with its own name and
        // address.
        if (std::string(c.typed) == "room a") {
            EXPECT_EQ(fields.at(0).toString(), "Room A");
            EXPECT_EQ(fields.at(1).toString(), "10.0.0.1");
        } else {
            EXPECT_EQ(fields.at(0).toString(), c.texts[0]);
            EXPECT_EQ(fields.at(1).toString(), c.texts[1]);
        }
        // Positions 3 and 4 are type and encryption, with the empty string of rooms() before them
        // at position 2.
        EXPECT_EQ(fields.at(3).toInt64(), c.type);
        EXPECT_EQ(fields.at(4).toInt64(), c.encrypt);
        ASSERT_EQ(prepared().size(), 1u);
        EXPECT_FALSE(prepared()[0].arguments[0].toBool());
    }

    // Return with the list closed calls.
    show();
    type("10.6.6.6");
    // No room matches this address, so no list is open and Return is free to call.
    ASSERT_FALSE(popupShown());
    core().recorder().clear();
    focusField();
    key(ns::KeyCode::Return, "\r");
    ASSERT_EQ(dialled().size(), 1u);
    EXPECT_EQ(dialled()[0].arguments[0].at(1).toString(), "10.6.6.6");
}

// The address is checked twice, once to enable Call and once more when calling, and both are tried
// for each bad text.
TEST_F(RoomCallCardTest, AnAddressWithControlCharactersOrTooLongNeverReachesTheDialler)
{
    rooms({});
    show();
    // An escape sequence in the middle, a line break at the end, and a text one character over the
    // longest allowed, 256.
    const std::string cases[] = {std::string("10.0.0.1\x1b[2J"), std::string("10.0.0.1\n"), std::string(257, '7')};
    for (const std::string& bad : cases) {
        SCOPED_TRACE(bad.size());
        EXPECT_FALSE(KLH323CallViewController::isCallableAddress(bad));
        focusField();
        // Put straight into the editor, since "\x1b" and "\n" sent as keys would act as Escape and
        // Return and never become text.
        field()->currentEditor()->insertText(bad);
        runFor(0);
        EXPECT_EQ(text(), bad) << "kept for the user to correct";
        EXPECT_FALSE(card()->callButton()->isEnabled());
        core().recorder().clear();
        key(ns::KeyCode::Return, "\r");
        // Runs the button's handler directly, so it is not the disabled button that stops the call
        // but the handler's own check.
        card()->onCallButtonClicked(nullptr);
        EXPECT_TRUE(dialled().empty());
        EXPECT_EQ(mainWindow()->alertView(), card()->view());
        // The card stays open after a refused call, so the next text needs an empty field.
        field()->setStringValue("");
    }
    EXPECT_TRUE(KLH323CallViewController::isCallableAddress(std::string(256, '7')));
    EXPECT_FALSE(KLH323CallViewController::isCallableAddress(""));

    // A room the core names with a control character: walking onto it turns off a Call enabled by typing.
    rooms({{"Lab", "10.7.7.7", 2, 2}, {"Lab\x07", "", 1, 2}});
    show();
    // "Lab" is the whole name of the first room and part of the second, so Call is enabled and
    // both rooms are listed.
    type("Lab");
    ASSERT_TRUE(card()->callButton()->isEnabled());
    ASSERT_TRUE(popupShown()) << "typing lists the matching rooms";
    key(ns::KeyCode::DownArrow);
    ASSERT_EQ(text(), "Lab");
    EXPECT_TRUE(card()->callButton()->isEnabled()) << "a callable row keeps Call as it was";
    key(ns::KeyCode::DownArrow);
    ASSERT_EQ(text(), "Lab\x07");
    // A preview never enables Call but does disable it when the row's text cannot be called, so
    // Call cannot stay on beside such a text.
    EXPECT_FALSE(card()->callButton()->isEnabled());
}

TEST_F(RoomCallCardTest, HoverPreviewsARowAndAClickOrSpaceTakesIt)
{
    rooms({{"Alpha", "10.0.0.1", 1}, {"Bravo", "10.0.0.2", 2}});
    show();
    card()->h323MoreButton()->performClick();
    ASSERT_TRUE(popupShown());
    KLSipRoomView* table = card()->sipRoomsTableView();
    // Gives the middle of a row in screen coordinates, as moveMouseTo() expects: table to window,
    // then window to screen. The popup has to be open for its window to be in place.
    auto pointOverRow = [&](long row) {
        const ns::Rect rect = table->rectOfRow(row);
        const ns::Point inWindow = table->convertPointToView(ns::center(rect), nullptr);
        return card()->sipRoomsDialog()->convertPointToScreen(inWindow);
    };
    ns::Application::shared().moveMouseTo(pointOverRow(1));
    runFor(0);
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(text(), "Bravo");
    EXPECT_EQ(chosenTag(), 13);
    EXPECT_FALSE(card()->callButton()->isEnabled()) << "hovering never enables Call";

    // Leaving the list drops the preview row.
    ns::Application::shared().moveMouseTo(ns::Point(1, 1));
    runFor(0);
    // A preview made by the pointer lasts only while the pointer is over the list.
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_EQ(card()->formarRow(), -1);

    // A click takes the row: Call on, the popup closed, the field focused.
    ns::Application::shared().moveMouseTo(pointOverRow(0));
    runFor(0);
    ASSERT_EQ(selectedRow(), 0);
    // Calls the table's click handler directly; the row it takes is the one that the hover has
    // selected.
    card()->onDeviceItemClicked(table);
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(text(), "Alpha");
    EXPECT_TRUE(card()->callButton()->isEnabled());
    EXPECT_NE(field()->currentEditor(), nullptr);

    // Space in the table acts on the next pass.
    field()->setStringValue("");
    // Call was left on by the click above, so it is turned off here to let the last check prove
    // that Space turns it on.
    card()->callButton()->setEnabled(false);
    card()->h323MoreButton()->performClick();
    table->selectRowIndexes(ns::IndexSet(size_t(1)), false);
    auto space = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::Space, " ", card()->sipRoomsDialog());
    // Handed to the table itself, because the keyboard focus stays in the card's field and a
    // posted key would go there.
    table->keyDown(*space);
    // The key only queues the action, so the popup is still open until the loop runs.
    EXPECT_TRUE(popupShown());
    runFor(0);
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(text(), "Bravo");
    EXPECT_TRUE(card()->callButton()->isEnabled());
}

TEST_F(RoomCallCardTest, ThePopupClosesWhenItLosesTheKeyboardIsHiddenOrTheWindowMoves)
{
    rooms({{"Alpha", "10.0.0.1", 1}, {"Bravo", "10.0.0.2", 2}});
    show();
    // Opens the list for each part below. A failed ASSERT leaves only the lambda.
    auto open = [&] {
        card()->h323MoreButton()->performClick();
        ASSERT_TRUE(popupShown());
    };

    // Made key with a row chosen: the row is taken; losing the key closes.
    open();
    card()->sipRoomsTableView()->selectRowIndexes(ns::IndexSet(size_t(0)), false);
    // Becoming the key window is taken as a choice when a row is selected, as it is here, and the
    // popup closes at once.
    card()->sipRoomsDialog()->makeKeyWindow();
    EXPECT_FALSE(popupShown());
    EXPECT_EQ(text(), "Alpha");
    EXPECT_TRUE(card()->callButton()->isEnabled());
    open();
    // Makes sure that no row is selected, since with one the popup would take it and close as
    // above.
    card()->sipRoomsTableView()->deselectAll();
    card()->sipRoomsDialog()->makeKeyWindow();
    EXPECT_TRUE(popupShown()) << "nothing chosen: it stays";
    // Making the main window key takes the keyboard from the popup, which is what closes it.
    mainWindow()->makeKeyWindow();
    EXPECT_FALSE(popupShown());

    // The card's window moves; another window's move changes nothing.
    open();
    auto other = ns::make<ns::Window>(ns::Rect(0, 0, 100, 100), ns::WindowStyleMask::Titled);
    // A move is announced for this window too, so the card has to tell whose move it was.
    other->setFrameOrigin(ns::Point(5, 5));
    EXPECT_TRUE(popupShown());
    mainWindow()->setFrameOrigin(ns::Point(mainWindow()->frame().origin.x + 10, mainWindow()->frame().origin.y));
    EXPECT_FALSE(popupShown());

    // Hidden with the application: closed.
    open();
    ns::Application::shared().hide();
    runFor(0);
    ns::Application::shared().unhide();
    // Looked at after the application is visible again: a popup that was merely hidden with it
    // would be back by now.
    EXPECT_FALSE(popupShown());

    // The drop-down button toggles the list under the pointer.
    open();
    ns::Application::shared().moveMouseTo(
        card()->h323MoreButton()->convertPointToScreen(ns::center(card()->h323MoreButton()->bounds())));
    // The list is open and the pointer is on the button, so this click must close the list and not
    // leave it open or open it again.
    card()->h323MoreButton()->performClick();
    EXPECT_FALSE(popupShown());
}

// No rooms are listed, so the protocol is never fixed by a room and both buttons stay enabled.
TEST_F(RoomCallCardTest, ArrowKeysMoveBetweenTheProtocolChoices)
{
    rooms({});
    show();
    // The choices take the focus with full keyboard access.
    ns::Control::setFullKeyboardAccessEnabled(true);
    // Buttons accept the focus only while full keyboard access is on.
    ASSERT_TRUE(mainWindow()->makeFirstResponder(card()->selectH323Button()));
    key(ns::KeyCode::RightArrow);
    // SIP is already chosen when the card opens, so the check of the first responder on the next
    // line carries this step; the Left after it changes the choice as well.
    EXPECT_EQ(chosenTag(), 13);
    EXPECT_EQ(mainWindow()->firstResponder(), card()->selectSipButton());
    EXPECT_EQ(field()->placeholderAttributedString()->string(), "IP address or URI");
    key(ns::KeyCode::LeftArrow);
    EXPECT_EQ(chosenTag(), 12);
    EXPECT_EQ(mainWindow()->firstResponder(), card()->selectH323Button());
    EXPECT_EQ(field()->placeholderAttributedString()->string(), "IP address or E.164 number");
    // Unlike the room list, the choices do not wrap around.
    key(ns::KeyCode::LeftArrow);
    EXPECT_EQ(chosenTag(), 12) << "already the first";
    // The setting belongs to the class and not to this window, so it is put back for the tests
    // that follow.
    ns::Control::setFullKeyboardAccessEnabled(false);

    card()->selectH323ButtonWithTag(99);
    EXPECT_EQ(chosenTag(), 12) << "an unknown tag chooses nothing";
    // The choice stays, but the placeholder is cleared, as the tag has no hint text of its own.
    EXPECT_EQ(field()->placeholderAttributedString()->string(), "");
}

// Twelve rooms are more than the popup can show, so the table has to reuse its views while
// scrolling.
TEST_F(RoomCallCardTest, LongNamesGetATipAndReusedRowsShowTheirOwnRoom)
{
    const std::string longName(60, 'W');
    // Rows 0 and 1 have names. Row i + 2 is nameless, with an address for even i and nothing at
    // all for odd i.
    std::vector<CardRoom> list{{longName, "10.0.0.1", 1}, {"Short", "10.0.0.2", 2}};
    for (int i = 0; i < 10; ++i)
        list.push_back({"", i % 2 ? "" : "10.0.1." + std::to_string(i), 1});
    rooms(list);
    show();
    card()->h323MoreButton()->performClick();
    KLSipRoomView* table = card()->sipRoomsTableView();
    auto cellAt = [&](long row) { return dynamic_cast<KLSipRoomCellView*>(table->viewAtColumn(0, row, true)); };
    ASSERT_NE(cellAt(0), nullptr);
    // Sixty wide letters do not fit the cell, so the full name is offered as a tip. "Short" fits
    // and must have none.
    EXPECT_EQ(cellAt(0)->deviceTextField()->toolTip(), longName);
    EXPECT_EQ(cellAt(1)->deviceTextField()->toolTip(), "");
    EXPECT_EQ(cellAt(1)->deviceType(), 2);
    EXPECT_EQ(table->rowViewAtRow(0, true)->className(), "KLSipRoomRowView");

    // Scrolled to the end, the reused views show the rooms now in view.
    table->scrollRowToVisible(11);
    // Lets the table lay out the rows scrolled into view before they are read.
    runFor(0);
    for (long row = 2; row < 12; ++row) {
        KLSipRoomCellView* cell = cellAt(row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->deviceTextField()->stringValue(), row % 2 ? "" : "10.0.1." + std::to_string(row - 2));
    }
    // Rows run from 0 to 11, so 12 is the first one past the end; it and -1 give null and no view.
    EXPECT_EQ(card()->viewForTableColumn(table, nullptr, 12), nullptr);
    EXPECT_EQ(card()->viewForTableColumn(table, nullptr, -1), nullptr);
}

// Guards against a popup or an observer being added on each showing, which a single round would
// not reveal.
TEST_F(RoomCallCardTest, AThousandShowsAndHidesKeepOnePopupAndNoExtraObserver)
{
    rooms({{"Alpha", "10.0.0.1", 1}});
    show();
    card()->h323MoreButton()->performClick();
    card()->cancelButton()->performClick();
    // Counted after one full round, so whatever the first opening sets up is already included and
    // any growth comes from the repeats.
    const size_t observers = ns::NotificationCenter::defaultCenter().observerCount();
    KLSipRoomPopupDlg* popup = card()->sipRoomsDialog();
    ASSERT_NE(popup, nullptr);
    for (int i = 0; i < 1000; ++i) {
        KLPTUIMgr::UIMgr()->showCallSipView();
        card()->h323MoreButton()->performClick();
        card()->cancelButton()->performClick();
    }
    runFor(0);
    // The same pointer as before the loop means that the popup was used again and not replaced.
    EXPECT_EQ(card()->sipRoomsDialog(), popup);
    EXPECT_EQ(ns::NotificationCenter::defaultCenter().observerCount(), observers);
    size_t popups = 0;
    // Looks through all the application's windows, so a second popup that the card had lost track
    // of would be counted too.
    for (const auto& window : ns::Application::shared().windows())
        popups += dynamic_cast<KLSipRoomPopupDlg*>(window.get()) ? 1 : 0;
    EXPECT_EQ(popups, 1u);

    // Let go of, the card leaves no observer behind.
    ns::Weak<KLH323CallViewController> weak = std::static_pointer_cast<KLH323CallViewController>(
        card()->shared_from_this());
    // Releases the popup and the observers but not the controller itself: the weak reference,
    // which keeps nothing alive, must still find it afterwards.
    card()->cleanUp();
    EXPECT_LT(ns::NotificationCenter::defaultCenter().observerCount(), observers);
    EXPECT_EQ(card()->sipRoomsDialog(), nullptr);
    EXPECT_FALSE(weak.expired());
}

} // namespace
} // namespace ptuitest
