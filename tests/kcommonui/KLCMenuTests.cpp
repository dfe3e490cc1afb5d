/*
 * Drives a pop-up menu through real windows and posted mouse, wheel and key events, and checks
 * where it opens, which rows show, which row is highlighted and what a choice sends. The fixture
 * builds a parent window, a plain view to anchor the menu and the menu itself; rows made by its
 * helper log their titles when chosen. Tests set the items first, then open the menu, and read the
 * row views from its scroll view only after that. Pointer and keys share one highlight, and the
 * scroll position follows it when the keys move it. Closing must happen before the parent window
 * goes, which the teardown sees to.
 */
#include "KCommonUIFixture.h"

#include "KCommonUI/KLCMenu.h"
#include "KCommonUI/KLUtil.h"

#include "ns/Color.h"
#include "ns/NotificationCenter.h"
#include "ns/ScrollView.h"
#include "ns/TextField.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using kcommonui_fixture::UITest;
using ns::Rect;

// A window with a drop-down button, and a menu of rows that log their choice.
class KLCMenuTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        window = ns::make<ns::Window>(Rect(300, 300, 400, 300), ns::WindowStyleMask::Titled);
        window->makeKeyAndOrderFront();
        // A plain view is enough, as the menu uses it only as an anchor. Several expected frames
        // below depend on its place and size.
        button = ns::make<ns::View>(Rect(100, 150, 120, 28));
        window->contentView()->addSubview(button);
        menu = ns::make<KLCMenu>();
        menu->setCornerRadius(8);
    }
    void TearDown() override
    {
        // A test may end with the menu still open. It is closed first, while the parent window it
        // is attached to still exists, and the base fixture is torn down last.
        menu->cancelMenu();
        menu.reset();
        window.reset();
        UITest::TearDown();
    }

    // A null target does not silence the row: its action still runs. Only a target that was set
    // and has since been destroyed does.
    ns::Ref<KLCMenuItem> item(const std::string& title, ns::Object* target = nullptr)
    {
        auto entry = ns::make<KLCMenuItem>(title);
        entry->setItemHeight(32);
        entry->setHoverColor(NSColorFromHex(0x0E71EB));
        entry->setTarget(target);
        // The action captures the fixture, so the items must not be triggered after it is gone;
        // the teardown drops the menu before that.
        entry->setAction([this](KLCMenuItem* sender) { chosen.push_back(sender->title()); });
        return entry;
    }
    // The menu's row views, top first.
    std::vector<ns::View*> rows() const
    {
        // These are raw pointers owned by the scroll view's document. Fetch them again after
        // setItems instead of keeping old ones.
        std::vector<ns::View*> views;
        for (const auto& view : menu->scrollView()->documentView()->subviews())
            views.push_back(view.get());
        return views;
    }
    // The rows wholly in view, top first.
    std::vector<int> rowsInView() const
    {
        std::vector<int> shown;
        // Rows and visible area are compared in the document's coordinates. A row cut by either
        // edge is left out: with 32-high rows and 32 to 128 in view, the result is rows 1, 2 and
        // 3.
        const Rect visible = menu->scrollView()->documentVisibleRect();
        const std::vector<ns::View*> all = rows();
        for (size_t i = 0; i < all.size(); ++i) {
            const Rect frame = all[i]->frame();
            if (frame.origin.y >= visible.origin.y && ns::maxY(frame) <= ns::maxY(visible))
                shown.push_back(static_cast<int>(i));
        }
        return shown;
    }
    static void press(uint16_t key)
    {
        app().postKeyEvent(ns::EventType::KeyDown, key, "");
        app().postKeyEvent(ns::EventType::KeyUp, key, "");
    }
    void click(ns::Point screen)
    {
        app().postMouseEvent(ns::EventType::LeftMouseDown, screen);
        app().postMouseEvent(ns::EventType::LeftMouseUp, screen);
        runFor(1);
    }

    ns::Ref<ns::Window> window;
    ns::Ref<ns::View> button;
    ns::Ref<KLCMenu> menu;
    std::vector<std::string> chosen;
};

