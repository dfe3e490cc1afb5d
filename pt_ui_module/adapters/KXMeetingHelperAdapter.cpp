/*
 * Gives the interface its meeting, history and room-device operations by converting arguments to
 * core types, calling the core and wrapping what comes back. The larger part goes through the
 * meeting helper, looked up again on each call; a smaller group calls the app interface but still
 * requires that helper to exist. Core items travel inside adapter objects, and itemOf takes them
 * out when an adapter is handed back. The one longer piece of logic rewrites a web-calendar link
 * so that it carries the meeting's start, end and time zone.
 */
#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"

#include "home/KLHistoryItemAdapter.h"
#include "home/KLRoomCalloutDevice.h"
#include "home/KXMeetingItemAdapter.h"
#include "StringExtensions.h"

#include "core/AppHelperRecords.h"
#include "core/ICVMeetingItem.h"
#include "core/ICVPTAppAPI.h"
#include "core/ICVPTCallOutObject.h"
#include "core/ICVPTMeetingHelper.h"
#include "core/MeetingRecords.h"
#include "rnx/AppContext.h"

#include "ns/DateFormatter.h"
#include "ns/TimeZone.h"
#include "ns/URLRequest.h"
#include "ns/Workspace.h"

#include <array>

namespace {

// getFilterPerson reads this key in the section below. Changing either string would make it miss a
// value already stored.
constexpr char kFilterHostIDKey[] = "meetinglist.filter.hostid";
constexpr char kFilterHostIDSection[] = "KeloChat";
// The web calendar's pages the link may lead to.
constexpr std::array<std::string_view, 2> kWebCalendarHosts = {"calendar.google.com", "www.google.com"};

// A null item is wrapped too, so receiving an adapter does not prove that the meeting exists;
// getMeetingItem() on the adapter tells.
ns::Ref<KXMeetingItemAdapter> wrapMeeting(ICVMeetingItem* item)
{
    auto adapter = ns::make<KXMeetingItemAdapter>();
    adapter->initWithMeetingItem(item);
    return adapter;
}

ns::Ref<KLHistoryItemAdapter> wrapHistory(IKLMeetingHistory* item)
{
    auto adapter = ns::make<KLHistoryItemAdapter>();
    adapter->initWithHistoryItem(item);
    return adapter;
}

// A null adapter becomes a null item, which the callers below pass on to the core rather than
// stopping early.
ICVMeetingItem* itemOf(KXMeetingItemAdapter* adapter)
{
    return adapter ? adapter->getMeetingItem() : nullptr;
}

std::string calendarTime(ns::Date date, const ns::TimeZone& zone)
{
    auto formatter = ns::make<ns::DateFormatter>();
    // The fixed locale keeps the user's regional settings, such as a 12-hour clock or other
    // digits, from changing the text that the calendar page has to parse.
    formatter->setLocale(ns::Locale("en_US_POSIX"));
    formatter->setTimeZone(zone);
    // The text names no time zone, which is why the link needs the "ctz" parameter beside it. A
    // start at 14:30 ends in T143000.
    formatter->setDateFormat("yyyyMMdd'T'HHmmss");
    return formatter->stringFromDate(date);
}

// The link with its "dates" and "ctz" parameters set, or nullopt when it is
// not an https link of the web calendar with a "dates" parameter followed
// by another parameter.
std::optional<std::string> editedCalendarLink(const std::string& link, KXMeetingItemAdapter& item)
{
    const std::optional<ns::URLParts> parts = ns::parseURL(link);
    if (!parts || parts->scheme != "https")
        return std::nullopt;
    // The host must match an entry in full, so another subdomain is turned away and the caller
    // takes its fallback.
    if (std::find(kWebCalendarHosts.begin(), kWebCalendarHosts.end(), parts->host) == kWebCalendarHosts.end())
        return std::nullopt;
    const size_t queryStart = link.find('?');
    if (queryStart == std::string::npos)
        return std::nullopt;
    // Without a fragment, find gives npos and min turns it into the link's length, so the part
    // after queryEnd is empty. With one, the fragment is kept aside and put back at the end.
    const size_t queryEnd = std::min(link.find('#', queryStart), link.size());
    std::vector<std::string> parameters;
    const std::string query = link.substr(queryStart + 1, queryEnd - queryStart - 1);
    // The test is <= so that an empty last part is kept: "a=1&" has length 4, yields "a=1", moves
    // to 4 and yields one empty part, then stops at 5. An empty query yields a single empty part.
    for (size_t at = 0; at <= query.size();) {
        const size_t next = std::min(query.find('&', at), query.size());
        parameters.push_back(query.substr(at, next - at));
        at = next + 1;
    }
    auto named = [&parameters](std::string_view name) {
        return std::find_if(parameters.begin(), parameters.end(), [name](const std::string& parameter) {
            // The length test comes first so that reading the character after the name stays in
            // range. Looking for "dates" matches "dates=x" but neither a bare "dates" nor
            // "datesx=1".
            return parameter.size() > name.size() && parameter.compare(0, name.size(), name) == 0 &&
                   parameter[name.size()] == '=';
        });
    };
    auto dates = named("dates");
    // The end test must come first, since stepping past the end iterator is not allowed.
    if (dates == parameters.end() || dates + 1 == parameters.end())
        return std::nullopt;
    // A meeting without a start time has nothing to put in the link, so it is given up before any
    // parameter is changed.
    const std::optional<ns::Date> start = item.getStartTime();
    if (!start)
        return std::nullopt;
    const std::string zoneID = item.getTimeZone();
    const ns::TimeZone zone = ns::TimeZone::withName(zoneID).value_or(ns::TimeZone::system());
    // The interval is in seconds, so 45 minutes become 2700. The end is worked out as a point in
    // time and formatted afterwards, so a meeting that runs past midnight gets the next day's
    // date.
    const ns::Date end = start->dateByAddingTimeInterval(item.getDurationInMinutes() * 60.0);
    *dates = "dates=" + ext::stringByUrlEncoding(calendarTime(*start, zone) + "/" + calendarTime(end, zone));
    // The zone is encoded because identifiers contain a slash, as in Europe/Berlin.
    const std::string ctz = "ctz=" + ext::stringByUrlEncoding(zoneID);
    // An existing "ctz" is overwritten where it stands, so the link never gains a second one here.
    // Otherwise it goes right after "dates": "text=a&dates=x&details=b" becomes text, dates, ctz,
    // details. The insertion may move the vector's storage, so iterators found earlier must not be
    // used after it.
    if (auto existing = named("ctz"); existing != parameters.end())
        *existing = ctz;
    else
        parameters.insert(named("dates") + 1, ctz);
    std::string edited;
    // The other parameters go back as they were read, still encoded and in their old order;
    // decoding them here would change the link. Empty parts in the middle survive too: "a=1&&b=2"
    // is joined to the same text.
    for (const std::string& parameter : parameters)
        edited += (edited.empty() ? "" : "&") + parameter;
    return link.substr(0, queryStart + 1) + edited + link.substr(queryEnd);
}

} // namespace

