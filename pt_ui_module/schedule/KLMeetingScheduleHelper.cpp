#include "schedule/KLMeetingScheduleHelper.h"

#include "adapters/KXAppAdapterBase.h"
#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Format.h"
#include "ns/String.h"

#include "core/AppAdapterRecords.h"
#include "core/ICVPTAppAPI.h"
#include "core/ICVPTMeetingHelper.h"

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

KLMeetingScheduleHelper* KLMeetingScheduleHelper::sharedScheduleHelper()
{
    static KLMeetingScheduleHelper shared;
    return &shared;
}

ICVPTAppAPI* KLMeetingScheduleHelper::getptAppAPI() const
{
    return KXAppAdapterBase::getptAppAPI();
}

int KLMeetingScheduleHelper::getAlternativeHostCount() const
{
    ICVPTAppAPI* app = getptAppAPI();
    return app ? int(app->GetScheduleForHostsCount()) : 0;
}

std::optional<std::vector<std::string>> KLMeetingScheduleHelper::getAlternativeHosts() const
{
    ICVPTAppAPI* app = getptAppAPI();
    std::vector<std::string> names;
    const uint32_t count = app ? app->GetScheduleForHostsCount() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        CVScheduleForHostRecord host;
        if (!app->GetScheduleForHostAt(i, host))
            break;
        std::string name = scheduleForHostName(host);
        if (name.empty())
            return std::nullopt;
        names.push_back(std::move(name));
    }
    return names;
}

std::optional<std::string> KLMeetingScheduleHelper::getAlternativeHostIDAtIndex(int index) const
{
    ICVPTAppAPI* app = getptAppAPI();
    CVScheduleForHostRecord host;
    if (!app || index < 0 || !app->GetScheduleForHostAt(uint32_t(index), host) || host.hostId.empty())
        return std::nullopt;
    return scheduleForText(host.hostId);
}

std::optional<std::string> KLMeetingScheduleHelper::getHostNameFromID(const std::string& hostID) const
{
    ICVPTAppAPI* app = getptAppAPI();
    const uint32_t count = app && !hostID.empty() ? app->GetScheduleForHostsCount() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        CVScheduleForHostRecord host;
        if (!app->GetScheduleForHostAt(i, host))
            return std::nullopt;
        if (!host.hostId.empty() && scheduleForText(host.hostId) == hostID)
            return scheduleForHostName(host);
    }
    return std::nullopt;
}

void KLMeetingScheduleHelper::getScheduleForList() const
{
    // Least form: the core's request to fetch the list again (a slot of its
    // second interface part) is not declared yet; the count and records
    // are read as the core has them.
}

void KLMeetingScheduleHelper::getAlternativeHostsPersonalMeetingDetailsForScheduler() const
{
    ICVPTAppAPI* app = getptAppAPI();
    const uint32_t count = app ? app->GetScheduleForHostsCount() : 0;
    std::vector<std::string> numbers;
    for (uint32_t i = 0; i < count; ++i) {
        CVScheduleForHostRecord host;
        if (!app->GetScheduleForHostAt(i, host))
            break;
        numbers.push_back(std::to_string(host.personalMeetingId));
    }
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
    std::string name;
    if (index == -1) {
        Rnx::CStringT<char> displayName;
        app->GetUserDisplayName(displayName);
        name = scheduleForText(displayName);
    } else if (const auto hostID = getAlternativeHostIDAtIndex(index)) {
        name = getHostNameFromID(*hostID).value_or(std::string());
    }
    if (name.empty())
        return fallback;
    const bool endsWithS = name.back() == 's' || name.back() == 'S';
    return ns::str::formatv(KXBundleHelper::localizedString(endsWithS ? "LN_Meeting_Topic_66362"
                                                                     : "LN_Meeting_Topic_S_66362"),
                            name);
}

bool KLMeetingScheduleHelper::shouldShowScheduleForEditing(int64_t) const
{
    return false;  // Least form: the host a stored meeting was scheduled for is not read yet.
}

std::optional<std::string> KLMeetingScheduleHelper::getUsePMITitleByMeetingItem(int64_t meetingNumber) const
{
    // The user's own personal meeting ID unless the meeting is another host's.
    if (shouldShowScheduleForEditing(meetingNumber))
        return std::nullopt;
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    const int64_t number = meetings ? meetings->getPMIMeetingNumber() : 0;
    const std::string digits = std::to_string(number);
    if (number <= 0 || digits.size() < 9)
        return std::nullopt;
    const std::string grouped = ns::str::formatv("%@-%@-%@", digits.substr(0, 3), digits.substr(3, 3), digits.substr(6));
    return ns::str::formatv("%@   %@", KXBundleHelper::localizedString("Personal Meeting ID"), grouped);
}

std::optional<std::string> KLMeetingScheduleHelper::getUsePMITitle4Schedule(int index) const
{
    int64_t number = 0;
    if (index == -1) {
        KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
        number = meetings ? meetings->getPMIMeetingNumber() : 0;
    } else if (const auto hostID = getAlternativeHostIDAtIndex(index)) {
        number = getHostPMIByID(*hostID);
    }
    const std::string digits = std::to_string(number);
    if (number <= 0 || digits.size() < 9)
        return std::nullopt;
    const std::string grouped = ns::str::formatv("%@-%@-%@", digits.substr(0, 3), digits.substr(3, 3), digits.substr(6));
    return ns::str::formatv("%@ %@", KXBundleHelper::localizedString("Personal Meeting ID"), grouped);
}

int64_t KLMeetingScheduleHelper::getHostPMIByID(const std::string&) const
{
    // Least form: the other hosts' meeting details (asked for when the user
    // schedules for them) are not kept yet.
    return 0;
}
