// The chat list's two groups that are not plain recent chats, and the rows
// pinned in them: the starred group (starred sessions, the starred-messages
// and all-files pages, My Notes, contact requests), the apps group (the
// installed bots), the contact-request row wherever it stands, and the
// spoken notice of new contact requests.
//
// An app that a messenger answer leaves out of the installed apps only
// loses its row here; its history, stars and last-opened record go only
// when it is removed on purpose (the members-removed listener or the
// deleted-bot call, which then call removeAppFromListWithSessionId).
#include "chats/list/KLChatsMainListViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLChatsStarredMessageMgr.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLContactsModule.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Format.h"
#include "ns/Perform.h"
#include "ns/TreeNode.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace groupids = KLChatsSessionIDs;
using SpecialGroupRow = KLChatsSessionHeadInfo;

// The installed apps are the members of the messenger's buddy group of this type.
constexpr int32_t kChatGroupsAppsBuddyGroupType = 61;
// Contact-request counts above this are not spoken.
constexpr int64_t kChatGroupsMaxSpokenRequests = 99;

// Without a contacts module the count is 0, so addSystenNotificationNode does not force the row to
// show and nothing is spoken. The count is widened to 64 bits here because both callers compare
// and store it at that width.
int64_t chatGroupsUnreadContactRequests()
{
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    return contacts ? int64_t(contacts->getUnreadSubscribeCount()) : 0;
}

// "isStarred" of the notification; nullopt when it is missing or not a flag.
std::optional<bool> chatGroupsStarredFlag(const ns::Notification& notification)
{
    const ns::Value& value = ns::valueFor(notification.userInfo(), KLNewCommonAPIKeys::kIsStarred);
    // A missing flag must not read as false: false means "unstarred" and would move the row back
    // to the recent chats. sessionStarredChange returns early on nullopt instead.
    if (!value.isNumber())
        return std::nullopt;
    return value.toBool();
}

} // namespace

// --- What belongs to the list ---------------------------------------------------------------------

bool KLChatsMainListViewController::needShowStarMessageCelll() const
{
    const KLChatsStarredMessageMgr* starred = KLChatsStarredMessageMgr::shareInstance();
    if (starred && starred->starredMessageCount() > 0)
        return true;
    // Until the first star the row introduces the page.
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // When the star count is 0, the row stays until the messenger reports that something was once
    // starred. A user who starred one message and then unstarred it therefore loses the row, while
    // a new user sees it. Without a messenger the row shows.
    return !messenger || !messenger->isHaveMessageEverStarred();
}

bool KLChatsMainListViewController::needShowChatContent() const
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // One failing condition hides the page. When they all hold, addAllStarredSessions builds the
    // starred group even if no session is starred, because this row alone is enough to need it.
    return messenger && messenger->isShowContentsOption() && !messenger->isFileTransferDisabled() &&
           messenger->getMyE2EOption() != 2;
}

bool KLChatsMainListViewController::needShowMyNotesCelll() const
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger && messenger->isMyNotesEnabled() && KLNewCommonAPI::isSessionStarred(KLNewCommonAPI::myJID());
}

// --- Group helpers ----------------------------------------------------------------------------------

void KLChatsMainListViewController::emptyGroupRows(uint64_t type)
{
    // Takes out the rows but leaves the group node in the tree, so the header keeps its place and
    // the caller can refill it. A missing group is left alone, and nothing is created.
    ns::TreeNode* group = getGroupNodeByType(type);
    if (!group)
        return;
    // A pending announcement belongs to a row's model, so it has to be cancelled while the row can
    // still be reached through the group.
    for (ns::TreeNode* row : group->childNodes())
        if (SpecialGroupRow* info = infoOf(row))
            info->cancelAnnouncement();
    // The id index and the child list must be emptied together. An entry left behind would let a
    // lookup return a row that is no longer in the group.
    rowIndex_[type].clear();
    group->removeAllChildren();
}

