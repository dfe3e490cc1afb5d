// KLContactsDataSource: the tree kept current after the full rebuild, by
// the buddy cache's, the contacts module's and the starred sessions' events.
#include "contacts/KLContactsDataSource.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLContactActionItem.h"
#include "contacts/KLContactsGroupInfo.h"
#include "contacts/KLContactsInfo.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/Date.h"
#include "ns/Error.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/Range.h"
#include "ns/StringSortKey.h"
#include "ns/TreeNode.h"
#include "ns/Value.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace contacts_tree_updates {

// Performs of the data source, cancelled together at clean-up.
constexpr const char* kUpdateBuddiesPerform = "updateBuddies";
// Every perform here is queued with this object as its target, so one cancelPerforms call without
// a name drops them all.
constexpr const char* kAddBuddiesPerform = "addBuddiesWithJids";
constexpr const char* kDelayedReloadPerform = "doReloadGroupWithID";
// This name is also cancelled alone: tryUpdateStarredGroup uses it to drop the waiting rebuild and
// leave the other performs queued.
constexpr const char* kStarredRebuildPerform = "onStarredSessionsUpdate";
// Core group types a member update ignores while synchronised groups
// replace the company contacts.
constexpr int32_t kFoldedTypes[] = {2, 1, 5};
// onUpdateBuddyAckRequest looks up the core group of this type to find where an accepted contact
// goes.
constexpr int32_t kCoreExternalType = 0;

// The JIDs of an event's parameter: its string elements that are not empty.
std::vector<std::string> jidsOf(const ns::Value& param)
{
    std::vector<std::string> jids;
    // A parameter of another kind gives an empty list. webRemoveBuddies then does nothing, while
    // addBuddiesWithJids still makes sure the group's node exists.
    if (!param.isArray())
        return jids;
    for (const ns::Value& item : param.arrayValue()) {
        if (item.isString() && !item.stringValue().empty())
            jids.push_back(item.stringValue());
    }
    return jids;
}

double nowSeconds()
{
    return ns::Date::now().timeIntervalSince1970();
}

} // namespace contacts_tree_updates

namespace ctu = contacts_tree_updates;

// --- Registrations -----------------------------------------------------------------------------------

