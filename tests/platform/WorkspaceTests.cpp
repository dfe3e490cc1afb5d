/*
 * Drives the shared workspace against a recording backend and checks both sides: what the caller
 * gets back and what the backend was asked to do. The fixture resets the singleton, takes its
 * recorder and registers two applications; the tests then open URLs and files, launch and control
 * applications, or look up scheme handlers. Refused requests must leave no recorded event, so
 * several tests finish by checking the event list. The recorder also keeps the simulated running
 * applications, which decide what is frontmost.
 */
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/Workspace.h"

#include "support/TempFolder.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

using Kind = ns::WorkspaceEvent::Kind;

class WorkspaceTest : public testsupport::ProcessStateTest {
protected:
    void SetUp() override
    {
        ProcessStateTest::SetUp();
        // The workspace is a single shared object, so what an earlier test left in it has to go
        // before the recorder is fetched and the applications are registered.
        workspace.resetForTesting();
        recorder = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(workspace.backend());
        // A null cast means the reset did not install a recorder; the fatal assertion then keeps
        // the test body from dereferencing it.
        ASSERT_TRUE(recorder);
        workspace.registerApplication({"com.example.viewer", "/opt/viewer/bin/viewer", "Viewer"});
        workspace.registerApplication({"com.example.editor", "/opt/editor/editor", ""});
    }

    ns::Workspace& workspace = ns::Workspace::shared();
    ns::Ref<ns::RecordingWorkspaceBackend> recorder;
    testsupport::TempFolder dir;
};

TEST_F(WorkspaceTest, OpensURLsWithASchemeAndRefusesAnythingElse)
{
    // After its first letter a scheme may hold digits, plus, minus and dot, as x-app+v1.2 does; no
    // // is needed after the colon.
    for (const char* url : {"https://example.com/a?b=c#d", "mailto:someone@example.com", "x-app+v1.2:open"})
        EXPECT_TRUE(workspace.openURL(url)) << url;
    EXPECT_EQ(recorder->openedURLs(),
              (std::vector<std::string>{"https://example.com/a?b=c#d", "mailto:someone@example.com", "x-app+v1.2:open"}));

    // These fail for different reasons: no scheme at all, a scheme that starts with a digit or a
    // dash, nothing after the colon (http:), or a blank or line break inside the text.
    const char* refused[] = {"", "example.com", "://host", "1http://host", "-o:x", "http:", "ht tp://a",
                             "http://a b", "http://a\nb", "/etc/passwd", "--help"};
    for (const char* url : refused) {
        ns::Error error;
        EXPECT_FALSE(workspace.openURL(url, &error)) << url;
        EXPECT_TRUE(error.isPOSIX(EINVAL)) << url;
    }
    EXPECT_EQ(recorder->openedURLs().size(), 3u);
}

TEST_F(WorkspaceTest, OpensOnlyExistingAbsoluteFiles)
{
    std::string file = dir.write("report.pdf", "%PDF");
    ASSERT_TRUE(workspace.openFile(file));
    ASSERT_TRUE(workspace.openFile(file, "com.example.viewer"));

    struct Case {
        std::string path;
        int code;
    };
    // The explicit length 8 keeps the NUL and the b after it; without it the string would stop at
    // /tmp/a and the case would test an ordinary path. Malformed paths give EINVAL, while a
    // well-formed path to nothing gives ENOENT.
    const Case refused[] = {
        {"", EINVAL},
        {"-rf", EINVAL},
        {"--version", EINVAL},
        {"report.pdf", EINVAL},
        {std::string("/tmp/a\0b", 8), EINVAL},
        {dir / "missing.pdf", ENOENT},
    };
    for (const auto& c : refused) {
        ns::Error error;
        EXPECT_FALSE(workspace.openFile(c.path, &error)) << c.path;
        EXPECT_TRUE(error.isPOSIX(c.code)) << c.path << ": " << error.description();
    }
    ns::Error error;
    EXPECT_FALSE(workspace.openFile(file, "com.example.unknown", &error));
    EXPECT_TRUE(error.isPOSIX(ENOENT));

    auto events = recorder->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::OpenFile);
    EXPECT_EQ(events[0].target, file);
    EXPECT_EQ(events[0].bundleIdentifier, "");
    EXPECT_EQ(events[1].bundleIdentifier, "com.example.viewer");
    EXPECT_EQ(events[1].arguments, std::vector<std::string>{"/opt/viewer/bin/viewer"});
}