void KLChatsMainListViewController::sortGroupRows(ns::TreeNode* groupNode)
{
    if (!groupNode)
        return;
    // The sort mode is copied to a local so that the comparison captures a plain value and one
    // sort runs under one mode from start to end.
    const bool byUnread = isSortByUnread;
    groupNode->sortChildren([byUnread](const ns::TreeNode& left, const ns::TreeNode& right) {
        const SpecialGroupRow* a = infoOf(&left);
        const SpecialGroupRow* b = infoOf(&right);
        // The strict "less than 0" makes two equal rows answer false both ways, which a sort
        // predicate must do.
        return a && b && a->compareWithOtherHeadInfo(b, byUnread) < 0;
    });
}

// --- The starred group ----------------------------------------------------------------------------------

void KLChatsMainListViewController::addAllStarredSessions()
{
    // Rebuilds the group in steps: ask the messenger, empty the old rows, add the new ones
    // unsorted, sort once, and drop the group if nothing was added. The outline is not told; a
    // caller with a visible list has to reload it, as onStarredSessionsUpdate does.
    logCall("addAllStarredSessions");
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    // The out flag separates "the query failed" from "nothing is starred". With listed true and no
    // ids the code goes on and the old rows are emptied; with listed false it stops before
    // touching them.
    bool listed = false;
    const std::optional<std::vector<std::string>> ids = messenger->getAllStarredSession(&listed);
    // A failed query keeps what the group shows.
    if (!listed)
        return;
    // 2.
    if (ns::TreeNode* starred = getGroupNodeByType(kGroupStarred)) {
        emptyGroupRows(kGroupStarred);
        if (SpecialGroupRow* header = infoOf(starred)) {
            // The header outlives its rows, so its unread sum is put back to zero here. Otherwise
            // it would still count sessions that have just been taken out.
            header->hasUnread = false;
            header->unreadMessageCount = 0;
        }
    }
    // 3.
    const bool showStarMessages = needShowStarMessageCelll();
    const bool showContent = needShowChatContent();
    if ((ids && !ids->empty()) || showStarMessages || showContent) {
        ns::TreeNode* starred = addGroupCellWithType(kGroupStarred, false);
        const std::string me = KLNewCommonAPI::myJID();
        const bool showMyNotes = needShowMyNotesCelll();
        bool contactRequestListed = false;
        for (const std::string& id : ids ? *ids : std::vector<std::string>{}) {
            // Stored stars can outlast an app's place in the list. An id the messenger marks this
            // way is skipped, though it is still in the starred list.
            if (messenger->IsRemoveDeleteAppFromChatListWithJid(id))
                continue;
            // The user's own id is My Notes and follows its own condition. While that id is still
            // unknown (empty), no entry is taken for it and the ids are added as ordinary
            // sessions.
            if (!me.empty() && id == me) {
                if (showMyNotes)
                    addCellWithSessionID(id, starred, false);
            } else if (id == groupids::kContactRequest) {
                // Only noted, not added: being listed has the reverse meaning for this id, as the
                // test after the loop shows.
                contactRequestListed = true;
            } else {
                addCellWithSessionID(id, starred, false);
            }
        }
        if (showStarMessages)
            addCellWithSessionID(groupids::kStarMessages, starred, false);
        if (showContent)
            addCellWithSessionID(groupids::kContent, starred, false);
        // The pseudo-session is in the stored list only once it was
        // unstarred; addSystenNotificationNode places it then.
        if (!contactRequestListed) {
            // Turned on together with adding the row, because addSystenNotificationNode reads the
            // same flag when it decides whether an unstarred request row may be shown.
            KLNewCommonAPI::setNeedShowSystemNotification(true);
            addCellWithSessionID(groupids::kContactRequest, starred, false);
        }
        // The rows above were added in stored order followed by the special pages, so one sort at
        // the end places them together.
        sortGroupRows(starred);
    }
    // 4. The group goes with its last row.
    if (ns::TreeNode* starred = getGroupNodeByType(kGroupStarred); starred && starred->childCount() == 0) {
        // Reached, for example, when the only stored id is the contact request and neither page is
        // shown: the group was made for a non-empty list, yet got no row. Its index is cleared
        // with it so that no stale entry remains.
        dataNode_->removeChild(starred);
        rowIndex_[kGroupStarred].clear();
    }
}

