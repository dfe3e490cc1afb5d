/*
 * Keeps the data behind the meeting lists: it takes upcoming meetings, history and calendar events
 * as they arrive, groups them into days and tells its listeners. validate connects it to the list
 * bridge, the clock and the notification centre; the bridge also receives the refresh, start, join
 * and copy requests. Upcoming and calendar entries meet in combineUpcomingDays, while history goes
 * through groupHistoryDays. upcomingGeneration_ grows when the PMI entry or the upcoming days
 * change, and on validate and invalidate. Calendar settings are polled by a timer and compared
 * with a stored snapshot.
 */
#include "home/KLMeetingListHelper.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/PTAppSinkNotifications.h"
#include "frame/PTModuleTrace.h"
#include "home/KLCalendarItemAdapter.h"
#include "home/KLHistoryItemAdapter.h"
#include "home/KLMeetingDay.h"
#include "home/KLMeetingListItem.h"
#include "home/KXMeetingItemAdapter.h"
#include "home/KXMeetingListHelper.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "phone/KLSIPCallHelper.h"
#include "phone/KLSipWarningDlgMgr.h"

#include "ns/Calendar.h"
#include "ns/NotificationCenter.h"
#include "ns/TimeZone.h"
#include "ns/Timer.h"
#include "ns/URLRequest.h"
#include "ns/Workspace.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

// In seconds. Ten refreshes, the first of them at once, are spread over 9 * 15 = 135 seconds.
constexpr double kCalendarRefreshInterval = 15.0;
constexpr unsigned kAddCalendarRefreshes = 10;

// Holds the one owning reference. releaseShared empties it, and a later sharedHelper call then
// makes a new helper.
ns::Ref<KLMeetingListHelper>& sharedMeetingListHelperRef()
{
    static ns::Ref<KLMeetingListHelper> shared;
    return shared;
}

// Null while there is no loader or the loader has no list controller, so callers check the result.
KXMeetingListHelper* listBridgeOf()
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader ? loader->meetingListController() : nullptr;
}

KXUserProfileAdapter* calendarProfile()
{
    return KXPTAppInterfaceAdapter::sharedUserProfileInstance();
}

bool isSignedIn()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui && ui->isLogin();
}

// Day numbers and minutes of one pass: "now" and today are taken once, so
// a long list is grouped against one moment. A day number is the
// difference of the local dates (by the calendar's time zone offset at
// each moment), which counts a day of 23 or 25 hours as one, as the
// midnights do, without making a calendar per entry. An entry without a
// date counts as today, starting now.
struct ListClock {
    ns::TimeZone zone = ns::Calendar::current().timeZone();
    ns::Date now = ns::Date::now();
    // Computed from zone and now, so the three members must stay declared in this order.
    int64_t today = localDay(now);

    int64_t localDay(ns::Date date) const
    {
        // With an offset of 7200, 23:30 UTC is 84600 + 7200 = 91800 seconds into its day, which
        // already falls on the next local day. floor, unlike a plain cast, also puts moments
        // before 1970 on the right day.
        return static_cast<int64_t>(std::floor((date.timeIntervalSince1970() + zone.secondsFromGMT(date)) / 86400.0));
    }
    // 0 is today, -1 yesterday and 1 tomorrow.
    int64_t day(const std::optional<ns::Date>& date) const { return date ? localDay(*date) - today : 0; }
    int64_t minutes(const std::optional<ns::Date>& date) const
    {
        // The cast drops the fraction towards zero: a start 90 seconds ahead gives 1, one 30
        // seconds ago gives 0.
        return date ? static_cast<int64_t>(date->timeIntervalSinceDate(now) / 60.0) : 0;
    }
};

// Whether the calendar-connection page may be opened: an https page of the
// service's own web domain (or one below it).
bool isKnownCalendarPage(const std::string& url)
{
    const std::optional<ns::URLParts> parts = ns::parseURL(url);
    if (!parts || parts->scheme != "https")
        return false;
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    std::string domain = app ? app->getKeloDomain() : std::string();
    // The configured domain may be a whole URL, of which only the host counts; if it doesn't parse
    // as one, it is used as it stands.
    if (const std::optional<ns::URLParts> domainParts = ns::parseURL(domain))
        domain = domainParts->host;
    // The unsigned char parameter matters, because std::tolower is undefined for the negative
    // values a plain char can hold.
    std::transform(domain.begin(), domain.end(), domain.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // With an empty domain the suffix test below would accept a host that merely ends in a dot.
    if (domain.empty())
        return false;
    const std::string& host = parts->host;
    // For the domain b.c, the hosts b.c and a.b.c pass, but ab.c fails because no dot stands
    // before the match. The size test also keeps the index of that dot in range.
    return host == domain ||
           (host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0 &&
            host[host.size() - domain.size() - 1] == '.');
}

} // namespace

