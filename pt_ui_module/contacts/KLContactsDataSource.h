#pragma once
// KLContactsDataSource: the tree behind the Contacts tab's directory
// outline. The root ("root") holds the My Groups section, then (while it
// has rows) the Company Directory section; each section holds its contact
// groups (KLContactsGroupInfo) ordered by type, then by name ignoring
// case; each group holds one row per contact (KLContactsInfo) ordered by
// screen name ignoring case, or, in the cloud-contacts group, the phone
// contacts or the connect action item.
//
// The Contacts tab controller makes one data source (init builds the tree
// at once), sets the seven change blocks and reads the tree; it never
// edits it. From then on the data source follows the buddy cache, the
// contacts module and the starred-session notifications by itself,
// changing the tree in place and telling the controller through the
// blocks (a block that is not set is not called). Group reloads are
// coalesced per group (one at once, one more 2.0 s later at most) and the
// starred group is rebuilt 1.0 s after the last request of a burst.
//
// Rows are found by JID and groups by identifier through indexes kept
// beside the tree, and a row is put among its group's rows by a binary
// search of the rows' sort keys, so no single change walks a group.
// cleanUp (the destructor runs it too) ends every registration and
// cancels the work still waiting, which then does nothing. Main thread
// only.

#include "ns/IndexSet.h"
#include "ns/Object.h"
#include "ns/String.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace ns {
class Notification;
class TreeNode;
}
class KLBuddyAdapter;
class KLBuddyGroupAdapter;
class KLContactsGroupInfo;

class KLContactsDataSource : public ns::Object {
public:
    // --- Local group identifiers -----------------------------------------------------------
    static constexpr const char* kRequestGroupID = "#CONTACTS_REQUEST#";
    static constexpr const char* kStarredGroupID = "#CONTACTS_STARRED#";
    static constexpr const char* kExternalGroupID = "#CONTACTS_EXTERNAL#";
    static constexpr const char* kAppsGroupID = "#CONTACTS_APPS#";
    static constexpr const char* kCompanyGroupID = "#COMPANY_CONTACTS#";
    static constexpr const char* kRoomsGroupID = "#ROOMS#";
    static constexpr const char* kRoomDevicesGroupID = "#ROOM_DEVICES#";
    static constexpr const char* kCloudGroupID = "#Cloud_Contacts#";

    // --- Group types (KLContactsGroupInfo::type) --------------------------------------------
    enum GroupType : int64_t {
        kTypeStarred = 1,
        kTypeCustom = 2,
        kTypeExternal = 3,
        kTypeRequest = 4,
        kTypeAutoAnswer = 5,
        kTypeApps = 6,
        kTypeRooms = 7,
        kTypeRoomDevices = 8,
        kTypeCompany = 9,
        kTypeSyncGroup = 10,
        kTypePhoneContacts = 11,
        kTypeCloud = 12,
    };

    // --- Texts ------------------------------------------------------------------------------
    static constexpr const char* kMyGroupsKey = "LN_My_Groups_43362";
    static constexpr const char* kCompanyDirectoryKey = "LN_Company_Directory_43362";
    static constexpr const char* kStarredKey = "LN_Starred_NewIM";
    static constexpr const char* kExternalKey = "LN_Contact_External_43362";
    static constexpr const char* kRequestKey = "LN_Contact_Request_NewIM";
    static constexpr const char* kAutoAnswerKey = "Auto Answer Group";
    // The apps group's name is shown as it stands.
    static constexpr const char* kAppsName = "Apps";
    static constexpr const char* kRoomsKey = "Kelo Rooms";
    static constexpr const char* kRoomDevicesKey = "LN_Room_Systems_92048";
    static constexpr const char* kCompanyKey = "Company Contacts";
    static constexpr const char* kPhoneContactsKey = "Phone Contacts";
    static constexpr const char* kCloudKey = "Cloud Contacts";
    static constexpr const char* kConnectContactBookKey = "LN_Sip_Connect_ContactBook_58882";

    // --- Coalescing -------------------------------------------------------------------------
    // A group reloaded within this many seconds of its last reload waits
    // until this long after the request.
    static constexpr double kGroupReloadWindow = 2.0;
    // The starred group is rebuilt this long after the last request.
    static constexpr double kStarredRebuildDelay = 1.0;