void KLChatsMainListViewController::onStarredSessionsUpdate(const ns::Notification&)
{
    logCall("onStarredSessionsUpdate");
    if (!isViewLoaded())
        return;
    auto protect = ns::protect(this);
    // The starred group is rebuilt first, then the recent chats are thinned out, and the outline
    // is reloaded once after both. The outline therefore does not draw a state in between.
    addAllStarredSessions();
    // Sessions starred elsewhere leave the recent chats in one step; those
    // unstarred elsewhere come back when opened or messaged.
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (ns::TreeNode* recent = getGroupNodeByType(kGroupRecent); recent && messenger) {
        std::vector<ns::Ref<ns::TreeNode>> kept;
        std::vector<ns::Ref<ns::TreeNode>> gone;
        for (ns::TreeNode* row : recent->childNodes()) {
            const SpecialGroupRow* info = infoOf(row);
            // The new-chat row stays whatever its id says, and a row without a model is kept too.
            // The others leave if the messenger now reports them starred.
            const bool leaves =
                info && info->type != SpecialGroupRow::kNewChatRow && messenger->isSessionStarred(info->sessionID);
            (leaves ? gone : kept).push_back(ns::protect(row));
        }
        if (!gone.empty()) {
            // The rows are forgotten while they are still children of the group, and the
            // references in "gone" keep them alive through this. Only then does the remaining set
            // replace the children in one go.
            for (const ns::Ref<ns::TreeNode>& row : gone)
                forgetRow(recent, row.get());
            recent->setChildNodes(std::move(kept));
        }
    }
    if (outlineView_) {
        outlineView_->reloadData();
        for (ns::TreeNode* group : dataNode_->childNodes())
            outlineView_->expandItem(group);
    }
    // The rebuild replaced the row objects, so the stored selection still points at an old one.
    // This call looks up the new row with the same session id and group kind and makes it the
    // selected item.
    selectLastOpenSession();
    delayScrollSelectedRowToRightPlace();
}

// fromIndex is the row's place before it is removed and toIndex its place in the other group. The
// row object itself moves, so pointers to it, such as the selection, stay valid.
void KLChatsMainListViewController::moveRowToGroup(ns::TreeNode* row, ns::TreeNode* fromGroup, size_t fromIndex,
                                                   ns::TreeNode* toGroup, size_t toIndex)
{
    // Removing the row from its old group may drop the last reference to it, so one is held until
    // it has been inserted again.
    const ns::Ref<ns::TreeNode> keep = ns::protect(row);
    const SpecialGroupRow* info = infoOf(row);
    // The row keeps its model (and any pending announcement): only the
    // groups' indexes learn of the move.
    if (NodeIndex* rows = indexOfGroup(fromGroup); rows && info) {
        const auto found = rows->find(info->sessionID);
        // The entry is erased only if it names this very row. Another row under the same id keeps
        // its entry.
        if (found != rows->end() && found->second == row)
            rows->erase(found);
    }
    fromGroup->removeChildAtIndex(fromIndex);
    insertRow(keep, toGroup, toIndex);
    // The tree is changed before the outline is told, and the outline gets the same two indexes,
    // so its rows and the model end up in the same order.
    if (outlineView_)
        outlineView_->moveItemAtIndex(long(fromIndex), fromGroup, long(toIndex), toGroup);
}

