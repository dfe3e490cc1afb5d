#pragma once
// The main window's tests: the module started through its entry points
// against the simulated core, with a fresh application, screens, defaults,
// account switches and notification settings, and the main window shown as
// sign-in shows it.

#include "pt_ui_module/PTUIModuleFixture.h"

#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLGlobalNotifyBarMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "settings/KLNotificationSettingHelper.h"

#include "ns/Application.h"
#include "ns/NotificationCenter.h"
#include "ns/ProcessInfo.h"
#include "ns/Screen.h"
#include "ns/UserDefaults.h"
#include "ns/UserNotificationCenter.h"

#include <functional>
#include <string>
#include <vector>

namespace ptuitest {

// A screen as wide as asked, 900 high, with a 25-point menu bar.
inline ns::ScreenDescription mainWindowTestScreen(double width)
{
    return {ns::Rect(0, 0, width, 900), ns::Rect(0, 0, width, 875), 1.0, "Test"};
}

class MainWindowTest : public PTUIModuleTest {
protected:
    void SetUp() override
    {
        PTUIModuleTest::SetUp();
        resetShared();
        // The current system's layout paths.
        ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 15, 0});
    }
    void TearDown() override
    {
        ns::NotificationCenter::defaultCenter().removeObserver(&recorder_);
        PTUIModuleTest::TearDown();
        resetShared();
    }
    static void resetShared()
    {
        ns::Application::resetForTesting();
        ns::Screen::resetForTesting();
        ns::UserDefaults::resetForTesting();
        ns::UserNotificationCenter::defaultUserNotificationCenter().resetForTesting();
        ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
        KLNewCommonAPI::resetForTesting();
        KLNotificationSettingHelper::resetForTesting();
        KLGlobalNotifyBarMgr::resetForTesting();
    }

    static ns::Ref<ns::UserDefaults> defaults() { return ns::UserDefaults::standardUserDefaults(); }
    static KLPTUIMgr* uiMgr() { return KLPTUIMgr::UIMgr(); }
    static KLPTMainWindowMgr* mainMgr() { return uiMgr() ? uiMgr()->ptMainWindowMgr() : nullptr; }

    // Starts the module and shows the main window as sign-in does; prepare
    // runs in between (to give the UI manager its tab managers).
    KLMasterWindow* signIn(const std::function<void()>& prepare = {})
    {
        start();
        if (!mainMgr())
            return nullptr;
        if (prepare)
            prepare();
        mainMgr()->showWindow(nullptr);
        runUntilIdle();
        return dynamic_cast<KLMasterWindow*>(mainMgr()->window());
    }

    // Names of the notifications posted from now on, in order.
    void recordNotifications(const std::vector<std::string>& names)
    {
        for (const auto& name : names) {
            ns::NotificationCenter::defaultCenter().addObserver(
                &recorder_, name, nullptr, [this](const ns::Notification& n) { posted.push_back(n.name()); });
        }
    }
    std::vector<std::string> posted;

private:
    ns::Object recorder_;
};

} // namespace ptuitest
