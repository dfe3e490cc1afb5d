/*
 * Relays between the core and one attached list controller: notifications come in, lists and
 * result codes go out, and user actions pass through to the action object. init subscribes the
 * handlers; each of them gives up without a controller, then rereads its list from the core or the
 * loader's calendar helper instead of keeping a copy here. The action object exists only between
 * init and cleanup, and the controller is a raw pointer that can be cleared at any time, so both
 * are tested before use. Every failure code is compared with 0, which means success.
 */
#include "home/KXMeetingListHelper.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KXLoader.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "frame/PTModuleTrace.h"
#include "home/KLCalendarItemAdapter.h"
#include "home/KLHistoryItemAdapter.h"
#include "home/KLMeetingListing.h"
#include "home/KXMeetingItemAdapter.h"
#include "home/KXMeetingListActionImp.h"
#include "schedule/KLCalendarUtilHelper.h"
#include "schedule/KLKeloCalendarAdapter.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Format.h"
#include "ns/NotificationCenter.h"
#include "ns/URLRequest.h"

namespace {

// The list and calendar notifications carry their result as the parsed parameter itself, while
// update and delete keep it under a key of its own (schedulerResult). Reading one kind with the
// other's function would look in the wrong place.
int32_t listParamResult(const ns::Notification& notification)
{
    return KXPTSinkEventHandler::parseNotify(notification).toInt32();
}

int32_t schedulerResult(const ns::Notification& notification)
{
    return notification[kParam_PT_Scheduler_Result].toInt32();
}

// Fetched anew for each call and may be null, so every caller tests it and falls back to an empty
// list, a null item, false or no request.
KXMeetingHelperAdapter* listHelperMeetings()
{
    return KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
}

} // namespace

KXMeetingListHelper::KXMeetingListHelper()
{
    pttrace::record("new KXMeetingListHelper");
}

// Removes the observers again for a helper destroyed without cleanup: the registered lambdas hold
// a bare pointer to this object and must not outlive it.
KXMeetingListHelper::~KXMeetingListHelper()
{
    pttrace::record("delete KXMeetingListHelper");
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

// The action object is made here and not in the constructor, so actions forwarded before init
// reach nothing.
void KXMeetingListHelper::init()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    using Handler = void (KXMeetingListHelper::*)(const ns::Notification&);
    // To hear another notification, add a row here and a handler of the same signature; the loop
    // below does the rest.
    const std::pair<const char*, Handler> observed[] = {
        {kNoti_PT_List_Meeting, &KXMeetingListHelper::onMeetingListReady},
        {kNoti_PT_List_History, &KXMeetingListHelper::onMeetingHistoryReady},
        {kNoti_PT_Update_Meeting, &KXMeetingListHelper::onMeetingUpdated},
        {kNoti_PT_Delete_Meeting, &KXMeetingListHelper::onMeetingDeleted},
        {kNoti_PT_List_CalendarMeeting, &KXMeetingListHelper::onCalendarListReady},
    };
    for (const auto& entry : observed) {
        // Copied into a local because the lambda outlives both the loop and the table; capturing
        // entry by reference would leave it dangling.
        const Handler handler = entry.second;
        center.addObserver(this, entry.first, nullptr, [this, handler](const ns::Notification& notification) {
            // A handler calls into the controller, which may release the last reference to this
            // helper. The guard keeps the object alive until the handler has returned.
            auto protect = ns::protect(this);
            (this->*handler)(notification);
        });
    }
    actionImp_ = ns::make<KXMeetingListActionImp>();
    initOEXNotification();
}

// Observing stops first, so no notification arrives while the members are being dropped. The
// action object is cleaned up before its reference goes, since other holders could keep it alive
// with its notice still pending. A second call finds no action object and skips that step.
void KXMeetingListHelper::cleanup()
{
    pttrace::record("KXMeetingListHelper.cleanup");
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (actionImp_)
        actionImp_->cleanup();
    actionImp_.reset();
    controller_ = nullptr;
    cleanupOEX();
}

// --- The lists ---------------------------------------------------------------------------------

