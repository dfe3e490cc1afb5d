// The framework's pop-up menu as its callers use it: the delegate hears the
// menu open, close and its item chosen, in that order; an item may be a
// view whose own controls take the clicks; whether the pointer is on the
// menu (or an open submenu of it).
#include "KCommonUIFixture.h"

#include "KCommonUI/KLHMenu.h"

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Menu.h"

#include "ns/TextField.h"
#include "ns/TextView.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kcommonui_fixture::UITest;
using ns::Rect;

// Menus are popped up over a view in a real window, and a delegate writes every callback into one
// list of lines. Item actions write into the same list, so a single comparison checks the order of
// callbacks and actions together. Rows, submenus and the search field are then examined through
// the menu's own window. A popup is needed before any of these exist, and the fixture cleans the
// menu up before its window goes.
class HMenuLog : public KLHMenuDelegate {
public:
    // Records shown() at the moment of the call, so the line tells whether the delegate was
    // informed before or after the menu came up.
    void menuWillShow(KLHMenu* menu) override { lines.push_back(std::string("show ") + (menu->shown() ? "up" : "down")); }
    void menuWillClose(KLHMenu*) override { lines.push_back("willClose"); }
    void menuDidClosed(KLHMenu*) override { lines.push_back("didClose"); }
    void menuClickedItem(KLHMenu*, ns::MenuItem* item) override { lines.push_back("clicked " + item->title()); }
    std::vector<std::string> lines;
};

// The log is declared before the menu and so outlives it, which matters because the menu is given
// its plain address as delegate.
class KLHMenuTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = ns::make<ns::Window>(Rect(300, 300, 400, 300), ns::WindowStyleMask::Titled);
        window->makeKeyAndOrderFront();
        anchor = ns::make<ns::View>(Rect(100, 150, 120, 28));
        window->contentView()->addSubview(anchor);
        menu = ns::make<KLHMenu>();
        menu->setMenuDelegate(&log);
    }
    void TearDown() override
    {
        // The menu is taken down while the window it was opened over still exists.
        menu->cleanUp();
        menu.reset();
        window.reset();
        UITest::TearDown();
    }
    ns::Ref<KLHMenuItem> titled(const std::string& title)
    {
        auto item = ns::make<KLHMenuItem>(title);
        // The title is captured by value, since the handler runs long after the argument is gone.
        // The line goes into the fixture's log, even in tests that use another delegate.
        item->setActionHandler([this, title](ns::Object*) { log.lines.push_back("action " + title); });
        return item;
    }

    HMenuLog log;
    ns::Ref<ns::Window> window;
    ns::Ref<ns::View> anchor;
    ns::Ref<KLHMenu> menu;
};

TEST_F(KLHMenuTest, TheDelegateHearsOpenCloseAndClickInOrder)
{
    menu->setItems({titled("One"), KLHMenuItem::separatedItem(), titled("Two")});
    ASSERT_TRUE(menu->popupAtPosition({0, 32}, anchor.get(), KLHMenu::kAnchorTopLeft));
    EXPECT_TRUE(menu->shown());
    EXPECT_EQ(log.lines, std::vector<std::string>{"show down"}) << "told before its window shows";
    // Indexes count separators too: 0 is One, 1 the separator and 2 is Two.
    menu->chooseItemAtIndex(2);
    // The delegate hears of the click before the menu closes, but the item's action runs last,
    // when the menu is already down. An action may therefore open a window or another menu without
    // this one in the way.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"show down", "clicked Two", "willClose", "didClose", "action Two"}));
    EXPECT_FALSE(menu->shown());

    // Outside a window nothing shows and nothing is told.
    log.lines.clear();
    // This view was never added to a window, so there is no screen position to open at.
    auto loose = ns::make<ns::View>(Rect(0, 0, 10, 10));
    EXPECT_FALSE(menu->popupAtPosition({0, 0}, loose.get(), KLHMenu::kAnchorTopLeft));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(KLHMenuTest, AViewItemIsItsRowAndItsControlTakesTheClick)
{
    auto box = ns::make<ns::View>(Rect(0, 0, 180, 26));
    auto check = ns::make<ns::Button>(Rect(10, 3, 120, 20));
    int clicks = 0;
    check->setActionHandler([&clicks](ns::Object*) { ++clicks; });
    box->addSubview(check);
    // The item takes the whole box, and the button stays an ordinary subview of it with its own
    // action.
    ns::Ref<KLHMenuItem> item = KLHMenuItem::itemWithView(box);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->view(), box.get());
    menu->setItems({item});
    ASSERT_TRUE(menu->popupAtPosition({0, 28}, anchor.get(), KLHMenu::kAnchorTopLeft));
    ns::View* row = menu->rowViewForItem(item.get());
    ASSERT_TRUE(row);
    EXPECT_EQ(box->superview(), row);
    // The row takes its height from the view, 26, and not the height of a title row.
    EXPECT_EQ(row->frame().size.height, 26);
    EXPECT_TRUE(window->childWindows().size() == 1 && window->childWindows()[0].get() == menu->window())
        << "the menu shows in a window of its own over the caller's";

    // The middle of the button's 120 by 20 bounds, (60, 10), is converted to the screen, as the
    // events are posted in screen coordinates.
    const ns::Point onCheck = check->convertPointToScreen(ns::center(check->bounds()));
    app().setMouseLocation(onCheck);
    app().postMouseEvent(ns::EventType::LeftMouseDown, onCheck);
    // The release must land on the same control as the press for the button to count a click.
    app().postMouseEvent(ns::EventType::LeftMouseUp, onCheck);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(menu->shown()) << "a view item does not close the menu";
}

