#include "chats/list/KLChatsMainListViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsSessionCellView.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/list/KLChatsTempCellView.h"
#include "chats/list/KLIMGroupRowView.h"
#include "chats/menu/KLSessionMenuImpl.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/IndexSet.h"
#include "ns/Perform.h"

#include <algorithm>
#include <memory>

namespace {

namespace ids = KLChatsSessionIDs;

struct ChatListGroupRow {
    const char* groupId;
    const char* titleKey;
    uint64_t rowUnderType;
};
// By group type: 0 recent chats, 1 apps, 2 starred.
constexpr ChatListGroupRow kChatListGroups[] = {
    {KLChatsMainListViewController::kRecentGroupID, "RECENT", KLChatsSessionHeadInfo::kUnderRecent},
    {KLChatsMainListViewController::kAppsGroupID, "APPS", KLChatsSessionHeadInfo::kUnderApps},
    {KLChatsMainListViewController::kStarredGroupID, "STARRED", KLChatsSessionHeadInfo::kUnderStarred},
};

// The group type whose rows carry that underType; 3 for none.
uint64_t chatListGroupTypeOfUnderType(uint64_t underType)
{
    for (uint64_t type = 0; type < 3; ++type)
        if (kChatListGroups[type].rowUnderType == underType)
            return type;
    return 3;
}

bool chatListIsFixedRow(const std::string& sessionId)
{
    return sessionId == ids::kNewChat || sessionId == ids::kStarMessages || sessionId == ids::kContent ||
           sessionId == ids::kContactRequest;
}

} // namespace

const char* KLChatsMainListViewController::groupIDForType(uint64_t type)
{
    return type < 3 ? kChatListGroups[type].groupId : nullptr;
}

KLChatsMainListViewController::KLChatsMainListViewController()
    : dataNode_(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value("root")))
{
}

KLChatsSessionHeadInfo* KLChatsMainListViewController::infoOf(const ns::TreeNode* node)
{
    // Read on every step of the ordering's searches: no reference taken.
    return node ? dynamic_cast<KLChatsSessionHeadInfo*>(node->representedObject().objectPointer()) : nullptr;
}

// --- Outline data source -----------------------------------------------------------------

// In search mode the top level is the flat list of results.
std::vector<ns::TreeNode*> KLChatsMainListViewController::childrenForItem(ns::TreeNode* node) const
{
    if (!node && !searchKey.empty()) {
        std::vector<ns::TreeNode*> out;
        out.reserve(searchResult.size());
        for (const auto& result : searchResult)
            out.push_back(result.get());
        return out;
    }
    const ns::TreeNode* parent = node ? node : dataNode_.get();
    return parent ? parent->childNodes().toVector() : std::vector<ns::TreeNode*>{};
}

long KLChatsMainListViewController::numberOfChildrenOfItem(ns::OutlineView*, ns::Object* item)
{
    // Counted without copying the children: the outline asks for every row.
    if (!item && !searchKey.empty())
        return long(searchResult.size());
    const auto* node = item ? dynamic_cast<const ns::TreeNode*>(item) : dataNode_.get();
    return node ? long(node->childCount()) : 0;
}

ns::Ref<ns::Object> KLChatsMainListViewController::child(ns::OutlineView*, long index, ns::Object* item)
{
    if (index < 0)
        return nullptr;
    if (!item && !searchKey.empty())
        return size_t(index) < searchResult.size() ? searchResult[size_t(index)] : nullptr;
    const auto* node = item ? dynamic_cast<const ns::TreeNode*>(item) : dataNode_.get();
    ns::TreeNode* childNode = node ? node->childAt(size_t(index)) : nullptr;
    return childNode ? ns::protect(childNode) : nullptr;
}

bool KLChatsMainListViewController::isItemExpandable(ns::OutlineView*, ns::Object* item)
{
    const auto* info = infoOf(dynamic_cast<const ns::TreeNode*>(item));
    return info && info->isGroupItem();
}

ns::Value KLChatsMainListViewController::objectValueForTableColumn(ns::OutlineView*, ns::TableColumn*,
                                                                   ns::Object* item)
{
    // The cells read the row model itself, which the outline hands them as their value.
    KLChatsSessionHeadInfo* info = infoOf(dynamic_cast<const ns::TreeNode*>(item));
    return info ? ns::Value(ns::protect(info)) : ns::Value();
}

