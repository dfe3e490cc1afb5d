#pragma once
// SimMessenger: the simulated core's messenger (IKeloMessenger) and the
// messaging model it answers from: the contacts by JID (indexed by phone
// number, cloud-phone number, exchange number and e-mail address), the
// signed-in user's own contact and presence, and the connection flags.
// Every call a module makes on the messenger, on a contact and on a
// contact's cloud-phone record is recorded; the model itself is changed
// by tests and by the scenario lines of SimMessengerEvents.h without being
// recorded. Contacts are never deleted while the core lives, so a pointer
// handed out stays valid, as the core's own would for the call.
//
// The model's own rules (a real core's are its own business):
// - The buddy list is the contacts that are "listed" (the default), in the
//   order they were added; GetBuddyCount/GetBuddyAt walk it.
// - GetBuddyByJid with both flags false finds listed contacts only; with a
//   flag set it also finds the unlisted people the core knows (listed=0).
//   The own JID finds the own contact either way.
// - Number look-ups match the phone (slot 1) and profile phone (slot 38)
//   numbers (match type 1), the cloud-phone number (2) and the direct
//   numbers (3); e-mail look-ups ignore case.
// - The conversations list (slots 111, 112) holds them in the order they
//   were made; a deleted one leaves it (its object lives on) and the id
//   makes a new one. The totals (116 to 118) sum the conversations.
// - Policies and settings answer from their values (policy(), setPolicy(),
//   "im-set messenger" names them); an entry in the core's answer table for
//   the slot wins, as it does for the totals and slot 210.
// Main thread only.

#include "core/IKeloBuddy.h"
#include "core/IKeloBuddySearchData.h"
#include "core/IKeloEmojiInfoList.h"
#include "core/IKeloMessenger.h"
#include "core/IKeloPendingBuddyList.h"
#include "ns/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace ns_kelo_messager {
class IKeloMessengerUI;
}

namespace simcore {

class SimBuddyGroup;
class SimChatSession;
class SimCommonAppService;
class SimGroupMemberReader;
class SimLinkCrawler;
class SimPrivateStickerMgr;
class SimPublicRoomSearch;
class SimSearchMgr;
class SimUnsupportMessageService;
class SimFileContentMgr;
class SimCore;
class SimGroup;
class SimSubscribeRequest;

// One contact: what its IKeloBuddy slots answer, and what the messenger
// answers about it.
class SimBuddy final : public IKeloBuddy, public IKeloBuddyCloudPhone {
public:
    static constexpr const char* kInterface = "IKeloBuddy";
    static constexpr const char* kCloudPhoneInterface = "IKeloBuddyCloudPhone";

    SimBuddy(SimCore& core, std::string jid);

    // --- What the contact's slots answer ------------------------------------------
    Rnx::CStringT<char> jid, phoneNumber, sipPhoneNumber, screenName, firstName, lastName, email, picturePath,
        bigPicturePath, robotCmdPrefix, robotDomain, vanityUrl, profileCountryCode, profilePhoneNumber, statusText, introduction;
    bool pictureDownloaded = false, mobileOnline = false, desktopOnline = false, pending = false,
         available = false, nonFriend = false, availableAlert = false, supportE2E = false, keloRoom = false,
         robot = false, roomDevice = false;
    int32_t presence = 0, presenceStatus = 0, accountStatus = 0, buddyType = 0;
    std::optional<uint32_t> e2eAbility;
    uint32_t lastMatchScore = 0;
    roomdevice_s roomDeviceInfo;
    // The cloud-phone record (slot 3) exists only when hasCloudPhone.
    bool hasCloudPhone = false;
    std::vector<Rnx::CStringT<char>> directNumbers;
    Rnx::CStringT<char> extension, companyNumber;
    // A bot's commands (slot 34), in the order offered.
    std::vector<ns_kelo_messager::RobotCommand_s> robotCommands;

    // --- What the messenger answers about it ----------------------------------------
    // In the buddy list (see the header comment).
    bool listed = true;
    // Messenger slot 230: the first encrypted exchange with the contact.
    bool firstEncrypted = false;
    bool myContact = true, removable = true, favorite = false, companyContact = false, phoneContact = false,
         autoAccept = false, keloRoomContact = false, sameOrg = false;

    // --- IKeloBuddy (recorded) ---------------------------------------------------------
    const Rnx::CStringT<char>& GetJid() override;
    const Rnx::CStringT<char>& GetPhoneNumber() override;
    const Rnx::CStringT<char>& GetSipPhoneNumber() override;
    IKeloBuddyCloudPhone* GetCloudPhoneInfo() override;
    const Rnx::CStringT<char>& GetScreenName() override;
    const Rnx::CStringT<char>& GetFirstName() override;
    const Rnx::CStringT<char>& GetLastName() override;
    const Rnx::CStringT<char>& GetEmail() override;
    bool IsPictureDownloaded() override;
    const Rnx::CStringT<char>& GetLocalPicturePath() override;
    int32_t GetPresence() override;
    int32_t GetPresenceStatus() override;
    bool IsMobileOnline() override;
    bool IsDesktopOnline() override;
    bool IsPending() override;
    bool IsAvailable() override;
    bool IsNonFriend() override;
    bool IsAvailableAlert() override;
    const Rnx::CStringT<char>& GetLocalBigPicturePath() override;
    // Whether the contact supports end-to-end encryption, whatever the kind.
    // 2 (able) when the contact supports it, else 0, unless e2eAbility is set.
    uint32_t GetE2EAbility(int32_t kind) override;
    bool IsSupportE2E() override;
    bool IsKeloRoom() override;
    uint32_t GetLastMatchScore() override;
    bool IsRobot() override;
    const Rnx::CStringT<char>& GetRobotCmdPrefix() override;
    const std::vector<ns_kelo_messager::RobotCommand_s>& GetRobotCommands() override;
    const Rnx::CStringT<char>& GetVanityUrl() override;
    const Rnx::CStringT<char>& GetProfileCountryCode() override;
    const Rnx::CStringT<char>& GetProfilePhoneNumber() override;
    const Rnx::CStringT<char>& GetStatusText() override;
    int32_t GetAccountStatus() override;
    const Rnx::CStringT<char>& GetIntroduction() override;
    const roomdevice_s& GetRoomDeviceInfo() override;
    bool IsRoomDevice() override;
    int32_t GetBuddyType() override;
    const Rnx::CStringT<char>& GetRobotDomain() override;
    // Whether the key is part of the contact's cloud-phone, extension,
    // company or direct numbers.
    bool IsSipNumberMatched(const Rnx::CStringT<char>& nameOrNumber, const Rnx::CStringT<char>& key) override;

