#pragma once
// CConfUIController: the module's UI provider, through which the meeting
// core asks for the meeting user interface. It is a base of the module
// object and has no data; its constant answers are fixed by the host's
// interface (slots 2, 5, 7 and 8 answer 0).

#include "core/ICVUIProvider.h"

class CConfUIController : public Rnx::ICVUIProvider {
public:
    // Slot 3: clears the meeting-left flag of the callback part, then has the
    // loader build the meeting user interface; answers 1.
    int CreateUI() override;
    // Slot 4: the loader tears the meeting down by itself; answers 1.
    int StopUI() override { return 1; }
    // Slot 6: nothing to show on request; answers 1.
    int ShowUI(uint32_t, int32_t) override { return 1; }
};