KXMeetingHelperAdapter::KXMeetingHelperAdapter() = default;

KXMeetingHelperAdapter::~KXMeetingHelperAdapter() = default;

ICVPTMeetingHelper* KXMeetingHelperAdapter::getMeetingHelper()
{
    ICVPTAppAPI* app = getptAppAPI();
    return app ? app->GetMeetingHelper() : nullptr;
}

// --- Meetings -------------------------------------------------------------------------------

int KXMeetingHelperAdapter::getMeetingCount()
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    return helper ? helper->GetMeetingCount() : 0;
}

ns::Ref<KXMeetingItemAdapter> KXMeetingHelperAdapter::getMeetingItemByIndex(int index)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    if (!helper)
        return nullptr;
    // A negative index must not reach the cast, which would turn -1 into 4294967295. It gives an
    // adapter without an item, while null is kept for a missing helper.
    return wrapMeeting(index < 0 ? nullptr : helper->GetMeetingItemAt(static_cast<uint32_t>(index)));
}

ns::Ref<KXMeetingItemAdapter> KXMeetingHelperAdapter::getMeetingItemByNumber(const std::string& number)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    return helper ? wrapMeeting(helper->GetMeetingItemByNumber(toCoreString(number))) : nullptr;
}

ns::Ref<KXMeetingItemAdapter> KXMeetingHelperAdapter::getMeetingItemByID(const std::string& meetingID)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    return helper ? wrapMeeting(helper->GetMeetingItemByID(toCoreString(meetingID))) : nullptr;
}