KLMeetingListHelper* KLMeetingListHelper::sharedHelper()
{
    auto& shared = sharedMeetingListHelperRef();
    if (!shared)
        shared = ns::make<KLMeetingListHelper>();
    // The pointer is borrowed from the shared reference; don't keep it past releaseShared.
    return shared.get();
}

void KLMeetingListHelper::releaseShared()
{
    // Someone else may still hold the helper after the reset, and its timer would then go on
    // refreshing.
    if (auto& shared = sharedMeetingListHelperRef())
        shared->stopCalendarRefresh();
    sharedMeetingListHelperRef().reset();
}

KLMeetingListHelper::KLMeetingListHelper() = default;

KLMeetingListHelper::~KLMeetingListHelper()
{
    // Another helper may have registered with the bridge since, and its registration must stay.
    if (KXMeetingListHelper* listBridge = listBridgeOf(); listBridge && listBridge->meetingListController() == this)
        listBridge->setMeetingListController(nullptr);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (refreshTimer_)
        refreshTimer_->invalidate();
    // The clock holds watchers weakly: an expired one is dropped, and the
    // clock stops once it has none.
    KLClock::sharedClock()->removeWatcher(nullptr);
}

ns::Ref<KLClockWatcher> KLMeetingListHelper::asClockWatcher()
{
    // weak_from_this yields an empty reference when no shared owner exists, where shared_from_this
    // would throw.
    return std::static_pointer_cast<KLMeetingListHelper>(weak_from_this().lock());
}

// --- Lifecycle -----------------------------------------------------------------------------

void KLMeetingListHelper::validate()
{
    pttrace::record("KLMeetingListHelper.validate");
    valid_ = true;
    if (KXMeetingListHelper* listBridge = listBridgeOf())
        listBridge->setMeetingListController(this);
    // Without a stored PMI entry the next answer counts as new, whatever it shows.
    PMIItem_.reset();
    ++upcomingGeneration_;
    KLClock::sharedClock()->addWatcher(asClockWatcher());
    // This is the baseline for isCalendarConfigChanged: a later notice counts as a change only if
    // something differs from the settings held now.
    takeCalendarSnapshot();
    // invalidate leaves the observer registered, so a second validate must not add another. The
    // handler captures this, which holds because the destructor removes the observer.
    if (!observing_) {
        observing_ = true;
        ns::NotificationCenter::defaultCenter().addObserver(this, kNoti_CalendarConfigReady, nullptr,
                                                            [this](const ns::Notification&) { onCalendarConfigReady(); });
    }
}

void KLMeetingListHelper::invalidate()
{
    pttrace::record("KLMeetingListHelper.invalidate");
    valid_ = false;
    stopCalendarRefresh();
    KLClock::sharedClock()->removeWatcher(asClockWatcher());
    if (KXMeetingListHelper* listBridge = listBridgeOf(); listBridge && listBridge->meetingListController() == this)
        listBridge->setMeetingListController(nullptr);
    // Together with the lists and the snapshot this drops all account data, so nothing of one
    // session shows in the next.
    PMIItem_.reset();
    ++upcomingGeneration_;
    upcomingMeetings_.clear();
    upcomingMeetingDays_.clear();
    historyMeetings_.clear();
    historyMeetingDays_.clear();
    calendarMeetings_.reset();
    lastCalendarEnabled_ = lastGoogleAccess_ = lastOutlookAccess_ = false;
    lastConnectedGmail_.reset();
    lastConnectedOutlook_.reset();
}

// --- Listeners ------------------------------------------------------------------------------

void KLMeetingListHelper::addListener(const ns::Ref<KLMeetingListListener>& listener)
{
    if (!listener)
        return;
    // effectiveListeners also prunes expired entries on the way. Refusing a listener already
    // present means it is told once per event.
    for (const auto& present : effectiveListeners()) {
        if (present == listener)
            return;
    }
    listeners_.push_back(listener);
}

