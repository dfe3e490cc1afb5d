#pragma once
// Shared by the adapter tests: the module fixture, with the module started
// against the simulated core (or not, for the core-absent rows), and short
// reads of what reached the core.

#include "pt_ui_module/PTUIModuleFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"

#include "simcore/CallRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ptuitest {

class AdapterTest : public PTUIModuleTest {
protected:
    static constexpr const char* kAppAPI = "ICVPTAppAPI";
    static constexpr const char* kProfile = "ISCVPTUserProfile";

    // Starts the module and lets its start-up settle, so that only the
    // calls a test makes are recorded afterwards.
    void startModule()
    {
        start();
        runUntilIdle();
        core().recorder().clear();
    }

    std::vector<simcore::RecordedCall> callsTo(const std::string& interface, int base, int slot)
    {
        return core().recorder().callsTo(interface, base, slot);
    }
    // Calls recorded on one interface (any base and slot).
    size_t callsOn(const std::string& interface)
    {
        size_t count = 0;
        for (const auto& call : core().recorder().calls())
            count += call.interface == interface ? 1 : 0;
        return count;
    }
};

// The module started, with the messenger adapter the module shares; its
// cached state is dropped after each test.
class MessengerAdapterTest : public AdapterTest {
protected:
    void SetUp() override
    {
        AdapterTest::SetUp();
        startModule();
    }
    void TearDown() override
    {
        if (client() && messenger())
            messenger()->cleanup();
        AdapterTest::TearDown();
    }
    static KLMessengerAdapter* messenger() { return KXPTAppInterfaceAdapter::sharedMessengerAdapter(); }
};

} // namespace ptuitest
