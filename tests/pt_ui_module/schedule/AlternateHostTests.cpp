// The alternative-host field of the schedule form, opened as the main
// menu's "Schedule Meeting..." opens it: typing searches the messenger's
// contacts and the remembered addresses, the list hangs under the typed
// text and follows the arrow keys, Return, a click or a typed separator
// makes a token, and the field reads back and checks its addresses. Also
// the shared helper (names, the rejected-host text, the capped history
// that signing out clears) and the token cell.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KXFriend.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "schedule/KLAlternateHostCell.h"
#include "schedule/KLAlternateHostController.h"
#include "schedule/KLAlternateHostHelper.h"
#include "schedule/KLAlternateHostSearchListWindow.h"
#include "schedule/KLAlternateHostSearchListWindowController.h"
#include "schedule/KLAlternateHostTextView.h"
#include "schedule/KLScheduleMainView.h"

#include "KCommonUI/KLButtons.h"
#include "schedule/KLScheduleMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/ScrollView.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"
#include "simcore/SimMessenger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// The ending "@corvane.exampl" is 15 characters long, so 15 letters in front of it make 30. A
// different letter for each token keeps the addresses distinct while their lengths stay equal.
std::string address30(char letter)
{
    // 30 characters: 18 letters and "@corvane.example" minus one.
    return std::string(15, letter) + "@corvane.exampl";
}

// Holds a signed-in window and drives the field through it with key and mouse events, so the tests
// pass along the same route as a user's input. The recorder is cleared at the end of the set-up,
// so call counts start after the contacts have been added.
class AlternateHostTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        window_ = signIn();
        ASSERT_NE(window_, nullptr);
        // All five names contain "zed", so a search for it could match each of them. Only the
        // first two may be offered: the others are a robot, a room and a contact without an
        // address.
        addContact("zed.one@xmpp", "Zed One", "zed.one@corvane.example");
        addContact("zed.two@xmpp", "Zed Two", "zed.two@corvane.example");
        addContact("zed.bot@xmpp", "Zed Bot", "zed.bot@corvane.example", "robot");
        addContact("zed.room@xmpp", "Zed Room", "zed.room@corvane.example", "room-contact");
        addContact("zed.nomail@xmpp", "Zed Nomail", "");
        core().recorder().clear();
    }
    void TearDown() override
    {
        // The shared adapter may already be gone at this point, hence the check before it is
        // cleaned up.
        if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
            messenger->cleanup();
        MainWindowTest::TearDown();
    }

    // An empty email or flag leaves that field unset, which is how Zed Nomail ends up without an
    // address. A failing ASSERT leaves only this function, so the caller goes on, but the test is
    // still reported as failed.
    void addContact(const std::string& jid, const std::string& name, const std::string& email,
                    const std::string& flag = {})
    {
        simcore::SimMessenger& m = core().messenger();
        std::string error;
        ASSERT_TRUE(m.setField(m.contact(jid), "name", name, error)) << error;
        if (!email.empty()) {
            ASSERT_TRUE(m.setField(m.contact(jid), "email", email, error)) << error;
        }
        if (!flag.empty()) {
            ASSERT_TRUE(m.setField(m.contact(jid), flag, "1", error)) << error;
        }
    }

    // The form as the main menu's item shows it, with the field focused.
    KLScheduleMainView* openForm()
    {
        // The request is followed by a run of the queue before the form is looked up. The answer
        // is null when the window's alert view is not the schedule view, so a caller should check
        // it before use.
        KLPTUIApi::scheduleMeeting();
        runUntilIdle();
        KLScheduleMgr* schedule = KLPTUIMgr::UIMgr()->ptMainWindowMgr()->scheduleMgr();
        KLScheduleMainView* form = window_->alertView() == schedule->view() ? schedule->mainView() : nullptr;
        if (form) {
            // The field is among the advanced options, opened and scrolled
            // to as a person would.
            if (!form->advanceUIMode())
                form->advanceOptionsButton()->performClick();
            form->alternateHostScrollView()->scrollRectToVisible(form->alternateHostScrollView()->bounds());
            // Key events sent to the window go to its first responder, so typing would miss the
            // field without this.
            window_->makeFirstResponder(form->alternateHostField());
        }
        return form;
    }

    void key(uint16_t code, const std::string& characters)
    {
        window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, code, characters, window_));
        window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyUp, code, characters, window_));
    }
    // Sends one key press for each byte, so the text has to be plain ASCII; a multi-byte character
    // would arrive in pieces.
    void type(const std::string& text)
    {
        for (char c : text)
            key(0, std::string(1, c));
    }
    void down() { key(ns::KeyCode::DownArrow, "\xef\x9c\x81"); }
    void up() { key(ns::KeyCode::UpArrow, "\xef\x9c\x80"); }
    void enter() { key(ns::KeyCode::Return, "\r"); }

    // Despite its name, alternateHostSearchListWindow() answers the controller; the window itself
    // comes from the controller's window().
    static KLAlternateHostSearchListWindowController* list(KLScheduleMainView* form)
    {
        return form->alternateHostController()->alternateHostSearchListWindow();
    }
    static bool listShown(KLScheduleMainView* form)
    {
        return form->alternateHostController()->isAlternateHostSearchListVisible();
    }
    // The rows as the list shows them.
    static std::vector<std::string> rows(KLScheduleMainView* form)
    {
        std::vector<std::string> shown;
        // Asks the controller for each row's value, as the table would, instead of reading drawn
        // text. Rows outside the visible part of the list are therefore included.
        ns::TableView* table = list(form)->tableView();
        ns::TableColumn* column = table->tableColumns().front().get();
        for (long row = 0; row < table->numberOfRows(); ++row)
            shown.push_back(list(form)->objectValueForTableColumn(table, column, row).toString());
        return shown;
    }
    // Reads the addresses in field order. These come from the tokens and also from a complete
    // address typed after them that is not yet a token.
    static std::vector<std::string> invited(KLScheduleMainView* form)
    {
        return form->alternateHostController()->getInvitedUserInfoFromView();
    }
    // Writes to the shared helper's stored history, which the search reads, so tests call it
    // before typing.
    static void remember(const std::vector<std::string>& emails)
    {
        KLAlternateHostHelper::sharedInstance()->addToInputAlternateHostHistory(emails);
    }

    KLMasterWindow* window_ = nullptr;
};

