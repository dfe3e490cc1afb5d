#pragma once
// What the module's user lists (KLPTUserTableView, KLPTUserOutlineView)
// share: the delegate question for a context menu, and keyboard activation
// of the selected row by Space or Return without modifiers.

#include "ns/Object.h"
#include "ns/Value.h"

#include <functional>

namespace ns {
class Event;
class Menu;
class TableView;
} // namespace ns

// Adopted by a list's delegate that gives context menus.
class KLPTUserListMenuDelegate {
public:
    virtual ~KLPTUserListMenuDelegate() = default;
    // info: {"sender": the list, "row": the row under the pointer}. Null: no menu.
    virtual ns::Ref<ns::Menu> getOutlineViewMenu(const ns::Dict& info) = 0;
};

namespace kl_user_list {
// The context menu of a right or control click on the list: the delegate's,
// for the row under the pointer; null when the delegate gives none or no
// row is there.
ns::Ref<ns::Menu> menuForEvent(ns::TableView* list, KLPTUserListMenuDelegate* delegate, const ns::Event& event);
// Space or Return with no modifier while a row is selected: sends the
// list's action (when it has one) on the main queue, with the list as the
// object, and answers true (the key is taken either way).
bool handleActivationKey(ns::TableView* list, const ns::Event& event);
} // namespace kl_user_list
