#include "frame/loader/KXConfUIMgr.h"

#include "frame/loader/KLMeetingDisplayStyleHelper.h"
#include "frame/main_window/KLMainUIMgr.h"

namespace {

ns::Ref<KXConfUIMgr>& confUIMgrInstance()
{
    static ns::Ref<KXConfUIMgr> registry;
    return registry;
}

} // namespace

void KXConfUIMgr::initUIMgr()
{
    if (!confUIMgrInstance())
        confUIMgrInstance() = ns::make<KXConfUIMgr>();
}

void KXConfUIMgr::uninitUIMgr()
{
    confUIMgrInstance().reset();
}

KXConfUIMgr* KXConfUIMgr::sharedUIMgr()
{
    return confUIMgrInstance().get();
}

KLMainUIMgr* KXConfUIMgr::sharedMainUIMgr()
{
    KXConfUIMgr* registry = sharedUIMgr();
    return registry ? registry->mainUIMgr() : nullptr;
}

void KXConfUIMgr::initUI()
{
    if (!displayStyleHelper_)
        displayStyleHelper_ = ns::make<KLMeetingDisplayStyleHelper>();
    uiInitialized_ = true;
}

bool KXConfUIMgr::isDualMode() const
{
    return displayStyleHelper_ && displayStyleHelper_->styleMask() == KLMeetingDisplayStyleHelper::kStyleDualMonitor;
}
