/*
 * Keeps the key equivalents of menu items in step with the hot-key configuration, through one
 * process-wide list pairing items with identifiers. Setting an identifier records the item and
 * applies the combination at once; a later change looks up the combination again for each live
 * item with that identifier. The list holds items weakly, and every entry point first drops the
 * dead ones.
 */
#include "KCommonUI/KLMenuItemHotkey.h"

#include "KCommonUI/KLHotkeyCombo.h"

#include "ns/MenuItem.h"

#include <algorithm>
#include <vector>

namespace {

struct HotkeyMenuItem {
    ns::Weak<ns::MenuItem> item;
    // Used only for comparing, never followed; access to the item goes through the weak reference.
    const ns::MenuItem* address;
    std::string identifier;
};

std::vector<HotkeyMenuItem>& hotkeyMenuItems()
{
    // Never destroyed: menus of other libraries may still clear their items
    // while the process exits.
    static auto* items = new std::vector<HotkeyMenuItem>();
    return *items;
}

// Dead items go; an address may be reused by a new item.
void forgetDeadItems()
{
    std::erase_if(hotkeyMenuItems(), [](const HotkeyMenuItem& entry) { return entry.item.expired(); });
}

void applyCombo(ns::MenuItem& item, const std::string& identifier)
{
    const KLHotkeyCombo combo = KLHotkeyCombo::hotkeyCombo(identifier, false);
    // Key and modifiers are both cleared, so no earlier shortcut stays on the item.
    if (combo.isNullCombo() || combo.isInvalid()) {
        item.setKeyEquivalent({});
        item.setKeyEquivalentModifierMask(0);
        return;
    }
    item.setKeyEquivalent(combo.key);
    item.setKeyEquivalentModifierMask(combo.modifierFlags);
}

} // namespace

namespace kl_menu {

void setHkIdentifier(ns::MenuItem* item, const std::string& identifier)
{
    if (!item)
        return;
    forgetDeadItems();
    auto& items = hotkeyMenuItems();
    // Removing the old entry first leaves at most one per item, so a second identifier replaces
    // the first.
    std::erase_if(items, [&](const HotkeyMenuItem& entry) { return entry.address == item; });
    if (identifier.empty()) {
        item->setKeyEquivalent({});
        item->setKeyEquivalentModifierMask(0);
        return;
    }
    items.push_back({ns::weakRef(item), item, identifier});
    applyCombo(*item, identifier);
}

std::string hkIdentifier(const ns::MenuItem* item)
{
    forgetDeadItems();
    for (const HotkeyMenuItem& entry : hotkeyMenuItems()) {
        if (entry.address == item)
            return entry.identifier;
    }
    return {};
}

void hotkeyComboDidChange(const std::string& identifier)
{
    forgetDeadItems();
    for (const HotkeyMenuItem& entry : hotkeyMenuItems()) {
        if (entry.identifier != identifier)
            continue;
        if (auto item = entry.item.lock())
            applyCombo(*item, identifier);
    }
}

} // namespace kl_menu
