#pragma once
// IKeloMessenger: the core's messenger (contacts, presence, groups,
// sessions, messages, files), handed out by operation 20 of the app
// interface's first base (null when the core has none). Objects it hands
// out belong to the core: read during the call, never kept. One slot per
// line.

#include "core/CoreSlots.h"
#include "core/MessengerContentRecords.h"

#include "rnx/CStringT.h"
#include "rnx/Time.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

class IKeloBuddy;
class IKeloEmojiInfoList;
class IKeloChatSession;
class IKeloBuddyGroup;
class IKeloBuddySearchData;
class IKeloGroup;
class IKeloPendingBuddyList;
class IKeloPublicRoomSearch;
class IKeloSubscribeRequest;
struct MessageInput_s;
struct MessageOutput_s;

namespace ns_kelo_messager {
class IKeloMessengerUI;
struct JumpToMessageParam_s;

// One cloud-storage integration (messenger slots 267 to 269): its type (0:
// none), its display name (in a request of slot 268: the conversation id),
// a string the modules send empty, and whether the file was saved there.
struct FileIntegrationData_s {
    int32_t nType = 0;
    Rnx::CStringT<char> strName;
    Rnx::CStringT<char> strReserved;
    int32_t nSaved = 0;
};

// The two records of slot 270: where (type and conversation) and what (the
// message and the saved flag).
struct FileIntegrationTarget_s {
    int32_t nType = 0;
    Rnx::CStringT<char> strSessionID;
};
struct FileIntegrationMessage_s {
    Rnx::CStringT<char> strMessageID;
    int32_t nSaved = 0;
};
} // namespace ns_kelo_messager

// Messenger slot 210: the local message retention; messages older than the
// erase time stamp are erased.
struct LocalStoragePolicy_s {
    uint64_t nYears = 0;
    uint64_t nMonths = 0;
    uint64_t nDays = 0;
    int64_t nEraseTimeStamp = 0;
};

// Messenger slot 39: the name and e-mail address that go with a contact
// request (both empty when a contact is put into a built-in group).
struct AddBuddyInfo_s {
    Rnx::CStringT<char> name;
    Rnx::CStringT<char> email;
};

// Messenger slot 34: one contact a number matched, and how.
struct NumberMatchedBuddy_s {
    IKeloBuddy* pBuddy = nullptr;
    int32_t nMatchType = 0;
};

// Messenger slot 20: one presence subscription, the JID and the kind of
// subscription (the callers' number, passed through).
struct PresenceSubscribeItem_s {
    Rnx::CStringT<char> strJid;
    int32_t nType = 0;
};

// Messenger slot 44: a server search of contacts: the key, the contact
// types to search as decimal numbers joined by ",", and a third text the
// module leaves empty.
struct BuddySearchRecord_s {
    Rnx::CStringT<char> strKey;
    Rnx::CStringT<char> strContactTypes;
    Rnx::CStringT<char> strThird;
};

// One result of a public-channel search (the search object's slot 5), in
// the core's field order. Fields whose meaning the module does not read
// are named by position.
struct PublicRoom_s {
    Rnx::CStringT<char> strName;
    Rnx::CStringT<char> strJid;
    Rnx::CStringT<char> strThird;
    int64_t nFlag = 0;
    Rnx::CStringT<char> strFourth;
    Rnx::CStringT<char> strFifth;
    Rnx::CStringT<char> strSixth;
    int64_t nAfterSixth = 0;
    int64_t nMemberCount = 0;
    Rnx::CStringT<char> strOwnerName;
};

// Messenger slot 94: a new group chat or channel: the member JIDs in the
// caller's order, the name, a second text the modules send empty, and the
// group type (16 unless the caller gives one).
struct GroupCreateInfo_s {
    std::vector<Rnx::CStringT<char>> memberJids;
    Rnx::CStringT<char> strName;
    Rnx::CStringT<char> strSecond;
    int64_t nType = 16;
};

// Messenger slot 106: a group's new name (empty: unchanged) and the four
// option flags the module derives from its option bits.
struct GroupOption_s {
    Rnx::CStringT<char> strName;
    int32_t nFlag1 = 0;
    int32_t nFlag2 = 0;
    int32_t nFlag3 = 0;
    int32_t nFlag4 = 0;
};

