/*
 * Builds and keeps the contact list as a tree: a root, one or two sections, their groups, and a
 * row per person in each group. reloadAllContacts makes the whole tree from the messenger's
 * groups, while insertGroupInfo and addBuddies place single groups and rows and can report them
 * through the UI callbacks. Group ids pass through localGroupInfoForGroupId, which folds several
 * core groups into one shown group. Two indexes, by JID and by group id, hold bare pointers into
 * the tree, so nodes must enter and leave both together. init starts the source, and after cleanUp
 * it can't be started again.
 */
#include "contacts/KLContactsDataSource.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLContactActionItem.h"
#include "contacts/KLContactsGroupInfo.h"
#include "contacts/KLContactsInfo.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLSubscribeRequestAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTHelper.h"
#include "frame/KLPTUIApi.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "phone/KLSipContactItem.h"
#include "phone/KLSipContactMgr.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXBundleHelper.h"

#include "core/ICVPTAppAPI.h"

#include "ns/Range.h"
#include "ns/StringSortKey.h"
#include "ns/TreeNode.h"
#include "ns/Value.h"

#include <algorithm>
#include <unordered_set>

namespace contacts_data_source {

// Core group types (KLBuddyGroupAdapter::m_type).
constexpr int32_t kCoreExternal = 0, kCoreDirectory1 = 1, kCoreDirectory2 = 2, kCoreRoomOrGroup = 3,
                  kCoreStarred = 4, kCorePhone = 5, kCoreAutoAnswer = 50, kCoreRooms = 60, kCoreApps = 61,
                  kCoreCustom = 500;

KLMessengerAdapter* treeMessenger()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

std::string treeText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// A group of type 3 whose XMPP id begins "kl." in any case is a room group.
bool isKLRoomGroup(const KLBuddyGroupAdapter& group)
{
    return group.m_type == kCoreRoomOrGroup && ns::str::hasPrefixCaseInsensitive(group.xmppID, "kl.");
}

bool isRoomsGroup(const KLBuddyGroupAdapter& group)
{
    return group.m_type == kCoreRooms || isKLRoomGroup(group);
}

bool isFoldedDirectoryType(int32_t type)
{
    // These are the types localGroupIDForGroup folds into the company group while group
    // synchronisation is off.
    return type == kCoreDirectory1 || type == kCoreDirectory2 || type == kCorePhone;
}

// The start of a name's folded form as a key whose order agrees with the
// folded forms' order: rows whose keys differ are ordered by them alone.
// Units are written as UTF-8 writes code points (one byte for ASCII, and
// byte order is unit order), so the key holds the first fourteen bytes and
// names that share a long prefix ("Person 1…", "Person 2…") still differ.
ns::TreeNode::SortKey packedNameKey(const std::u16string& folded)
{
    // Bytes past the fourteenth are dropped, so equal keys don't mean equal names. "conference
    // room 1" and "conference room 2" both give "conference roo", and callers must then compare
    // the whole names. Unused bytes stay zero, which puts "ann" before "anna".
    constexpr size_t kKeyBytes = 14;
    uint8_t bytes[kKeyBytes] = {};
    size_t used = 0;
    const auto put = [&bytes, &used](uint8_t byte) {
        if (used < kKeyBytes)
            bytes[used++] = byte;
    };
    for (size_t index = 0; index < folded.size() && used < kKeyBytes; ++index) {
        const uint32_t unit = folded[index];
        if (unit < 0x80) {
            put(uint8_t(unit));
        } else if (unit < 0x800) {
            put(uint8_t(0xC0 | unit >> 6));
            put(uint8_t(0x80 | (unit & 0x3F)));
        } else {
            // Each half of a surrogate pair is written as a unit of its own, in three bytes. That
            // isn't valid UTF-8, but it keeps the key in the same order as the UTF-16 string
            // comparison used to settle ties.
            put(uint8_t(0xE0 | unit >> 12));
            put(uint8_t(0x80 | ((unit >> 6) & 0x3F)));
            put(uint8_t(0x80 | (unit & 0x3F)));
        }
    }
    // The first byte lands in the highest place, so comparing the numbers compares the bytes from
    // left to right. "ab" gives the rank 0x6162000000000000 and a rest of 0.
    uint64_t rank = 0, rest = 0;
    for (size_t index = 0; index < 8; ++index)
        rank = rank << 8 | bytes[index];
    // Six bytes: 48 bits, held exactly by a double.
    for (size_t index = 8; index < kKeyBytes; ++index)
        rest = rest << 8 | bytes[index];
    return {rank, double(rest)};
}

int compareKeys(const ns::TreeNode::SortKey& a, const ns::TreeNode::SortKey& b)
{
    // The value counts only when the ranks are equal, because it holds the later bytes. A result
    // of 0 leaves the decision to the whole names.
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    if (a.value != b.value)
        return a.value < b.value ? -1 : 1;
    return 0;
}

const KLContactsInfo* rowInfo(const ns::Object* object)
{
    // Null for a null object and for one that isn't a contact row, such as the connect action
    // item; callers use this to tell the two apart.
    return dynamic_cast<const KLContactsInfo*>(object);
}

const std::string* rowJid(const ns::Object* object)
{
    // Points into the buddy itself, so the result is good only while the row keeps that buddy. An
    // empty JID is answered as null, which keeps such rows out of the index.
    const KLContactsInfo* row = rowInfo(object);
    const KLBuddyAdapter* buddy = row ? row->buddy() : nullptr;
    return buddy && !buddy->m_jID.empty() ? &buddy->m_jID : nullptr;
}

std::u16string rowNameKey(const ns::Object* object)
{
    // A row without a buddy counts as having an empty name and so sorts before the named ones.
    const KLContactsInfo* row = rowInfo(object);
    const KLBuddyAdapter* buddy = row ? row->buddy() : nullptr;
    return ns::str::caseInsensitiveSortKey(buddy ? std::string_view(buddy->m_screenName) : std::string_view());
}

// Whether the row's name comes after a folded name. An ASCII name is
// compared as it folds, without making its key: a search over names that
// begin alike reads many of them.
bool rowNameAfter(const ns::Object* object, const std::u16string& folded)
{
    const KLContactsInfo* row = rowInfo(object);
    const KLBuddyAdapter* buddy = row ? row->buddy() : nullptr;
    const std::string_view name = buddy ? std::string_view(buddy->m_screenName) : std::string_view();
    // Only ASCII letters can be folded by the loop below; one byte outside that range sends the
    // whole name through the full folding.
    if (!std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return rowNameKey(object) > folded;
    // Must give the same order as comparing rowNameKey, or the binary search would disagree with
    // the sort. "Bob" against "bobby" agrees over three letters, and then 3 > 5 is false, so it
    // doesn't come after. An equal name doesn't either.
    const size_t common = std::min(name.size(), folded.size());
    for (size_t index = 0; index < common; ++index) {
        const char c = name[index];
        const char16_t unit = char16_t(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (unit != folded[index])
            return unit > folded[index];
    }
    return name.size() > folded.size();
}

} // namespace contacts_data_source

namespace cds = contacts_data_source;

KLContactsDataSource::~KLContactsDataSource()
{
    cleanUp();
}

// --- Lifecycle ---------------------------------------------------------------------------------------

void KLContactsDataSource::init()
{
    // Turned away once the source is cleaned up or already registered, so observers aren't added
    // twice and a finished source doesn't come back.
    if (cleanedUp_ || registered_)
        return;
    registerNotification();
    reloadAllContacts();
}

void KLContactsDataSource::cleanUp()
{
    // Set first, since reloadAllContacts checks it and then does nothing.
    cleanedUp_ = true;
    unregisterNotification();
    // The indexes hold bare node pointers, so they are emptied before the root lets its nodes go.
    rowsByJid_.clear();
    groupsById_.clear();
    root_.reset();
    insertGroups = nullptr;
    removeGroups = nullptr;
    reloadGroup = nullptr;
    removeContacts = nullptr;
    reloadContacts = nullptr;
    reloadSection = nullptr;
    reloadAllData = nullptr;
    reloadGroupDict_.clear();
    // Held apart from the tree so that it outlives rebuilds; releasing the root alone wouldn't
    // free it.
    cloudContactNode_.reset();
}

// --- The tree ----------------------------------------------------------------------------------------

ns::TreeNode* KLContactsDataSource::rootContactsNode()
{
    // Made on first use and then kept: a rebuild empties this same node, so pointers to the root
    // stay good until cleanUp.
    if (!root_)
        root_ = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value("root"));
    return root_.get();
}

KLContactsGroupInfo* KLContactsDataSource::groupInfoOf(const ns::TreeNode* node)
{
    // Sections and groups both carry a group info, with isGroupSection telling them apart; for a
    // contact row this is null. Other methods rely on that to know what kind of node they were
    // given.
    return node ? dynamic_cast<KLContactsGroupInfo*>(node->representedObject().objectPointer()) : nullptr;
}

ns::TreeNode* KLContactsDataSource::firstSection() const
{
    return root_ ? root_->childAt(0) : nullptr;
}

ns::TreeNode* KLContactsDataSource::lastSection() const
{
    // With just one section this is the same node as firstSection, so a caller that wants the
    // directory has to check the count first.
    return root_ && root_->childCount() > 0 ? root_->childAt(root_->childCount() - 1) : nullptr;
}

ns::Ref<ns::TreeNode> KLContactsDataSource::makeSection(const char* nameKey) const
{
    auto info = ns::make<KLContactsGroupInfo>();
    info->isGroupSection = true;
    info->name = cds::treeText(nameKey);
    return ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(info));
}