TEST_F(KLCMenuTest, PopsUpUnderTheViewAndAChosenRowClosesTheMenuThenSendsItsAction)
{
    menu->setItems({item("first"), item("second")});
    menu->popupMenuForView(button.get());
    KLCMenuWindow* popup = menu->window();
    ASSERT_TRUE(menu->isShown());
    EXPECT_EQ(popup->parentWindow(), window.get());
    EXPECT_TRUE(popup->isKeyWindow());
    const Rect anchor = button->convertRectToScreen(button->bounds());
    // Screen y grows upwards and a frame's origin is its bottom edge, so the menu's y is the
    // button's bottom less the gap less the height, 2 rows of 32 making 64. The width of 156 is
    // not taken from the button, which is 120 wide.
    EXPECT_EQ(popup->frame(), Rect(anchor.origin.x, anchor.origin.y - KLCMenu::kGap - 64, 156, 64));
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(rows()[0]->frame(), Rect(0, 0, 156, 32));
    EXPECT_EQ(rowsInView(), (std::vector<int>{0, 1}));

    click(centreOf(*rows()[1]));
    EXPECT_FALSE(menu->isShown());
    // The pointer from before the click is still good: closing detaches the menu's window from its
    // parent but does not destroy it.
    EXPECT_EQ(popup->parentWindow(), nullptr);
    EXPECT_EQ(chosen, std::vector<std::string>{"second"});
    EXPECT_EQ(menu->selectedRow(), 1);
    // New rows forget the choice.
    menu->setItems({item("only")});
    // -1 stands for no row, since 0 is the first one.
    EXPECT_EQ(menu->selectedRow(), -1);
}

TEST_F(KLCMenuTest, TheRowUnderThePointerTakesItsHoverColourAndItsTextTurnsWhite)
{
    auto cell = ns::make<KLCMenuTableCellView>(Rect(0, 0, 156, 32));
    auto label = ns::TextField::labelWithString("custom");
    // Black is the colour the label must get back when the pointer leaves, so the cell has to
    // remember it while the text is white.
    label->setTextColor(ns::Color::black());
    label->setFrame(Rect(16, 8, 100, 16));
    cell->addSubview(label);
    auto custom = item("custom");
    custom->setView(cell);
    menu->setItems({custom, item("plain")});
    menu->popupMenuForView(button.get());

    app().moveMouseTo(centreOf(*rows()[0]));
    auto* row = dynamic_cast<KLBaseView*>(rows()[0]);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->backgroundColor(), nullptr);
    // Compared by value, because this is a newly made colour and not the object the item holds.
    EXPECT_TRUE(row->backgroundColor()->isEqual(NSColorFromHex(0x0E71EB).get()));
    EXPECT_TRUE(cell->isHighlighted());
    EXPECT_TRUE(label->textColor()->isEqual(ns::Color::white().get()));

    app().moveMouseTo(centreOf(*rows()[1]));
    // Leaving a row clears its background to null; it is not painted in some normal colour.
    EXPECT_EQ(row->backgroundColor(), nullptr);
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_TRUE(label->textColor()->isEqual(ns::Color::black().get()));
}

TEST_F(KLCMenuTest, EscapeAClickElsewhereOrLeavingTheApplicationClosesItWithoutAChoice)
{
    const std::vector<std::pair<const char*, std::function<void()>>> closers = {
        {"escape", [] { pressEscape(); }},
        {"click in the window", [this] { click(window->contentView()->convertPointToScreen({20, 20})); }},
        {"application resigns", [] { app().deactivate(); }},
    };
    menu->setItems({item("first")});
    for (const auto& [name, close] : closers) {
        // The last closer leaves the application inactive. Activating it and ordering the window
        // front in each round gives every closer the same start, whatever their order.
        app().activateIgnoringOtherApps();
        window->makeKeyAndOrderFront();
        menu->popupMenuForView(button.get());
        ASSERT_TRUE(menu->isShown()) << name;
        close();
        EXPECT_FALSE(menu->isShown()) << name;
    }
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(menu->selectedRow(), -1);
}