void KLContactsDataSource::registerNotification()
{
    // A second call would add every listener twice, and a cleaned-up data source must not start
    // listening again.
    if (registered_ || cleanedUp_)
        return;
    registered_ = true;
    // The modules hold this target without owning it: each handler finds
    // the data source again and does nothing once it is gone or cleaned up.
    const ns::Weak<KLContactsDataSource> weak = std::static_pointer_cast<KLContactsDataSource>(shared_from_this());
    // The lock also gives the handler a strong reference for as long as it runs, so a block that
    // lets go of the data source cannot destroy it halfway through an update.
    const auto alive = [weak]() -> ns::Ref<KLContactsDataSource> {
        auto self = weak.lock();
        return self && !self->cleanedUp_ ? self : nullptr;
    };
    // A change of the whole buddy list rebuilds the tree; a change of single buddies only reloads
    // the rows that show them.
    if (KLUserModule* users = KLUserModule::shareInstance()) {
        users->addListenAllBuddyListUpdateByTarget(this, [alive] {
            if (auto self = alive())
                self->reloadAllContacts();
        });
        users->addListenBuddiesUpdateByTarget(this, [alive](const std::vector<std::string>& jids) {
            if (auto self = alive())
                self->updateBuddies(jids);
        });
    }
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    if (contacts) {
        // Every contacts-module event that carries an error is ignored.
        using Handler = std::function<void(KLContactsDataSource&, const std::string& key, const ns::Value& param)>;
        // Wraps a handler as a module listener. The handler takes the data source by reference,
        // which stays valid because self is held until the call returns. The key is a JID or a
        // group identifier, depending on the event.
        const auto on = [alive](Handler handler) -> KLContactsModule::Listener {
            return [alive, handler = std::move(handler)](const std::string& key, const ns::Value& param,
                                                         const ns::Error* error) {
                if (error)
                    return;
                if (auto self = alive())
                    handler(*self, key, param);
            };
        };
        // An accepted subscription only reloads rows already shown; it inserts none.
        contacts->addListenBuddySubscribeAcceptedByTarget(this, on([](auto& self, const std::string& jid, auto&) {
            if (!jid.empty())
                self.updateBuddies({jid});
        }));
        contacts->addListenContactRemoveByTarget(this, on([](auto& self, const std::string& jid, const ns::Value& reason) {
            self.removeBuddy(jid, reason.isNumber() ? reason.toInt64() : 0);
        }));
        // Adds without the reload flag, so rows already in the group are not cleared first.
        contacts->addListenBuddyGroupAddByTarget(this, on([](auto& self, const std::string& id, auto&) {
            self.addGroup(id);
        }));
        contacts->addListenBuddyGroupUpdateByTarget(this, on([](auto& self, const std::string& id, auto&) {
            self.updateGroupInfo(id);
        }));
        contacts->addListenBuddyGroupsRemoveByTarget(this, on([](auto& self, const std::string& id, auto&) {
            self.removeGroup(id);
        }));
        contacts->addListenBuddyGroupMembersAddByTarget(this, on([](auto& self, const std::string& id, const ns::Value& jids) {
            self.addBuddiesWithJids(ctu::jidsOf(jids), id);
        }));
        contacts->addListenBuddyGroupMembersRemoveByTarget(
            this, on([](auto& self, const std::string& id, const ns::Value& jids) {
                self.webRemoveBuddies(ctu::jidsOf(jids), id);
            }));
        contacts->addListenBuddyGroupMembersMoveByTarget(
            this, on([](auto& self, const std::string& targetId, const ns::Value& move) {
                if (!move.isDict())
                    return;
                // The lists are read from the event first, then the removal runs at once while the
                // addition waits for a later pass, so the rows have left the old group before they
                // appear in the new one. Without a source group the identifier is empty,
                // webRemoveBuddies returns early and only the addition happens.
                const std::vector<std::string> jids = ctu::jidsOf(ns::valueFor(move.dictValue(), KLContactsModule::kMoveJidsKey));
                const ns::Value& from = ns::valueFor(move.dictValue(), KLContactsModule::kMoveFromGroupKey);
                self.webRemoveBuddies(jids, from.isString() ? from.stringValue() : std::string());
                self.addBuddiesWithJids(jids, targetId);
            }));
        // Goes through the coalesced reload, as one group can get many member updates in a short
        // time.
        contacts->addListenBuddyGroupMembersUpdateByTarget(this, on([](auto& self, const std::string& id, auto&) {
            self.reloadGroupWithID(id);
        }));
        // Incoming requests get rows in the tree only while chat is disabled, a setting asked
        // again at each event.
        contacts->addListenBuddySubscribeRequestByTarget(this, on([](auto& self, const std::string& jid, auto&) {
            if (!jid.empty() && KLNewCommonAPI::chatDisable())
                self.addBuddiesWithJids({jid}, kRequestGroupID);
        }));
        // An answer that is not a number cannot be read as accepted or declined, so it is dropped.
        contacts->addListenBuddyAckSubscribeByTarget(this, on([](auto& self, const std::string& jid, const ns::Value& accepted) {
            if (!jid.empty() && accepted.isNumber())
                self.onUpdateBuddyAckRequest(jid, accepted.toBool());
        }));
        // Whichever contact the event names, the whole request group is refreshed, because its
        // unread count is kept per group.
        contacts->addListenBuddySubscribeUpdateByTarget(this, on([](auto& self, const std::string&, auto&) {
            self.updateGroupInfo(kRequestGroupID);
        }));
    }
    auto& center = ns::NotificationCenter::defaultCenter();
    // This event names one session and moves at most its row; the next one names none and rebuilds
    // the starred group at once, without the usual delay.
    center.addObserver(this, KLNewCommonAPIKeys::kIM_ChatsStarredSessions, nullptr,
                       [alive](const ns::Notification& note) {
                           if (auto self = alive())
                               self->onChatsStarredSessionsNotification(note);
                       });
    center.addObserver(this, kIM_ChatsUpdateStarredSessions, nullptr, [alive](const ns::Notification&) {
        if (auto self = alive())
            self->onStarredSessionsUpdate();
    });
}