ns::Ref<ns::View> KLChatsMainListViewController::viewForTableColumn(ns::OutlineView* outline, ns::TableColumn*,
                                                                   ns::Object* item)
{
    auto* node = dynamic_cast<ns::TreeNode*>(item);
    KLChatsSessionHeadInfo* info = infoOf(node);
    if (!info || !outline)
        return nullptr;
    if (info->isTempItem()) {
        auto cell = std::dynamic_pointer_cast<KLChatsTempCellView>(outline->makeViewWithIdentifier("KLChatsTempCellView", this));
        if (!cell) {
            cell = ns::make<KLChatsTempCellView>(ns::Rect{});
            cell->setIdentifier("KLChatsTempCellView");
        }
        cell->setObjectValue(ns::Value(ns::protect(info)));
        cell->updateUI();
        return cell;
    }
    if (info->underType == KLChatsSessionHeadInfo::kUnderGroupHeader) {
        auto cell = ns::make<KLChatsGroupCellView>(ns::Rect{});
        cell->setDelegate(this);
        cell->setIsNarrowModel(isNarrowModel);
        cell->setObjectValue(ns::protect(info));
        cell->updateUI();
        return cell;
    }
    // A row left out of the last whole-list refresh catches up as it comes into view.
    refreshIfStale(node);
    auto cell = std::dynamic_pointer_cast<KLChatsSessionCellView>(outline->makeViewWithIdentifier("KLChatsSessionCellView", this));
    if (!cell) {
        cell = ns::make<KLChatsSessionCellView>(ns::Rect{});
        cell->setIdentifier("KLChatsSessionCellView");
        // Cells may outlive the list in the outline's reuse queue.
        const ns::Weak<KLChatsMainListViewController> weakSelf = ns::weakRef(this);
        cell->removeCell = [weakSelf](const std::string& sessionId, uint64_t underType) {
            auto self = weakSelf.lock();
            if (!self)
                return;
            self->removeSession(sessionId, underType == KLChatsSessionHeadInfo::kUnderStarred ? kMaskStarred
                                                                                             : kMaskRecent);
            // The rows below moved up under the pointer.
            if (self->scrollView_)
                self->scrollView_->updateHoverRow();
        };
        cell->showMenu = [weakSelf](const std::string& sessionId, ns::View* view, ns::Point point,
                                    bool hasCloseSessionMenuItem) {
            if (auto self = weakSelf.lock())
                self->sessionMenuImpl()->showSession(sessionId, view, point, hasCloseSessionMenuItem);
        };
    }
    cell->isNarrowModel = isNarrowModel;
    cell->setObjectValue(ns::Value(ns::protect(info)));
    cell->updateUI();
    return cell;
}

double KLChatsMainListViewController::heightOfRowByItem(ns::OutlineView*, ns::Object* item)
{
    const KLChatsSessionHeadInfo* info = infoOf(dynamic_cast<const ns::TreeNode*>(item));
    if (info && info->isTempItem())
        return kPlaceholderRowHeight;
    return isNarrowModel ? kNarrowRowHeight : kWideRowHeight;
}

ns::View* KLChatsMainListViewController::cellViewForNode(const ns::TreeNode* node) const
{
    if (!node || !outlineView_)
        return nullptr;
    const long row = outlineView_->rowForItem(node);
    return row < 0 ? nullptr : outlineView_->viewAtColumn(0, row, false);
}

ns::Ref<ns::TableRowView> KLChatsMainListViewController::rowViewForItem(ns::OutlineView*, ns::Object*)
{
    return ns::make<KLIMGroupRowView>(ns::Rect{0, 0, 100, 40});
}

// --- Groups ---------------------------------------------------------------------------------

ns::TreeNode* KLChatsMainListViewController::addGroupCellWithType(uint64_t type, bool shouldRelead)
{
    if (type > kGroupStarred)
        return nullptr;
    if (ns::TreeNode* existing = getGroupNodeByType(type))
        return existing;
    if (type == kGroupApps)
        isShowApp = true;
    auto header = ns::make<KLChatsSessionHeadInfo>();
    header->sessionID = kChatListGroups[type].groupId;
    header->type = type;
    header->underType = KLChatsSessionHeadInfo::kUnderGroupHeader;
    header->name = KXBundleHelper::localizedString(kChatListGroups[type].titleKey);
    header->isExpanded = true;
    auto node = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(header));
    const auto groups = dataNode_->childNodes();
    size_t index = groups.size();
    if (type == kGroupStarred) {
        index = 0;
    } else if (type == kGroupRecent) {
        for (size_t i = 0; i < groups.size(); ++i) {
            const KLChatsSessionHeadInfo* info = infoOf(groups[i]);
            if (info && info->type == KLChatsSessionHeadInfo::kAppsGroup) {
                index = i;
                break;
            }
        }
    }
    dataNode_->insertChild(node, index);
    if (shouldRelead && listIsReady && outlineView_) {
        outlineView_->insertItemsAtIndexes(ns::IndexSet(index), nullptr, ns::TableViewAnimation::EffectFade);
        outlineView_->expandItem(node.get());
    }
    return node.get();
}