TEST_F(WorkspaceTest, LaunchResolvesIdentifiersAndPathsThroughTheRegistry)
{
    ns::Error error;
    auto viewer = workspace.launchApplication("com.example.viewer", {"--open", "a b"}, {{"LANG", "C"}}, &error);
    ASSERT_TRUE(viewer) << error.message;
    EXPECT_EQ(viewer->bundleIdentifier(), "com.example.viewer");
    EXPECT_EQ(viewer->executablePath(), "/opt/viewer/bin/viewer");
    EXPECT_EQ(viewer->localizedName(), "Viewer");
    EXPECT_GT(viewer->processIdentifier(), 0);

    auto byPath = workspace.launchApplication("/opt/editor/editor");
    ASSERT_TRUE(byPath);
    EXPECT_EQ(byPath->bundleIdentifier(), "com.example.editor");
    EXPECT_EQ(byPath->localizedName(), "editor");
    // An absolute path that nobody registered still launches, with an empty identifier and a name
    // taken from the last path component.
    auto unknown = workspace.launchApplication("/usr/local/bin/tool");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->bundleIdentifier(), "");
    EXPECT_EQ(unknown->localizedName(), "tool");
    EXPECT_NE(unknown->processIdentifier(), byPath->processIdentifier());

    auto events = recorder->events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::Launch);
    EXPECT_EQ(events[0].target, "/opt/viewer/bin/viewer");
    EXPECT_EQ(events[0].arguments, (std::vector<std::string>{"--open", "a b"}));
    EXPECT_EQ(events[0].environment, (std::map<std::string, std::string>{{"LANG", "C"}}));
    EXPECT_EQ(events[0].processIdentifier, viewer->processIdentifier());

    EXPECT_EQ(workspace.urlForApplicationWithBundleIdentifier("com.example.viewer"), "/opt/viewer/bin/viewer");
    workspace.unregisterApplication("com.example.viewer");
    EXPECT_FALSE(workspace.urlForApplicationWithBundleIdentifier("com.example.viewer"));
    EXPECT_FALSE(workspace.launchApplication("com.example.viewer", {}, {}, &error));
    EXPECT_TRUE(error.isPOSIX(ENOENT));
}

TEST_F(WorkspaceTest, LaunchRefusesMalformedRequests)
{
    struct Case {
        const char* why;
        std::string application;
        std::vector<std::string> arguments;
        std::map<std::string, std::string> environment;
        int code;
    };
    // A relative path is reported as not found, like an unknown identifier, whereas malformed
    // arguments or variables are invalid. An = is refused in a variable name because NAME=value
    // entries split at the first one: A=B with value x would read back as A with value B=x.
    const Case cases[] = {
        {"no application", "", {}, {}, EINVAL},
        {"relative path", "bin/viewer", {}, {}, ENOENT},
        {"NUL in argument", "com.example.viewer", {std::string("a\0b", 3)}, {}, EINVAL},
        {"empty variable name", "com.example.viewer", {}, {{"", "x"}}, EINVAL},
        {"= in variable name", "com.example.viewer", {}, {{"A=B", "x"}}, EINVAL},
    };
    for (const auto& c : cases) {
        ns::Error error;
        EXPECT_FALSE(workspace.launchApplication(c.application, c.arguments, c.environment, &error)) << c.why;
        EXPECT_TRUE(error.isPOSIX(c.code)) << c.why << ": " << error.description();
    }
    EXPECT_TRUE(recorder->events().empty());
}

TEST_F(WorkspaceTest, RunningApplicationsFollowLaunchActivationAndTermination)
{
    // Staging puts the application in the running list without recording a launch; the fixed 4242
    // makes its entries recognisable in the process identifiers checked at the end.
    auto staged = recorder->addRunningApplication({"com.example.viewer", "/opt/viewer/bin/viewer", "Viewer"}, true, 4242);
    EXPECT_EQ(workspace.frontmostApplication(), staged);
    EXPECT_TRUE(staged->isActive());

    // A launch starts a second instance of the same identifier instead of returning the staged
    // one, and takes the front from it.
    auto launched = workspace.launchApplication("com.example.viewer");
    ASSERT_TRUE(launched);
    EXPECT_EQ(workspace.frontmostApplication(), launched);
    EXPECT_FALSE(staged->isActive());
    EXPECT_EQ(workspace.runningApplicationsWithBundleIdentifier("com.example.viewer"),
              (std::vector<ns::Ref<ns::RunningApplication>>{staged, launched}));
    EXPECT_TRUE(workspace.runningApplicationsWithBundleIdentifier("com.example.editor").empty());

    EXPECT_TRUE(staged->activate());
    EXPECT_TRUE(staged->isActive());
    // Hiding the active application leaves nothing frontmost; the launched one, though still
    // running, is not promoted.
    EXPECT_TRUE(staged->hide());
    EXPECT_TRUE(staged->isHidden());
    EXPECT_FALSE(workspace.frontmostApplication());
    EXPECT_TRUE(staged->activate());
    EXPECT_FALSE(staged->isHidden());

    EXPECT_TRUE(launched->terminate());
    EXPECT_TRUE(launched->isTerminated());
    // A terminated application refuses further requests, and these two refusals are absent from
    // the list of events below.
    EXPECT_FALSE(launched->terminate());
    EXPECT_FALSE(launched->activate());
    EXPECT_TRUE(staged->forceTerminate());
    EXPECT_FALSE(workspace.frontmostApplication());
    EXPECT_TRUE(workspace.runningApplicationsWithBundleIdentifier("com.example.viewer").empty());

    std::vector<Kind> kinds;
    std::vector<int> pids;
    for (const auto& e : recorder->events()) {
        kinds.push_back(e.kind);
        pids.push_back(e.processIdentifier);
    }
    int p = launched->processIdentifier();
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::Launch, Kind::Activate, Kind::Hide, Kind::Activate, Kind::Terminate,
                                        Kind::ForceTerminate}));
    EXPECT_EQ(pids, (std::vector<int>{p, 4242, 4242, 4242, p, 4242}));
}