ns::Ref<ns::TreeNode> KLContactsDataSource::makeRow(const ns::Ref<KLBuddyAdapter>& buddy, int64_t groupType,
                                                    const std::string& buddyGroupId) const
{
    auto row = ns::make<KLContactsInfo>();
    row->initWithBuddy(buddy);
    row->groupType = groupType;
    row->buddyGroupId = buddyGroupId;
    auto node = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(row));
    // The key is set here so that a row can be compared in a search as soon as it is in a group.
    // The node is still loose: the caller adds it to a group and indexes it.
    node->setSortKey(cds::packedNameKey(cds::rowNameKey(row.get())));
    return node;
}

bool KLContactsDataSource::placeOf(const ns::TreeNode* node, TreePlace& place) const
{
    // A row's place, or a group's (row 0).
    const ns::TreeNode* group = node;
    // The sixth row of the third group in the second section gives section 1, group 2, row 5.
    place.row = 0;
    if (!groupInfoOf(node)) {
        group = node ? node->parentNode() : nullptr;
        place.row = group ? group->indexOfChild(node) : ns::NotFound;
    }
    const ns::TreeNode* section = group ? group->parentNode() : nullptr;
    // Refuses a node that isn't at the right depth under the present root: a section, a loose row,
    // or a group no longer in the tree. Callers can thus pass over index entries that aren't
    // shown.
    if (!section || section->parentNode() != root_.get() || place.row == ns::NotFound)
        return false;
    place.group = section->indexOfChild(group);
    place.section = root_->indexOfChild(section);
    return true;
}

// --- Indexes -----------------------------------------------------------------------------------------

void KLContactsDataSource::indexRow(ns::TreeNode* row)
{
    // The same person may have a row in several groups, so each JID keeps a list. Rows without a
    // JID are left out and can't be found by one.
    if (const std::string* jid = cds::rowJid(row->representedObject().objectPointer()))
        rowsByJid_[*jid].push_back(row);
}

void KLContactsDataSource::unindexRow(const ns::TreeNode* row)
{
    // Looks under the JID the row shows now, so call this before giving the row another buddy;
    // afterwards the old entry wouldn't be found.
    const std::string* jid = cds::rowJid(row->representedObject().objectPointer());
    const auto found = jid ? rowsByJid_.find(*jid) : rowsByJid_.end();
    if (found == rowsByJid_.end())
        return;
    std::vector<ns::TreeNode*>& rows = found->second;
    const auto at = std::find(rows.begin(), rows.end(), row);
    if (at != rows.end())
        rows.erase(at);
    // Lists that run empty are dropped, so people who have left the tree leave no keys behind.
    if (rows.empty())
        rowsByJid_.erase(found);
}