void KLChatsMainListViewController::removeStarredGroupIfNeed()
{
    ns::TreeNode* starred = getGroupNodeByType(kGroupStarred);
    if (!starred || starred->childCount() > 0)
        return;
    const size_t index = dataNode_->indexOfChild(starred);
    if (outlineView_)
        outlineView_->removeItemsAtIndexes(ns::IndexSet(index), nullptr, ns::TableViewAnimation::EffectFade);
    dataNode_->removeChildAtIndex(index);
    rowIndex_[kGroupStarred].clear();
}

// --- Rows -------------------------------------------------------------------------------------

KLChatsMainListViewController::NodeIndex* KLChatsMainListViewController::indexOfGroup(
    const ns::TreeNode* groupNode) const
{
    const KLChatsSessionHeadInfo* info = infoOf(groupNode);
    if (!info || info->underType != KLChatsSessionHeadInfo::kUnderGroupHeader || info->type > kGroupStarred)
        return nullptr;
    return &rowIndex_[info->type];
}

ns::TreeNode* KLChatsMainListViewController::findRow(const std::string& sessionId, ns::TreeNode* groupNode) const
{
    NodeIndex* index = indexOfGroup(groupNode);
    if (!index) {
        // Not one of our groups: walk it.
        for (const auto& row : groupNode->childNodes())
            if (const KLChatsSessionHeadInfo* info = infoOf(row); info && info->sessionID == sessionId)
                return row;
        return nullptr;
    }
    const auto found = index->find(sessionId);
    if (found == index->end())
        return nullptr;
    if (found->second->parentNode() == groupNode)
        return found->second;
    // The row left the group by another road: the index forgets it.
    index->erase(found);
    return nullptr;
}

bool KLChatsMainListViewController::insertRow(ns::Ref<ns::TreeNode> node, ns::TreeNode* groupNode, size_t index)
{
    const KLChatsSessionHeadInfo* info = infoOf(node.get());
    ns::TreeNode* raw = node.get();
    if (!info || !groupNode->insertChild(std::move(node), index))
        return false;
    if (NodeIndex* rows = indexOfGroup(groupNode))
        (*rows)[info->sessionID] = raw;
    noteRowLoaded(raw);
    return true;
}

void KLChatsMainListViewController::forgetRow(ns::TreeNode* groupNode, ns::TreeNode* row)
{
    KLChatsSessionHeadInfo* info = infoOf(row);
    if (!info)
        return;
    info->cancelAnnouncement();
    forgetRowUnread(groupNode, info->sessionID);
    if (NodeIndex* rows = indexOfGroup(groupNode)) {
        const auto found = rows->find(info->sessionID);
        if (found != rows->end() && found->second == row)
            rows->erase(found);
    }
}

std::string KLChatsMainListViewController::resolvedSessionID(const std::string& sessionId) const
{
    if (sessionId == ids::kMyNotes)
        return KLNewCommonAPI::myJID();
    return sessionId;
}

