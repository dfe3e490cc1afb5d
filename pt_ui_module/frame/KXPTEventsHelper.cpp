/*
 * Answers two core notifications: a forced update starts an update check, and a proxy request is
 * read at once but shown through a deferred perform. The window controller is made in init and
 * dropped in cleanup, so code that uses it checks for null. The destructor repeats the detaching,
 * so the object can also go without cleanup having run.
 */
#include "frame/KXPTEventsHelper.h"

#include "frame/PTAppSinkNotifications.h"
#include "frame/PTModuleTrace.h"
#include "login/KXProxyAuthenticationController.h"
#include "updates/KLCheckUpdateManager.h"

#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"

namespace {
// Names the pending perform; scheduling and cancelling must use the same string, or cleanup would
// leave the request queued.
constexpr const char* kAuthenticateProxyPerform = "authenticateProxyOnMainThread";
}

KXPTEventsHelper::KXPTEventsHelper()
{
    pttrace::record("new KXPTEventsHelper");
}

KXPTEventsHelper::~KXPTEventsHelper()
{
    // Without a name this takes back whatever is still queued for this object.
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    pttrace::record("delete KXPTEventsHelper");
}

void KXPTEventsHelper::init()
{
    proxyAuth_ = ns::make<KXProxyAuthenticationController>();
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kNoti_IPC_Event_WebstartNeedForceUpdate, nullptr, [](const ns::Notification&) {
        if (KLCheckUpdateManager* updates = KLCheckUpdateManager::shareInstance())
            updates->checkUpdate();
    });
    center.addObserver(this, kNoti_ProxyServerAuthenticationRequest, nullptr,
                       [this](const ns::Notification& notification) {
                           // Read now, shown at the next pass in any mode. A
                           // perform rather than a plain block, so that
                           // cleanup takes it back: the module may unload
                           // before that pass.
                           const std::string host = notification[kParam_ProxyServerAuthenticationHost].toString();
                           const uint64_t port = notification[kParam_ProxyServerAuthenticationPort].toUInt64();
                           const std::string description =
                               notification[kParam_ProxyServerAuthenticationDescription].toString();
                           // The block holds only a weak reference, so a queued request does not
                           // keep the helper alive; the cast restores the derived type that
                           // weakSelf does not give.
                           ns::Weak<KXPTEventsHelper> weak =
                               std::static_pointer_cast<KXPTEventsHelper>(weakSelf().lock());
                           ns::perform(
                               this, kAuthenticateProxyPerform, 0,
                               [weak, host, port, description] {
                                   if (auto helper = weak.lock())
                                       helper->authenticateProxyOnMainThread(host, port, description);
                               },
                               {}, ns::RunLoopMode::Common);
                       });
}

void KXPTEventsHelper::authenticateProxyOnMainThread(const std::string& host, uint64_t port,
                                                     const std::string& description)
{
    if (proxyAuth_)
        proxyAuth_->showAuthentication(host, port, description);
}

void KXPTEventsHelper::cleanup()
{
    pttrace::record("KXPTEventsHelper.cleanup");
    // The order matters: once observing stops, no new perform can be queued, so the cancel that
    // follows leaves none behind to reach the released controller.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this, kAuthenticateProxyPerform);
    if (proxyAuth_)
        proxyAuth_->cleanup();
    proxyAuth_.reset();
}
