#include "frame/loader/KLConfLifeTimeMgr.h"

#include "frame/loader/KXConfUILoader.h"

#include "ns/Perform.h"

namespace {

constexpr const char* kLifeTimeMgrLeaveConfAction = "leaveConfAction:";
constexpr double kLifeTimeMgrLeaveDelay = 0.1;

} // namespace

KLConfLifeTimeMgr* KLConfLifeTimeMgr::sharedLifeTimeMgr()
{
    // Held by a Ref so that its pending perform keeps it, as any target.
    static const ns::Ref<KLConfLifeTimeMgr> instance = ns::make<KLConfLifeTimeMgr>();
    return instance.get();
}

void KLConfLifeTimeMgr::leaveConference(int32_t reason)
{
    ns::perform(
        this, kLifeTimeMgrLeaveConfAction, kLifeTimeMgrLeaveDelay,
        [this](const ns::Value& value) { leaveConfAction(value.toInt32()); }, ns::Value(int64_t(reason)));
}

void KLConfLifeTimeMgr::leaveConfAction(int32_t reason)
{
    if (auto loader = ns::protect(KXConfUILoader::sharedInstance())) {
        loader->setMeetingLeaveReason(reason);
        loader->confirmAppshouldTerminate();
        loader->notifyConferenceEndedEvent();
    }
    KXConfUILoader::uninitUILoader();
}

void KLConfLifeTimeMgr::cancelForTesting()
{
    ns::cancelPerforms(this);
}
