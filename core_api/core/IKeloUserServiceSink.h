#pragma once
// The core user service's callbacks.

#include <cstdint>

class IKeloUserServiceSink {
public:
    // Slot 0: the single-sign-on sites were fetched (the fetch result).
    virtual void OnSSOSitesFetched(int32_t /*nResult*/) {}

protected:
    ~IKeloUserServiceSink() = default;
};
