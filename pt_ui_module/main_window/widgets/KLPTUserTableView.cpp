/*
 * Adds shared activation keys and delegate menus to the base table, and carries the selection
 * across a reload.
 */
#include "main_window/widgets/KLPTUserTableView.h"

#include "main_window/widgets/KLPTUserListSupport.h"

#include "ns/Menu.h"

KLPTUserTableView::KLPTUserTableView(ns::Rect frame) : KLInnerFocusRingTableView(frame) {}

ns::Ref<ns::Menu> KLPTUserTableView::menuForEvent(ns::Event& event)
{
    return kl_user_list::menuForEvent(this, dynamic_cast<KLPTUserListMenuDelegate*>(delegate()), event);
}

void KLPTUserTableView::keyDown(ns::Event& event)
{
    if (kl_user_list::handleActivationKey(this, event))
        return;
    KLInnerFocusRingTableView::keyDown(event);
}

void KLPTUserTableView::reloadData()
{
    // Read before the reload. The index is kept, not the item: row 5 is selected again if at least
    // 6 rows remain, whatever it now shows.
    const long remembered = selectedRow();
    KLInnerFocusRingTableView::reloadData();
    if (remembered < numberOfRows())
        selectRow(remembered);
}
