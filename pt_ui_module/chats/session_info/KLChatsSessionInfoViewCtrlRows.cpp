// The session information panel's utility rows (separators, no-content
// rows, the retention notice, view-more rows) and row-height notices.
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"

#include "ns/AnimationContext.h"
#include "ns/IndexSet.h"
#include "ns/TreeNode.h"

namespace {

// The images grid: two pictures a line, each line this high, plus a margin.
constexpr double kImagesLineHeight = 88;
// Added once for the whole grid, not for each line.
constexpr double kImagesGridMargin = 10;
// A view-more row with one of these two action types takes the place of the retention notice in
// its section; addViewMoreCellToNode removes the notice before it adds such a row.
constexpr uint64_t kViewAllFilesAction = 13;
constexpr uint64_t kViewAllImagesAction = 14;

// Null for a null node and for a represented object that is not a row model, so callers test the
// result and need not check the node first.
KLChatsSessionInfoBaseInfo* rowInfo(const ns::TreeNode* node)
{
    return node ? dynamic_cast<KLChatsSessionInfoBaseInfo*>(node->representedObject().objectPointer()) : nullptr;
}

// Null also for rows of another class, such as separators, which lets the searches below run over
// mixed rows.
KLChatsSessionInfoUtilInfo* utilRow(const ns::TreeNode* node)
{
    return node ? dynamic_cast<KLChatsSessionInfoUtilInfo*>(node->representedObject().objectPointer()) : nullptr;
}

// The index of the first row that passes, or the count when none does.
template <typename Test>
size_t firstRowWhere(const ns::TreeNode* node, Test test)
{
    const auto rows = node->childNodes();
    for (size_t i = 0; i < rows.size(); ++i)
        if (test(rows[i]))
            return i;
    // Equal to childCount(), so callers read "index < childCount()" as found. A node without rows
    // gives 0, which is not below its count of 0 and so reads as not found too.
    return rows.size();
}

// Both the row type and the kind have to match, since loading and view-more rows share the same
// model class and differ in utilType.
bool isNoContentRow(const ns::TreeNode* row, uint64_t kind)
{
    const KLChatsSessionInfoUtilInfo* util = utilRow(row);
    return util && util->type == kSessionInfoRowUtil && util->utilType == kind;
}

bool isTimedChatRow(const ns::TreeNode* row)
{
    const KLChatsSessionInfoBaseInfo* info = rowInfo(row);
    return info && info->isTimedChatCell();
}

// False as well when there is no messenger adapter. The retention notice depends on this: while it
// is false the notice is neither added, looked for nor removed.
bool isLocalStorageEnabled()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger && messenger->isLocalStorageEnabled();
}

// The row is wrapped as a reference to the base type, whatever its class; rowInfo and utilRow get
// the concrete class back by dynamic_cast.
ns::Ref<ns::TreeNode> nodeFor(ns::Ref<KLChatsSessionInfoBaseInfo> info)
{
    return ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(std::move(info)));
}

} // namespace

// A section counts as expanded from the moment its header starts opening
// (the row's flag is set before its rows are built, the outline follows),
// so that rows a loader adds before the outline shows the section land in
// the same order as rows added later.
bool KLChatsSessionInfoViewCtrl::isSectionNodeExpanded(ns::TreeNode* node)
{
    KLChatsSessionInfoBaseInfo* info = infoOf(node);
    if (!info || !info->isGroupCell)
        return false;
    // Either sign is enough: the flag covers the time before the outline has opened the item, the
    // outline covers a row whose flag is not set.
    return info->isExpanded || (outlineView_ && outlineView_->isItemExpanded(node));
}

// --- Separator ------------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::addSeparatorCellToNode(ns::TreeNode* node)
{
    // The separator has to stay the last child: the notice and view-more rows are placed above it
    // at childCount() - 1, without looking up its index.
    if (node)
        node->addChild(nodeFor(ns::make<KLChatsSessionInfoBaseInfo>(kSessionInfoRowSeparator)));
}