void KLMeetingListHelper::removeListener(const ns::Ref<KLMeetingListListener>& listener)
{
    // A null listener equals the expired entries, so passing one merely prunes the list.
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [&listener](const auto& weak) { return weak.lock() == listener; }),
                     listeners_.end());
}

std::vector<ns::Ref<KLMeetingListListener>> KLMeetingListHelper::effectiveListeners()
{
    std::vector<ns::Ref<KLMeetingListListener>> live;
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [](const auto& weak) { return weak.expired(); }),
                     listeners_.end());
    for (const auto& weak : listeners_) {
        // The strong references returned here keep the listeners alive while they are being told.
        if (auto listener = weak.lock())
            live.push_back(std::move(listener));
    }
    return live;
}

// Calls the given listener method on each live listener. The helper protects itself meanwhile, as
// a listener may drop the last reference to it.
template <class Member>
void KLMeetingListHelper::tellListeners(Member member)
{
    auto protect = ns::protect(this);
    // A copy: a listener may add or remove listeners while told.
    for (const auto& listener : effectiveListeners())
        ((*listener).*member)();
}

// --- The lists ------------------------------------------------------------------------------

ns::Ref<KLMeetingDay> KLMeetingListHelper::today() const
{
    // Days are made only for entries, so the result is null when nothing is listed for today.
    for (const auto& day : upcomingMeetingDays_) {
        if (day->dayNumber() == 0)
            return day;
    }
    return nullptr;
}

void KLMeetingListHelper::refreshAfterMeetingListReady(const std::vector<ns::Ref<KXMeetingItemAdapter>>& meetings)
{
    // An empty answer, or one that arrives after signing out, leaves the lists as they were.
    if (!isSignedIn() || meetings.empty())
        return;
    // The edition hook refreshAfterMeetingListReadyOEX does nothing in this
    // edition.
    // Every answer of the core lists every meeting again; entries that show
    // the same keep their objects, so the lists find and show them as before.
    ns::Ref<KLMeetingListItem> PMI = meetings.front()->item();
    // The first meeting of an answer is taken as the PMI meeting; the loop below starts at 1 to
    // keep it out of the upcoming list.
    PMI->isPMIItem = true;
    // Only a visible difference replaces the entry and raises the generation, yet the listeners
    // are told either way.
    if (!PMIItem_ || !PMIItem_->showsSameAs(*PMI)) {
        PMIItem_ = std::move(PMI);
        ++upcomingGeneration_;
    }
    tellListeners(&KLMeetingListListener::PMIItemUpdated);
    std::vector<ns::Ref<KLMeetingListItem>> entries;
    // The subtraction can't wrap, since an empty answer has returned above.
    entries.reserve(meetings.size() - 1);
    for (size_t i = 1; i < meetings.size(); ++i)
        entries.push_back(meetings[i]->item());
    // This replaces the whole list, calendar entries included; combineUpcomingDays adds those
    // again from calendarMeetings_.
    upcomingMeetings_ = keepingShownEntries(std::move(entries));
    combineUpcomingDays();
}

std::vector<ns::Ref<KLMeetingListItem>>
KLMeetingListHelper::keepingShownEntries(std::vector<ns::Ref<KLMeetingListItem>> fresh) const
{
    // A multimap, because several entries may share a meeting number. It points into
    // upcomingMeetings_, which must not change while it is in use.
    std::multimap<int64_t, const ns::Ref<KLMeetingListItem>*> listed;
    for (const auto& entry : upcomingMeetings_)
        listed.emplace(entry->numberOfMeeting, &entry);
    for (auto& entry : fresh) {
        auto [first, last] = listed.equal_range(entry->numberOfMeeting);
        for (auto it = first; it != last; ++it) {
            if ((*it->second)->showsSameAs(*entry)) {
                // The listed object takes the place of the fresh one that shows the same.
                entry = *it->second;
                // Each listed object is used once: if two fresh entries look alike and one is
                // listed, the first gets the old object and the second stays new. Erasing
                // invalidates the iterator, so the loop has to end here.
                listed.erase(it);
                break;
            }
        }
    }
    return fresh;
}

void KLMeetingListHelper::onListMeetingFailed(int32_t)
{
    // The lists keep their last contents, and the error code is not passed on.
    tellListeners(&KLMeetingListListener::meetingListUpdateFailed);
}

