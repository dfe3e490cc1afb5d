#include "home/KLStartMeetingHelper.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/PTModuleTrace.h"
#include "home/KLMeetingListItem.h"
#include "phone/KLSIPCallHelper.h"
#include "phone/KLSipWarningDlgMgr.h"

#include "ns/UserDefaults.h"

#include <functional>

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

namespace {

constexpr uint32_t kStartHelperCallStatusInMeeting = 2;

// Runs start at once, or after the user confirmed the phone-call warning.
void startAfterPhoneWarning(std::function<void()> start, bool isJoinMeeting)
{
    KXLoader* loader = KXLoader::sharedInstance();
    KLSIPCallHelper* sip = loader ? loader->sipCallHelper() : nullptr;
    KLSipWarningDlgMgr* warning = sip ? sip->sipWarningDlgMgr() : nullptr;
    if (warning && warning->try2ShowDlgBeforeEnterMeeting(nullptr, start, nullptr, isJoinMeeting))
        return;
    start();
}

} // namespace

void KLStartMeetingHelper::inviteMeetingWithFriendJid(const std::string& jid)
{
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    if (!app || jid.empty())
        return;
    if (app->getCallStatus() == kStartHelperCallStatusInMeeting) {
        app->inviteToVideoCallByJID(jid, {});
        return;
    }
    app->startGroupVideoCallByJIDs(ns::Array{ns::Value(jid)}, ns::Array{}, {});
}

void KLStartMeetingHelper::startWithMeetingId(int64_t meetingNumber)
{
    if (meetingNumber <= 0)
        return;
    startAfterPhoneWarning(
        [meetingNumber] {
            if (KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
                app->joinMeetingByNumber(meetingNumber, {}, {});
        },
        false);
}

void KLStartMeetingHelper::startMeeting(const ns::Ref<KLMeetingListItem>& item)
{
    if (!item)
        return;
    startAfterPhoneWarning(
        [item] {
            KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
            if (!app)
                return;
            if (!item->isFromCalendar)
                app->joinMeetingByNumber(item->meetingNumber, {}, {});
            else if (item->meetingNumber > 0)
                app->joinMeetingByNumber(item->meetingNumber, {}, item->encodedPassword);
            else
                app->joinMeetingByVanityMeetingID(item->vanityMeetingID, item->encodedPassword);
        },
        true);
}
