#pragma once
// IKeloUserService: the core's user service, handed out by operation 5 of
// the app interface's sixth base (null when the core has none): the single
// sign-on providers offered to the user. A finished fetch is reported
// through IKeloUserServiceSink. One slot per line.

#include "core/CoreSlots.h"
#include "core/AppAdapterRecords.h"

#include <vector>

class IKeloUserService {
public:
    // Slot 0: the providers fetched so far; false when none were ever fetched.
    virtual bool GetSSOProviders(std::vector<CVSSOProviderRecord>& providers) = 0;
    // Slot 1: starts fetching the providers; false when the fetch could not start.
    virtual bool FetchSSOSites() = 0;

protected:
    ~IKeloUserService() = default;
};