// A section that does not count as expanded answers false even when a separator is among its
// children.
bool KLChatsSessionInfoViewCtrl::isHasSeparatorCell(ns::TreeNode* node)
{
    if (!isSectionNodeExpanded(node))
        return false;
    return firstRowWhere(node, [](const ns::TreeNode* row) {
               const KLChatsSessionInfoBaseInfo* info = rowInfo(row);
               return info && info->isSeparatorCell();
           }) < node->childCount();
}

// --- No-content rows -----------------------------------------------------------------------------

bool KLChatsSessionInfoViewCtrl::addNoContentCellToNode(ns::TreeNode* node, uint64_t kind)
{
    // The notice gives way to a no-images or no-files row. This runs before the checks below, so
    // the notice goes even when the no-content row is already there and false is returned.
    if (kind == kSessionInfoUtilNoImages)
        removeTimedChatCellInType(kSessionInfoSectionImages);
    else if (kind == kSessionInfoUtilNoFiles)
        removeTimedChatCellInType(kSessionInfoSectionFiles);
    if (!node)
        return false;
    // At most one row of a kind is added, so repeated calls are harmless and report that nothing
    // changed.
    if (firstRowWhere(node, [kind](const ns::TreeNode* row) { return isNoContentRow(row, kind); }) <
        node->childCount())
        return false;
    auto row = ns::make<KLChatsSessionInfoUtilInfo>();
    row->type = kSessionInfoRowUtil;
    row->actionType = 0;
    row->utilType = kind;
    // First place, which also keeps it above the separator. Only the tree has the new row so far:
    // true tells the caller to reload the section in the outline.
    node->insertChild(nodeFor(row), 0);
    return true;
}

// Takes the row out of the tree and the outline, then lets the retention notice return to an
// images or files section. Does nothing when no row of this kind is found.
void KLChatsSessionInfoViewCtrl::removeNoContentCellFromNode(ns::TreeNode* node, uint64_t kind)
{
    if (!node)
        return;
    const size_t index =
        firstRowWhere(node, [kind](const ns::TreeNode* row) { return isNoContentRow(row, kind); });
    if (index >= node->childCount())
        return;
    // The tree changes first and the outline is told at once, with the index found before the
    // removal, so that both drop the same row.
    node->removeChildAtIndex(index);
    outlineView()->removeItemsAtIndexes(ns::IndexSet(index), node, ns::TableViewAnimation::EffectFade);
    // Starred messages have no retention notice. The last argument allows an insert above an
    // existing separator, with the outline told of it.
    if (kind == kSessionInfoUtilNoImages || kind == kSessionInfoUtilNoFiles)
        addTimedChatCellToNode(node, kind == kSessionInfoUtilNoFiles, true);
}

void KLChatsSessionInfoViewCtrl::addOrRemoveNoContentCellOnImageNode()
{
    ns::TreeNode* section = getNodeByType(kSessionInfoSectionImages);
    if (!section)
        return;
    // An images node means there are pictures, so the no-images row has to go; without one it has
    // to be there.
    if (getImagesNode()) {
        removeNoContentCellFromNode(section, kSessionInfoUtilNoImages);
        return;
    }
    // Reloads only when a row was really added; a second call with the section still empty leaves
    // the outline alone.
    if (addNoContentCellToNode(section, kSessionInfoUtilNoImages))
        outlineView()->reloadItem(section, true);
}

// Brings the no-content row in line with what the section holds. Images are judged by their grid
// node, the other sections by the class of their rows; a type other than images or files is
// handled as starred messages.
void KLChatsSessionInfoViewCtrl::addOrRemoveNoContentCellByGroupType(uint64_t type)
{
    if (type == kSessionInfoSectionImages) {
        addOrRemoveNoContentCellOnImageNode();
        return;
    }
    ns::TreeNode* section = getNodeByType(type);
    if (!section)
        return;
    const bool files = type == kSessionInfoSectionFiles;
    const uint64_t kind = files ? kSessionInfoUtilNoFiles : kSessionInfoUtilNoStarred;
    // Utility rows, the separator and the notice are not content: a files section holding just
    // those still counts as empty.
    const bool hasContent = firstRowWhere(section, [files](const ns::TreeNode* row) {
                                KLChatsSessionInfoBaseInfo* info = rowInfo(row);
                                return files ? dynamic_cast<KLChatsSessionInfoFilesInfo*>(info) != nullptr
                                             : dynamic_cast<KLChatsSessionInfoMessageInfo*>(info) != nullptr;
                            }) < section->childCount();
    if (hasContent) {
        removeNoContentCellFromNode(section, kind);
        return;
    }
    if (addNoContentCellToNode(section, kind))
        outlineView()->reloadItem(section, true);
}