// --- Search list ----------------------------------------------------------------------------

TEST_F(AlternateHostTest, TypingListsMatchingContactsThenRememberedAddresses)
{
    // Zed One is remembered here and is a contact too, which sets up the duplicate that the list
    // must show only once.
    remember({"pat@elsewhere.example", "zed.one@corvane.example", "kim@elsewhere.example"});
    KLScheduleMainView* form = openForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->alternateHostField()->window(), window_);

    type("ze");
    ASSERT_TRUE(listShown(form));
    // Robots, room contacts and contacts without an address are left out; a
    // remembered contact is offered as the contact only; remembered
    // addresses come whatever the key.
    EXPECT_EQ(rows(form), (std::vector<std::string>{"Zed One <zed.one@corvane.example>",
                                                    "Zed Two <zed.two@corvane.example>", "pat@elsewhere.example",
                                                    "kim@elsewhere.example"}));
    // The first row is selected as soon as the list opens, so Return can accept it without an
    // arrow key.
    EXPECT_EQ(list(form)->selectedIndex(), 0);
    KLAlternateHostSearchListWindow* listWindow = list(form)->window();
    // Each row takes 28 points and the window adds 6, so four rows give 118.
    EXPECT_EQ(listWindow->frame().size.height, (26 + 2) * 4 + 6);
    EXPECT_EQ(listWindow->parentWindow(), window_);
    EXPECT_EQ(listWindow->level(), 1);
    // 15 points under the typed text.
    ns::TextView* field = form->alternateHostField();
    // The list's frame is in screen coordinates, so the text's rectangle goes from the field to
    // the window (the null view) and then to the screen. The y axis points up there, so the list's
    // top edge is compared with the text's lower edge.
    const ns::Rect text = window_->convertRectToScreen(
        field->convertRectToView(field->boundingRectForRange(form->alternateHostTextRange()), nullptr));
    EXPECT_EQ(ns::maxY(listWindow->frame()), text.origin.y - 15);
    EXPECT_EQ(listWindow->frame().origin.x, text.origin.x);
    // Two letters were typed and two calls recorded, one for each change of the text.
    EXPECT_EQ(core().recorder().callsTo("IKeloMessenger", 0, 64).size(), 2u);

    // Emptying the text closes the list.
    key(51, "\x7f");
    key(51, "\x7f");
    EXPECT_FALSE(listShown(form));
}

