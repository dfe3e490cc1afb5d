/*
 * Drives an ns::ComboBox as a user would, with clicks, arrow keys and typing, and checks its text,
 * its selection and its pop-up list. The delegate and the action handler write to one shared log,
 * so the tests can check the order of the notices as well as their number. take() hands out the
 * log and empties it, so each check covers just what happened since the last take(). Items come
 * from the box's own array or from a data source, and a formatter can turn their values into the
 * text shown.
 */
#include "ns/ComboBox.h"
#include "ns/Formatter.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"

#include "ControlFixture.h"

#include <string>
#include <vector>

namespace {

using control_fixture::ControlTest;
using control_fixture::Log;

// Writes down every notice in the order it came.
class ComboListener : public ns::Object, public ns::ComboBoxDelegate {
public:
    explicit ComboListener(Log* log) : log_(log) {}
    void comboBoxSelectionDidChange(const ns::Notification&) override { log_->push_back("selection"); }
    void comboBoxWillPopUp(const ns::Notification&) override { log_->push_back("pop-up"); }
    void comboBoxWillDismiss(const ns::Notification&) override { log_->push_back("dismiss"); }
    void controlTextDidChange(const ns::Notification& note) override
    {
        // The sender is cast without a check, so this listener may only be the delegate of combo
        // boxes. The text is read during the notice and shows what the field held at that moment.
        log_->push_back("text " + static_cast<const ns::ComboBox*>(note.object())->stringValue());
    }

private:
    // Not owned. It points to the log in the fixture's base class, which is destroyed after the
    // listener held by the derived class.
    Log* log_;
};

// Rooms by number, shown as "Room N".
class RoomFormatter : public ns::Formatter {
public:
    std::optional<std::string> stringForObjectValue(const ns::Value& value) const override
    {
        // Anything but a number has no text here, which is reported as nullopt rather than as an
        // empty string.
        if (!value.isNumber())
            return std::nullopt;
        return "Room " + std::to_string(value.toInt64());
    }
    // Any text is accepted and becomes a string value as it stands, so "Room 12" is not turned
    // back into the number 12.
    bool getObjectValue(ns::Value& value, const std::string& text, std::string*) const override
    {
        value = ns::Value(text);
        return true;
    }
};

// The names are public so that a test can add to them while the box is using them; the box is then
// told with noteNumberOfItemsChanged().
class Departments : public ns::Object, public ns::ComboBoxDataSource {
public:
    int64_t numberOfItemsInComboBox(ns::ComboBox*) override { return int64_t(names.size()); }
    ns::Value comboBoxObjectValueForItemAtIndex(ns::ComboBox*, int64_t index) override
    {
        // The index isn't checked, so the caller has to keep it below the number of items reported
        // above.
        return ns::Value(names[size_t(index)]);
    }
    std::string comboBoxCompletedString(ns::ComboBox*, const std::string& typed) override
    {
        // The completion is deliberately a word that is not among the names: when it shows up in
        // the field, it can only have come from this method.
        return typed == "x" ? "xylophone" : "";
    }
    std::vector<std::string> names = {"Engineering", "Design"};
};

class ComboBoxTest : public ControlTest {
protected:
    void SetUp() override
    {
        // Has to come first, since it makes the window that add() puts the box into.
        ControlTest::SetUp();
        box = add(ns::make<ns::ComboBox>(), {40, 200, 180, 22});
        // Six items, one more than the open list shows at once, so that scrolling can be tested.
        box->addItemsWithObjectValues({ns::Value("Engineering"), ns::Value("Design"), ns::Value("Marketing"),
                                       ns::Value("Sales"), ns::Value("Support"), ns::Value("Finance")});
        // The box is given a plain pointer; the fixture's listener member holds the object.
        box->setDelegate(listener.get());
        box->setActionHandler([this](ns::Object*) { log.push_back("action"); });
    }
    ns::Point buttonPoint() const
    {
        // The cell is asked where its button is, and the centre of that rectangle is turned into
        // the screen point that click() expects.
        return onScreen(*box, ns::center(box->comboBoxCell()->buttonRectForBounds(box->bounds())));
    }
    // The list's rows, top first, as their texts.
    std::vector<std::string> rows() const
    {
        std::vector<std::string> texts;
        // A closed list gives an empty result, not a failure.
        if (ns::Window* list = box->listWindow()) {
            for (const auto& row : list->contentView()->subviews())
                texts.push_back(row->accessibilityLabel());
        }
        return texts;
    }
    // Needs an open list, as the window isn't checked. Finds only rows now in view and gives null
    // for a text that is scrolled out or not in the list.
    ns::View* row(const std::string& text) const
    {
        for (const auto& view : box->listWindow()->contentView()->subviews())
            if (view->accessibilityLabel() == text)
                return view.get();
        return nullptr;
    }
    void down() { key(ns::KeyCode::DownArrow, "\xef\x9c\x81"); }
    void up() { key(ns::KeyCode::UpArrow, "\xef\x9c\x80"); }