std::vector<ns::Ref<KXMeetingItemAdapter>> KXMeetingListHelper::getMeetingListArray() const
{
    std::vector<ns::Ref<KXMeetingItemAdapter>> meetings;
    KXMeetingHelperAdapter* helper = listHelperMeetings();
    // Without a meeting helper the count is 0 and the result is an empty list.
    const int count = helper ? helper->getMeetingCount() : 0;
    // A negative count cast to size_t would ask for an enormous reservation, so it becomes 0; the
    // loop then makes no pass either.
    meetings.reserve(count > 0 ? size_t(count) : 0);
    const bool withoutPMI = KLProductBuildMgr::isBuildForNRV();
    for (int index = 0; index < count; ++index) {
        ns::Ref<KXMeetingItemAdapter> meeting = helper->getMeetingItemByIndex(index);
        // Skipped items leave no gap, so a position in the result is not the core's index. With
        // four meetings and the personal one left out at index 1, the result has three entries and
        // its entry 1 is the core's item 2.
        if (!meeting || (withoutPMI && meeting->isPersonalMeetingID()))
            continue;
        meetings.push_back(std::move(meeting));
    }
    return meetings;
}

std::vector<ns::Ref<KLHistoryItemAdapter>> KXMeetingListHelper::getMeetingHistoryArray() const
{
    std::vector<ns::Ref<KLHistoryItemAdapter>> history;
    KXMeetingHelperAdapter* helper = listHelperMeetings();
    const int count = helper ? helper->getHistoryCount() : 0;
    history.reserve(count > 0 ? size_t(count) : 0);
    for (int index = 0; index < count; ++index) {
        // Null entries are skipped, so the result can be shorter than the core's count.
        if (ns::Ref<KLHistoryItemAdapter> entry = helper->getHistoryAtIndex(index))
            history.push_back(std::move(entry));
    }
    return history;
}

std::vector<ns::Ref<KLCalendarItemAdapter>> KXMeetingListHelper::getCalendarListArray() const
{
    KXLoader* loader = KXLoader::sharedInstance();
    KLCalendarUtilHelper* calendars = loader ? loader->calendarUtilHelper() : nullptr;
    return calendars ? calendars->getCalendarMeetingList() : std::vector<ns::Ref<KLCalendarItemAdapter>>();
}

// Unlike getMeetingListArray, this lookup does not filter out the personal meeting in any edition.
// The result is null without a meeting helper, so callers must test it.
ns::Ref<KXMeetingItemAdapter> KXMeetingListHelper::getMeetingInfoByNumber(int64_t meetingNumber) const
{
    KXMeetingHelperAdapter* helper = listHelperMeetings();
    return helper ? helper->getMeetingItemByNO(meetingNumber) : nullptr;
}

ns::Ref<KLHistoryItemAdapter> KXMeetingListHelper::getHistoryInfoByNumber(int64_t historyID) const
{
    KXMeetingHelperAdapter* helper = listHelperMeetings();
    return helper ? helper->getHistoryByID(historyID) : nullptr;
}

// --- Notifications --------------------------------------------------------------------------------

void KXMeetingListHelper::onMeetingListReady(const ns::Notification& notification)
{
    if (!controller_)
        return;
    std::vector<ns::Ref<KXMeetingItemAdapter>> meetings = getMeetingListArray();
    // On failure the controller hears only the code and keeps whatever list it was showing;
    // exactly one of the two callbacks runs.
    if (const int32_t result = listParamResult(notification); result != 0) {
        controller_->onListMeetingFailed(result);
        return;
    }
    controller_->refreshAfterMeetingListReady(meetings);
}

// The notification is ignored, result code included: the controller simply gets the history the
// core holds now.
void KXMeetingListHelper::onMeetingHistoryReady(const ns::Notification&)
{
    if (controller_)
        controller_->refreshAfterMeetingHistoryReady(getMeetingHistoryArray());
}

