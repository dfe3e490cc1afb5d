#pragma once
// KXJoinConfHelper: joins of meetings that must wait for the current
// meeting to end. Made by the loader (its joinConfHelper) and kept until
// its teardown; init starts watching the call status, cleanup stops and
// forgets a waiting join.
//
// Accepting a call invitation outside a meeting, or while several meetings
// may be joined at once, accepts it at once. Otherwise the current meeting
// is made to leave and the invitation (a copy of the core's record, which
// lives only during its callback) is accepted when the core reports that
// no meeting runs any more. A join asked for from the web waits the same
// way when the user chose to leave for it; declining it reaches the core at
// once. A later acceptance or join replaces a waiting one.

#include "ns/Object.h"

#include <cstdint>
#include <memory>
#include <string>

class KXInvitationItemAdapter;
class KXMeetingItemAdapter;
struct InvitationItem;

class KXJoinConfHelper : public ns::Object {
public:
    KXJoinConfHelper();
    ~KXJoinConfHelper() override;

    // Watches the core's call status.
    void init();
    virtual void cleanup();

    // Accepts a call invitation through the core, at once or after the
    // current meeting ended; answers 0.
    virtual int32_t acceptVideoCall(const KXInvitationItemAdapter* invitation, const std::string& templ);

    // The user's answer to a join asked for from the web: declined, or
    // joined at once outside a meeting, else after leaving the current one.
    // The item must outlive the core's callback (a copy).
    virtual void webJoinConfirm(const ns::Ref<KXMeetingItemAdapter>& meetingItem, bool join);

    // Whether an invitation waits for the current meeting to end.
    bool hasPendingAccept() const { return pendingItem_ != nullptr; }
    // Whether a join from the web waits for the current meeting to end.
    bool hasPendingWebJoin() const { return webJoinPending_; }

private:
    void onCallStatusChanged();
    void acceptNow(const KXInvitationItemAdapter* invitation, const std::string& templ);
    void forgetPendingCalls();

    std::unique_ptr<InvitationItem> pendingItem_;
    ns::Ref<KXInvitationItemAdapter> pendingInvitation_;
    std::string pendingTemplate_;
    ns::Ref<KXMeetingItemAdapter> pendingWebJoin_;
    bool webJoinPending_ = false;
};