    // --- IKeloBuddyCloudPhone (recorded) ----------------------------------------------
    const std::vector<Rnx::CStringT<char>>& GetDirectNumbers() override;
    const Rnx::CStringT<char>& GetExtension() override;
    const Rnx::CStringT<char>& GetCompanyNumber() override;

private:
    template <class T>
    const T& answer(int slot, const char* name, const T& value);
    SimCore& core_;
};

// The people the last server search found (messenger slot 46).
class SimBuddySearchData final : public IKeloBuddySearchData {
public:
    explicit SimBuddySearchData(SimCore& core) : core_(core) {}
    std::vector<SimBuddy*> found;
    uint32_t GetCount() override;
    IKeloBuddy* GetBuddyAt(uint32_t index) override;

private:
    SimCore& core_;
};

class SimMessenger;

// The pending contacts of messenger slot 47: the contacts of received
// requests still waiting for an answer, in request order, read afresh on
// every call.
class SimPendingBuddyList final : public IKeloPendingBuddyList {
public:
    static constexpr const char* kInterface = "IKeloPendingBuddyList";
    SimPendingBuddyList(SimCore& core, SimMessenger& messenger) : core_(core), messenger_(messenger) {}
    uint32_t GetCount() override;
    IKeloBuddy* GetBuddyAt(uint32_t index, Rnx::CStringT<char>& extra) override;

private:
    std::vector<SimBuddy*> pending();
    SimCore& core_;
    SimMessenger& messenger_;
};

class SimMessenger final : public IKeloMessenger {
public:
    static constexpr const char* kInterface = "IKeloMessenger";
    // The demo account's messaging id.
    static constexpr const char* kDemoJid = "demo.user@xmpp.corvane.example";

    explicit SimMessenger(SimCore& core);
    ~SimMessenger();

    // --- The model (not recorded) --------------------------------------------------------

    // The contact of that JID, made (listed, with that JID only) when there
    // is none; created says which. The own JID gives the own contact.
    SimBuddy& contact(const std::string& jid, bool* created = nullptr);
    // The contact of that JID or the own contact; null when neither.
    SimBuddy* findContact(const std::string& jid);
    size_t contactCount() const { return contacts_.size(); }
    // The own contact; its JID is the demo account's until changed.
    SimBuddy& myself() { return *myself_; }
    // Whether slot 24 hands out the own contact (yes by default).
    bool myselfPresent = true;
    // What slots 12 and 13 answer; SetPresence changes the first.
    int32_t myPresence = 3, myPresenceStatus = 0;
    // Connection flags (slots 4, 8, 9).
    bool connectionGood = true, streamConflict = false, forceSignout = false;
    // Whether SetPresence is accepted; what GetAddBuddyEmail answers.
    bool acceptsPresence = true;
    std::string addBuddyEmail;

    // Changes a contact through fn and keeps the look-up indexes and the
    // buddy list right: every change to a number, an e-mail address or
    // "listed" goes here.
    template <class Fn>
    void change(SimBuddy& buddy, Fn&& fn)
    {
        unindex(buddy);
        const bool wasListed = buddy.listed;
        fn(buddy);
        index(buddy);
        relist(buddy, wasListed);
    }
    // Sets one field by its scenario name ("name", "presence", ...) from
    // its text; false with a reason, and nothing changed, for an unknown
    // field or a value of the wrong form. fieldNames() lists them.
    bool setField(SimBuddy& buddy, const std::string& field, const std::string& value, std::string& error);
    // Checks a field without setting it.
    static bool checkField(const std::string& field, const std::string& value, std::string& error);
    static std::string fieldNames();

    // The contact group of that identifier, made (empty) on first use; and
    // a new contact request from that JID, indexed in the order added. Like
    // contacts, they live as long as the core.
    SimBuddyGroup& buddyGroup(const std::string& id);
    SimSubscribeRequest& addSubscribeRequest(const std::string& jid, bool read = false);
    // A request read or unread elsewhere (another device of the user); the
    // unread count (slot 197) follows.
    void setSubscribeRequestRead(SimSubscribeRequest& request, bool read);

    // The group (slot 90) and the conversation (slots 114, 115) of that
    // id, made (empty) on first use; the find forms give null when there
    // is none. Like contacts, they live as long as the core.
    SimGroup& group(const std::string& id);
    SimGroup* findGroup(const std::string& id);
    SimChatSession& session(const std::string& id);
    SimChatSession* findSession(const std::string& id);

    // The conversations in the order made (slots 111, 112); a deleted one
    // (slot 119) leaves the list and the index.
    size_t sessionCount() const { return sessionList_.size(); }
    // The listed conversations, in the order made (not recorded).
    const std::vector<SimChatSession*>& sessionsInOrder() const { return sessionList_; }
    // Slot 275 lists only the conversations noted here (im-set notes every
    // one given send-errors), so its cost follows them, not all conversations.
    void noteSendErrors(SimChatSession& session) { sendErrorSessions_.insert(&session); }
    // A message given a send state joins its conversation's send errors
    // when the state is a failed send (4 to 6) and leaves them otherwise,
    // as a core lists what it could not send.
    void followSendState(SimChatSession& session, const std::string& messageId, int32_t state);
    // The channel member reader and the unsupported-message service the app
    // interface hands out (its slots 28 and 30).
    SimGroupMemberReader& memberReader() { return *memberReader_; }
    SimUnsupportMessageService& unsupportService() { return *unsupportService_; }
    // The web-file manager the app interface hands out (its slot 21).
    SimFileContentMgr& fileContentMgr() { return *fileContentMgr_; }

