/*
 * Turns the core's meeting, history and calendar adapters into one kind of list entry and composes
 * the localised texts shown for it. The concrete class of the adapter picks the fill routine,
 * which copies the values into plain fields; the text methods then compute their strings from
 * those fields on each call. Filling also consults the user profile, the meeting helper and the
 * shared list helper, so an entry reflects their state at that moment. Later changes there don't
 * reach an entry already made. Whether a meeting is running, by contrast, is asked afresh through
 * the loader's list controller.
 */
#include "home/KLMeetingListItem.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "frame/KXLoader.h"
#include "home/KLCalendarItemAdapter.h"
#include "home/KLHistoryItemAdapter.h"
#include "home/KLMeetingListHelper.h"
#include "home/KXMeetingItemAdapter.h"
#include "home/KXMeetingListHelper.h"
#include "StringExtensions.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Calendar.h"
#include "ns/DateFormatter.h"

#include <cmath>
#include <map>
#include <tuple>

namespace {

std::string listItemLocalized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// "%@ - %@"-style localised formats with their two values.
std::string joinWithFormat(const char* key, const std::string& first, const std::string& second)
{
    // With "%@ - %@", "9:00" and "9:45", the first replacement gives "9:00 - %@" and the second
    // "9:00 - 9:45". A format without a plain "%@" falls back to the fixed dash form, so both
    // values still show.
    std::string format = listItemLocalized(key);
    const size_t at = format.find("%@");
    if (at == std::string::npos)
        return first + " - " + second;
    format.replace(at, 2, first);
    // The search resumes behind the inserted value, so a "%@" inside the first text is not taken
    // for the second placeholder.
    const size_t next = format.find("%@", at + first.size());
    if (next != std::string::npos)
        format.replace(next, 2, second);
    return format;
}

std::string formatFromTemplate(ns::Date date, std::string_view dateTemplate)
{
    // One formatter a template: every row of the list formats its times, and
    // a formatter is costly to build. Locale and zone are read each time, so
    // a change of either shows at once.
    static std::map<std::string, ns::Ref<ns::DateFormatter>, std::less<>> formatters;
    // The transparent comparator lets the view be looked up directly; a key string is built only
    // when a template is first seen. The map has no lock, so calls must stay on one thread.
    auto found = formatters.find(dateTemplate);
    if (found == formatters.end())
        found = formatters.emplace(std::string(dateTemplate), ns::make<ns::DateFormatter>()).first;
    const ns::Ref<ns::DateFormatter>& formatter = found->second;
    formatter->setLocale(ns::Locale::current());
    formatter->setTimeZone(ns::TimeZone::system());
    // The template is resolved against the formatter's locale, so the locale has to be set before
    // this call.
    formatter->setLocalizedDateFormatFromTemplate(dateTemplate);
    return formatter->stringFromDate(date);
}

} // namespace

ns::Ref<KLMeetingListItem> KLMeetingListItem::itemWithAdapter(ns::Object* adapter)
{
    auto item = ns::make<KLMeetingListItem>();
    item->initWithAdapter(adapter);
    return item;
}

// A null or unknown adapter matches none of the casts and leaves the entry's own fields at their
// defaults. The fill routines write only the fields their source has and reset nothing else, so
// this is meant for a fresh entry.
void KLMeetingListItem::initWithAdapter(ns::Object* adapter)
{
    if (auto* meeting = dynamic_cast<KXMeetingItemAdapter*>(adapter))
        fillFromMeeting(*meeting);
    else if (auto* history = dynamic_cast<KLHistoryItemAdapter*>(adapter))
        fillFromHistory(*history);
    else if (auto* calendar = dynamic_cast<KLCalendarItemAdapter*>(adapter))
        fillFromCalendar(*calendar);
    // The host is shown only beside a connected calendar.
    if (KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper(); helper && helper->needShowHost())
        desHost.clear();
}

