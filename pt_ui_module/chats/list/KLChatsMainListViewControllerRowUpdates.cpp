// Opening a session in the chat list and keeping its rows current: a row
// is made in its home group or reloaded, and moved to its ordered place
// when its order may have changed. Refreshing never makes a cell: a row
// out of sight only reloads its model, and after a whole-list refresh not
// even that until it comes into view, unless its unread state may have
// moved (its group notes the rows that showed unread).
#include "chats/list/KLChatsMainListViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsGroupCellView.h"
#include "chats/list/KLChatsSearchFieldCtrl.h"
#include "chats/list/KLChatsSessionCellView.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/list/KLChatsTempCellView.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KLIMTrackingScrollView.h"
#include "KCommonUI/KLViewExtensions.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/Range.h"
#include "ns/TableRowView.h"
#include "ns/TreeNode.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace {

namespace rowids = KLChatsSessionIDs;
using RowInfo = KLChatsSessionHeadInfo;

constexpr const char* kChatRowsJumpModeNotification = "kIM_JumpToSearchModeSession";

bool chatRowsIsOneToOne(const RowInfo* info)
{
    return info && (info->type == RowInfo::kOneToOne || info->type == RowInfo::kMyNotes);
}

bool chatRowsShowsUnread(const RowInfo* info)
{
    return info && (info->hasUnread || info->hasMarkUnread || info->unreadMessageCount != 0);
}

std::string chatRowsSessionOf(const ns::Notification& notification)
{
    const ns::Value& id = notification["sessionID"];
    return id.isString() ? id.stringValue() : std::string();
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

void chatRowsSetHovered(ns::View* cell, bool hovered)
{
    if (auto* session = dynamic_cast<KLChatsSessionCellView*>(cell))
        session->setHovered(hovered);
    else if (auto* header = dynamic_cast<KLChatsGroupCellView*>(cell))
        header->setHovered(hovered);
}

} // namespace

// --- Bookkeeping of loaded rows ------------------------------------------------------------------------

bool KLChatsMainListViewController::isGroupCollapsed(const ns::TreeNode* groupNode) const
{
    // The header's model follows the outline's expand and collapse reports,
    // and asking it costs nothing while the outline re-indexes its rows.
    const RowInfo* info = infoOf(groupNode);
    return info && info->isGroupItem() && !info->isExpanded;
}

void KLChatsMainListViewController::noteRowLoaded(ns::TreeNode* node)
{
    RowInfo* info = infoOf(node);
    if (!info || info->isGroupItem())
        return;
    info->loadedGeneration = rowsGeneration_;
    noteOrderKey(node);
    // Its count may have changed: the reminders' running sums rebuild.
    ++unreadStamp_;
    const RowInfo* group = infoOf(node->parentNode());
    if (!group || group->underType != RowInfo::kUnderGroupHeader || group->type > kGroupStarred)
        return;
    IdSet& unread = unreadRows_[group->type];
    if (chatRowsShowsUnread(info))
        unread.insert(info->sessionID);
    else if (const auto found = unread.find(info->sessionID); found != unread.end())
        unread.erase(found);
}

void KLChatsMainListViewController::forgetRowUnread(ns::TreeNode* groupNode, const std::string& sessionId)
{
    const RowInfo* group = infoOf(groupNode);
    if (!group || group->underType != RowInfo::kUnderGroupHeader || group->type > kGroupStarred)
        return;
    if (const auto found = unreadRows_[group->type].find(sessionId); found != unreadRows_[group->type].end())
        unreadRows_[group->type].erase(found);
}

void KLChatsMainListViewController::refreshIfStale(ns::TreeNode* node)
{
    RowInfo* info = infoOf(node);
    if (!info || info->isGroupItem() || info->isTempItem() || info->isSearchInfo ||
        info->loadedGeneration == rowsGeneration_)
        return;
    info->updateData();
    noteRowLoaded(node);
}

// --- Opening ----------------------------------------------------------------------------------------------