    // The other services that take a module's callback object (app
    // interface slots 27, 29, 31 and 23) and the public-channel search.
    SimLinkCrawler& linkCrawler() { return *linkCrawler_; }
    SimCommonAppService& commonAppService() { return *commonAppService_; }
    SimSearchMgr& searchMgr() { return *searchMgr_; }
    SimPrivateStickerMgr& stickerMgr() { return *stickerMgr_; }
    SimPublicRoomSearch& publicRoomSearch() { return *publicRoomSearch_; }

    // --- Sending (SimMessengerSend.cpp) -------------------------------------------------
    // Slot 232 records the message-input record field by field (see
    // messageInputFields) and answers the answer table's code, 0 by
    // default; on 0 the output record's second string is a new message id
    // ("sim-msg-N"). Slot 180 keeps a given id or makes one ("sim-sys-N")
    // unless the answer table says false. The transfer slots answer true
    // unless the table says otherwise.
    static ns::Dict messageInputFields(const MessageInput_s& input);
    uint64_t messagesSent() const { return sent_; }

    // --- Policies and settings ------------------------------------------------------------
    // The value a policy slot answers (208, 211 to 213, 215 to 218, 220 to
    // 223); chat (208) and account chat (218) are 1 at first, others 0.
    int32_t policy(int slot) const;
    void setPolicy(int slot, int32_t value) { policies_[slot] = value; }
    // The policy names of "im-set messenger" and their slots.
    static const std::vector<std::pair<std::string, int>>& policyNames();
    // Slots 3, 149/150, 204, 224 to 227, 252/253, 261.
    bool idle = false;
    int32_t idleFlag = 0;
    // 2: every message notification blocked; 1: not.
    int32_t blockAll = 1;
    bool hideSysNotification = false, fileResume = false, transferring = false, offline = false;
    int32_t e2eOption = 0, e2eState = 0;
    uint32_t e2eLogoutMinutes = 0;
    // What slot 183 answers (a meeting number; 0 when refused).
    int64_t groupMeetingResult = 0;
    // Account policies the app interface and the file manager answer: file
    // transfer disabled (app slot 186), the show-contents option (file
    // manager slot 2) and the app marketplace address (app slot 202, which
    // fails while it is empty).
    bool fileTransferDisabled = false;
    int32_t showContentsOption = 1;
    std::string marketplaceURL;
    // The local storage period in days (slot 210 answers a policy while it
    // is above 0, unless an answer is set for the slot); 0: none.
    int32_t localStorageDays = 0;

    // --- People (SimMessengerPeople.cpp) -------------------------------------------------
    // The users with an availability alert, in ascending byte order (slots
    // 264 to 266). Changing it silently keeps each known contact's alert
    // flag (buddy slot 20) in step.
    const std::set<Rnx::CStringT<char>>& availableAlerts() const { return availableAlerts_; }
    void setAvailableAlert(const std::string& jid, bool watched);
    // Makes those people (contacts made when new, the own JID the own
    // contact) what the last server search found, at once and silently.
    void setSearchResult(const std::vector<std::string>& jids);

    // --- Conversation lists, stars and web files (SimMessengerLists.cpp) -------------
    // Slot 72 orders conversations oldest activity first (the newest
    // message's server time, then the given order) and says it sorted
    // unless displaySorted is false. Slot 73 keeps the last-opened order.
    bool displaySorted = true;
    // The conversations open at the last run, in the order opened (slots
    // 155, 156, 158).
    std::vector<std::string> lastOpened;
    // Slots 127 and 128.
    int32_t everStarred = 0, myNotesUsed = 0;
    // The cloud-storage integrations (slots 267, 269) in the core's order.
    std::vector<ns_kelo_messager::FileIntegrationData_s> integrations;
    // What the web serves at an address, for DownloadFileByUrl ("im-set
    // web-content URL FILE").
    std::map<std::string, std::string> webContents;
    // The request id DownloadFileByUrl gave last (empty before any).
    std::string lastUrlDownloadRequest;
    // What slot 83 asks with 61 says of a bot: the group of that type.
    static constexpr int32_t kRobotGroupType = 61;

    // --- Animated images, snippets, emoji data and bots (SimMessengerContent.cpp) ----
    // What slot 243 answers of each image, by id (1 when known); an image's
    // file exists (slot 245) when either local path is set.
    std::map<std::string, ns_kelo_messager::GiphyInfo_s> giphies;
    // The trending images the core keeps (slot 246, which answers 0 unless
    // the answer table says otherwise).
    std::vector<std::string> cachedHotGiphies;
    // The emoji data set slot 209 hands out.
    Rnx::CStringT<char> emojiJson;
    // The bots of each conversation, by JID in the core's order (slot 247,
    // non-zero unless the answer table says otherwise); each is a contact.
    std::map<std::string, std::vector<std::string>> robotsBySession;
    // The last used bot command (slots 248, 249); slot 248 answers 0 while
    // there is none.
    std::optional<ns_kelo_messager::RobotCommandInfo_s> lastUsedRobotCommand;
    // Requests the core takes (slots 194, 239, 240, 242, 251) answer 1 and
    // a new request id ("sim-giphy-N", "sim-snippet-N"); the answer table's
    // number is the code instead, and without requestIds none is given.
    bool requestIds = true;
    // "im-content" lines: the content model above, changed silently.
    static std::vector<std::string> contentEventUsage();

    // The callback object a module registered (slot 0); null when none.
    ns_kelo_messager::IKeloMessengerUI* uiSink() const { return uiSink_; }