ns::TreeNode* KLChatsMainListViewController::addCellWithSessionID(const std::string& requestedId,
                                                                  ns::TreeNode* groupNode, bool reload,
                                                                  bool bringNewNodeTop)
{
    if (requestedId.empty() || !groupNode)
        return nullptr;
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    if (chats && chats->isSessionDockOut(requestedId))
        return nullptr;
    const std::string myJid = KLNewCommonAPI::myJID();
    const bool myNotes = requestedId == ids::kMyNotes || (!myJid.empty() && requestedId == myJid);
    const std::string sessionId = myNotes ? myJid : requestedId;
    if (sessionId.empty() || isSession(sessionId, groupNode))
        return nullptr;
    if (!myNotes && !chatListIsFixedRow(sessionId) && !KLNewCommonAPI::chatSessionWithID(sessionId))
        return nullptr;
    if (sessionId == ids::kContactRequest && !KLNewCommonAPI::needShowSystemNotification())
        return nullptr;
    const KLChatsSessionHeadInfo* group = infoOf(groupNode);
    auto info = KLChatsSessionHeadInfo::initWithSessionID(sessionId, false);
    if (info->isInvalid) {
        info->cancelAnnouncement();
        return nullptr;
    }
    info->underType = group && group->isRecentGroup()    ? KLChatsSessionHeadInfo::kUnderRecent
                      : group && group->isStarredGroup() ? KLChatsSessionHeadInfo::kUnderStarred
                                                         : KLChatsSessionHeadInfo::kUnderApps;
    if (info->underType == KLChatsSessionHeadInfo::kUnderApps)
        info->updateNotiInfo(nullptr);
    const size_t index = reload ? size_t(std::max<int64_t>(0, firstInsertIndexForInfo(info.get(), groupNode,
                                                                                         bringNewNodeTop)))
                                : 0;
    auto node = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(info));
    ns::TreeNode* raw = node.get();
    if (!insertRow(std::move(node), groupNode, index))
        return nullptr;
    if (reload) {
        if (outlineView_) {
            outlineView_->insertItemsAtIndexes(ns::IndexSet(index), groupNode, ns::TableViewAnimation::EffectFade);
            if (!outlineView_->isItemExpanded(groupNode))
                outlineView_->expandItem(groupNode, false, true);
        }
        if (group && group->isRecentGroup() && sessionId != ids::kContactRequest && sessionId != ids::kNewChat) {
            if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter())
                messenger->setLastOpenedSession(sessionId, true);
        }
    }
    return raw;
}

ns::TreeNode* KLChatsMainListViewController::addCellWithSessionID(const std::string& sessionId,
                                                                  const std::string& groupId, bool reload)
{
    ns::TreeNode* group = getGroupNodeByID(groupId);
    return group ? addCellWithSessionID(sessionId, group, reload, true) : nullptr;
}

void KLChatsMainListViewController::removeSession(const std::string& requestedId, int64_t type, bool isUnstarAction)
{
    if (requestedId.empty())
        return;
    auto protect = ns::protect(this);
    const std::string sessionId = resolvedSessionID(requestedId);
    if (const KLChatsSessionHeadInfo* last = infoOf(lastSelectedItem_.get()); last && last->sessionID == sessionId)
        lastSelectedItem_.reset();
    if (const KLChatsSessionHeadInfo* selected = infoOf(selectedItem());
        selected && selected->sessionID == sessionId && selected->isSelected) {
        // The selection stays in the row's group: above, else below, else none.
        if (!selectPreviewCell() && !selectNextCell())
            setSelectedItem(nullptr);
    }
    if (type & kMaskRecent)
        removeCellWithSessionID(sessionId, kRecentGroupID);
    if (type & kMaskStarred) {
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        if (isUnstarAction && messenger && messenger->isSessionStarred(sessionId))
            messenger->setSession(sessionId, false);
        removeCellWithSessionID(sessionId, kStarredGroupID);
    }
    if (type & kMaskApps)
        removeCellWithSessionID(sessionId, kAppsGroupID);
    if (removeViewCtrl_) {
        RemoveViewCtrl callback = removeViewCtrl_;
        callback(sessionId);
    }
}

bool KLChatsMainListViewController::removeCellWithSessionID(const std::string& requestedId,
                                                            const std::string& parentId)
{
    if (requestedId.empty() || parentId.empty())
        return false;
    ns::TreeNode* group = getGroupNodeByID(parentId);
    if (!group)
        return false;
    const std::string sessionId = resolvedSessionID(requestedId);
    int64_t index = -1;
    ns::TreeNode* row = getNodeByID(sessionId, group, &index);
    if (!row)
        return false;
    const KLChatsSessionHeadInfo* groupInfo = infoOf(group);
    const ns::Ref<ns::TreeNode> keep = ns::protect(row);
    if (groupInfo && groupInfo->isStarredGroup() && group->childCount() == 1) {
        const size_t groupIndex = dataNode_->indexOfChild(group);
        if (groupIndex != ns::NotFound) {
            forgetRow(group, row);
            if (outlineView_)
                outlineView_->removeItemsAtIndexes(ns::IndexSet(groupIndex), nullptr,
                                                   ns::TableViewAnimation::EffectFade);
            dataNode_->removeChildAtIndex(groupIndex);
            return true;
        }
    }
    forgetRow(group, row);
    if (outlineView_)
        outlineView_->removeItemsAtIndexes(ns::IndexSet(size_t(index)), group, ns::TableViewAnimation::EffectFade);
    group->removeChildAtIndex(size_t(index));
    if (groupInfo && groupInfo->isRecentGroup() && sessionId != ids::kNewChat) {
        if (sessionId == ids::kContactRequest) {
            // The row stays away until a new request turns the display on.
            KLNewCommonAPI::setNeedShowSystemNotification(false);
        } else if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter()) {
            messenger->setLastOpenedSession(sessionId, false);
        }
    }
    return true;
}