void KLContactsDataSource::indexGroup(ns::TreeNode* group)
{
    const KLContactsGroupInfo* info = groupInfoOf(group);
    if (!info)
        return;
    // Rows already in the group are indexed with it, which the kept cloud group needs when it
    // returns to a new tree. Calling this twice for one node would enter it twice.
    groupsById_[info->groupID].push_back(group);
    for (ns::TreeNode* row : group->childNodes())
        indexRow(row);
}

void KLContactsDataSource::unindexGroup(const ns::TreeNode* group)
{
    const KLContactsGroupInfo* info = groupInfoOf(group);
    if (!info)
        return;
    // Found by the info's present groupID, which must still be the one the group was indexed
    // under.
    if (const auto found = groupsById_.find(info->groupID); found != groupsById_.end()) {
        std::erase(found->second, group);
        if (found->second.empty())
            groupsById_.erase(found);
    }
    for (ns::TreeNode* row : group->childNodes())
        unindexRow(row);
}

std::vector<ns::TreeNode*> KLContactsDataSource::rowsOfJid(const std::string& jid) const
{
    const auto found = jid.empty() ? rowsByJid_.end() : rowsByJid_.find(jid);
    if (found == rowsByJid_.end())
        return {};
    // A copy, so callers may add or remove rows while walking it. It is in index order, not tree
    // order, which is why the lookups below compare places.
    std::vector<ns::TreeNode*> rows;
    rows.reserve(found->second.size());
    for (ns::TreeNode* row : found->second) {
        // A row whose buddy was swapped by someone else no longer counts.
        const std::string* shown = cds::rowJid(row->representedObject().objectPointer());
        if (shown && *shown == jid)
            rows.push_back(row);
    }
    return rows;
}

std::vector<ns::Ref<ns::TreeNode>> KLContactsDataSource::removeAllRows(ns::TreeNode* groupNode)
{
    // Takes the rows out of the index before they leave the group, and returns them owned so that
    // they live on for the caller. The group's contactsCount isn't touched;
    // updateGroupContactCount has to follow if no rows are added afterwards.
    std::vector<ns::Ref<ns::TreeNode>> rows;
    if (!groupNode)
        return rows;
    rows.reserve(groupNode->childCount());
    for (ns::TreeNode* row : groupNode->childNodes()) {
        unindexRow(row);
        rows.push_back(ns::protect(row));
    }
    groupNode->removeAllChildren();
    return rows;
}

// --- Settings ----------------------------------------------------------------------------------------

bool KLContactsDataSource::isSyncUserGroupON()
{
    // Without the app interface, this setting and the two below read as off.
    ICVPTAppAPI* app = KLPTHelper::getDARavApi();
    return app && app->IsSyncUserGroupOn();
}

bool KLContactsDataSource::isKeepCompanyContacts()
{
    ICVPTAppAPI* app = KLPTHelper::getDARavApi();
    return app && app->IsKeepCompanyContacts();
}

bool KLContactsDataSource::isAutoResponseOn()
{
    ICVPTAppAPI* app = KLPTHelper::getDARavApi();
    return app && app->IsAutoResponseOn();
}

bool KLContactsDataSource::isCloudContactsGroupHiddenOEX()
{
    return KLProductBuildMgr::isBuildForKeloUs();
}

int KLContactsDataSource::currentOperateType() const
{
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    return contacts ? contacts->currentOpeateType() : 0;
}

// --- Group identity ----------------------------------------------------------------------------------

ns::Ref<KLContactsGroupInfo> KLContactsDataSource::localGroupInfoForGroupId(const std::string& groupId)
{
    if (groupId.empty())
        return nullptr;
    KLMessengerAdapter* messenger = cds::treeMessenger();
    // An id may be an XMPP id or a core id; the XMPP id is tried first, and getBuddyGroupById
    // follows the same order.
    ns::Ref<KLBuddyGroupAdapter> group = messenger ? messenger->getBuddyGroupWithXmppID(groupId) : nullptr;
    if (!group && messenger)
        group = messenger->getBuddyGroupWithID(groupId);
    // With custom groups disabled, such a group resolves to nothing, so it can be neither inserted
    // nor found.
    if (group && group->isCustomGroup() && KLNewCommonAPI::isCustomContactGroupDisable())
        return nullptr;

    auto info = ns::make<KLContactsGroupInfo>();
    const auto resolve = [&info](int64_t type, const std::string& id, std::string name) {
        info->type = type;
        info->groupID = id;
        info->name = std::move(name);
    };
    // No core type is -1, so without a core group only the fixed ids can match below.
    const int32_t coreType = group ? group->m_type : -1;
    // The order of the cases matters. The fixed ids come before the test for a missing group, so
    // those groups can be shown even when the core has none; the cases after it read the group
    // freely. The cloud id matches only while isCloudContactsGroupHiddenOEX answers true, and
    // otherwise falls through to the later cases. Whatever nothing else claims ends in the company
    // group.
    if (groupId == kRequestGroupID)
        resolve(kTypeRequest, kRequestGroupID, cds::treeText(kRequestKey));
    else if (groupId == kCloudGroupID && isCloudContactsGroupHiddenOEX())
        resolve(kTypeCloud, kCloudGroupID, cds::treeText(kCloudKey));
    else if (groupId == kStarredGroupID || (group && coreType == cds::kCoreStarred))
        resolve(kTypeStarred, kStarredGroupID, cds::treeText(kStarredKey));
    else if ((group && coreType == cds::kCoreExternal) || groupId == kExternalGroupID)
        resolve(kTypeExternal, kExternalGroupID, cds::treeText(kExternalKey));
    else if ((group && coreType == cds::kCoreApps) || groupId == kAppsGroupID)
        resolve(kTypeApps, kAppsGroupID, kAppsName);
    else if (groupId == kCompanyGroupID)
        resolve(kTypeCompany, kCompanyGroupID, cds::treeText(kCompanyKey));
    else if (groupId == kRoomsGroupID)
        resolve(kTypeRooms, kRoomsGroupID, cds::treeText(kRoomsKey));
    else if (groupId == kRoomDevicesGroupID)
        resolve(kTypeRoomDevices, kRoomDevicesGroupID, cds::treeText(kRoomDevicesKey));
    else if (!group)
        return nullptr;
    else if (cds::isRoomsGroup(*group))
        resolve(kTypeRooms, kRoomsGroupID, cds::treeText(kRoomsKey));
    else if (coreType == cds::kCoreAutoAnswer)
        resolve(kTypeAutoAnswer, groupId, cds::treeText(kAutoAnswerKey));
    else if (coreType == cds::kCoreCustom)
        resolve(kTypeCustom, group->xmppID, group->m_gName);
    else if (isSyncUserGroupON() && (!isKeepCompanyContacts() || !cds::isFoldedDirectoryType(coreType))) {
        // Reached with synchronisation on, and for types 1, 2 and 5 only when company contacts
        // aren't kept. A type 5 group becomes the phone contacts here, but with company contacts
        // kept it goes to the company group instead.
        if (coreType == cds::kCorePhone)
            resolve(kTypePhoneContacts, groupId, cds::treeText(kPhoneContactsKey));
        else
            resolve(kTypeSyncGroup, groupId, group->m_gName);
    } else {
        resolve(kTypeCompany, kCompanyGroupID, cds::treeText(kCompanyKey));
    }
    // The core group's size for now; updateGroupContactCount replaces it with the number of rows
    // once they are added.
    info->contactsCount = group ? int64_t(group->m_buddies.size()) : 0;
    if (group) {
        // These name the core group that was looked up, whereas groupID may be the shared id of
        // the group it was folded into.
        info->xmppGroupID = group->xmppID;
        info->indexGroupID = group->m_gID;
    }
    return info;
}

