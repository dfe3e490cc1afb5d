#include "home/KLStartMeetingHelper.h"

#include "contacts/KLBuddyAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"

#include "ns/UserDefaults.h"

KLStartMeetingHelper::KLStartMeetingHelper()
{
    pttrace::record("new KLStartMeetingHelper");
}

KLStartMeetingHelper::~KLStartMeetingHelper()
{
    pttrace::record("delete KLStartMeetingHelper");
}

void KLStartMeetingHelper::startVideoMeeting()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLStartMeetingHelper* helper = ui ? ui->startMeetingHelper() : nullptr)
        helper->onStartVideoMeeting();
}

void KLStartMeetingHelper::startNoVideoMeeting()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLStartMeetingHelper* helper = ui ? ui->startMeetingHelper() : nullptr)
        helper->onStartNoVideoMeeting();
}

void KLStartMeetingHelper::startVideoMeetingWithBuddy(KLBuddyAdapter* buddy)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLStartMeetingHelper* helper = ui ? ui->startMeetingHelper() : nullptr; helper && buddy)
        helper->onStartVideoMeetingWithBuddy(buddy);
}

void KLStartMeetingHelper::onStartVideoMeetingWithBuddy(KLBuddyAdapter* buddy)
{
    lastBuddyMeetingJid_ = buddy->m_jID;
}

bool KLStartMeetingHelper::defaultMeetStartWithVideo()
{
    auto defaults = ns::UserDefaults::standardUserDefaults();
    if (!defaults->objectForKey(kKLUserDefaultMeetingStartWithVideo).isNil())
        return defaults->boolForKey(kKLUserDefaultMeetingStartWithVideo);
    return true;
}
