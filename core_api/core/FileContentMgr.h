#pragma once
// FileContentMgr: the messaging core's manager of the user's web files
// (uploads, downloads, previews, sharing), handed out by operation 21 of the
// app interface's first base (null when the core has none). Owned by the
// core. One slot per line.

#include "core/CoreSlots.h"

#include <cstdint>

class FileContentMgr {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    // Slot 2: the account's show-contents option; 1 when the user's files
    // (the "all files" lists) may be shown.
    virtual int32_t GetShowContentsOption() = 0;

protected:
    ~FileContentMgr() = default;
};
