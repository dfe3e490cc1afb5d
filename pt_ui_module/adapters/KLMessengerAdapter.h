#pragma once
// KLMessengerAdapter: the one object through which the module asks the
// messaging core for anything. Created once by KXPTAppInterfaceAdapter and
// held for the process's life. Every operation fetches its core interface
// afresh (almost always the messenger, app interface slot 20) and, when it
// is missing or an argument is refused, gives its neutral result: NO, 0,
// nil (an empty string or list, a null adapter), unless the operation says
// otherwise. Core objects are read during the call and wrapped into new
// data adapters; nothing of the core is kept between calls but the cached
// own JID, which cleanup forgets so that the next user starts afresh.
// Main thread only.

#include "adapters/KXAppAdapterBase.h"

#include "ns/Date.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class FileContentMgr;
class IKeloBuddy;
class IKeloChatSession;
class IKeloFileInterface;
class IKeloGroup;
class KLChatFileItem;
class KLChatsCommandData;
namespace ns_kelo_messager {
class IMessageTemplate;
}
class IKeloMessenger;
class ISearchMgr;
class KLBuddyAdapter;
class KLBuddyGroupAdapter;
class KLMessageAdapter;
class KLMessageSessionAdapter;
class KLNumberMatchedBuddyItem;
class KLRecentSearchItem;
class KLSearchFilter;
class KLPublicRoomInfo;
class KLSessionGroupAdapter;
class KLSubscribeRequestAdapter;
class KXFriend;
class LinkCrawler;

class KLMessengerAdapter : public KXAppAdapterBase {
public:
    // The presence value of a contact who is available.
    static constexpr int64_t kPresenceAvailable = 3;

    KLMessengerAdapter();
    ~KLMessengerAdapter() override;

    // --- Life cycle and access ---------------------------------------------------------

    // Forgets the cached own JID (and what the bridge keeps); safe to repeat.
    virtual void cleanup();
    // The core's interfaces, asked afresh; null without the app interface.
    static IKeloMessenger* getMessenger();
    // The same messenger, untyped (the composer's form).
    static void* getIMMessager();
    static FileContentMgr* getFileContentMgr();
    static LinkCrawler* getLinkCrawler();
    static ISearchMgr* getSearchMgr();

    // The own JID as cached (see getMySelfJID); empty before.
    const std::string& cachedMyUserId() const { return myJID_; }
    void setCachedMyUserId(std::string userId) { myJID_ = std::move(userId); }

    // --- Connection state (NO without a messenger) -----------------------------------
    bool isConnectionGood();
    bool isStreamConflict();
    bool isForceSignout();

    // --- Myself and presence ---------------------------------------------------------
    // A new adapter of my own contact, with my presence, desktop online.
    ns::Ref<KLBuddyAdapter> getMyself();
    int32_t getMyPresence();
    int32_t getMyPresenceStatus();
    // The core's answer; on YES the contacts cache hears of my presence.
    bool setPresenct(int64_t presence);
    // NO for an empty JID or before my JID is known; else string equality.
    bool isMyJID(const std::string& jid);
    // The first non-empty JID the core gave, kept until cleanup; empty
    // while the core has none. The reference lives until the next cleanup:
    // comparing with it costs no copy.
    const std::string& getMySelfJID();
    // My status text; nullopt without my own contact.
    std::optional<std::string> getMyStatusInfo();
    // The core's answer; without a messenger NO with *hasError set.
    bool isRealSameOrgWithJid(const std::string& jid, bool* hasError);

    // --- Contacts by position and identity ---------------------------------------------
    uint32_t getBuddyCount();
    uint32_t getLocalContactsNumber();
    ns::Ref<KLBuddyAdapter> getBuddyAt(uint32_t index);
    // The contact of a JID: the core's narrow look-up, then its wide one;
    // my own contact carries my presence while connected.
    ns::Ref<KLBuddyAdapter> getBuddyByJID(const std::string& jid);
    ns::Ref<KLBuddyAdapter> getBuddyByPhoneNumber(const std::string& number);
    ns::Ref<KLBuddyAdapter> getBuddyBySipPhone(const std::string& number, bool isCloudPBX);
    // Every contact the number matches, with how; empty when none.
    std::vector<ns::Ref<KLNumberMatchedBuddyItem>> getBuddyWithNumber(const std::string& number);
    // The contacts with that e-mail address, in the core's order.
    std::vector<std::string> getJidsByEmail(const std::string& email);
    std::string getAddBuddyEmail();
    // The core contact of a JID, for a data adapter's refresh.
    IKeloBuddy* getRawDataOfBuddyByID(const std::string& jid);

    // --- Contact lists -----------------------------------------------------------------
    // My contacts (no room systems, pending requests or contacts without a JID).
    std::vector<ns::Ref<KXFriend>> getAllFriends();
    // The same without room devices, by name ignoring case (stable).
    std::vector<ns::Ref<KXFriend>> getAllFriendsSortWithAlphabet();
    // The company's contacts in ascending byte order; empty when none.
    std::vector<std::string> getCompanyBuddies();
    // --- Sorting and local search (KLMessengerAdapterPeople.cpp) ------------------------
    // Contact filter bits: each set bit drops a kind of contact.
    static constexpr int64_t kFilterKeloRoom = 1;
    static constexpr int64_t kFilterRobot = 2;
    static constexpr int64_t kFilterPending = 4;
    static constexpr int64_t kFilterRoomDevice = 8;
    // Local search limits.
    static constexpr uint32_t kLocalSearchLimit = 256;
    static constexpr uint32_t kFilteredSearchLimit = 500;
    // The contact types every server search by key asks for.
    static constexpr const char* kSearchContactTypes = "0,2,4,5,6,7";