void KXMeetingListHelper::onMeetingUpdated(const ns::Notification& notification)
{
    if (!controller_)
        return;
    // The refresh comes before the result is looked at, so the controller shows the core's current
    // meetings after a failed update too. Nothing below uses the controller, so it may detach
    // during this call.
    controller_->refreshAfterMeetingListReady(getMeetingListArray());
    const int32_t result = schedulerResult(notification);
    if (result == 0)
        return;
    // The English format is both the lookup key and the fallback. A translation must keep the
    // placeholders in this order, the meeting's text (%@) and then the code (%d), because the
    // arguments are passed by position.
    const std::string format = KXBundleHelper::localizedString(kUpdateFailedFormat, kUpdateFailedFormat);
    showMeetingErrorInfo(ns::str::formatv(format, notification[kParam_PT_Scheduler_MeetingItem].toString(), result));
}

void KXMeetingListHelper::onMeetingDeleted(const ns::Notification& notification)
{
    if (!controller_)
        return;
    // As with an update, the list is refreshed whether or not the deletion worked, and only then
    // is a failure reported.
    controller_->refreshAfterMeetingListReady(getMeetingListArray());
    const int32_t result = schedulerResult(notification);
    if (result == 0)
        return;
    const std::string format = KXBundleHelper::localizedString(kDeleteFailedFormat, kDeleteFailedFormat);
    showMeetingErrorInfo(ns::str::formatv(format, result));
}

// Works in two stages: the controller first gets the core's meetings, then either the calendar
// events or the failure code. Without a calendar helper it stops after the first stage, and
// neither calendar callback runs.
void KXMeetingListHelper::onCalendarListReady(const ns::Notification& notification)
{
    if (!controller_)
        return;
    controller_->refreshAfterMeetingListReady(getMeetingListArray());
    KXLoader* loader = KXLoader::sharedInstance();
    KLCalendarUtilHelper* calendars = loader ? loader->calendarUtilHelper() : nullptr;
    // The controller may have let go while it took the meetings.
    if (!calendars || !controller_)
        return;
    std::vector<ns::Ref<KLCalendarItemAdapter>> events = calendars->getCalendarMeetingList();
    if (const int32_t result = listParamResult(notification); result != 0) {
        controller_->onListCalendarFailed(result);
        return;
    }
    controller_->onListCalendarReady(events);
}

// --- Asking the core -----------------------------------------------------------------------------

void KXMeetingListHelper::refreshMeetingList()
{
    if (KXMeetingHelperAdapter* helper = listHelperMeetings())
        helper->listMeetingUpcoming();
}

void KXMeetingListHelper::refreshMeetingHistory()
{
    if (KXMeetingHelperAdapter* helper = listHelperMeetings())
        helper->listMeetingHistory();
}

void KXMeetingListHelper::check4MeetingUpdate()
{
    if (KXMeetingHelperAdapter* helper = listHelperMeetings())
        helper->checkIfNeedToListUpcomingMeeting();
}

bool KXMeetingListHelper::isLoadingMeetingList() const
{
    KXMeetingHelperAdapter* helper = listHelperMeetings();
    return helper && helper->isLoadingMeetingList();
}

// --- The meeting in progress -----------------------------------------------------------------------

bool KXMeetingListHelper::isInMeeting() const
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader && loader->isInMeeting();
}

// Gives 0 when the app helper is missing, so callers must not take 0 for a real meeting number.
int64_t KXMeetingListHelper::getActiveMeetingNumber() const
{
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    return app ? app->GetActiveMeetingNo().toInt64() : 0;
}

// The number is read from the core at this moment, while the status is handed on as received.
void KXMeetingListHelper::onCallStatusChanged(int32_t status)
{
    if (controller_)
        controller_->updateIncomingMeetingStatusOnList(getActiveMeetingNumber(), status);
}

// --- Actions --------------------------------------------------------------------------------------------

void KXMeetingListHelper::onStartMeeting(int64_t meetingNumber)
{
    if (actionImp_)
        actionImp_->onStartMeeting(meetingNumber);
}

void KXMeetingListHelper::onEditMeeting(int64_t meetingNumber)
{
    if (actionImp_)
        actionImp_->onEditMeeting(meetingNumber);
}