TEST_F(AlternateHostTest, SevenRowsScrollInSixAndAContactInTheFieldIsNotOfferedAgain)
{
    // Five remembered addresses and two contacts make seven rows, one more than the window grows
    // for. Its height stops at 28 * 6 + 6 = 174, where seven full rows would need 202.
    remember({"a1@x.example", "a2@x.example", "a3@x.example", "a4@x.example", "a5@x.example"});
    KLScheduleMainView* form = openForm();
    type("ze");
    ASSERT_EQ(rows(form).size(), 7u);
    EXPECT_EQ(list(form)->window()->frame().size.height, (26 + 2) * 6 + 6);

    enter();
    // Accepting a row with Return makes the token after a short delay, so virtual time has to move
    // on before the field is read.
    runFor(0.15);
    ASSERT_EQ(invited(form), std::vector<std::string>{"zed.one@corvane.example"});
    // The same contact, whatever the case of the key: only the others.
    type("ZED");
    EXPECT_EQ(rows(form).front(), "Zed Two <zed.two@corvane.example>");
    // The one contact left and the five remembered addresses.
    EXPECT_EQ(rows(form).size(), 6u);
}

TEST_F(AlternateHostTest, ArrowsMoveTheSelectionAndReturnOrAClickMakesAToken)
{
    KLScheduleMainView* form = openForm();
    ns::TextView* field = form->alternateHostField();
    // Before any list: the arrows are the field's own.
    type("ab");
    EXPECT_FALSE(listShown(form));
    down();
    EXPECT_EQ(field->selectedRange(), (ns::Range{2, 0}));
    // One delete for each letter, so that the next search starts from "zed" and not from "abzed".
    key(51, "\x7f");
    key(51, "\x7f");

    type("zed");
    ASSERT_TRUE(listShown(form));
    down();
    // "zed" finds two contacts, so the valid rows are 0 and 1. A further press at either end
    // leaves the selection where it is and does not wrap round.
    EXPECT_EQ(list(form)->selectedIndex(), 1);
    down();
    EXPECT_EQ(list(form)->selectedIndex(), 1);
    up();
    up();
    EXPECT_EQ(list(form)->selectedIndex(), 0);
    down();
    enter();
    EXPECT_FALSE(listShown(form));
    // The list closes at once, but the typed text stays until the delayed token replaces it.
    EXPECT_EQ(field->string(), "zed");
    runFor(0.15);
    EXPECT_EQ(invited(form), std::vector<std::string>{"zed.two@corvane.example"});
    EXPECT_EQ(field->accessibilityValue().toString(), "Zed Two");

    // Return with the list hidden puts no line break in.
    enter();
    // The field must swallow Return itself, since a line break would end up among the addresses.
    EXPECT_EQ(field->string().find('\n'), std::string::npos);

    // A click on a row.
    type("zed");
    // Zed Two is already a token and is no longer offered, so row 0 is now Zed One.
    ASSERT_TRUE(listShown(form));
    ns::TableView* table = list(form)->tableView();
    const ns::Rect row = table->rectOfRow(0);
    ns::Window* listWindow = list(form)->window();
    // The list is a window of its own, so the centre of the row is converted to that window's
    // coordinates and the events are sent there, not to the main window.
    const ns::Point at = table->convertPointToView(ns::Point(ns::midX(row), ns::midY(row)), nullptr);
    listWindow->sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseDown, at, listWindow));
    listWindow->sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseUp, at, listWindow));
    EXPECT_FALSE(listShown(form));
    // No time passes between the click and this check: unlike Return, a click puts the token in at
    // once. The new address follows the older one.
    EXPECT_EQ(invited(form), (std::vector<std::string>{"zed.two@corvane.example", "zed.one@corvane.example"}));
}

