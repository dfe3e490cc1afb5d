#pragma once
// The UI provider: how the host asks a module to create, show and stop its
// user interface. The host calls it by slot, so the operations are declared
// in slot order; slots without a meaning of ours answer constants that each
// module fixes.

#include <cstdint>

namespace Rnx {

class ICVUIProvider {
public:
    virtual ~ICVUIProvider() = default;  // slots 0, 1
    virtual int reserved2() { return 0; }  // slot 2
    // Slot 3: create the user interface; non-zero when done.
    virtual int CreateUI() = 0;
    // Slot 4: stop the user interface before the module is terminated.
    virtual int StopUI() = 0;
    virtual int reserved5() { return 0; }  // slot 5
    // Slot 6: show the part `what` of the user interface of kind `type`.
    virtual int ShowUI(uint32_t what, int32_t type) = 0;
    virtual int reserved7() { return 0; }  // slot 7
    virtual int reserved8() { return 0; }  // slot 8
};

} // namespace Rnx
