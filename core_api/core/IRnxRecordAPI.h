#pragma once
// A sub-interface of the meeting core: recording. Owned by the core and
// handed out through IRnxConfMgrAPI; the modules hold it only for the call
// in progress. Its operations are declared, in slot order, as features
// first call them.

#include "core/CoreSlots.h"
#include "rnx/CStringT.h"

#include <cstdint>

class IRnxRecordAPI {
public:
    CV_RESERVED_SLOTS_10() CV_RESERVED_SLOTS_10(1)
    CV_RESERVED_SLOT(20) CV_RESERVED_SLOT(21) CV_RESERVED_SLOT(22) CV_RESERVED_SLOT(23)
    // Slot 24: whether the recording in the folder has been converted; sets
    // hasAudioFile to 1 when the folder holds an audio file.
    virtual int IsTranscodeOK(const Rnx::CStringT<char>& folder, int32_t& hasAudioFile) = 0;

protected:
    ~IRnxRecordAPI() = default;
};