    ns::Ref<ns::ComboBox> box;
    ns::Ref<ComboListener> listener = ns::make<ComboListener>(&log);
};

TEST_F(ComboBoxTest, SelectionByIndexOrEqualValueShowsTheItemAndTellsTheDelegate)
{
    std::vector<std::string> posted;
    // Listens to the same change through the notification centre, for this box alone, so that the
    // posted notices can be counted against the delegate's.
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::ComboBoxSelectionDidChangeNotification, box.get(),
        [&](const ns::Notification& note) { posted.push_back(note.name()); });
    box->selectItemAtIndex(2);
    EXPECT_EQ(box->stringValue(), "Marketing");
    EXPECT_EQ(box->indexOfSelectedItem(), 2);
    EXPECT_EQ(box->objectValueOfSelectedItem(), ns::Value("Marketing"));
    box->selectItemWithObjectValue(ns::Value("Sales"));
    EXPECT_EQ(box->indexOfSelectedItem(), 3);
    // No equal item: nothing is selected, the text stays.
    box->selectItemWithObjectValue(ns::Value("Legal"));
    EXPECT_EQ(box->indexOfSelectedItem(), ns::ComboBox::kNotFound);
    EXPECT_EQ(box->stringValue(), "Sales");
    // Losing the selection to the unknown "Legal" counts as a change too, which makes three.
    // Selecting from code sends no action.
    EXPECT_EQ(take(), (Log{"selection", "selection", "selection"}));
    EXPECT_EQ(posted.size(), 3u);
    // Removing items keeps the selection on its item.
    box->selectItemAtIndex(4);
    // "Support" is at index 4; with the item at 0 gone it moves to 3, and the selection moves with
    // it.
    box->removeItemAtIndex(0);
    EXPECT_EQ(box->indexOfSelectedItem(), 3);
    // Removing the selected item itself leaves nothing selected.
    box->removeItemWithObjectValue(ns::Value("Support"));
    EXPECT_EQ(box->indexOfSelectedItem(), ns::ComboBox::kNotFound);
    // An index past the end selects nothing and does no harm. Two of the six items have been
    // removed, so four are left.
    box->selectItemAtIndex(99);
    EXPECT_EQ(box->indexOfSelectedItem(), ns::ComboBox::kNotFound);
    EXPECT_EQ(box->numberOfItems(), 4);
    EXPECT_EQ(box->accessibilityRole(), "AXComboBox");
}

