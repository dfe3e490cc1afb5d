#pragma once
// KLHMenu: the framework's menu for the module's own pop-up menus (the
// header's settings menu among them). Its owner calls cleanUp before
// releasing it, which detaches every item (and those of its submenus)
// from its target and action and drops the delegate, so that no item can
// reach an owner that is going away.

#include "ns/Menu.h"

class KLHMenu : public ns::Menu {
public:
    explicit KLHMenu(std::string title = {});

    void cleanUp();
};