TEST_F(KLCMenuTest, PlacementAndWhatOpensNothing)
{
    menu->setItems({item("first"), item("second")});
    menu->popupMenuForView(nullptr);
    auto loose = ns::make<ns::View>(Rect(0, 0, 10, 10));
    // A view that is in no window has no place on the screen, so it opens nothing, just like a
    // null view.
    menu->popupMenuForView(loose.get());
    EXPECT_FALSE(menu->isShown());

    // No room below the button: the menu opens above it, within the screen.
    const Rect visible = ns::Screen::mainScreen()->visibleFrame();
    // The button's left edge ends up 250 - 100 = 150 from the screen's right edge, so a menu 156
    // wide must be shifted left to fit. Below the button there is far less than the 64 the two
    // rows need.
    window->setFrameOrigin(ns::Point(ns::maxX(visible) - 250, visible.origin.y));
    button->setFrameOrigin(ns::Point(100, 10));
    menu->popupMenuForView(button.get());
    const Rect anchor = button->convertRectToScreen(button->bounds());
    EXPECT_EQ(menu->window()->frame().origin.y, ns::maxY(anchor) + KLCMenu::kGap);
    EXPECT_LE(ns::maxX(menu->window()->frame()), ns::maxX(visible));
}

TEST_F(KLCMenuTest, AnItemWhoseTargetIsGoneSendsNothing)
{
    auto target = ns::make<ns::Object>();
    menu->setItems({item("first", target.get())});
    // The item must not keep its target alive: this drops the last reference. The click then still
    // closes the menu, but the action is not run.
    target.reset();
    menu->popupMenuForView(button.get());
    click(centreOf(*rows()[0]));
    EXPECT_FALSE(menu->isShown());
    EXPECT_TRUE(chosen.empty());
}