TEST_F(ComboBoxTest, TheButtonPopsTheListUpAndAClickedRowIsPicked)
{
    click(buttonPoint());
    ASSERT_TRUE(box->isListShown());
    ns::Window* list = box->listWindow();
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->level(), ns::WindowLevel::PopUpMenu);
    // Five rows of the six, under the field and as wide.
    EXPECT_EQ(rows(), (std::vector<std::string>{"Engineering", "Design", "Marketing", "Sales", "Support"}));
    const ns::Rect field = window->convertRectToScreen(box->convertRectToView(box->bounds(), nullptr));
    // Screen y grows upwards, so a list hanging from the field's lower edge has its origin 80
    // below the field's.
    EXPECT_EQ(list->frame(), ns::Rect(field.origin.x, field.origin.y - 80, field.size.width, 80));
    // The field is being edited, the list never takes the keyboard.
    EXPECT_NE(box->currentEditor(), nullptr);
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(take(), Log{"pop-up"});

    click(*row("Marketing"));
    EXPECT_FALSE(box->isListShown());
    EXPECT_EQ(box->stringValue(), "Marketing");
    EXPECT_EQ(box->indexOfSelectedItem(), 2);
    // The order matters to an action handler: by the time it runs, the new item is selected and
    // the list is gone.
    EXPECT_EQ(take(), (Log{"selection", "dismiss", "action"}));

    // The button again takes an open list down without a pick.
    click(buttonPoint());
    EXPECT_EQ(rows().size(), 5u);
    // With the list open, the button closes it instead of opening it again. No selection or action
    // is logged, so the earlier pick at index 2 stands.
    click(buttonPoint());
    EXPECT_FALSE(box->isListShown());
    EXPECT_EQ(take(), (Log{"pop-up", "dismiss"}));
    EXPECT_EQ(box->indexOfSelectedItem(), 2);
}

TEST_F(ComboBoxTest, KeysMoveThroughTheListAndReturnOrEscapeEndIt)
{
    // Puts the keyboard into the field; the keys below go to whatever is being edited in the key
    // window.
    click(*box);
    down();  // opens
    ASSERT_TRUE(box->isListShown());
    // The first Down only opened the list. These two go to index 0 and then 1, "Design".
    down();
    down();
    EXPECT_EQ(box->stringValue(), "Design");
    // Four steps from index 1 end at index 5. The list shows five rows, so it has to scroll by
    // one, which makes index 1 the top row.
    for (int i = 0; i < 4; ++i)
        down();
    // The sixth item scrolled into view; the last stays the last.
    EXPECT_EQ(box->indexOfSelectedItem(), 5);
    EXPECT_EQ(box->listTopIndex(), 1);
    EXPECT_EQ(rows().back(), "Finance");
    up();
    EXPECT_EQ(box->stringValue(), "Support");
    // Drops the notices of the moves so far, leaving only what Return causes for the next check.
    take();
    pressReturn();
    EXPECT_FALSE(box->isListShown());
    // No "selection" here: the arrow keys had already changed it, and Return only closes the list
    // and sends the action.
    EXPECT_EQ(take(), (Log{"dismiss", "action"}));
    // Escape: the list goes, the selection stays.
    down();
    pressEscape();
    EXPECT_FALSE(box->isListShown());
    EXPECT_EQ(box->stringValue(), "Support");
    // Opening the list with Down left the selection where it was, and Escape, unlike Return, sends
    // no action.
    EXPECT_EQ(take(), (Log{"pop-up", "dismiss"}));
    // Leaving the field takes an open list down too.
    down();
    pressTab();
    EXPECT_FALSE(box->isListShown());
}

