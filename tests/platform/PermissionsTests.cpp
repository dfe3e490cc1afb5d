// Privacy permissions: accessibility trust and its prompt through the twin
// (never waiting for the user, the answer remembered), the four kinds'
// states through their homes, and the desktop session's trust.
#include "ns/Permissions.h"
#include "ns/RunLoop.h"
#include "ns/SimulatedPermissionsBackend.h"
#include "ns/SimulatedWindowListBackend.h"
#include "ns/SystemPermissionsBackend.h"
#include "ns/WindowList.h"
#include "av/SimulatedCaptureDeviceBackend.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <optional>

namespace permissions_tests {

using av::AuthorizationStatus;
using ns::PermissionKind;
using ns::Permissions;

// In virtual time, so that a run until idle waits for the answers the
// capture devices give from their own threads.
class PermissionsTest : public testsupport::VirtualTimeTest {
protected:
    ns::SimulatedPermissionsBackend& twin()
    {
        auto* sim = Permissions::simulated();
        EXPECT_NE(sim, nullptr);
        return *sim;
    }
};

TEST_F(PermissionsTest, TheTrustPromptNeverWaitsAndItsAnswerIsRemembered)
{
    auto& sim = twin();
    EXPECT_FALSE(Permissions::isProcessTrusted());
    EXPECT_FALSE(Permissions::isProcessTrustedWithOptions(false));
    EXPECT_EQ(sim.promptsShown(), 0) << "asking without the prompt shows none";
    EXPECT_EQ(Permissions::authorizationStatus(PermissionKind::Accessibility), AuthorizationStatus::NotDetermined);

    // Left on screen: the call returns at once, untrusted; asking again adds no prompt.
    EXPECT_FALSE(Permissions::isProcessTrustedWithOptions(true));
    EXPECT_FALSE(Permissions::isProcessTrustedWithOptions(true));
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(sim.isPromptShowing());
    EXPECT_EQ(sim.promptsShown(), 1);

    EXPECT_TRUE(sim.answerPrompt(false));
    EXPECT_FALSE(sim.answerPrompt(true)) << "no prompt is on screen any more";
    EXPECT_EQ(Permissions::authorizationStatus(PermissionKind::Accessibility), AuthorizationStatus::Denied);

    // An answer given in advance comes after the asking call has returned.
    sim.setPromptAnswer(true);
    EXPECT_FALSE(Permissions::isProcessTrustedWithOptions(true));
    EXPECT_FALSE(Permissions::isProcessTrusted());
    ns::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(Permissions::isProcessTrusted());
    EXPECT_EQ(sim.promptsShown(), 2);
    EXPECT_EQ(Permissions::authorizationStatus(PermissionKind::Accessibility), AuthorizationStatus::Authorized);
    EXPECT_TRUE(Permissions::isProcessTrustedWithOptions(true));
    EXPECT_EQ(sim.promptsShown(), 2) << "a trusted process sees no prompt";

    Permissions::resetForTesting();
    EXPECT_FALSE(Permissions::isProcessTrusted()) << "the next test starts undecided";
}

TEST_F(PermissionsTest, EveryKindAnswersFromItsHomeAndRequestsCompleteOnTheMainLoop)
{
    auto* capture = av::CaptureDevice::simulated();
    auto* windows = ns::WindowList::simulated();
    ASSERT_TRUE(capture && windows);
    capture->setPromptAnswer(av::AVMediaTypeAudio, true);
    capture->setPromptAnswer(av::AVMediaTypeVideo, false);
    windows->setScreenCaptureAccess(false);
    twin().setPromptAnswer(true);

    const struct {
        PermissionKind kind;
        AuthorizationStatus before;
        bool granted;  // what the request reports
        AuthorizationStatus after;
    } cases[] = {
        {PermissionKind::Microphone, AuthorizationStatus::NotDetermined, true, AuthorizationStatus::Authorized},
        {PermissionKind::Camera, AuthorizationStatus::NotDetermined, false, AuthorizationStatus::Denied},
        // A grant of these two takes effect once the setting changed, not at the prompt.
        {PermissionKind::ScreenRecording, AuthorizationStatus::Denied, false, AuthorizationStatus::Denied},
        {PermissionKind::Accessibility, AuthorizationStatus::NotDetermined, false, AuthorizationStatus::Authorized},
    };
    for (const auto& c : cases) {
        const char* name = ns::permissionKindName(c.kind);
        EXPECT_EQ(ns::permissionKindNamed(name), c.kind);
        EXPECT_EQ(Permissions::authorizationStatus(c.kind), c.before) << name;
        std::optional<bool> heard;
        Permissions::requestAccess(c.kind, [&heard](bool granted) { heard = granted; });
        EXPECT_FALSE(heard) << name << ": the completion never runs inside the request";
        ns::RunLoop::main().runUntilIdle();
        EXPECT_EQ(heard, c.granted) << name;
        EXPECT_EQ(Permissions::authorizationStatus(c.kind), c.after) << name;
    }
    EXPECT_EQ(capture->promptsShown(av::AVMediaTypeAudio), 1);
    EXPECT_FALSE(ns::permissionKindNamed("contacts"));

    windows->setScreenCaptureAccess(true);
    EXPECT_EQ(Permissions::authorizationStatus(PermissionKind::ScreenRecording), AuthorizationStatus::Authorized);
    Permissions::requestAccess(PermissionKind::Microphone, {});  // an empty completion is allowed
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(capture->promptsShown(av::AVMediaTypeAudio), 1) << "a decided kind shows no prompt";
}

TEST_F(PermissionsTest, TheDesktopSessionDecidesTrust)
{
    using Environment = std::map<std::string, std::string>;
    const struct {
        Environment environment;
        bool trusted;
    } cases[] = {
        {{{"XDG_SESSION_TYPE", "x11"}, {"DISPLAY", ":0"}}, true},
        {{{"DISPLAY", ":1"}}, true},
        {{{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}}, false},
        {{{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, false},
        {{{"XDG_SESSION_TYPE", "tty"}}, false},
        {{}, false},
    };
    for (const auto& c : cases) {
        Permissions::setBackend(std::make_shared<ns::SystemPermissionsBackend>(c.environment));
        EXPECT_EQ(Permissions::isProcessTrustedWithOptions(true), c.trusted) << c.environment.size();
        EXPECT_EQ(Permissions::authorizationStatus(PermissionKind::Accessibility),
                  c.trusted ? AuthorizationStatus::Authorized : AuthorizationStatus::NotDetermined);
    }
    Permissions::setBackend(Permissions::makeSystemBackend());
    EXPECT_EQ(Permissions::simulated(), nullptr);
    Permissions::isProcessTrustedWithOptions(true);  // no system prompt: returns at once either way
}

} // namespace permissions_tests
