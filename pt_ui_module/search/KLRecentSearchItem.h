#pragma once
// KLRecentSearchItem: one recent search term the messaging core keeps: the
// text, the kind of search it started (1 messages, 2 files) and when, in
// whole seconds since 1970. A plain value object; main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class KLRecentSearchItem : public ns::Object {
public:
    std::string key;
    uint64_t type = 0;
    int64_t time = 0;

    // "%@,%ld,%lld" with key, type and time.
    std::string description() const override
    {
        return key + "," + std::to_string(type) + "," + std::to_string(time);
    }
};
