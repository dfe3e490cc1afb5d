#pragma once
// Host tests run the real module, loaded with dlopen, in virtual time with a
// fresh data directory and a clean message-queue and archive service.

#include "HostApp.h"

#include "rnx/AppContext.h"
#include "rnx/ArchiveTree.h"
#include "rnx/MessageQueue.h"
#include "support/FreshDataDir.h"
#include "support/TestPaths.h"
#include "support/VirtualTime.h"

#include <optional>
#include <sstream>

namespace hosttest {

inline const char* realModulePath()
{
    return testpaths::ptModule();
}

class HostTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        dataDir_.emplace();
        Rnx::ResetStoresForTesting();
        RnxMQ_ResetService();
        Rnx::CRnxMQServiceImp::GetImp()->UnregisterAllModules();
        Rnx::Archive::CRnxArchiveServiceImp::GetImp()->ResetForTesting();
    }
    void TearDown() override
    {
        // The modules go before the loop is reset: their timers live there.
        if (app_)
            app_->shutdown();
        app_.reset();
        Rnx::CRnxMQServiceImp::GetImp()->UnregisterAllModules();
        Rnx::ResetStoresForTesting();
        dataDir_.reset();
        VirtualTimeTest::TearDown();
    }

    host::HostApp& app()
    {
        if (!app_)
            app_.emplace(out_);
        return *app_;
    }
    host::HostOptions realModuleOptions() const
    {
        host::HostOptions options;
        options.modulePaths = {realModulePath()};
        // The tests read the host's report of each step.
        options.verbose = true;
        return options;
    }
    std::string output() const { return out_.str(); }

    std::ostringstream out_;

private:
    std::optional<testsupport::FreshDataDir> dataDir_;
    std::optional<host::HostApp> app_;
};

} // namespace hosttest
