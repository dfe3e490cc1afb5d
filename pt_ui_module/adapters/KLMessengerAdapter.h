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

#include "ns/Object.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class FileContentMgr;
class IKeloBuddy;
class IKeloChatSession;
class IKeloGroup;
class KLChatFileItem;
class IKeloMessenger;
class ISearchMgr;
class KLBuddyAdapter;
class KLMessageSessionAdapter;
class KLNumberMatchedBuddyItem;
class KLSessionGroupAdapter;
class KXFriend;
class LinkCrawler;

class KLMessengerAdapter : public KXAppAdapterBase {
public:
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

    // --- Presence subscriptions and contact cards -----------------------------------
    bool getBuddiesPresence(const std::vector<std::string>& jids, bool shouldSubscribe);
    bool subBuddyTempPresence(const std::vector<std::string>& jids);
    // NO for an empty JID and for a group's identifier.
    bool refreshBuddyVCard(const std::string& jid, bool rightNow);
    bool refreshBuddyVCards(const std::vector<std::string>& jids, bool rightNow);

    // --- Questions about one contact (NO for a refused JID) -------------------------
    bool isMyContact(const std::string& jid);
    bool canRemoveBuddy(const std::string& jid);
    // Asks the core to remove the contact; false for an empty JID, without
    // a messenger or when the core refuses.
    bool removeBuddy(const std::string& jid);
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
    // Asks the core to load a group's members; whether it went out.
    bool refreshGroupMemberList(const std::string& groupId);
    const std::vector<std::string>& memberListRequests() const { return memberListRequests_; }
    // The file of a message; null when the conversation, the message or
    // its file is missing.
    ns::Ref<KLChatFileItem> getFileWithMessageID(const std::string& messageId, const std::string& sessionId);
    bool isFileTransferResumeEnabledWithSessionID(const std::string& sessionId);
    bool refreshGroupInfo(const std::string& groupId);
    // Asks the core to start a meeting with a contact or a channel, with or
    // without video; the core's result (8: a newer client is needed), 0
    // for an empty id or without a messenger.
    int64_t startGroupMeeting(const std::string& identifier, bool withVideo);

    // --- Policies and counts from the core (NO or 0 without a messenger) ---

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

    // Whether the personal notes session is available.
    bool isMyNotesEnabled() const { return myNotesEnabled_; }
    void setMyNotesEnabled(bool enabled) { myNotesEnabled_ = enabled; }
    // Whether the messenger's screen-capture setting is on.
    bool isScreenCaptureEnabled() const { return screenCaptureEnabled_; }
    void setScreenCaptureEnabled(bool enabled) { screenCaptureEnabled_ = enabled; }

    // Contact requests waiting for the user's answer, as the messenger
    // bridge counts them.
    uint32_t getSubscribeRequestCount() const { return subscribeRequestCount_; }
    void setSubscribeRequestCount(uint32_t count) { subscribeRequestCount_ = count; }

    // Tells the messaging core that the call of that meeting was missed;
    // false without a messenger.
    bool notifyMissedCall(int64_t meetingNumber);

    // The conversation with that id, as the messenger bridge keeps it; null
    // for an empty id or an unknown conversation.
    ns::Ref<KLMessageSessionAdapter> getSessionByID(const std::string& sessionId) const;
    void setSession(ns::Ref<KLMessageSessionAdapter> session);

private:
    // The signed-in user's JID once the core gave one.
    std::string myJID_;
    // Least form: conversations, the notes switch, the screen-capture
    // switch and the request count are still kept here as the bridge puts
    // them, not asked of the core.
    std::map<std::string, ns::Ref<KLMessageSessionAdapter>> sessions_;
    bool myNotesEnabled_ = true;
    bool screenCaptureEnabled_ = false;
    uint32_t subscribeRequestCount_ = 0;
    std::vector<std::string> memberListRequests_;
};
