#pragma once
// CPTUIController: the module's UI provider, through which the host stops
// the module and asks it to show its user interface. It is a base of the
// module object; stop and show go to the loader. Its constant answers are
// fixed by the host's interface.

#include "core/ICVUIProvider.h"

class CPTUIController : public Rnx::ICVUIProvider {
public:
    int reserved2() override { return 0; }
    // Answers 1 and does nothing: this module creates its windows through
    // the loader.
    int CreateUI() override { return 1; }
    // Tears the loader down (while the sink wrapper exists); answers 1.
    int StopUI() override;
    int reserved5() override { return 1; }
    // Type 2 only: forwarded to the loader while the app-event family is
    // handled, and answered 1; any other type answers 0.
    int ShowUI(uint32_t what, int32_t type) override;
    int reserved7() override { return 0; }
    int reserved8() override { return 0; }
};