TEST_F(KLCMenuTest, AtMostTheVisibleCountShowsAndTheWheelAndTheArrowKeysBringTheRestIntoView)
{
    std::vector<ns::Ref<KLCMenuItem>> six;
    for (int i = 0; i < 6; ++i)
        six.push_back(item("row " + std::to_string(i)));
    menu->setMaxVisibleItemCount(3);
    menu->setItems(six);
    menu->popupMenuForView(button.get());
    ASSERT_TRUE(menu->isShown());
    const Rect anchor = button->convertRectToScreen(button->bounds());
    // The limit of 3 gives a height of 3 * 32 = 96, while the six rows in the scroll view take
    // 192.
    EXPECT_EQ(menu->window()->frame(), Rect(anchor.origin.x, anchor.origin.y - KLCMenu::kGap - 96, 156, 96));
    EXPECT_EQ(rowsInView(), (std::vector<int>{0, 1, 2}));

    // The wheel scrolls to the end and back, no further.
    app().postScrollEvent(centreOf(*menu->scrollView()), 0, -1000);
    runFor(1);
    // Only 192 - 96 = 96 can be scrolled, so a wheel step of 1000 stops at the end. A negative
    // step moves towards the last rows.
    EXPECT_EQ(rowsInView(), (std::vector<int>{3, 4, 5}));
    app().postScrollEvent(centreOf(*menu->scrollView()), 0, 1000);
    runFor(1);
    EXPECT_EQ(rowsInView(), (std::vector<int>{0, 1, 2}));

    // The keys move the highlight; the highlighted row is always in view.
    app().moveMouseTo(outsideOf(*button));
    // The pointer has just been moved away so that no row starts out highlighted by hovering.
    press(ns::KeyCode::UpArrow);
    EXPECT_EQ(menu->highlightedRow(), 5) << "up from no highlight starts at the last row";
    EXPECT_EQ(rowsInView(), (std::vector<int>{3, 4, 5}));
    for (int i = 0; i < 5; ++i)
        press(ns::KeyCode::UpArrow);
    EXPECT_EQ(menu->highlightedRow(), 0);
    EXPECT_EQ(rowsInView(), (std::vector<int>{0, 1, 2}));
    for (int i = 0; i < 4; ++i)
        press(ns::KeyCode::DownArrow);
    EXPECT_EQ(menu->highlightedRow(), 4);
    // Scrolling goes only as far as needed: row 4 becomes the bottom row in view, which leaves 2,
    // 3 and 4 instead of jumping to the end.
    EXPECT_EQ(rowsInView(), (std::vector<int>{2, 3, 4}));
    auto* highlighted = dynamic_cast<KLBaseView*>(rows()[4]);
    ASSERT_NE(highlighted, nullptr);
    ASSERT_NE(highlighted->backgroundColor(), nullptr);
    EXPECT_TRUE(highlighted->backgroundColor()->isEqual(NSColorFromHex(0x0E71EB).get()));
    // The first press goes from 4 to 5, the second stays at 5 and does not wrap to the top.
    press(ns::KeyCode::DownArrow);
    press(ns::KeyCode::DownArrow);
    EXPECT_EQ(menu->highlightedRow(), 5) << "the last row stops the highlight";
    EXPECT_EQ(dynamic_cast<KLBaseView*>(rows()[4])->backgroundColor(), nullptr) << "one highlight at a time";

    // The pointer takes the highlight over from the keys.
    app().moveMouseTo(centreOf(*rows()[4]));
    EXPECT_EQ(menu->highlightedRow(), 4);
    EXPECT_EQ(dynamic_cast<KLBaseView*>(rows()[5])->backgroundColor(), nullptr);

    // Return chooses the highlighted row whichever way it was highlighted; here the pointer put it
    // on row 4.
    press(ns::KeyCode::Return);
    EXPECT_FALSE(menu->isShown());
    EXPECT_EQ(chosen, std::vector<std::string>{"row 4"});
    EXPECT_EQ(menu->highlightedRow(), -1);

    // Each opening starts at the top; lifting the limit while open shows every row.
    app().moveMouseTo(outsideOf(*button));
    menu->popupMenuForView(button.get());
    // The menu was scrolled to its last rows when it closed, so the position has to be reset on
    // opening.
    EXPECT_EQ(rowsInView(), (std::vector<int>{0, 1, 2}));
    // The top edge is kept so that the change of limit can be seen to grow the menu downwards,
    // from 96 to 192 high, without moving it off its button.
    const double top = ns::maxY(menu->window()->frame());
    menu->setMaxVisibleItemCount(0);
    EXPECT_EQ(menu->window()->frame().size.height, 6 * 32);
    EXPECT_EQ(ns::maxY(menu->window()->frame()), top);
    EXPECT_EQ(rowsInView().size(), 6u);
    // Fewer rows than the limit: the menu is as tall as its rows; a
    // negative count counts as no limit.
    menu->setMaxVisibleItemCount(10);
    // Replacing the items while the menu is open resizes it at once: two rows make 64, well under
    // the limit of 10.
    menu->setItems({item("a"), item("b")});
    EXPECT_EQ(menu->window()->frame().size.height, 64);
    menu->setMaxVisibleItemCount(-2);
    EXPECT_EQ(menu->maxVisibleItemCount(), 0);
    // Return with no highlight chooses nothing.
    press(ns::KeyCode::Return);
    // The new rows carry no highlight, so Return leaves the menu open. The single logged choice is
    // still "row 4" from before.
    EXPECT_TRUE(menu->isShown());
    EXPECT_EQ(chosen.size(), 1u);
}

} // namespace
