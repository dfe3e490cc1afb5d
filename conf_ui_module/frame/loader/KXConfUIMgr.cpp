#include "frame/loader/KXConfUIMgr.h"

#include "Audio/KLAudioMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "chat/KXConfChatMgr.h"
#include "frame/entry/KLNotificationCenter.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLMeetingDisplayStyleHelper.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KLSilentModeHelper.h"
#include "recording/KLRecordMgr.h"
#include "share/KLGliderMgr.h"
#include "share/KLShareMgr.h"
#include "video/KLCameraControlHelper.h"
#include "video/KXConfVideoMgr.h"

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

void KXConfUIMgr::setSharedUIMgrForTesting(ns::Ref<KXConfUIMgr> registry)
{
    confUIMgrInstance() = std::move(registry);
}

KLMainUIMgr* KXConfUIMgr::sharedMainUIMgr()
{
    KXConfUIMgr* registry = sharedUIMgr();
    return registry ? registry->mainUIMgr() : nullptr;
}

KLAuxUIMgr* KXConfUIMgr::sharedAuxUIMgr()
{
    KXConfUIMgr* registry = sharedUIMgr();
    return registry ? registry->auxUIMgr() : nullptr;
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

bool KXConfUIMgr::isAble2ShowVideosInMeeting() const
{
    return !KXConfHelper::sharedConfHelper()->isNoVideoMeeting();
}

void KXConfUIMgr::onLeaveConference(int) {}