std::string KLContactsDataSource::localGroupIDForGroup(const KLBuddyGroupAdapter* group)
{
    if (!group)
        return {};
    // Tested before the switch, since a room group of type 3 would otherwise fall to the default
    // and keep its own id.
    if (cds::isRoomsGroup(*group))
        return kRoomsGroupID;
    if (!isSyncUserGroupON() && cds::isFoldedDirectoryType(group->m_type))
        return kCompanyGroupID;
    switch (group->m_type) {
    case cds::kCoreApps:
        return kAppsGroupID;
    case cds::kCoreExternal:
        return kExternalGroupID;
    case cds::kCoreStarred:
        return kStarredGroupID;
    case cds::kCoreCustom:
        return group->xmppID;
    default:
        return group->m_gID;
    }
}

ns::Ref<KLBuddyGroupAdapter> KLContactsDataSource::getBuddyGroupById(const std::string& groupId)
{
    if (groupId.empty())
        return nullptr;
    if (groupId == kRequestGroupID && KLNewCommonAPI::chatDisable()) {
        auto placeholder = ns::make<KLBuddyGroupAdapter>();
        placeholder->m_gID = kRequestGroupID;
        return placeholder;
    }
    KLMessengerAdapter* messenger = cds::treeMessenger();
    if (!messenger)
        return nullptr;
    ns::Ref<KLBuddyGroupAdapter> group = messenger->getBuddyGroupWithXmppID(groupId);
    if (!group)
        group = messenger->getBuddyGroupWithID(groupId);
    if (group && group->isCustomGroup() && KLNewCommonAPI::isCustomContactGroupDisable())
        return nullptr;
    return group;
}

ns::TreeNode* KLContactsDataSource::getGroupNodeByID(const std::string& groupId)
{
    // The id is resolved first, so the id of a core group that was folded away finds the group
    // that took it in: a directory group's id leads to the company node while synchronisation is
    // off.
    const ns::Ref<KLContactsGroupInfo> resolved = localGroupInfoForGroupId(groupId);
    const auto found = resolved ? groupsById_.find(resolved->groupID) : groupsById_.end();
    if (found == groupsById_.end())
        return nullptr;
    ns::TreeNode* first = nullptr;
    TreePlace firstPlace;
    for (ns::TreeNode* node : found->second) {
        TreePlace place;
        // Of several nodes with the id, the topmost in the tree wins. firstPlace is read only once
        // first is set.
        if (placeOf(node, place) && (!first || place < firstPlace)) {
            first = node;
            firstPlace = place;
        }
    }
    return first;
}

ns::TreeNode* KLContactsDataSource::getContactNodeByID(const std::string& jid) const
{
    ns::TreeNode* first = nullptr;
    TreePlace firstPlace;
    // A person can have several rows; the one nearest the top is chosen. Someone both starred and
    // in the company group is found among the starred, since that section comes first.
    for (ns::TreeNode* row : rowsOfJid(jid)) {
        TreePlace place;
        if (placeOf(row, place) && (!first || place < firstPlace)) {
            first = row;
            firstPlace = place;
        }
    }
    return first;
}

ns::TreeNode* KLContactsDataSource::getContactNodeByID(const std::string& jid, const ns::TreeNode* groupNode) const
{
    if (!groupNode)
        return nullptr;
    ns::TreeNode* first = nullptr;
    // Starts at NotFound, so that the first real index is smaller and gets taken.
    size_t firstIndex = ns::NotFound;
    for (ns::TreeNode* row : rowsOfJid(jid)) {
        if (row->parentNode() != groupNode)
            continue;
        const size_t index = groupNode->indexOfChild(row);
        if (index < firstIndex) {
            first = row;
            firstIndex = index;
        }
    }
    return first;
}

bool KLContactsDataSource::groupContainBuddy(const ns::TreeNode* groupNode, const std::string& jid) const
{
    if (!groupNode)
        return false;
    // Walks the person's few rows, not the group's many, so the cost doesn't grow with the size of
    // the group.
    for (ns::TreeNode* row : rowsOfJid(jid)) {
        if (row->parentNode() == groupNode)
            return true;
    }
    return false;
}

// --- Placing groups and rows -------------------------------------------------------------------------