// --- Retention notice ----------------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::addTimedChatCellToNode(ns::TreeNode* node, bool isFileTimedChatType,
                                                        bool isAddedToOutline)
{
    // The notice needs local storage and an expanded section, appears once, and is left out where
    // a view-more row already stands.
    if (!isLocalStorageEnabled() || !isSectionNodeExpanded(node) || isHasAddedTimedChatInNode(node) ||
        isHasAddedViewMoveInNode(node))
        return;
    auto notice = ns::make<KLChatsSessionInfoTimedChatInfo>();
    notice->isFileTimedChatType = isFileTimedChatType;
    // No separator yet means the section is still being filled: the notice is appended to the tree
    // alone, and a separator added afterwards lands below it.
    if (!isHasSeparatorCell(node)) {
        node->addChild(nodeFor(notice));
        return;
    }
    if (!isAddedToOutline)
        return;
    // Just above the separator. With two files and a separator, childCount() is 3 and the index 2:
    // the notice takes place 2 and the separator moves to 3.
    const size_t index = node->childCount() - 1;
    node->insertChild(nodeFor(notice), index);
    outlineView()->insertItemsAtIndexes(ns::IndexSet(index), node, ns::TableViewAnimation::EffectNone);
}

// Only the images and files sections carry the notice. It leaves the tree and the outline
// together, and the call is harmless when there is none.
void KLChatsSessionInfoViewCtrl::removeTimedChatCellInType(uint64_t type)
{
    if (type != kSessionInfoSectionImages && type != kSessionInfoSectionFiles)
        return;
    if (!isLocalStorageEnabled())
        return;
    ns::TreeNode* node = getNodeByType(type);
    if (!node)
        return;
    const size_t index = firstRowWhere(node, isTimedChatRow);
    if (index >= node->childCount())
        return;
    node->removeChildAtIndex(index);
    outlineView()->removeItemsAtIndexes(ns::IndexSet(index), node, ns::TableViewAnimation::EffectFade);
}

// Also false for a collapsed section or with local storage off, so false does not prove that the
// tree holds no notice.
bool KLChatsSessionInfoViewCtrl::isHasAddedTimedChatInNode(ns::TreeNode* node)
{
    if (!isLocalStorageEnabled() || !isSectionNodeExpanded(node))
        return false;
    return firstRowWhere(node, isTimedChatRow) < node->childCount();
}

// --- View-more rows ---------------------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::addViewMoreCellToNode(ns::TreeNode* node, uint64_t actionType,
                                                       const std::string& title)
{
    // The notice goes first, from the section named by the action type and not from node; this
    // happens even when node is null.
    if (actionType == kViewAllFilesAction)
        removeTimedChatCellInType(kSessionInfoSectionFiles);
    else if (actionType == kViewAllImagesAction)
        removeTimedChatCellInType(kSessionInfoSectionImages);
    if (!node)
        return;
    auto row = ns::make<KLChatsSessionInfoUtilInfo>();
    row->type = kSessionInfoRowUtil;
    row->utilType = kSessionInfoUtilViewMore;
    row->actionType = actionType;
    row->title = title;
    // Kept above the separator when one is found, else appended. The outline is not told of the
    // new row here, unlike in addTimedChatCellToNode, so showing it is up to the caller.
    if (isHasSeparatorCell(node))
        node->insertChild(nodeFor(row), node->childCount() - 1);
    else
        node->addChild(nodeFor(row));
}

