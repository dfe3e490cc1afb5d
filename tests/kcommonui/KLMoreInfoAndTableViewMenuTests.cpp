// The field with a drop-down button and the pop-up list window: the button's
// notification and place, and the list's rows, selection moves and clicks.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLMoreInfoTextField.h"
#include "KCommonUI/KLTableViewMenu.h"

#include "ns/Button.h"
#include "ns/NotificationCenter.h"
#include "ns/TableView.h"
#include "ns/TextField.h"

namespace {

using MoreInfoTest = kcommonui_fixture::WindowTest;

TEST_F(MoreInfoTest, TheButtonSitsAtTheRightEndAndPostsItsClickWithTheField)
{
    auto field = add(ns::make<KLMoreInfoTextField>(), ns::Rect(20, 20, 146, 40));
    ASSERT_EQ(field->moreButton()->superview(), field.get());
    // The 16 point button stands 8 points from the right end, so x is 146 - 8 - 16 = 122. Centred
    // in the height of 40, y is (40 - 16) / 2 = 12.
    EXPECT_EQ(field->moreButton()->frame(), ns::Rect(146 - 8 - 16, 12, 16, 16));
    // The text keeps clear of the button and its margin: 16 + 8 = 24.
    EXPECT_EQ(field->paddingX(), 24);
    int posted = 0;
    ns::Object* sender = nullptr;
    // Observing with a null object lets the notification in from any sender, which is why the
    // handler records the sender and the test compares it with the field.
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kKLMoreButtonDidClick, nullptr, [&](const ns::Notification& n) {
            ++posted;
            sender = n.object();
        });
    // The middle of the 16 by 16 button, turned into screen coordinates for the posted mouse
    // events.
    const ns::Point p = field->moreButton()->convertPointToScreen(ns::Point(8, 8));
    app().postMouseEvent(ns::EventType::LeftMouseDown, p);
    app().postMouseEvent(ns::EventType::LeftMouseUp, p);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(sender, field.get());
    // The handler captures local variables by reference, so it must be unregistered before they go
    // out of scope.
    ns::NotificationCenter::defaultCenter().removeObserver(token.get());
    // The button follows the field's width.
    field->setFrame(ns::Rect(20, 20, 200, 40));
    EXPECT_EQ(field->moreButton()->frame().origin.x, 200 - 24);
}

TEST_F(MoreInfoTest, TheListKeepsTheKeyboardAwayAndReportsClickedRows)
{
    auto menu = ns::make<KLTableViewMenu>(ns::Rect(100, 100, 146, 160));
    menu->setup();
    EXPECT_FALSE(menu->canBecomeKeyWindow());
    menu->setTitles({"Bash", "C", "C++", "Python"});
    menu->reloadData();
    // Loading the titles selects nothing; -1 stands for no selection and is where the moves below
    // start.
    EXPECT_EQ(menu->selectedRow(), -1);

    struct Move {
        // Each move goes on from the row before it. From no selection, -1 goes to the last of the
        // four rows, 3, and -1 again gives 2. Then 2 + 5 is held at 3, 3 - 9 is held at 0, and +1
        // gives 1. Moves past either end stop there and do not wrap.
        long delta, row;
    } moves[] = {{-1, 3}, {-1, 2}, {5, 3}, {-9, 0}, {1, 1}};
    for (const auto& m : moves) {
        menu->moveSelection(m.delta);
        EXPECT_EQ(menu->selectedRow(), m.row) << m.delta;
    }
    // A row past the end clears the selection here, unlike the framework's focus ring table, where
    // such a row changes nothing.
    menu->selectRow(9);
    EXPECT_EQ(menu->selectedRow(), -1);

    std::vector<long> clicked;
    menu->clickHandler = [&](long row) { clicked.push_back(row); };
    window->addChildWindow(menu, ns::WindowOrderingMode::Above);
    menu->orderFront();
    ns::TableView* table = menu->tableView();
    // The row's centre is taken in table coordinates and converted after the window is on screen,
    // so that the posted click lands on row 2.
    const ns::Point row2 = table->convertPointToScreen(ns::center(table->rectOfRow(2)));
    app().postMouseEvent(ns::EventType::LeftMouseDown, row2);
    app().postMouseEvent(ns::EventType::LeftMouseUp, row2);
    EXPECT_EQ(clicked, (std::vector<long>{2}));
    // The cast gives null if the row is shown by some other kind of view, and the assertion below
    // then stops the test before the pointer is used.
    auto* label = dynamic_cast<ns::TextField*>(table->viewAtColumn(0, 2, false));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->stringValue(), "C++");
    // The menu is unhooked from its parent before it is hidden, so the fixture's window is left
    // without a child.
    window->removeChildWindow(menu.get());
    menu->orderOut();
}

} // namespace
