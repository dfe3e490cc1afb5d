#pragma once
// ns::MenuBarWindow: the menu bar a person sees across the top of the first
// screen when the windows are live: the application's main menu as a row of
// titles from the left (the application's own menu first, in bold), and
// the status bar's items from the right, where StatusItem::frame() says
// they are. A press on a title opens its menu under it the way every menu
// opens (Menu::popUpMenuPositioningItem, shown in a MenuWindow, the
// person's choice tracked by the modal responder); a press on a status
// item clicks it. The title stays lit while its menu is open.
//
// The display backend makes one and calls refresh() after each run-loop
// pass: the bar follows the main menu, the status items and the first
// screen, and rebuilds its row only when one of them changed. It holds the
// menus and items weakly, so a module that withdraws its menu or items
// leaves nothing of its own here. It never becomes key or main.

#include "ns/Window.h"

#include <string>

namespace ns {

class MenuBarWindow : public Window {
public:
    static constexpr double kTitlePadding = 10;
    static constexpr double kFontSize = 14;

    MenuBarWindow();
    ~MenuBarWindow() override;

    std::string className() const override { return "MenuBarWindow"; }
    bool canBecomeKeyWindow() const override { return false; }
    bool canBecomeMainWindow() const override { return false; }

    // Shows the bar over the first screen's menu-bar strip with the main
    // menu's visible titles and the visible status items; hides it while
    // the first screen shows no menu bar. Cheap when nothing changed.
    void refresh();

private:
    // What the row was built from: titles, status items and the strip.
    std::string signature() const;
    void rebuild();

    std::string built_;
};

} // namespace ns
