// The session information panel's utility rows (separators, no-content
// rows, the retention notice, view-more rows) and row-height notices.
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"

#include "ns/TreeNode.h"

// Least form: the utility rows are not built; each operation changes
// nothing and answers NO.
void KLChatsSessionInfoViewCtrl::addSeparatorCellToNode(ns::TreeNode* /*node*/) {}
bool KLChatsSessionInfoViewCtrl::isHasSeparatorCell(ns::TreeNode* /*node*/) { return false; }
bool KLChatsSessionInfoViewCtrl::addNoContentCellToNode(ns::TreeNode* /*node*/, uint64_t /*kind*/) { return false; }
void KLChatsSessionInfoViewCtrl::removeNoContentCellFromNode(ns::TreeNode* /*node*/, uint64_t /*kind*/) {}
void KLChatsSessionInfoViewCtrl::addOrRemoveNoContentCellOnImageNode() {}
void KLChatsSessionInfoViewCtrl::addOrRemoveNoContentCellByGroupType(uint64_t /*type*/) {}
void KLChatsSessionInfoViewCtrl::addTimedChatCellToNode(ns::TreeNode* /*node*/, bool /*isFileTimedChatType*/,
                                                        bool /*isAddedToOutline*/)
{
}
void KLChatsSessionInfoViewCtrl::removeTimedChatCellInType(uint64_t /*type*/) {}
bool KLChatsSessionInfoViewCtrl::isHasAddedTimedChatInNode(ns::TreeNode* /*node*/) { return false; }
void KLChatsSessionInfoViewCtrl::addViewMoreCellToNode(ns::TreeNode* /*node*/, uint64_t /*actionType*/,
                                                       const std::string& /*title*/)
{
}
bool KLChatsSessionInfoViewCtrl::isHasAddedViewMoveInNode(ns::TreeNode* /*node*/) { return false; }
bool KLChatsSessionInfoViewCtrl::isCanInsertItemToNode(ns::TreeNode* /*node*/) { return false; }
void KLChatsSessionInfoViewCtrl::itemViewHeightChanged(uint64_t /*rowType*/) {}
void KLChatsSessionInfoViewCtrl::didChangeCellHeightForNode(ns::TreeNode* /*node*/) {}
void KLChatsSessionInfoViewCtrl::checkImagesViewChange() {}
void KLChatsSessionInfoViewCtrl::noteHeightChangeOfRow(long /*row*/) {}
