#include "schedule/KLKeloCalendar.h"

#include "adapters/KXAppAdapterBase.h"
#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "frame/CCVPTUI.h"
#include "schedule/KLKeloCalendarAdapter.h"

#include "core/AppAdapterRecords.h"
#include "core/ICVMeetingItem.h"
#include "core/ICVPTAppAPI.h"
#include "core/ICVPTMeetingHelper.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The core's meetings of this kind stay listed even when the core would
// take their events.
constexpr int32_t kListedMeetingKind = 3;

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view kBlank = " \t\n\r";
    const size_t first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Whether the organizer is one of the hosts the user may schedule for.
bool IsEventOrganizerScheduleForHost(ICVPTAppAPI* app, std::string_view organizer)
{
    if (organizer.empty() || !app)
        return false;
    const uint32_t count = app->GetScheduleForHostsCount();
    for (uint32_t i = 0; i < count; ++i) {
        CVScheduleForHostRecord host;
        if (!app->GetScheduleForHostAt(i, host))
            continue;
        if (equalIgnoringCase(trimmed(std::string_view(host.email.data(), host.email.size())), organizer))
            return true;
    }
    return false;
}

// Whether the core keeps this event with its meeting instead of the list
// showing it: the user (or a host the user schedules for) organises it, or
// nobody is named, and the meeting is not of the kind that stays listed.
bool coreTakesEvent(ICVPTAppAPI* app, ICVMeetingItem* meeting, const GOOGCalendarEvent_s& event)
{
    if (meeting->GetMeetingKind() == kListedMeetingKind)
        return false;
    const std::string_view organizer(event.organizerEmail.data(), event.organizerEmail.size());
    if (organizer.empty())
        return true;
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    const std::string mine = profile ? profile->getEmail() : std::string();
    if (!mine.empty() && equalIgnoringCase(organizer, mine))
        return true;
    return IsEventOrganizerScheduleForHost(app, organizer);
}

} // namespace

void CalendarDateToTimeT(time_t& out, int year, int month, int day, int hour, int minute, int second, bool local)
{
    out = -1;
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31)
        return;
    struct tm parts = {};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    parts.tm_isdst = -1;
    out = local ? mktime(&parts) : timegm(&parts);
}

// --- Sources ---------------------------------------------------------------------------------

bool KLKeloCalendarType::FetchCalendarEvents()
{
    if (busy_)
        return false;
    busy_ = 1;
    if (!KXAppAdapterBase::getptAppAPI() || !KXMeetingHelperAdapter::getMeetingHelper() || requestEvents() != 1)
        busy_ = 0;
    return true;
}

void KLKeloCalendarType::OnCalendarEvent(int32_t event, int32_t result, void*)
{
    if (event != calendarEvent())
        return;
    std::vector<GOOGCalendarEvent_s> listed;
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    ICVPTMeetingHelper* helper = app ? KXMeetingHelperAdapter::getMeetingHelper() : nullptr;
    std::vector<GOOGCalendarEvent_s> loaded;
    if (helper && !helper->IsCalendarListOff() && readEvents(loaded) == 1 && !loaded.empty()) {
        // Byte order of the sort key, an empty key first. The records are
        // large: their places are sorted, and each kept one moves once.
        std::vector<GOOGCalendarEvent_s*> order;
        order.reserve(loaded.size());
        for (GOOGCalendarEvent_s& each : loaded)
            order.push_back(&each);
        std::stable_sort(order.begin(), order.end(), [](const GOOGCalendarEvent_s* a, const GOOGCalendarEvent_s* b) {
            return std::string_view(a->lastModifiedTime.data(), a->lastModifiedTime.size()) <
                   std::string_view(b->lastModifiedTime.data(), b->lastModifiedTime.size());
        });
        listed.reserve(loaded.size());
        for (GOOGCalendarEvent_s* each : order) {
            if (each->startTime.empty() || each->endTime.empty())
                continue;
            ICVMeetingItem* meeting = each->meetingNumber ? helper->GetMeetingItemOfCalendarEvent(*each) : nullptr;
            if (meeting && coreTakesEvent(app, meeting, *each)) {
                helper->TakeCalendarEventOfMeeting(*each, meeting);
                continue;
            }
            listed.push_back(std::move(*each));
        }
    }
    // Cleared first: nothing of the source is touched after its sink ran.
    busy_ = 0;
    sink_->OnCalendarEventsReady(result, &listed);
}