ns::Ref<KXMeetingItemAdapter> KXMeetingHelperAdapter::getMeetingItemByNO(int64_t number)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    ICVMeetingItem* item = helper ? helper->GetMeetingItemByNO(number) : nullptr;
    // Unlike the lookups by index, text number and ID, this one answers null when the core finds
    // no meeting, so callers may test the reference alone.
    return item ? wrapMeeting(item) : nullptr;
}

ns::Ref<KXMeetingItemAdapter> KXMeetingHelperAdapter::createMeetingItem()
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    // destroyMeetingItem is the counterpart that hands such an item back to the helper.
    return helper ? wrapMeeting(helper->CreateMeetingItem(0, 0)) : nullptr;
}

void KXMeetingHelperAdapter::destroyMeetingItem(KXMeetingItemAdapter* item)
{
    // The adapter itself is not changed here, so the caller should drop it after this call and not
    // read the item through it again.
    if (ICVPTMeetingHelper* helper = getMeetingHelper())
        helper->DestroyMeetingItem(itemOf(item));
}

bool KXMeetingHelperAdapter::scheduleMeeting(KXMeetingItemAdapter* item, const std::string& timeZoneID,
                                             const std::string& hostID)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    // The core answers with a number, and anything but 0 counts as success. This holds for the
    // other calls here that are compared with 0 in the same way, except isMeetingExtInfoReady.
    return helper && helper->ScheduleMeeting(itemOf(item), toCoreString(timeZoneID), toCoreString(hostID), {}, 0) != 0;
}

bool KXMeetingHelperAdapter::updateMeeting(KXMeetingItemAdapter* item, const std::string& timeZoneID)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    return helper && helper->UpdateMeeting(itemOf(item), toCoreString(timeZoneID), {}) != 0;
}

bool KXMeetingHelperAdapter::deleteMeeting(int64_t number)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    return helper && helper->DeleteMeeting(number) != 0;
}

bool KXMeetingHelperAdapter::getMeetingInfo(const std::string& text, const std::string& number)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    return helper && helper->RequestMeetingInfo(toCoreString(text), toCoreString(number)) != 0;
}

bool KXMeetingHelperAdapter::getMeetingStatus(const std::string& number, const std::string& password)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    return helper && helper->RequestMeetingStatus(toCoreString(number), toCoreString(password)) != 0;
}

std::string KXMeetingHelperAdapter::createIcsFileFromMeeting(KXMeetingItemAdapter* item)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    if (!helper)
        return std::string();
    std::string zone = item ? item->getTimeZone() : std::string();
    // A missing item and an item with no zone both fall back to the system's zone name, so the
    // file is not requested with a blank zone.
    if (zone.empty())
        zone = ns::TimeZone::system().name();
    Rnx::CStringT<char> path;
    // The path is an output of the call and is read only after the core reports success; an empty
    // result means that no file was made.
    if (!helper->CreateIcsFile(itemOf(item), path, toCoreString(zone)))
        return std::string();
    return fromCoreString(path);
}

bool KXMeetingHelperAdapter::addToGoogleCalendar(KXMeetingItemAdapter* item)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    if (!helper || !item || !item->getMeetingItem())
        return false;
    const std::string link = item->getGoogleCalendarUrl();
    // The edited link is tried first. When editing is not possible, the unedited link is not
    // opened; the core's own calendar call takes over. Once there is an edited link, the result is
    // simply whether the system opened it, with no second attempt through the core.
    if (std::optional<std::string> edited = editedCalendarLink(link, *item))
        return ns::Workspace::shared().openURL(*edited);
    return helper->AddToCalendar(item->getMeetingItem()) != 0;
}

