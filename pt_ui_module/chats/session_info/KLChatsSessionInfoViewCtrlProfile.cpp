// The profile section of a one-to-one chat's information panel: one row of
// the peer's contact details, rebuilt on each expansion and on buddy
// updates while open, keeping the height it last measured so that the row
// does not jump while it is rendered again.
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"

#include "ns/TreeNode.h"

void KLChatsSessionInfoViewCtrl::loadProfileInfoChildForNode(ns::TreeNode* node)
{
    if (!node || isGroupSession())
        return;
    uint64_t textHeight = 0;
    if (auto* first = dynamic_cast<KLChatsSessionInfoProfileInfo*>(infoOf(node->childAt(0))))
        textHeight = first->textHeight;
    node->removeAllChildren();
    auto row = ns::make<KLChatsSessionInfoProfileInfo>();
    row->jid = sessionID_;
    row->textHeight = textHeight;
    node->addChild(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(ns::Ref<KLChatsSessionInfoBaseInfo>(row))));
    addSeparatorCellToNode(node);
}

void KLChatsSessionInfoViewCtrl::updateProfileInfo()
{
    ns::TreeNode* node = getNodeByType(kSessionInfoSectionProfile);
    if (!node || isGroupSession() || !isNodeExpandByType(kSessionInfoSectionProfile))
        return;
    loadProfileInfoChildForNode(node);
    outlineView()->reloadItem(node, true);
}
