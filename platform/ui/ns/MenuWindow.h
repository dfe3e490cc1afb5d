#pragma once
// ns::MenuWindow: what the user sees while a menu is open: a borderless
// window at the pop-up menu level, its top-left corner where the menu pops
// up, with one row per visible item (the item's custom view, when it has
// one, is shown in its row). ns::Menu shows it while it waits for the
// user's choice and takes it down afterwards, so the window-tree dump lists
// an open menu, and only while it is open. It never becomes key or main.
//
// Each row draws its item as a person sees it (title, state mark, key
// equivalent, submenu arrow; dimmed when disabled, lit when highlighted).
// Someone choosing with the pointer (ns::MenuTracker) asks which item lies
// under a point and lights the one they are on.

#include "ns/Window.h"

#include <vector>

namespace ns {

class Menu;
class MenuItem;

class MenuWindow : public Window {
public:
    static constexpr double kRowHeight = 22;
    static constexpr double kSeparatorHeight = 11;

    MenuWindow();
    ~MenuWindow() override;

    std::string className() const override { return "MenuWindow"; }
    bool canBecomeKeyWindow() const override { return false; }
    bool canBecomeMainWindow() const override { return false; }

    // Builds one row per visible item of menu and shows the window with its
    // top-left corner at topLeft (on the screen). close() gives the custom
    // views back to their items.
    void showMenu(Menu& menu, Point topLeft);
    void close() override;

    // The menu shown; null before showMenu or once it died.
    Menu* menu() const;
    // The item whose row holds the screen point; null outside every row.
    MenuItem* itemAtScreenPoint(Point screenPoint) const;
    // The item's row on the screen; empty when it has none here.
    Rect screenRectOfItem(const MenuItem* item) const;
    // Lights item's row (null: none) and dims the others.
    void highlightItem(MenuItem* item);

private:
    struct Row {
        Weak<MenuItem> item;
        View* view = nullptr;  // a subview of the content view
    };
    Weak<Menu> menu_;
    std::vector<Row> rows_;
    std::vector<Ref<View>> borrowedViews_;
};

} // namespace ns
