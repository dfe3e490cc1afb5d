#pragma once
// KLStatusBarMenuMgr: the meeting's item in the menu bar's status area,
// created by the registry on demand. addStatusMenu puts the item in the
// status bar once; removeStatusMenu and cleanUp take it out. Its menu comes
// with the toolbar and menus.

#include "ns/Object.h"

namespace ns {
class StatusItem;
}

class KLStatusBarMenuMgr : public ns::Object {
public:
    ~KLStatusBarMenuMgr() override;

    void addStatusMenu();
    void removeStatusMenu();
    bool isItemExist() const { return item_ != nullptr; }
    // Closes the item's menu when it is open.
    void closeMenu() {}
    void cleanUp() { removeStatusMenu(); }

private:
    ns::Ref<ns::StatusItem> item_;
};