bool KXMeetingHelperAdapter::listMeetingUpcoming()
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    return helper && helper->ListMeetingUpcoming(1) != 0;
}

bool KXMeetingHelperAdapter::listMeetingHistory()
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    return helper && helper->ListMeetingHistory() != 0;
}

bool KXMeetingHelperAdapter::isLoadingMeetingList()
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    return helper && helper->IsLoadingMeetingList() != 0;
}

void KXMeetingHelperAdapter::checkIfNeedToListUpcomingMeeting()
{
    if (ICVPTMeetingHelper* helper = getMeetingHelper())
        helper->CheckIfNeedToListUpcomingMeeting();
}

bool KXMeetingHelperAdapter::checkCloseUpcomingMeeting(std::vector<ns::Ref<KXMeetingItemAdapter>>* meetings)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    if (!helper)
        return false;
    std::vector<ICVMeetingItem*> items;
    // The flag and the list are separate answers: the flag is returned as the core gave it,
    // whether or not there are meetings.
    const bool flag = helper->CheckCloseUpcomingMeeting(items) != 0;
    // With no meetings the caller's vector is left untouched, old contents included, so pass an
    // empty one. With meetings its contents are replaced, not added to.
    if (items.empty())
        return flag;
    std::vector<ns::Ref<KXMeetingItemAdapter>> wrapped;
    for (ICVMeetingItem* item : items)
        wrapped.push_back(wrapMeeting(item));
    // Callers interested only in the flag may pass null.
    if (meetings)
        *meetings = std::move(wrapped);
    return flag;
}

void KXMeetingHelperAdapter::setFilterPerson(const std::string& hostID)
{
    if (ICVPTMeetingHelper* helper = getMeetingHelper())
        helper->SetFilterPerson(toCoreString(hostID));
}

std::string KXMeetingHelperAdapter::getFilterPerson()
{
    // The value comes from the application's property store, not from the meeting helper, so it
    // can be read while the helper is absent. A missing store, a failed read and an empty value
    // all give empty text.
    Rnx::IKeloAppPropData* store = Rnx::GetKeloAppPropData();
    if (!store)
        return std::string();
    Rnx::CStringT<char> value;
    if (!store->GetString(kFilterHostIDKey, value, kFilterHostIDSection, 0))
        return std::string();
    return fromCoreString(value);
}

void KXMeetingHelperAdapter::editWebinar(int64_t number)
{
    if (ICVPTMeetingHelper* helper = getMeetingHelper())
        helper->EditWebinar(number);
}

void KXMeetingHelperAdapter::setL10String(const std::string& text, const std::string& from, const std::string& to,
                                          const std::string& panelists, const std::string& ccPanelists)
{
    // The third and fourth arguments are left empty, so "to" is the fifth. All are strings, and
    // the compiler would not notice if two were swapped.
    if (ICVPTMeetingHelper* helper = getMeetingHelper())
        helper->SetL10String(toCoreString(text), toCoreString(from), {}, {}, toCoreString(to), toCoreString(panelists),
                             toCoreString(ccPanelists));
}

bool KXMeetingHelperAdapter::sendMeetingParingCode(int64_t number, const std::string& code, bool isActiveMeeting)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    // A number of 0 or an empty code is refused here and never reaches the core. The code's
    // content is not checked further.
    if (!helper || number == 0 || code.empty())
        return false;
    return helper->SendMeetingParingCode(number, toCoreString(code), isActiveMeeting ? 1 : 0) != 0;
}

void KXMeetingHelperAdapter::appendKXKToURLWithString(const std::string& url)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    if (helper && !url.empty())
        helper->AppendKXKToURL(toCoreString(url));
}

// --- Through the app interface ----------------------------------------------------------------