ns::TreeNode* KLContactsDataSource::insertGroupWithID(const std::string& groupId, bool doUIChange)
{
    if (groupId.empty())
        return nullptr;
    // A group that is already shown is handed back as it is, without a UI call. This is what lets
    // several core groups with the same local id share one node.
    if (ns::TreeNode* existing = getGroupNodeByID(groupId))
        return existing;
    const ns::Ref<KLContactsGroupInfo> info = localGroupInfoForGroupId(groupId);
    return info ? insertGroupInfo(info, doUIChange) : nullptr;
}

ns::TreeNode* KLContactsDataSource::insertGroupInfo(const ns::Ref<KLContactsGroupInfo>& info, bool doUIChange)
{
    if (!info)
        return nullptr;
    // Doesn't look for an existing group of the same id; insertGroupWithID does that before it
    // comes here.
    ns::TreeNode* root = rootContactsNode();
    // Without the My Groups section there is no tree to place a group in
    // (a rebuild always makes it first).
    if (root->isLeaf())
        return nullptr;
    const bool inMyGroups = (info->type >= kTypeStarred && info->type <= kTypeApps) || info->type == kTypeCloud;
    // A rebuild drops an empty directory section, so the first group that needs it brings it back.
    // Without this, lastSection would be My Groups and the group would land there.
    if (!inMyGroups && root->childCount() == 1)
        root->addChild(makeSection(kCompanyDirectoryKey));
    ns::TreeNode* section = inMyGroups ? firstSection() : lastSection();

    // Groups stand by type, then by name regardless of case. Between "Design" and "Sales" of the
    // same type, "Marketing" stops at "Sales" and gets index 1; an equal name goes after the one
    // already there. This counts on the siblings being in that order.
    const ns::TreeNode::ObjectList siblings = section->childObjects();
    size_t index = 0;
    for (; index < siblings.size(); ++index) {
        const auto* sibling = dynamic_cast<const KLContactsGroupInfo*>(siblings[index]);
        if (!sibling)
            continue;
        if (sibling->type > info->type)
            break;
        if (sibling->type == info->type && ns::str::caseInsensitiveCompare(sibling->name, info->name) == ns::OrderedDescending)
            break;
    }
    auto node = ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(info));
    section->insertChild(node, index);
    // Has to follow each insertion of a group, or getGroupNodeByID would miss it and a second node
    // could be made.
    indexGroup(node.get());
    if (doUIChange && insertGroups) {
        // The callback is outside code that may drop the last reference to this source, so it is
        // held until the call returns.
        auto protect = ns::protect(this);
        insertGroups({node}, ns::IndexSet(index), currentOperateType());
    }
    return node.get();
}

void KLContactsDataSource::addBuddies(const std::vector<ns::Ref<KLBuddyAdapter>>& buddies, ns::TreeNode* groupNode,
                                      bool doUIChange)
{
    // Only widens the element type; the other overload does the work.
    addBuddies(std::vector<ns::Ref<ns::Object>>(buddies.begin(), buddies.end()), groupNode, doUIChange);
}

void KLContactsDataSource::addBuddies(const std::vector<ns::Ref<ns::Object>>& items, ns::TreeNode* groupNode,
                                      bool doUIChange)
{
    // A null group is ignored, so callers may pass on the result of an insertion that found
    // nothing to insert.
    KLContactsGroupInfo* info = groupInfoOf(groupNode);
    if (!groupNode)
        return;
    if (info && info->type == kTypeCloud) {
        for (const ns::Ref<ns::Object>& item : items) {
            if (auto cloud = std::dynamic_pointer_cast<KLSipContactItem>(item)) {
                auto row = ns::make<KLContactsInfo>();
                row->initWithCloudBuddy(cloud);
                row->groupType = kTypeCloud;
                row->buddyGroupId = kCloudGroupID;
                groupNode->addChild(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(row)));
                continue;
            }
            // Anything else (the connect action item) brings the whole
            // list in as plain rows.
            for (const ns::Ref<ns::Object>& plain : items)
                groupNode->addChild(ns::TreeNode::treeNodeWithRepresentedObject(ns::Value(plain)));
        }
    } else {
        const int64_t type = info ? info->type : 0;
        // Rows carry the group's XMPP id, not its local groupID; without a group info it is empty.
        const std::string groupXmpp = info ? info->xmppGroupID : std::string();
        for (const ns::Ref<ns::Object>& item : items) {
            auto buddy = std::dynamic_pointer_cast<KLBuddyAdapter>(item);
            // Items that aren't buddies, or have no JID, are passed over. The rest are appended
            // without looking for a row the person may already have, so groupContainBuddy is the
            // check to make beforehand.
            if (!buddy || buddy->m_jID.empty())
                continue;
            ns::Ref<ns::TreeNode> row = makeRow(buddy, type, groupXmpp);
            groupNode->addChild(row);
            indexRow(row.get());
        }
    }
    // Counted here as well as in the sort, because the sort returns early for an empty group and
    // for one that begins with something other than a contact row.
    updateGroupContactCount(groupNode);
    sortContactByGroupNode(groupNode);
    if (doUIChange && reloadGroup) {
        // Sorted and counted before the UI hears of it, so the callback sees the group in its
        // final state. The source is held meanwhile, as in insertGroupInfo.
        auto protect = ns::protect(this);
        reloadGroup(groupNode, currentOperateType());
    }
}

ns::TreeNode* KLContactsDataSource::addContactsInGroupId(const std::string& groupId,
                                                         const std::vector<ns::Ref<KLBuddyAdapter>>& buddies)
{
    // The node is null when the id can't be resolved; addBuddies then does nothing, and the caller
    // gets the null.
    ns::TreeNode* node = insertGroupWithID(groupId, false);
    addBuddies(buddies, node, false);
    return node;
}

ns::TreeNode* KLContactsDataSource::addContactsInGroup(const KLBuddyGroupAdapter* group,
                                                       const std::vector<ns::Ref<KLBuddyAdapter>>& buddies)
{
    return group ? addContactsInGroupId(group->getGroupID(), buddies) : nullptr;
}

// --- Order and counts --------------------------------------------------------------------------------

