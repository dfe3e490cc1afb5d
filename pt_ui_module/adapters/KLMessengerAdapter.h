#pragma once
// KLMessengerAdapter: the core's messenger (chat sessions, contacts,
// presence). Created once by KXPTAppInterfaceAdapter and held for the
// process's life; cleanup drops what it caches about the signed-in user,
// so the next user starts afresh.

#include "adapters/KXAppAdapterBase.h"

#include "ns/Object.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class KLBuddyAdapter;
class KLMessageSessionAdapter;

class KLMessengerAdapter : public KXAppAdapterBase {
public:
    KLMessengerAdapter();
    ~KLMessengerAdapter() override;

    // Forgets the cached own user id; safe to repeat.
    virtual void cleanup();

    // The signed-in user's messaging id as last cached; empty when none.
    const std::string& cachedMyUserId() const { return cachedMyUserId_; }
    void setCachedMyUserId(std::string userId) { cachedMyUserId_ = std::move(userId); }

    // The contacts the messenger knows, by id, and the signed-in user's
    // own entry; the messenger bridge keeps them.
    ns::Ref<KLBuddyAdapter> getBuddyByJID(const std::string& jid) const;
    void setBuddy(ns::Ref<KLBuddyAdapter> buddy);
    ns::Ref<KLBuddyAdapter> getMyself() const { return myself_; }
    // The ids of the contacts with that e-mail address (compared ignoring
    // case), in id order; empty when none.
    std::vector<std::string> getJidsByEmail(const std::string& email) const;
    void setMyself(ns::Ref<KLBuddyAdapter> buddy) { myself_ = std::move(buddy); }
    // --- Policies and counts from the core (NO or 0 without a messenger) ---

    // The service demands a new sign-in.
    // Least form: the messenger's slot is not known yet; answers NO.
    bool isForceSignout() { return false; }
    // Another sign-in of the same account took the connection over.
    // Least form: the messenger's slot is not known yet; answers NO.
    bool isStreamConflict() { return false; }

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
    std::string cachedMyUserId_;
    std::map<std::string, ns::Ref<KLBuddyAdapter>> buddies_;
    ns::Ref<KLBuddyAdapter> myself_;
    std::map<std::string, ns::Ref<KLMessageSessionAdapter>> sessions_;
    bool myNotesEnabled_ = true;
    bool screenCaptureEnabled_ = false;
    uint32_t subscribeRequestCount_ = 0;
};
