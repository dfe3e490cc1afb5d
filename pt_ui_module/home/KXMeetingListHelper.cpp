#include "home/KXMeetingListHelper.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "frame/KXLoader.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "frame/PTModuleTrace.h"
#include "home/KLCalendarItemAdapter.h"
#include "home/KLHistoryItemAdapter.h"
#include "home/KLMeetingListing.h"
#include "home/KXMeetingItemAdapter.h"
#include "schedule/KLCalendarUtilHelper.h"
#include "schedule/KLKeloCalendarAdapter.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/NotificationCenter.h"
#include "ns/Pasteboard.h"
#include "ns/Perform.h"

namespace {

constexpr char kPMICopiedTip[] = "The PMI has been copied to the Clipboard.";
constexpr char kInvitationCopiedTip[] = "LN_Invitation_CopiedToClipboard_21232";
constexpr char kInvitationTipPerform[] = "showInvitationCopiedTip";
constexpr double kInvitationTipDelay = 0.3;
// The information icon of a tip.
constexpr int32_t kTipTypeInformation = 0;

void showCopyTip(const char* key)
{
    if (KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper())
        util->requestPoppingUpTipName(std::nullopt, KXBundleHelper::localizedString(key), kTipTypeInformation);
}

int32_t resultOf(const ns::Notification& notification)
{
    return KXPTSinkEventHandler::parseNotify(notification).toInt32();
}

std::vector<ns::Ref<KXMeetingItemAdapter>> coreMeetings()
{
    std::vector<ns::Ref<KXMeetingItemAdapter>> meetings;
    KXMeetingHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    const int count = helper ? helper->getMeetingCount() : 0;
    meetings.reserve(count > 0 ? size_t(count) : 0);
    for (int index = 0; index < count; ++index) {
        if (auto meeting = helper->getMeetingItemByIndex(index))
            meetings.push_back(std::move(meeting));
    }
    return meetings;
}

} // namespace

KXMeetingListHelper::KXMeetingListHelper()
{
    pttrace::record("new KXMeetingListHelper");
}

KXMeetingListHelper::~KXMeetingListHelper()
{
    pttrace::record("delete KXMeetingListHelper");
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void KXMeetingListHelper::init()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    for (const char* name : {kNoti_PT_List_Meeting, kNoti_PT_Update_Meeting, kNoti_PT_Delete_Meeting}) {
        center.addObserver(this, name, nullptr,
                           [this](const ns::Notification& notification) { onMeetingListReady(resultOf(notification)); });
    }
    center.addObserver(this, kNoti_PT_List_History, nullptr, [this](const ns::Notification&) { onMeetingHistoryReady(); });
    center.addObserver(this, kNoti_PT_List_CalendarMeeting, nullptr,
                       [this](const ns::Notification& notification) { onCalendarListReady(resultOf(notification)); });
}

void KXMeetingListHelper::cleanup()
{
    pttrace::record("KXMeetingListHelper.cleanup");
    ns::cancelPerforms(this, kInvitationTipPerform);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    controller_ = nullptr;
}

void KXMeetingListHelper::onMeetingListReady(int32_t result)
{
    if (!controller_)
        return;
    if (result != 0) {
        controller_->onListMeetingFailed(result);
        return;
    }
    controller_->refreshAfterMeetingListReady(coreMeetings());
}

void KXMeetingListHelper::onMeetingHistoryReady()
{
    if (!controller_)
        return;
    std::vector<ns::Ref<KLHistoryItemAdapter>> history;
    KXMeetingHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    const int count = helper ? helper->getHistoryCount() : 0;
    for (int index = 0; index < count; ++index)
        history.push_back(helper->getHistoryAtIndex(index));
    controller_->refreshAfterMeetingHistoryReady(history);
}

void KXMeetingListHelper::onCalendarListReady(int32_t result)
{
    if (!controller_)
        return;
    controller_->refreshAfterMeetingListReady(coreMeetings());
    KXLoader* loader = KXLoader::sharedInstance();
    KLCalendarUtilHelper* calendars = loader ? loader->calendarUtilHelper() : nullptr;
    if (!calendars || !controller_)
        return;
    if (result != 0) {
        controller_->onListCalendarFailed(result);
        return;
    }
    controller_->onListCalendarReady(calendars->getCalendarMeetingList());
}

void KXMeetingListHelper::refreshMeetingList()
{
    if (KXMeetingHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance())
        helper->listMeetingUpcoming();
}

void KXMeetingListHelper::refreshMeetingHistory()
{
    if (KXMeetingHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance())
        helper->listMeetingHistory();
}

void KXMeetingListHelper::onStartMeeting(int64_t meetingNumber)
{
    if (KXMeetingHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance())
        helper->startMeeting(meetingNumber);
}

void KXMeetingListHelper::onJoinMeeting(int64_t meetingNumber)
{
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    if (app)
        app->joinMeetingByNumber(meetingNumber, profile ? profile->getUserName() : std::string(), std::string());
}

void KXMeetingListHelper::onJoinMeetingByVanityMeetingID(const std::string& vanityID)
{
    if (KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        app->joinMeetingByVanityMeetingID(vanityID, std::string());
}

void KXMeetingListHelper::onCopyMeetingID(int64_t meetingNumber)
{
    ns::Pasteboard& pasteboard = ns::Pasteboard::general();
    pasteboard.clearContents();
    pasteboard.setString(std::to_string(meetingNumber));
    showCopyTip(kPMICopiedTip);
}

void KXMeetingListHelper::onCopyURL(int64_t meetingNumber)
{
    KXMeetingHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    ns::Ref<KXMeetingItemAdapter> meeting = helper ? helper->getMeetingItemByNO(meetingNumber) : nullptr;
    if (!meeting)
        return;
    ns::Pasteboard& pasteboard = ns::Pasteboard::general();
    pasteboard.clearContents();
    pasteboard.setString(meeting->getInviteEmailContentWithTime());
    ns::cancelPerforms(this, kInvitationTipPerform);
    ns::perform(this, kInvitationTipPerform, kInvitationTipDelay, [] { showCopyTip(kInvitationCopiedTip); });
}

bool KXMeetingListHelper::isInMeeting() const
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader && loader->isInMeeting();
}

int64_t KXMeetingListHelper::getActiveMeetingNumber() const
{
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    return app ? app->GetActiveMeetingNo().toInt64() : 0;
}
