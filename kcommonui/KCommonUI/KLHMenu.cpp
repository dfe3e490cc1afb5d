#include "KCommonUI/KLHMenu.h"

#include "ns/MenuItem.h"

#include <vector>

namespace {
void detachItems(ns::Menu& menu)
{
    // A copy: clearing an item may call out to code that edits the menu.
    const std::vector<ns::Ref<ns::MenuItem>> items = menu.itemArray();
    for (const auto& item : items) {
        item->setTarget(nullptr);
        item->setAction({});
        item->setActionHandler(nullptr);
        if (ns::Menu* submenu = item->submenu())
            detachItems(*submenu);
    }
}
} // namespace

KLHMenu::KLHMenu(std::string title) : ns::Menu(std::move(title))
{
}

void KLHMenu::cleanUp()
{
    auto protect = ns::protect(this);
    detachItems(*this);
    setDelegate(nullptr);
    removeAllItems();
}
