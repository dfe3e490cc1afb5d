// Opening a session in the chat list and refreshing its rows: the row is
// made in its home group or reloaded, and moved to its ordered place when
// its order may have changed.
#include "chats/list/KLChatsMainListViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/list/KLChatsGroupCellView.h"
#include "chats/list/KLChatsSessionCellView.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/list/KLChatsTempCellView.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/Perform.h"
#include "ns/TreeNode.h"
#include "ns/View.h"

namespace {

namespace rowids = KLChatsSessionIDs;

// How long a collapsed group waits before its header recounts.
constexpr double kChatRowsHeaderDelay = 0.2;

bool chatRowsIsOneToOne(const KLChatsSessionHeadInfo* info)
{
    return info && (info->type == KLChatsSessionHeadInfo::kOneToOne || info->type == KLChatsSessionHeadInfo::kMyNotes);
}

// A shown cell redraws from its row model.
void chatRowsRedraw(ns::View* cell)
{
    if (auto* session = dynamic_cast<KLChatsSessionCellView*>(cell))
        session->updateUI();
    else if (auto* header = dynamic_cast<KLChatsGroupCellView*>(cell))
        header->updateUI();
    else if (auto* placeholder = dynamic_cast<KLChatsTempCellView*>(cell))
        placeholder->updateUI();
}

} // namespace

void KLChatsMainListViewController::openChatSessionWithID(const std::string& sessionId, bool shouldSelect,
                                                          bool moveToTop, bool bringNewNodeTop)
{
    logCall("openChatSessionWithID", {sessionId, KLChatCallLog::flag(shouldSelect), KLChatCallLog::flag(moveToTop),
                                      KLChatCallLog::flag(bringNewNodeTop)});
    if (sessionId.empty())
        return;
    auto protect = ns::protect(this);
    if (sessionId == rowids::kContactRequest && !KLNewCommonAPI::needShowSystemNotification())
        KLNewCommonAPI::setNeedShowSystemNotification(true);
    const bool starred = KLNewCommonAPI::isSessionStarred(sessionId);
    ns::TreeNode* home = addGroupCellWithType(starred ? kGroupStarred : kGroupRecent, true);
    if (!home)
        return;
    if (updateTabWithSessionID(sessionId, home) < 0) {
        addCellWithSessionID(sessionId, home, true, bringNewNodeTop);
    } else if (moveToTop && !starred) {
        previewSelectedNode_ = ns::protect(getNodeByID(sessionId, home, nullptr));
        relocateCurrentSessionInRecentChats();
    }
    const KLChatsSessionHeadInfo* info = infoOf(getNodeByID(sessionId));
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (messenger && info && info->type == KLChatsSessionHeadInfo::kOneToOne && !info->sessionID.empty())
        messenger->subscribeContactsPresence_v2({info->sessionID}, int32_t(KLChatsSessionHeadInfo::kOneToOne));
    if (shouldSelect && home->childCount() > 0) {
        ns::TreeNode* row = getNodeByID(sessionId, home, nullptr);
        // A list not shown yet: the row models alone carry the selection.
        if (!selectSessionWithSessionID(sessionId, infoOf(home)->sessionID) && row)
            setSelectedItem(ns::protect(row));
    }
    if (outlineView_ && outlineView_->rowForItem(home) >= 0 && !outlineView_->isItemExpanded(home)) {
        const ns::Ref<ns::TreeNode> group = ns::protect(home);
        ns::cancelPerforms(this, "updateGroupCellUnreadCount");
        ns::perform(this, "updateGroupCellUnreadCount", kChatRowsHeaderDelay,
                    [this, group] { updateGroupCellUnreadCount(group.get()); });
        ns::cancelPerforms(this, "updateGroupSendErrorStatusWithGroupNode");
        ns::perform(this, "updateGroupSendErrorStatusWithGroupNode", kChatRowsHeaderDelay,
                    [this, group] { updateGroupSendErrorStatusWithGroupNode(group.get()); });
    }
    delayUpdateUnreadMessagesReminder();
}

void KLChatsMainListViewController::addUnselectedPopOutSession(const std::string& sessionId)
{
    if (sessionId.empty())
        return;
    if (KLNewCommonAPI::isSessionStarred(sessionId)) {
        openChatSessionWithID(sessionId, false, false);
        return;
    }
    if (ns::TreeNode* row = addCellWithSessionID(sessionId, kRecentGroupID, true)) {
        previewSelectedNode_ = ns::protect(row);
        relocateCurrentSessionInRecentChats();
    }
}

void KLChatsMainListViewController::updateCellByNode(ns::TreeNode* node)
{
    KLChatsSessionHeadInfo* info = infoOf(node);
    logCall("updateCellByNode", {info ? info->sessionID : std::string()});
    if (!info)
        return;
    if (!info->isGroupItem())
        info->updateData();
    // Rows out of sight reload only their model; their cell is made from
    // it when they come into view.
    chatRowsRedraw(cellViewForNode(node));
}