TEST_F(KLHMenuTest, IsMouseOnMenuFollowsThePointerOverTheMenuAndItsSubmenu)
{
    auto sub = ns::make<KLHMenu>();
    sub->setItems({titled("Inner")});
    auto parent = titled("More");
    parent->setSubmenu(sub);
    menu->setItems({titled("Top"), parent});
    EXPECT_FALSE(menu->isMouseOnMenu()) << "not shown";
    ASSERT_TRUE(menu->popupAtPosition({0, 28}, anchor.get(), KLHMenu::kAnchorTopLeft));
    app().setMouseLocation(centreOf(*menu->window()->contentView()));
    EXPECT_TRUE(menu->isMouseOnMenu());
    // Moves the pointer off the menu while it stays open, so the result depends on position and
    // not just on being shown.
    app().setMouseLocation(outsideOf(*anchor));
    EXPECT_FALSE(menu->isMouseOnMenu());

    // Choosing an item that has a submenu opens the submenu and leaves the parent menu up.
    menu->chooseItemAtIndex(1);
    ASSERT_EQ(menu->openSubmenu(), sub.get());
    app().setMouseLocation(centreOf(*sub->window()->contentView()));
    EXPECT_TRUE(menu->isMouseOnMenu()) << "the open submenu counts as the menu";
    menu->close();
    // The pointer has not moved since the last check; a closed menu answers false wherever the
    // pointer is.
    EXPECT_FALSE(menu->isMouseOnMenu());
    // TearDown cleans up only the fixture's menu, so this one is cleaned here.
    sub->cleanUp();
}

} // namespace

