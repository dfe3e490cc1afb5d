/*
 * Runs the capture device API against its simulated backend and checks three things: which devices
 * are listed, what observers hear when a camera comes or goes, and how permission requests are
 * answered. Work is queued rather than done at once, so a test acts, calls runUntilIdle(), and
 * then looks at the results. Permission answers pass through request(), which notes the thread
 * they came on and hops to the main loop to append them to answers_. Authorization is tracked per
 * media type, and a test drives it either through the simulated prompt or by setting the status
 * directly.
 */
#include "av/CaptureDevice.h"

#include "av/SimulatedCaptureDeviceBackend.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/Thread.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using av::AuthorizationStatus;
using av::CaptureDevice;

struct Answer {
    bool granted = false;
    bool onMain = true;
};

class CaptureDeviceTest : public testsupport::VirtualTimeTest {
protected:
    // Dereferenced without a check, so the simulated backend has to be the one in use when a test
    // calls this.
    av::SimulatedCaptureDeviceBackend& sim() { return *CaptureDevice::simulated(); }

    // Asks for access; the answer is carried back to the main loop, as a
    // caller must do, and recorded with the thread it arrived on.
    void request(const char* mediaType)
    {
        CaptureDevice::requestAccessForMediaType(mediaType, [this](bool granted) {
            // Sampled here, before the hop, because inside the main loop's block it would be true
            // whatever thread the answer came on.
            bool onMain = ns::Thread::isMainThread();
            // Appending on the main loop means answers_ is touched by one thread and needs no
            // lock. The block holds a plain this, so it has to run before the fixture goes away;
            // tests drain it with runUntilIdle().
            ns::RunLoop::main().async([this, granted, onMain] { answers_.push_back({granted, onMain}); });
        });
    }

    static av::CaptureDeviceDescription usbCamera()
    {
        av::CaptureDeviceDescription d;
        d.uniqueID = "usb-cam-7";
        d.localizedName = "USB Camera";
        d.mediaType = av::AVMediaTypeVideo;
        d.position = av::CaptureDevicePosition::Unspecified;
        // The order matters: the first entry is the format a newly connected camera starts with,
        // which is why a test expects width 1920 before it sets anything.
        d.formats = {{1920, 1080, 1, 30}, {1280, 720, 1, 60}};
        return d;
    }

    // Grows over a whole test in order of arrival, so the expected sizes are running totals and
    // not counts per request.
    std::vector<Answer> answers_;
};

TEST_F(CaptureDeviceTest, DevicesHavePositionsAndFormatsAndTheDefaultComesFirst)
{
    sim().connect(usbCamera());
    auto cameras = CaptureDevice::devicesWithMediaType(av::AVMediaTypeVideo);
    // The list shows the new camera without the loop having run. The other entry is the simulated
    // front camera, which stays the default after the USB one joins.
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0], CaptureDevice::defaultDeviceWithMediaType(av::AVMediaTypeVideo));
    EXPECT_EQ(cameras[0]->position(), av::CaptureDevicePosition::Front);
    EXPECT_EQ(cameras[1]->uniqueID(), "usb-cam-7");
    EXPECT_EQ(cameras[1]->position(), av::CaptureDevicePosition::Unspecified);

    auto microphones = CaptureDevice::devicesWithMediaType(av::AVMediaTypeAudio);
    ASSERT_EQ(microphones.size(), 1u);
    EXPECT_TRUE(microphones[0]->hasMediaType(av::AVMediaTypeAudio));

    auto usb = cameras[1];
    EXPECT_EQ(usb->activeFormat().width, 1920);
    EXPECT_TRUE(usb->setActiveFormat({1280, 720, 1, 60}));
    // A refused format leaves the previous one active, so the height read next is still 720 and
    // not 480.
    EXPECT_FALSE(usb->setActiveFormat({640, 480, 1, 30})) << "a format the device does not offer";
    EXPECT_EQ(usb->activeFormat().height, 720);
}

