// The camera preview before joining, through the real window with the
// simulated camera: the choice kept by the core, joining with or without
// video, a denied camera, cameras coming and going, and leaving while the
// preview shows.
#include "conf_ui_module/video/VideoFixture.h"

#include "alerts/KXLeaveConfConfirmWindowController.h"
#include "frame/loader/KXConfUILoader.h"
#include "video/KLVideoPreviewView.h"
#include "video/KLVideoPreviewWindowController.h"

#include "KCommonUI/KLBackgroundView.h"
#include "KCommonUI/KLBlockView.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "KCommonUI/KLUtil.h"
#include "av/SimulatedCaptureDeviceBackend.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/NotificationCenter.h"
#include "ns/Window.h"

#include <cmath>

namespace confuitest {
namespace videopreview {

// Opens the real preview window from a simulated meeting and compares what the window shows with
// the calls the core recorded. Each test begins with showPreview(), after setting whatever answers
// or permissions the opening has to see, because the window reads them while it comes up. Button
// clicks then go through the window's own controls, and stored() and joins() read back the
// resulting core calls. Camera tests first change the simulated device list and then post the
// notification with camerasChanged(). The controller is looked up afresh through the loader each
// time, so it turns null once the meeting UI is destroyed.
class VideoPreviewTest : public VideoTest {
protected:
    // The meeting asks for the preview before joining.
    void showPreview()
    {
        startMeeting();
        // Both answers have to be in place before the confUI request below, which is what opens
        // the window.
        core().setAnswer("IRnxConfContext", 0, 37, "Me");
        core().setAnswer("IRnxConfContext", 0, 242, 1);
        confUI({"45", "1", "1"});
        // A failed ASSERT returns from this helper alone, so the calling test carries on and may
        // then use a null preview().
        ASSERT_NE(preview(), nullptr);
        ASSERT_TRUE(previewWindow()->isVisible());
    }
    KXConfUILoader* loader() const { return KXConfUILoader::sharedInstance(); }
    KLVideoPreviewWindowController* preview() const { return loader() ? loader()->videoPreviewController() : nullptr; }
    ns::Window* previewWindow() const { return preview() ? preview()->window() : nullptr; }
    // Whether the core draws the camera into the preview.
    bool coreIsPreviewing()
    {
        // False covers three cases: no controller, no surface for the view, or a surface that is
        // not previewing. Tests expecting false therefore check something else about the window as
        // well.
        const simcore::SimVideoSurface* s = preview() ? surface(preview()->videoPreview()) : nullptr;
        return s && s->previewing;
    }
    // What reached the core: the stored choice (video 2.19) and the join (meeting 114).
    std::vector<int64_t> stored() { return firstArguments("IRnxVideoAPI", 2, 19); }
    std::vector<int64_t> joins() { return firstArguments("IRnxConfMgrAPI", 0, 114); }
    // Gives one entry per recorded call, with -1 for a call without arguments. Comparing the
    // result with a one-element vector thus checks the value and also that the call was made
    // exactly once; an empty result means no call since the recorder was last cleared.
    std::vector<int64_t> firstArguments(const char* interface, int base, int slot)
    {
        std::vector<int64_t> out;
        for (const auto& call : core().recorder().callsTo(interface, base, slot))
            out.push_back(call.arguments.empty() ? -1 : call.arguments[0].toInt64());
        return out;
    }
    // Gives an empty string when no camera is left, the same value the controller's cameraID() has
    // when nothing is previewed.
    static std::string defaultCamera()
    {
        auto camera = av::CaptureDevice::defaultDeviceWithMediaType(av::AVMediaTypeVideo);
        return camera ? camera->uniqueID() : std::string();
    }
    // Changes the simulated device list; the window is told separately, through camerasChanged().
    static void plugCamera(const std::string& uid)
    {
        av::CaptureDeviceDescription camera;
        camera.uniqueID = uid;
        camera.localizedName = "USB Camera";
        camera.mediaType = av::AVMediaTypeVideo;
        av::CaptureDevice::simulated()->connect(camera);
    }
    // The device layer reports that the cameras changed.
    void camerasChanged()
    {
        // Pending work runs before the post and not after it, so the tests that check the preview
        // right after this call rely on the notification being handled synchronously.
        runUntilIdle();
        ns::NotificationCenter::defaultCenter().postNotificationName("Noti_Device_cam", nullptr,
                                                                     {{"Param_Device_Info_Ret", 1}});
    }
};

TEST_F(VideoPreviewTest, ShowingPreviewsTheDefaultCameraInTheWindowsLayout)
{
    showPreview();
    ns::Window* w = previewWindow();
    EXPECT_EQ(w->title(), "Video Preview");
    EXPECT_TRUE(coreIsPreviewing());
    // Without this check the comparison below would also pass if both identifiers were empty.
    EXPECT_FALSE(defaultCamera().empty());
    EXPECT_EQ(preview()->cameraID(), defaultCamera());
    EXPECT_EQ(preview()->alwaysShowPreviewButton()->state(), ns::ControlStateValue::On);
    EXPECT_TRUE(preview()->alwaysShowPreviewButton()->isEnabled());
    EXPECT_EQ(preview()->okButton()->title(), "Join with Video");
    EXPECT_EQ(preview()->cancelButton()->title(), "Join without Video");

    // The frames below are valid only after layout has run, so it is forced here.
    w->layoutIfNeeded();
    // The expected numbers follow from a width of 640 with margins of 16: 640 - 2 * 16 = 608, and
    // a 16:9 picture of that width is 608 * 9 / 16 = 342 high.
    const ns::Rect box = preview()->previewContainer()->frame();
    EXPECT_DOUBLE_EQ(box.size.width, 608);
    EXPECT_NEAR(box.size.height, 342, 0.01);
    EXPECT_DOUBLE_EQ(box.origin.x, 16);
    EXPECT_EQ(preview()->videoPreview()->frame().size, box.size);
    EXPECT_EQ(preview()->cornerView()->frame().size, box.size);
    const ns::Rect ok = preview()->okButton()->frame();
    const ns::Rect cancel = preview()->cancelButton()->frame();
    // The buttons are placed from the right: the OK button ends at 640 - 16 = 624, and the cancel
    // button ends 16 points before the OK button starts.
    EXPECT_DOUBLE_EQ(ns::maxX(ok), 640 - 16);
    EXPECT_DOUBLE_EQ(ns::maxX(cancel) + 16, ok.origin.x);
    EXPECT_DOUBLE_EQ(ns::midY(cancel), ns::midY(ok));
    // Each button is its title with 16 points left and right and 8 above
    // and below.
    for (KLButton* button : {preview()->okButton(), preview()->cancelButton()}) {
        SCOPED_TRACE(button->title());
        // Measures the title in the 14-point system font. The size is rounded up before the
        // padding is added, so a title 110.3 wide would need a button of 111 + 32 = 143.
        const ns::Size title =
            ns::AttributedString::create(button->title(), ns::Dict{{ns::FontAttributeName, ns::Font::systemFont(14)}})
                ->size();
        EXPECT_DOUBLE_EQ(button->frame().size.width, std::ceil(title.width) + 32);
        EXPECT_DOUBLE_EQ(button->frame().size.height, std::ceil(title.height) + 16);
    }
    // The window's own background is the framework's.
    ASSERT_NE(w->backgroundColor(), nullptr);
    EXPECT_EQ(w->backgroundColor()->hexString(), klBackgroundColor()->hexString());

    // The corners are painted in the window's colour, even-odd, so only the
    // pieces outside the rounding cover the preview.
    auto context = ns::make<ns::GraphicsContext>();
    {
        // The scope makes the recording context current while drawRect is called directly; the
        // fills are read after it has ended.
        ns::GraphicsContext::Scope scope(context);
        preview()->cornerView()->drawRect(preview()->cornerView()->bounds());
    }
    const auto fills = context->payloadsOf<ns::DrawOp::FillPath>();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].winding, ns::WindingRule::EvenOdd);
    ASSERT_NE(fills[0].path, nullptr);
    EXPECT_EQ(fills[0].path->bounds(), preview()->cornerView()->bounds());
}