// Asks the outline whether the node can be expanded, not whether it is, so a collapsed section can
// answer true.
bool KLChatsSessionInfoViewCtrl::isHasAddedViewMoveInNode(ns::TreeNode* node)
{
    if (!node || !outlineView()->isExpandable(node))
        return false;
    return firstRowWhere(node, [](const ns::TreeNode* row) {
               const KLChatsSessionInfoUtilInfo* util = utilRow(row);
               return util && util->isUtilCell() && util->utilType == kSessionInfoUtilViewMore;
           }) < node->childCount();
}

// --- Insert permission -------------------------------------------------------------------------------------

bool KLChatsSessionInfoViewCtrl::isCanInsertItemToNode(ns::TreeNode* node)
{
    // Refuses a null node and one the outline cannot expand, before looking for a loading row.
    if (!node || !outlineView()->isExpandable(node))
        return false;
    // A section still loading gets its rows from the load's answer.
    return firstRowWhere(node, [](const ns::TreeNode* row) {
               const KLChatsSessionInfoUtilInfo* util = utilRow(row);
               return util && util->isUtilCell() && util->utilType == kSessionInfoUtilLoading;
           }) == node->childCount();
}

// --- Row heights ----------------------------------------------------------------------------------------------

void KLChatsSessionInfoViewCtrl::itemViewHeightChanged(uint64_t rowType)
{
    // Looks at the rows one level below the sections and stops at the first of this type, so
    // further rows of the same type are not noted.
    for (ns::TreeNode* section : dataNode_->childNodes())
        for (ns::TreeNode* row : section->childNodes())
            if (KLChatsSessionInfoBaseInfo* info = rowInfo(row); info && info->type == rowType) {
                noteHeightChangeOfRow(rowOfNode(row));
                return;
            }
}

// A node without a row in the outline needs no check here, as noteHeightChangeOfRow ignores a
// negative row.
void KLChatsSessionInfoViewCtrl::didChangeCellHeightForNode(ns::TreeNode* node)
{
    noteHeightChangeOfRow(rowOfNode(node));
}

void KLChatsSessionInfoViewCtrl::checkImagesViewChange()
{
    ns::TreeNode* node = getImagesNode();
    auto* grid = dynamic_cast<KLChatsSessionInfoImagesInfo*>(rowInfo(node));
    const long row = rowOfNode(node);
    // Covers a section without a grid, since rowInfo gives null for a null node, and a grid that
    // has no row in the outline.
    if (!grid || row < 0)
        return;
    // Stored before the outline is notified, because the notice makes it ask for the height again
    // and it should find the new one.
    grid->setHeight(static_cast<float>(imagesGridHeight(grid->images.size())));
    noteHeightChangeOfRow(row);
}

double KLChatsSessionInfoViewCtrl::imagesGridHeight(size_t count)
{
    // Rounds up, so an odd last picture gets its own line: 5 pictures make 2 + 1 = 3 lines and 3 *
    // 88 + 10 = 274. No pictures leave the margin of 10.
    const size_t lines = count / 2 + count % 2;
    return static_cast<double>(lines) * kImagesLineHeight + kImagesGridMargin;
}

// The new height shows at once: the change runs in a group of no duration.
void KLChatsSessionInfoViewCtrl::noteHeightChangeOfRow(long row)
{
    // The row may be negative for a hidden node, or past the end when the outline has fewer rows
    // than before; both are dropped.
    if (row < 0 || !outlineView_ || row >= outlineView_->numberOfRows())
        return;
    // The controller and the outline are both held until the group has run, in case the layout it
    // sets off releases either of them.
    auto protect = ns::protect(this);
    ns::Ref<KLNOutlineView> outline = outlineView_;
    ns::AnimationContext::runAnimationGroup([&outline, row](ns::AnimationContext& context) {
        context.setDuration(0);
        outline->noteHeightOfRowsWithIndexesChanged(ns::IndexSet(static_cast<size_t>(row)));
    });
}
