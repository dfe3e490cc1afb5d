#pragma once
// KLRecordBlockInfo: one video tile of the local recording's layout: whose
// video it is and where it lies, y measured from the top of its window or
// screen.

#include "ns/Geometry.h"

#include <cstdint>

struct KLRecordBlockInfo {
    int32_t userId = 0;
    ns::Rect viewRect;

    bool operator==(const KLRecordBlockInfo&) const = default;
};
