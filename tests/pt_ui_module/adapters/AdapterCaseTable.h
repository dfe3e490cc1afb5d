#pragma once
// Table-driven checks of the core adapters: each case names an adapter
// method, the core slot it must reach with which arguments, the answer the
// simulated core gives and what the method then returns, and what it
// returns while the core app interface is not bound.

#include "pt_ui_module/PTUIModuleFixture.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"

#include "ns/Value.h"
#include "simcore/SimCVPTAppAPI.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ptuitest {

struct AdapterCase {
    const char* method;
    // The core operation: base of ICVPTAppAPI and slot.
    int base;
    int slot;
    std::function<ns::Value(KXPTAppHelperAdapter&)> call;
    // Set on the slot before the call; nil keeps the simulated default.
    ns::Value answer;
    // What the core received (records as arrays of their fields).
    ns::Array arguments;
    ns::Value expected;
    // What the method returns while the core is absent.
    ns::Value absent;
};

// The module started against the simulated core.
class AppHelperAdapterTest : public PTUIModuleTest {
protected:
    void SetUp() override
    {
        PTUIModuleTest::SetUp();
        start();
        core().recorder().clear();
    }

    static KXPTAppHelperAdapter& adapter() { return *KXPTAppInterfaceAdapter::sharedDARavHelperInstance(); }

    // Each case reaches its slot once with its arguments and returns its
    // expected result.
    void expectCases(const std::vector<AdapterCase>& cases)
    {
        for (const AdapterCase& c : cases) {
            SCOPED_TRACE(c.method);
            core().recorder().clear();
            core().clearAnswers();
            if (!c.answer.isNil())
                core().setAnswer(simcore::SimCVPTAppAPI::kInterface, c.base, c.slot, c.answer);
            EXPECT_EQ(c.call(adapter()), c.expected);
            const auto calls = core().recorder().callsTo(simcore::SimCVPTAppAPI::kInterface, c.base, c.slot);
            ASSERT_FALSE(calls.empty()) << "base " << c.base << " slot " << c.slot << " not called";
            EXPECT_EQ(ns::Value(calls.back().arguments), ns::Value(c.arguments));
        }
        core().clearAnswers();
    }
};

// The module started while the core's app interface is missing.
class AppHelperAdapterNoCoreTest : public PTUIModuleTest {
protected:
    void SetUp() override
    {
        PTUIModuleTest::SetUp();
        core().setInterfacePresent(kCVPTAppAPIClassName, false);
        start();
        core().recorder().clear();
    }

    static KXPTAppHelperAdapter& adapter() { return *KXPTAppInterfaceAdapter::sharedDARavHelperInstance(); }

    // Each case returns its core-absent value and nothing reaches the core.
    void expectAbsent(const std::vector<AdapterCase>& cases)
    {
        for (const AdapterCase& c : cases) {
            SCOPED_TRACE(c.method);
            EXPECT_EQ(c.call(adapter()), c.absent);
        }
        for (const auto& call : core().recorder().calls())
            EXPECT_NE(call.interface, simcore::SimCVPTAppAPI::kInterface) << call.description();
    }
};

// Results as values.
inline ns::Value adapterText(const std::string& text)
{
    return ns::Value(text);
}

// A void method: runs it and answers nil.
template <class Call>
std::function<ns::Value(KXPTAppHelperAdapter&)> adapterVoid(Call call)
{
    return [call](KXPTAppHelperAdapter& a) {
        call(a);
        return ns::Value();
    };
}

} // namespace ptuitest