    // YES for a null contact or no filter; else NO at the first set bit the
    // contact matches: room device (8), room system (1), bot (2), pending (4).
    static bool isPassed(const KLBuddyAdapter* buddy, int64_t filter);
    // People I talked with, newest last message first (only a strictly
    // newer time goes first), then the rest in the core's order (slot 71).
    // With isJID the JIDs, else new friends (with their message times);
    // nil (empty) when nothing is left or without a messenger.
    ns::Array sortBudddies(const std::vector<std::string>& jids, bool isJID);
    // The same walk over the contacts cache's adapters, filtered.
    std::vector<ns::Ref<KLBuddyAdapter>> sortBudddies(const std::vector<std::string>& jids, int64_t filter);
    std::vector<ns::Ref<KLBuddyAdapter>> sortBudddies(const std::vector<std::string>& jids)
    {
        return sortBudddies(jids, int64_t{0});
    }
    // The contacts the messenger's local search (slot 64, at most 256) finds
    // for the key, sorted as sortBudddies; empty (nil) for an empty key, a
    // failed search or no JID.
    std::vector<ns::Ref<KLBuddyAdapter>> getMatchedBuddiesByKey(const std::string& key);
    // The same with a filter and at most 500.
    std::vector<ns::Ref<KLBuddyAdapter>> getMatchedBuddiesByKey(const std::string& key, int64_t filter);
    // The JIDs found, unsorted (ascending byte order); nil for an empty key
    // or a failed search, an empty array when only empty JIDs came back.
    std::optional<std::vector<std::string>> searchLocalBuddyByKey(const std::string& key);
    // The same contacts as friends, sorted as sortBudddies.
    std::vector<ns::Ref<KXFriend>> getMatchedFriendsByKey(const std::string& key);
    // The channels whose name matches (slot 133, with the personal notes'
    // title unless chat is disabled); nil for an empty key, a refusal or none.
    std::optional<std::vector<std::string>> searchLocalChannelByKey(const std::string& key);
    // The conversations of those ids that match the key, in the core's
    // order (slot 74; the ids sent once each); nil for no ids or without a
    // messenger.
    std::optional<std::vector<std::string>> sortSessionsByKeyAndMsgTime(const std::string& key,
                                                                        const std::vector<std::string>& sessionIds);
    // Server searches of people; the results come through the sink. Whether
    // the request went out: by e-mail (slot 43, refused for an empty key),
    // by key (slot 45) and by key with the contact types (slot 44).
    bool searchBuddy(const std::string& key);
    bool searchBuddyByKey(const std::optional<std::string>& key);
    bool searchBuddyByKey_v2(const std::optional<std::string>& key);
    // The people the last server search found (slot 46), in the core's
    // order: contacts (types 0 and 2) as the contacts cache's adapters,
    // refreshed; others as its call-queue adapters. Empty when none. With
    // coreJids, each adapter's JID as the core's own bytes goes there too
    // (a JID that is not UTF-8 is shown repaired but looked up as it is).
    std::vector<ns::Ref<KLBuddyAdapter>> getBuddySearchData(std::vector<std::string>* coreJids = nullptr);
    // The contact group of a type (slot 83); null when none.
    ns::Ref<KLBuddyGroupAdapter> getBuddyGroupByType(int32_t type);
    // The conference-room contact groups (slot 84), in the core's order;
    // empty when there are none.
    std::vector<ns::Ref<KLBuddyGroupAdapter>> getRoomsGroups();

    // --- Presence subscriptions and availability alerts (KLMessengerAdapterPeople.cpp)
    // 1 without a call for no JIDs or no messenger, else the core's code.
    int64_t getContactsPresence_V2(const std::vector<std::string>& jids);
    // Keys that are numbers are the kinds, their non-empty arrays the JIDs;
    // all in one call (slot 20), also when nothing was left. 1 without a
    // call for an empty dictionary or no messenger.
    int64_t subscribeContactsPresence_v2WithInfoDict(const ns::Dict& info);
    // YES when the core ended them (slot 21 answered 0); NO for none.
    bool unsubscribeContactsPresence(const std::vector<std::string>& jids);
    bool canSubscribePresenceAlert(const std::string& jid);
    // A user available now on a desktop client gets the alert at once and
    // the answer is NO; else the core adds the alert (slot 264).
    bool addAvailableAlertBuddy(const std::string& jid);
    bool removeAvailableAlertBuddy(const std::string& jid);
    // The core's answer; with a set that is not empty, its non-empty JIDs
    // (ascending) are stored through jids, which is left alone otherwise.
    bool queryAvailableAlertBuddyAll(std::vector<std::string>* jids);

    // --- Presence subscriptions and contact cards -----------------------------------
    bool getBuddiesPresence(const std::vector<std::string>& jids, bool shouldSubscribe);
    bool subBuddyTempPresence(const std::vector<std::string>& jids);
    // Subscribes to the contacts' presence for that kind (slot 19); 1
    // without a call for no JIDs or no messenger, else the core's code.
    int64_t subscribeContactsPresence_v2(const std::vector<std::string>& jids, int32_t type);
    // NO for an empty JID and for a group's identifier.
    bool refreshBuddyVCard(const std::string& jid, bool rightNow);
    bool refreshBuddyVCards(const std::vector<std::string>& jids, bool rightNow);

    // --- Questions about one contact (NO for a refused JID) -------------------------
    bool isMyContact(const std::string& jid);
    bool canRemoveBuddy(const std::string& jid);
    // Asks the core to remove the contact (slot 50); an empty JID is passed
    // on (only a nil one is refused). False without a messenger or when the
    // core refuses.
    bool removeBuddy(const std::optional<std::string>& jid);
    bool isFavoriteBuddy(const std::string& jid);
    bool isCompanyContact(const std::string& jid);
    bool isPhoneContact(const std::string& jid);
    bool isAutoAcceptBuddy(const std::string& jid);
    bool isKeloRoomContact(const std::string& jid);
    bool isRoomDeviceContact(const std::string& jid);

    // --- Channels ----------------------------------------------------------------------
    // Whether the identifier names a group rather than a person.
    static bool isGroupID(const std::string& identifier);
    // A new copy of the core's group; null for an empty id or none.
    ns::Ref<KLSessionGroupAdapter> getGroupByID(const std::string& groupId);
    // The core's group (slot 90) and conversation (slot 115) of an id, for
    // a data adapter's refresh; null for an empty id or none.
    IKeloGroup* getRawDataOfChannelById(const std::string& groupId);
    IKeloChatSession* getRawDataOfMessageSession(const std::string& sessionId);
    // Asks the member reader to sync or read a channel's members; whether
    // it asked (NO for an empty id, without a reader or with nothing to do).
    bool refreshGroupMemberList(const std::string& groupId);
    // Asks the reader to sync the channel's members when they were read and
    // are out of date; whether it asked.
    bool checkIfNeedSyncGroupInfo(const KLSessionGroupAdapter* group);
    // The file of a message; null when the conversation, the message or
    // its file is missing.
    ns::Ref<KLChatFileItem> getFileWithMessageID(const std::string& messageId, const std::string& sessionId);
    bool isFileTransferResumeEnabledWithSessionID(const std::string& sessionId);
    bool refreshGroupInfo(const std::string& groupId);
    // A meeting with a channel's members (with video or not); the core's
    // answer, 0 for an empty id or without a messenger.
    int64_t startGroupMeeting(const std::string& groupId, bool withVideo);