namespace {

// Extends the log with the callback that comes before a sub-window opens, and uses it to change
// the size of the views about to be shown.
class SubWindowLog : public HMenuLog {
public:
    void menuWillShowSubWindowWithItem(KLHMenu* menu, ns::MenuItem* item) override
    {
        // Notes whether openSubmenu is already set at this point; "closed" means the callback came
        // in time to affect the layout.
        lines.push_back(std::string("subWindow ") + item->title() + (menu->openSubmenu() ? " open" : " closed"));
        // The delegate may size the sub-window's view before it opens.
        if (auto* hitem = dynamic_cast<KLHMenuItem*>(item))
            for (const auto& sub : hitem->subItems())
                if (sub->view())
                    sub->view()->setFrameSize({206, 72});
    }
};

TEST_F(KLHMenuTest, ASubWindowIsSizedByTheDelegateBeforeItOpensAndGoesWhenItCloses)
{
    SubWindowLog subLog;
    // The menu now points at a local of this test, so the fixture's log has to be put back before
    // the body ends.
    menu->setMenuDelegate(&subLog);
    auto picker = titled("Pick");
    // The view starts at 10 by 10, so a later size of 206 by 72 can only be the delegate's.
    picker->setSubItems({KLHMenuItem::itemWithView(ns::make<ns::View>(Rect(0, 0, 10, 10)))});
    auto plain = titled("Plain");
    plain->setTitleColor(ns::Color::systemRed());
    menu->setItems({picker, plain});
    ASSERT_TRUE(menu->popupAtPosition({0, 0}, anchor.get(), KLHMenu::kAnchorTopLeft));
    menu->chooseItemAtIndex(0);
    // As the last line in the log, it also shows that opening the sub-window did not report a
    // click to the delegate.
    EXPECT_EQ(subLog.lines.back(), "subWindow Pick closed");
    KLHMenu* sub = menu->openSubmenu();
    ASSERT_TRUE(sub && sub->shown());
    EXPECT_EQ(sub->itemArray()[0]->view()->frame().size, ns::Size(206, 72));
    // The window may be taller than the view's 72 because of the menu's own margins, hence at
    // least.
    EXPECT_GE(sub->window()->frame().size.height, 72);
    const size_t windows = ns::Application::shared().windowsOfClass(KLHMenuWindow::kClassName).size();
    // One window for the menu and one for its sub-window.
    EXPECT_EQ(windows, 2u);
    menu->close();
    EXPECT_FALSE(menu->openSubmenu());
    // After closing, one window of the class remains, where two were counted before.
    EXPECT_EQ(ns::Application::shared().windowsOfClass(KLHMenuWindow::kClassName).size(), 1u);
    // Removing the sub-items removes the submenu.
    picker->setSubItems({});
    EXPECT_FALSE(picker->hasSubmenu());
    EXPECT_TRUE(picker->subItems().empty());
    menu->setMenuDelegate(&log);
}

TEST_F(KLHMenuTest, AMaximumSizeNarrowsAndScrollsAndTheSearchFieldFiltersByTitle)
{
    std::vector<ns::Ref<ns::MenuItem>> items;
    for (const char* title : {"Green", "Grey", "Blue", "Red", "Yellow", "Orange", "A much longer colour name here"})
        items.push_back(titled(title));
    menu->setItems(items);
    // Both limits are reached here: the last title is too long for 150, and seven rows plus the
    // search field need more than 155.
    menu->setMaxSize({150, 155});
    menu->setEnableSearch(true);
    ASSERT_TRUE(menu->popupAtPosition({0, 28}, anchor.get(), KLHMenu::kAnchorTopLeft));
    const ns::Size size = menu->window()->frame().size;
    EXPECT_EQ(size.width, 150);
    EXPECT_EQ(size.height, 155) << "seven rows would be taller: they scroll";
    ns::TextField* field = menu->searchField();
    ASSERT_TRUE(field);
    // The row's origin is converted into the coordinates of the field's parent before comparing,
    // since the two may lie in different views; a smaller y is higher up there.
    EXPECT_LT(field->frame().origin.y, menu->rowViewForItem(items[0].get())->convertPointToView({0, 0}, field->superview()).y)
        << "the field stands above the items";
    auto* editor = dynamic_cast<ns::TextView*>(menu->window()->firstResponder());
    ASSERT_TRUE(editor) << "the field has the keyboard";
    // Typed through the editor and not set on the field, so this covers the path from keystroke to
    // filter.
    editor->insertText("gR");
    EXPECT_EQ(menu->filterText(), "gR");
    EXPECT_TRUE(menu->rowViewForItem(items[0].get()));
    EXPECT_TRUE(menu->rowViewForItem(items[1].get()));
    EXPECT_FALSE(menu->rowViewForItem(items[2].get()));
    // Orange contains both letters but not "gr" in a row, so a match needs the text as one piece,
    // whatever its case.
    EXPECT_FALSE(menu->rowViewForItem(items[5].get()));
    // Without scrolling the height is the sum of its parts: margins of 6 at top and bottom, 32 for
    // the search field and two title rows, that is 44 plus twice kTitleRowHeight. The window thus
    // shrinks with the filter instead of staying at 155.
    EXPECT_EQ(menu->window()->frame().size.height, 6 + 32 + 2 * KLHMenu::kTitleRowHeight + 6)
        << "two rows fit: no scrolling";
}

TEST_F(KLHMenuTest, ADisabledItemIsListedButCannotBeChosenAndAReopenedMenuShowsEveryItem)
{
    auto off = titled("Off");
    off->setEnable(false);
    auto on = titled("On");
    menu->setItems({off, on});
    menu->setEnableSearch(true);
    ASSERT_TRUE(menu->popupAtPosition({0, 28}, anchor.get(), KLHMenu::kAnchorTopLeft));
    EXPECT_TRUE(menu->rowViewForItem(off.get()));
    menu->chooseItemAtIndex(0);
    EXPECT_TRUE(menu->shown());
    // The menu remaining open is not enough, so the log is searched for the action too.
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "action Off"), 0);
    // "on" matches On but not Off, so the disabled item is hidden by its title and not by its
    // state.
    menu->filterItemsWithText("on");
    EXPECT_FALSE(menu->rowViewForItem(off.get()));
    menu->close();
    ASSERT_TRUE(menu->popupAtPosition({0, 28}, anchor.get(), KLHMenu::kAnchorTopLeft));
    // Closing drops the filter, so the row for Off is back without a call to clear it.
    EXPECT_EQ(menu->filterText(), "");
    EXPECT_TRUE(menu->rowViewForItem(off.get()));
    // Without search the field goes.
    menu->close();
    // Changed while the menu is closed; the next popup builds its content without the field.
    menu->setEnableSearch(false);
    ASSERT_TRUE(menu->popupAtPosition({0, 28}, anchor.get(), KLHMenu::kAnchorTopLeft));
    EXPECT_FALSE(menu->searchField());
}

} // namespace