void KXMeetingListHelper::onDeleteMeeting(int64_t meetingNumber)
{
    if (actionImp_)
        actionImp_->onDeleteMeeting(meetingNumber);
    // The animation is optional for a controller, hence the question before the call. It starts
    // once the request has been passed on; the answer arrives later in onMeetingDeleted, which
    // refreshes the list on success and failure alike.
    if (controller_ && controller_->respondsToStartLoadingAnimation())
        controller_->startLoadingAnimation();
}

void KXMeetingListHelper::onCopyMeetingID(int64_t meetingNumber)
{
    if (actionImp_)
        actionImp_->onCopyMeetingID(meetingNumber);
}

void KXMeetingListHelper::onCopyURL(int64_t meetingNumber)
{
    if (actionImp_)
        actionImp_->onCopyURL(meetingNumber);
}

void KXMeetingListHelper::onDeleteHistory(int64_t historyID)
{
    if (actionImp_)
        actionImp_->onDeleteHistory(historyID);
}

void KXMeetingListHelper::onJoinMeeting(int64_t meetingNumber)
{
    if (actionImp_)
        actionImp_->onJoinMeeting(meetingNumber);
}

void KXMeetingListHelper::onPlayRecording(const std::string& path)
{
    if (actionImp_)
        actionImp_->onPlayRecording(path);
}

void KXMeetingListHelper::onRevealRecording(const std::string& path)
{
    if (actionImp_)
        actionImp_->onRevealRecording(path);
}

void KXMeetingListHelper::onJoinMeetingByVanityMeetingID(const std::string& vanityID)
{
    if (actionImp_)
        actionImp_->onJoinMeetingByVanityMeetingID(vanityID);
}

// Without the utility helper the notice is silently dropped.
void KXMeetingListHelper::showMeetingErrorInfo(const std::string& text)
{
    if (KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper())
        util->requestPoppingUpTipName(std::nullopt, text, kErrorTipType);
}

// Refuses whenever something is missing or cannot be parsed, and accepts only at the end, on a
// host match. The order matters: both addresses are parsed first, then scheme and user part are
// checked, and the hosts are compared last.
bool KXMeetingListHelper::isCloudRecordingAddressAllowed(const std::string& address)
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    const std::optional<std::string> domain = util ? util->getProductDomain() : std::nullopt;
    if (!domain)
        return false;
    // The product domain may be written with or without its scheme.
    const std::string site = domain->find("://") == std::string::npos ? "https://" + *domain : *domain;
    const std::optional<ns::URLParts> product = ns::parseURL(site);
    const std::optional<ns::URLParts> target = ns::parseURL(address);
    // An empty product host has to be refused here: the suffix test below would match it against
    // every host that ends in a dot. The https demand applies to the recording's address, not to
    // the product domain's own scheme.
    if (!product || !target || target->scheme != "https" || product->host.empty())
        return false;
    // A user part ("https://kelo.example@elsewhere") hides the real host.
    const size_t authorityStart = address.find("://") + 3;
    // The authority ends at the first slash, question mark or hash, so an @ later in the path or
    // query does not count. When none of these follows, the end is npos and substr simply takes
    // the rest of the string.
    const size_t authorityEnd = address.find_first_of("/?#", authorityStart);
    if (address.substr(authorityStart, authorityEnd - authorityStart).find('@') != std::string::npos)
        return false;
    const std::string& host = target->host;
    const std::string& allowed = product->host;
    if (host == allowed)
        return true;
    // A subdomain must end in the allowed host with a dot just before it. For "site.example" (12
    // characters), "rec.site.example" has 16, and index 16 - 12 - 1 = 3 holds the dot, so it
    // passes; "mysite.example" has 14, and index 1 holds "y", so it is refused. The size test
    // comes first to keep both subtractions from wrapping below zero.
    return host.size() > allowed.size() && host.compare(host.size() - allowed.size(), allowed.size(), allowed) == 0 &&
           host[host.size() - allowed.size() - 1] == '.';
}