    // --- Sessions (handles that find their core conversation per call) -----------
    uint32_t getMessageSessionCount();
    ns::Ref<KLMessageSessionAdapter> getSessionAt(int64_t index);
    // The existing conversation; never makes one (slot 115).
    ns::Ref<KLMessageSessionAdapter> findSessionByID(const std::string& sessionId);
    // The conversation, made by the core when needed (slot 114).
    ns::Ref<KLMessageSessionAdapter> getSessionByID(const std::string& sessionId);
    // One handle per conversation, in the core's order, in one walk.
    std::vector<ns::Ref<KLMessageSessionAdapter>> getChatSessions();
    bool cleanSessionHistory(const std::string& sessionId);
    // Asks the core to load the last-message context of those sessions;
    // the core's answer (NO for none or without a messenger).
    bool searchSessionLastMessageCtx(const std::vector<std::string>& sessionIds);
    bool deleteSession(const std::string& sessionId, bool deleteDBCache);
    std::string getSessionDataFolder(const std::string& sessionId);
    bool clearAllMessages();

    // The conversation of contact requests, which is starred unless the
    // core's flag says otherwise.
    static constexpr const char* kContactRequestSessionID = "ContactRequestSessionID";
    // The conversation's starred flag (slots 163 and 164); NO for an empty
    // id. The flag of the contact-request conversation is kept inverted.
    bool isSessionStarred(const std::string& sessionId);
    bool setSession(const std::string& sessionId, bool starred);
    // A channel's member list is hidden from its members (slots 143, 144);
    // NO for an empty id.
    bool isGroupMemberHidden(const std::string& groupId);
    bool setGroupMemberHidden(const std::string& groupId, bool hide);

    // --- Contact groups and requests --------------------------------------------------
    // The built-in auto-answer group (slot 39 with "AutoAccept" and an
    // empty record; slot 42 to remove); NO for an empty JID.
    bool addToAutoResponseGroup(const std::string& jid);
    bool removeFromAutoResponseGroup(const std::string& jid);
    // Every contact request counts as read (slot 202), and the user's
    // other devices are told so (slot 235).
    bool setAllRequestAsRead();
    void syncAllSubScribeReqAsReaded();

    // --- Contact requests and contact groups (KLMessengerAdapterGroups.cpp) -------------
    // The built-in groups, addressed by name.
    static constexpr const char* kFavoritesGroup = "Favorites";
    static constexpr const char* kAutoAcceptGroup = "AutoAccept";
    // A contact request (slot 39) carrying {"screenname": my screen name}
    // as compact JSON; a nil or empty name or e-mail goes as the empty
    // string. NO for an empty JID.
    bool addBuddyByJID(const std::string& jid, const std::optional<std::string>& name,
                       const std::optional<std::string>& email);
    // The request message of addBuddyByJID.
    std::string addBuddyRequestMessage();
    bool addToFavoriteGroup(const std::string& jid);
    bool removeFromFavoriteGroup(const std::string& jid);
    bool addBuddyByEmail(const std::string& email);
    bool addSameOrgBuddyByJID(const std::string& jid);
    bool ackBuddySubscribeWithJID(const std::string& jid, bool accept);
    // nil without a messenger; otherwise the pending contacts in index
    // order (empty when none).
    std::optional<std::vector<ns::Ref<KLBuddyAdapter>>> getPendingRequests();
    uint32_t getPendingRequestCount(int32_t kind);
    uint32_t getUnreadRequestCount();
    // Contact requests the core holds (slot 199).
    uint32_t getSubscribeRequestCount();
    // A new adapter around the core's request (an empty one for none); nil
    // only without a messenger.
    ns::Ref<KLSubscribeRequestAdapter> getSubscribeRequestAt(int64_t index);
    // The request with the latest time (the first of equal ones), read in
    // full; nil without a messenger or any request. Only the times of the
    // others are asked.
    ns::Ref<KLSubscribeRequestAdapter> getNewestSubscribeRequest();
    // The read flag of the request carrying that index; YES without a
    // messenger or when no request carries it.
    bool isSubscribeRequestIsReadByIndex(int64_t index);
    // The read flag of the request at that position of the core's list;
    // YES without a messenger or a request there.
    bool isSubscribeRequestReadAt(int64_t position);
    bool deleteSubscribeRequest(int64_t index);
    uint32_t getBuddyGroupCount();
    ns::Ref<KLBuddyGroupAdapter> getBuddyGroupAt(int64_t index);
    // The group's identifier; nil without a group, "" when it has none.
    std::optional<std::string> getBuddyGroupIDByType(int32_t type);
    ns::Ref<KLBuddyGroupAdapter> getBuddyGroupWithID(const std::optional<std::string>& groupId);
    ns::Ref<KLBuddyGroupAdapter> getBuddyGroupWithXmppID(const std::optional<std::string>& xmppId);
    ns::Ref<KLBuddyGroupAdapter> getFavoriteBuddyGroup();
    // The room devices (slot 87) as the contacts cache's adapters, in order;
    // empty (nil) when none.
    std::vector<ns::Ref<KLBuddyAdapter>> getRoomDevices();