    // --- IKeloMessenger (recorded) ---------------------------------------------------------
    void RegisterUISink(ns_kelo_messager::IKeloMessengerUI* sink) override;
    bool IsConnectionGood() override;
    bool IsStreamConflict() override;
    bool IsForceSignout() override;
    bool SetPresence(int32_t presence) override;
    int32_t GetMyPresence() override;
    int32_t GetMyPresenceStatus() override;
    int32_t GetBuddiesPresence(const std::vector<Rnx::CStringT<char>>& jids, bool subscribe) override;
    int32_t SubBuddyTempPresence(const std::vector<Rnx::CStringT<char>>& jids) override;
    int32_t SubscribeContactsPresenceV2(const std::vector<Rnx::CStringT<char>>& jids, int32_t type) override;
    // The own contact unless myselfPresent is false.
    IKeloBuddy* GetMyself() override;
    Rnx::CStringT<char> GetAddBuddyEmail() override;
    uint32_t GetBuddyCount() override;
    IKeloBuddy* GetBuddyAt(uint32_t index) override;
    IKeloBuddy* GetBuddyByJid(const Rnx::CStringT<char>& jid, bool flag1, bool flag2) override;
    IKeloBuddy* GetBuddyByPhoneNumber(const Rnx::CStringT<char>& number) override;
    IKeloBuddy* GetBuddyBySipPhone(const Rnx::CStringT<char>& number) override;
    IKeloBuddy* GetBuddyByCloudPBXNumber(const Rnx::CStringT<char>& number) override;
    bool GetBuddyWithNumber(const Rnx::CStringT<char>& number, std::vector<NumberMatchedBuddy_s>& matches) override;
    bool GetJidsByEmail(const Rnx::CStringT<char>& email, std::vector<Rnx::CStringT<char>>& jids) override;
    // A listed contact stops being the user's contact.
    bool RemoveBuddy(const Rnx::CStringT<char>& jid, const Rnx::CStringT<char>& extra) override;
    bool CanRemoveBuddy(const Rnx::CStringT<char>& jid) override;
    bool IsFavoriteBuddy(const Rnx::CStringT<char>& jid) override;
    bool IsMyContact(const Rnx::CStringT<char>& jid, bool flag1, bool flag2) override;
    bool IsCompanyContact(const Rnx::CStringT<char>& jid) override;
    bool IsPhoneContact(const Rnx::CStringT<char>& jid) override;
    bool IsAutoAcceptBuddy(const Rnx::CStringT<char>& jid) override;
    bool IsKeloRoomContact(const Rnx::CStringT<char>& jid) override;
    // A known contact's card is refreshed (true); an unknown one's is not.
    bool RefreshBuddyVCard(const Rnx::CStringT<char>& jid, bool rightNow) override;
    int32_t RefreshBuddyVCards(const std::vector<Rnx::CStringT<char>>& jids, bool rightNow) override;
    // The company contacts; true with them (false when there are none).
    bool GetCompanyBuddies(std::set<Rnx::CStringT<char>>& jids) override;
    // A server search: on a later pass, every person the core knows (listed
    // or not, not the user) whose JID, name or e-mail holds the key, by
    // JID, becomes the search data, and the UI sink hears of it (slot 25).
    // The answer table's false refuses it; a number for slot 43 is the
    // result code the sink gets (with no one found).
    bool SearchBuddy(const Rnx::CStringT<char>& key) override;
    IKeloBuddySearchData* GetBuddySearchData() override;
    // Listed contacts whose JID, name or e-mail holds the key (ignoring
    // case; all of them for an empty key), members of the group of that id
    // only when one is named; 1, or 0 when the answer table says so.
    int32_t SearchBuddyJids(const Rnx::CStringT<char>& key, std::set<Rnx::CStringT<char>>& jids,
                            Rnx::CStringT<char>& groupId) override;
    int32_t SearchBuddyJidsWithLimit(const Rnx::CStringT<char>& key, std::set<Rnx::CStringT<char>>& jids,
                                     Rnx::CStringT<char>& groupId, uint32_t limit) override;
    // The first group (by id) of that type; the groups marked roomGroup
    // that have an id, by id.
    IKeloBuddyGroup* GetBuddyGroupByType(int32_t type) override;
    bool GetRoomsGroups(std::vector<IKeloBuddyGroup*>& groups) override;
    bool IsRealSameOrgWithJid(const Rnx::CStringT<char>& jid) override;
    // Recorded.
    void NotifyMissedCall(int64_t meetingNumber) override;
    IKeloGroup* GetGroupByID(const Rnx::CStringT<char>& groupId) override;
    // Makes an empty conversation for an unknown id, as the core does.
    IKeloChatSession* GetSessionByID(const Rnx::CStringT<char>& sessionId) override;
    IKeloChatSession* GetSessionByIDRaw(const Rnx::CStringT<char>& sessionId) override;
    // The sums over the conversations, unless the answer table has one.
    uint32_t GetUnreadMessageCount() override;
    uint32_t GetUnreadMessageCountBySetting() override;
    uint32_t GetMarkedUnreadMessageCount() override;
    bool HasIdleInMinutes(int32_t minutes, int32_t* flag) override;
    Rnx::CStringT<char> GetSessionDataFolder(const Rnx::CStringT<char>& sessionId) override;
    // A known channel is refreshed (true).
    bool RefreshGroupInfo(const Rnx::CStringT<char>& groupId) override;
    uint32_t GetSessionCount() override;
    IKeloChatSession* GetSessionAt(uint32_t index) override;
    bool DeleteSession(const Rnx::CStringT<char>& sessionId, bool deleteDBCache) override;
    bool IsSessionBlocked(const Rnx::CStringT<char>& sessionId) override;
    // The conversation's starred flag; setting makes the conversation when
    // new.
    bool IsSessionStarred(const Rnx::CStringT<char>& sessionId) override;
    bool SetSessionStarred(const Rnx::CStringT<char>& sessionId, bool starred) override;
    // A known channel's hidden-members flag; false for an unknown one.
    bool IsGroupMemberHidden(const Rnx::CStringT<char>& groupId) override;
    bool SetGroupMemberHidden(const Rnx::CStringT<char>& groupId, bool hide) override;
    // "AutoAccept" and "Favorites" set the contact's flag (made when new);
    // any other group name is refused.
    bool AddBuddy(const Rnx::CStringT<char>& jid, const Rnx::CStringT<char>& message,
                  const Rnx::CStringT<char>& groupName, const AddBuddyInfo_s& info) override;
    bool RemoveBuddyFromGroup(const Rnx::CStringT<char>& jid, const Rnx::CStringT<char>& groupName) override;
    // Marks every contact request read.
    bool SetAllRequestAsRead() override;
    void SyncAllSubscribeRequestsAsRead() override;
    // Makes the conversation when new.
    bool SetSessionBlocked(const Rnx::CStringT<char>& sessionId, bool blocked) override;
    bool BlockAllMessageNotifications(int32_t* state) override;
    bool GetBlockAllMessageNotifications(int32_t* state) override;
    void NotifyLeaveMeeting(int64_t meetingNumber) override;
    // Recorded; answers groupMeetingResult (0: started) unless the answer
    // table says otherwise.
    int64_t StartGroupMeeting(const Rnx::CStringT<char>& knownGroupId, const Rnx::CStringT<char>& groupId,
                              int32_t reserved, int32_t option) override;
    // Deletes every conversation's history.
    bool ClearAllMessages() override;
    bool IsSysNotificationHided() override;
    void SetHideSysNotification(bool hide) override;
    int32_t GetIMChatOption() override;
    int32_t GetCodeSnippetOption() override;
    int32_t GetScreenCaptureOption() override;
    int32_t GetMyNotesOption() override;
    int32_t GetCopyOption() override;
    int32_t GetAccountChatOption() override;
    int32_t GetDefaultChatTabOption() override;
    int32_t GetGiphyOption() override;
    int32_t GetCustomContactGroupOption() override;
    int32_t GetFileTransferReceiverOption() override;
    bool IsFileTransferResumeEnabled(const Rnx::CStringT<char>& sessionId) override;
    int32_t GetMyE2EOption() override;
    int32_t GetMyE2EState() override;
    uint32_t GetE2EAutoLogoutMinutes() override;
    // Writes the conversation's state when it has one set.
    void QuerySessionState(const Rnx::CStringT<char>& sessionId, int32_t* state) override;
    bool IsFTEWithJID(const Rnx::CStringT<char>& jid) override;
    // The conversation's decode answer; 0 for an unknown one. An answer of
    // 0 (success) gives the message, when it waits for its key (state 13)
    // or can be tried again (11), its decoded state (when it has one).
    static constexpr int32_t kE2EWaitingForKey = 13;
    static constexpr int32_t kE2ERetryable = 11;
    int32_t TryDecodeMessage(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId) override;
    int32_t GoToOffline() override;
    int32_t ResumeFromOffline() override;
    bool HasUpOrDownloadingFileRequest() override;
    // The conversations' send-error lists that are not empty.
    bool GetSendErrorMessages(std::map<Rnx::CStringT<char>, std::vector<Rnx::CStringT<char>>>& messages,
                              int32_t reserved) override;
    // Slot 210's answer is a {"years", "months", "days", "erase"} dictionary
    // (local storage enabled, returns 1) or anything else (no limit, 0).
    int32_t GetLocalStoragePolicy(LocalStoragePolicy_s& policy) override;
    int32_t GetEditIMSettingOption() override;
    int32_t GetAddContactOption() override;
    // A list the messenger keeps until a send or an edit takes it or it
    // is released.
    IKeloEmojiInfoList* CreateEmojiInfoList() override;
    // Frees one of its lists (recorded; anything else is only recorded).
    void ReleaseMessageExtension(void* extension) override;
    // The entries of one of its lists as recorded ({"id", "start", "end",
    // "kind", "index", "name", "code"} each); the list is freed (a message
    // or an edit took it). Nil for a pointer that is not one of its lists.
    std::optional<ns::Array> takeEmojiInfoList(const void* list);
    // Lists made and neither taken nor released.
    size_t outstandingEmojiInfoLists() const { return emojiLists_.size(); }
    bool InsertSystemMessage(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& jid,
                             const Rnx::CStringT<char>& body, const Rnx::Time& time, int32_t messageType, bool isRead,
                             Rnx::CStringT<char>& messageId, uint64_t serverSideTime,
                             uint64_t prevMessageTime) override;
    bool FTDownload(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId,
                    const Rnx::CStringT<char>& localPath) override;
    bool FTPause(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId) override;
    bool FTResume(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId,
                  const Rnx::CStringT<char>& placeholder) override;
    bool FTCancel(const Rnx::CStringT<char>& sessionId, const Rnx::CStringT<char>& messageId, bool cancel) override;
    int32_t SendMessage(const MessageInput_s& input, MessageOutput_s& output) override;
    // --- People (SimMessengerPeople.cpp; recorded) ---------------------------------------
    // The presence calls answer the answer table's code, 0 by default.
    int32_t GetContactsPresenceV2(const std::vector<Rnx::CStringT<char>>& jids) override;
    int32_t SubscribeContactsPresenceItems(const std::vector<PresenceSubscribeItem_s>& items) override;
    int32_t UnsubscribeContactsPresence(const std::vector<Rnx::CStringT<char>>& jids) override;
    // 1 for a contact the core knows (not myself), else 0.
    int32_t CanSubscribePresenceAlert(const Rnx::CStringT<char>& jid) override;
    // Searches as SearchBuddy does, answered on callback slot 26 (by key)
    // and 27 (the record's key).
    bool SearchBuddyByKeyV2(const BuddySearchRecord_s& record) override;
    bool SearchBuddyByKey(const Rnx::CStringT<char>& key) override;
    // The known contacts by name ignoring case, then by JID; JIDs the core
    // does not know keep their order after them.
    bool SortBuddies(const std::vector<Rnx::CStringT<char>>& jids, int32_t flag,
                     std::vector<Rnx::CStringT<char>>& sorted, const Rnx::CStringT<char>& extra) override;
    // The conversations, contacts and channels among the ids whose id or
    // name holds the key (ignoring case; all for an empty key), newest last
    // message first (none: time 0), then by id.
    bool SortSessionsByKeyAndMsgTime(const Rnx::CStringT<char>& key, const std::set<Rnx::CStringT<char>>& sessionIds,
                                     std::vector<Rnx::CStringT<char>>& sorted) override;
    // Groups whose name holds the key (ignoring case), by id, then my own
    // conversation (personal notes) when the title holds it; 1, or the
    // answer table's number.
    int32_t SearchLocalChannels(const Rnx::CStringT<char>& key, std::vector<Rnx::CStringT<char>>& groupIds,
                                const Rnx::CStringT<char>& myNotesTitle) override;
    // 1 when added (also when already there), 1 when removed and 0 when it
    // was not there; the answer table's number wins.
    int32_t AddAvailableAlertBuddy(const Rnx::CStringT<char>& jid) override;
    int32_t RemoveAvailableAlertBuddy(const Rnx::CStringT<char>& jid) override;
    // Fills the set; true unless the answer table says otherwise.
    bool QueryAvailableAlertBuddyAll(std::set<Rnx::CStringT<char>>& jids) override;


