#pragma once
// The loader's and the UI manager's test fixture: the module booted through
// its entry points against the simulated core, with the shared platform
// state (windows, screens, bridge, defaults) fresh, and the module's
// lifecycle trace on, so start and teardown orders can be read.

#include "pt_ui_module/PTUIModuleFixture.h"

#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/PTModuleTrace.h"
#include "login/KLLoginMgr.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/Application.h"
#include "ns/Screen.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"
#include "ns/Workspace.h"
#include "rnx/AppContext.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ptuitest {

class LoaderTest : public PTUIModuleTest {
protected:
    void SetUp() override
    {
        PTUIModuleTest::SetUp();
        resetPlatform();
        pttrace::clear();
        pttrace::setEnabled(true);
    }

    void TearDown() override
    {
        pttrace::setEnabled(false);
        pttrace::clear();
        PTUIModuleTest::TearDown();
        resetPlatform();
    }

    static void resetPlatform()
    {
        ns::Application::resetForTesting();
        ns::Screen::resetForTesting();
        ns::Workspace::shared().resetForTesting();
        ns::UserDefaults::resetForTesting();
        KLUIInterfaceBridge::sharedBridge()->resetForTesting();
        KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloApp);
    }

    // Boots the module signed out: the core asks for no automatic sign-in.
    void startSignedOut()
    {
        core().setAnswer("ICVPTAppAPI", 1, 67, ns::Value(false));
        start();
    }

    static KXLoader* loader() { return KXLoader::sharedInstance(); }
    static KLPTUIMgr* ui() { return KLPTUIMgr::UIMgr(); }
    static KLLoginMgr* login() { return ui()->loginMgr(); }

    // Whether a window of that class is on screen.
    static bool windowShown(const std::string& className)
    {
        const auto windows = ns::Application::shared().windowsOfClass(className);
        return std::any_of(windows.begin(), windows.end(), [](const auto& w) { return w->isVisible(); });
    }

    // The trace lines that start with prefix ("new ", "delete "...), or
    // every line when prefix is empty.
    static std::vector<std::string> trace(const std::string& prefix = {})
    {
        std::vector<std::string> out;
        for (const auto& line : pttrace::lines()) {
            if (line.rfind(prefix, 0) == 0)
                out.push_back(line);
        }
        return out;
    }

    size_t coreCalls(const std::string& name)
    {
        const auto& calls = core().recorder().calls();
        return static_cast<size_t>(
            std::count_if(calls.begin(), calls.end(), [&](const auto& call) { return call.name == name; }));
    }
};

} // namespace ptuitest
