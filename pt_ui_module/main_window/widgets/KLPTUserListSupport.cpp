/*
 * Turns a click point or key press on a list into a request to its delegate or its action. It
 * keeps no state, so the table and the outline view can both pass themselves in.
 */
#include "main_window/widgets/KLPTUserListSupport.h"

#include "ns/Event.h"
#include "ns/Menu.h"
#include "ns/RunLoop.h"
#include "ns/TableView.h"

namespace kl_user_list {

ns::Ref<ns::Menu> menuForEvent(ns::TableView* list, KLPTUserListMenuDelegate* delegate, const ns::Event& event)
{
    if (!list || !delegate)
        return {};
    const long row = list->rowAtPoint(list->convertPointFromView(event.locationInWindow(), nullptr));
    if (row < 0)
        return {};
    return delegate->getOutlineViewMenu(
        ns::Dict{{"sender", ns::Value(ns::protect(list))}, {"row", ns::Value(int64_t(row))}});
}

bool handleActivationKey(ns::TableView* list, const ns::Event& event)
{
    const long selected = list->selectedRow();
    // A negative row means no selection; the upper check refuses a selection beyond the rows the
    // list now has.
    if (selected < 0 || selected >= list->numberOfRows())
        return false;
    if (event.keyCode() != ns::KeyCode::Space && event.keyCode() != ns::KeyCode::Return)
        return false;
    // Return with Shift, for example, is not taken and stays with the caller's further key
    // handling.
    if (event.modifierFlags() & ns::EventModifier::DeviceIndependentMask)
        return false;
    if (auto action = list->action()) {
        // Queued, as a perform on the main thread without waiting: the list
        // stays alive until it runs.
        ns::RunLoop::main().async([action = std::move(action), list = ns::protect(list)] { action(list.get()); });
    }
    // Taken even without an action, so the caller stops here.
    return true;
}

} // namespace kl_user_list