    // --- Channels and group chats (KLMessengerAdapterGroups.cpp) ---------------------------
    uint32_t getGroupCount();
    ns::Ref<KLSessionGroupAdapter> getGroupAt(int64_t index);
    // NO for an empty or unknown group; YES while its members are not
    // loaded; else the group's own answer.
    bool amIInGroup(const std::string& groupId);
    // Whether my JID is the group's owner. My JID is asked of the core when
    // not cached yet, so the answer is right before anything else asked.
    bool amIGroupOwner(const std::string& groupId);
    // The groups I am in whose members are loaded (or need no sync), by
    // name ignoring case, descending (callers walk it from the end).
    std::vector<ns::Ref<KLSessionGroupAdapter>> getAllChannels();
    bool isLargeGroup();
    bool checkGroupNameIsExist(const std::string& name);
    // The four option flags of the option bits (slot 106's record).
    struct GroupOptionFlags {
        int32_t first = 0, second = 0, third = 0, fourth = 0;
        friend bool operator==(const GroupOptionFlags&, const GroupOptionFlags&) = default;
    };
    static GroupOptionFlags groupOptionFlags(int64_t flag);
    // Keys of createChannel's answer.
    static constexpr const char* kCreateResultKey = "result";
    static constexpr const char* kCreateGroupIDKey = "groupID";
    static constexpr const char* kCreateRequestIDKey = "requestID";
    static constexpr int32_t kCreateDuplicateName = 1;
    // nil for a nil name, no members or no messenger; otherwise {"result"}
    // with "groupID" or "requestID" when the core named one. A taken name
    // (error 1) shows the duplicate-name alert first.
    std::optional<ns::Dict> createChannel(const std::optional<std::string>& name, const std::vector<std::string>& memberJids,
                                          int64_t channelType);
    // The request id (or "") goes through requestId whenever it is given.
    bool modifyGroup(const std::optional<std::string>& groupId, const std::optional<std::string>& name,
                     int64_t flag, std::string* requestId);
    bool deleteGroup(const std::optional<std::string>& groupId);
    bool adminOfGroup(const std::optional<std::string>& groupId, const std::vector<std::string>& assignNewAdmins);
    bool adminOfGroupV2(const std::optional<std::string>& groupId, const std::vector<std::string>& assignNewAdmins);
    bool adminDisbandGroup(const std::optional<std::string>& groupId);
    bool addBuddyToGroup(const std::optional<std::string>& groupId, const std::vector<std::string>& buddyJids,
                         std::string* requestId);
    bool removeBuddiesFromGroup(const std::optional<std::string>& groupId, const std::vector<std::string>& buddyJids);
    bool isSavedGroupToContacts(const std::optional<std::string>& groupId);
    bool setSaveGroupToContactsFlagWithId(const std::optional<std::string>& groupId, bool asSaved);
    // nil when the core says NO; otherwise every identifier, empty ones too.
    std::optional<std::vector<std::string>> getExpandedGroups();
    std::optional<std::vector<std::string>> getExpandedGroupChats();
    bool isGroupExpanded(const std::optional<std::string>& groupId);
    bool isGroupChatExpanded(const std::optional<std::string>& groupId);
    bool expandGroup(const std::optional<std::string>& groupId, bool expanded);
    bool expandGroupChat(const std::optional<std::string>& groupId, bool expanded);
    // Public channels: searches and pages go through the sink wrapper.
    bool searchPublicRoom(const std::optional<std::string>& key);
    bool getNextPageOfPublicRooms();
    // nil for a refused argument, a busy search or another key; else up to
    // count records from fromIndex (those without a JID skipped but counted).
    std::optional<std::vector<ns::Ref<KLPublicRoomInfo>>> getPublicRoomsWithKey(const std::optional<std::string>& key,
                                                                                int64_t count, int64_t fromIndex);
    bool joinPublicRoom(const std::string& jid);

    // --- Blocking, custom contact groups and profiles (KLMessengerAdapterGroups.cpp) ---
    bool isUserBlocked(const std::string& jid);
    bool blockContacts(const std::vector<std::string>& jids);
    bool unblockContacts(const std::vector<std::string>& jids);
    std::vector<std::string> getAllBlockContacts();
    // The request's id; nil when the core filled none.
    std::optional<std::string> getUserProfile(const std::string& jid);
    bool refreshBuddyBigPicture(const std::string& jid);
    // The request id (or "") always goes through requestId when given.
    bool setUserSignature(const std::optional<std::string>& signature, std::string* requestId);
    void refreshBuddyChatAvailableInfo(const std::string& jid);
    // YES for an empty JID or without a messenger.
    bool isBuddyChatAvailable(const std::string& jid);
    bool sipNumberMatchedByKey(const std::string& jid, const std::string& nameOrNumber, const std::string& searchKey);
    // The custom-group requests store the request id only on success with
    // a non-empty id.
    bool createCustomBuddyGroupWithName(const std::optional<std::string>& name, const std::vector<std::string>& buddyJids,
                                        std::string* requestId);
    bool deleteCustomBuddyGroup(const std::string& groupId, std::string* requestId);
    bool modifyCustomBuddyGroupName(const std::string& name, const std::string& groupId, std::string* requestId);
    bool addBuddiesToCustomBuddyGroup(const std::vector<std::string>& buddyJids, const std::string& groupId,
                                      std::string* requestId);
    bool removeBuddiesToCustomBuddyGroup(const std::vector<std::string>& buddyJids, const std::string& groupId,
                                         std::string* requestId);
    bool moveBuddiesToCustomBuddyGroup(const std::vector<std::string>& buddyJids, const std::string& fromGroup,
                                       const std::string& groupId, std::string* requestId);

    // --- Blocking, encryption and activity -----------------------------------------
    bool blackListIsSessionBlocked(const std::string& sessionId);
    bool blackListSetSessionBlocked(const std::string& sessionId, bool blocked);
    bool blockAllMessageNotifications(bool block);
    // YES also without a messenger.
    bool isBlockingAllMessageNotifications();
    int32_t getMyE2EOption();
    int32_t getMyE2EState();
    // The contact's ability for that option; 0 for an unknown contact.
    uint32_t checkE2EAbility(int32_t value, const std::string& jid);
    // 4 unless the core writes another state.
    int32_t querySessionState(const std::string& sessionId);
    // NO only when the core answers 37.
    bool tryDecodeMessage(const std::string& messageId, const std::string& sessionId);
    bool isFTEWithJID(const std::string& jid);
    // -1 without a messenger.
    int64_t getE2EAutoLogoutMinutes();
    // 2 for the core's YES, OR 1 for the flag it wrote.
    int32_t hasIdleInMinutes(int64_t minutes);
    bool HasUpOrDownloadingFileRequest();