    void SortSessionsForDisplay(const std::vector<Rnx::CStringT<char>>& sessionIds,
                                std::vector<Rnx::CStringT<char>>& ordered, int32_t& sorted) override;
    void SortLastOpenedSessions(const std::vector<Rnx::CStringT<char>>& sessionIds,
                                std::vector<Rnx::CStringT<char>>& ordered, int32_t& sorted) override;
    // The conversations' starred messages (their data.starred).
    bool GetAllStarredMessages(std::map<Rnx::CStringT<char>, std::vector<int64_t>>& messages) override;
    int32_t GetStarredMessagesInSession(const Rnx::CStringT<char>& sessionId,
                                        std::vector<int64_t>& serverTimes) override;
    bool IsMessageStarred(const Rnx::CStringT<char>& sessionId, int64_t serverTime) override;
    int32_t HasEverStarredMessage() override;
    int32_t IsMyNotesEverUsed() override;
    bool GetLastOpenedSessions(std::vector<Rnx::CStringT<char>>& sessionIds) override;
    bool CleanupLastOpenedSessions() override;
    bool SetLastOpenedSession(const Rnx::CStringT<char>& sessionId, int32_t open) override;
    // Recorded with the map; a new request id ("sim-star-N", N counting
    // these syncs from 1).
    bool SyncStarredMessages(const std::map<Rnx::CStringT<char>, std::vector<int64_t>>& messages,
                             Rnx::CStringT<char>& requestId) override;
    // The starred conversations in list order; 1.
    int32_t GetStarredSessions(std::vector<Rnx::CStringT<char>>& sessionIds) override;
    // Recorded; a new request id ("sim-url-N"). An address with content
    // (webContents) is written to the path at once, as a download that has
    // finished by the time its result ("im-callback 95") comes.
    bool DownloadFileByUrl(const Rnx::CStringT<char>& url, const Rnx::CStringT<char>& localPath, int32_t reserved,
                           Rnx::CStringT<char>& requestId, int32_t fromOwnService, int32_t trailing) override;
    bool GetFileIntegrationShareList(std::vector<ns_kelo_messager::FileIntegrationData_s>& list) override;
    // https://files.corvane.example/share?type=T&session=ID
    bool GetFileIntegrationOpenUrl(const ns_kelo_messager::FileIntegrationData_s& request,
                                   Rnx::CStringT<char>& url) override;
    bool GetIntegrationFileManagerList(std::vector<ns_kelo_messager::FileIntegrationData_s>& list) override;
    bool SaveOrOpenIntegrationFile(const ns_kelo_messager::FileIntegrationTarget_s& target,
                                   const ns_kelo_messager::FileIntegrationMessage_s& message) override;
    // --- Rich content (SimMessengerContent.cpp; recorded, records field by field) ---
    int32_t DownloadFileForEditCodeSnippet(const Rnx::CStringT<char>& webFileId, const Rnx::CStringT<char>& localPath,
                                           Rnx::CStringT<char>& requestId, int64_t fileSize) override;
    const Rnx::CStringT<char>& GetEmojiOneJsonString() override;
    int32_t SearchGiphy(const ns_kelo_messager::GiphyQueryParam_s& query, Rnx::CStringT<char>& requestId) override;
    int32_t GetHotGiphyInfo(const ns_kelo_messager::GiphyQueryParam_s& query, Rnx::CStringT<char>& requestId) override;
    int32_t CancelGiphyDownload(const Rnx::CStringT<char>& giphyId) override;
    int32_t DownloadGiphy(const ns_kelo_messager::GiphyDownloadParam_s& request, Rnx::CStringT<char>& requestId) override;
    int32_t GetGiphyInfo(const Rnx::CStringT<char>& giphyId, ns_kelo_messager::GiphyInfo_s& info) override;
    // As slot 232 (the answer table's code, a new "sim-msg-N" on 0).
    int32_t SendGiphyMessage(const MessageInput_s& input, MessageOutput_s& output) override;
    int32_t CheckGiphyFileExist(const Rnx::CStringT<char>& giphyId, int32_t& value) override;
    int32_t GetCachedHotGiphyList(std::vector<Rnx::CStringT<char>>& giphyIds) override;
    int32_t GetRobotsInSession(std::vector<IKeloBuddy*>& robots, const Rnx::CStringT<char>& sessionId) override;
    int32_t GetLastUsedRobotCommand(ns_kelo_messager::RobotCommandInfo_s& info) override;
    // Stores the command unless the answer table says false.
    bool SetLastUsedRobotCommand(const ns_kelo_messager::RobotCommandInfo_s& info) override;
    int32_t EditCodeSnippet(const ns_kelo_messager::CodeSnippetEditParam_s& edit,
                            Rnx::CStringT<char>& requestId) override;