TEST_F(AlternateHostTest, ASeparatorAfterAnAddressMakesATokenAfterATenthOfASecond)
{
    KLScheduleMainView* form = openForm();
    KLAlternateHostTextView* field = form->alternateHostField();
    type("zed.one@corvane.example ");
    // No token appears right after the separator or at 0.05 seconds; it is there by 0.15 seconds.
    // Checking both sides of the delay catches a token made too early as well as one never made.
    EXPECT_EQ(field->hostCells().size(), 0u);
    runFor(0.05);
    EXPECT_EQ(field->hostCells().size(), 0u);
    runFor(0.1);
    ASSERT_EQ(field->hostCells().size(), 1u);
    // The contact's name is shown, the separator went with the text.
    EXPECT_EQ(field->hostCells()[0]->name(), "Zed One");
    // A token is a single attachment character in the text, so the 24 typed characters shrink to a
    // length of 1.
    EXPECT_EQ(field->length(), 1u);

    // A stranger's address shows as the address; "," separates as well.
    type("lee@elsewhere.example,");
    runFor(0.15);
    EXPECT_EQ(field->accessibilityValue().toString(), "Zed One, lee@elsewhere.example");

    // An incomplete address followed by "," stays as typed, the list closed.
    type("zed.tw,");
    runFor(0.15);
    EXPECT_FALSE(listShown(form));
    // Still the two tokens from before: a separator alone does not make a token out of text that
    // is not an address.
    EXPECT_EQ(field->hostCells().size(), 2u);
    EXPECT_TRUE(field->string().ends_with("zed.tw,"));
}

// --- Reading, checking and sizing the field -------------------------------------------------

TEST_F(AlternateHostTest, TheFieldIsInErrorForBadAddressesOrTextInFrontOfAToken)
{
    KLScheduleMainView* form = openForm();
    KLAlternateHostTextView* field = form->alternateHostField();
    EXPECT_FALSE(form->checkAlternateHostError());
    form->updateAlternateHostTextViewByEmail("a@corvane.example");
    runFor(0.15);
    EXPECT_FALSE(form->checkAlternateHostError());

    struct Row {
        const char* typedAfter;
        bool error;
        std::vector<std::string> invited;
    };
    // Spaces around a typed address are ignored, and an address equal to a token's is read once
    // without being an error. Text that is no address sets the error but does not hide the valid
    // token, so the list of addresses alone does not tell whether the field is good.
    for (const Row& row : {Row{"", false, {"a@corvane.example"}},
                           Row{"  b@corvane.example ", false, {"a@corvane.example", "b@corvane.example"}},
                           Row{"a@corvane.example", false, {"a@corvane.example"}},
                           Row{"not an address", true, {"a@corvane.example"}}}) {
        SCOPED_TRACE(row.typedAfter);
        // Each row starts from an empty field. The token is appended straight to the text storage,
        // so it is there at once without the delay that updateAlternateHostTextViewByEmail needs.
        field->setString("");
        field->textStorage().append(
            *ns::AttributedString::withAttachment(KLAlternateHostCell::attachmentWith("", "a@corvane.example", "a")));
        field->textStorage().appendString(row.typedAfter);
        EXPECT_EQ(form->checkAlternateHostError(), row.error);
        EXPECT_EQ(invited(form), row.invited);
    }

    // A valid address in front of a token is still an error.
    field->setString("c@corvane.example");
    field->textStorage().append(
        *ns::AttributedString::withAttachment(KLAlternateHostCell::attachmentWith("", "a@corvane.example", "a")));
    // The pieces are as valid as in the rows above; only their order, with the text before the
    // token, makes the error.
    EXPECT_TRUE(form->checkAlternateHostError());
    // A hidden field holds no error.
    form->alternateHostScrollView()->setHidden(true);
    // The contents are the same as for the check just before, so only the hidden state can change
    // the answer.
    EXPECT_FALSE(form->checkAlternateHostError());
}

