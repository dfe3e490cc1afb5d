// The active speaker's large video as a user meets it: black behind the
// video, the low-bandwidth prompt centred above it, the camera menu on a
// right click in a two-person meeting only, full screen on a double click,
// the camera pad's keys only while I steer a camera, and the watermark.
#include "conf_ui_module/video/VideoFixture.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "participants/KXMenuWindowController.h"
#include "share/KLConfSharingWaterMarkView.h"
#include "video/KXConfVideoActiveFrameView.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace confuitest {
namespace activeview {

// Drives the active speaker's view in a running meeting with Ann on screen, and checks what it
// draws, how it answers mouse and keys, and which calls reach the simulated core. SetUp starts the
// meeting, turns Ann's video on and then makes her the speaker; its fatal assertions keep a test
// body from running without a frame view. Drawing tests render one view into a recording context
// and read the fills and texts back. Input tests either post events at a screen position or hand
// an event straight to the frame view.
class ActiveSpeakerViewTest : public VideoTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        startMeeting();
        setVideo(kAnn, true, k720p);
        meetingReady();
        runFor(0.01);
        speaker(kAnn);
        ASSERT_NE(frameView(), nullptr);
        ASSERT_EQ(activeFrame()->getDisplayingUserID(), kAnn);
    }
    KXConfVideoActiveFrameView* frameView() const { return activeFrame() ? activeFrame()->getFrameView() : nullptr; }
    // Calls drawRect directly, so the context records the view's own drawing and not that of its
    // subviews. The context takes the view's flippedness, which keeps the recorded rectangles in
    // the view's own coordinates.
    ns::Ref<ns::GraphicsContext> draw(ns::View& view)
    {
        auto context = ns::GraphicsContext::create(view.bounds().size, view.isFlipped());
        ns::GraphicsContext::Scope scope(context);
        view.drawRect(view.bounds());
        return context;
    }
    ns::Point onScreen(ns::View& view)
    {
        const ns::Rect b = view.bounds();
        return view.convertPointToScreen(ns::Point(b.size.width / 2, b.size.height / 2));
    }
    static ns::Application& app() { return ns::Application::shared(); }
    KXMenuWindowController* menu() const { return KXMenuWindowController::sharedMenuWindowController(); }
};

TEST_F(ActiveSpeakerViewTest, ThePromptIsCentredAboveTheVideo)
{
    struct Case {
        const char* name;
        std::string prompt;
        ns::Rect video;
    };
    const Case cases[] = {
        {"no prompt: only the backdrop", "", ns::Rect(100, 200, 400, 225)},
        {"a prompt over the video", "Ann's network bandwidth is low.", ns::Rect(100, 200, 400, 225)},
        {"a prompt wider than the video", "Ann's network bandwidth is low.", ns::Rect(300, 200, 80, 45)},
    };
    KXConfVideoActiveFrameView* frame = frameView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The prompt must be set before drawing, since the recorded text is taken from this one
        // pass. The same view serves all rows, so the row without a prompt has to stay first to
        // see the view before it has shown one.
        frame->updatePromptString(c.prompt, c.video);
        auto context = draw(*frame);
        const auto fills = context->payloadsOf<ns::DrawOp::FillPath>();
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].path->bounds(), frame->bounds());
        const auto texts = context->payloadsOf<ns::DrawOp::Text>();
        if (c.prompt.empty()) {
            EXPECT_TRUE(texts.empty());
            continue;
        }
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text->string(), c.prompt);
        EXPECT_EQ(texts[0].options, 4u);
        const ns::Rect r = texts[0].rect;
        // Centred on the video (beyond it on both sides when wider) and in
        // the 50-point band above its top edge.
        EXPECT_DOUBLE_EQ(r.origin.x + r.size.width / 2, c.video.origin.x + c.video.size.width / 2);
        // Half of the 50-point band: a video whose top edge is at y = 200 puts the text's centre
        // at y = 175. The smaller y lies above because the frame is flipped.
        EXPECT_DOUBLE_EQ(r.origin.y + r.size.height / 2, c.video.origin.y - 25);
        // Compares two yes/no answers: the text may be wider than the video exactly when the video
        // is under 100 points wide. That means no for the 400-point row and yes for the 80-point
        // row.
        EXPECT_EQ(r.size.width > c.video.size.width, c.video.size.width < 100);
    }
}

TEST_F(ActiveSpeakerViewTest, TheLargeVideoIsBlackUnderneath)
{
    auto context = draw(*activeItem());
    const auto fills = context->payloadsOf<ns::DrawOp::FillPath>();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].path->bounds(), activeItem()->bounds());
}

