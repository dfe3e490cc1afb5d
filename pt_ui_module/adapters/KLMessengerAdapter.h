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
    void setMyself(ns::Ref<KLBuddyAdapter> buddy) { myself_ = std::move(buddy); }
    // Whether the personal notes session is available.
    bool isMyNotesEnabled() const { return myNotesEnabled_; }
    void setMyNotesEnabled(bool enabled) { myNotesEnabled_ = enabled; }
    // Whether the messenger's screen-capture setting is on.
    bool isScreenCaptureEnabled() const { return screenCaptureEnabled_; }
    void setScreenCaptureEnabled(bool enabled) { screenCaptureEnabled_ = enabled; }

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
};