class IKeloMessenger {
public:
    // Slot 0: registers the callback object; null withdraws it.
    virtual void RegisterUISink(ns_kelo_messager::IKeloMessengerUI* sink) = 0;
    CV_RESERVED_SLOT(1)
    CV_RESERVED_SLOT(2)
    // Slot 3: whether the user was idle that many minutes; the flag is the
    // core's second answer.
    virtual bool HasIdleInMinutes(int32_t minutes, int32_t* flag) = 0;
    // Slot 4: the messaging connection is up.
    virtual bool IsConnectionGood() = 0;
    CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6)
    CV_RESERVED_SLOT(7)
    // Slot 8: another sign-in took over the messaging stream.
    virtual bool IsStreamConflict() = 0;
    // Slot 9: the server forced this client to sign out.
    virtual bool IsForceSignout() = 0;
    // Slot 10: the local data folder of a conversation; empty when none.
    virtual Rnx::CStringT<char> GetSessionDataFolder(const Rnx::CStringT<char>& sessionId) = 0;
    // Slot 11: sets the signed-in user's presence; true when accepted.
    virtual bool SetPresence(int32_t presence) = 0;
    // Slot 12: the signed-in user's presence; slot 13: its sub-status.
    virtual int32_t GetMyPresence() = 0;
    virtual int32_t GetMyPresenceStatus() = 0;
    // Slot 14: asks for (and with subscribe, subscribes to) the contacts'
    // presence; 0 when the request went out.
    virtual int32_t GetBuddiesPresence(const std::vector<Rnx::CStringT<char>>& jids, bool subscribe) = 0;
    CV_RESERVED_SLOT(15)
    // Slot 16: a temporary presence subscription; 0 when it went out.
    virtual int32_t SubBuddyTempPresence(const std::vector<Rnx::CStringT<char>>& jids) = 0;
    // Slot 17: asks for the contacts' presence; the core's code.
    virtual int32_t GetContactsPresenceV2(const std::vector<Rnx::CStringT<char>>& jids) = 0;
    CV_RESERVED_SLOT(18)
    // Slot 19: subscribes to the contacts' presence for a kind of
    // subscription (the callers' number, passed through); 0 when it went out.
    virtual int32_t SubscribeContactsPresenceV2(const std::vector<Rnx::CStringT<char>>& jids, int32_t type) = 0;
    // Slot 20: subscribes presence item by item, each with its kind; the
    // core's code.
    virtual int32_t SubscribeContactsPresenceItems(const std::vector<PresenceSubscribeItem_s>& items) = 0;
    // Slot 21: ends the presence subscriptions; 0 on success.
    virtual int32_t UnsubscribeContactsPresence(const std::vector<Rnx::CStringT<char>>& jids) = 0;
    CV_RESERVED_SLOT(22)
    CV_RESERVED_SLOT(23)
    // Slot 24: the signed-in user's own contact; null when nobody is signed in.
    virtual IKeloBuddy* GetMyself() = 0;
    CV_RESERVED_SLOT(25)
    // Slot 26: the e-mail address to use when adding contacts.
    virtual Rnx::CStringT<char> GetAddBuddyEmail() = 0;
    CV_RESERVED_SLOT(27)
    // Slot 28: the number of contacts; slot 29: the contact at an index
    // (null past the end).
    virtual uint32_t GetBuddyCount() = 0;
    virtual IKeloBuddy* GetBuddyAt(uint32_t index) = 0;
    // Slot 30: the contact of a JID; the flags choose where the core looks.
    virtual IKeloBuddy* GetBuddyByJid(const Rnx::CStringT<char>& jid, bool flag1, bool flag2) = 0;
    // Slots 31 to 33: the contact of a phone, cloud-phone or exchange number.
    virtual IKeloBuddy* GetBuddyByPhoneNumber(const Rnx::CStringT<char>& number) = 0;
    virtual IKeloBuddy* GetBuddyBySipPhone(const Rnx::CStringT<char>& number) = 0;
    virtual IKeloBuddy* GetBuddyByCloudPBXNumber(const Rnx::CStringT<char>& number) = 0;
    // Slot 34: every contact a number matches, with how it matched.
    virtual bool GetBuddyWithNumber(const Rnx::CStringT<char>& number, std::vector<NumberMatchedBuddy_s>& matches) = 0;
    // Slot 35: the JIDs of the contacts with that e-mail address.
    virtual bool GetJidsByEmail(const Rnx::CStringT<char>& email, std::vector<Rnx::CStringT<char>>& jids) = 0;
    CV_RESERVED_SLOT(36)
    CV_RESERVED_SLOT(37)
    // Slot 38: 1 when an availability alert may be set for that user.
    virtual int32_t CanSubscribePresenceAlert(const Rnx::CStringT<char>& jid) = 0;
    // Slot 39: asks for a contact, or puts one into the built-in group of
    // that name ("Favorites", "AutoAccept"), with a request message and a
    // record; true when the request went out.
    virtual bool AddBuddy(const Rnx::CStringT<char>& jid, const Rnx::CStringT<char>& message,
                          const Rnx::CStringT<char>& groupName, const AddBuddyInfo_s& info) = 0;
    // Slot 40: asks for a contact by e-mail address; slot 41: adds a user
    // of my organisation. True when the request went out.
    virtual bool AddBuddyByEmail(const Rnx::CStringT<char>& email) = 0;
    virtual bool AddSameOrgBuddy(const Rnx::CStringT<char>& jid) = 0;
    // Slot 42: takes a contact out of the built-in group of that name.
    virtual bool RemoveBuddyFromGroup(const Rnx::CStringT<char>& jid, const Rnx::CStringT<char>& groupName) = 0;
    // Slot 43: asks the server for the people matching the key; true when
    // the request went out. The result comes with callback slot 25 and is
    // read with slot 46.
    virtual bool SearchBuddy(const Rnx::CStringT<char>& key) = 0;
    // Slots 44 and 45: server searches of contacts by key (a search
    // record, or the key alone); true when the request went out. Results
    // come with callback slots 27 and 26 and are read with slot 46.
    virtual bool SearchBuddyByKeyV2(const BuddySearchRecord_s& record) = 0;
    virtual bool SearchBuddyByKey(const Rnx::CStringT<char>& key) = 0;
    // Slot 46: the people the last server search found; null when none.
    virtual IKeloBuddySearchData* GetBuddySearchData() = 0;
    // Slot 47: the contacts whose requests wait for my answer; null when
    // the core has no list.
    virtual IKeloPendingBuddyList* GetPendingBuddyList() = 0;
    // Slot 48: the public-channel search object; null when none.
    virtual IKeloPublicRoomSearch* GetPublicRoomSearch() = 0;
    // Slot 49: answers a contact request (accept or decline).
    virtual bool AckBuddySubscribe(const Rnx::CStringT<char>& jid, bool accept) = 0;
    // Slot 50: removes the contact; the second string is the core's
    // (empty from the user interface). True when the request went out.
    virtual bool RemoveBuddy(const Rnx::CStringT<char>& jid, const Rnx::CStringT<char>& extra) = 0;
    // Slots 51 to 59: questions about one contact.
    virtual bool CanRemoveBuddy(const Rnx::CStringT<char>& jid) = 0;
    virtual bool IsFavoriteBuddy(const Rnx::CStringT<char>& jid) = 0;
    CV_RESERVED_SLOT(53)
    virtual bool IsMyContact(const Rnx::CStringT<char>& jid, bool flag1, bool flag2) = 0;
    CV_RESERVED_SLOT(55)
    virtual bool IsCompanyContact(const Rnx::CStringT<char>& jid) = 0;
    virtual bool IsPhoneContact(const Rnx::CStringT<char>& jid) = 0;
    virtual bool IsAutoAcceptBuddy(const Rnx::CStringT<char>& jid) = 0;
    virtual bool IsKeloRoomContact(const Rnx::CStringT<char>& jid) = 0;
    // Slots 60 and 61: refresh contact cards (now, or when convenient).
    virtual bool RefreshBuddyVCard(const Rnx::CStringT<char>& jid, bool rightNow) = 0;
    virtual int32_t RefreshBuddyVCards(const std::vector<Rnx::CStringT<char>>& jids, bool rightNow) = 0;
    // Slot 62: fetches the contact's large picture again; 1 on success.
    virtual int32_t RefreshBuddyBigPicture(const Rnx::CStringT<char>& jid) = 0;
    // Slot 63: the JIDs of the contacts matching the key (every contact for
    // an empty key), of one group when groupId names one; non-zero on
    // success. The set orders the JIDs by byte value.
    virtual int32_t SearchBuddyJids(const Rnx::CStringT<char>& key, std::set<Rnx::CStringT<char>>& jids,
                                    Rnx::CStringT<char>& groupId) = 0;
    // Slot 64: the same, at most `limit` JIDs.
    virtual int32_t SearchBuddyJidsWithLimit(const Rnx::CStringT<char>& key, std::set<Rnx::CStringT<char>>& jids,
                                             Rnx::CStringT<char>& groupId, uint32_t limit) = 0;
    CV_RESERVED_SLOT(65)
    // Slot 66: the JIDs of the user's company contacts.
    virtual bool GetCompanyBuddies(std::set<Rnx::CStringT<char>>& jids) = 0;
    CV_RESERVED_SLOT(67)
    CV_RESERVED_SLOT(68)
    CV_RESERVED_SLOT(69)
    CV_RESERVED_SLOT(70)
    // Slot 71: puts contacts in the core's order (the second argument and
    // the last text are the core's; the module passes 0 and empty).
    virtual bool SortBuddies(const std::vector<Rnx::CStringT<char>>& jids, int32_t flag,
                             std::vector<Rnx::CStringT<char>>& sorted, const Rnx::CStringT<char>& extra) = 0;
    // Slots 72 and 73: order conversations for display (the new ones of the
    // chat list, the last-opened ones); sorted is 0 when the core kept the
    // given order.
    virtual void SortSessionsForDisplay(const std::vector<Rnx::CStringT<char>>& sessionIds,
                                        std::vector<Rnx::CStringT<char>>& ordered, int32_t& sorted) = 0;
    virtual void SortLastOpenedSessions(const std::vector<Rnx::CStringT<char>>& sessionIds,
                                        std::vector<Rnx::CStringT<char>>& ordered, int32_t& sorted) = 0;
    // Slot 74: the conversations of those ids that match the key, in the
    // core's order (by their last message's time).
    virtual bool SortSessionsByKeyAndMsgTime(const Rnx::CStringT<char>& key,
                                             const std::set<Rnx::CStringT<char>>& sessionIds,
                                             std::vector<Rnx::CStringT<char>>& sorted) = 0;
    CV_RESERVED_SLOT(75)
    // Slots 76 and 77: the contact groups by position (null past the end).
    virtual uint32_t GetBuddyGroupCount() = 0;
    virtual IKeloBuddyGroup* GetBuddyGroupAt(uint32_t index) = 0;
    // Slots 78 and 79: the contact group of an identifier, of an XMPP
    // identifier; null when none.
    virtual IKeloBuddyGroup* GetBuddyGroupByID(const Rnx::CStringT<char>& groupId) = 0;
    virtual IKeloBuddyGroup* GetBuddyGroupByXmppID(const Rnx::CStringT<char>& xmppId) = 0;
    CV_RESERVED_SLOT(80)
    CV_RESERVED_SLOT(81)
    // Slot 82: the built-in favourites group; null when none.
    virtual IKeloBuddyGroup* GetFavoriteBuddyGroup() = 0;
    // Slot 83: the contact group of a type; null when there is none.
    virtual IKeloBuddyGroup* GetBuddyGroupByType(int32_t type) = 0;
    // Slot 84: the conference-room contact groups; false when there are none.
    virtual bool GetRoomsGroups(std::vector<IKeloBuddyGroup*>& groups) = 0;
    CV_RESERVED_SLOT(85)
    // Slot 86: the account's groups count as large ones.
    virtual bool IsLargeGroup() = 0;
    // Slot 87: the room devices among the contacts; false when none.
    virtual bool GetRoomDevices(std::vector<IKeloBuddy*>& devices) = 0;
    // Slots 88 and 89: the groups and channels by position (null past the end).
    virtual uint32_t GetGroupCount() = 0;
    virtual IKeloGroup* GetGroupAt(uint32_t index) = 0;
    // Slot 90: the group or channel of that id; null when the core has none.
    virtual IKeloGroup* GetGroupByID(const Rnx::CStringT<char>& groupId) = 0;
    CV_RESERVED_SLOT(91)
    CV_RESERVED_SLOT(92)
    // Slot 93: a group of that name exists already.
    virtual bool CheckGroupNameIsExist(const Rnx::CStringT<char>& name) = 0;
    // Slot 94: makes a group chat or channel; the request id, the new
    // group's id (when known at once) and an error code (1: the name is
    // taken) come back. The answer comes later with callback slot 38.
    virtual bool MakeGroup(const GroupCreateInfo_s& info, Rnx::CStringT<char>& requestId,
                           Rnx::CStringT<char>& groupId, int32_t& error) = 0;
    CV_RESERVED_SLOT(95)
    // Slot 96: leaves (deletes) the group; callback slot 42 answers.
    virtual bool DeleteGroup(const Rnx::CStringT<char>& groupId) = 0;
    CV_RESERVED_SLOT(97)
    // Slot 98: invites members; callback slot 43 answers under the request id.
    virtual bool AddBuddiesToGroup(const Rnx::CStringT<char>& groupId, const std::vector<Rnx::CStringT<char>>& jids,
                                   Rnx::CStringT<char>& requestId) = 0;
    CV_RESERVED_SLOT(99)
    // Slot 100: removes members; callback slot 44 answers.
    virtual bool RemoveBuddiesFromGroup(const Rnx::CStringT<char>& groupId,
                                        const std::vector<Rnx::CStringT<char>>& jids) = 0;
    // Slot 101: the administrator disbands the group; callback slot 46 answers.
    virtual bool AdminDisbandGroup(const Rnx::CStringT<char>& groupId) = 0;
    // Slots 102 and 103: makes members administrators (two versions of the
    // request); callback slot 47 answers.
    virtual bool AssignGroupAdmins(const Rnx::CStringT<char>& groupId,
                                   const std::vector<Rnx::CStringT<char>>& jids) = 0;
    virtual bool AssignGroupAdminsV2(const Rnx::CStringT<char>& groupId,
                                     const std::vector<Rnx::CStringT<char>>& jids) = 0;
    CV_RESERVED_SLOT(104)
    CV_RESERVED_SLOT(105)
    // Slot 106: renames the group and sets its options; callback slot 41
    // answers under the request id.
    virtual bool ModifyGroupProperty(const Rnx::CStringT<char>& groupId, const GroupOption_s& option,
                                     Rnx::CStringT<char>& requestId) = 0;
    // Slot 107: asks whether the user can be chatted with; slot 109 answers
    // 1 when so.
    virtual void RefreshBuddyChatAvailable(const Rnx::CStringT<char>& jid) = 0;
    // Slot 108: asks the server for a channel's information again.
    virtual bool RefreshGroupInfo(const Rnx::CStringT<char>& groupId) = 0;
    virtual int32_t IsBuddyChatAvailable(const Rnx::CStringT<char>& jid) = 0;
    CV_RESERVED_SLOT(110)
    // Slots 111 and 112: the conversations, by position (null past the end).
    virtual uint32_t GetSessionCount() = 0;
    virtual IKeloChatSession* GetSessionAt(uint32_t index) = 0;
    CV_RESERVED_SLOT(113)
    // Slot 114: the conversation of that id, made by the core when needed.
    virtual IKeloChatSession* GetSessionByID(const Rnx::CStringT<char>& sessionId) = 0;
    // Slot 115: the conversation of that id; null when there is none.
    virtual IKeloChatSession* GetSessionByIDRaw(const Rnx::CStringT<char>& sessionId) = 0;
    // Slot 116: unread messages of all sessions.
    virtual uint32_t GetUnreadMessageCount() = 0;
    // Slot 117: unread messages as the user's notification settings count them.
    virtual uint32_t GetUnreadMessageCountBySetting() = 0;
    // Slot 118: messages the user marked as unread.
    virtual uint32_t GetMarkedUnreadMessageCount() = 0;
    // Slot 119: deletes a conversation (and its cached messages with the flag).
    virtual bool DeleteSession(const Rnx::CStringT<char>& sessionId, bool deleteDBCache) = 0;
    // Slot 120: asks for the last-message context of those conversations
    // (the second argument is the core's; the module passes 2).
    virtual bool SearchSessionLastMessageCtx(const std::vector<Rnx::CStringT<char>>& sessionIds, int32_t kind) = 0;
    CV_RESERVED_SLOT(121)
    CV_RESERVED_SLOT(122)
    CV_RESERVED_SLOT(123)
    // Slot 124: every starred message, by conversation (server times).
    virtual bool GetAllStarredMessages(std::map<Rnx::CStringT<char>, std::vector<int64_t>>& messages) = 0;
    // Slot 125: one conversation's starred messages; non-zero on success.
    virtual int32_t GetStarredMessagesInSession(const Rnx::CStringT<char>& sessionId,
                                                std::vector<int64_t>& serverTimes) = 0;
    // Slot 126: the message of that server time is starred.
    virtual bool IsMessageStarred(const Rnx::CStringT<char>& sessionId, int64_t serverTime) = 0;
    // Slot 127: 1 when any message was ever starred; slot 128: 1 when the
    // personal notes conversation was ever used.
    virtual int32_t HasEverStarredMessage() = 0;
    virtual int32_t IsMyNotesEverUsed() = 0;
    CV_RESERVED_SLOT(129)
    // Slot 130: the server messages around a time stamp of a conversation;
    // they come through the callback's slot 118.
    virtual bool SearchMessageContext(Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& sessionId,
                                      int64_t timeStamp, int32_t count) = 0;
    // Slot 131: the page of messages around a jump target.
    virtual bool GetJumpToMessage(Rnx::CStringT<char>& requestId, const ns_kelo_messager::JumpToMessageParam_s& param) = 0;
    CV_RESERVED_SLOT(132)
    // Slot 133: the channels and group chats whose name matches the key (the
    // title of the personal-notes conversation to match too, or empty);
    // non-zero on success.
    virtual int32_t SearchLocalChannels(const Rnx::CStringT<char>& key, std::vector<Rnx::CStringT<char>>& groupIds,
                                        const Rnx::CStringT<char>& myNotesTitle) = 0;
    CV_RESERVED_SLOT(134)
    // Slots 135 to 140: which contact groups and group chats are expanded
    // in the lists (the core keeps it).
    virtual bool IsGroupExpanded(const Rnx::CStringT<char>& groupId) = 0;
    virtual bool IsGroupChatExpanded(const Rnx::CStringT<char>& groupId) = 0;
    virtual bool GetExpandedGroups(std::vector<Rnx::CStringT<char>>& groupIds) = 0;
    virtual bool GetExpandedGroupChats(std::vector<Rnx::CStringT<char>>& groupIds) = 0;
    virtual bool ExpandGroup(const Rnx::CStringT<char>& groupId, bool expanded) = 0;
    virtual bool ExpandGroupChat(const Rnx::CStringT<char>& groupId, bool expanded) = 0;
    CV_RESERVED_SLOT(141)
    CV_RESERVED_SLOT(142)
    // Slots 143 and 144: a channel's member list is hidden from its members.
    virtual bool IsGroupMemberHidden(const Rnx::CStringT<char>& groupId) = 0;
    virtual bool SetGroupMemberHidden(const Rnx::CStringT<char>& groupId, bool hide) = 0;
    CV_RESERVED_SLOT(145)
    CV_RESERVED_SLOT(146)
    // Slots 147 and 148: a conversation's notifications are blocked.
    virtual bool IsSessionBlocked(const Rnx::CStringT<char>& sessionId) = 0;
    virtual bool SetSessionBlocked(const Rnx::CStringT<char>& sessionId, bool blocked) = 0;
    // Slots 149 and 150: every message notification blocked (2) or not (1).
    virtual bool BlockAllMessageNotifications(int32_t* state) = 0;
    virtual bool GetBlockAllMessageNotifications(int32_t* state) = 0;
    CV_RESERVED_SLOT(151)
    CV_RESERVED_SLOT(152)
    // Slots 153 and 154: the group is saved to the contact list.
    virtual bool IsSavedGroupToContacts(const Rnx::CStringT<char>& groupId) = 0;
    virtual bool SetSaveGroupToContacts(const Rnx::CStringT<char>& groupId, bool saved) = 0;
    // Slot 155: the conversations open when the client last ran; slot 156
    // forgets them all.
    virtual bool GetLastOpenedSessions(std::vector<Rnx::CStringT<char>>& sessionIds) = 0;
    virtual bool CleanupLastOpenedSessions() = 0;
    CV_RESERVED_SLOT(157)
    // Slot 158: records a conversation as open (1) or closed (0).
    virtual bool SetLastOpenedSession(const Rnx::CStringT<char>& sessionId, int32_t open) = 0;
    CV_RESERVED_SLOT(159)
    // Slot 160: synchronises starred messages with the server.
    virtual bool SyncStarredMessages(const std::map<Rnx::CStringT<char>, std::vector<int64_t>>& messages,
                                     Rnx::CStringT<char>& requestId) = 0;
    // Slot 161: the starred conversations; non-zero on success.
    virtual int32_t GetStarredSessions(std::vector<Rnx::CStringT<char>>& sessionIds) = 0;
    CV_RESERVED_SLOT(162)
    // Slots 163 and 164: the conversation's starred flag.
    virtual bool IsSessionStarred(const Rnx::CStringT<char>& sessionId) = 0;
    virtual bool SetSessionStarred(const Rnx::CStringT<char>& sessionId, bool starred) = 0;
    // Slot 165: the block list; slot 166: the user is blocked; slots 167
    // and 168: block, unblock users. Callback slots 133 to 135 follow.
    virtual bool GetBlockedUsers(std::vector<Rnx::CStringT<char>>& jids) = 0;
    virtual bool IsUserBlocked(const Rnx::CStringT<char>& jid) = 0;
    virtual bool BlockUsers(const std::vector<Rnx::CStringT<char>>& jids) = 0;
    virtual bool UnblockUsers(const std::vector<Rnx::CStringT<char>>& jids) = 0;
    CV_RESERVED_SLOT(169)
    // Slot 170: sets my status text; the request id comes back.
    virtual bool SetSignature(const Rnx::CStringT<char>& text, Rnx::CStringT<char>& requestId) = 0;
    // Slot 171: asks for a user's profile; the request id comes back (empty
    // when none went out). Callback slot 136 answers.
    virtual void RequestUserProfile(const Rnx::CStringT<char>& jid, Rnx::CStringT<char>& requestId) = 0;
    // Slot 172: a new, empty emoji-information list for one text message
    // (see IKeloEmojiInfoList); null when the core cannot make one.
    virtual IKeloEmojiInfoList* CreateEmojiInfoList() = 0;
    // Slot 173: takes back a composer extension (its emoji object) that a
    // refused send did not consume.
    virtual void ReleaseMessageExtension(void* extension) = 0;
    CV_RESERVED_SLOT(174)
    CV_RESERVED_SLOT(175)
    CV_RESERVED_SLOT(176)
    CV_RESERVED_SLOT(177)
    CV_RESERVED_SLOT(178)
    CV_RESERVED_SLOT(179)
    // Slot 180: stores a local system line in a conversation: session, contact
    // JID, body, time, message type, read flag, the message id (in: the one
    // to use or empty; out: the stored one), server-side and previous
    // message times. True when stored.
    virtual bool InsertSystemMessage(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& jid,
                                     const Rnx::CStringT<char>& body, const Rnx::Time& time, int32_t messageType,
                                     bool isRead, Rnx::CStringT<char>& messageId, uint64_t serverSideTime,
                                     uint64_t prevMessageTime) = 0;
    // Slot 181: the user left that meeting.
    virtual void NotifyLeaveMeeting(int64_t meetingNumber) = 0;
    // Slot 182: the call invitation of that meeting was missed.
    virtual void NotifyMissedCall(int64_t meetingNumber) = 0;
    // Slot 183: starts a meeting with a contact or a channel: the channel's
    // id when the messenger knows the channel (else empty), the id itself,
    // 0, and option 1 with video or 4 without. The core's result (8: a
    // newer client is needed).
    virtual int64_t StartGroupMeeting(const Rnx::CStringT<char>& channelId, const Rnx::CStringT<char>& id,
                                      int32_t reserved, int32_t option) = 0;
    CV_RESERVED_SLOT(184)
    // Slot 185: deletes every message of every conversation.
    virtual bool ClearAllMessages() = 0;
    // Slot 186: downloads a message's file to a local path (empty: the
    // core's place).
    virtual bool FTDownload(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId,
                            const Rnx::CStringT<char>& localPath) = 0;
    CV_RESERVED_SLOT(187)
    CV_RESERVED_SLOT(188)
    // Slots 189 to 191: pause, resume (with the encryption placeholder or
    // empty) and cancel a message's file transfer.
    virtual bool FTPause(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId) = 0;
    virtual bool FTResume(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId,
                          const Rnx::CStringT<char>& placeholder) = 0;
    virtual bool FTCancel(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId,
                          bool cancel) = 0;
    // Slot 192: downloads an address to a local path; fromOwnService is 1
    // for the messaging service's own addresses. Both zeros are the core's.
    virtual bool DownloadFileByUrl(const Rnx::CStringT<char>& url, const Rnx::CStringT<char>& localPath,
                                   int32_t reserved, Rnx::CStringT<char>& requestId, int32_t fromOwnService,
                                   int32_t trailing) = 0;
    CV_RESERVED_SLOT(193)
    // Slot 194: downloads a code snippet's web file to a local path before
    // it is edited; the request id goes out. 1 when the download started.
    virtual int32_t DownloadFileForEditCodeSnippet(const Rnx::CStringT<char>& webFileId,
                                                   const Rnx::CStringT<char>& localPath,
                                                   Rnx::CStringT<char>& requestId, int64_t fileSize) = 0;
    CV_RESERVED_SLOT(195)
    CV_RESERVED_SLOT(196)
    // Slot 197: unread contact requests; slot 198: pending ones of a kind
    // (the caller's number, passed through); slot 199: all of them.
    virtual uint32_t GetUnreadRequestCount() = 0;
    virtual uint32_t GetPendingRequestCount(int32_t kind) = 0;
    virtual uint32_t GetSubscribeRequestCount() = 0;
    // Slot 200: the request at a position (null past the end); slot 201
    // deletes it.
    virtual IKeloSubscribeRequest* GetSubscribeRequestAt(uint32_t index) = 0;
    virtual bool DeleteSubscribeRequest(uint32_t index) = 0;
    // Slot 202: every contact request counts as read.
    virtual bool SetAllRequestAsRead() = 0;
    CV_RESERVED_SLOT(203)
    // Slots 204 and 205: system lines are hidden in conversations.
    virtual bool IsSysNotificationHided() = 0;
    virtual void SetHideSysNotification(bool hide) = 0;
    CV_RESERVED_SLOT(206)
    CV_RESERVED_SLOT(207)
    // Slot 208: the chat policy (1: chat allowed).
    virtual int32_t GetIMChatOption() = 0;
    // Slot 209: the emoji data set the core ships, as JSON text.
    virtual const Rnx::CStringT<char>& GetEmojiOneJsonString() = 0;
    // Slot 210: fills the retention policy; 1 when local storage is enabled.
    virtual int32_t GetLocalStoragePolicy(LocalStoragePolicy_s& policy) = 0;
    // Slot 211: 1 when the signed-in user may change the retention setting.
    virtual int32_t GetEditIMSettingOption() = 0;
    // Slot 212: 1 when code snippets are allowed; slot 213: 1 when screen
    // capture is allowed.
    virtual int32_t GetCodeSnippetOption() = 0;
    virtual int32_t GetScreenCaptureOption() = 0;
    CV_RESERVED_SLOT(214)
    // Slot 215: 2 when adding contacts is disabled by policy.
    virtual int32_t GetAddContactOption() = 0;
    // Slot 216: 2 when personal notes are disabled; slot 217: 2 when
    // copying is; slot 218: 1 when the account may chat.
    virtual int32_t GetMyNotesOption() = 0;
    virtual int32_t GetCopyOption() = 0;
    virtual int32_t GetAccountChatOption() = 0;
    CV_RESERVED_SLOT(219)
    // Slot 220: 2 when first-time users open on the chat tab; slot 221: 1
    // when animated images are allowed; slot 222: 2 when custom contact
    // groups are disabled; slot 223: 2 when file transfer to receivers is
    // restricted.
    virtual int32_t GetDefaultChatTabOption() = 0;
    virtual int32_t GetGiphyOption() = 0;
    virtual int32_t GetCustomContactGroupOption() = 0;
    virtual int32_t GetFileTransferReceiverOption() = 0;
    // Slot 224: interrupted file transfers of the conversation may resume.
    virtual bool IsFileTransferResumeEnabled(const Rnx::CStringT<char>& sessionId) = 0;
    // Slots 225 to 227: my end-to-end encryption option and state, and the
    // minutes after which encryption signs out when idle.
    virtual int32_t GetMyE2EOption() = 0;
    virtual int32_t GetMyE2EState() = 0;
    virtual uint32_t GetE2EAutoLogoutMinutes() = 0;
    CV_RESERVED_SLOT(228)
    // Slot 229: the encryption state of a conversation, written to state.
    virtual void QuerySessionState(const Rnx::CStringT<char>& sessionId, int32_t* state) = 0;
    // Slot 230: the first encrypted exchange with that contact.
    virtual bool IsFTEWithJID(const Rnx::CStringT<char>& jid) = 0;
    // Slot 231: tries to decrypt a message again; 37 when it cannot be.
    virtual int32_t TryDecodeMessage(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId) = 0;
    // Slot 232: sends a message; the new message's id is put into the output
    // record. 0 on success.
    virtual int32_t SendMessage(const MessageInput_s& input, MessageOutput_s& output) = 0;
    CV_RESERVED_SLOT(233)
    CV_RESERVED_SLOT(234)
    // Slot 235: tells the user's other devices that every contact request
    // was read.
    virtual void SyncAllSubscribeRequestsAsRead() = 0;
    CV_RESERVED_SLOT(236)
    CV_RESERVED_SLOT(237)
    CV_RESERVED_SLOT(238)
    // Slots 239 and 240: searches animated images by text, asks for the
    // trending ones; the request id goes out, the answer comes through the
    // callback object. 1 when the request started.
    virtual int32_t SearchGiphy(const ns_kelo_messager::GiphyQueryParam_s& query, Rnx::CStringT<char>& requestId) = 0;
    virtual int32_t GetHotGiphyInfo(const ns_kelo_messager::GiphyQueryParam_s& query,
                                    Rnx::CStringT<char>& requestId) = 0;
    // Slot 241: stops an image's download; 1 on success.
    virtual int32_t CancelGiphyDownload(const Rnx::CStringT<char>& giphyId) = 0;
    // Slot 242: downloads an image; 1 when the download started.
    virtual int32_t DownloadGiphy(const ns_kelo_messager::GiphyDownloadParam_s& request,
                                  Rnx::CStringT<char>& requestId) = 0;
    // Slot 243: fills what the core knows of an image; 1 when it knows it.
    virtual int32_t GetGiphyInfo(const Rnx::CStringT<char>& giphyId, ns_kelo_messager::GiphyInfo_s& info) = 0;
    // Slot 244: sends an animated image as a message (the record's image
    // id); 0 on success, the new message's id in the output record.
    virtual int32_t SendGiphyMessage(const MessageInput_s& input, MessageOutput_s& output) = 0;
    // Slot 245: 1 when the image's file is on disk; the value is the core's.
    virtual int32_t CheckGiphyFileExist(const Rnx::CStringT<char>& giphyId, int32_t& value) = 0;
    // Slot 246: the trending images the core keeps; 0 on success.
    virtual int32_t GetCachedHotGiphyList(std::vector<Rnx::CStringT<char>>& giphyIds) = 0;
    // Slot 247: the bots of a conversation, in the core's order; non-zero
    // on success.
    virtual int32_t GetRobotsInSession(std::vector<IKeloBuddy*>& robots, const Rnx::CStringT<char>& sessionId) = 0;
    // Slots 248 and 249: the bot command the user sent last, read (non-zero
    // on success) and stored.
    virtual int32_t GetLastUsedRobotCommand(ns_kelo_messager::RobotCommandInfo_s& info) = 0;
    virtual bool SetLastUsedRobotCommand(const ns_kelo_messager::RobotCommandInfo_s& info) = 0;
    CV_RESERVED_SLOT(250)
    // Slot 251: edits a code snippet's file (its name, or its content from
    // the local path); the request id goes out. 1 when the edit started.
    virtual int32_t EditCodeSnippet(const ns_kelo_messager::CodeSnippetEditParam_s& edit,
                                    Rnx::CStringT<char>& requestId) = 0;
    // Slots 252 and 253: messaging goes offline, or comes back; 1 on success.
    virtual int32_t GoToOffline() = 0;
    virtual int32_t ResumeFromOffline() = 0;
    CV_RESERVED_SLOT(254)
    // Slots 255 to 260: the user's own contact groups; the request id comes
    // back, and callback slot 148 answers under it.
    virtual bool CreateCustomBuddyGroup(const Rnx::CStringT<char>& name, const std::vector<Rnx::CStringT<char>>& jids,
                                        Rnx::CStringT<char>& reserved, Rnx::CStringT<char>& requestId) = 0;
    virtual bool DeleteCustomBuddyGroup(const Rnx::CStringT<char>& groupId, Rnx::CStringT<char>& requestId) = 0;
    virtual bool RenameCustomBuddyGroup(const Rnx::CStringT<char>& groupId, const Rnx::CStringT<char>& name,
                                        Rnx::CStringT<char>& requestId) = 0;
    virtual bool AddBuddiesToCustomGroup(const std::vector<Rnx::CStringT<char>>& jids,
                                         const Rnx::CStringT<char>& groupId, Rnx::CStringT<char>& requestId) = 0;
    virtual bool RemoveBuddiesFromCustomGroup(const std::vector<Rnx::CStringT<char>>& jids,
                                              const Rnx::CStringT<char>& groupId, Rnx::CStringT<char>& requestId) = 0;
    virtual bool MoveBuddiesToCustomGroup(const std::vector<Rnx::CStringT<char>>& jids,
                                          const Rnx::CStringT<char>& sourceGroupId,
                                          const Rnx::CStringT<char>& targetGroupId,
                                          Rnx::CStringT<char>& requestId) = 0;
    // Slot 261: a file upload or download is running.
    virtual bool HasUpOrDownloadingFileRequest() = 0;
    // Slot 262: whether the JID belongs to the user's own organisation.
    virtual bool IsRealSameOrgWithJid(const Rnx::CStringT<char>& jid) = 0;
    CV_RESERVED_SLOT(263)
    // Slots 264 and 265: adds a user to, removes one from, the set of users
    // with an availability alert; 1 on success. Slot 266 fills a set with it.
    virtual int32_t AddAvailableAlertBuddy(const Rnx::CStringT<char>& jid) = 0;
    virtual int32_t RemoveAvailableAlertBuddy(const Rnx::CStringT<char>& jid) = 0;
    virtual bool QueryAvailableAlertBuddyAll(std::set<Rnx::CStringT<char>>& jids) = 0;
    // Slot 267: the cloud-storage integrations offered for sharing.
    virtual bool GetFileIntegrationShareList(std::vector<ns_kelo_messager::FileIntegrationData_s>& list) = 0;
    // Slot 268: the address that opens an integration's share picker for a
    // conversation (the record's type and, in its first string, the id).
    virtual bool GetFileIntegrationOpenUrl(const ns_kelo_messager::FileIntegrationData_s& request,
                                           Rnx::CStringT<char>& url) = 0;
    // Slot 269: the integrations a shared file may be saved to or opened in.
    virtual bool GetIntegrationFileManagerList(std::vector<ns_kelo_messager::FileIntegrationData_s>& list) = 0;
    // Slot 270: saves a shared file to an integration, or opens it there.
    virtual bool SaveOrOpenIntegrationFile(const ns_kelo_messager::FileIntegrationTarget_s& target,
                                           const ns_kelo_messager::FileIntegrationMessage_s& message) = 0;
    CV_RESERVED_SLOT(271)
    CV_RESERVED_SLOT(272)
    CV_RESERVED_SLOT(273)
    CV_RESERVED_SLOT(274)
    // Slot 275: the ids of messages that failed to send, by conversation.
    virtual bool GetSendErrorMessages(std::map<Rnx::CStringT<char>, std::vector<Rnx::CStringT<char>>>& messages,
                                      int32_t reserved) = 0;

protected:
    ~IKeloMessenger() = default;
};
