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
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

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

std::string foldedCase(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// The e-mails of the hosts the user may schedule for, trimmed and case-folded,
// read from the core once per delivery and only when an event needs them.
class ScheduleForHostEmails {
public:
    explicit ScheduleForHostEmails(ICVPTAppAPI* app) : app_(app) {}

    bool contains(std::string_view organizer)
    {
        if (organizer.empty() || !app_)
            return false;
        if (!read_) {
            read_ = true;
            const uint32_t count = app_->GetScheduleForHostsCount();
            for (uint32_t i = 0; i < count; ++i) {
                CVScheduleForHostRecord host;
                if (app_->GetScheduleForHostAt(i, host))
                    emails_.insert(foldedCase(trimmed(std::string_view(host.email.data(), host.email.size()))));
            }
        }
        return emails_.count(foldedCase(organizer)) != 0;
    }

private:
    ICVPTAppAPI* app_;
    bool read_ = false;
    std::unordered_set<std::string> emails_;
};

// Whether the core keeps this event with its meeting instead of the list
// showing it: the user (or a host the user schedules for) organises it, or
// nobody is named, and the meeting is not of the kind that stays listed.
bool coreTakesEvent(ScheduleForHostEmails& hosts, const std::string& mine, ICVMeetingItem* meeting,
                    const GOOGCalendarEvent_s& event)
{
    if (meeting->GetMeetingKind() == kListedMeetingKind)
        return false;
    const std::string_view organizer(event.organizerEmail.data(), event.organizerEmail.size());
    if (organizer.empty())
        return true;
    if (!mine.empty() && equalIgnoringCase(organizer, mine))
        return true;
    return hosts.contains(organizer);
}

// Puts list[order[i]] at i for every i, each record moving once (along
// the cycles of the permutation); order is used up.
void arrangeInPlace(std::vector<GOOGCalendarEvent_s>& list, std::vector<uint32_t>& order)
{
    for (size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start)
            continue;
        GOOGCalendarEvent_s held = std::move(list[start]);
        size_t at = start;
        for (;;) {
            const size_t from = order[at];
            order[at] = uint32_t(at);
            if (from == start) {
                list[at] = std::move(held);
                break;
            }
            list[at] = std::move(list[from]);
            at = from;
        }
    }
}

} // namespace

void CalendarDateToTimeT(time_t& out, int year, int month, int day, int hour, int minute, int second, bool local)
{
    out = -1;
    if (year < 1970 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return;
    // mktime and timegm would roll a day that does not exist into the next
    // month; such a date is no date.
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0))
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
    if (!KXAppAdapterBase::getptAppAPI() || !KXMeetingHelperAdapter::getMeetingHelper() || requestEvents() != 1) {
        // Refused or no core: no answer will come, so the caller must not wait for one.
        busy_ = 0;
        return false;
    }
    return true;
}

void KLKeloCalendarType::OnCalendarEvent(int32_t event, int32_t result, void*)
{
    if (event != calendarEvent())
        return;
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    ICVPTMeetingHelper* helper = app ? KXMeetingHelperAdapter::getMeetingHelper() : nullptr;
    const std::shared_ptr<KLCalendarListPool> pool = pool_.lock();
    std::vector<GOOGCalendarEvent_s> events = pool ? pool->take() : std::vector<GOOGCalendarEvent_s>();
    // Places are 32-bit: a list beyond that is not one a calendar gives.
    if (!helper || helper->IsCalendarListOff() || readEvents(events) != 1 || events.size() > UINT32_MAX)
        events.clear();
    if (!events.empty()) {
        // Byte order of the sort key, an empty key first. The records are
        // large: their places are sorted, the list is filtered in that
        // order, and the kept ones are put in place where they lie.
        order_.resize(events.size());
        for (uint32_t i = 0; i < order_.size(); ++i)
            order_[i] = i;
        std::stable_sort(order_.begin(), order_.end(), [&events](uint32_t a, uint32_t b) {
            return std::string_view(events[a].lastModifiedTime.data(), events[a].lastModifiedTime.size()) <
                   std::string_view(events[b].lastModifiedTime.data(), events[b].lastModifiedTime.size());
        });
        // Kept places first, in order; the dropped ones after them.
        ScheduleForHostEmails hosts(app);
        KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
        const std::string mine = profile ? profile->getEmail() : std::string();
        size_t kept = 0;
        dropped_.clear();
        for (size_t i = 0; i < order_.size(); ++i) {
            const uint32_t place = order_[i];
            GOOGCalendarEvent_s& each = events[place];
            if (each.startTime.empty() || each.endTime.empty()) {
                dropped_.push_back(place);
                continue;
            }
            ICVMeetingItem* meeting = each.meetingNumber ? helper->GetMeetingItemOfCalendarEvent(each) : nullptr;
            if (meeting && coreTakesEvent(hosts, mine, meeting, each)) {
                helper->TakeCalendarEventOfMeeting(each, meeting);
                dropped_.push_back(place);
                continue;
            }
            order_[kept++] = place;
        }
        std::copy(dropped_.begin(), dropped_.end(), order_.begin() + kept);
        arrangeInPlace(events, order_);
        events.resize(kept);
    }
    // Cleared first: nothing of the source is touched after its sink ran.
    busy_ = 0;
    sink_->OnCalendarEventsReady(result, &events);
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

// --- List pool -------------------------------------------------------------------------------

std::vector<GOOGCalendarEvent_s> KLCalendarListPool::take()
{
    std::vector<GOOGCalendarEvent_s> list;
    list.swap(spare_);
    return list;
}

std::shared_ptr<std::vector<GOOGCalendarEvent_s>> KLCalendarListPool::share(std::vector<GOOGCalendarEvent_s>&& list)
{
    using List = std::vector<GOOGCalendarEvent_s>;
    return std::shared_ptr<List>(new List(std::move(list)), [pool = weak_from_this()](List* released) {
        std::unique_ptr<List> owned(released);
        if (const std::shared_ptr<KLCalendarListPool> alive = pool.lock())
            alive->giveBack(std::move(*owned));
    });
}

void KLCalendarListPool::giveBack(std::vector<GOOGCalendarEvent_s>&& list)
{
    list.clear();
    if (list.capacity() > spare_.capacity())
        spare_ = std::move(list);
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
        // The old calendar's buffers go with it.
        store_->pool = std::make_shared<KLCalendarListPool>();
    }
    if (type == kKeloCalendarOutlook)
        source_ = std::make_unique<KLKeloOutlookCalendar>(this);
    else if (type == kKeloCalendarGoogle)
        source_ = std::make_unique<KLKeloGoogleCalendar>(this);
    if (source_)
        source_->setListPool(store_->pool);
}

void KLCalendarHelper::OnCalendarEventsReady(int32_t result, std::vector<GOOGCalendarEvent_s>* events)
{
    // The delivery's list becomes the stored one; the sink hears the same
    // events from the store.
    if (result == 0 && store_) {
        store_->events = store_->pool->share(events ? std::move(*events) : std::vector<GOOGCalendarEvent_s>());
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
