#include "schedule/KLMeetingScheduleHelper.h"

#include "adapters/KXAppAdapterBase.h"

#include "core/AppAdapterRecords.h"
#include "core/ICVPTAppAPI.h"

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
