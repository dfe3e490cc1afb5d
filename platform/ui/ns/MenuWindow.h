#pragma once
// ns::MenuWindow: what the user sees while a menu is open: a borderless
// window at the pop-up menu level, its top-left corner where the menu pops
// up, with one row per visible item (the item's custom view, when it has
// one, is shown in its row). ns::Menu shows it while it waits for the
// user's choice and takes it down afterwards, so the window-tree dump lists
// an open menu, and only while it is open. It never becomes key or main.

#include "ns/Window.h"

namespace ns {

class Menu;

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

private:
    std::vector<Ref<View>> borrowedViews_;
};

} // namespace ns