void KLContactsDataSource::sortGroupBySectionNode(ns::TreeNode* sectionNode)
{
    // Each group's folded name is made once and looked up while sorting, instead of being folded
    // again for each comparison. The pair compares the type first and the name only between equal
    // types, the same order insertGroupInfo keeps.
    const auto sortSection = [](ns::TreeNode* section) {
        std::unordered_map<const ns::TreeNode*, std::pair<int64_t, std::u16string>> keys;
        keys.reserve(section->childCount());
        for (ns::TreeNode* group : section->childNodes()) {
            const KLContactsGroupInfo* info = groupInfoOf(group);
            keys.emplace(group, std::make_pair(info ? info->type : 0,
                                               ns::str::caseInsensitiveSortKey(info ? info->name : std::string())));
        }
        section->sortChildren([&keys](const ns::TreeNode& a, const ns::TreeNode& b) { return keys[&a] < keys[&b]; });
    };
    // Given a node, only that section is sorted, and a node that isn't a section is left alone.
    // Null means every section.
    if (sectionNode) {
        const KLContactsGroupInfo* info = groupInfoOf(sectionNode);
        if (info && info->isGroupSection)
            sortSection(sectionNode);
        return;
    }
    if (root_) {
        for (ns::TreeNode* section : root_->childNodes())
            sortSection(section);
    }
}

void KLContactsDataSource::sortContactByGroupNode(ns::TreeNode* node)
{
    // The scope follows the node: null sorts the rows of all groups, a section those of its
    // groups, and a group just its own.
    if (!node) {
        if (!root_)
            return;
        for (ns::TreeNode* section : root_->childNodes()) {
            for (ns::TreeNode* group : section->childNodes())
                sortGroupContactByNode(group);
        }
        return;
    }
    const KLContactsGroupInfo* info = groupInfoOf(node);
    if (info && info->isGroupSection) {
        for (ns::TreeNode* group : node->childNodes())
            sortGroupContactByNode(group);
        return;
    }
    sortGroupContactByNode(node);
}

void KLContactsDataSource::sortGroupContactByNode(ns::TreeNode* groupNode)
{
    // Judged by the first row only: a group that begins with an action item keeps its order.
    if (!groupNode || groupNode->isLeaf() || !cds::rowInfo(groupNode->childObjects().front()))
        return;
    // Each row's folded name is made once; its packed form becomes the
    // row's sort key, which later insertions search.
    const ns::TreeNode::ObjectList objects = groupNode->childObjects();
    std::unordered_map<const ns::TreeNode*, std::u16string> names;
    names.reserve(objects.size());
    size_t index = 0;
    for (ns::TreeNode* row : groupNode->childNodes()) {
        std::u16string name = cds::rowNameKey(objects[index++]);
        row->setSortKey(cds::packedNameKey(name));
        names.emplace(row, std::move(name));
    }
    // The short keys settle most comparisons cheaply; whole names are compared only when the keys
    // agree. insertionIndexFor searches by this same rule, so the two must change together.
    groupNode->sortChildren([&names](const ns::TreeNode& a, const ns::TreeNode& b) {
        const int byKey = cds::compareKeys(a.sortKey(), b.sortKey());
        return byKey != 0 ? byKey < 0 : names[&a] < names[&b];
    });
    updateGroupContactCount(groupNode);
}

void KLContactsDataSource::updateGroupContactCount(ns::TreeNode* groupNode)
{
    KLContactsGroupInfo* info = groupInfoOf(groupNode);
    // Nodes without a group info, contact rows among them, have no count to keep.
    if (!info)
        return;
    const size_t rows = groupNode->childCount();
    // The connect action item alone is no contact.
    if (info->type == kTypeCloud && rows == 1 &&
        dynamic_cast<const KLContactActionItem*>(groupNode->childObjects().front())) {
        info->contactsCount = 0;
        return;
    }
    info->contactsCount = int64_t(rows);
}

