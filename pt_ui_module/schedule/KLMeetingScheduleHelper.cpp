/*
 * Answers what the scheduling screens ask about the hosts a user may schedule for: names, IDs,
 * personal meeting numbers, dial-in countries and ready-made titles. Host records come from the
 * core by index. getAlternativeHostEntries copies them into a cached list with a sorted ID table,
 * and lookups by ID go through that cache, while lookups by index read the core directly.
 * Questions about an existing meeting first turn its number into a host ID, then use the same
 * cache. In the title methods index -1 stands for the user.
 */
#include "schedule/KLMeetingScheduleHelper.h"

#include "adapters/KXAppAdapterBase.h"
#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "home/KXMeetingItemAdapter.h"
#include "schedule/KLAvailableDialinCountryContent.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Format.h"
#include "ns/String.h"

#include "core/AppAdapterRecords.h"
#include "core/ICVPTAppAPI.h"
#include "core/ICVPTMeetingHelper.h"

#include <algorithm>
#include <climits>

namespace {

std::string scheduleForText(const Rnx::CStringT<char>& text)
{
    return std::string(text.data(), text.size());
}

// "First Last", either alone, else the e-mail; empty when all are.
std::string scheduleForHostName(const CVScheduleForHostRecord& host)
{
    const std::string first = scheduleForText(host.firstName);
    const std::string last = scheduleForText(host.lastName);
    if (!first.empty() && !last.empty())
        return first + " " + last;
    if (!first.empty() || !last.empty())
        return first.empty() ? last : first;
    return scheduleForText(host.email);
}

} // namespace

// Built on the first call and kept until the program ends, so all callers share one host cache.
KLMeetingScheduleHelper* KLMeetingScheduleHelper::sharedScheduleHelper()
{
    static KLMeetingScheduleHelper shared;
    return &shared;
}

ICVPTAppAPI* KLMeetingScheduleHelper::getptAppAPI() const
{
    return KXAppAdapterBase::getptAppAPI();
}

// This is the core's own count. It can be larger than the entry list, which leaves out hosts with
// nothing to show.
int KLMeetingScheduleHelper::getAlternativeHostCount() const
{
    ICVPTAppAPI* app = getptAppAPI();
    return app ? int(app->GetScheduleForHostsCount()) : 0;
}