TEST_F(CaptureDeviceTest, ACameraUnpluggedWhileInUseIsToldOnTheMainLoopAndKeepsItsObject)
{
    sim().connect(usbCamera());
    // Lets the news of this first connection go out before the observers exist, so that heard
    // later holds the disconnection alone.
    runUntilIdle();
    ns::Ref<CaptureDevice> inUse = CaptureDevice::deviceWithUniqueID("usb-cam-7");
    ASSERT_TRUE(inUse);

    std::vector<std::pair<std::string, ns::Ref<ns::Object>>> heard;
    std::vector<ns::Ref<ns::Object>> tokens;
    for (const char* name : {av::AVCaptureDeviceWasConnectedNotification, av::AVCaptureDeviceWasDisconnectedNotification})
        tokens.push_back(ns::NotificationCenter::defaultCenter().addObserverForName(name, nullptr, [&](const ns::Notification& n) {
            // Takes a reference so the object can still be compared after the notification is
            // gone; a notification without an object is recorded as an empty reference.
            heard.emplace_back(n.name(), n.object() ? ns::protect(n.object()) : ns::Ref<ns::Object>());
        }));

    ASSERT_TRUE(sim().disconnect("usb-cam-7"));
    // Disconnecting queues the notification; no observer runs inside the call itself.
    EXPECT_TRUE(heard.empty());
    runUntilIdle();

    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, av::AVCaptureDeviceWasDisconnectedNotification);
    EXPECT_EQ(heard[0].second, inUse) << "the device the caller holds";
    EXPECT_FALSE(inUse->isConnected());
    EXPECT_FALSE(CaptureDevice::deviceWithUniqueID("usb-cam-7"));
    EXPECT_EQ(CaptureDevice::devicesWithMediaType(av::AVMediaTypeVideo).size(), 1u);

    sim().connect(usbCamera());
    runUntilIdle();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].first, av::AVCaptureDeviceWasConnectedNotification);
    // Reconnecting under the same unique ID brings back the object the caller already holds
    // instead of making a second one.
    EXPECT_EQ(heard[1].second, inUse);
    EXPECT_TRUE(inUse->isConnected());
}

TEST_F(CaptureDeviceTest, DeniedThenGrantedInSettings)
{
    sim().setPromptAnswer(av::AVMediaTypeAudio, false);
    request(av::AVMediaTypeAudio);
    runUntilIdle();

    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_FALSE(answers_[0].granted);
    EXPECT_FALSE(answers_[0].onMain) << "the answer arrives off the main thread";
    EXPECT_EQ(CaptureDevice::authorizationStatusForMediaType(av::AVMediaTypeAudio), AuthorizationStatus::Denied);
    EXPECT_EQ(CaptureDevice::authorizationStatusForMediaType(av::AVMediaTypeVideo), AuthorizationStatus::NotDetermined);

    // Asked again: no prompt, the same answer.
    request(av::AVMediaTypeAudio);
    runUntilIdle();
    ASSERT_EQ(answers_.size(), 2u);
    EXPECT_FALSE(answers_[1].granted);
    EXPECT_FALSE(answers_[1].onMain);
    EXPECT_EQ(sim().promptsShown(av::AVMediaTypeAudio), 1);

    // The user allows it in the system's settings.
    CaptureDevice::setAuthorizationStatus(av::AVMediaTypeAudio, AuthorizationStatus::Authorized);
    request(av::AVMediaTypeAudio);
    runUntilIdle();
    ASSERT_EQ(answers_.size(), 3u);
    EXPECT_TRUE(answers_[2].granted);
    EXPECT_EQ(sim().promptsShown(av::AVMediaTypeAudio), 1);
}

TEST_F(CaptureDeviceTest, RequestsWhileThePromptIsUpShareOneAnswer)
{
    // No value means the prompt stays open until answerPrompts() is called, which lets several
    // requests pile up behind it.
    sim().setPromptAnswer(av::AVMediaTypeVideo, std::nullopt);
    request(av::AVMediaTypeVideo);
    request(av::AVMediaTypeVideo);
    // An empty handler is accepted and joins the same prompt; it records nothing, so two answers
    // are expected from three requests.
    CaptureDevice::requestAccessForMediaType(av::AVMediaTypeVideo, {});
    runUntilIdle();
    EXPECT_TRUE(answers_.empty()) << "the user has not answered";
    EXPECT_EQ(sim().promptsShown(av::AVMediaTypeVideo), 1);
    EXPECT_EQ(CaptureDevice::authorizationStatusForMediaType(av::AVMediaTypeVideo), AuthorizationStatus::NotDetermined);

    sim().answerPrompts(av::AVMediaTypeVideo, true);
    runUntilIdle();
    ASSERT_EQ(answers_.size(), 2u);
    for (const auto& a : answers_) {
        EXPECT_TRUE(a.granted);
        EXPECT_FALSE(a.onMain);
    }
    EXPECT_EQ(CaptureDevice::authorizationStatusForMediaType(av::AVMediaTypeVideo), AuthorizationStatus::Authorized);
}

TEST_F(CaptureDeviceTest, RestrictedIsNeverPromptedAndAnswersNo)
{
    CaptureDevice::setAuthorizationStatus(av::AVMediaTypeVideo, AuthorizationStatus::Restricted);
    request(av::AVMediaTypeVideo);
    runUntilIdle();
    ASSERT_EQ(answers_.size(), 1u);
    EXPECT_FALSE(answers_[0].granted);
    EXPECT_EQ(sim().promptsShown(av::AVMediaTypeVideo), 0);
    EXPECT_EQ(CaptureDevice::authorizationStatusForMediaType(av::AVMediaTypeVideo), AuthorizationStatus::Restricted);
}

} // namespace
