#pragma once
// The core user service's callbacks (sign-on sites fetched, slot 0).

#include "core/CoreSlots.h"

class IKeloUserServiceSink {
public:
    CV_RESERVED_SLOT(0)

protected:
    ~IKeloUserServiceSink() = default;
};
