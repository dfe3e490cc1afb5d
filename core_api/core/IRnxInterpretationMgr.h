#pragma once
// A sub-interface of the meeting core: language interpretation. Owned by the core and
// handed out through IRnxConfMgrAPI; the modules hold it only for the call
// in progress. Its operations are declared, in slot order, as features
// first call them.

#include "core/CoreSlots.h"

#include <cstdint>
#include <vector>

// No language: for a listener no interpretation channel.
inline constexpr uint32_t kRnxInterpretLanguageNone = 0xFFFFFFFFu;

class IRnxInterpretationMgr {
public:
    CV_RESERVED_SLOT(0) CV_RESERVED_SLOT(1)
    // Slot 2: exactly 1 when interpretation is enabled for this meeting.
    virtual int IsInterpretationEnabled() = 0;
    CV_RESERVED_SLOT(3)
    // Slot 4: exactly 1 while interpretation runs.
    virtual int IsInterpretationStarted() = 0;
    CV_RESERVED_SLOT(5)
    // Slot 6: the languages a listener can choose, in menu order.
    virtual void GetAvailableLanguageList(std::vector<uint32_t>& languages) = 0;
    CV_RESERVED_SLOT(7) CV_RESERVED_SLOT(8) CV_RESERVED_SLOT(9) CV_RESERVED_SLOT(10)
    CV_RESERVED_SLOT(11)
    // Slot 12: the channel this client listens to from now on
    // (kRnxInterpretLanguageNone: none).
    virtual void SetParticipantActiveLanguage(uint32_t language) = 0;
    // Slot 13: the channel this client listens to.
    virtual uint32_t GetParticipantActiveLanguage() = 0;

protected:
    ~IRnxInterpretationMgr() = default;
};