TEST_F(AlternateHostTest, TheFieldGrowsWithTheEstimatedWidthOfItsTokens)
{
    KLScheduleMainView* form = openForm();
    KLAlternateHostTextView* field = form->alternateHostField();
    struct Row {
        size_t tokens;
        double height;
    };
    // 33 characters a token at 7.9 points: 260.7, 521.4, 782.1.
    for (const Row& row : {Row{0, 30}, Row{1, 30}, Row{2, 50}, Row{3, 70}}) {
        SCOPED_TRACE(row.tokens);
        field->setString("");
        for (size_t i = 0; i < row.tokens; ++i)
            field->textStorage().append(*ns::AttributedString::withAttachment(
                KLAlternateHostCell::attachmentWith("", address30(char('a' + i)), "")));
        // This only computes the height. An empty field and one token both need 30 points; 521.4
        // is wider than the 343-point field and takes a second line, 782.1 a third, and each
        // further line adds 20.
        EXPECT_EQ(form->requiredAHTextFieldHeight(), row.height);
        // Applies the computed height and moves the views, so the label's position has to be read
        // after this call.
        form->rearrangeAlternateHostTextField();
        // The form stacks its options again: the field hangs 6 points under its label.
        const double labelY = form->alternateHostLabel()->frame().origin.y;
        // The y axis points up, so the origin is the field's lower edge. With two tokens it lies
        // 56 points below the label's origin, which leaves the gap of 6 at the top.
        EXPECT_EQ(form->alternateHostScrollView()->frame(), ns::Rect(23, labelY - row.height - 6, 343, row.height));
    }
}

TEST_F(AlternateHostTest, TheCrossDeletesATokenAndAClickElsewhereSelectsIt)
{
    KLScheduleMainView* form = openForm();
    KLAlternateHostTextView* field = form->alternateHostField();
    form->updateAlternateHostTextViewByEmail("zed.one@corvane.example");
    form->updateAlternateHostTextViewByEmail("zed.one@corvane.example");
    runFor(0.15);
    // An equal request replaced the pending one.
    ASSERT_EQ(field->hostCells().size(), 1u);
    // A plain pointer to a cell that the field's text keeps, so it must not be used once the cross
    // has removed the token.
    KLAlternateHostCell* cell = field->hostCells()[0];

    const ns::Rect frame = field->cellFrameForCharacterAtIndex(0);
    const auto clickAt = [&](ns::Point inField) {
        const ns::Point at = field->convertPointToView(inField, nullptr);
        window_->sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseDown, at, window_));
        window_->sendEvent(*ns::Event::mouseEvent(ns::EventType::LeftMouseUp, at, window_));
    };
    // Four points in from the token's right edge is outside the cross, so this click selects the
    // token and does not delete it.
    clickAt(ns::Point(ns::maxX(frame) - 4, ns::midY(frame)));
    EXPECT_EQ(field->selectedRange(), (ns::Range{0, 1}));
    EXPECT_EQ(cell->style(), KLAlternateHostCell::SelectedActive);
    // The window losing key: the token turns grey.
    ns::Application::shared().setKeyWindow(nullptr);
    // The style follows the window's key state as well as the selection. The selection survives
    // the loss of key, which is why the active style returns without another click.
    EXPECT_EQ(cell->style(), KLAlternateHostCell::WindowNotKey);
    window_->makeKeyWindow();
    EXPECT_EQ(cell->style(), KLAlternateHostCell::SelectedActive);

    // The area comes from the cell class itself, so the click still hits the cross if its place in
    // the token changes.
    const ns::Rect cross = KLAlternateHostCell::removeAreaForFrame(frame);
    clickAt(ns::Point(ns::midX(cross), ns::midY(cross)));
    EXPECT_EQ(field->length(), 0u);
    EXPECT_TRUE(invited(form).empty());
}

TEST_F(AlternateHostTest, TokensAndThePlaceholderAreDrawnAsTheFieldShowsThem)
{
    KLScheduleMainView* form = openForm();
    KLAlternateHostTextView* field = form->alternateHostField();
    struct Drawn {
        std::vector<std::string> texts;
        std::vector<std::string> fills;
    };
    // Forces a redraw and collects the texts and fill colours of the whole window, not just of the
    // field. A match therefore says that something was drawn, not where.
    const auto draw = [&] {
        field->setNeedsDisplay(true);
        window_->display();
        Drawn drawn;
        if (ns::GraphicsContext* store = window_->backingStore()) {
            for (const auto& op : store->flattenedOps()) {
                if (const auto* text = op.as<ns::DrawOp::Text>(); text && text->text)
                    drawn.texts.push_back(text->text->string());
                if (const auto* fill = op.as<ns::DrawOp::FillPath>(); fill && fill->color)
                    drawn.fills.push_back(fill->color->hexString());
            }
        }
        return drawn;
    };
    const auto has = [](const std::vector<std::string>& list, const std::string& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    };
    const std::string example = KXBundleHelper::localizedString(kLNScheduleInputAlternateHostExample);
    EXPECT_TRUE(has(draw().texts, example));

    form->updateAlternateHostTextViewByEmail("zed.one@corvane.example");
    runFor(0.15);
    Drawn drawn = draw();
    EXPECT_FALSE(has(drawn.texts, example));
    EXPECT_TRUE(has(drawn.texts, "\u00D7"));
    EXPECT_TRUE(has(drawn.texts, "Zed One"));
    EXPECT_TRUE(has(drawn.fills, ns::Color::fromRGB255(213, 232, 251, 0.8)->hexString()));

    // Selecting by code is enough to change the fill; no click or key event is needed.
    field->setSelectedRange(ns::Range{0, 1});
    EXPECT_TRUE(has(draw().fills, ns::Color::fromRGB255(55, 135, 235, 0.8)->hexString()));
}

