// The session information panel as its outline's data source and delegate,
// and its pointer and keyboard handling.
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"

#include "chats/session_info/cells/KLChatsGroupInfoBaseCellView.h"

#include "ns/TableRowView.h"
#include "ns/TreeNode.h"

namespace {

ns::TreeNode* nodeOf(ns::Object* item)
{
    return dynamic_cast<ns::TreeNode*>(item);
}

KLChatsSessionInfoBaseInfo* rowOf(ns::Object* item)
{
    ns::TreeNode* node = nodeOf(item);
    return node ? dynamic_cast<KLChatsSessionInfoBaseInfo*>(node->representedObject().objectPointer()) : nullptr;
}

} // namespace

long KLChatsSessionInfoViewCtrl::numberOfChildrenOfItem(ns::OutlineView*, ns::Object* item)
{
    ns::TreeNode* node = item ? nodeOf(item) : dataNode_.get();
    return node ? static_cast<long>(node->childCount()) : 0;
}

ns::Ref<ns::Object> KLChatsSessionInfoViewCtrl::child(ns::OutlineView*, long index, ns::Object* item)
{
    ns::TreeNode* node = item ? nodeOf(item) : dataNode_.get();
    if (!node || index < 0 || static_cast<size_t>(index) >= node->childCount())
        return {};
    ns::TreeNode* found = node->childAt(static_cast<size_t>(index));
    return ns::Ref<ns::Object>(found->shared_from_this(), found);
}

bool KLChatsSessionInfoViewCtrl::isItemExpandable(ns::OutlineView*, ns::Object* item)
{
    KLChatsSessionInfoBaseInfo* info = rowOf(item);
    return info && info->isGroupCell;
}

bool KLChatsSessionInfoViewCtrl::isGroupItem(ns::OutlineView*, ns::Object* item)
{
    KLChatsSessionInfoBaseInfo* info = rowOf(item);
    return info && info->isGroupCell;
}

bool KLChatsSessionInfoViewCtrl::shouldExpandItem(ns::OutlineView*, ns::Object*)
{
    return true;
}

bool KLChatsSessionInfoViewCtrl::shouldCollapseItem(ns::OutlineView*, ns::Object* item)
{
    if (KLChatsSessionInfoBaseInfo* info = rowOf(item))
        info->isExpanded = false;
    return true;
}

// Least form: the rows get the outline's plain row views and no cells;
// heights are the base cell's, selection is refused and input ignored.
ns::Ref<ns::TableRowView> KLChatsSessionInfoViewCtrl::rowViewForItem(ns::OutlineView*, ns::Object*) { return {}; }
ns::Ref<ns::View> KLChatsSessionInfoViewCtrl::viewForTableColumn(ns::OutlineView*, ns::TableColumn*, ns::Object*)
{
    return {};
}
double KLChatsSessionInfoViewCtrl::heightOfRowByItem(ns::OutlineView*, ns::Object* item)
{
    return KLChatsGroupInfoBaseCellView::calculateCellHeight(rowOf(item), kDefaultWidth);
}
bool KLChatsSessionInfoViewCtrl::shouldSelectItem(ns::OutlineView*, ns::Object*) { return false; }
bool KLChatsSessionInfoViewCtrl::selectionShouldChangeInOutlineView(ns::OutlineView*) { return true; }
void KLChatsSessionInfoViewCtrl::outlineViewSelectionDidChange(const ns::Notification&) {}
bool KLChatsSessionInfoViewCtrl::processOutlineView(ns::OutlineView*, ns::Event&) { return false; }
void KLChatsSessionInfoViewCtrl::outlineViewBecomeFirstResponse(ns::OutlineView*, bool) {}
void KLChatsSessionInfoViewCtrl::updateWhenMouseMove(ns::Event*) {}
void KLChatsSessionInfoViewCtrl::updateWhenMouseExited(ns::Event*) {}
void KLChatsSessionInfoViewCtrl::deselectedView(ns::Object*) {}
void KLChatsSessionInfoViewCtrl::updateCurrentSelectedView(bool) {}
void KLChatsSessionInfoViewCtrl::clickGroupCellWithInfo(KLChatsSessionInfoBaseInfo*) {}
void KLChatsSessionInfoViewCtrl::onStarMsgMouseDownEvent(const ns::Notification&) {}
