/*
 * Passes on accepted calls and web joins at once when no meeting stands in the way; otherwise it
 * leaves the meeting and keeps the request for later. createInvocation stores that request as a
 * single closure and starts a time-out. The conference-window notification queues
 * executeInvocation to run it, while a time-out that comes first discards it and shows an alert.
 * init must run beforehand, since it registers the observer; cleanup removes the observer and the
 * delayed calls.
 */
#include "home/KXJoinConfHelper.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KXLoader.h"
#include "frame/PTModuleTrace.h"
#include "home/KLLyceonInteractionMgr.h"
#include "home/KXMeetingItemAdapter.h"
#include "im_bridge/KXInvitationItemAdapter.h"
#include "main_window/KLPTAlertMgr.h"
#include "phone/KLSIPCallHelper.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KXBundleHelper.h"

#include "core/InvitationItem.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/Value.h"

#include <memory>

namespace {

// Separate names let forgetInvocation withdraw the two calls tied to a stored request while a
// queued confRealLeave stays.
constexpr const char* kExecuteInvocationPerform = "executeInvocation";
constexpr const char* kStoredCallTimeoutPerform = "storedCallTimedOut";
constexpr const char* kConfRealLeavePerform = "confRealLeave";

} // namespace

KXJoinConfHelper::KXJoinConfHelper()
{
    pttrace::record("new KXJoinConfHelper");
}

KXJoinConfHelper::~KXJoinConfHelper()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    pttrace::record("delete KXJoinConfHelper");
}

void KXJoinConfHelper::init()
{
    // The handler captures a bare this, so the observer must be gone before the object is; cleanup
    // and the destructor both remove it.
    ns::NotificationCenter::defaultCenter().addObserver(
        this, kNoti_ConferenceUIDidCreate, nullptr,
        [this](const ns::Notification& notification) { onConfInstanceDidCreated(notification); });
}

void KXJoinConfHelper::cleanup()
{
    pttrace::record("KXJoinConfHelper.cleanup");
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    forgetInvocation();
    // Without a name this also drops a queued confRealLeave, which forgetInvocation leaves alone.
    ns::cancelPerforms(this);
}

// --- Requests ---------------------------------------------------------------------------------------

int32_t KXJoinConfHelper::acceptVideoCall(const KXInvitationItemAdapter* invitation, const std::string& templ)
{
    KXLoader* loader = KXLoader::sharedInstance();
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    // Without a loader the user counts as not in a meeting. The result is 0 on every path, even
    // where the request is ignored, so it does not tell whether a call was accepted.
    if (!(loader && loader->isInMeeting()) || (util && util->IsEnableJoinMultiMeeting())) {
        invokeAcceptCall(invitation, templ);
        return 0;
    }
    // An accept that names no call has nothing to join once the meeting is
    // gone: the meeting stays rather than end for nothing.
    if (!invitation || !invitation->getInvitationItem())
        return 0;
    leaveCurrentConference();
    // The core's record lives only during its callback: the stored call
    // keeps a copy, and the adapter pointing into it, together.
    struct StoredAccept {
        // Declared before the adapter so that it is destroyed after it; the adapter points into
        // this item.
        InvitationItem item;
        ns::Ref<KXInvitationItemAdapter> adapter;
        std::string templ;
    };
    // Shared rather than captured by value: copying the closure would copy the item to a new
    // address and leave the adapter pointing at the old one.
    auto stored = std::make_shared<StoredAccept>();
    stored->item = *invitation->getInvitationItem();
    stored->adapter = KXInvitationItemAdapter::adapterWithInvitationItem(&stored->item);
    stored->templ = templ;
    // This object will own the closure, so a strong pointer inside it would keep the object alive
    // through itself.
    ns::Weak<KXJoinConfHelper> weak = std::static_pointer_cast<KXJoinConfHelper>(shared_from_this());
    createInvocation(StoredKind::Accept, [weak, stored]() {
        if (auto self = weak.lock())
            self->invokeAcceptCall(stored->adapter.get(), stored->templ);
    });
    return 0;
}