    // --- Message look-ups (the conversation by slot 115) --------------------------------
    // 100 when the conversation or message is missing.
    int32_t msgTypeWithId(const std::string& messageId, const std::string& sessionId);
    // -1 when missing.
    int64_t msgServerTimeWithSessionID(const std::string& sessionId, const std::string& messageId);
    std::optional<ns::Date> msgLocalTimeStampWithId(const std::string& messageId, const std::string& sessionId);
    // The server time in whole seconds, else the local time; nil when missing.
    std::optional<ns::Date> msgTimeStampWithId(const std::string& messageId, const std::string& sessionId);
    ns::Ref<KLMessageAdapter> getMessageInSessoin(const std::string& sessionId, int64_t serverTime);
    ns::Ref<KLMessageAdapter> getMessageInSessoin(const std::string& sessionId, const std::string& messageId);
    // The request id; empty when none was made.
    std::string searchUnSupportMessageWithSessionID(const std::string& sessionId, const std::string& serverTime);

    // --- Connectivity and calls -------------------------------------------------------------
    // NO while chat is disabled by policy.
    bool goToOffline();
    bool resumeFromOffline();
    void notifyNetworkState(bool connected);
    bool notifyLeaveMeeting(int64_t meetingNumber);
    bool isConnectionSendErrorLocalDatabaseSuccess();

    // --- Policies and counts from the core (NO or 0 without a messenger) ---

    bool isIMChatDisabled();
    bool isAccountChatDisable();
    bool isCopyDisable();
    bool isCustomContactGroupDisable();
    bool isScreenCaptureEnabled();
    bool isGiphyOptionEnabled();
    bool isMyNotesEnabled();
    bool isCodeSnippetOptionEnabled();
    bool defaultChatTabForFirstTimeUsers();
    bool IsSysNotificationHided();
    void setHideSysNotification(bool hide);
    bool isLocalStorageEnabled();
    // The account's policy disables sending and receiving files (the app
    // interface's answer; NO without it).
    bool isFileTransferDisabled();
    // File transfer is disabled and the receiver option (2) forbids
    // receiving files too.
    bool fileTransferAndReceiverOptionDisabled();
    // The file manager offers the user's files ("all files"); NO without it.
    bool isShowContentsOption();
    // The app marketplace address; empty when the core has none or fails.
    std::string getMarketplaceURL();
    // The erase time stamp while local storage has a limit, else 0.
    int64_t localStorageEraseTimeStamp();
    // Option 2, a forced-encryption group, or a contact able to (2); never
    // a bot.
    bool isEnableE2EWithSessionID(const std::string& sessionId);
    // Adding contacts is disabled by policy.
    virtual bool isAddContactDisable();
    // The signed-in user may change the message retention setting.
    virtual bool isCanEditIMSettingOption();
    // YES with the retention period when local storage has a limit; each
    // out-parameter may be null.
    virtual bool localStorageTimeOutYear(uint64_t* years, uint64_t* months, uint64_t* days);
    // The retention period as localised text ("1 month", "30 days"; one
    // day reads as 24 hours); empty without a limit.
    virtual std::string localStorageTimeString();
    // All unread messages plus those marked unread.
    virtual uint32_t getTotalUnreadMessageCount();
    // Unread messages as the notification settings count them.
    virtual uint32_t getTotalUnreadMessageCountBySetting();
    virtual uint32_t getTotalMarkedUnreadMsgCount();


    // Tells the messaging core that the call of that meeting was missed;
    // false without a messenger.
    bool notifyMissedCall(int64_t meetingNumber);

    // --- Web files (KLMessengerAdapterFiles.cpp) ------------------------------------------
    // Requests answered later through the sink give the core's request id
    // ("" when it named none) once the core took them, nullopt when an
    // argument is refused, the file manager is missing or the core refused.