void KLMeetingListHelper::refreshAfterMeetingHistoryReady(const std::vector<ns::Ref<KLHistoryItemAdapter>>& history)
{
    std::vector<ns::Ref<KLMeetingListItem>> entries;
    entries.reserve(history.size());
    // Null adapters are skipped. An empty answer clears the history, whereas an empty meeting list
    // is ignored.
    for (const auto& adapter : history) {
        if (adapter)
            entries.push_back(adapter->item());
    }
    historyMeetings_ = std::move(entries);
    groupHistoryDays();
}

// The days of the history entries' starts (their joined times), the most
// recent first.
void KLMeetingListHelper::groupHistoryDays()
{
    const ListClock clock;
    // The descending order puts the largest day number first: entries from today, yesterday and
    // three days ago give 0, -1, -3.
    std::map<int64_t, ns::Ref<KLMeetingDay>, std::greater<>> days;
    for (const auto& entry : historyMeetings_) {
        // A reference into the map, so the assignment below fills the slot and later entries of
        // the same day find it.
        auto& day = days[clock.day(entry->dateStart)];
        if (!day)
            day = KLMeetingDay::dayWithDayNumber(clock.day(entry->dateStart));
        day->meetings().push_back(entry);
    }
    historyMeetingDays_.clear();
    historyMeetingDays_.reserve(days.size());
    for (auto& [number, day] : days)
        historyMeetingDays_.push_back(day);
    tellListeners(&KLMeetingListListener::historyListUpdated);
}

void KLMeetingListHelper::dayChanged()
{
    // Day numbers count from today, so when the date moves on, what was day 1 has to become day 0.
    // An invalidated helper has nothing to regroup.
    if (!valid_)
        return;
    // Both regroupings tell the listeners, and one of them may release the helper before the
    // second has run.
    auto protect = ns::protect(this);
    if (!upcomingMeetingDays_.empty() || !upcomingMeetings_.empty())
        combineUpcomingDays();
    if (!historyMeetings_.empty())
        groupHistoryDays();
}

void KLMeetingListHelper::onListCalendarReady(const std::vector<ns::Ref<KLCalendarItemAdapter>>& events)
{
    if (!isSignedIn())
        return;
    // Must come before calendarMeetings_ is replaced, as that list is what identifies the former
    // events; otherwise they would stay beside the new ones.
    removeCalendarMeetingsFromUpcoming();
    std::vector<ns::Ref<KLMeetingListItem>> entries;
    entries.reserve(events.size());
    for (const auto& adapter : events) {
        if (adapter)
            entries.push_back(adapter->item());
    }
    // From here on the member has a value even if there are no events, which differs from the
    // reset state in which no events are held.
    calendarMeetings_ = std::move(entries);
    combineUpcomingDays();
}

void KLMeetingListHelper::removeCalendarMeetingsFromUpcoming()
{
    if (!calendarMeetings_)
        return;
    std::vector<const KLMeetingListItem*> calendar;
    for (const auto& entry : *calendarMeetings_)
        calendar.push_back(entry.get());
    // Entries are matched by object address, not by content. Sorting the addresses lets the binary
    // search replace a scan of all events for each upcoming entry.
    std::sort(calendar.begin(), calendar.end());
    upcomingMeetings_.erase(std::remove_if(upcomingMeetings_.begin(), upcomingMeetings_.end(),
                                           [&calendar](const auto& entry) {
                                               return std::binary_search(calendar.begin(), calendar.end(), entry.get());
                                           }),
                            upcomingMeetings_.end());
}