// Each call rebuilds the cache from the core. The returned reference stays good, but its contents
// are replaced by the next call, and pointers from entryForID then dangle. Don't call this while
// still using such a pointer or walking the list.
const std::vector<KLScheduleForHostEntry>& KLMeetingScheduleHelper::getAlternativeHostEntries() const
{
    hosts_.clear();
    hostsByID_.clear();
    filled_ = true;
    ICVPTAppAPI* app = getptAppAPI();
    const uint32_t count = app ? app->GetScheduleForHostsCount() : 0;
    // The upper bound keeps i within what the int index of an entry can hold.
    for (uint32_t i = 0; i < count && i <= uint32_t(INT32_MAX); ++i) {
        CVScheduleForHostRecord host;
        // A failed read ends the list here; the entries already gathered are kept.
        if (!app->GetScheduleForHostAt(i, host))
            break;
        KLScheduleForHostEntry entry;
        entry.name = scheduleForHostName(host);
        // A host with nothing to show is left out; the others stay listed.
        if (entry.name.empty())
            continue;
        // The core's index is stored, not the place in hosts_, because the two drift apart once a
        // host is skipped. With three hosts and the second nameless, the entries carry 0 and 2.
        // Methods that take an index expect this value.
        entry.index = int(i);
        entry.hostID = scheduleForText(host.hostId);
        entry.email = scheduleForText(host.email);
        entry.personalMeetingID = host.personalMeetingId;
        hosts_.push_back(std::move(entry));
    }
    // The table holds positions in hosts_, so it can only be built once that list is complete.
    // Hosts without an ID stay in the list but cannot be found by ID.
    hostsByID_.reserve(hosts_.size());
    for (size_t i = 0; i < hosts_.size(); ++i)
        if (!hosts_[i].hostID.empty())
            hostsByID_.emplace_back(hosts_[i].hostID, i);
    // Stable: of two records with one ID the first answers, as a walk would.
    std::stable_sort(hostsByID_.begin(), hostsByID_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return hosts_;
}

// The result always has a value; with no hosts it is an empty list. A name's position can differ
// from the host's index in the core when a nameless host was skipped.
std::optional<std::vector<std::string>> KLMeetingScheduleHelper::getAlternativeHosts() const
{
    std::vector<std::string> names;
    for (const KLScheduleForHostEntry& entry : getAlternativeHostEntries())
        names.push_back(entry.name);
    return names;
}

std::optional<std::string> KLMeetingScheduleHelper::getAlternativeHostIDAtIndex(int index) const
{
    ICVPTAppAPI* app = getptAppAPI();
    CVScheduleForHostRecord host;
    // The sign is tested before the cast, since -1 would otherwise become 4294967295 and be passed
    // to the core as an index.
    if (!app || index < 0 || !app->GetScheduleForHostAt(uint32_t(index), host) || host.hostId.empty())
        return std::nullopt;
    return scheduleForText(host.hostId);
}

// Returns a pointer into hosts_, valid until the entries are next rebuilt, or null when the ID is
// empty or unknown.
const KLScheduleForHostEntry* KLMeetingScheduleHelper::entryForID(const std::string& hostID) const
{
    if (hostID.empty())
        return nullptr;
    // Only the first lookup fills the cache. Later ones answer from it, so a change in the core
    // shows up only after getAlternativeHostEntries runs again.
    if (!filled_)
        getAlternativeHostEntries();
    const auto found = std::lower_bound(hostsByID_.begin(), hostsByID_.end(), hostID,
                                        [](const auto& pair, const std::string& id) { return pair.first < id; });
    // The search stops at the first ID not less than the wanted one, which may be a different ID:
    // looking for "b" among "a" and "c" lands on "c". Hence the equality test.
    if (found == hostsByID_.end() || found->first != hostID)
        return nullptr;
    return &hosts_[found->second];
}

std::optional<std::string> KLMeetingScheduleHelper::getHostNameFromID(const std::string& hostID) const
{
    const KLScheduleForHostEntry* entry = entryForID(hostID);
    return entry ? std::optional<std::string>(entry->name) : std::nullopt;
}

ns::Ref<KLAvailableDialinCountryContent> KLMeetingScheduleHelper::getScheduleForCountries(int index) const
{
    ICVPTAppAPI* app = getptAppAPI();
    CVScheduleForHostRecord host;
    // Null is returned for a negative index, -1 included, and for a record the core does not give.
    if (index < 0 || !app || !app->GetScheduleForHostAt(uint32_t(index), host))
        return nullptr;
    auto content = ns::make<KLAvailableDialinCountryContent>();
    content->setHash(scheduleForText(host.dialinHash));
    content->setIncludeTollfree(host.dialinIncludeTollfree);
    content->setEnableShowIncludeTollfree(host.dialinShowIncludeTollfree);
    // The selected codes must be in place before the loop over all countries, which checks each
    // code against them to set its selected flag.
    for (const auto& code : host.dialinSelectedCountries)
        content->selectedCountries().push_back(scheduleForText(code));
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    for (const auto& coreCode : host.dialinAllCountries) {
        const std::string code = scheduleForText(coreCode);
        auto item = ns::make<KLCountryListItemInfo>();
        item->setCountryCode(code);
        // A country whose name cannot be found is shown by its code.
        item->setCountryName(util ? util->getCountryNameByCode(code).value_or(code) : code);
        item->setSelected(util ? util->isExistedInAnotherList(code, content->selectedCountries())
                               : std::find(content->selectedCountries().begin(),
                                           content->selectedCountries().end(),
                                           code) != content->selectedCountries().end());
        content->allCountries().push_back(std::move(item));
    }
    // The toll-free choice is offered as the user's own account offers it,
    // and a host without a hash of its own takes the user's.
    if (KXUserProfileAdapter::getUserProfile()) {
        KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
        if (ns::Ref<KLAvailableDialinCountryContent> mine = profile ? profile->getAvailableDialinCountry() : nullptr) {
            // This replaces the host's flag set above, which therefore lasts only when the user's
            // profile or its dial-in content is missing. The host's own include choice is left as
            // it is.
            content->setEnableShowIncludeTollfree(mine->enableShowIncludeTollfree());
            if (content->hashText().empty())
                content->setHash(mine->hashText());
        }
    }
    return content;
}

std::optional<std::string> KLMeetingScheduleHelper::getScheduleForHostIDByMeetingItem(int64_t meetingNumber) const
{
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    const ns::Ref<KXMeetingItemAdapter> item = meetings ? meetings->getMeetingItemByNO(meetingNumber) : nullptr;
    if (!item)
        return std::nullopt;
    return item->getMeetingHostID();
}

std::optional<std::string> KLMeetingScheduleHelper::getScheduleForHostNameByMeetingItem(int64_t meetingNumber) const
{
    const std::optional<std::string> hostID = getScheduleForHostIDByMeetingItem(meetingNumber);
    if (!hostID)
        return std::nullopt;
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    // A meeting hosted by the user gives no name. shouldShowScheduleForEditing relies on this to
    // tell meetings scheduled for someone else from the user's own.
    if (profile && *hostID == profile->getUserID())
        return std::nullopt;
    return getHostNameFromID(*hostID);
}

void KLMeetingScheduleHelper::getScheduleForList() const
{
    // Least form: the core's request to fetch the list again (a slot of its
    // second interface part) is not declared yet; the count and records
    // are read as the core has them.
}

void KLMeetingScheduleHelper::getAlternativeHostsPersonalMeetingDetailsForScheduler() const
{
    std::vector<std::string> numbers;
    // Walking the entries rebuilds the cache, so the numbers requested are the core's current
    // ones.
    for (const KLScheduleForHostEntry& entry : getAlternativeHostEntries())
        numbers.push_back(std::to_string(entry.personalMeetingID));
    if (!numbers.empty())
        getUsersPersonalMeetingDetails(numbers);
}

void KLMeetingScheduleHelper::getUsersPersonalMeetingDetails(const std::vector<std::string>& numbers) const
{
    ICVPTMeetingHelper* helper = getptAppAPI() ? KXMeetingHelperAdapter::getMeetingHelper() : nullptr;
    if (!helper)
        return;
    for (const std::string& number : numbers)
        helper->RequestPersonalMeetingDetails(Rnx::CStringT<char>(number.c_str()));
}

std::string KLMeetingScheduleHelper::getMeetingTitle4Schedule(int index) const
{
    const std::string fallback = KXBundleHelper::localizedString("My Meeting");
    ICVPTAppAPI* app = getptAppAPI();
    if (!app)
        return fallback;
    // A non-empty title from here wins over any name, whatever the index.
    if (const std::optional<std::string> edition = getMeetingTitle4ScheduleOEX(); edition && !edition->empty())
        return *edition;
    std::string name;
    if (index == -1) {
        Rnx::CStringT<char> displayName;
        app->GetUserDisplayName(displayName);
        name = scheduleForText(displayName);
    } else if (const auto hostID = getAlternativeHostIDAtIndex(index)) {
        // The index gives an ID from the core, and the ID gives a name from the cache. If either
        // step fails the name stays empty and the fallback title is used.
        name = getHostNameFromID(*hostID).value_or(std::string());
    }
    if (name.empty())
        return fallback;
    // The name is known to be non-empty here, which back() requires. The last letter picks the
    // text: names ending in s or S use the key without "_S_".
    const bool endsWithS = name.back() == 's' || name.back() == 'S';
    return ns::str::formatv(KXBundleHelper::localizedString(endsWithS ? "LN_Meeting_Topic_66362"
                                                                     : "LN_Meeting_Topic_S_66362"),
                            name);
}

bool KLMeetingScheduleHelper::shouldShowScheduleForEditing(int64_t meetingNumber) const
{
    const std::optional<std::string> name = getScheduleForHostNameByMeetingItem(meetingNumber);
    return name && !name->empty();
}

std::optional<std::string> KLMeetingScheduleHelper::groupedPersonalMeetingID(int64_t number)
{
    const std::string digits = std::to_string(number);
    // The sign needs its own test because a minus counts as a character: -12345678 is nine long.
    // Zero, which the callers use for no number, is turned away too.
    if (number <= 0 || digits.size() < 9)
        return std::nullopt;
    // The first two groups have three digits and the last takes the rest: 123456789 becomes
    // 123-456-789 and 1234567890 becomes 123-456-7890.
    return ns::str::formatv("%@-%@-%@", digits.substr(0, 3), digits.substr(3, 3), digits.substr(6));
}

std::optional<std::string> KLMeetingScheduleHelper::getUsePMITitleByMeetingItem(int64_t meetingNumber) const
{
    int64_t number = 0;
    // A meeting scheduled for another host shows that host's number. Otherwise, including when the
    // meeting or the host's name is not found, the user's own is shown.
    if (shouldShowScheduleForEditing(meetingNumber)) {
        number = getHostPMIByID(getScheduleForHostIDByMeetingItem(meetingNumber).value_or(std::string()));
    } else {
        KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
        number = meetings ? meetings->getPMIMeetingNumber() : 0;
    }
    const std::optional<std::string> grouped = groupedPersonalMeetingID(number);
    if (!grouped)
        return std::nullopt;
    // Three spaces separate label and number here, while getUsePMITitle4Schedule uses one.
    return ns::str::formatv("%@   %@", KXBundleHelper::localizedString("Personal Meeting ID"), *grouped);
}

std::optional<std::string> KLMeetingScheduleHelper::getUsePMITitle4Schedule(int index) const
{
    // Stays 0 when the index gives no host ID, and so ends in no title.
    int64_t number = 0;
    if (index == -1) {
        KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
        number = meetings ? meetings->getPMIMeetingNumber() : 0;
    } else if (const auto hostID = getAlternativeHostIDAtIndex(index)) {
        number = getHostPMIByID(*hostID);
    }
    const std::optional<std::string> grouped = groupedPersonalMeetingID(number);
    if (!grouped)
        return std::nullopt;
    return ns::str::formatv("%@ %@", KXBundleHelper::localizedString("Personal Meeting ID"), *grouped);
}

int64_t KLMeetingScheduleHelper::getHostPMIByID(const std::string& hostID) const
{
    const KLScheduleForHostEntry* entry = entryForID(hostID);
    // 0 means the host is unknown; groupedPersonalMeetingID turns it into no title.
    return entry ? entry->personalMeetingID : 0;
}
