/*
 * Turns the core's provider records into sorted dictionaries for the interface and passes fetch
 * requests the other way. The listing and the ever-fetched check share one core call,
 * GetSSOProviders: its return value answers the check, while the listing also needs the records it
 * fills in.
 */
#include "adapters/KLUserServiceAdapter.h"

#include "core/AppAdapterRecords.h"
#include "core/ICVPTAppAPI.h"
#include "core/IKeloUserService.h"
#include "ns/String.h"

#include <algorithm>
#include <vector>

KLUserServiceAdapter::KLUserServiceAdapter() = default;

KLUserServiceAdapter::~KLUserServiceAdapter() = default;

IKeloUserService* KLUserServiceAdapter::getUserService()
{
    ICVPTAppAPI* app = getptAppAPI();
    return app ? app->GetUserService() : nullptr;
}

std::optional<ns::Array> KLUserServiceAdapter::getSSOProvides()
{
    IKeloUserService* service = getUserService();
    if (!service)
        return std::nullopt;
    std::vector<CVSSOProviderRecord> records;
    // Nullopt covers a false return and an empty list. If records exist but each lacks a site or a
    // name, the result is an empty array instead, so callers must handle both.
    if (!service->GetSSOProviders(records) || records.empty())
        return std::nullopt;
    ns::Array providers;
    for (const auto& record : records) {
        if (record.site.empty() || record.name.empty())
            continue;
        providers.push_back(ns::Value(ns::Dict{
            {kSSOSiteKey, ns::Value(fromCoreString(record.site))},
            {kSSONameKey, ns::Value(fromCoreString(record.name))},
        }));
    }
    // Names equal but for case compare as "not before" both ways, so "beta", "Alpha", "BETA"
    // become "Alpha", "beta", "BETA".
    std::stable_sort(providers.begin(), providers.end(), [](const ns::Value& a, const ns::Value& b) {
        return ns::str::caseInsensitiveCompare(a[kSSONameKey].stringValue(), b[kSSONameKey].stringValue()) ==
               ns::OrderedAscending;
    });
    return providers;
}

bool KLUserServiceAdapter::everTriedGetSSOProviders()
{
    IKeloUserService* service = getUserService();
    if (!service)
        return false;
    std::vector<CVSSOProviderRecord> discarded;
    return service->GetSSOProviders(discarded);
}

bool KLUserServiceAdapter::fetchSSOSites()
{
    IKeloUserService* service = getUserService();
    return service ? service->FetchSSOSites() : false;
}