TEST_F(WorkspaceTest, StagedApplicationsCanQuitByThemselves)
{
    auto app = recorder->addRunningApplication({"com.example.editor", "/opt/editor/editor", "Editor"}, true);
    // Simulates an application exiting on its own: the handle the test still holds turns
    // terminated and inactive, yet no Terminate event appears because nobody asked for it.
    recorder->removeRunningApplication(app);
    EXPECT_TRUE(app->isTerminated());
    EXPECT_FALSE(app->isActive());
    EXPECT_FALSE(workspace.frontmostApplication());
    EXPECT_TRUE(recorder->allRunningApplications().empty());
    EXPECT_TRUE(recorder->events().empty());
}

TEST_F(WorkspaceTest, AnInjectedFailureReachesTheCallerAndIsNotRecorded)
{
    std::string file = dir.write("a.txt", "a");
    // The requests below are valid (the file exists and the viewer is registered), so it is the
    // backend's failure that comes back. It stays in force for all three calls until it is cleared
    // with nullopt.
    recorder->setFailure(ns::Error{std::string(ns::kPOSIXErrorDomain), EACCES, "denied"});
    ns::Error error;
    EXPECT_FALSE(workspace.openURL("https://example.com", &error));
    EXPECT_EQ(error.message, "denied");
    EXPECT_FALSE(workspace.openFile(file, &error));
    EXPECT_FALSE(workspace.launchApplication("com.example.viewer", {}, {}, &error));
    EXPECT_TRUE(error.isPOSIX(EACCES));
    EXPECT_TRUE(recorder->events().empty());
    EXPECT_TRUE(recorder->allRunningApplications().empty());

    recorder->setFailure(std::nullopt);
    EXPECT_TRUE(workspace.openURL("https://example.com"));
}

} // namespace

namespace {

TEST_F(WorkspaceTest, SchemeHandlersListOnlyRegisteredApplicationsDefaultFirst)
{
    EXPECT_TRUE(workspace.applicationsToOpenURL("viewer-app://open").empty());
    // Scheme matching ignores case, so VIEWER-app finds Viewer-App. Of the three identifiers,
    // com.example.gone has no registration and is dropped; the other two keep the order given, the
    // first being the default.
    workspace.setHandlersForURLScheme("Viewer-App", {"com.example.gone", "com.example.editor", "com.example.viewer"});
    std::vector<std::string> found;
    for (const ns::ApplicationInfo& info : workspace.applicationsToOpenURL("VIEWER-app://open?x=1"))
        found.push_back(info.bundleIdentifier);
    EXPECT_EQ(found, (std::vector<std::string>{"com.example.editor", "com.example.viewer"}));
    EXPECT_TRUE(workspace.applicationsToOpenURL("viewer-app open").empty());
    EXPECT_TRUE(workspace.applicationsToOpenURL("other://open").empty());

    workspace.setHandlersForURLScheme("viewer-app", {});
    EXPECT_TRUE(workspace.applicationsToOpenURL("viewer-app://open").empty());
    // A handler is put back first, so the empty answer afterwards is the work of the reset.
    workspace.setHandlersForURLScheme("viewer-app", {"com.example.viewer"});
    workspace.resetForTesting();
    EXPECT_TRUE(workspace.applicationsToOpenURL("viewer-app://open").empty());
}

} // namespace