void KLMeetingListItem::fillFromMeeting(KXMeetingItemAdapter& adapter)
{
    type = kTypeScheduled;
    topic = adapter.getMeetingTopic();
    isRecurring = adapter.getScheduleType() == kMeetingScheduleTypeRecurringNoFixedTime;
    // Without a fixed time both dates get the far-future marker; the text methods therefore test
    // isRecurring before they format any date.
    if (isRecurring) {
        dateStart = ns::Date::distantFuture();
        dateEnd = ns::Date::distantFuture();
        duration = 0;
    } else {
        dateStart = adapter.getStartTime();
        // The adapter counts minutes, the entry seconds: 45 becomes 2700. Without a start time the
        // duration is still kept, but dateEnd stays unset.
        duration = adapter.getDurationInMinutes() * 60.0;
        if (dateStart)
            dateEnd = dateStart->dateByAddingTimeInterval(duration);
    }
    isPMI = adapter.isPersonalMeetingID();
    if (isPMI)
        hostVideoOff = adapter.isHostVideoOff();
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    amIHost = profile && adapter.getMeetingHostID() == profile->getUserID();
    numberOfMeeting = adapter.getMeetingNumber();
    originalMeetingNumber = adapter.getOriginalMeetingNumber();
    // Zero means there is no original number, and the meeting's own number stands in.
    originalMeetingNumberOrNumberOfMeeting = originalMeetingNumber ? originalMeetingNumber : numberOfMeeting;
    isWebinar = adapter.isWebinarMeeting();
    isWebRecurring = adapter.isWebRecurring();
    invitation = adapter.getInviteEmailContentWithTime();
    desHost = adapter.getMeetingHostName();
    isAllDayEvent = adapter.isAlldayEvent();
    // An all-day meeting starts at the start of its own day.
    if (isAllDayEvent && dateStart)
        dateStart = ns::Calendar::current().startOfDayForDate(*dateStart);
}

void KLMeetingListItem::fillFromHistory(KLHistoryItemAdapter& adapter)
{
    type = kTypeHistory;
    topic = adapter.getMeetingTopic().value_or(std::string());
    dateStart = adapter.getJoinedTime();
    duration = adapter.getDurationInMinutes() * 60.0;
    if (dateStart)
        dateEnd = dateStart->dateByAddingTimeInterval(duration);
    isCMR = adapter.isCMR();
    // For anything but a CMR entry this field holds the history ID, not a meeting number.
    numberOfMeeting = isCMR ? adapter.getMeetingNumber() : adapter.getHistoryID();
    recordedPaths = adapter.getRecordingPath().value_or(std::vector<std::string>());
    recordedPath = recordedPaths.empty() ? std::string() : recordedPaths.front();
}

void KLMeetingListItem::fillFromCalendar(KLCalendarItemAdapter& adapter)
{
    type = kTypeCalendar;
    topic = adapter.getSummary();
    dateStart = adapter.getStartDate();
    dateEnd = adapter.getEndDate();
    if (dateStart && dateEnd)
        duration = dateEnd->timeIntervalSinceDate(*dateStart);
    const std::string numberText = adapter.getMeetingNumber();
    // Text that is empty or doesn't begin with a number gives 0, which the next lines treat as
    // having no meeting number.
    numberOfMeeting = std::strtoll(numberText.c_str(), nullptr, 10);
    isFromCalendar = true;
    vanityMeetingID = adapter.getPMIVanityMeetingID();
    // A vanity ID alone is enough to count as a joinable meeting; only an event with neither is
    // marked.
    isNonKeloEvent = numberOfMeeting == 0 && vanityMeetingID.empty();
    isAllDayEvent = adapter.isAllDayEvent();
    if (isAllDayEvent && dateStart)
        dateStart = ns::Calendar::current().startOfDayForDate(*dateStart);
    encodedPassword = adapter.getMeetingPassword();
    if (!isNonKeloEvent) {
        KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
        // The user counts as host when the meeting helper knows a meeting under this number;
        // without the helper amIHost stays false.
        ns::Ref<KXMeetingItemAdapter> listed = meetings ? meetings->getMeetingItemByNumber(numberText) : nullptr;
        amIHost = listed && listed->getMeetingNumber() != 0;
    }
    // The organizer's name wins, then the email address. Only that fallback address is compared
    // with the user's own and blanked on a match.
    desHost = adapter.getOrganizerName();
    if (desHost.empty()) {
        desHost = adapter.getOrganizerEmail();
        KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
        if (profile && !desHost.empty() && desHost == profile->getEmail())
            desHost.clear();
    }
}