void KLChatsMainListViewController::updateCellDraftInfoByNode(ns::TreeNode* node)
{
    KLChatsSessionHeadInfo* info = infoOf(node);
    logCall("updateCellDraftInfoByNode", {info ? info->sessionID : std::string()});
    if (!info || info->isGroupItem())
        return;
    info->updateDraftInfo();
    chatRowsRedraw(cellViewForNode(node));
}

int64_t KLChatsMainListViewController::updateTabWithSessionID(const std::string& sessionId, ns::TreeNode* groupNode)
{
    int64_t index = -1;
    ns::TreeNode* row = groupNode ? getNodeByID(sessionId, groupNode, &index) : nullptr;
    if (!row)
        return -1;
    updateCellByNode(row);
    return index;
}

int64_t KLChatsMainListViewController::updateTabWithSessionID(const std::string& sessionId)
{
    logCall("updateTabWithSessionID", {sessionId});
    if (sessionId.empty())
        return -1;
    const bool starred = KLNewCommonAPI::isSessionStarred(sessionId);
    const int64_t index = updateTabWithSessionID(sessionId, getGroupNodeByType(starred ? kGroupStarred : kGroupRecent));
    updateTabWithSessionID(sessionId, getGroupNodeByType(kGroupApps));
    return index;
}

void KLChatsMainListViewController::sessionUnreadCountReset(const std::string& sessionId)
{
    logCall("sessionUnreadCountReset", {sessionId});
    if (sessionId.empty())
        return;
    auto protect = ns::protect(this);
    ns::TreeNode* row = getNodeByID(sessionId, getGroupNodeByType(kGroupRecent), nullptr);
    if (!row)
        row = getNodeByID(sessionId, getGroupNodeByType(kGroupStarred), nullptr);
    if (!row)
        return;
    const ns::Ref<ns::TreeNode> keep = ns::protect(row);
    updateCellByNode(row);
    if (row != selectedItem()) {
        previewSelectedNode_ = keep;
        relocateCurrentSessionInRecentChats();
    }
    ns::TreeNode* group = row->parentNode();
    if (group && outlineView_ && outlineView_->rowForItem(group) >= 0 && !outlineView_->isItemExpanded(group))
        updateGroupCellUnreadCount(group);
    delayUpdateUnreadMessagesReminder();
}

void KLChatsMainListViewController::updateOrCreateTabWithSessionID(const std::string& sessionId)
{
    logCall("updateOrCreateTabWithSessionID", {sessionId});
    if (sessionId.empty())
        return;
    const bool starred = KLNewCommonAPI::isSessionStarred(sessionId);
    if (getNodeByID(sessionId, getGroupNodeByType(starred ? kGroupStarred : kGroupRecent), nullptr))
        sessionUnreadCountReset(sessionId);
    else
        addUnselectedPopOutSession(sessionId);
}

void KLChatsMainListViewController::updateAllSessionTab()
{
    logCall("updateAllSessionTab");
    auto protect = ns::protect(this);
    for (ns::TreeNode* group : std::vector<ns::TreeNode*>(dataNode_->childNodes())) {
        const ns::Ref<ns::TreeNode> keep = ns::protect(group);
        for (ns::TreeNode* row : std::vector<ns::TreeNode*>(group->childNodes()))
            updateCellByNode(row);
        if (outlineView_ && outlineView_->rowForItem(group) >= 0 && !outlineView_->isItemExpanded(group))
            updateGroupCellUnreadCount(group);
    }
    delayUpdateUnreadMessagesReminder();
}

void KLChatsMainListViewController::updateAllOneToOneSessionsInParent(const std::string& groupId)
{
    ns::TreeNode* group = getGroupNodeByID(groupId);
    if (!group)
        return;
    for (ns::TreeNode* row : std::vector<ns::TreeNode*>(group->childNodes()))
        if (chatRowsIsOneToOne(infoOf(row)))
            updateCellByNode(row);
}

void KLChatsMainListViewController::updateAllOneToOneSessions()
{
    logCall("updateAllOneToOneSessions");
    for (const char* groupId : {kStarredGroupID, kRecentGroupID, kAppsGroupID})
        updateAllOneToOneSessionsInParent(groupId);
}

void KLChatsMainListViewController::updateGroupSendErrorStatusWithSessionID(const std::string& sessionId)
{
    logCall("updateGroupSendErrorStatusWithSessionID", {sessionId});
    if (sessionId.empty())
        return;
    const bool starred = KLNewCommonAPI::isSessionStarred(sessionId);
    if (ns::TreeNode* group = getGroupNodeByType(starred ? kGroupStarred : kGroupRecent))
        updateGroupSendErrorStatusWithGroupNode(group);
    if (ns::TreeNode* apps = getGroupNodeByType(kGroupApps))
        updateGroupSendErrorStatusWithGroupNode(apps);
}