    // --- The controller's blocks ------------------------------------------------------------
    // (inserted group nodes, their indexes in their section, the contacts
    // module's current operation type).
    using InsertGroupsBlock =
        std::function<void(const std::vector<ns::Ref<ns::TreeNode>>& groups, const ns::IndexSet& indexes, int type)>;
    // (removed group nodes, their former indexes).
    using RemoveGroupsBlock =
        std::function<void(const std::vector<ns::Ref<ns::TreeNode>>& groups, const ns::IndexSet& indexes)>;
    // (group node, operation type).
    using ReloadGroupBlock = std::function<void(ns::TreeNode* group, int type)>;
    // (group node, removed row nodes, their former indexes in the group).
    using RemoveContactsBlock = std::function<void(ns::TreeNode* group, const std::vector<ns::Ref<ns::TreeNode>>& rows,
                                                   const ns::IndexSet& indexes)>;
    using ReloadContactsBlock = std::function<void(ns::TreeNode* row)>;
    using ReloadSectionBlock = std::function<void(ns::TreeNode* section)>;
    using ReloadAllDataBlock = std::function<void()>;

    InsertGroupsBlock insertGroups;
    RemoveGroupsBlock removeGroups;
    ReloadGroupBlock reloadGroup;
    RemoveContactsBlock removeContacts;
    ReloadContactsBlock reloadContacts;
    ReloadSectionBlock reloadSection;
    ReloadAllDataBlock reloadAllData;

    // One group's reload record: when it was last reloaded (seconds since
    // 1970 on the run loop's clock) and whether a delayed reload waits.
    struct ReloadRecord {
        std::optional<double> date;
        bool delayExecute = false;
    };

    KLContactsDataSource() = default;
    ~KLContactsDataSource() override;

    // --- Lifecycle --------------------------------------------------------------------------
    // Registers the listeners and observers, then builds the tree.
    void init();
    // Ends every registration, cancels the waiting work, and lets the
    // tree, the blocks, the reload records and the cloud-contacts group go.
    void cleanUp();
    bool isCleanedUp() const { return cleanedUp_; }

    // --- The tree ---------------------------------------------------------------------------
    // Made on first use and kept for the data source's life.
    ns::TreeNode* rootContactsNode();
    // The full rebuild; reloadAllData when done.
    void reloadAllContacts();
    // The cloud-contacts group node the first rebuild made; null before or
    // while the group is not allowed.
    ns::TreeNode* cloudContactNode() const { return cloudContactNode_.get(); }
    const std::map<std::string, ReloadRecord>& reloadGroupDict() const { return reloadGroupDict_; }

    static KLContactsGroupInfo* groupInfoOf(const ns::TreeNode* node);

    // --- Group identity and look-ups --------------------------------------------------------
    // A new group info for the identifier; null when it resolves to no group.
    ns::Ref<KLContactsGroupInfo> localGroupInfoForGroupId(const std::string& groupId);
    // The local identifier a core group is shown under; empty for none.
    std::string localGroupIDForGroup(const KLBuddyGroupAdapter* group);
    // The core group of an identifier (a member-less placeholder for the
    // contact requests while chat is disabled); null for none.
    ns::Ref<KLBuddyGroupAdapter> getBuddyGroupById(const std::string& groupId);
    // The first group node, in tree order, of the identifier as resolved;
    // null for an empty or unresolvable one.
    ns::TreeNode* getGroupNodeByID(const std::string& groupId);
    // The first row, in tree order, showing that JID; null for an empty one.
    ns::TreeNode* getContactNodeByID(const std::string& jid) const;
    // The same inside one group; null for no group or an empty JID.
    ns::TreeNode* getContactNodeByID(const std::string& jid, const ns::TreeNode* groupNode) const;
    bool groupContainBuddy(const ns::TreeNode* groupNode, const std::string& jid) const;

    // --- Building blocks --------------------------------------------------------------------
    // The existing node, else a new one placed in order; null for an empty
    // or unresolvable identifier. With doUIChange a new node is told.
    ns::TreeNode* insertGroupWithID(const std::string& groupId, bool doUIChange);
    ns::TreeNode* insertGroupInfo(const ns::Ref<KLContactsGroupInfo>& info, bool doUIChange);
    // Appends rows (buddies with a JID; for the cloud-contacts group its
    // contacts or the action item), refreshes the count, sorts the rows
    // and, with doUIChange, reloads the group.
    void addBuddies(const std::vector<ns::Ref<ns::Object>>& items, ns::TreeNode* groupNode, bool doUIChange);
    void addBuddies(const std::vector<ns::Ref<KLBuddyAdapter>>& buddies, ns::TreeNode* groupNode, bool doUIChange);
    ns::TreeNode* addContactsInGroupId(const std::string& groupId, const std::vector<ns::Ref<KLBuddyAdapter>>& buddies);
    ns::TreeNode* addContactsInGroup(const KLBuddyGroupAdapter* group, const std::vector<ns::Ref<KLBuddyAdapter>>& buddies);
    // The starred sessions' buddies, in the messenger's order, without
    // myself and sessions that are no buddy (channels, group chats).
    std::vector<ns::Ref<KLBuddyAdapter>> getStarredBuddies();
    // The cloud-contacts group's list (asking for the contacts of the
    // provider the profile may reach).
    std::vector<ns::Ref<ns::Object>> getSipContactBuddies();
    // Takes the connect action item out of the list.
    void updateContactsItemArrayOEX(std::vector<ns::Ref<ns::Object>>& items);
    // A section's groups (every section's for null) by type, then name.
    void sortGroupBySectionNode(ns::TreeNode* sectionNode);
    // Sorts the rows of a group, of every group of a section, or of every
    // group for null.
    void sortContactByGroupNode(ns::TreeNode* node);
    void sortGroupContactByNode(ns::TreeNode* groupNode);
    void updateGroupContactCount(ns::TreeNode* groupNode);
    void refreshBuddyByJIds(const std::vector<std::string>& jids);
    void jumpToWebToAddAuth();