TEST_F(ActiveSpeakerViewTest, ARightClickOpensTheCameraMenuInATwoPersonMeetingOnly)
{
    core().setAnswer("IRnxConfContext", 0, 125, 1);
    struct Case {
        const char* name;
        bool third;
        bool cameraControl;
        bool opens;
    };
    const Case cases[] = {
        {"two people, camera control", false, true, true},
        {"two people, no camera control", false, false, false},
        {"three people", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Bob is not removed again, so the row with three people has to stay last; a later
        // two-person row would find three.
        if (c.third)
            conf().addUser(kBob, "Bob");
        core().setAnswer("IRnxConfContext", 0, 125, c.cameraControl ? 1 : 0);
        // The menu controller is shared, so a menu left open by the previous row would otherwise
        // be counted for this one.
        menu()->cancelMenuEvent();
        const ns::Point at = onScreen(*activeItem());
        app().postMouseEvent(ns::EventType::RightMouseDown, at, 0, 1);
        app().postMouseEvent(ns::EventType::RightMouseUp, at, 0, 1);
        // The menu may open with a delay. The wait matters for the rows that expect no menu too,
        // as an immediate check would pass before a late one appeared.
        runFor(0.2);
        EXPECT_EQ(menu()->isMenuShowing(), c.opens);
        if (c.opens) {
            EXPECT_TRUE(menu()->isMenuOpeningForUser(kAnn));
        }
    }
    menu()->cancelMenuEvent();
}

TEST_F(ActiveSpeakerViewTest, ADoubleClickEntersFullScreenAndRecordsTheChoice)
{
    KLUserMeetingPreferences* preferences = registry()->userMeetingPreferences();
    ASSERT_NE(preferences, nullptr);
    // Cleared first, so that the true read at the end can only come from the double click.
    preferences->setMeetingMainWindowFullscreenStatusByUser(false);
    ASSERT_FALSE(main()->isFullScreen());
    // The click count of 2 is what makes this single event a double click; no first click is sent.
    auto doubleClick = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, ns::Point(), window(), 0, 2);
    frameView()->mouseDown(*doubleClick);
    runFor(2);
    EXPECT_TRUE(main()->isFullScreen());
    EXPECT_TRUE(preferences->meetingMainWindowFullscreenStatusByUser());
}

TEST_F(ActiveSpeakerViewTest, ArrowKeysReachTheCameraPadOnlyWhileISteerACamera)
{
    auto arrow = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::LeftArrow, "\xef\x9c\x82", window());
    // Counts again from the recorder at each call, so clearCalls() beforehand limits the result to
    // what the next key causes.
    auto moves = [&] { return core().recorder().count("IRnxVideoAPI", 1, 75); };
    // Nobody steers: the key goes on, the camera stays.
    clearCalls();
    frameView()->keyDown(*arrow);
    EXPECT_EQ(moves(), 0u);
    // I steer Ann's movable camera: the pad moves it.
    conf().user(kAnn)->set(16, ns::Array{1, 1, int64_t(k720p), 3, 1, 1, 0x0C});
    core().setAnswer("IRnxVideoAPI", 1, 74, 1);
    auto click = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, ns::Point(), window(), 0, 1);
    // The click gives the frame the keyboard focus, and the recorder is emptied after it, so the
    // moves counted below come from the key alone.
    frameView()->mouseDown(*click);
    EXPECT_EQ(window()->firstResponder(), frameView());
    clearCalls();
    frameView()->keyDown(*arrow);
    EXPECT_GT(moves(), 0u);
}

TEST_F(ActiveSpeakerViewTest, TheWatermarkCoversTheVideoFrontMost)
{
    KXConfVideoActiveFrameView* frame = frameView();
    frame->showWaterMarkView();
    ASSERT_NE(frame->waterMarkView(), nullptr);
    EXPECT_TRUE(frame->isWaterMarkViewShown());
    ASSERT_FALSE(frame->subviews().empty());
    // The last subview is drawn on top, so being at the back of the list means being front-most.
    EXPECT_EQ(frame->subviews().back().get(), frame->waterMarkView());
    EXPECT_EQ(frame->waterMarkView()->frame(), frame->bounds());
    EXPECT_EQ(frame->waterMarkView()->waterMarkString(), KXConfHelper::sharedConfHelper()->getConfidentialWaterMarker());
    frame->hideWaterMarkView();
    EXPECT_FALSE(frame->isWaterMarkViewShown());
    EXPECT_NE(frame->waterMarkView(), nullptr) << "kept for the next time";
    EXPECT_EQ(frame->extraHeightBottomForController().toInt32(), 36);
}

} // namespace activeview
} // namespace confuitest