// --- Lookups ----------------------------------------------------------------------------------

ns::TreeNode* KLChatsMainListViewController::getGroupNodeByID(const std::string& groupId) const
{
    if (groupId.empty())
        return nullptr;
    for (const auto& group : dataNode_->childNodes())
        if (const KLChatsSessionHeadInfo* info = infoOf(group); info && info->sessionID == groupId)
            return group;
    return nullptr;
}

ns::TreeNode* KLChatsMainListViewController::getGroupNodeByType(uint64_t type) const
{
    const char* groupId = groupIDForType(type);
    return groupId ? getGroupNodeByID(groupId) : nullptr;
}

ns::TreeNode* KLChatsMainListViewController::getNodeByID(const std::string& sessionId, ns::TreeNode* groupNode,
                                                         int64_t* outIndex) const
{
    if (sessionId.empty() || !groupNode)
        return nullptr;
    ns::TreeNode* row = findRow(sessionId, groupNode);
    if (row && outIndex)
        *outIndex = int64_t(groupNode->indexOfChild(row));
    return row;
}

ns::TreeNode* KLChatsMainListViewController::getNodeByID(const std::string& sessionId) const
{
    if (sessionId.empty())
        return nullptr;
    for (const auto& group : dataNode_->childNodes())
        if (ns::TreeNode* row = getNodeByID(sessionId, group, nullptr))
            return row;
    return nullptr;
}

ns::TreeNode* KLChatsMainListViewController::parentNodeForItem(ns::TreeNode* node) const
{
    if (!node)
        return nullptr;
    if (ns::TreeNode* parent = node->parentNode())
        return parent;
    const KLChatsSessionHeadInfo* info = infoOf(node);
    return info ? getGroupNodeByType(chatListGroupTypeOfUnderType(info->underType)) : nullptr;
}

bool KLChatsMainListViewController::isSession(const std::string& sessionId, ns::TreeNode* groupNode) const
{
    return getNodeByID(sessionId, groupNode, nullptr) != nullptr;
}

bool KLChatsMainListViewController::isSessionCellExisted(const std::string& sessionId) const
{
    const uint64_t home = KLNewCommonAPI::isSessionStarred(sessionId) ? kGroupStarred : kGroupRecent;
    return isSession(sessionId, getGroupNodeByType(home));
}

// --- Selection ---------------------------------------------------------------------------------

void KLChatsMainListViewController::setSelectedItem(ns::Ref<ns::TreeNode> node)
{
    if (node == selectedItem_.get())
        return;
    updateNode(selectedItem(), false);
    updateNode(node.get(), true);
    selectedItem_.set(std::move(node));
}

bool KLChatsMainListViewController::selectSibling(int direction)
{
    ns::TreeNode* selected = selectedItem();
    ns::TreeNode* group = selected ? selected->parentNode() : nullptr;
    if (!group)
        return false;
    const size_t index = siblingIndex(selected);
    if (index == ns::NotFound || (direction < 0 && index == 0))
        return false;
    ns::TreeNode* sibling = group->childAt(direction < 0 ? index - 1 : index + 1);
    if (!sibling)
        return false;
    if (selectNode(sibling))
        return true;
    // A list not shown yet: the row models alone carry the selection.
    if (outlineView_ && outlineView_->rowForItem(group) >= 0)
        return false;
    setSelectedItem(ns::protect(sibling));
    return true;
}

bool KLChatsMainListViewController::selectPreviewCell()
{
    return selectSibling(-1);
}

bool KLChatsMainListViewController::selectNextCell()
{
    return selectSibling(1);
}