TEST_F(AlternateHostTest, OpeningTheFormAgainStartsAnEmptyField)
{
    KLScheduleMainView* form = openForm();
    type("zed");
    ASSERT_TRUE(listShown(form));
    // Opening again answers the same view object, so pointers to the form stay valid while its
    // text, search range and list start afresh.
    EXPECT_EQ(openForm(), form);
    EXPECT_FALSE(listShown(form));
    EXPECT_EQ(form->alternateHostField()->length(), 0u);
    EXPECT_EQ(form->alternateHostTextRange(), (ns::Range{0, 0}));
}

// --- Token cell -----------------------------------------------------------------------------

TEST(AlternateHostCellTest, LabelsAreCutFromThirtyCharactersAndSizeTheToken)
{
    struct Row {
        std::string name;
        std::string email;
        std::string label;
    };
    const std::string name29(29, 'n');
    const std::string name30(30, 'n');
    // The name comes before the address, which serves only when the name is empty. Cutting begins
    // at 30 characters: 29 stay whole, while 30 become the first 28 and three dots, 31 in all.
    for (const Row& row : {Row{"Ann Lee", "ann@x.example", "Ann Lee"}, Row{"", "ann@x.example", "ann@x.example"},
                           Row{name29, "", name29}, Row{name30, "", std::string(28, 'n') + "..."}, Row{"", "", ""}}) {
        SCOPED_TRACE(row.label);
        auto attachment = KLAlternateHostCell::attachmentWith(row.name, row.email, "");
        // The attachment owns the cell, so it has to stay in scope while this pointer is used.
        auto* cell = dynamic_cast<KLAlternateHostCell*>(attachment->attachmentCell().get());
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->labelString(), row.label);
        EXPECT_EQ(cell->attString() == nullptr, row.label.empty());
        // An empty label has no attributed string at all, so its width must be taken as 0 without
        // asking for a size.
        const double labelWidth = row.label.empty() ? 0 : cell->attString()->size().width;
        // The token is the label's width plus 33 points, so even an empty label gives a token 33
        // wide.
        EXPECT_EQ(cell->cellFrameForTextContainer(nullptr, {}, {}, 0), ns::Rect(0, -5, labelWidth + 33, 20));
        // The cell's value is the address whatever the label shows, and it is empty for a token
        // that has only a name.
        EXPECT_EQ(cell->stringValue(), row.email);
    }
}

// --- Helper ---------------------------------------------------------------------------------

TEST_F(AlternateHostTest, RejectedHostsAreNamedAfterTheDescription)
{
    KLAlternateHostHelper* helper = KLAlternateHostHelper::sharedInstance();
    const std::string description =
        KXBundleHelper::localizedString(kLNScheduleFailedIncorrectAlternativeHostsDescription);
    // Getting the key itself back would mean there is no text for it, and the rows below would
    // then be checked against a bare key.
    ASSERT_NE(description, kLNScheduleFailedIncorrectAlternativeHostsDescription);
    struct Row {
        const char* core;
        std::string shown;
    };
    // Entries are split at commas, each is cut at its first "#", and the rest is joined with "; ".
    // An empty entry is kept, so two commas in a row show as "; ; ".
    for (const Row& row : {Row{"a@x.example#1001,b@y.example#1002", "a@x.example; b@y.example"},
                           Row{"a@x.example#1001#more", "a@x.example"}, Row{"a@x.example", "a@x.example"},
                           Row{"a@x.example#1,,b@y.example#2", "a@x.example; ; b@y.example"}}) {
        SCOPED_TRACE(row.core);
        EXPECT_EQ(helper->getAlternateHostDisplayError(row.core), description + " " + row.shown);
    }
}