// Splits off the recurring entries, sorts the rest, groups them by day and writes the sorted
// entries back to upcomingMeetings_. Day objects are replaced only if the grouping differs from
// the former one.
void KLMeetingListHelper::combineUpcomingDays()
{
    const ListClock clock;
    std::vector<ns::Ref<KLMeetingListItem>> work;
    std::vector<ns::Ref<KLMeetingListItem>> recurring;
    work.reserve(upcomingMeetings_.size() + (calendarMeetings_ ? calendarMeetings_->size() : 0));
    for (const auto& entry : upcomingMeetings_)
        (entry->isRecurring ? recurring : work).push_back(entry);
    // While needShowHost() is true, the events are left out but stay stored in calendarMeetings_.
    if (!needShowHost() && calendarMeetings_)
        work.insert(work.end(), calendarMeetings_->begin(), calendarMeetings_->end());

    // All-day entries first, those with topics in topic order; then by
    // minutes until start and until end. One key per entry keeps the order
    // a strict weak ordering and the sort O(N log N).
    struct Keyed {
        std::tuple<int, int, std::string, int64_t, int64_t> key;
        int64_t day;
        ns::Ref<KLMeetingListItem> entry;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(work.size());
    for (auto& entry : work) {
        // Lower keys come first. An all-day entry with the topic Trip starts with (0, 0, Trip),
        // one without a topic with (0, 1), and a timed one with (1, 1) and an empty string, so
        // timed entries are ordered by their minutes: 10 before 30.
        const bool allDay = entry->isAllDayEvent;
        const bool topicKey = allDay && !entry->topic.empty();
        // Braced initialisers are evaluated from left to right, so the entry is read for the key
        // and the day before the last one moves it away. Keep entry as the last member of Keyed.
        keyed.push_back({{allDay ? 0 : 1, topicKey ? 0 : 1, topicKey ? entry->topic : std::string(),
                          clock.minutes(entry->dateStart), clock.minutes(entry->dateEnd)},
                         clock.day(entry->dateStart),
                         std::move(entry)});
    }
    // Entries with equal keys keep the order in which they were collected.
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });

    // Ascending, so the earliest day comes first. Entries are added in sorted order, which leaves
    // each day sorted as well.
    std::map<int64_t, ns::Ref<KLMeetingDay>> days;
    for (const Keyed& each : keyed) {
        auto& day = days[each.day];
        if (!day)
            day = KLMeetingDay::dayWithDayNumber(each.day);
        day->meetings().push_back(each.entry);
    }
    std::vector<ns::Ref<KLMeetingDay>> grouped;
    grouped.reserve(days.size() + 1);
    for (auto& [number, day] : days)
        grouped.push_back(day);
    // Recurring entries keep their incoming order and share one day, placed after the dated ones.
    if (!recurring.empty()) {
        auto day = KLMeetingDay::recurringDay();
        day->meetings() = recurring;
        grouped.push_back(day);
    }
    // The same days of the same entries keep their objects too.
    const auto sameDay = [](const ns::Ref<KLMeetingDay>& a, const ns::Ref<KLMeetingDay>& b) {
        return a->dayNumber() == b->dayNumber() && a->isRecurring() == b->isRecurring() &&
               a->meetings() == b->meetings();
    };
    // The entries are compared by reference, which works because keepingShownEntries has put the
    // former objects back. The two end iterators make lists of different length unequal.
    if (!std::equal(grouped.begin(), grouped.end(), upcomingMeetingDays_.begin(), upcomingMeetingDays_.end(),
                    sameDay)) {
        upcomingMeetingDays_ = std::move(grouped);
        ++upcomingGeneration_;
    }
    upcomingMeetings_.clear();
    upcomingMeetings_.reserve(keyed.size() + recurring.size());
    // The days hold references of their own, so the entries can be moved out of keyed here.
    for (Keyed& each : keyed)
        upcomingMeetings_.push_back(std::move(each.entry));
    upcomingMeetings_.insert(upcomingMeetings_.end(), recurring.begin(), recurring.end());
    // Sent even when the days stayed the same; in that case this method has not raised
    // upcomingGeneration_.
    tellListeners(&KLMeetingListListener::meetingListUpdated);
}

// --- Actions ---------------------------------------------------------------------------------

void KLMeetingListHelper::refreshMeetingList()
{
    // Asks for one refresh without a timer. While a longer series still has refreshes to go, the
    // call does nothing.
    refreshCalendarConfig(1);
    if (KXMeetingListHelper* listBridge = listBridgeOf())
        listBridge->refreshMeetingList();
}

void KLMeetingListHelper::refreshHistoryList()
{
    if (KXMeetingListHelper* listBridge = listBridgeOf())
        listBridge->refreshMeetingHistory();
}

uint64_t KLMeetingListHelper::PMINumber()
{
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    // 0 stands for no number, as there may be no meeting helper.
    return meetings ? static_cast<uint64_t>(meetings->getPMIMeetingNumber()) : 0;
}