bool KLMeetingListItem::showsSameAs(const KLMeetingListItem& other) const
{
    // std::tie compares references, so nothing is copied. A new field must be added here too, or
    // the list helper could keep an old entry whose new field differs.
    const auto fields = [](const KLMeetingListItem& e) {
        return std::tie(e.type, e.topic, e.dateStart, e.dateEnd, e.duration, e.numberOfMeeting, e.originalMeetingNumber,
                        e.originalMeetingNumberOrNumberOfMeeting, e.isPMI, e.isPMIItem, e.hostVideoOff, e.amIHost,
                        e.isWebinar, e.isRecurring, e.isWebRecurring, e.isAllDayEvent, e.isFromCalendar,
                        e.isNonKeloEvent, e.isCMR, e.recordedPaths, e.recordedPath, e.invitation, e.desHost,
                        e.location, e.vanityMeetingID, e.encodedPassword, e.isLineItem, e.isFilterItem);
    };
    return fields(*this) == fields(other);
}

ns::Ref<KLMeetingListItem> KLMeetingListItem::lineItem()
{
    auto item = ns::make<KLMeetingListItem>();
    item->isLineItem = true;
    return item;
}

ns::Ref<KLMeetingListItem> KLMeetingListItem::filterItem()
{
    auto item = ns::make<KLMeetingListItem>();
    item->isFilterItem = true;
    return item;
}

// The type stays kTypePseudo; isFromCalendar is what marks the entry as a calendar meeting.
ns::Ref<KLMeetingListItem> KLMeetingListItem::reminderItemWithNumber(int64_t number, std::string password,
                                                                     std::string vanity)
{
    auto item = ns::make<KLMeetingListItem>();
    item->numberOfMeeting = number;
    item->encodedPassword = std::move(password);
    item->vanityMeetingID = std::move(vanity);
    item->isFromCalendar = true;
    return item;
}

bool KLMeetingListItem::isUserInMeeting()
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader && loader->meetingListController() && loader->meetingListController()->isInMeeting();
}

bool KLMeetingListItem::isInMeeting() const
{
    if (!isUserInMeeting())
        return false;
    // The check above has already established that loader and controller exist, so neither is
    // tested again.
    KXMeetingListHelper* bridge = KXLoader::sharedInstance()->meetingListController();
    return bridge->getActiveMeetingNumber() == numberOfMeeting;
}

std::string KLMeetingListItem::desNumber() const
{
    return ext::formatMeetingNumber(std::to_string(numberOfMeeting));
}

// A positive number takes precedence over the vanity ID, which is shown only when there is no such
// number.
std::string KLMeetingListItem::desNumberWithLabel() const
{
    if (isNonKeloEvent)
        return listItemLocalized("LN_NonKeloMeeting_NewIM");
    std::string value = numberOfMeeting > 0 ? desNumber() : std::string();
    if (value.empty() || value == "0")
        value = vanityMeetingID;
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // Without the app helper a webinar keeps its webinar label.
    const bool webinarLabel = isWebinar && !(app && app->isSupportHideWebinarID());
    const std::string label =
        listItemLocalized(webinarLabel ? "LN_MeetingList_WebinarID_NewIM" : "LN_MeetingList_MeetingID_NewIM");
    return label + " " + value;
}

std::string KLMeetingListItem::desDuration() const
{
    if (isPMIItem)
        return std::string();
    if (isRecurring)
        return listItemLocalized("Recurring");
    if (isAllDayEvent)
        return listItemLocalized("LN_AllDayEvent_94265");
    if (!dateStart)
        return std::string();
    // The end comes from the start plus whole seconds of duration, not from dateEnd: 9:00 and 2700
    // seconds give 9:45.
    const ns::Date end = dateStart->dateByAddingTimeInterval(std::trunc(duration));
    return joinWithFormat("%@ - %@", formatFromTemplate(*dateStart, "hmmj"), formatFromTemplate(end, "hmmj"));
}

std::string KLMeetingListItem::desJoinTime() const
{
    return dateStart ? formatFromTemplate(*dateStart, "EyMMMddhmmj") : std::string();
}

std::string KLMeetingListItem::desPath() const
{
    return listItemLocalized("Recording Path:") + " " + recordedPath;
}

// History and pseudo entries show just the join time, which is empty without a start date. A
// recurring meeting shows only its number line; other entries get time, host if known, and number
// on separate lines.
std::string KLMeetingListItem::detail() const
{
    if (type != kTypeScheduled && type != kTypeCalendar)
        return desJoinTime();
    if (isRecurring)
        return desNumberWithLabel();
    if (!desHost.empty())
        return desDuration() + "\n" + listItemLocalized("Host:") + " " + desHost + "\n" + desNumberWithLabel();
    return desDuration() + "\n" + desNumberWithLabel();
}