TEST_F(AlternateHostTest, NamesComeFromTheContactOfTheAddress)
{
    KLAlternateHostHelper* helper = KLAlternateHostHelper::sharedInstance();
    // The address is matched whatever its case, and an unknown or empty one gives an empty name,
    // not an error.
    EXPECT_EQ(helper->getAlternateHostDisplayNameByEmail("ZED.ONE@corvane.example"), "Zed One");
    EXPECT_EQ(helper->getAlternateHostDisplayNameByEmail("nobody@corvane.example"), "");
    EXPECT_EQ(helper->getAlternateHostDisplayNameByEmail(""), "");
    EXPECT_TRUE(helper->isExistedInBuddies("zed.two@corvane.example"));
    EXPECT_FALSE(helper->isExistedInBuddies("nobody@corvane.example"));
    EXPECT_FALSE(helper->isExistedInBuddies(""));

    // The messenger's matches as friends, in its order.
    std::vector<std::string> found;
    for (const auto& person : KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getMatchedFriendsByKey("zed t"))
        found.push_back(person->JID);
    EXPECT_EQ(found, std::vector<std::string>{"zed.two@xmpp"});
    // An empty key matches nobody, not everybody.
    EXPECT_TRUE(KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getMatchedFriendsByKey("").empty());
}

TEST_F(AlternateHostTest, TheHistoryKeepsTheNewestFiftyOnceEachAndSigningOutClearsIt)
{
    KLAlternateHostHelper* helper = KLAlternateHostHelper::sharedInstance();
    // No history is told apart from an empty list, and adding an empty list does not create one.
    EXPECT_EQ(helper->getInputAlternateHostHistory(), std::nullopt);
    helper->addToInputAlternateHostHistory({});
    EXPECT_EQ(helper->getInputAlternateHostHistory(), std::nullopt);

    // Blank entries are dropped and duplicates are found whatever their case; the spelling that
    // came first is kept.
    helper->addToInputAlternateHostHistory({"a@x.example", "", "A@X.example", "b@x.example"});
    EXPECT_EQ(helper->getInputAlternateHostHistory(), (std::vector<std::string>{"a@x.example", "b@x.example"}));
    EXPECT_TRUE(helper->hasExistedInInputAlternateHostHistory("B@x.EXAMPLE"));
    EXPECT_FALSE(helper->hasExistedInInputAlternateHostHistory("c@x.example"));

    std::vector<std::string> many;
    for (int i = 0; i < 60; ++i)
        many.push_back("h" + std::to_string(i) + "@x.example");
    // Two addresses are already stored, so 62 compete for 50 places. The oldest twelve go, a, b
    // and h0 to h9, and the list stays ordered from oldest to newest.
    helper->addToInputAlternateHostHistory(many);
    const auto kept = helper->getInputAlternateHostHistory();
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), KLAlternateHostHelper::kInputAlternateHostHistoryLimit);
    EXPECT_EQ(kept->front(), "h10@x.example");
    EXPECT_EQ(kept->back(), "h59@x.example");
    // Stored for the next run.
    EXPECT_EQ(defaults()->stringArrayForKey(kInputAlternateHostHistoryKey), kept);

    // A damaged store loses only what is not an address.
    defaults()->setObject(ns::Value(ns::Array{ns::Value("k@x.example"), ns::Value(int64_t{7})}),
                          kInputAlternateHostHistoryKey);
    // The store was changed behind the helper's back and the answer follows it, so the helper
    // reads the stored list anew and does not rely on a copy of its own.
    EXPECT_EQ(helper->getInputAlternateHostHistory(), std::vector<std::string>{"k@x.example"});

    KLPTUIApi::logout();
    runUntilIdle();
    // Signing out removes the entry altogether, so the answer is "no history", as at the start of
    // the test, and not an empty list.
    EXPECT_EQ(helper->getInputAlternateHostHistory(), std::nullopt);
}

} // namespace
} // namespace ptuitest