    // Recorded; true unless the answer table says otherwise.
    bool SearchSessionLastMessageCtx(const std::vector<Rnx::CStringT<char>>& sessionIds, int32_t kind) override;
    // Recorded; a new request id ("sim-ctx-N", "sim-jump-N") unless the
    // answer table says false (SimSearchServices.cpp).
    bool SearchMessageContext(Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& sessionId, int64_t timeStamp,
                              int32_t count) override;
    bool GetJumpToMessage(Rnx::CStringT<char>& requestId,
                          const ns_kelo_messager::JumpToMessageParam_s& param) override;

    // --- Groups, contact groups and requests, blocking and custom groups
    // (SimMessengerGroups.cpp; recorded) -----------------------------------------------
    // The groups in the order made (slots 88, 89); group() appends.
    size_t groupCount() const { return groupList_.size(); }
    // Group requests are accepted unless the answer table says false (a
    // number for slot 94 is the error code, 1 a taken name); each gets a
    // request id ("sim-grp-N") and, on a later pass, the core's answer on
    // the callback slot of its kind with result 0: a group made (38, a new
    // channel "sim-channel-N@conference.xmpp.corvane.example" owned by me,
    // with me and the members), changed (41), members added (43) or
    // removed (44), left (42), disbanded (46) or administrators made (47).
    // Slot 86.
    bool largeGroup = false;
    // Slots 135 to 140: the expanded identifiers, in the order expanded.
    std::vector<std::string> expandedGroups, expandedGroupChats;
    // Slots 153 and 154.
    std::set<std::string> savedGroups;
    // Slots 165 to 168: the blocked JIDs in the order blocked.
    std::vector<std::string> blocked;
    // Slots 107 and 109: users who cannot be chatted with (all others can).
    std::set<std::string> chatUnavailable;
    // Slot 62: whether refreshing a large picture succeeds (answers 1).
    bool bigPictureRefreshes = true;
    // Slots 255 to 260: the user's own contact groups by id ("sim-cg-N").
    struct CustomGroup {
        std::string name;
        std::vector<std::string> members;
    };
    std::map<std::string, CustomGroup> customGroups;
    // A contact group of the model's list with type 500 (im-buddy-group)
    // is one of the user's own groups as well, found by its XMPP id or id:
    // the custom-group slots act on it and its members follow.
    static constexpr int32_t kCustomBuddyGroupType = 500;
    SimBuddyGroup* customBuddyGroupFor(const std::string& groupId);
    void adoptCustomBuddyGroup(const std::string& groupId);
    void mirrorCustomBuddyGroup(const std::string& groupId);
    // Slot 170: my status text (the own contact's too).
    // Slot 171: every profile request gets an id ("sim-profile-N").
    // The contact requests in their order (slots 197 to 201); a deleted one
    // leaves the list but lives on.
    size_t subscribeRequestCount() const { return requests_.size(); }
    SimSubscribeRequest* subscribeRequestAt(size_t index) { return index < requests_.size() ? requests_[index].get() : nullptr; }