int KLKeloGoogleCalendar::requestEvents()
{
    ICVPTMeetingHelper* helper = KXMeetingHelperAdapter::getMeetingHelper();
    return helper ? helper->RequestGoogleCalendarEvents() : 0;
}

int KLKeloGoogleCalendar::readEvents(std::vector<GOOGCalendarEvent_s>& events)
{
    ICVPTMeetingHelper* helper = KXMeetingHelperAdapter::getMeetingHelper();
    return helper ? helper->GetGoogleCalendarEvents(events) : 0;
}

int KLKeloOutlookCalendar::requestEvents()
{
    ICVPTMeetingHelper* helper = KXMeetingHelperAdapter::getMeetingHelper();
    return helper ? helper->RequestOutlookCalendarEvents() : 0;
}

int KLKeloOutlookCalendar::readEvents(std::vector<GOOGCalendarEvent_s>& events)
{
    ICVPTMeetingHelper* helper = KXMeetingHelperAdapter::getMeetingHelper();
    return helper ? helper->GetOutlookCalendarEvents(events) : 0;
}

// --- Helper ----------------------------------------------------------------------------------

KLCalendarHelper::~KLCalendarHelper() = default;

bool KLCalendarHelper::FetchCalendarEvents()
{
    return source_ && source_->FetchCalendarEvents();
}

bool KLCalendarHelper::IsCalendarBusy()
{
    return source_ && source_->IsCalendarBusy();
}

void KLCalendarHelper::SetCalendarType(int32_t type)
{
    if (source_) {
        source_.reset();
        store_->events = std::make_shared<std::vector<GOOGCalendarEvent_s>>();
    }
    if (type == kKeloCalendarOutlook)
        source_ = std::make_unique<KLKeloOutlookCalendar>(this);
    else if (type == kKeloCalendarGoogle)
        source_ = std::make_unique<KLKeloGoogleCalendar>(this);
}

void KLCalendarHelper::OnCalendarEventsReady(int32_t result, std::vector<GOOGCalendarEvent_s>* events)
{
    // The delivery's list becomes the stored one; the sink hears the same
    // events from the store.
    if (result == 0 && store_) {
        auto stored = std::make_shared<std::vector<GOOGCalendarEvent_s>>();
        if (events)
            stored->swap(*events);
        store_->events = std::move(stored);
        events = store_->events.get();
    }
    if (sink_)
        sink_->OnCalendarEventsReady(result, events);
}

// --- Wrapper ---------------------------------------------------------------------------------

KLKeloCalendarWrapper::~KLKeloCalendarWrapper()
{
    pointModuleAt(nullptr);
}

void KLKeloCalendarWrapper::pointModuleAt(ICVPTScheduleSink* source)
{
    CCVPTUI* module = g_pPTUI;
    if (!module)
        return;
    // Only this wrapper's source is withdrawn: the module may have another.
    if (!source && module->GetScheduleForwardTarget() != helper_.source())
        return;
    module->SetScheduleForwardTarget(source);
}

void KLKeloCalendarWrapper::SetCalendarType(int32_t type)
{
    pointModuleAt(nullptr);
    helper_.SetCalendarType(type);
    if (KLKeloCalendarType* source = helper_.source())
        pointModuleAt(source);
}

void KLKeloCalendarWrapper::OnCalendarEventsReady(int32_t result, std::vector<GOOGCalendarEvent_s>*)
{
    if (adapter_)
        adapter_->onListCalendarReady(result);
}