void KLChatsMainListViewController::openChatSessionWithID(const std::string& sessionId, bool shouldSelect,
                                                          bool moveToTop, bool bringNewNodeTop)
{
    logCall("openChatSessionWithID", {sessionId, KLChatCallLog::flag(shouldSelect), KLChatCallLog::flag(moveToTop),
                                      KLChatCallLog::flag(bringNewNodeTop)});
    if (sessionId.empty())
        return;
    auto protect = ns::protect(this);
    // 2.
    if (sessionId == rowids::kContactRequest && !KLNewCommonAPI::needShowSystemNotification())
        KLNewCommonAPI::setNeedShowSystemNotification(true);
    // 3.
    const bool starred = KLNewCommonAPI::isSessionStarred(sessionId);
    ns::TreeNode* home = addGroupCellWithType(starred ? kGroupStarred : kGroupRecent, true);
    if (!home)
        return;
    const ns::Ref<ns::TreeNode> keepHome = ns::protect(home);
    // 4.
    if (updateTabWithSessionID(sessionId, home) < 0) {
        addCellWithSessionID(sessionId, home, true, bringNewNodeTop);
    } else if (moveToTop && !starred) {
        previewSelectedNode_ = ns::protect(getNodeByID(sessionId, home, nullptr));
        relocateCurrentSessionInRecentChats();
    }
    // 5.
    const RowInfo* info = infoOf(getNodeByID(sessionId));
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (messenger && info && info->type == RowInfo::kOneToOne && !info->sessionID.empty())
        messenger->subscribeContactsPresence_v2({info->sessionID}, int32_t(RowInfo::kOneToOne));
    // 6.
    if (shouldSelect && home->childCount() > 0) {
        ns::TreeNode* row = getNodeByID(sessionId, home, nullptr);
        // A list not shown yet: the row models alone carry the selection.
        if (!selectSessionWithSessionID(sessionId, infoOf(home)->sessionID) && row)
            setSelectedItem(ns::protect(row));
    }
    // 7. A collapsed group recounts its header once the burst is over.
    if (isGroupCollapsed(home)) {
        ns::cancelPerforms(this, "updateGroupCellUnreadCount");
        ns::perform(this, "updateGroupCellUnreadCount", kHeaderRecountDelay,
                    [this, keepHome] { updateGroupCellUnreadCount(keepHome.get()); });
        ns::cancelPerforms(this, "updateGroupSendErrorStatusWithGroupNode");
        ns::perform(this, "updateGroupSendErrorStatusWithGroupNode", kHeaderRecountDelay,
                    [this, keepHome] { updateGroupSendErrorStatusWithGroupNode(keepHome.get()); });
    }
    // 8.
    delayUpdateUnreadMessagesReminder();
}

void KLChatsMainListViewController::addUnselectedPopOutSession(const std::string& sessionId)
{
    logCall("addUnselectedPopOutSession", {sessionId});
    if (sessionId.empty())
        return;
    auto protect = ns::protect(this);
    if (KLNewCommonAPI::isSessionStarred(sessionId)) {
        openChatSessionWithID(sessionId, false, false);
        return;
    }
    if (ns::TreeNode* row = addCellWithSessionID(sessionId, kRecentGroupID, true)) {
        previewSelectedNode_ = ns::protect(row);
        relocateCurrentSessionInRecentChats();
    }
}

void KLChatsMainListViewController::openChat(const ns::Notification& notification)
{
    const std::string sessionId = chatRowsSessionOf(notification);
    logCall("openChat", {sessionId});
    // 1.
    if (sessionId.empty())
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!(messenger && messenger->isMyNotesEnabled()) && KLNewCommonAPI::isMyJid(sessionId))
        return;
    auto protect = ns::protect(this);
    // 2. A session in its own window is shown there.
    if (KLChatsMgr* chats = KLNewCommonAPI::chatMgr(); chats && chats->tryActiveSingleChatWindow(sessionId))
        return;
    // 3. The fill opens it (only the last request).
    if (!listIsReady) {
        openSessionAfterReady_ = sessionId;
        return;
    }
    // 4.
    if (searchFieldCtrl_)
        searchFieldCtrl_->clearText();
    // 5.
    openChatSessionWithID(sessionId, true, false);
    if (ns::Window* window = isViewLoaded() ? view()->window() : nullptr)
        window->makeKeyAndOrderFront();
    delayScrollSelectedRowToRightPlace();
}