    bool AddBuddyByEmail(const Rnx::CStringT<char>& email) override;
    bool AddSameOrgBuddy(const Rnx::CStringT<char>& jid) override;
    // The contacts of received requests still pending, in request order.
    IKeloPendingBuddyList* GetPendingBuddyList() override;
    IKeloPublicRoomSearch* GetPublicRoomSearch() override;
    // Accepting makes the requester a listed contact; either way the request
    // is answered (status 1 or 2).
    bool AckBuddySubscribe(const Rnx::CStringT<char>& jid, bool accept) override;
    int32_t RefreshBuddyBigPicture(const Rnx::CStringT<char>& jid) override;
    // The contact groups in the order made (by buddyGroup()).
    uint32_t GetBuddyGroupCount() override;
    IKeloBuddyGroup* GetBuddyGroupAt(uint32_t index) override;
    IKeloBuddyGroup* GetBuddyGroupByID(const Rnx::CStringT<char>& groupId) override;
    IKeloBuddyGroup* GetBuddyGroupByXmppID(const Rnx::CStringT<char>& xmppId) override;
    // The group of id "Favorites", when made.
    IKeloBuddyGroup* GetFavoriteBuddyGroup() override;
    bool IsLargeGroup() override;
    // Listed room devices in buddy-list order.
    bool GetRoomDevices(std::vector<IKeloBuddy*>& devices) override;
    uint32_t GetGroupCount() override;
    IKeloGroup* GetGroupAt(uint32_t index) override;
    // A group of that name (exactly) exists.
    bool CheckGroupNameIsExist(const Rnx::CStringT<char>& name) override;
    bool MakeGroup(const GroupCreateInfo_s& info, Rnx::CStringT<char>& requestId, Rnx::CStringT<char>& groupId,
                   int32_t& error) override;
    bool DeleteGroup(const Rnx::CStringT<char>& groupId) override;
    bool AddBuddiesToGroup(const Rnx::CStringT<char>& groupId, const std::vector<Rnx::CStringT<char>>& jids,
                           Rnx::CStringT<char>& requestId) override;
    bool RemoveBuddiesFromGroup(const Rnx::CStringT<char>& groupId,
                                const std::vector<Rnx::CStringT<char>>& jids) override;
    bool AdminDisbandGroup(const Rnx::CStringT<char>& groupId) override;
    bool AssignGroupAdmins(const Rnx::CStringT<char>& groupId, const std::vector<Rnx::CStringT<char>>& jids) override;
    bool AssignGroupAdminsV2(const Rnx::CStringT<char>& groupId,
                             const std::vector<Rnx::CStringT<char>>& jids) override;
    bool ModifyGroupProperty(const Rnx::CStringT<char>& groupId, const GroupOption_s& option,
                             Rnx::CStringT<char>& requestId) override;
    void RefreshBuddyChatAvailable(const Rnx::CStringT<char>& jid) override;
    int32_t IsBuddyChatAvailable(const Rnx::CStringT<char>& jid) override;
    bool IsGroupExpanded(const Rnx::CStringT<char>& groupId) override;
    bool IsGroupChatExpanded(const Rnx::CStringT<char>& groupId) override;
    bool GetExpandedGroups(std::vector<Rnx::CStringT<char>>& groupIds) override;
    bool GetExpandedGroupChats(std::vector<Rnx::CStringT<char>>& groupIds) override;
    bool ExpandGroup(const Rnx::CStringT<char>& groupId, bool expanded) override;
    bool ExpandGroupChat(const Rnx::CStringT<char>& groupId, bool expanded) override;
    bool IsSavedGroupToContacts(const Rnx::CStringT<char>& groupId) override;
    bool SetSaveGroupToContacts(const Rnx::CStringT<char>& groupId, bool saved) override;
    bool GetBlockedUsers(std::vector<Rnx::CStringT<char>>& jids) override;
    bool IsUserBlocked(const Rnx::CStringT<char>& jid) override;
    // Then callback slot 134 (135) with the JIDs on a later pass.
    bool BlockUsers(const std::vector<Rnx::CStringT<char>>& jids) override;
    bool UnblockUsers(const std::vector<Rnx::CStringT<char>>& jids) override;
    bool SetSignature(const Rnx::CStringT<char>& text, Rnx::CStringT<char>& requestId) override;
    void RequestUserProfile(const Rnx::CStringT<char>& jid, Rnx::CStringT<char>& requestId) override;
    uint32_t GetUnreadRequestCount() override;
    // Pending received requests (kind 0) or pending sent ones (kind 1).
    uint32_t GetPendingRequestCount(int32_t kind) override;
    uint32_t GetSubscribeRequestCount() override;
    IKeloSubscribeRequest* GetSubscribeRequestAt(uint32_t index) override;
    bool DeleteSubscribeRequest(uint32_t index) override;
    // Each answers a request id ("sim-cg-req-N"); refused for an unknown
    // group, and creation for an empty name.
    bool CreateCustomBuddyGroup(const Rnx::CStringT<char>& name, const std::vector<Rnx::CStringT<char>>& jids,
                                Rnx::CStringT<char>& reserved, Rnx::CStringT<char>& requestId) override;
    bool DeleteCustomBuddyGroup(const Rnx::CStringT<char>& groupId, Rnx::CStringT<char>& requestId) override;
    bool RenameCustomBuddyGroup(const Rnx::CStringT<char>& groupId, const Rnx::CStringT<char>& name,
                                Rnx::CStringT<char>& requestId) override;
    bool AddBuddiesToCustomGroup(const std::vector<Rnx::CStringT<char>>& jids, const Rnx::CStringT<char>& groupId,
                                 Rnx::CStringT<char>& requestId) override;
    bool RemoveBuddiesFromCustomGroup(const std::vector<Rnx::CStringT<char>>& jids,
                                      const Rnx::CStringT<char>& groupId, Rnx::CStringT<char>& requestId) override;
    bool MoveBuddiesToCustomGroup(const std::vector<Rnx::CStringT<char>>& jids, const Rnx::CStringT<char>& sourceGroupId,
                                  const Rnx::CStringT<char>& targetGroupId, Rnx::CStringT<char>& requestId) override;

private:
    using Index = std::unordered_map<std::string, std::set<std::string>>;
    class EmojiInfoList final : public IKeloEmojiInfoList {
    public:
        void AddEmojiInfo(const KeloEmojiInfo_s* entry) override;
        ns::Array entries;
    };
    std::map<const void*, std::unique_ptr<EmojiInfoList>> emojiLists_;