namespace {

using MeetingText = bool (ICVPTAppHelperAPI::*)(const Rnx::CStringT<char>&, Rnx::CStringT<char>&);

// Shared body of the three text getters below, which differ only in the core method they name. The
// pointer to member lets them share the checks and the conversion, so a new getter of the same
// signature needs one line. The meeting helper is not used for the call, but must exist, as for
// every method in this section.
std::string meetingText(MeetingText operation, const std::string& meetingID)
{
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    if (!app || !KXMeetingHelperAdapter::getMeetingHelper())
        return std::string();
    Rnx::CStringT<char> text;
    if (!(app->*operation)(KXAppAdapterBase::toCoreString(meetingID), text))
        return std::string();
    return KXAppAdapterBase::fromCoreString(text);
}

} // namespace

std::string KXMeetingHelperAdapter::getEmailInvitationBodyByMeetingID(const std::string& meetingID)
{
    return meetingText(&ICVPTAppHelperAPI::GetEmailInvitationBody, meetingID);
}

std::string KXMeetingHelperAdapter::getEmailInvitationTitleByMeetingID(const std::string& meetingID)
{
    return meetingText(&ICVPTAppHelperAPI::GetEmailInvitationTitle, meetingID);
}

std::string KXMeetingHelperAdapter::getJoinURLByMeetingID(const std::string& meetingID)
{
    return meetingText(&ICVPTAppHelperAPI::GetJoinURL, meetingID);
}

bool KXMeetingHelperAdapter::navigateVendorURL(const std::string& url, int32_t action)
{
    ICVPTAppAPI* app = getptAppAPI();
    // The checks run left to right, so the core call is made only when both objects exist; false
    // does not tell which step failed.
    return app && getMeetingHelper() && app->NavigateVendorURL(toCoreString(url), action);
}

bool KXMeetingHelperAdapter::startMeeting(int64_t number)
{
    ICVPTAppAPI* app = getptAppAPI();
    return app && getMeetingHelper() && app->StartMeeting(number);
}

void KXMeetingHelperAdapter::startScheduleConfirm(int64_t number, bool join)
{
    ICVPTAppAPI* app = getptAppAPI();
    if (app && getMeetingHelper())
        app->StartScheduleConfirm(number, join ? 1 : 0);
}

bool KXMeetingHelperAdapter::isMeetingExtInfoReady()
{
    ICVPTAppAPI* app = getptAppAPI();
    // The state works the other way round from the usual results here: 0 means ready. A missing
    // app or helper counts as not ready.
    return app && getMeetingHelper() && app->GetMeetingExtInfoState(0) == 0;
}

std::string KXMeetingHelperAdapter::getMeetingPassword()
{
    ICVPTAppAPI* app = getptAppAPI();
    // Three things can be missing, the app, the helper or the call-out object, and each leads to
    // empty text, the same as a meeting with an empty password.
    ICVPTCallOutObject* meeting = app && getMeetingHelper() ? app->GetCallOutObject() : nullptr;
    return meeting ? fromCoreString(meeting->GetMeetingPassword()) : std::string();
}

// --- The personal meeting ID ------------------------------------------------------------------

int64_t KXMeetingHelperAdapter::getPMIMeetingNumber()
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    // 0 stands for no number, a value sendMeetingParingCode also refuses.
    return helper ? helper->GetPMINumber() : 0;
}

void KXMeetingHelperAdapter::setAlwaysUsePMI(bool value)
{
    if (ICVPTMeetingHelper* helper = getMeetingHelper())
        helper->EnableAlwaysUsePMI(value ? 1 : 0);
}

bool KXMeetingHelperAdapter::modifyPersonalMeetingID(int64_t oldID, int64_t newID)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    return helper && helper->ModifyPersonalMeetingID(oldID, newID) != 0;
}

// --- History ----------------------------------------------------------------------------------

int KXMeetingHelperAdapter::getHistoryCount()
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    return helper ? helper->GetHistoryCount() : 0;
}