TEST_F(ComboBoxTest, TypingIsCompletedFromTheItemsAndClearsAStaleSelection)
{
    box->setCompletes(true);
    // Gives the typing below an old selection to clear.
    box->selectItemAtIndex(0);
    click(*box);
    // Select all and Delete empty the field, so that completion starts from nothing.
    pressCommand("a");
    pressDelete();
    take();
    type("ma");
    // What was typed stays as typed; the rest of "Marketing" is selected.
    EXPECT_EQ(box->stringValue(), "marketing");
    // "marketing" has nine letters, two of them typed: the selection starts at 2 and covers the
    // other 7, ready to be replaced by the next key.
    EXPECT_EQ(box->currentEditor()->selectedRange().location, 2u);
    EXPECT_EQ(box->currentEditor()->selectedRange().length, 7u);
    EXPECT_EQ(box->indexOfSelectedItem(), ns::ComboBox::kNotFound);
    // Typing on replaces the completion; Delete takes it away without a new one.
    type("x");
    EXPECT_EQ(box->stringValue(), "max");
    pressDelete();
    EXPECT_EQ(box->stringValue(), "ma");
    // The listener saw "ma", not "marketing", so the text notice goes out before the completion is
    // added.
    EXPECT_EQ(take(), (Log{"text m", "text ma", "text max", "text ma"}));
    // A single first letter is completed as well.
    pressCommand("a");
    pressDelete();
    // "Sales" and "Support" both begin with s; the one earlier in the items is used.
    type("s");
    EXPECT_EQ(box->stringValue(), "sales");
    // Without completes nothing is added.
    box->setCompletes(false);
    pressCommand("a");
    pressDelete();
    type("mar");
    EXPECT_EQ(box->stringValue(), "mar");
}

TEST_F(ComboBoxTest, ADataSourceAndAFormatterProvideTheListsItems)
{
    auto departments = ns::make<Departments>();
    box->setUsesDataSource(true);
    box->setDataSource(departments.get());
    // The two names of the data source are counted, not the six items added in SetUp.
    EXPECT_EQ(box->numberOfItems(), 2);
    box->selectItemWithObjectValue(ns::Value("Design"));
    EXPECT_EQ(box->indexOfSelectedItem(), 1);
    departments->names.push_back("Legal");
    box->noteNumberOfItemsChanged();
    click(buttonPoint());
    EXPECT_EQ(rows(), (std::vector<std::string>{"Engineering", "Design", "Legal"}));
    pressEscape();
    // The data source's own completion.
    box->setCompletes(true);
    pressCommand("a");
    pressDelete();
    type("x");

    EXPECT_EQ(box->stringValue(), "xylophone");

    // Numbers shown through the formatter.
    auto rooms = add(ns::make<ns::ComboBox>(), {40, 100, 180, 22});
    rooms->setFormatter(ns::make<RoomFormatter>());
    rooms->addItemsWithObjectValues({ns::Value(int64_t(3)), ns::Value(int64_t(12))});
    // The item is found by its number, not by the text shown; the formatter only supplies what the
    // field and the list display.
    rooms->selectItemWithObjectValue(ns::Value(int64_t(12)));
    EXPECT_EQ(rooms->indexOfSelectedItem(), 1);
    EXPECT_EQ(rooms->itemStringAtIndex(0), "Room 3");
    EXPECT_EQ(rooms->stringValue(), "Room 12");
}

TEST_F(ComboBoxTest, TheFieldDrawsItsButtonAndTheListItsRows)
{
    box->selectItemAtIndex(1);
    EXPECT_EQ(textsOf(*box), std::vector<std::string>{"Design"});
    // The chevron of the button is a stroked path inside the button.
    const auto strokes = payloadsOf<ns::DrawOp::StrokePath>(*box);
    ASSERT_FALSE(strokes.empty());
    click(buttonPoint());
    auto* selectedRow = row("Design");
    ASSERT_NE(selectedRow, nullptr);
    EXPECT_EQ(textsOf(*selectedRow), std::vector<std::string>{"Design"});
    // The one filled rectangle is the highlight of the selected row; the unselected "Sales" fills
    // none. "Sales" is fourth and so in view, which row() needs.
    EXPECT_EQ(payloadsOf<ns::DrawOp::FillRect>(*selectedRow).size(), 1u);
    EXPECT_TRUE(payloadsOf<ns::DrawOp::FillRect>(*row("Sales")).empty());
    EXPECT_NE(box->dumpSummary().find("list"), std::string::npos);
}

} // namespace
