#pragma once
// The utility helper's tests: the module fixture, with the user defaults
// read afresh from each test's data directory and short ways to the two
// settings stores and to what the simulated core saw.

#include "pt_ui_module/PTUIModuleFixture.h"

#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "ns/UserDefaults.h"
#include "rnx/AppContext.h"

namespace ptuitest {

class UtilHelperTest : public PTUIModuleTest {
protected:
    void SetUp() override
    {
        PTUIModuleTest::SetUp();
        ns::UserDefaults::resetForTesting();
        KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloApp);
    }
    void TearDown() override
    {
        KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloApp);
        Rnx::SetAppContextAvailable(true);
        Rnx::SetKeloAppPropDataAvailable(true);
        PTUIModuleTest::TearDown();
        ns::UserDefaults::resetForTesting();
    }

    static KXPTUtilHelper& helper() { return *KXPTUtilHelper::sharedHelper(); }
    static Rnx::CAppContextImp& context() { return *Rnx::CAppContextImp::GetImp(); }
    static Rnx::CKeloAppPropDataImp& props() { return *Rnx::CKeloAppPropDataImp::GetImp(); }

    // A value of the module's sections, nullopt when the key is absent.
    static std::optional<int32_t> settingsInt(const char* key)
    {
        int32_t value = 0;
        if (!context().GetInt(key, value, KXPTUtilKeys::kSettingsSection))
            return std::nullopt;
        return value;
    }
    static std::optional<int32_t> propsInt(const char* key)
    {
        int32_t value = 0;
        if (!props().GetInt(key, value, KXPTUtilKeys::kPropSection, 0))
            return std::nullopt;
        return value;
    }

    size_t coreCalls(const std::string& interface, int base, int slot)
    {
        return core().recorder().count(interface, base, slot);
    }
    ns::Array lastArguments(const std::string& interface, int base, int slot)
    {
        const auto calls = core().recorder().callsTo(interface, base, slot);
        return calls.empty() ? ns::Array{} : calls.back().arguments;
    }
};

} // namespace ptuitest