// Moves one session between the recent and the starred group: recent to starred when the flag is
// true, the other way when it is false. It has to cope with a row on both sides, on one side or on
// neither, then repairs selection, position and headers.
void KLChatsMainListViewController::sessionStarredChange(const ns::Notification& notification)
{
    const ns::Value& idValue = ns::valueFor(notification.userInfo(), KLNewCommonAPIKeys::kSessionID);
    const std::string requested = idValue.isString() ? idValue.stringValue() : std::string();
    const std::optional<bool> flag = chatGroupsStarredFlag(notification);
    logCall("sessionStarredChange", {requested});
    // 1.
    if (requested.empty() || !flag)
        return;
    // Lookups from here on use the resolved id, not the one from the notification. A session
    // docked out of the main window is left alone.
    const std::string sessionId = resolvedSessionID(requested);
    KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
    if (sessionId.empty() || (chats && chats->isSessionDockOut(sessionId)))
        return;
    auto protect = ns::protect(this);
    const bool starring = *flag;
    // 2.
    ns::TreeNode* source = getGroupNodeByType(starring ? kGroupRecent : kGroupStarred);
    ns::TreeNode* destination = getGroupNodeByType(starring ? kGroupStarred : kGroupRecent);
    int64_t sourceIndex = -1;
    ns::TreeNode* sourceRow = getNodeByID(sessionId, source, &sourceIndex);
    ns::TreeNode* destinationRow = getNodeByID(sessionId, destination, nullptr);
    const SpecialGroupRow* selected = infoOf(selectedItem());
    // Read before any row is moved or removed, since afterwards the selected row may be gone from
    // the tree.
    const bool wasSelected = selected && selected->sessionID == sessionId;
    ns::Ref<ns::TreeNode> row;
    if (sourceRow && destinationRow) {
        // 3.
        row = ns::protect(destinationRow);
        // Both groups already hold the session, so the row at the destination stays and the one at
        // the source is removed. Moving the source row as well would list the session twice.
        removeCellWithSessionID(sessionId, infoOf(source)->sessionID);
    } else {
        // 4.
        if (starring)
            destination = addGroupCellWithType(kGroupStarred, true);
        if (sourceRow && destination) {
            SpecialGroupRow* info = infoOf(sourceRow);
            // Set before the insert position is asked for, because ordering reads the group kind
            // from the row. With the old value the index would be worked out for the group it is
            // leaving.
            info->underType = starring ? SpecialGroupRow::kUnderStarred : SpecialGroupRow::kUnderRecent;
            const int64_t index = firstInsertIndexForInfo(info, destination);
            row = ns::protect(sourceRow);
            // A negative index means that no place was found; it becomes 0, the top of the group,
            // before the cast to an unsigned type would turn it into a huge number.
            moveRowToGroup(sourceRow, source, size_t(sourceIndex), destination, size_t(std::max<int64_t>(0, index)));
        } else if (destination) {
            // Neither group can supply a row to move, so a new one is made. When unstarring
            // without a recent group, destination is null and nothing is added.
            row = ns::protect(addCellWithSessionID(sessionId, destination, true));
        }
    }
    // 5.
    if (!starring)
        removeStarredGroupIfNeed();
    // 6.
    if (row) {
        if (wasSelected) {
            // A list not shown yet: the row models alone carry the selection.
            if (!selectNode(row.get()))
                setSelectedItem(row);
            delayScrollSelectedRowToRightPlace();
        } else if (!starring) {
            // A row that comes back to the recent chats unselected is handed over as the "row
            // left", the way applySelectionChange does it, so that the same routine finds its
            // place.
            previewSelectedNode_ = row;
            relocateCurrentSessionInRecentChats();
        }
    }
    // 7.
    for (uint64_t type : {uint64_t(kGroupStarred), uint64_t(kGroupRecent)}) {
        ns::TreeNode* group = getGroupNodeByType(type);
        // Limited to headers that are on show and collapsed, where the rows with their own unread
        // marks cannot be seen.
        if (group && outlineView_ && outlineView_->rowForItem(group) >= 0 && !outlineView_->isItemExpanded(group))
            updateGroupCellUnreadCount(group);
    }
}

void KLChatsMainListViewController::updateStarredSessonVisible()
{
    logCall("updateStarredSessonVisible");
    if (!needShowStarMessageCelll()) {
        // The mask limits the removal to the starred group. The group itself is created only on
        // the other path, so hiding the row does not bring an empty header into being.
        removeSession(groupids::kStarMessages, kMaskStarred, false);
        return;
    }
    addCellWithSessionID(groupids::kStarMessages, addGroupCellWithType(kGroupStarred, true), true);
}