// This method and the next three pass 0 as the number while no PMI entry is held.
void KLMeetingListHelper::copyPMINumberToPasteBoard()
{
    if (KXMeetingListHelper* listBridge = listBridgeOf())
        listBridge->onCopyMeetingID(PMIItem_ ? PMIItem_->originalMeetingNumberOrNumberOfMeeting : 0);
}

void KLMeetingListHelper::copyPMIInvitationToPasteBoard()
{
    if (KXMeetingListHelper* listBridge = listBridgeOf())
        listBridge->onCopyURL(PMIItem_ ? PMIItem_->originalMeetingNumberOrNumberOfMeeting : 0);
}

void KLMeetingListHelper::startPMIMeeting()
{
    if (KXMeetingListHelper* listBridge = listBridgeOf())
        listBridge->onStartMeeting(PMIItem_ ? PMIItem_->originalMeetingNumberOrNumberOfMeeting : 0);
}

void KLMeetingListHelper::editPMIMeeting()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLPTMainWindowMgr* window = ui ? ui->ptMainWindowMgr() : nullptr)
        window->editMeetingWithID(PMIItem_ ? PMIItem_->originalMeetingNumberOrNumberOfMeeting : 0);
}

void KLMeetingListHelper::addCalendar()
{
    KXUserProfileAdapter* account = calendarProfile();
    const std::string url = account ? account->getCalendarUrl() : std::string();
    if (url.empty())
        return;
    // The address comes from the server: only the service's own https pages
    // are opened.
    if (isKnownCalendarPage(url))
        ns::Workspace::shared().openURL(url);
    // Runs even if the page was not opened. The connection is made outside this code, so the
    // settings are asked for repeatedly until a change shows or the count runs out.
    refreshCalendarConfig(kAddCalendarRefreshes);
}

void KLMeetingListHelper::startMeeting(const ns::Ref<KLMeetingListItem>& item)
{
    if (!item)
        return;
    std::function<void()> action;
    // Calendar entries are joined, by number if they have one and by vanity ID otherwise; entries
    // of other types are started by number.
    const bool join = item->type == KLMeetingListItem::kTypeCalendar;
    if (join && item->numberOfMeeting >= 1) {
        // The action captures the plain number and looks up the shared helper when it runs, so it
        // depends on neither the item nor this helper if the dialog runs it later.
        const ns::Value number(item->numberOfMeeting);
        action = [number] { KLMeetingListHelper::sharedHelper()->joinMeetingByNumber(number); };
    } else if (join) {
        const std::string vanity = item->vanityMeetingID;
        action = [vanity] { KLMeetingListHelper::sharedHelper()->joinMeetingByVanityMeetingID(vanity); };
    } else {
        const ns::Value number(item->numberOfMeeting);
        action = [number] { KLMeetingListHelper::sharedHelper()->startMeetingByNumber(number); };
    }
    KXLoader* loader = KXLoader::sharedInstance();
    KLSIPCallHelper* sip = loader ? loader->sipCallHelper() : nullptr;
    KLSipWarningDlgMgr* warning = sip ? sip->sipWarningDlgMgr() : nullptr;
    // When this returns true the action is left to the dialog and must not run here too. Without a
    // loader, call helper or dialog manager it runs at once.
    if (warning && warning->try2ShowDlgBeforeEnterMeeting(this, action, nullptr, join))
        return;
    action();
}

void KLMeetingListHelper::startMeetingByNumber(const ns::Value& number)
{
    KXMeetingListHelper* listBridge = listBridgeOf();
    // A value that is not a number is dropped without a notice; joinMeetingByNumber does the same.
    if (listBridge && number.isNumber())
        listBridge->onStartMeeting(number.toInt64());
}

void KLMeetingListHelper::joinMeetingByNumber(const ns::Value& number)
{
    KXMeetingListHelper* listBridge = listBridgeOf();
    if (listBridge && number.isNumber())
        listBridge->onJoinMeeting(number.toInt64());
}

void KLMeetingListHelper::joinMeetingByVanityMeetingID(const std::string& vanityID)
{
    if (KXMeetingListHelper* listBridge = listBridgeOf())
        listBridge->onJoinMeetingByVanityMeetingID(vanityID);
}

// --- Calendar connection -----------------------------------------------------------------------