void KLChatsMainListViewController::jumpToSearchChat(const ns::Notification& notification)
{
    const std::string sessionId = chatRowsSessionOf(notification);
    logCall("jumpToSearchChat", {sessionId});
    // 1. Asked again once the wide layout is back; a newer request replaces
    // the pending one, and the list's clean-up drops it.
    if (isNarrowModel) {
        ns::cancelPerforms(this, kJumpRetryName);
        const ns::Notification retry(notification.name(), nullptr, notification.userInfo());
        ns::perform(this, kJumpRetryName, kJumpRetryDelay, [this, retry] { jumpToSearchChat(retry); });
        return;
    }
    // 2.
    if (sessionId.empty())
        return;
    auto protect = ns::protect(this);
    auto& center = ns::NotificationCenter::defaultCenter();
    // 3. The hit opens in the session's own window.
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    if (chats && chats->isSessionDockOut(sessionId)) {
        center.postNotificationName(kChatRowsJumpModeNotification, nullptr, notification.userInfo());
        return;
    }
    // 4. The home group is not made for a jump.
    const bool starred = KLNewCommonAPI::isSessionStarred(sessionId);
    ns::TreeNode* home = getGroupNodeByType(starred ? kGroupStarred : kGroupRecent);
    const ns::Ref<ns::TreeNode> keepHome = ns::protect(home);
    if (home && updateTabWithSessionID(sessionId, home) < 0) {
        const RowInfo* added = infoOf(addCellWithSessionID(sessionId, home, true));
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        if (messenger && added && added->type == RowInfo::kOneToOne && !added->sessionID.empty())
            messenger->subscribeContactsPresence_v2({added->sessionID}, int32_t(RowInfo::kOneToOne));
    }
    // 5.
    if (isNarrowModel || !home || home->childCount() == 0)
        return;
    // 6.
    if (ns::TreeNode* row = getNodeByID(sessionId, home, nullptr))
        selectNode(row);
    center.postNotificationName(kChatRowsJumpModeNotification, nullptr, notification.userInfo());
}

// --- Refreshing one row -------------------------------------------------------------------------------

void KLChatsMainListViewController::updateCellByNode(ns::TreeNode* node)
{
    RowInfo* info = infoOf(node);
    logCall("updateCellByNode", {info ? info->sessionID : std::string()});
    if (!info)
        return;
    if (!info->isGroupItem()) {
        info->updateData();
        noteRowLoaded(node);
    }
    // Rows out of sight reload only their model; their cell is made from
    // it when they come into view.
    chatRowsRedraw(cellViewForNode(node));
}