// --- The apps group -----------------------------------------------------------------------------------------

void KLChatsMainListViewController::addAllAppsAndShouldReload(bool reload)
{
    logCall("addAllAppsAndShouldReload", {KLChatCallLog::flag(reload)});
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || messenger->getMarketplaceURL().empty())
        return;
    // The header is created before the installed apps are known and stays even if there are none.
    // Without a marketplace address the function has already returned, and an existing group is
    // not touched.
    ns::TreeNode* apps = addGroupCellWithType(kGroupApps, false);
    emptyGroupRows(kGroupApps);
    const ns::Ref<KLBuddyGroupAdapter> installed = messenger->getBuddyGroupByType(kChatGroupsAppsBuddyGroupType);
    if (!installed) {
        // The id is set on both paths, so after a rebuild it does not keep naming a buddy group
        // that the messenger no longer returns.
        appGroupID.clear();
    } else {
        appGroupID = installed->getGroupID();
        const auto& buddies = installed->getBuddies();
        for (auto it = buddies.rbegin(); it != buddies.rend(); ++it)
            if (*it)
                addCellWithSessionID((*it)->m_jID, apps, false);
        sortGroupRows(apps);
    }
    if (reload && listIsReady && outlineView_) {
        // The rows were added without telling the outline, so the whole group is reloaded here,
        // children included. Expanding comes after, when the outline knows about the rows.
        outlineView_->reloadItem(apps, true);
        if (!outlineView_->isItemExpanded(apps))
            outlineView_->expandItem(apps);
    }
}

void KLChatsMainListViewController::addApps(const std::vector<std::string>& jids)
{
    logCall("addApps", {std::to_string(jids.size())});
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || messenger->getMarketplaceURL().empty() || jids.empty())
        return;
    auto protect = ns::protect(this);
    // Unlike addAllAppsAndShouldReload, this adds to what the group shows and neither empties nor
    // sorts it as a whole. The header is announced to the outline only once the list is ready.
    ns::TreeNode* apps = addGroupCellWithType(kGroupApps, listIsReady);
    for (auto it = jids.rbegin(); it != jids.rend(); ++it)
        addCellWithSessionID(*it, apps, true);
    if (outlineView_ && outlineView_->rowForItem(apps) >= 0 && !outlineView_->isItemExpanded(apps))
        outlineView_->expandItem(apps);
}

// Wipes what the app's session leaves behind: stars, unread marks, messages and the last-opened
// record. It does not touch the tree itself, so taking the row out remains the caller's job. An
// unknown session ends it at once.
void KLChatsMainListViewController::removeAppFromListWithSessionId(const std::string& sessionId)
{
    logCall("removeAppFromListWithSessionId", {sessionId});
    KLMessengerAdapter* messenger = sessionId.empty() ? nullptr : KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const ns::Ref<KLMessageSessionAdapter> session = messenger ? messenger->getSessionByID(sessionId) : nullptr;
    if (!session)
        return;
    // Stars are taken off before the messages are deleted, while there are still messages to find
    // them by.
    if (KLChatsStarredMessageMgr* starred = KLChatsStarredMessageMgr::shareInstance())
        starred->unstartMessagesInSession(sessionId);
    session->cleanUnreadMessageCount();
    session->clearAllMarkedUnreadMessage();
    session->deleteMessage(std::string());
    if (KLChatSessionContentViewCtrl* content = KLNewCommonAPI::getSessionContentViewCtrlByID(sessionId))
        content->removeAllMessages();
    messenger->setLastOpenedSession(sessionId, false);
    ns::NotificationCenter::defaultCenter().postNotificationName(
        "kIM_UpdateSessionTab", nullptr, ns::Dict{{KLNewCommonAPIKeys::kSessionID, ns::Value(sessionId)}});
    // Comes last, so that the total is worked out after this session's unread count and marks are
    // gone.
    KLNewCommonAPI::updateUnreadCountWithUserInfo({});
}

// --- The contact-request row ----------------------------------------------------------------------------------

