#pragma once
// The app sink's test fixture: the module started through its entry points
// and host messages, the sink taken from the simulated core as the core
// holds it, and everything the module posts on the default centre recorded
// with whether it arrived during the core's call ("now") or after it, on
// the run loop ("queued"). Manager calls are watched through recording
// managers installed where the UI manager and the loader keep theirs.

#include "pt_ui_module/PTUIModuleFixture.h"
#include "pt_ui_module/ManagerSpies.h"

#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/KXPTAppSinkWrapper.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "core/ICVPTAppSink.h"
#include "ns/Application.h"
#include "ns/NotificationCenter.h"
#include "ns/NotificationQueue.h"
#include "ns/UserDefaults.h"
#include "ns/Workspace.h"
#include "rnx/Policy.h"

#include <functional>
#include <string>
#include <vector>

namespace ptuitest {

// A value as the tests spell it: like its description, but Booleans read
// YES/NO and unsigned numbers carry a "u", so a test sees the type posted.
inline std::string typedDescription(const ns::Value& value)
{
    switch (value.type()) {
    case ns::Value::Type::Bool:
        return value.toBool() ? "YES" : "NO";
    case ns::Value::Type::UInt:
        return value.toString() + "u";
    case ns::Value::Type::Array: {
        std::string out = "(";
        for (size_t i = 0; i < value.count(); ++i)
            out += (i ? ", " : "") + typedDescription(value.at(i));
        return out + ")";
    }
    case ns::Value::Type::Dict: {
        std::string out = "{";
        bool first = true;
        for (const auto& [key, entry] : value.dictValue()) {
            out += (first ? "" : "; ") + key + " = " + typedDescription(entry);
            first = false;
        }
        return out + "}";
    }
    default:
        return value.description();
    }
}

class AppSinkTest : public PTUIModuleTest {
protected:
    void SetUp() override
    {
        PTUIModuleTest::SetUp();
        ns::Application::resetForTesting();
        ns::Workspace::shared().resetForTesting();
        ns::UserDefaults::resetForTesting();
        Rnx::ResetPoliciesForTesting();
        KLUIInterfaceBridge::sharedBridge()->resetForTesting();
        spyLog().clear();
        // The sink's tests start signed out: no automatic sign-in.
        core().setAnswer("ICVPTAppAPI", 1, 67, ns::Value(false));
        start();
        ASSERT_NE(sink(), nullptr);
        observer_ = ns::NotificationCenter::defaultCenter().addObserverForName(
            "", nullptr, [this](const ns::Notification& notification) {
                // The platform's own notifications are not the sink's.
                if (notification.name().rfind("NS", 0) == 0)
                    return;
                std::string line = std::string(inCall_ ? "now " : "queued ") + notification.name();
                if (!notification.userInfo().empty())
                    line += " " + typedDescription(ns::Value(notification.userInfo()));
                posts_.push_back(line);
                notifications_.push_back(notification);
            });
    }

    void TearDown() override
    {
        ns::NotificationCenter::defaultCenter().removeObserver(observer_.get());
        // What was posted may hold copies of core items, which go back to the
        // core while it is still there.
        notifications_.clear();
        ns::NotificationQueue::defaultQueue().dropQueued();
        KXPTAppSinkWrapper::resetForTesting();
        PTUIModuleTest::TearDown();
        ns::Application::resetForTesting();
        ns::Workspace::shared().resetForTesting();
        ns::UserDefaults::resetForTesting();
        Rnx::ResetPoliciesForTesting();
        KLUIInterfaceBridge::sharedBridge()->resetForTesting();
    }

    // The sink as the core holds it.
    ICVPTAppSink* sink() { return core().appSink(); }
    IRnxDeviceUIAPI* deviceSink() { return core().deviceUI(); }
    IKeloUserServiceSink* userServiceSink() { return module(); }

    // Makes the core's call, then lets one pass of the run loop deliver what
    // was queued. Answers what was posted, in order: "now NAME {info}" or
    // "queued NAME {info}".
    std::vector<std::string> fire(const std::function<void()>& call)
    {
        posts_.clear();
        notifications_.clear();
        inCall_ = true;
        call();
        inCall_ = false;
        runFor(0);
        return posts_;
    }

    // The notifications of the last fire(), for their objects.
    const std::vector<ns::Notification>& notifications() const { return notifications_; }

    // Installs recording managers where the module looks for them.
    void installSpies()
    {
        KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
        ui->setLoginMgr(ns::make<SpyLoginMgr>());
        ui->setSecurityMgr(ns::make<SpySecurityMgr>());
        ui->setDirectShareMgr(ns::make<SpyDirectShareMgr>());
        ui->setDownloadMgr(ns::make<SpyDownloadMgr>());
        ui->setCheckUpdateManager(ns::make<SpyCheckUpdateManager>());
        ui->setUserModule(ns::make<SpyUserModule>());
        ui->setAlertMgr(ns::make<SpyAlertMgr>());
        KXLoader* loader = KXLoader::sharedInstance();
        loader->setSipCallHelper(ns::make<SpySIPCallHelper>());
        loader->setImMessageHelper(ns::make<SpyIMMessageHelper>());
        KLLyceonInteractionMgr::setSharedKLLyceonMgr(ns::make<SpyLyceonMgr>());
        KLSipContactMgr::setShareCloudContactMgr(ns::make<SpySipContactMgr>());
        KXPTMediaHelper::setSharedMediaHelper(ns::make<SpyMediaHelper>());
    }

    // Removes a family wrapper (or all of them) from the sink wrapper.
    static KXPTAppSinkWrapper& sinkWrapper() { return *KXPTAppSinkWrapper::sharedInstance(); }

private:
    ns::Ref<ns::Object> observer_;
    std::vector<std::string> posts_;
    std::vector<ns::Notification> notifications_;
    bool inCall_ = false;
};

} // namespace ptuitest
