/*
 * Reads the companion flag from the helper at call time and hands it to the registry; meeting
 * start goes the same way, but only when the flag is set.
 */
#include "frame/second_window/KLCompanionMgr.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"

KLCompanionMgr::~KLCompanionMgr()
{
    cleanUp();
}

void KLCompanionMgr::onCompanionModeChanged()
{
    auto protect = ns::protect(this);
    if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
        registry->onSwitch2VideoCompanionMode(KXConfHelper::sharedConfHelper()->isInVideoCompanionMode());
}

void KLCompanionMgr::onConfReady()
{
    if (KXConfHelper::sharedConfHelper()->isInVideoCompanionMode())
        onCompanionModeChanged();
}