    // The conversation id that asks for the user's own files.
    static constexpr const char* kMyFilesSessionID = "##MyFiles##";
    std::optional<std::string> uploadFile(const std::string& path);
    bool deleteFileByWebFileID(const std::string& webFileId);
    bool cancelUploadFileWithRequestID(const std::string& requestId);
    // An empty path is passed on (the core's place).
    std::optional<std::string> downloadWebFile(const std::string& webFileId, const std::string& filePath);
    bool cancelDownloadWithRequestID(const std::string& requestId, const std::string& webFileId);
    std::optional<std::string> downloadPreviewImageWithFileID(const std::string& webFileId);
    // A new item of the file; an id the core does not know gives an empty
    // item; null only for an empty id or without the file manager.
    ns::Ref<KLChatFileItem> getFileWithWebFileID(const std::string& webFileId);
    // The core's file, to hand back to destroyRawDataFile.
    IKeloFileInterface* getRawDataOfFileWithWebFileID(const std::string& webFileId);
    void destroyRawDataFile(IKeloFileInterface* file);
    // The out request id is set whenever the core filled one.
    bool forwardFileMessage(const std::string& sessionId, const std::string& messageId,
                            const std::string& toSessionId, std::string* requestId);
    // On success the request id goes to requestId (which must be non-null).
    bool renameWithFileID(const std::string& webFileId, std::string* requestId, const std::string& newName);
    // One share per destination in order; NO when any failed (the rest are
    // still asked).
    bool shareWithFileID(const std::string& webFileId, const std::vector<std::string>& destinations);
    // One unshare with the destinations as a set: {"result", "requestID"
    // when the core named one}; an empty dictionary for a refused argument.
    ns::Dict unshareWithFileID(const std::string& webFileId, const std::vector<std::string>& destinations);
    // The files of a conversation (kMyFilesSessionID: mine; empty: all),
    // from the time stamp (ms, 0: now) back, those whose owner is a contact
    // with a name or an address. When the core also asked the server, its
    // request id goes to requestId (when non-null). nullopt when not signed
    // in to messaging, without the file manager, or when the core gave
    // nothing.
    std::optional<std::vector<ns::Ref<KLChatFileItem>>> queryFilesBySessionId(const std::string& sessionId,
                                                                              int32_t count, bool imageOnly,
                                                                              int64_t timeStamp,
                                                                              std::string* requestId);
    // The owner is a contact with an e-mail address or a name (YES without
    // a messenger to ask).
    bool isValildFileItem(IKeloFileInterface* file);
    // The web file, else the conversation's message's file; isMessageDownload
    // says which was asked. YES when a download started.
    bool downloadFileWithFileID(const std::string& webFileId, const std::string& sessionId, const std::string& msgId,
                                const std::string& path, bool* isMessageDownload);
    // Downloads an address into the module's download cache. Only an https
    // address whose host is a name or a public address, and a path inside
    // downloadCacheFolder() or an add-on picture's place
    // (addonImageCachePath), are handed to the core: the address comes from
    // other people, and the path from the caller, never from the address.
    std::optional<std::string> downloadFileByUrl(const std::string& url, const std::string& filePath,
                                                 bool isFromKelo);
    std::optional<std::string> downloadFileByUrl(const std::string& url, const std::string& filePath)
    {
        return downloadFileByUrl(url, filePath, true);
    }
    // The folder address downloads go to (made when missing).
    static std::string downloadCacheFolder();
    // The cache place of a download: named after a digest (lower-case hex,
    // so a cache finds its file again) or, without one, a new GUID; nullopt
    // for a digest that is not plain hex or when the folder cannot be made.
    static std::optional<std::string> downloadCachePath(const std::string& hexDigest);
    // Add-on pictures (card and web-message images) of one account: a 0700
    // folder per account in the client's cache, "addons/<hex SHA-256 of the
    // account id>", and in it one file per address, "<hex SHA-256 of the
    // account id and the address>.img". Nothing of the address shapes the
    // path, and one account never reads another's file. The path, the
    // folder made; nullopt for an empty account id or address, or when the
    // folder cannot be made (or is not a plain folder).
    static std::optional<std::string> addonImageCachePath(const std::string& accountId, const std::string& url);
    static std::string addonImageCacheRoot();
    // Whether a path has exactly the shape addonImageCachePath gives.
    static bool isAddonImageCachePath(const std::string& path);
    // The bytes of a finished download, only when the file lies in the
    // cache folder, holds at most maxBytes and looks as the caller expects.
    static std::optional<ns::Data> readDownloadedFile(const std::string& path, size_t maxBytes,
                                                      bool (*looksRight)(const ns::Data&));
    // Whether an address may be handed to the core to download.
    static bool isDownloadableURL(const std::string& url);
    // Seconds since 1970 by the common library's clock.
    int64_t serverTimeInterval();
    // Cloud-storage integrations: {"FileIntegrationType", "FileIntegrationName"}
    // per offered one (type 0 left out).
    std::vector<ns::Dict> getArrayForFileIntegrationShare();
    // nullopt for an empty conversation id; "" when the core gave no address.
    std::optional<std::string> getOpenUrlForFileIntegratonShare(const std::string& sessionId, int32_t type);
    // With "FileIntegrationIsSaved" too; nullopt when the message has no
    // shared file or nothing is offered.
    std::optional<std::vector<ns::Dict>> getIntegrationFileManagerListWithMessage(const KLMessageAdapter* message);
    bool saveOrOpenUrlWithType(int32_t type, bool isSaved, const KLMessageAdapter* message);

    // --- Conversation lists and stars (KLMessengerAdapterLists.cpp) ---------------------
    // Where a new conversation goes in the list (0 for empty input).
    int64_t getInsertIndexForSessionID(const std::string& sessionId, const std::vector<std::string>& sessions);
    // At most kMaxLastOpenedSessions of the core's order; the rest are
    // recorded closed. nullopt when none.
    static constexpr size_t kMaxLastOpenedSessions = 100;
    std::optional<std::vector<std::string>> getLastOpenedSessionsID();
    bool cleanupAllLastOpendSessions();
    bool setLastOpenedSession(const std::string& sessionId, bool isOpen);
    // The conversations with unread or marked messages, in one walk;
    // nullopt only without a messenger.
    std::optional<std::vector<std::string>> getAllUnreadSessionsID();
    std::optional<std::vector<std::string>> getAllStarredSession(bool* success);
    bool isStarredMessage(const std::string& sessionId, int64_t serverTime);
    // {"sessionID", "timestamp"} per starred message, conversation by
    // conversation.
    std::optional<std::vector<ns::Dict>> getAllStarredMessage();
    std::optional<ns::Dict> getAllStarredSessionMessages();
    std::optional<std::vector<int64_t>> getAllStarredMessageInSession(const std::string& sessionId);
    // Conversation id -> array of server times; the request id.
    std::optional<std::string> starMessageSyncWithInfo(const ns::Dict& info);
    bool isHaveMessageEverStarred();
    bool isMyNotesEverUsed();
    // A bot the core no longer offers (not in its group of this type): its
    // conversation leaves the list.
    static constexpr int32_t kRobotGroupType = 61;
    bool IsRemoveDeleteAppFromChatListWithJid(const std::string& jid);

    // --- Sending (KLMessengerAdapterSend.cpp) --------------------------------------------
    // Every kind of message goes to the core in one message-input record;
    // each answers the new message's id, or nil (nullopt) when an argument
    // is refused, the messenger is missing or the core refuses. Nothing is
    // retried here. A nullopt string argument is nil.

    // The mention naming everyone, and what ends the session's own entry for it.
    static constexpr const char* kAtEveryoneKeyword = "##@EVERYONE##";
    static constexpr const char* kAtAllSuffix = ".atall";
    // The text the core keeps in place of an encrypted body.
    static constexpr const char* kE2EPlaceholder = "[This is an encrypted message]";