void KLContactsDataSource::unregisterNotification()
{
    // Work still waiting (queued updates, delayed reloads, the starred
    // rebuild) would act on a tree that is going: it is dropped.
    ns::cancelPerforms(this);
    // The cancelling stands before this check, so waiting work is dropped even when nothing was
    // registered, and a second call is harmless to the modules.
    if (!registered_)
        return;
    registered_ = false;
    // Listeners are found by the same target pointer that registerNotification passed, so they
    // must go while this object still exists.
    if (KLContactsModule* contacts = KLContactsModule::shareInstance())
        contacts->removeAllListenByTarget(this);
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->removeAllListenByTarget(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- Buddies -----------------------------------------------------------------------------------------

void KLContactsDataSource::updateBuddies(const std::vector<std::string>& jids)
{
    if (jids.empty() || cleanedUp_)
        return;
    // The list is copied into the block because the caller's may be gone by the later pass. The
    // block holds a bare this and counts on unregisterNotification to cancel it.
    ns::perform(this, ctu::kUpdateBuddiesPerform, 0, [this, jids] {
        if (cleanedUp_)
            return;
        auto protect = ns::protect(this);
        // Every row of those buddies, in tree order, each once.
        std::vector<std::pair<TreePlace, ns::Ref<ns::TreeNode>>> rows;
        // The views point into the block's own copy of the JIDs, which outlives this set. A
        // repeated JID is skipped so that its rows are not reloaded twice.
        std::unordered_set<std::string_view> seen;
        for (const std::string& jid : jids) {
            if (!seen.insert(jid).second)
                continue;
            // One contact can have rows in several groups, for example in Starred and in a custom
            // group.
            for (ns::TreeNode* row : rowsOfJid(jid)) {
                TreePlace place;
                if (placeOf(row, place))
                    rows.emplace_back(place, ns::protect(row));
            }
        }
        // Orders by section, then group, then row: a row at (0, 2, 5) comes before one at (1, 0,
        // 0). Only the places are compared.
        std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        // The rows were collected and retained beforehand, so a block that changes the tree cannot
        // upset this loop or free a row still to be told.
        for (const auto& [place, row] : rows) {
            if (reloadContacts)
                reloadContacts(row.get());
        }
    });
}

void KLContactsDataSource::removeBuddy(const std::string& jid, int64_t)
{
    // Works at once, not on a later pass, and takes at most one row from each group. All rows are
    // chosen before the first removal, and the reason plays no part in the choice.
    if (jid.empty() || !root_)
        return;
    auto protect = ns::protect(this);
    // The first row of the contact in each group but the contact requests,
    // in tree order.
    std::map<TreePlace, std::pair<size_t, ns::Ref<ns::TreeNode>>> firstInGroup;
    for (ns::TreeNode* row : rowsOfJid(jid)) {
        TreePlace place;
        const KLContactsGroupInfo* group = groupInfoOf(row->parentNode());
        if (!group || group->type == kTypeRequest || !placeOf(row, place))
            continue;
        // The row part of the key is set to 0 so that rows of one group share an entry: rows at
        // (1, 3, 4) and (1, 3, 9) both fall under (1, 3, 0), and row 4 is kept.
        auto& first = firstInGroup[TreePlace{place.section, place.group, 0}];
        if (!first.second || place.row < first.first)
            first = {place.row, ns::protect(row)};
    }
    for (const auto& [groupPlace, first] : firstInGroup) {
        const ns::Ref<ns::TreeNode>& row = first.second;
        const ns::Ref<ns::TreeNode> group = ns::protect(row->parentNode());
        // A block told of an earlier group may have changed this one.
        const size_t index = group ? group->indexOfChild(row.get()) : ns::NotFound;
        if (index == ns::NotFound)
            continue;
        // The index holds plain pointers, so a row is taken out of it before it leaves the tree.
        unindexRow(row.get());
        group->removeChildAtIndex(index);
        // The count is refreshed before the block runs, so the controller reads the new number
        // when it redraws the group.
        updateGroupContactCount(group.get());
        if (removeContacts)
            removeContacts(group.get(), {row}, ns::IndexSet(index));
    }
}

// --- Groups ------------------------------------------------------------------------------------------

void KLContactsDataSource::addGroup(const std::string& groupId, bool reload)
{
    if (groupId.empty() || cleanedUp_)
        return;
    // The core group must exist before a node is made, so an unknown identifier leaves no empty
    // group behind.
    const ns::Ref<KLBuddyGroupAdapter> group = getBuddyGroupById(groupId);
    if (!group)
        return;
    auto protect = ns::protect(this);
    ns::TreeNode* found = insertGroupWithID(groupId, true);
    const ns::Ref<ns::TreeNode> node = found ? ns::protect(found) : nullptr;
    if (!node)
        return;
    // The old rows go untold; the reload at the end of addBuddies shows the final state in one
    // step.
    if (reload)
        removeAllRows(node.get());
    // The node may have existed already with an older name, so the name is resolved again and
    // written into the info object it shows.
    KLContactsGroupInfo* info = groupInfoOf(node.get());
    if (const ns::Ref<KLContactsGroupInfo> resolved = localGroupInfoForGroupId(groupId); resolved && info)
        info->name = resolved->name;

    std::vector<ns::Ref<KLBuddyAdapter>> members;
    // The company group takes its members from the messenger's company list, without myself,
    // unless synchronised groups replace the company contacts. Every other group uses the member
    // list its core group carries.
    if ((!isSyncUserGroupON() || isKeepCompanyContacts()) && info && info->groupID == kCompanyGroupID) {
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        KLUserModule* users = KLUserModule::shareInstance();
        if (messenger && users) {
            const std::string myJid = messenger->getMySelfJID();
            for (const std::string& jid : messenger->getCompanyBuddies()) {
                if (jid == myJid)
                    continue;
                if (ns::Ref<KLBuddyAdapter> buddy = users->getBuddyCreateIfNotExistByJID(jid))
                    members.push_back(std::move(buddy));
            }
        }
    } else {
        members = group->m_buddies;
    }
    // The controller is told once, after all members are in place.
    addBuddies(members, node.get(), true);
}

void KLContactsDataSource::updateGroupInfo(const std::string& groupId)
{
    if (cleanedUp_)
        return;
    // Only a group already in the tree is refreshed; this path never creates one.
    ns::TreeNode* found = getGroupNodeByID(groupId);
    const ns::Ref<ns::TreeNode> node = found ? ns::protect(found) : nullptr;
    const ns::Ref<KLBuddyGroupAdapter> group = node ? getBuddyGroupById(groupId) : nullptr;
    if (!node || !group)
        return;
    auto protect = ns::protect(this);
    KLContactsGroupInfo* info = groupInfoOf(node.get());
    bool renamed = false;
    if (info) {
        const ns::Ref<KLContactsGroupInfo> resolved = localGroupInfoForGroupId(groupId);
        if (resolved && !resolved->name.empty() && resolved->name != info->name) {
            info->name = group->m_gName;
            renamed = true;
        }
    }
    // The unread count is read anew from the module, not stepped up or down, so a missed event
    // cannot leave it wrong for good.
    if (info && groupId == kRequestGroupID) {
        KLContactsModule* contacts = KLContactsModule::shareInstance();
        info->unreadCount = contacts ? contacts->getUnreadSubscribeRequestCount() : 0;
    }
    updateGroupContactCount(node.get());
    if (reloadGroup)
        reloadGroup(node.get(), currentOperateType());
    // Groups of one type are ordered by name, so only a new name can move this one. Past this
    // point info is not null, because renamed is set only inside its check.
    if (!renamed)
        return;
    ns::TreeNode* section = info->type == kTypeCustom ? firstSection() : lastSection();
    if (!section)
        return;
    // Sorting comes first so that the controller reads the new order when it reloads the section.
    sortGroupBySectionNode(section);
    if (reloadSection)
        reloadSection(section);
}

void KLContactsDataSource::removeGroup(const std::string& groupId)
{
    if (groupId.empty() || !root_ || root_->isLeaf())
        return;
    auto protect = ns::protect(this);
    std::vector<ns::Ref<ns::TreeNode>> removed;
    ns::IndexSet indexes;
    for (ns::TreeNode* section : root_->childNodes().toVector()) {
        // The objects stand in the same order as the section's child nodes, so an index in this
        // list is also the node's index.
        const ns::TreeNode::ObjectList groups = section->childObjects();
        for (size_t index = 0; index < groups.size(); ++index) {
            const auto* info = dynamic_cast<const KLContactsGroupInfo*>(groups[index]);
            // A group answers to either its own identifier or its index identifier, so the caller
            // may pass whichever it has.
            if (!info || (info->groupID != groupId && info->indexGroupID != groupId))
                continue;
            // The reference is taken before the removal, which could otherwise free the node
            // before the block receives it.
            const ns::Ref<ns::TreeNode> group = ns::protect(section->childAt(index));
            unindexGroup(group.get());
            section->removeChildAtIndex(index);
            removed.push_back(group);
            indexes.add(index);
            // At most one group leaves each section. Going on would also read a list that no
            // longer matches the section's children.
            break;
        }
    }
    if (!removed.empty() && removeGroups)
        removeGroups(removed, indexes);
}

// --- Members -----------------------------------------------------------------------------------------

void KLContactsDataSource::addBuddiesWithJids(const std::vector<std::string>& jids, const std::string& groupId)
{
    if (cleanedUp_)
        return;
    // The operation type is the one of the event being delivered now.
    const int operateType = currentOperateType();
    // Runs after the current event is finished, so removals made at once by the same event are
    // already in the tree.
    ns::perform(this, ctu::kAddBuddiesPerform, 0, [this, jids, groupId, operateType] {
        if (cleanedUp_)
            return;
        auto protect = ns::protect(this);
        KLContactsModule* contacts = KLContactsModule::shareInstance();
        // A JID whose request type is 0, or any JID when there is no module, first leaves the
        // contact requests. An accepted contact thus moves from there to its new group. If the
        // target is the request group itself, such a row is taken out and then put in again.
        for (const std::string& jid : jids) {
            if (!contacts || contacts->getSubscribeRequestTypeByJid(jid) == 0)
                removeBuddies({jid}, kRequestGroupID);
        }
        // The group is inserted, and told, even when the JID list is empty. An empty identifier
        // gives no node and ends the work here.
        ns::TreeNode* found = insertGroupWithID(groupId, true);
        const ns::Ref<ns::TreeNode> node = found ? ns::protect(found) : nullptr;
        if (!node)
            return;
        // Set before the rows go in, so the reload that addContact triggers already shows the new
        // count.
        KLContactsGroupInfo* info = groupInfoOf(node.get());
        if (info && groupId == kRequestGroupID)
            info->unreadCount = contacts ? contacts->getUnreadSubscribeRequestCount() : 0;
        KLUserModule* users = KLUserModule::shareInstance();
        // Rows go in one by one and each insertion reloads the group; a buddy that could not be
        // made is null and addContact skips it.
        for (const std::string& jid : jids) {
            ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyCreateIfNotExistByJID(jid) : nullptr;
            addContact(buddy, node.get(), operateType);
        }
    });
}

bool KLContactsDataSource::addContact(const ns::Ref<KLBuddyAdapter>& buddy, ns::TreeNode* groupNode, int operateType)
{
    // There are three outcomes: an empty group takes the row as its first, a group already showing
    // the buddy at most reloads that row, and any other group gets the row at its sorted place.
    // Only an insertion returns true.
    if (!buddy || buddy->m_jID.empty() || !groupNode || cleanedUp_)
        return false;
    auto protect = ns::protect(this);
    const KLContactsGroupInfo* info = groupInfoOf(groupNode);
    const int64_t type = info ? info->type : 0;
    const std::string groupXmpp = info ? info->xmppGroupID : std::string();
    // With no rows there is no place to search for, so the row is simply appended.
    if (groupNode->isLeaf()) {
        ns::Ref<ns::TreeNode> row = makeRow(buddy, type, groupXmpp);
        groupNode->addChild(row);
        indexRow(row.get());
        updateGroupContactCount(groupNode);
        if (reloadGroup)
            reloadGroup(groupNode, operateType);
        return true;
    }
    if (groupContainBuddy(groupNode, buddy->m_jID)) {
        KLContactsModule* contacts = KLContactsModule::shareInstance();
        // While the contact has a request type other than 0, its existing row is left as it is.
        if (contacts && contacts->getSubscribeRequestTypeByJid(buddy->m_jID) != 0)
            return false;
        for (ns::TreeNode* row : groupNode->childNodes()) {
            const auto* shown = dynamic_cast<const KLContactsInfo*>(row->representedObject().objectPointer());
            if (shown && shown->buddy() && shown->buddy()->isEqual(buddy.get())) {
                if (reloadContacts)
                    reloadContacts(row);
                // Ends the walk right after the block has run, so it never steps on through
                // children the block may have changed.
                break;
            }
        }
        return false;
    }
    ns::Ref<ns::TreeNode> row = makeRow(buddy, type, groupXmpp);
    // The binary search needs the rows already sorted by this same key. With Anna, bob and Dan
    // shown, Carl goes to index 2; a key that kept case would order bob differently.
    const size_t index = insertionIndexFor(groupNode, ns::str::caseInsensitiveSortKey(buddy->m_screenName));
    groupNode->insertChild(row, index);
    indexRow(row.get());
    updateGroupContactCount(groupNode);
    if (reloadGroup)
        reloadGroup(groupNode, operateType);
    return true;
}

void KLContactsDataSource::webRemoveBuddies(const std::vector<std::string>& jids, const std::string& groupId)
{
    if (groupId.empty() || jids.empty() || cleanedUp_)
        return;
    // Only the group's own rows go: leaving or moving between groups keeps
    // the contacts' stars and their Starred rows.
    const ns::Ref<KLBuddyGroupAdapter> group = getBuddyGroupById(groupId);
    // Rows hang under the local identifier, which can differ from the core one, so it is
    // translated first. A group that is not found gives an empty identifier, for which
    // removeBuddies finds no node.
    removeBuddies(jids, localGroupIDForGroup(group.get()));
}

void KLContactsDataSource::removeBuddies(const std::vector<std::string>& jids, const std::string& localGroupId)
{
    if (cleanedUp_)
        return;
    // Does not create the group: with no node or no rows there is nothing to remove and nothing is
    // told.
    ns::TreeNode* found = getGroupNodeByID(localGroupId);
    if (!found || found->isLeaf())
        return;
    auto protect = ns::protect(this);
    const ns::Ref<ns::TreeNode> group = ns::protect(found);
    // The rows with their indexes before any removal, in order.
    std::vector<std::pair<size_t, ns::Ref<ns::TreeNode>>> leaving;
    std::unordered_set<const ns::TreeNode*> taken;
    for (const std::string& jid : jids) {
        for (ns::TreeNode* row : rowsOfJid(jid)) {
            // Rows of the same contact in other groups stay. The taken set keeps a JID listed
            // twice from recording its row twice, which would later remove a neighbour.
            if (row->parentNode() == group.get() && taken.insert(row).second)
                leaving.emplace_back(group->indexOfChild(row), ns::protect(row));
        }
    }
    if (leaving.empty())
        return;
    std::sort(leaving.begin(), leaving.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    ns::IndexSet indexes;
    std::vector<ns::Ref<ns::TreeNode>> rows;
    rows.reserve(leaving.size());
    // Removes from the back so that the recorded indexes stay true: for rows 1, 3 and 4, row 4
    // goes first, then 3, then 1. From the front, removing 1 would shift the other two.
    for (auto at = leaving.rbegin(); at != leaving.rend(); ++at) {
        unindexRow(at->second.get());
        group->removeChildAtIndex(at->first);
    }
    // Both lists are filled in ascending order, so the nth row belongs to the nth index the
    // controller receives.
    for (auto& [index, row] : leaving) {
        indexes.add(index);
        rows.push_back(std::move(row));
    }
    updateGroupContactCount(group.get());
    if (removeContacts)
        removeContacts(group.get(), rows, indexes);
}

void KLContactsDataSource::reloadGroupWithID(const std::string& groupId)
{
    if (groupId.empty() || cleanedUp_)
        return;
    // While synchronised groups replace the company contacts, updates of the folded types end
    // here, before they can ask for a starred rebuild.
    if (isSyncUserGroupON() && !isKeepCompanyContacts()) {
        const ns::Ref<KLBuddyGroupAdapter> group = getBuddyGroupById(groupId);
        if (group && std::ranges::find(ctu::kFoldedTypes, group->m_type) != std::end(ctu::kFoldedTypes))
            return;
    }
    // Stands before the coalescing checks, so a request also pushes the starred rebuild back when
    // the group's own reload is already waiting.
    tryUpdateStarredGroup();
    ReloadRecord& record = reloadGroupDict_[groupId];
    // The waiting reload reads the members when it runs, so it covers this request too.
    if (record.delayExecute)
        return;
    // The first request finds no date and runs at once. After a reload at 10.0 s, a request at
    // 11.5 s waits and runs at about 13.5 s, and those in between are absorbed. A request at 12.1
    // s with none waiting runs immediately; a gap of exactly 2.0 s still waits.
    if (record.date && ctu::nowSeconds() - *record.date <= kGroupReloadWindow) {
        record.delayExecute = true;
        ns::perform(this, ctu::kDelayedReloadPerform, kGroupReloadWindow, [this, groupId] {
            doReloadGroupWithID(groupId);
        }, ns::Value(groupId));
        return;
    }
    doReloadGroupWithID(groupId);
}

void KLContactsDataSource::doReloadGroupWithID(const std::string& groupId)
{
    if (cleanedUp_)
        return;
    ReloadRecord& record = reloadGroupDict_[groupId];
    // The date is set and the flag cleared before the reload, so a request made by a block during
    // addGroup sees a fresh date and is queued instead of reloading again inside this one.
    record.date = ctu::nowSeconds();
    record.delayExecute = false;
    addGroup(groupId, true);
}

// --- Contact requests --------------------------------------------------------------------------------

void KLContactsDataSource::onUpdateBuddyAckRequest(const std::string& jid, bool accept)
{
    if (jid.empty() || cleanedUp_)
        return;
    // The addition is only queued here, while the request row below leaves at once. With no
    // external group the identifier is empty, and the queued pass then inserts nothing.
    if (accept) {
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        const ns::Ref<KLBuddyGroupAdapter> external =
            messenger ? messenger->getBuddyGroupByType(ctu::kCoreExternalType) : nullptr;
        addBuddiesWithJids({jid}, external ? external->m_gID : std::string());
    }
    // Accepted or declined, the answered request leaves the request group.
    removeBuddies({jid}, kRequestGroupID);
}

// --- Starred ------------------------------------------------------------------------------------------

void KLContactsDataSource::onChatsStarredSessionsNotification(const ns::Notification& notification)
{
    if (cleanedUp_)
        return;
    const ns::Value& session = ns::valueFor(notification.userInfo(), KLNewCommonAPIKeys::kSessionID);
    const std::string sessionId = session.isString() ? session.stringValue() : std::string();
    KLUserModule* users = KLUserModule::shareInstance();
    // Only a buddy already known is looked up, none is created, so a session that belongs to no
    // buddy stops here.
    const ns::Ref<KLBuddyAdapter> buddy = users && !sessionId.empty() ? users->getBuddyByJId(sessionId) : nullptr;
    ns::TreeNode* starred = buddy ? getGroupNodeByID(kStarredGroupID) : nullptr;
    if (!starred)
        return;
    // A flag that is missing or not a number counts as not starred, and the row is removed.
    const ns::Value& starredValue = ns::valueFor(notification.userInfo(), KLNewCommonAPIKeys::kIsStarred);
    if (starredValue.isNumber() && starredValue.toBool())
        addContact(buddy, starred, 0);
    else
        removeBuddies({sessionId}, kStarredGroupID);
}

void KLContactsDataSource::tryUpdateStarredGroup()
{
    if (cleanedUp_)
        return;
    // Each request replaces the waiting rebuild, so the delay starts again: requests at 0, 0.4 and
    // 0.9 s lead to a single rebuild at about 1.9 s.
    ns::cancelPerforms(this, ctu::kStarredRebuildPerform);
    ns::perform(this, ctu::kStarredRebuildPerform, kStarredRebuildDelay, [this] { onStarredSessionsUpdate(); });
}

void KLContactsDataSource::onStarredSessionsUpdate()
{
    if (cleanedUp_)
        return;
    ns::TreeNode* found = getGroupNodeByID(kStarredGroupID);
    if (!found)
        return;
    auto protect = ns::protect(this);
    const ns::Ref<ns::TreeNode> node = ns::protect(found);
    // The old rows go untold and the new ones are appended unsorted, so the controller hears of
    // the group only once, when it is complete.
    removeAllRows(node.get());
    for (const ns::Ref<KLBuddyAdapter>& buddy : getStarredBuddies()) {
        ns::Ref<ns::TreeNode> row = makeRow(buddy, kTypeStarred, kStarredGroupID);
        node->addChild(row);
        indexRow(row.get());
    }
    updateGroupContactCount(node.get());
    // The appended rows follow the messenger's order. Sorting them restores the order that
    // addContact's binary search depends on when a single star is added later.
    sortGroupContactByNode(node.get());
    if (reloadGroup)
        reloadGroup(node.get(), 0);
}

// --- Cloud contacts -----------------------------------------------------------------------------------

void KLContactsDataSource::reloadCloudContact(const std::vector<ns::Ref<ns::Object>>& items, ns::TreeNode* groupNode)
{
    if (!groupNode || cleanedUp_)
        return;
    auto protect = ns::protect(this);
    const ns::Ref<ns::TreeNode> group = ns::protect(groupNode);
    // This list is taken before any removal and matches the children only until the first one,
    // which is why the loop stops after acting once.
    const ns::TreeNode::ObjectList rows = group->childObjects();
    for (size_t index = 0; index < rows.size(); ++index) {
        // The connect action item is a single placeholder row, so taking it out is enough; a phone
        // contact means an older list is shown, and all its rows go.
        if (dynamic_cast<const KLContactActionItem*>(rows[index])) {
            unindexRow(group->childAt(index));
            group->removeChildAtIndex(index);
        } else if (const auto* row = dynamic_cast<const KLContactsInfo*>(rows[index]); row && row->groupType == kTypeCloud) {
            removeAllRows(group.get());
        } else {
            continue;
        }
        updateGroupContactCount(group.get());
        break;
    }
    // Runs whatever the loop found, so a group that was empty is filled as well, and the removals
    // above are shown by this one reload.
    addBuddies(items, group.get(), true);
}