void KLChatsMainListViewController::updateCellDraftInfoByNode(ns::TreeNode* node)
{
    RowInfo* info = infoOf(node);
    logCall("updateCellDraftInfoByNode", {info ? info->sessionID : std::string()});
    if (!info || info->isGroupItem())
        return;
    info->updateDraftInfo();
    noteOrderKey(node);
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

void KLChatsMainListViewController::updateTab(const ns::Notification& notification)
{
    const std::string sessionId = chatRowsSessionOf(notification);
    logCall("updateTab", {sessionId});
    auto protect = ns::protect(this);
    updateTabWithSessionID(sessionId);
    const ns::Value& markUnread = notification["isMarkUnread"];
    if (markUnread.isNumber() && markUnread.toBool())
        sessionUnreadCountReset(sessionId);
}

void KLChatsMainListViewController::sessionUnreadCountReset(const std::string& sessionId)
{
    logCall("sessionUnreadCountReset", {sessionId});
    // 1.
    if (sessionId.empty())
        return;
    auto protect = ns::protect(this);
    ns::TreeNode* row = getNodeByID(sessionId, getGroupNodeByType(kGroupRecent), nullptr);
    if (!row)
        row = getNodeByID(sessionId, getGroupNodeByType(kGroupStarred), nullptr);
    if (!row)
        return;
    const ns::Ref<ns::TreeNode> keep = ns::protect(row);
    // 2.
    updateCellByNode(row);
    // 3. The selected row keeps its place until the selection leaves it.
    if (row != selectedItem()) {
        previewSelectedNode_ = keep;
        relocateCurrentSessionInRecentChats();
    }
    // 4.
    if (ns::TreeNode* group = row->parentNode(); group && isGroupCollapsed(group))
        updateGroupCellUnreadCount(group);
    // 5.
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

void KLChatsMainListViewController::inputDraftChange(const ns::Notification& notification)
{
    const std::string sessionId = chatRowsSessionOf(notification);
    logCall("inputDraftChange", {sessionId});
    if (sessionId.empty())
        return;
    auto protect = ns::protect(this);
    updateCellDraftInfoByNode(getNodeByID(sessionId));
    // While the selection is in the recent or starred group the edited row
    // keeps its place; it moves when the selection changes.
    const RowInfo* selected = infoOf(selectedItem());
    if (selected && selected->underType == RowInfo::kUnderApps)
        relocateSessionInRecentWithSessionId(sessionId);
}

// --- Refreshing many rows -------------------------------------------------------------------------------

void KLChatsMainListViewController::updateAllSessionTab()
{
    logCall("updateAllSessionTab");
    auto protect = ns::protect(this);
    // Every row's model is now out of date; the ones that matter now are
    // reloaded below, the others when they come into view.
    ++rowsGeneration_;
    if (outlineView_ && searchKey.empty()) {
        const ns::Range shown = outlineView_->rowsInRect(outlineView_->visibleRect());
        std::vector<ns::Ref<ns::TreeNode>> rows;
        rows.reserve(shown.length);
        for (size_t row = shown.location; row < shown.end(); ++row)
            if (auto* node = dynamic_cast<ns::TreeNode*>(outlineView_->itemAtRow(long(row))))
                rows.push_back(ns::protect(node));
        for (const ns::Ref<ns::TreeNode>& node : rows)
            if (const RowInfo* info = infoOf(node.get()); info && !info->isGroupItem())
                updateCellByNode(node.get());
    }
    for (ns::TreeNode* group : dataNode_->childNodes().toVector()) {
        const ns::Ref<ns::TreeNode> keep = ns::protect(group);
        // Rows that showed unread may have been read elsewhere.
        if (const RowInfo* header = infoOf(group); header && header->type <= kGroupStarred) {
            for (const std::string& id : std::vector<std::string>(unreadRows_[header->type].begin(),
                                                                  unreadRows_[header->type].end())) {
                ns::TreeNode* row = findRow(id, group);
                if (!row)
                    forgetRowUnread(group, id);
                else if (infoOf(row)->loadedGeneration != rowsGeneration_)
                    updateCellByNode(row);
            }
        }
        if (isGroupCollapsed(group))
            updateGroupCellUnreadCount(group);
    }
    delayUpdateUnreadMessagesReminder();
}

void KLChatsMainListViewController::updateAllTabsInParent(const std::string& groupId)
{
    logCall("updateAllTabsInParent", {groupId});
    ns::TreeNode* group = getGroupNodeByID(groupId);
    if (!group)
        return;
    auto protect = ns::protect(this);
    const ns::Ref<ns::TreeNode> keep = ns::protect(group);
    for (ns::TreeNode* row : group->childNodes().toVector())
        updateCellByNode(row);
}

void KLChatsMainListViewController::updateAllTabsForMarkUnread(const ns::Notification&)
{
    logCall("updateAllTabsForMarkUnread");
    auto protect = ns::protect(this);
    updateAllTabsInParent(kStarredGroupID);
    updateAllTabsInParent(kRecentGroupID);
    sortChatsList(true);
}

void KLChatsMainListViewController::onSettingShowUnreadStyleChanged(const ns::Notification&)
{
    logCall("onSettingShowUnreadStyleChanged");
    auto protect = ns::protect(this);
    ++unreadStamp_;
    for (ns::TreeNode* group : dataNode_->childNodes().toVector()) {
        for (ns::TreeNode* row : group->childNodes()) {
            if (RowInfo* info = infoOf(row)) {
                info->updateNotiInfo(nullptr);
                noteOrderKey(row);
                const RowInfo* header = infoOf(group);
                if (header && header->type <= kGroupStarred) {
                    if (chatRowsShowsUnread(info))
                        unreadRows_[header->type].insert(info->sessionID);
                }
            }
        }
    }
    if (outlineView_)
        outlineView_->reloadData();
    for (ns::TreeNode* group : dataNode_->childNodes().toVector())
        if (isGroupCollapsed(group))
            updateGroupCellUnreadCount(group);
    delayUpdateUnreadMessagesReminder();
    KLNewCommonAPI::updateUnreadCountWithUserInfo({});
}

// --- Group headers ---------------------------------------------------------------------------------------

int64_t KLChatsMainListViewController::getTotalUnreadMessagesCountUnderParentNode(ns::TreeNode* groupNode,
                                                                                  bool* hasUnread)
{
    if (!groupNode)
        return 0;
    if (hasUnread)
        *hasUnread = false;
    int64_t total = 0;
    auto add = [&](const RowInfo* info) {
        if (!info)
            return;
        total += info->unreadMessageCount;
        if (info->hasUnread && hasUnread)
            *hasUnread = true;
    };
    const RowInfo* header = infoOf(groupNode);
    if (!header || header->underType != RowInfo::kUnderGroupHeader || header->type > kGroupStarred) {
        for (ns::TreeNode* row : groupNode->childNodes())
            add(infoOf(row));
        return total;
    }
    IdSet& noted = unreadRows_[header->type];
    for (auto it = noted.begin(); it != noted.end();) {
        ns::TreeNode* row = findRow(*it, groupNode);
        if (!row) {
            it = noted.erase(it);
            continue;
        }
        add(infoOf(row));
        ++it;
    }
    return total;
}

void KLChatsMainListViewController::updateGroupCellUnreadCount(ns::TreeNode* groupNode)
{
    RowInfo* info = infoOf(groupNode);
    logCall("updateGroupCellUnreadCount", {info ? info->sessionID : std::string()});
    if (!info)
        return;
    auto protect = ns::protect(this);
    if (info->type == RowInfo::kRecentGroup || info->type == RowInfo::kStarredGroup) {
        if (!isGroupCollapsed(groupNode)) {
            info->unreadMessageCount = 0;
            info->hasUnread = false;
        } else {
            bool anyUnread = false;
            info->unreadMessageCount = getTotalUnreadMessagesCountUnderParentNode(groupNode, &anyUnread);
            info->hasUnread = anyUnread;
        }
        updateCellByNode(groupNode);
    }
    updateFloatViewUnreadStatusWithInfo(info);
}

void KLChatsMainListViewController::updateFloatViewUnreadStatusWithInfo(KLChatsSessionHeadInfo* info)
{
    if (!info)
        return;
    KLChatsGroupCellView* floating = info->type == RowInfo::kRecentGroup ? floatRecentView_.get()
                                     : info->type == RowInfo::kAppsGroup  ? floatAppView_.get()
                                                                          : nullptr;
    if (!floating || floating->isHidden())
        return;
    RowInfo* shown = floating->info();
    if (!shown || (shown->isExpanded && info->isExpanded) || shown->isGroupCellDataEuqalToInfo(info))
        return;
    shown->unreadMessageCount = info->unreadMessageCount;
    shown->hasUnread = info->hasUnread;
    shown->showSendError = info->showSendError;
    shown->isExpanded = info->isExpanded;
    floating->updateUI();
}

// --- One-to-one rows --------------------------------------------------------------------------------------

bool KLChatsMainListViewController::updateOneToOneSession(const std::string& jid, const std::string& groupId)
{
    ns::TreeNode* group = getGroupNodeByID(groupId);
    ns::TreeNode* row = group ? getNodeByID(jid, group, nullptr) : nullptr;
    if (!row || !chatRowsIsOneToOne(infoOf(row)))
        return false;
    updateCellByNode(row);
    return true;
}

void KLChatsMainListViewController::updateAllOneToOneSessionsInParent(const std::string& groupId)
{
    ns::TreeNode* group = getGroupNodeByID(groupId);
    if (!group)
        return;
    const ns::Ref<ns::TreeNode> keep = ns::protect(group);
    for (ns::TreeNode* row : group->childNodes().toVector())
        if (chatRowsIsOneToOne(infoOf(row)))
            updateCellByNode(row);
}

void KLChatsMainListViewController::updateOneToOneSessions(const std::vector<std::string>& jids)
{
    logCall("updateOneToOneSessions", {std::to_string(jids.size())});
    auto protect = ns::protect(this);
    for (const std::string& jid : jids) {
        if (!updateOneToOneSession(jid, kStarredGroupID))
            updateOneToOneSession(jid, kRecentGroupID);
        // Only the JID's own app row can have changed: the index finds it
        // instead of walking every app once per JID.
        updateOneToOneSession(jid, kAppsGroupID);
    }
    if (!searchKey.empty())
        updateSearchNodeWithJIDs(jids);
}

void KLChatsMainListViewController::updateAllOneToOneSessions()
{
    logCall("updateAllOneToOneSessions");
    auto protect = ns::protect(this);
    for (const char* groupId : {kStarredGroupID, kRecentGroupID, kAppsGroupID})
        updateAllOneToOneSessionsInParent(groupId);
    if (!searchKey.empty())
        updateSearchNodeWithJIDs({});
}

void KLChatsMainListViewController::updateSearchNodeWithJIDs(const std::vector<std::string>& jids)
{
    logCall("updateSearchNodeWithJIDs", {std::to_string(jids.size())});
    const IdSet wanted(jids.begin(), jids.end());
    for (const ns::Ref<ns::TreeNode>& node : std::vector<ns::Ref<ns::TreeNode>>(searchResult)) {
        const RowInfo* info = infoOf(node.get());
        if (info && !info->sessionID.empty() && (wanted.empty() || wanted.contains(info->sessionID)))
            updateCellByNode(node.get());
    }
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

// --- Hover ----------------------------------------------------------------------------------------------------

void KLChatsMainListViewController::updateHoverCell()
{
    logCall("updateHoverCell");
    if (!outlineView_ || !scrollView_)
        return;
    // In answer to a key the hover is the keyboard's cursor (a header it
    // closed or opened keeps it), whatever lies under the resting pointer.
    if (const ns::Event* event = ns::Application::shared().currentEvent();
        event && (event->type() == ns::EventType::KeyDown || event->type() == ns::EventType::KeyUp))
        return;
    auto protect = ns::protect(this);
    const long hovered = outlineView_->rowAtPoint(kl_view::locationInView(outlineView_.get()));
    if (hovered < 0) {
        // The pointer over the list but on no row lets the hover go; a
        // pointer elsewhere leaves it to the keyboard's cursor, as the
        // scroll view's own re-evaluation does.
        if (ns::pointInRect(kl_view::locationInView(scrollView_.get()), scrollView_->bounds()))
            scrollView_->hoverRow(-1);
        return;
    }
    // Only rows with views can show a hover; rows already right are left alone.
    std::vector<std::pair<long, bool>> changes;
    outlineView_->enumerateAvailableRowViews([&](ns::TableRowView*, long row) {
        const RowInfo* info = infoOf(dynamic_cast<ns::TreeNode*>(outlineView_->itemAtRow(row)));
        if (!info)
            return;
        const bool wanted = row == hovered;
        if (info->isHovered != wanted)
            changes.emplace_back(row, wanted);
    });
    for (const auto& [row, wanted] : changes)
        if (outlineView_)
            chatRowsSetHovered(outlineView_->viewAtColumn(0, row, false), wanted);
}