// Runs one full meeting per row: set the core's stored choice, open the window, perhaps click the
// box, then join. The stored value is the inverse of the box, because the box says "always show"
// while the core keeps "do not show": a ticked box stores 0, a cleared one stores 1.
TEST_F(VideoPreviewTest, JoiningStoresTheChoiceAndTellsTheCoreWhetherWithVideo)
{
    struct Case {
        const char* name;
        ns::Array coreChoice;  // slot 2.18: [do not show, locked]
        bool boxOn;
        bool boxEnabled;
        bool untick;
        bool withVideo;
        int64_t stored;
    };
    // In the second row the core answers {0, 0}, so the box starts on and enabled; one click turns
    // it off, and joining without video stores 1 and sends a join with 0. In the last row the lock
    // disables the box, and the imposed 1 is stored again unchanged.
    const Case cases[] = {
        {"join with video, box left on", {0, 0}, true, true, false, true, 0},
        {"box turned off, join without video", {0, 0}, true, true, true, false, 1},
        {"the core says do not show: the box starts off and stays so", {1, 0}, false, true, false, true, 1},
        {"an imposed choice cannot be changed", {1, 1}, false, false, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().setAnswer("IRnxVideoAPI", 2, 18, c.coreChoice);
        showPreview();
        ns::Button* box = preview()->alwaysShowPreviewButton();
        EXPECT_EQ(box->state() == ns::ControlStateValue::On, c.boxOn);
        EXPECT_EQ(box->isEnabled(), c.boxEnabled);
        if (c.untick)
            box->performClick();
        // Cleared after the box click, so the calls checked below come from the join button alone.
        core().recorder().clear();
        (c.withVideo ? static_cast<ns::Button*>(preview()->okButton()) : preview()->cancelButton())->performClick();
        EXPECT_EQ(stored(), std::vector<int64_t>{c.stored});
        EXPECT_EQ(joins(), std::vector<int64_t>{c.withVideo ? 1 : 0});
        EXPECT_FALSE(previewWindow()->isVisible());
        EXPECT_FALSE(coreIsPreviewing());
        // The controller outlives the join, but it has let go of its camera.
        EXPECT_TRUE(preview()->cameraID().empty());
        // The next row starts a meeting of its own in showPreview(), so the meeting, the module's
        // state, the bridge and the prepared answers are all dropped first.
        terminate();
        ResetConfUIModuleForTesting();
        KLUIInterfaceBridge::sharedBridge()->resetForTesting();
        core().clearAnswers();
    }
}

TEST_F(VideoPreviewTest, ReturnJoinsWithVideo)
{
    showPreview();
    // Key code 36 with "\r" is the Return key. It goes to the content view as a key equivalent,
    // and a true result means that a view took it.
    auto enter = ns::Event::keyEvent(ns::EventType::KeyDown, 36, "\r", previewWindow());
    EXPECT_TRUE(previewWindow()->contentView()->performKeyEquivalent(*enter));
    EXPECT_EQ(joins(), std::vector<int64_t>{1});
    EXPECT_FALSE(previewWindow()->isVisible());
}

TEST_F(VideoPreviewTest, ADeniedCameraShowsNoPictureButJoiningStillWorks)
{
    // Set before the window opens, because the preview would otherwise start while it is being
    // shown.
    av::CaptureDevice::setAuthorizationStatus(av::AVMediaTypeVideo, av::AuthorizationStatus::Denied);
    showPreview();
    EXPECT_FALSE(coreIsPreviewing());
    EXPECT_FALSE(preview()->videoPreview()->isPreviewing());
    // A camera change finds no running preview to follow.
    const size_t starts = callCount(44);
    camerasChanged();
    EXPECT_EQ(callCount(44), starts);

    preview()->cancelButton()->performClick();
    EXPECT_EQ(joins(), std::vector<int64_t>{0});
    EXPECT_FALSE(previewWindow()->isVisible());
}

TEST_F(VideoPreviewTest, WithoutTheVideoInterfaceTheBoxStaysOnAndOnlyTheJoinReachesTheCore)
{
    // The answer must be set before showPreview(), so that the window already opens without the
    // interface.
    core().setAnswer("IRnxConfMgrAPI", 0, 78, false);
    showPreview();
    EXPECT_EQ(preview()->alwaysShowPreviewButton()->state(), ns::ControlStateValue::On);
    EXPECT_TRUE(preview()->alwaysShowPreviewButton()->isEnabled());
    EXPECT_TRUE(preview()->cameraID().empty());
    EXPECT_EQ(callCount(37), 0u);
    // The click changes the box, yet nothing may be stored on joining; the join itself still goes
    // out with 1.
    preview()->alwaysShowPreviewButton()->performClick();
    preview()->okButton()->performClick();
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(joins(), std::vector<int64_t>{1});
    EXPECT_FALSE(previewWindow()->isVisible());
}

TEST_F(VideoPreviewTest, ThePreviewFollowsCamerasPluggedAndUnplugged)
{
    showPreview();
    // Kept in a variable because the default camera changes once this one is unplugged.
    const std::string builtIn = defaultCamera();
    ASSERT_EQ(preview()->cameraID(), builtIn);

    // Another camera, or the same one named again: nothing restarts.
    plugCamera("usb-cam");
    // Counted after plugging in but before either notification, so a restart caused by one of them
    // would show.
    const size_t starts = callCount(44);
    camerasChanged();
    ns::NotificationCenter::defaultCenter().postNotificationName(KLVideoPreviewWindowController::kNotiSelectedCameraChanged);
    EXPECT_EQ(callCount(44), starts);

    // The camera in use is unplugged: the preview restarts on the other one.
    ASSERT_TRUE(av::CaptureDevice::simulated()->disconnect(builtIn));
    camerasChanged();
    EXPECT_EQ(preview()->cameraID(), "usb-cam");
    // Exactly one more start: switching cameras must not restart the preview twice.
    EXPECT_EQ(callCount(44), starts + 1);
    EXPECT_TRUE(coreIsPreviewing());

    // The last camera goes: the preview stops.
    ASSERT_TRUE(av::CaptureDevice::simulated()->disconnect("usb-cam"));
    camerasChanged();
    EXPECT_TRUE(preview()->cameraID().empty());
    EXPECT_FALSE(coreIsPreviewing());
    // Losing the last camera ends the picture but leaves the window open.
    EXPECT_TRUE(previewWindow()->isVisible());
}

TEST_F(VideoPreviewTest, TheCloseButtonAsksToLeaveAndLeavingEndsThePreview)
{
    showPreview();
    conf().user(kMe)->set(37, 1);  // the host is always asked
    ns::Button* close = previewWindow()->standardWindowButton(ns::WindowButton::Close);
    ASSERT_NE(close, nullptr);
    close->performClick();
    KXLeaveConfConfirmWindowController* confirm = KXLeaveConfConfirmWindowController::sharedLeaveWindow();
    ASSERT_TRUE(confirm->isWindowVisible());
    // Asking is not leaving: until the user confirms, the window stays and the camera keeps
    // running.
    EXPECT_TRUE(previewWindow()->isVisible());
    EXPECT_TRUE(coreIsPreviewing());

    // The button is found by its title among the direct subviews of the confirmation window, so a
    // changed title or a deeper nesting makes the assertion below fail.
    ns::Button* leave = nullptr;
    for (const auto& view : confirm->window()->contentView()->subviews())
        if (auto* button = dynamic_cast<ns::Button*>(view.get()); button && button->title() == "Leave Meeting")
            leave = button;
    ASSERT_NE(leave, nullptr);
    leave->performClick();
    // Gives the leave request time to reach the core before its call is looked for.
    runFor(0.1);
    ASSERT_FALSE(core().recorder().callsTo("IRnxConfMgrAPI", 0, 17).empty());

    // The core reports the meeting left: the meeting UI goes, the preview with it.
    auto keepWindow = ns::protect(previewWindow());
    // The totals are taken just before the teardown and must have grown after it; the comparison
    // allows more than one call of each kind.
    const size_t stops = callCount(45);
    const size_t releases = callCount(68);
    loader()->destroyUI();
    EXPECT_EQ(loader()->videoPreviewController(), nullptr);
    EXPECT_FALSE(keepWindow->isVisible());
    EXPECT_GT(callCount(45), stops) << "the preview stopped";
    EXPECT_GT(callCount(68), releases) << "the core let go of the preview's view";
    // Leaving from the preview must not send a join on the way out.
    EXPECT_TRUE(joins().empty());
}

} // namespace videopreview
} // namespace confuitest
