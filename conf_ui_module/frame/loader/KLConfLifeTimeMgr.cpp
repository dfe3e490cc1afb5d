/*
 * Queues the teardown as a delayed perform on one shared instance; when it fires, the loader is
 * taken through its closing steps in a fixed order.
 */
#include "frame/loader/KLConfLifeTimeMgr.h"

#include "frame/loader/KXConfUILoader.h"

#include "ns/Perform.h"

namespace {

constexpr const char* kLifeTimeLeaveConfAction = "leaveConfAction:";

ns::Ref<KLConfLifeTimeMgr>& lifeTimeMgrInstance()
{
    static ns::Ref<KLConfLifeTimeMgr> instance;
    return instance;
}

} // namespace

KLConfLifeTimeMgr* KLConfLifeTimeMgr::sharedLifeTimeMgr()
{
    auto& instance = lifeTimeMgrInstance();
    if (!instance)
        instance = ns::make<KLConfLifeTimeMgr>();
    return instance.get();
}

void KLConfLifeTimeMgr::cancelScheduled()
{
    // Reads the slot directly, since sharedLifeTimeMgr would create an instance just to cancel
    // nothing.
    if (auto& instance = lifeTimeMgrInstance())
        ns::cancelPerforms(instance.get());
}

void KLConfLifeTimeMgr::leaveConference(int32_t reason)
{
    ns::perform(this, kLifeTimeLeaveConfAction, kLeaveDelay, [this, reason] { leaveConfAction(reason); },
                ns::Value(int64_t(reason)));
}

void KLConfLifeTimeMgr::leaveConfAction(int32_t reason)
{
    // Held until the end, because uninitUILoader gives up the shared loader. The reason must be
    // set before the UI is destroyed, which passes it on.
    auto loader = ns::protect(KXConfUILoader::sharedInstance());
    if (!loader)
        return;
    loader->setMeetingLeaveReason(reason);
    loader->confirmAppshouldTerminate();
    loader->notifyConferenceEndedEvent();
    KXConfUILoader::uninitUILoader();
}