    // --- Settings, read fresh each time -----------------------------------------------------
    bool isSyncUserGroupON();
    bool isKeepCompanyContacts();
    bool isAutoResponseOn();
    bool isCloudContactsGroupHiddenOEX();

    // --- Updates ----------------------------------------------------------------------------
    void registerNotification();
    void unregisterNotification();
    // Reloads every row of those JIDs, on a later pass.
    void updateBuddies(const std::vector<std::string>& jids);
    // The contact's rows leave every group but the contact requests.
    void removeBuddy(const std::string& jid, int64_t reason);
    void addGroup(const std::string& groupId) { addGroup(groupId, false); }
    void addGroup(const std::string& groupId, bool reload);
    void updateGroupInfo(const std::string& groupId);
    void removeGroup(const std::string& groupId);
    // Puts the JIDs into the group, on a later pass, under the operation
    // type current now.
    void addBuddiesWithJids(const std::vector<std::string>& jids, const std::string& groupId);
    // The server took those members out of a core group: their rows leave
    // that group's node only.
    void webRemoveBuddies(const std::vector<std::string>& jids, const std::string& groupId);
    void removeBuddies(const std::vector<std::string>& jids, const std::string& localGroupId);
    void reloadGroupWithID(const std::string& groupId);
    void doReloadGroupWithID(const std::string& groupId);
    void onUpdateBuddyAckRequest(const std::string& jid, bool accept);
    void onChatsStarredSessionsNotification(const ns::Notification& notification);
    void tryUpdateStarredGroup();
    void onStarredSessionsUpdate();
    // Whether a row was inserted.
    bool addContact(const ns::Ref<KLBuddyAdapter>& buddy, ns::TreeNode* groupNode, int operateType);
    void reloadCloudContact(const std::vector<ns::Ref<ns::Object>>& items, ns::TreeNode* groupNode);

private:
    // Where a node stands: its section's, group's and row's indexes.
    struct TreePlace {
        size_t section = 0, group = 0, row = 0;
        auto operator<=>(const TreePlace&) const = default;
    };
    ns::TreeNode* firstSection() const;
    ns::TreeNode* lastSection() const;
    ns::Ref<ns::TreeNode> makeSection(const char* nameKey) const;
    ns::Ref<ns::TreeNode> makeRow(const ns::Ref<KLBuddyAdapter>& buddy, int64_t groupType,
                                  const std::string& buddyGroupId) const;
    // False for a node that is no longer in the tree.
    bool placeOf(const ns::TreeNode* node, TreePlace& place) const;
    void indexRow(ns::TreeNode* row);
    void unindexRow(const ns::TreeNode* row);
    void indexGroup(ns::TreeNode* group);
    void unindexGroup(const ns::TreeNode* group);
    // Takes a group's rows out, untold; the rows taken.
    std::vector<ns::Ref<ns::TreeNode>> removeAllRows(ns::TreeNode* groupNode);
    // The rows of a JID the index holds and that still show it.
    std::vector<ns::TreeNode*> rowsOfJid(const std::string& jid) const;
    // Where a buddy of that name goes among the group's rows.
    size_t insertionIndexFor(const ns::TreeNode* groupNode, const std::u16string& nameKey) const;
    int currentOperateType() const;

    ns::Ref<ns::TreeNode> root_;
    ns::Ref<ns::TreeNode> cloudContactNode_;
    std::map<std::string, ReloadRecord> reloadGroupDict_;
    // JID → the rows showing it; group identifier → its group nodes.
    std::unordered_map<std::string, std::vector<ns::TreeNode*>, ns::str::Hash, std::equal_to<>> rowsByJid_;
    std::unordered_map<std::string, std::vector<ns::TreeNode*>, ns::str::Hash, std::equal_to<>> groupsById_;
    bool registered_ = false;
    bool cleanedUp_ = false;
};
