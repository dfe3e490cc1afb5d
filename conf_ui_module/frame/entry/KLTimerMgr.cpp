/*
 * Builds each shared clock on its first request from the main thread, and reaches all three
 * through the same accessors when handlers are removed.
 */
#include "frame/entry/KLTimerMgr.h"

#include "ns/Thread.h"

namespace {

ns::Ref<KLTimerMgr> makeSharedClock(double tick)
{
    auto clock = ns::make<KLTimerMgr>();
    clock->initWithInterval(tick);
    return clock;
}

} // namespace

KLTimerMgr* KLTimerMgr::shareTimer_0_01()
{
    if (!ns::Thread::isMainThread())
        return nullptr;
    // The thread check comes first, so a call from another thread can never be the one that
    // creates the clock.
    static const ns::Ref<KLTimerMgr> clock = makeSharedClock(kTick_0_01);
    return clock.get();
}

KLTimerMgr* KLTimerMgr::shareTimer_0_1()
{
    if (!ns::Thread::isMainThread())
        return nullptr;
    static const ns::Ref<KLTimerMgr> clock = makeSharedClock(kTick_0_1);
    return clock.get();
}

KLTimerMgr* KLTimerMgr::shareTimer_1_0()
{
    if (!ns::Thread::isMainThread())
        return nullptr;
    static const ns::Ref<KLTimerMgr> clock = makeSharedClock(kTick_1_0);
    return clock.get();
}

void KLTimerMgr::removeTimerWithTarget(const ns::Object* target)
{
    for (KLTimerMgr* clock : {shareTimer_0_01(), shareTimer_0_1(), shareTimer_1_0()}) {
        // The qualified name is needed: unqualified, the call would find this static function
        // again and recurse without end.
        if (clock)
            clock->KLTimer::removeTimerWithTarget(target);
    }
}

void KLTimerMgr::resetForTesting()
{
    for (KLTimerMgr* clock : {shareTimer_0_01(), shareTimer_0_1(), shareTimer_1_0()}) {
        if (clock)
            clock->removeAllTimers();
    }
}

// Ticks are compared exactly, so pass the kTick constants; 0.5 gives null.
KLTimerMgr* KLTimerMgrForTick(double tick)
{
    if (tick == KLTimerMgr::kTick_0_01)
        return KLTimerMgr::shareTimer_0_01();
    if (tick == KLTimerMgr::kTick_0_1)
        return KLTimerMgr::shareTimer_0_1();
    if (tick == KLTimerMgr::kTick_1_0)
        return KLTimerMgr::shareTimer_1_0();
    return nullptr;
}
