#pragma once
// KXJoinConfHelper: accepts and joins of meetings that must wait for the
// current meeting to be replaced. Made by the loader (its joinConfHelper)
// and kept until its teardown; init starts watching for a new conference
// window ("Noti_ConferenceUIDidCreate"), cleanup stops and forgets a
// stored call.
//
// Accepting a call invitation outside a meeting, or while several meetings
// may be joined at once, accepts it at once. Otherwise the current meeting
// is made to leave and the accept (with a copy of the core's record, which
// lives only during its callback) becomes the stored call, run once 0.1 s
// after the next conference window appears. A join asked for from the web
// waits the same way when a meeting runs; declining it reaches the core at
// once. A newer accept or join replaces a stored one. A stored call still
// waiting 30 s after its leave is dropped and the user told that the call
// could not be joined: the meeting it waited for never came.

#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <string>

class KXInvitationItemAdapter;
class KXMeetingItemAdapter;

namespace ns {
class Notification;
class Value;
} // namespace ns

class KXJoinConfHelper : public ns::Object {
public:
    static constexpr double kExecuteDelay = 0.1;
    static constexpr double kStoredCallTimeout = 30;
    static constexpr const char* kCallNotJoinedText = "The call could not be joined.";

    KXJoinConfHelper();
    ~KXJoinConfHelper() override;

    // --- Lifecycle ---------------------------------------------------------------------
    // Watches for new conference windows.
    void init();
    // Stops watching and forgets a stored call.
    virtual void cleanup();

    // --- Requests ----------------------------------------------------------------------
    // Accepts a call invitation through the core, at once or once the
    // current meeting is replaced; answers 0.
    virtual int32_t acceptVideoCall(const KXInvitationItemAdapter* invitation, const std::string& templ);
    // The user's answer to a join asked for from the web: declined at once,
    // joined at once outside a meeting, else once the meeting is replaced.
    virtual void webJoinConfirm(const ns::Ref<KXMeetingItemAdapter>& meetingItem, bool join);

    // --- Notifications -------------------------------------------------------------------
    // A conference window appeared: the meeting was really left, and a
    // stored call runs 0.1 s later.
    void onConfInstanceDidCreated(const ns::Notification& notification);

    // --- State -----------------------------------------------------------------------------
    // Whether a stored call waits to run.
    bool needJoin() const { return needJoin_; }
    void setNeedJoin(bool needJoin) { needJoin_ = needJoin; }
    // Whether the stored call is an accept / a join from the web.
    bool hasPendingAccept() const { return invocationJoin_ && storedKind_ == StoredKind::Accept; }
    bool hasPendingWebJoin() const { return invocationJoin_ && storedKind_ == StoredKind::WebJoin; }

private:
    enum class StoredKind { Accept, WebJoin };

    // The two operations a stored call may be.
    void invokeAcceptCall(const KXInvitationItemAdapter* invitation, const std::string& templ);
    void invokewebJoin(const ns::Ref<KXMeetingItemAdapter>& meetingItem, const ns::Value& join);
    // Forgets any stored call and stores this one; needJoin becomes yes.
    void createInvocation(StoredKind kind, std::function<void()> invocation);
    void executeInvocation();
    void forgetInvocation();
    void storedCallTimedOut();
    static void leaveCurrentConference();

    std::function<void()> invocationJoin_;
    StoredKind storedKind_ = StoredKind::Accept;
    bool needJoin_ = false;
};
