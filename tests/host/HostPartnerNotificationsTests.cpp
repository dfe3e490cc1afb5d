// What the host application tells the modules for the partner application
// (a meeting waiting for its host, quitting) reaches the partner as the
// module's replies, end to end through the real module.
#include "HostTestFixture.h"
#include "ScenarioHostSteps.h"

#include "ns/Application.h"
#include "ns/NotificationCenter.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/Workspace.h"

#include <algorithm>

namespace hosttest {
namespace {

constexpr char kPartner[] = "com.lyceon.communicator";

class HostPartnerNotificationsTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        ns::Workspace::shared().resetForTesting();
    }
    void TearDown() override
    {
        HostTest::TearDown();
        ns::Workspace::shared().resetForTesting();
    }

    // Starts the host with the partner installed as the handler of its
    // reply scheme, and the module's partner manager made by a partner event.
    void startWithPartner()
    {
        ns::Workspace& workspace = ns::Workspace::shared();
        workspace.registerApplication({kPartner, "/bin/true", "Partner"});
        workspace.setHandlersForURLScheme("lyceoncommunicator", {kPartner});
        std::string error;
        ASSERT_TRUE(app().start(realModuleOptions(), error)) << error;
        ASSERT_TRUE(app().core().fireEvent("partner-meeting-status", {"0", "0"}, error)) << error;
    }
    static std::vector<std::string> opened()
    {
        auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        return backend ? backend->openedURLs() : std::vector<std::string>{};
    }
    static size_t countOf(const std::vector<std::string>& urls, const std::string& url)
    {
        return size_t(std::count(urls.begin(), urls.end(), url));
    }
};

TEST_F(HostPartnerNotificationsTest, AMeetingWaitingForItsHostIsReportedToThePartner)
{
    startWithPartner();
    std::string error;
    ASSERT_TRUE(host::scenarioHostNotify({"waiting-for-host", "845123456"}, error)) << error;
    EXPECT_EQ(countOf(opened(), "lyceoncommunicator://conferenceState?JoiningBeforeHost=true&ID=845123456"), 1u);
    // Words the step does not take are refused, posting nothing.
    for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
             {"waiting-for-host"}, {"waiting-for-host", "x"}, {"waiting-for-host", "-1"}, {"nothing"}}) {
        EXPECT_FALSE(host::scenarioHostNotify(words, error));
    }
    EXPECT_EQ(opened().size(), 1u);
}

TEST_F(HostPartnerNotificationsTest, QuittingAsksThePartnerToExitOnce)
{
    startWithPartner();
    ns::NotificationCenter::defaultCenter().postNotificationName(ns::ApplicationWillTerminateNotification);
    EXPECT_EQ(countOf(opened(), "lyceoncommunicator://exit"), 1u);
    EXPECT_NE(output().find("host: the application terminates"), std::string::npos);
    // Shutting down afterwards does not say it again.
    app().shutdown();
    EXPECT_EQ(countOf(opened(), "lyceoncommunicator://exit"), 1u);
}

TEST_F(HostPartnerNotificationsTest, ShutdownTellsTheModulesBeforeTheirLastMessage)
{
    startWithPartner();
    app().shutdown();
    EXPECT_EQ(countOf(opened(), "lyceoncommunicator://exit"), 1u);
}

} // namespace
} // namespace hosttest