size_t KLContactsDataSource::insertionIndexFor(const ns::TreeNode* groupNode, const std::u16string& nameKey) const
{
    // Expects a name already folded as rowNameKey folds it, and returns the index at which a new
    // row keeps the group in order.
    const ns::TreeNode::ObjectList objects = groupNode->childObjects();
    const size_t count = objects.size();
    const KLContactsGroupInfo* info = groupInfoOf(groupNode);
    // The cloud-contacts group may hold rows of no buddy: walked in order.
    if (info && info->type == kTypeCloud) {
        // Rows that aren't contacts are stepped over and the newcomer goes right after the last
        // contact that doesn't follow it. With "bob" and then an action item, "carl" gets index 1,
        // before the item. With no contact at all it goes to the end.
        size_t after = count;
        for (size_t index = 0; index < count; ++index) {
            if (!cds::rowInfo(objects[index]))
                continue;
            if (cds::rowNameKey(objects[index]) > nameKey)
                return index;
            after = index + 1;
        }
        return after;
    }
    // The rows are in name order: a binary search for the first row whose
    // name is greater (rows with an equal name stay before the newcomer).
    // A row's key decides where it differs from the new name's; the whole
    // names decide where the keys agree (names that begin alike).
    const ns::TreeNode::SortKey key = cds::packedNameKey(nameKey);
    const ns::TreeNode::KeyList keys = groupNode->childSortKeys();
    size_t low = 0, high = count;
    // In "ann", "bob", "bob", "cid", a new "bob" first looks at index 2, which isn't greater, then
    // at index 3, which is, and ends at 3. It needs rows sorted by sortGroupContactByNode with
    // their keys set; on unsorted rows the result means nothing.
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const int byKey = cds::compareKeys(keys[middle], key);
        const bool greater = byKey != 0 ? byKey > 0 : cds::rowNameAfter(objects[middle], nameKey);
        if (greater)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// --- Lists -------------------------------------------------------------------------------------------

std::vector<ns::Ref<KLBuddyAdapter>> KLContactsDataSource::getStarredBuddies()
{
    KLMessengerAdapter* messenger = cds::treeMessenger();
    KLUserModule* users = KLUserModule::shareInstance();
    if (!messenger || !users)
        return {};
    // A failed request counts as no starred sessions.
    const std::vector<std::string> sessions = messenger->getAllStarredSession(nullptr).value_or(std::vector<std::string>{});
    const std::string myJid = messenger->getMySelfJID();
    std::vector<ns::Ref<KLBuddyAdapter>> buddies;
    for (const std::string& session : sessions) {
        ns::Ref<KLBuddyAdapter> buddy = users->getBuddyByJId(session);
        // A starred session that isn't a known person gives no buddy and is skipped, as is the
        // user's own entry.
        if (buddy && buddy->m_jID != myJid)
            buddies.push_back(std::move(buddy));
    }
    return buddies;
}

std::vector<ns::Ref<ns::Object>> KLContactsDataSource::getSipContactBuddies()
{
    KLSipContactMgr* cloud = KLSipContactMgr::shareCloudContactMgr();
    std::vector<ns::Ref<ns::Object>> items;
    auto connect = ns::make<KLContactActionItem>();
    connect->title = cds::treeText(kConnectContactBookKey);
    // Needs this source to be owned by a shared pointer already. The action reaches the source
    // through the target it is handed and captures nothing.
    connect->setTarget(shared_from_this());
    connect->setAction([](ns::Object* target, KLContactActionItem*) {
        if (auto* self = dynamic_cast<KLContactsDataSource*>(target))
            self->jumpToWebToAddAuth();
    });
    // Gives what the contact manager holds at this moment, or the connect item when that is
    // nothing.
    const auto takeCurrent = [&] {
        const std::vector<ns::Ref<KLSipContactItem>> current =
            cloud ? cloud->getCurrentCloudContats() : std::vector<ns::Ref<KLSipContactItem>>{};
        if (current.empty())
            items.push_back(connect);
        else
            items.assign(current.begin(), current.end());
    };
    // The contacts at hand are taken before new ones are requested, so the list is ready at once.
    // When access to both services is granted, only Google's contacts are requested.
    if (KLPTUIApi::hasAccessGoogleContactPermissions()) {
        takeCurrent();
        if (cloud)
            cloud->retrieveAllContacts(KLSipContactMgr::kSourceGoogle);
    } else if (KLPTUIApi::hasAccessOutLookContactPermissions()) {
        takeCurrent();
        if (cloud)
            cloud->retrieveAllContacts(KLSipContactMgr::kSourceOutlook);
    } else {
        items.push_back(connect);
    }
    // Takes the connect item out again, so with no cloud contacts the caller gets an empty list.
    updateContactsItemArrayOEX(items);
    return items;
}

void KLContactsDataSource::updateContactsItemArrayOEX(std::vector<ns::Ref<ns::Object>>& items)
{
    const std::string title = cds::treeText(kConnectContactBookKey);
    // Recognised by its translated title, and only the first match is removed; other action items
    // stay.
    const auto found = std::find_if(items.begin(), items.end(), [&title](const ns::Ref<ns::Object>& item) {
        const auto* action = dynamic_cast<const KLContactActionItem*>(item.get());
        return action && action->title == title;
    });
    if (found != items.end())
        items.erase(found);
}

void KLContactsDataSource::refreshBuddyByJIds(const std::vector<std::string>& jids)
{
    // An empty list makes no request.
    if (jids.empty())
        return;
    if (KLMessengerAdapter* messenger = cds::treeMessenger())
        messenger->refreshBuddyVCards(jids, false);
}

void KLContactsDataSource::jumpToWebToAddAuth()
{
    if (KLSipContactMgr* cloud = KLSipContactMgr::shareCloudContactMgr())
        cloud->jumpToWebToAddAuth();
}

// --- The full rebuild --------------------------------------------------------------------------------

void KLContactsDataSource::reloadAllContacts()
{
    if (cleanedUp_)
        return;
    // reloadAllData at the end may drop the last reference to this source, which must live until
    // then.
    auto protect = ns::protect(this);
    ns::TreeNode* root = rootContactsNode();
    // The nodes go, so the indexes that point to them must be emptied too before anything is
    // looked up. The cloud group survives, because cloudContactNode_ holds it.
    root->removeAllChildren();
    rowsByJid_.clear();
    groupsById_.clear();
    reloadGroupDict_.clear();

    // Both sections come first and in this order, because insertGroupInfo places groups in the
    // first or the last one and refuses to work without any.
    root->addChild(makeSection(kMyGroupsKey));
    root->addChild(makeSection(kCompanyDirectoryKey));

    // Shown even when nobody is starred, as the group is inserted whatever the list holds; the
    // same goes for the external group below.
    addContactsInGroupId(kStarredGroupID, getStarredBuddies());

    // From the second rebuild on, the cloud group is put back with its rows, collapsed, without
    // fetching them again. It goes in without insertGroupInfo, so it has to be indexed by hand.
    if (cloudContactNode_) {
        if (KLContactsGroupInfo* info = groupInfoOf(cloudContactNode_.get()))
            info->isExpand = false;
        firstSection()->addChild(cloudContactNode_);
        indexGroup(cloudContactNode_.get());
    } else {
        std::vector<ns::Ref<ns::Object>> cloudItems = getSipContactBuddies();
        ns::TreeNode* cloud = insertGroupWithID(kCloudGroupID, false);
        addBuddies(cloudItems, cloud, false);
        // Keeps the node alive through the next rebuild. It stays null when the cloud id doesn't
        // resolve, and the next rebuild then tries again.
        cloudContactNode_ = cloud ? ns::protect(cloud) : nullptr;
    }

    KLMessengerAdapter* messenger = cds::treeMessenger();
    const ns::Ref<KLBuddyGroupAdapter> external = messenger ? messenger->getBuddyGroupByType(cds::kCoreExternal) : nullptr;
    addContactsInGroupId(kExternalGroupID, external ? external->m_buddies : std::vector<ns::Ref<KLBuddyAdapter>>{});

    if (const ns::Ref<KLBuddyGroupAdapter> apps = messenger ? messenger->getBuddyGroupByType(cds::kCoreApps) : nullptr)
        addContactsInGroupId(kAppsGroupID, apps->m_buddies);

    if (KLNewCommonAPI::chatDisable() && messenger) {
        KLUserModule* users = KLUserModule::shareInstance();
        std::vector<ns::Ref<KLBuddyAdapter>> requesters;
        std::unordered_set<std::string> collected;
        int64_t unread = 0;
        const uint32_t count = messenger->getSubscribeRequestCount();
        for (uint32_t index = 0; index < count; ++index) {
            const ns::Ref<KLSubscribeRequestAdapter> request = messenger->getSubscribeRequestAt(index);
            // Only requests received and still unanswered make a row; sent or settled ones are
            // passed over.
            if (!request || request->requestStatus != KLSubscribeRequestAdapter::kPending ||
                request->requestType != KLSubscribeRequestAdapter::kReceived)
                continue;
            ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyCreateIfNotExistByJID(request->requestID) : nullptr;
            // One row per person; the first request of each counts.
            if (!buddy || !collected.insert(buddy->m_jID).second)
                continue;
            unread += request->isRead() ? 0 : 1;
            requesters.push_back(std::move(buddy));
        }
        if (!requesters.empty()) {
            // The info is built by hand because it carries the unread count, which
            // localGroupInfoForGroupId doesn't fill in.
            auto info = ns::make<KLContactsGroupInfo>();
            info->groupID = kRequestGroupID;
            info->name = cds::treeText(kRequestKey);
            info->type = kTypeRequest;
            info->unreadCount = unread;
            addBuddies(requesters, insertGroupInfo(info, false), false);
        }
    }

    if (isAutoResponseOn()) {
        const ns::Ref<KLBuddyGroupAdapter> autoAnswer =
            messenger ? messenger->getBuddyGroupByType(cds::kCoreAutoAnswer) : nullptr;
        // Unlike the starred group, this one appears only when it has members.
        if (autoAnswer && autoAnswer->getBuddyCount() > 0)
            addContactsInGroup(autoAnswer.get(), autoAnswer->m_buddies);
    }

    if (messenger) {
        // Room groups that resolve to the same local id gather in one node, since
        // insertGroupWithID returns the one already there.
        for (const ns::Ref<KLBuddyGroupAdapter>& rooms : messenger->getRoomsGroups())
            addContactsInGroup(rooms.get(), rooms ? rooms->m_buddies : std::vector<ns::Ref<KLBuddyAdapter>>{});
        const std::vector<ns::Ref<KLBuddyAdapter>> devices = messenger->getRoomDevices();
        if (!devices.empty())
            addContactsInGroupId(kRoomDevicesGroupID, devices);
    }

    const bool syncUserGroups = isSyncUserGroupON();
    // Zero without a messenger, so the loops below, which use it unchecked, don't run.
    const uint32_t groupCount = messenger ? messenger->getBuddyGroupCount() : 0;
    if (syncUserGroups) {
        // These types are skipped because they are handled elsewhere in this method, except
        // directory types 1 and 2, which get no group of their own here. Custom groups aren't in
        // the list and so come in through this loop.
        static constexpr int32_t kNotSynchronised[] = {cds::kCoreExternal, cds::kCoreDirectory1, cds::kCoreDirectory2,
                                                      cds::kCoreStarred,  cds::kCorePhone,      cds::kCoreAutoAnswer,
                                                      cds::kCoreRooms,    cds::kCoreApps};
        for (uint32_t index = 0; index < groupCount; ++index) {
            const ns::Ref<KLBuddyGroupAdapter> group = messenger->getBuddyGroupAt(index);
            if (!group || std::ranges::find(kNotSynchronised, group->m_type) != std::end(kNotSynchronised) ||
                cds::isKLRoomGroup(*group))
                continue;
            addContactsInGroup(group.get(), group->m_buddies);
        }
        const ns::Ref<KLBuddyGroupAdapter> phone = messenger ? messenger->getBuddyGroupByType(cds::kCorePhone) : nullptr;
        // Where the phone group lands depends on the settings: with company contacts kept, it
        // resolves to the company group, and the company people below join the same node.
        if (phone && phone->getBuddyCount() > 0)
            addContactsInGroup(phone.get(), phone->m_buddies);
    }
    if (!syncUserGroups || isKeepCompanyContacts()) {
        // With synchronisation on, the loop above has already added the custom groups; adding them
        // here too would double their rows.
        if (!syncUserGroups) {
            for (uint32_t index = 0; index < groupCount; ++index) {
                const ns::Ref<KLBuddyGroupAdapter> group = messenger->getBuddyGroupAt(index);
                if (group && group->m_type == cds::kCoreCustom)
                    addContactsInGroup(group.get(), group->m_buddies);
            }
        }
        KLUserModule* users = KLUserModule::shareInstance();
        std::vector<ns::Ref<KLBuddyAdapter>> company;
        if (messenger && users) {
            for (const std::string& jid : messenger->getCompanyBuddies()) {
                // People the user module doesn't know are left out, and if none remain no company
                // group is made.
                if (ns::Ref<KLBuddyAdapter> buddy = users->getBuddyByJId(jid))
                    company.push_back(std::move(buddy));
            }
        }
        if (!company.empty())
            addContactsInGroupId(kCompanyGroupID, company);
    }

    // The directory section goes when it shows no row.
    if (ns::TreeNode* directory = root->childCount() > 1 ? lastSection() : nullptr) {
        // Rows are counted over all the section's groups: three empty groups take it away, while a
        // single row in one of them keeps all three. The check for more than one section protects
        // My Groups from being removed.
        size_t rows = 0;
        for (ns::TreeNode* group : directory->childNodes())
            rows += group->childCount();
        if (rows == 0) {
            // The groups leave the index before the section is removed, while their nodes are
            // still alive.
            for (ns::TreeNode* group : directory->childNodes())
                unindexGroup(group);
            root->removeChild(directory);
        }
    }

    // Sorts every group once more and refreshes the row keys and counts, which also covers the
    // kept cloud group, since that didn't pass through addBuddies.
    sortContactByGroupNode(nullptr);
    // Everything above was added with doUIChange false, so the UI hears of the rebuild once, when
    // the tree is complete.
    if (reloadAllData)
        reloadAllData();
}
