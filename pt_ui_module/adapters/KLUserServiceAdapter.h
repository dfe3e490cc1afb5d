#pragma once
// KLUserServiceAdapter: the core's user service: the single sign-on
// providers offered to the user. A finished fetch reaches the module
// through the app sink's user-service callback, not through this adapter.
// Created once by KXPTAppInterfaceAdapter and held for the process's life;
// keeps no state and fetches the service anew for every call, answering
// false or nothing while the core has none. Main thread only.

#include "adapters/KXAppAdapterBase.h"

#include "ns/Value.h"

#include <optional>

class IKeloUserService;

// Keys of one provider in getSSOProvides().
inline constexpr const char kSSOSiteKey[] = "ssoSite";
inline constexpr const char kSSONameKey[] = "ssoName";

class KLUserServiceAdapter : public KXAppAdapterBase {
public:
    KLUserServiceAdapter();
    ~KLUserServiceAdapter() override;

    // The core's user service; null when the core has none.
    static IKeloUserService* getUserService();

    // The providers with both a site and a name, as {kSSOSiteKey,
    // kSSONameKey} dictionaries ordered by name regardless of case (ties
    // keep the core's order); nullopt when the core has none or never
    // fetched any.
    std::optional<ns::Array> getSSOProvides();
    // Whether the providers were ever fetched.
    bool everTriedGetSSOProviders();
    // Starts fetching the providers; false when the fetch could not start.
    bool fetchSSOSites();
};