    void record(int slot, const char* name, ns::Array arguments = {});
    // A server search: the people found become the search data on a later
    // pass, and fire tells the UI sink with the key and the result code.
    bool startSearch(int slot, const char* name, const Rnx::CStringT<char>& key, ns::Array arguments,
                     void (*fire)(ns_kelo_messager::IKeloMessengerUI&, const Rnx::CStringT<char>&, uint32_t));
    int32_t searchJids(int slot, const Rnx::CStringT<char>& key, std::set<Rnx::CStringT<char>>& jids,
                       const Rnx::CStringT<char>& groupId, uint32_t limit);
    bool askAbout(int slot, const char* name, const Rnx::CStringT<char>& jid, bool SimBuddy::*answer);
    SimBuddy* byIndex(const Index& index, const std::string& key);
    void index(SimBuddy& buddy);
    void unindex(SimBuddy& buddy);
    void relist(SimBuddy& buddy, bool wasListed);
    int32_t answerPolicy(int slot, const char* name);
    // A request the core takes: the answer table's code (1 by default) and,
    // on 1, a new request id of that kind.
    int32_t answerRequest(int slot, const char* kind, Rnx::CStringT<char>& requestId);
    uint32_t total(int slot, const char* name, uint32_t (*count)(const SimChatSession&));

    SimCore& core_;
    std::unique_ptr<SimBuddy> myself_;
    // Hashed: a look-up costs the same with 50 or 50,000 contacts.
    std::unordered_map<std::string, std::unique_ptr<SimBuddy>> contacts_;
    // The listed contacts in the order they were added or listed.
    std::vector<SimBuddy*> buddyList_;
    // Number or lower-cased address -> the JIDs that have it.
    Index byPhone_, bySip_, byDirect_, byEmail_;
    std::unordered_map<std::string, std::unique_ptr<SimBuddyGroup>> groups_;
    std::unique_ptr<SimBuddySearchData> searchData_;
    std::shared_ptr<int> searchToken_ = std::make_shared<int>(0);
    std::vector<std::unique_ptr<SimSubscribeRequest>> requests_;
    std::unordered_map<std::string, std::unique_ptr<SimGroup>> chatGroups_;
    std::vector<SimGroup*> groupList_;
    std::vector<SimBuddyGroup*> buddyGroupList_;
    std::vector<std::unique_ptr<SimSubscribeRequest>> deletedRequests_;
    // The listed requests not read, kept as they are added, read and
    // deleted: the badges ask for it on every request event.
    uint32_t unreadRequests_ = 0;
    std::unique_ptr<SimPendingBuddyList> pendingList_;
    uint64_t groupRequests_ = 0, channelsMade_ = 0, customGroupRequests_ = 0, profileRequests_ = 0;
    // Fires the core's later answer to the UI sink while this core lives.
    void answerLater(std::function<void(ns_kelo_messager::IKeloMessengerUI&)> answer);
    std::string nextGroupRequest();
    std::unordered_map<std::string, std::unique_ptr<SimChatSession>> sessions_;
    std::vector<SimChatSession*> sessionList_;
    std::unordered_map<const SimChatSession*, size_t> sessionPositions_;
    std::set<SimChatSession*> sendErrorSessions_;
    std::vector<std::unique_ptr<SimChatSession>> deletedSessions_;
    std::map<int, int32_t> policies_{{208, 1}, {218, 1}};
    std::unique_ptr<SimGroupMemberReader> memberReader_;
    std::unique_ptr<SimUnsupportMessageService> unsupportService_;
    std::unique_ptr<SimFileContentMgr> fileContentMgr_;
    std::unique_ptr<SimLinkCrawler> linkCrawler_;
    std::unique_ptr<SimCommonAppService> commonAppService_;
    std::unique_ptr<SimSearchMgr> searchMgr_;
    std::unique_ptr<SimPrivateStickerMgr> stickerMgr_;
    std::unique_ptr<SimPublicRoomSearch> publicRoomSearch_;
    uint64_t sent_ = 0, systemLines_ = 0, listRequests_ = 0, contentRequests_ = 0, starSyncs_ = 0;
    ns_kelo_messager::IKeloMessengerUI* uiSink_ = nullptr;
    std::set<Rnx::CStringT<char>> availableAlerts_;
};

} // namespace simcore