    // A text with its mentions (empty entries skipped) and the composer's
    // extension (null: none). The core's code goes through error when given;
    // a refused extension is handed back to the core.
    std::optional<std::string> sendText(const std::optional<std::string>& sessionId,
                                        const std::optional<std::string>& receiverJid,
                                        const std::optional<std::string>& body, const std::vector<std::string>& atList,
                                        void* extension, bool isE2E, int32_t* error);
    // {"groupID", "filePath", "isE2E", "messageType", "isScreenShot"}; the
    // preview (the caller's bytes) is attached when size is not 0.
    std::optional<std::string> sendFileWithFileInfo(const ns::Dict* info, const uint8_t* previewBuffer,
                                                    uint32_t buffSize);
    // A cloud-file share ("_type", "_file_size", "_msgBody",
    // "_integration_file_ID", "_preview_url", "_download_url",
    // "_thumbnail_url", "_file_name", "_localFilePath").
    std::optional<std::string> sendFileIntegrationShareWithSessionID(const std::string& sessionId,
                                                                     const ns::Dict& info);
    // The encryption key invitation; YES when the core took it.
    bool sendE2EInvitation();
    // Sends a pending message again (with the placeholder when encrypted).
    bool resendPendingMessage(const std::optional<std::string>& messageId, const std::optional<std::string>& sessionId);
    // Stores a local system line; the stored id, nil when refused or none.
    std::optional<std::string> insertSystemMessage(const std::optional<std::string>& sessionId,
                                                   const std::string& messageId,
                                                   const std::optional<std::string>& buddyId,
                                                   const std::optional<std::string>& body,
                                                   const std::optional<ns::Date>& timeStamp, int32_t messageType,
                                                   bool isMsgRead, uint64_t serverSideTime, uint64_t prevMsgTime);
    // A declined or missed call's line ({"bodyID", "isMissCall",
    // "messageType"}); read for a room system or a call not missed.
    std::optional<std::string> insertDeclineCallMessage(const ns::Dict* info);
    // File transfers of a message: NO for a nil or empty identifier or
    // without a messenger, else the core's answer.
    bool ftDownload(const std::optional<std::string>& sessionId, const std::optional<std::string>& messageId,
                    const std::optional<std::string>& localPath);
    bool ftPause(const std::optional<std::string>& sessionId, const std::optional<std::string>& messageId);
    bool ftResume(const std::optional<std::string>& sessionId, const std::optional<std::string>& messageId, bool isE2E);
    bool ftCancel(const std::optional<std::string>& sessionId, const std::optional<std::string>& messageId);

    // --- Message and file search (KLMessengerAdapterSearch.cpp) -------------------------
    // Searches answer later through the sink under the request id they
    // return. Each operation gives the core's answer, or NO when a guard
    // fails or the core object is missing. The request id the core named
    // ("" when none) goes through a non-null requestId even when the core
    // answered NO; a failed guard leaves it alone.
    static constexpr int32_t kServerMessageSearchCount = 500;
    static constexpr int32_t kPagedSearchCount = 99;
    // NO for an empty key or type 0; the term is kept with the time now.
    bool addRecentSearch(const std::string& key, uint32_t type);
    // The core's terms, newest first; nil when the core fails or has none.
    std::optional<std::vector<ns::Ref<KLRecentSearchItem>>> getAllRecentSearch();
    bool removeRecentSearch(const KLRecentSearchItem* item);
    bool removeAllRecentSearch();
    // 500 hits, or 99 with the filter's paging values; a conversation id
    // limits the search to it (a group conversation by channel, any other
    // id, unknown ones too, as a one-to-one chat).
    bool searchMessagesByKey(const std::string& key, const std::string& sendId, const std::string& sessionId,
                             const KLSearchFilter* filter, std::string* requestId);
    // An empty key is sent as it is.
    bool searchFilesByKey(const std::string& key, bool imageOnly, const std::string& sendId,
                          const std::string& sessionId, std::string* requestId);
    bool searchLocalMessagesByKey(const std::string& key, const std::string& sendId, const std::string& sessionId,
                                  std::string* requestId);
    bool searchLocalFilesByKey(const std::string& key, bool imageOnly, const std::string& sendId,
                               const std::string& sessionId, std::string* requestId);
    // The messages around a time stamp (ms), at most maxNumber (kept within
    // the core's 32-bit count), from the local store or the server.
    bool searchLocalMessageContextWith(const std::string& sessionId, std::string* requestId, int64_t timeStamp,
                                       int64_t maxNumber);
    bool searchMessageContextWith(const std::string& sessionId, std::string* requestId, int64_t timeStamp,
                                  int64_t maxNumber);
    // {"sessionID" (non-empty string), "timeStamp", "maxCount", "isBack"
    // (numbers)}: the page before (isBack) or after the time stamp.
    bool getJumpToMessageWithInfo(const ns::Dict* info, std::string* requestId);

