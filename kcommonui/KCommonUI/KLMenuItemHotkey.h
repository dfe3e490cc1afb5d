#pragma once
// The framework's hot-key extension of menu items: a menu item given a
// hot-key identifier shows that identifier's application combination as
// its key equivalent and follows changes of the configuration while the
// item lives. Main thread only.

#include <string>

namespace ns {
class MenuItem;
}

namespace kl_menu {
// Gives the item the identifier's combination (none for the null
// combination); an empty identifier clears the key equivalent and stops
// following. Nothing for a null item.
void setHkIdentifier(ns::MenuItem* item, const std::string& identifier);
// The item's identifier; empty when it has none.
std::string hkIdentifier(const ns::MenuItem* item);
// The configuration of an identifier changed: its items follow.
void hotkeyComboDidChange(const std::string& identifier);
} // namespace kl_menu