void KLChatsMainListViewController::addSystenNotificationNode()
{
    logCall("addSystenNotificationNode");
    // 1.
    const bool starred = KLNewCommonAPI::isSessionStarred(groupids::kContactRequest);
    bool shown = KLNewCommonAPI::needShowSystemNotification();
    // A single unread request switches the flag on, and it stays on, so the row does not disappear
    // again once the request has been read.
    if (!shown && chatGroupsUnreadContactRequests() >= 1) {
        KLNewCommonAPI::setNeedShowSystemNotification(true);
        shown = true;
    }
    // 2.
    if ((!starred && !shown) || getNodeByID(groupids::kContactRequest))
        return;
    // 3. A starred row needs its group even when nothing else is starred.
    ns::TreeNode* group = starred ? addGroupCellWithType(kGroupStarred, true) : getGroupNodeByType(kGroupRecent);
    if (!group)
        return;
    // Built by hand rather than with addCellWithSessionID, so that the group kind can be set
    // before the data is filled in and the place is worked out.
    auto info = KLChatsSessionHeadInfo::initWithSessionID(groupids::kContactRequest, false);
    // Its place follows its group, so ordering and lookups of a row out of
    // the tree read the right group.
    info->underType = starred ? SpecialGroupRow::kUnderStarred : SpecialGroupRow::kUnderRecent;
    info->updateData();
    const size_t index = size_t(std::max<int64_t>(0, firstInsertIndexForInfo(info.get(), group)));
    // The outline is reloaded only if the tree took the row.
    if (!insertRow(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(info)), group, index))
        return;
    if (outlineView_)
        outlineView_->reloadItem(group, true);
}

void KLChatsMainListViewController::updateSystemNotification()
{
    logCall("updateSystemNotification");
    auto protect = ns::protect(this);
    // An existing row is refreshed, sorted again and announced. Without one, the flag is set
    // first, because addSystenNotificationNode would otherwise refuse an unstarred row with no
    // unread requests; that path does not schedule the speech.
    if (ns::TreeNode* row = getNodeByID(groupids::kContactRequest)) {
        updateCellByNode(row);
        sortChatsList(true);
        speekSystemNotificationUnreadString();
        return;
    }
    KLNewCommonAPI::setNeedShowSystemNotification(true);
    addSystenNotificationNode();
}

void KLChatsMainListViewController::speekSystemNotificationUnreadString()
{
    // A burst of request events gives one announcement, after the last.
    ns::cancelPerforms(this, kSystemNotificationSpeechName);
    ns::perform(this, kSystemNotificationSpeechName, kSystemNotificationSpeechDelay,
                [this] { delaySpeekSystemNotificationUnreadString(); });
}

void KLChatsMainListViewController::delaySpeekSystemNotificationUnreadString()
{
    if (!KLAXHelper::isVoiceOverOn())
        return;
    // Read when the delay is over, not when the event came in, so three requests in quick
    // succession are spoken as one total.
    const int64_t count = chatGroupsUnreadContactRequests();
    if (count == lastSystemNotificationUnreadCount)
        return;
    // Stored before deciding whether to speak, so silent counts are remembered too. Going 1, 0, 1
    // speaks both times, since the 0 in between was stored. With VoiceOver off nothing is stored,
    // and the first event after it is turned on can still be spoken.
    lastSystemNotificationUnreadCount = count;
    const std::string title = KXBundleHelper::localizedString("LN_Contact_Request_NewIM");
    if (count == 1) {
        KLSpeecher::speakString(
            ns::str::formatv("%@,%@", title, KXBundleHelper::localizedString("LN_One_Contact_Request_61304")));
    } else if (count >= 2 && count <= kChatGroupsMaxSpokenRequests) {
        // Covers 2 to 99. A count of 100 says nothing but is remembered, and a later drop to 99 is
        // spoken. The localized text is itself the format here and takes the number.
        KLSpeecher::speakString(
            title + "," + ns::str::formatv(KXBundleHelper::localizedString("LN_Contact_Request_61304"), count));
    }
}