    // --- Link previews (KLMessengerAdapterLinks.cpp) ------------------------------------
    // A preview is {"url", "siteName", "title", "desc", "imageURL",
    // "favicon", "imagePath", "faviconPath"}, every value a string; one
    // without an address, or with neither image address nor description,
    // counts as absent.
    static constexpr const char* kLinkPreviewKeys[] = {"url",      "siteName", "title",     "desc",
                                                       "imageURL", "favicon",  "imagePath", "faviconPath"};
    // The cached preview of an address (once more with the trailing "/"
    // toggled); nil for an address of at most one character.
    std::optional<ns::Dict> getLinkMetaInfoWithURL(const std::string& url);
    // The crawler's tolerant look-up, asked once.
    std::optional<ns::Dict> fuzzyGetLinkMetaInfoWithURL(const std::string& url);
    // Attaches the cached previews of urls to the sent message, last
    // address first, and takes their addresses out of urls: what is left
    // is for crawlLinkMetaInfoWithInfo.
    void sendLinkMetaInfoWithSessionID(const std::string& sessionId, const std::string& messageId,
                                       std::vector<std::string>& urls);
    // {"sessionID", "messageID" (non-empty strings), "urlsArray" (non-empty
    // array; its non-empty strings are fetched)}; the core's answer.
    bool crawlLinkMetaInfoWithInfo(const ns::Dict* info);
    // Downloads a preview's picture for the page at originalURL into path.
    // The picture's address comes from other people's messages: only an
    // https address of a public host is fetched, and only into a place of
    // linkPreviewCachePath() (a GUID name in the cache folder, never a name
    // from the address). The request id; nil when refused.
    std::optional<std::string> downloadLinkPreviewImageWithURL(const std::string& url, const std::string& originalURL,
                                                               const std::string& path);
    std::optional<std::string> downloadLinkPreviewFaviconWithURL(const std::string& url,
                                                                 const std::string& originalURL,
                                                                 const std::string& path);
    // A new place for a downloaded picture: a GUID name in the download
    // cache folder; nullopt when the folder cannot be made.
    static std::optional<std::string> linkPreviewCachePath();
    // The largest picture a preview shows.
    static constexpr size_t kMaxLinkPreviewImageBytes = size_t(5) << 20;
    // The bytes of a downloaded picture: only a file of the cache, at most
    // kMaxLinkPreviewImageBytes, whose header reads as a PNG, JPEG or GIF
    // within the decoder's limits.
    static std::optional<ns::Data> readLinkPreviewImage(const std::string& path);
    // The place a download this adapter started was going to, forgotten as
    // it is handed out; nullopt for a request it did not start.
    std::optional<std::string> takeLinkPreviewDownload(const std::string& requestId);
    // Whether a path lies directly in the download cache folder.
    static bool isDownloadCachePath(const std::string& path);
    // --- Chatbot cards and commands (KLMessengerAdapterBots.cpp) ------------------------
    // The card of a message (common-app service slot 2), owned by the core;
    // null for an empty id or without the app interface or the service.
    static ns_kelo_messager::IMessageTemplate* getMessageTmplateWithSessionID(const std::string& sessionId,
                                                                              const std::string& messageId);
    // The card is shown to the user only (template slot 6); NO without it.
    bool isOnlyVisibleToYouForMessage(const std::string& messageId, const std::string& sessionId);
    // Keeps a value for the card element of that event id (template slot 5);
    // NO for any empty string or without the card.
    bool setValue(const std::string& value, const std::string& eventId, const std::string& sessionId,
                  const std::string& messageId);
    // A card interaction goes back to the chatbot (service slots 11 to 14,
    // 3). The dictionary's "sessionID", "messageID" and "eventID" must be
    // strings (empty ones go as they are), with the values each names: a
    // select's non-empty "items" (each a select item with its text and
    // value), a button's "value" and "text", an edit's "oldValue" and
    // "newValue" (a field's "key" too). The template content needs them and
    // "value" non-empty, and sends "url" and the "para" entries ({"name",
    // "value"}; the first of two equal names wins). NO without a core call
    // when one is missing; else the core's answer.
    bool sendSelectCommand(const ns::Dict& info);
    bool sendButtonCommand(const ns::Dict& info);
    // The web domain a bot registered for its cards' requests (buddy slot
    // 48); empty for an unknown contact or one that is no bot.
    std::string robotDomainOfJID(const std::string& jid);
    bool sendEditCommand(const ns::Dict& info);
    bool sendFieldsEditCommand(const ns::Dict& info);
    bool editTemplateContentByEventInfo(const ns::Dict& info);
    // The composer's command list for a conversation: per bot a heading
    // entry, then one entry per command (or one for the prefix alone);
    // nullopt for an empty id, without a messenger or when the core fails.
    std::optional<std::vector<ns::Ref<KLChatsCommandData>>> getAllRobotCmdBySessionID(const std::string& sessionId);
    // Stores the entry as the last used command (messenger slot 249).
    bool setLastUsedRobotCommand(const KLChatsCommandData* entry);
    // The last used command with the bot's current prefix (slots 248, 30);
    // null when there is none, or the bot or its prefix is gone.
    ns::Ref<KLChatsCommandData> getLastUsedRobotCommand();

    // --- Animated images, code snippets and emoji data (KLMessengerAdapterContent.cpp)
    // The fallback body of an animated image, before the download page.
    static constexpr const char* kGiphyFallbackFormat =
        "%@ sent you a GIF image. In order to view it, please upgrade to the latest version that supports GIFs: ";
    // The product's download page, which ends that body.
    static constexpr const char* kDownloadPageURL = "https://corvane.example/download";
    // Requests answered later through the sink: YES with the request id
    // stored through requestId when the core took them and named one; NO
    // otherwise, requestId left alone.
    bool getHotGiphyInfoWithNum(int64_t count, std::string* requestId);
    bool getGiphyInfoByStr(const std::string& text, int64_t count, std::string* requestId,
                           const std::string& sessionId);
    // {"_giphy_id", "_url", "_session_id"} of the image to fetch.
    bool downloadGIFFromGiphyByUrl(const ns::Dict* info, std::string* requestId, bool isBigPic);
    // The image's nine keys ("_id", "_url", "_localPath", "_pcSize",
    // "_bigUrl", "_bigLocalPath", "_bigPcSize", "_webUrl", "_tag"); nullopt
    // for an empty id or an image the core does not know.
    std::optional<ns::Dict> getGiphyInfo(const std::string& giphyId);
    std::optional<std::string> getGiphyTag(const std::string& giphyId);
    // The large local path when there is one, else the small one.
    std::optional<std::string> giphyImgPathByGiphyID(const std::string& giphyId);
    bool checkGiphyFileIsExist(const std::string& giphyId);
    bool cancelGiphyDownload(const std::string& giphyId);
    // The trending images the core keeps; nullopt when it fails or has none.
    std::optional<std::vector<std::string>> getCachedHotGiphyInfoList();
    // Sends the image with its fallback body; the new message's id.
    std::optional<std::string> sendGiphyInSession(const std::string& sessionId, const std::string& giphyId);
    // A code-snippet message (type 13); the new message's id, nil (nullopt)
    // for every failure: a refused argument, no messenger or the core's no.
    std::optional<std::string> sendCodeSnippetMsg(const std::string& sessionId, const std::string& filePath,
                                                  bool isE2E);
    // The request id when the core took the edit (or download) and named
    // one; nullopt otherwise.
    std::optional<std::string> editCodeSnippetMsgWithFileId(const std::string& webFileId, const std::string& fileName,
                                                            const std::string& localPath, bool isOnlyNameChanged);
    std::optional<std::string> downloadFileForEditCodeSnippetWithFileId(const std::string& webFileId,
                                                                        const std::string& localPath,
                                                                        int64_t fileSize);
    // The emoji data set as JSON text; nullopt when the core has none.
    std::optional<std::string> getEmojiOneJsonString();

private:
    // The signed-in user's JID once the core gave one.
    std::string myJID_;
    // Request id -> place of the preview pictures being downloaded, so the
    // finished file can be checked before anyone shows it.
    std::map<std::string, std::string> linkPreviewDownloads_;
    // Both picture downloads of a preview: the site's picture or its icon.
    std::optional<std::string> downloadLinkPreviewPicture(const std::string& url, const std::string& originalURL,
                                                          const std::string& path, bool favicon);
};