void KXJoinConfHelper::webJoinConfirm(const ns::Ref<KXMeetingItemAdapter>& meetingItem, bool join)
{
    // A refusal is passed on directly; it needs no meeting to be left.
    if (!join) {
        if (KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
            app->webJoinConfirm(meetingItem.get(), false);
        return;
    }
    KXLoader* loader = KXLoader::sharedInstance();
    // Unlike acceptVideoCall, this makes no exception for joining several meetings: a web join
    // made during a meeting leaves it first.
    if (!(loader && loader->isInMeeting())) {
        invokewebJoin(meetingItem, ns::Value(true));
        return;
    }
    leaveCurrentConference();
    ns::Weak<KXJoinConfHelper> weak = std::static_pointer_cast<KXJoinConfHelper>(shared_from_this());
    // The captured reference keeps the meeting item alive until the call runs or is forgotten.
    createInvocation(StoredKind::WebJoin, [weak, meetingItem]() {
        if (auto self = weak.lock())
            self->invokewebJoin(meetingItem, ns::Value(true));
    });
}

void KXJoinConfHelper::invokeAcceptCall(const KXInvitationItemAdapter* invitation, const std::string& templ)
{
    if (KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        app->acceptVideoCall(invitation, templ);
}

void KXJoinConfHelper::invokewebJoin(const ns::Ref<KXMeetingItemAdapter>& meetingItem, const ns::Value& join)
{
    if (KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        app->webJoinConfirm(meetingItem.get(), join.toBool());
}

void KXJoinConfHelper::leaveCurrentConference()
{
    if (KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper())
        util->forceLeavingCurrentConference();
}

// --- The stored call ----------------------------------------------------------------------------------

void KXJoinConfHelper::createInvocation(StoredKind kind, std::function<void()> invocation)
{
    // There is one slot, so a second request replaces the first. Clearing must come before
    // storing, or it would wipe the new closure and its flag.
    forgetInvocation();
    invocationJoin_ = std::move(invocation);
    storedKind_ = kind;
    needJoin_ = true;
    // Counted from this leave: a newer request waits its own full time.
    ns::Weak<KXJoinConfHelper> weak = std::static_pointer_cast<KXJoinConfHelper>(shared_from_this());
    ns::perform(this, kStoredCallTimeoutPerform, kStoredCallTimeout, [weak]() {
        if (auto self = weak.lock())
            self->storedCallTimedOut();
    });
}

void KXJoinConfHelper::forgetInvocation()
{
    // A replaced call must not run at the window its predecessor waited for.
    ns::cancelPerforms(this, kExecuteInvocationPerform);
    ns::cancelPerforms(this, kStoredCallTimeoutPerform);
    invocationJoin_ = nullptr;
    needJoin_ = false;
}

void KXJoinConfHelper::onConfInstanceDidCreated(const ns::Notification&)
{
    // Queued, and withdrawn by cleanup: the module may unload before it runs.
    ns::perform(this, kConfRealLeavePerform, 0, []() {
        // Looked up when the call runs rather than captured, so a loader or helper that has gone
        // by then is simply skipped.
        KXLoader* loader = KXLoader::sharedInstance();
        if (KLSIPCallHelper* sip = loader ? loader->sipCallHelper() : nullptr)
            sip->confRealLeave();
    });
    // The leave above is queued for each such notification; what follows concerns only a waiting
    // request.
    if (!invocationJoin_)
        return;
    // The meeting came: the call is due now, whatever the time-out says.
    ns::cancelPerforms(this, kStoredCallTimeoutPerform);
    // A repeated notification restarts the delay instead of queuing a second run.
    ns::cancelPerforms(this, kExecuteInvocationPerform);
    ns::Weak<KXJoinConfHelper> weak = std::static_pointer_cast<KXJoinConfHelper>(shared_from_this());
    ns::perform(this, kExecuteInvocationPerform, kExecuteDelay, [weak]() {
        if (auto self = weak.lock())
            self->executeInvocation();
    });
}

void KXJoinConfHelper::executeInvocation()
{
    if (!needJoin_ || !invocationJoin_)
        return;
    auto protect = ns::protect(this);
    // The slot is emptied before the call runs, so a request stored during the call survives. The
    // explicit null is needed because a moved-from std::function has an unspecified state.
    std::function<void()> invocation = std::move(invocationJoin_);
    invocationJoin_ = nullptr;
    needJoin_ = false;
    invocation();
}

void KXJoinConfHelper::storedCallTimedOut()
{
    if (!invocationJoin_)
        return;
    auto protect = ns::protect(this);
    pttrace::record("KXJoinConfHelper.storedCallTimedOut");
    // Cleared before the alert goes up, so a conference window created while it is showing cannot
    // start the abandoned call.
    forgetInvocation();
    if (KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr())
        alerts->showAlertWithInfo(KXBundleHelper::localizedString(kCallNotJoinedText));
}
