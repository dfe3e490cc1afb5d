#pragma once
// KLCustomMenu: a menu of KLCustomMenuButton rows in a borderless floating
// panel of a fixed width: rows stack from the top in the order given, each
// as high as its own frame. It pops up under (or above, when there is no
// room) a view, and closes on a row's click, on Escape or when asked.
// Main thread only.

#include "ns/Window.h"

#include <vector>

class KLCustomMenuButton;

class KLCustomMenu : public ns::Panel {
public:
    static constexpr double kVerticalPadding = 4;

    explicit KLCustomMenu(double width);

    double width() const { return width_; }
    const std::vector<ns::Ref<KLCustomMenuButton>>& items() const { return items_; }
    void addItem(ns::Ref<KLCustomMenuButton> item);
    void removeAllItems();
    // Shows the menu below the view (above when the screen has no room),
    // its left edge at the view's.
    void popUpForView(ns::View* view);
    void closeMenu();
    bool isShown() const { return isVisible(); }

    void keyDown(ns::Event& event) override;
    std::string className() const override { return "KLCustomMenu"; }

private:
    void layoutItems();

    std::vector<ns::Ref<KLCustomMenuButton>> items_;
    double width_;
};