ns::Ref<KLHistoryItemAdapter> KXMeetingHelperAdapter::getHistoryAtIndex(int index)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    if (!helper)
        return nullptr;
    // Same rule as for meetings: a negative index is stopped before the unsigned cast and gives an
    // adapter without an item.
    return wrapHistory(index < 0 ? nullptr : helper->GetHistoryAt(static_cast<uint32_t>(index)));
}

ns::Ref<KLHistoryItemAdapter> KXMeetingHelperAdapter::getHistoryByID(int64_t historyID)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    return helper ? wrapHistory(helper->GetHistoryByID(historyID)) : nullptr;
}

bool KXMeetingHelperAdapter::deleteHistory(int64_t historyID)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    return helper && helper->DeleteHistory(historyID) != 0;
}

bool KXMeetingHelperAdapter::clearAllHistories()
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    return helper && helper->ClearAllHistories() != 0;
}

// --- Room devices -----------------------------------------------------------------------------

std::vector<ns::Ref<KLRoomCalloutDevice>> KXMeetingHelperAdapter::getRoomDevicesForCurrentMeeting()
{
    std::vector<ns::Ref<KLRoomCalloutDevice>> devices;
    ICVPTMeetingHelper* helper = getMeetingHelper();
    std::vector<roomdevice_s> records;
    // A missing helper and a failed read both give an empty list, so the caller cannot tell them
    // from a meeting with no devices.
    if (!helper || !helper->GetRoomDevices(records))
        return devices;
    for (const roomdevice_s& record : records)
        devices.push_back(getRoomCallDeviceByDevice(record));
    return devices;
}

bool KXMeetingHelperAdapter::callRoomDevice(const KLRoomCalloutDevice* device)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    return helper && helper->CallRoomDevice(getRoomDeviceByDevice(device)) != 0;
}

bool KXMeetingHelperAdapter::callOutRoomDevice(const std::string& name, const std::string& ip, const std::string& e164,
                                               const std::string& type)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    if (!helper)
        return false;
    // Only the three texts and, in one case, the type are set; the remaining fields keep the
    // values the record starts with.
    roomdevice_s record;
    record.strName = toCoreString(name);
    record.strIP = toCoreString(ip);
    record.strE164Num = toCoreString(e164);
    // The comparison is exact, so "sip" or any other text leaves the type at the record's initial
    // value.
    if (type == "SIP")
        record.nType = 2;
    return helper->CallRoomDevice(record) != 0;
}

bool KXMeetingHelperAdapter::cancelCallRoomDevice()
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    return helper && helper->CancelCallRoomDevice() != 0;
}

bool KXMeetingHelperAdapter::isCallingRoomDevice()
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    return helper && helper->IsCallingRoomDevice() != 0;
}

int KXMeetingHelperAdapter::getCallingRoomDeviceStatus()
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    // 0 is also the answer without a helper, so it does not show by itself that the core reported
    // a status.
    return helper ? helper->GetCallingRoomDeviceStatus() : 0;
}

ns::Ref<KLRoomCalloutDevice> KXMeetingHelperAdapter::getRoomCallDeviceByDevice(const roomdevice_s& record)
{
    auto device = ns::make<KLRoomCalloutDevice>();
    // Empty texts are skipped, so the device keeps its own initial value for them instead of being
    // set to an empty string. The two numbers below are copied in every case, zero included.
    if (!record.strName.empty())
        device->setName(fromCoreString(record.strName));
    if (!record.strIP.empty())
        device->setIp(fromCoreString(record.strIP));
    if (!record.strE164Num.empty())
        device->setE164num(fromCoreString(record.strE164Num));
    device->setType(record.nType);
    device->setEncrypt(record.nEncrypt);
    return device;
}

roomdevice_s KXMeetingHelperAdapter::getRoomDeviceByDevice(const KLRoomCalloutDevice* device)
{
    // The record the room-system calls take, one shape for both helpers.
    return KXPTAppHelperAdapter::getRoomDeviceByDevice(device);
}