bool KLMeetingListHelper::needAddCalendarConfigItem()
{
    KXUserProfileAdapter* account = calendarProfile();
    // True when the calendar is enabled but neither Outlook nor Google access exists. A missing
    // profile gives false.
    return account && account->isEnableKeloCalendar() && !account->keloappCanAccessOutlookCalendar() &&
           !account->keloappCanAccessGoogleCalendar();
}

bool KLMeetingListHelper::needShowHost()
{
    KXUserProfileAdapter* account = calendarProfile();
    // A missing profile gives true here, unlike above. With the calendar enabled and at least one
    // account connected the result is false, which lets the events into combineUpcomingDays.
    return !account || !account->isEnableKeloCalendar() || needAddCalendarConfigItem();
}

void KLMeetingListHelper::takeCalendarSnapshot()
{
    KXUserProfileAdapter* account = calendarProfile();
    // Without a profile the former snapshot stays as it is.
    if (!account)
        return;
    lastCalendarEnabled_ = account->isEnableKeloCalendar();
    lastGoogleAccess_ = account->keloappCanAccessGoogleCalendar();
    lastOutlookAccess_ = account->keloappCanAccessOutlookCalendar();
    lastConnectedGmail_ = account->googleCalendarEmail();
    lastConnectedOutlook_ = account->outlookCalendarEmail();
}

bool KLMeetingListHelper::isCalendarConfigChanged()
{
    KXUserProfileAdapter* account = calendarProfile();
    if (!account)
        return false;
    const bool changed = lastCalendarEnabled_ != account->isEnableKeloCalendar() ||
                         lastGoogleAccess_ != account->keloappCanAccessGoogleCalendar() ||
                         lastOutlookAccess_ != account->keloappCanAccessOutlookCalendar() ||
                         lastConnectedGmail_ != account->googleCalendarEmail() ||
                         lastConnectedOutlook_ != account->outlookCalendarEmail();
    // Asking also renews the snapshot, so each change is reported once: a second call right after
    // it returns false.
    takeCalendarSnapshot();
    return changed;
}

void KLMeetingListHelper::onCalendarConfigReady()
{
    auto protect = ns::protect(this);
    if (isCalendarConfigChanged()) {
        ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_Calendar_Account_Switch);
        // The awaited change has arrived, so the rest of the polling series is dropped.
        stopCalendarRefresh();
        if (KXMeetingListHelper* listBridge = listBridgeOf())
            listBridge->refreshMeetingList();
        tellListeners(&KLMeetingListListener::calendarConfigUpdated);
    }
    // Checked whether or not anything changed: once no calendar is connected, its events must
    // leave the list. The removal needs calendarMeetings_ and so comes before the reset.
    if (needAddCalendarConfigItem() && calendarMeetings_) {
        removeCalendarMeetingsFromUpcoming();
        calendarMeetings_.reset();
        combineUpcomingDays();
    }
}

void KLMeetingListHelper::stopCalendarRefresh()
{
    if (refreshTimer_)
        refreshTimer_->invalidate();
    refreshTimer_.reset();
    // A count of 0 also lets the next refreshCalendarConfig call with a count above 0 pass its
    // guard.
    refreshesToGo_ = 0;
}

void KLMeetingListHelper::refreshCalendarConfig(unsigned count)
{
    // A running series with at least as many refreshes left covers the request: with 9 to go, a
    // call for 1 is dropped, while a call for 10 starts afresh.
    if (count == 0 || refreshesToGo_ >= count)
        return;
    stopCalendarRefresh();
    if (KXUserProfileAdapter* account = calendarProfile())
        account->refreshCalendarConfig();
    // The refresh just made is the first of the series, so a count of 10 leaves 9 to the timer.
    refreshesToGo_ = count - 1;
    if (count <= 1)
        return;
    ns::Weak<ns::Object> weak = weak_from_this();
    refreshTimer_ = ns::Timer::scheduledTimer(kCalendarRefreshInterval, true, this, [this, weak](ns::Timer&) {
        // The block uses this only while the lock holds the helper alive, for the whole of the
        // tick.
        auto alive = weak.lock();
        if (!alive)
            return;
        // The timer ends one tick after the last refresh: for a count of 10, the ninth tick brings
        // the count to 0 and the tenth stops it.
        if (refreshesToGo_ == 0) {
            stopCalendarRefresh();
            return;
        }
        if (KXUserProfileAdapter* account = calendarProfile())
            account->refreshCalendarConfig();
        --refreshesToGo_;
    });
}
