/*
 * Feeds hand-made video frames to surface views and checks what they report: whose video is shown,
 * where the picture lies, whether it is mirrored, and what was counted or recorded. A frame goes
 * in through renderFrame, and the state read afterwards depends on the last accepted frame
 * together with the view's size, content mode and mirror setting. Clearing removes the picture but
 * keeps the record, while recycling wipes both.
 */
#include "ns/VideoSurfaceView.h"

#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ns::Rect;
using ns::VideoContentMode;
using ns::VideoFrame;
using ns::VideoSurfaceView;

class VideoSurfaceViewTest : public testsupport::ProcessStateTest {
protected:
    // The defaults describe an upright, unmirrored frame at time 0, so a test spells out only what
    // it is about.
    static VideoFrame frame(uint32_t source, int32_t w, int32_t h, int rotation = 0, bool mirrored = false, uint64_t t = 0)
    {
        VideoFrame f;
        f.sourceID = source;
        f.width = w;
        f.height = h;
        f.rotation = rotation;
        f.mirrored = mirrored;
        f.timestamp = t;
        return f;
    }
};

TEST_F(VideoSurfaceViewTest, EachSurfaceShowsTheParticipantItWasLastFed)
{
    auto grid = ns::make<ns::View>(Rect(0, 0, 640, 240));
    auto left = ns::make<VideoSurfaceView>(Rect(0, 0, 320, 240));
    auto right = ns::make<VideoSurfaceView>(Rect(320, 0, 320, 240));
    grid->addSubview(left);
    grid->addSubview(right);
    // Zero stands for no source, both before the first frame and after a clear.
    EXPECT_EQ(left->shownSourceID(), 0u);

    left->renderFrame(frame(16778240, 640, 480, 0, false, 1));
    right->renderFrame(frame(16779264, 640, 480, 0, false, 1));
    // The active speaker moves to the left tile.
    left->renderFrame(frame(16779264, 640, 480, 0, false, 2));
    // The two sources have now swapped tiles, so a surface that stayed bound to its first source
    // would fail the checks below.
    right->renderFrame(frame(16778240, 640, 480, 0, false, 2));

    EXPECT_EQ(left->shownSourceID(), 16779264u);
    EXPECT_EQ(right->shownSourceID(), 16778240u);
    // The window-tree dump names whose video is shown.
    EXPECT_EQ(left->dumpSummary(), "video=16779264");
    // Fatal, because the entries are indexed next; they run from oldest to newest.
    ASSERT_EQ(left->history().size(), 2u);
    EXPECT_EQ(left->history()[0].sourceID, 16778240u);
    EXPECT_EQ(left->history()[1].timestamp, 2u);

    right->clear();
    EXPECT_EQ(right->shownSourceID(), 0u);
    EXPECT_EQ(right->dumpSummary(), "");
    EXPECT_EQ(right->pictureRect(), Rect());
    EXPECT_EQ(right->framesReceived(), 2u) << "the record stays after the video stops";

    // Recycled for another participant, by name as the renderer asks: the
    // record goes too.
    ASSERT_TRUE(left->respondsTo("resetForRecycleUse"));
    EXPECT_TRUE(left->perform("resetForRecycleUse"));
    EXPECT_EQ(left->shownSourceID(), 0u);
    EXPECT_EQ(left->framesReceived(), 0u);
    EXPECT_TRUE(left->history().empty());
    EXPECT_EQ(left->lastFrame(), VideoFrame());
}

TEST_F(VideoSurfaceViewTest, PictureRectFollowsContentModeAndRotation)
{
    struct Case {
        const char* what;
        VideoFrame frame;
        VideoContentMode mode;
        // Worked for 1280 x 720: fit takes the smaller of 320/1280 = 0.25 and 240/720 = 1/3,
        // giving 320 x 180 and a top margin of (240 - 180) / 2 = 30. Fill takes 1/3, so the width
        // is 1280/3 and x is (320 - 1280/3) / 2 = -160/3. A quarter turn swaps the sides first:
        // 720 x 1280 scales by 0.1875 to 135 x 240, with x at 92.5.
        Rect expected;
    };
    // The surface is 320 x 240 (4:3).
    const Case cases[] = {
        {"same aspect fits exactly", frame(1, 640, 480), VideoContentMode::AspectFit, Rect(0, 0, 320, 240)},
        {"wide, fit: letterboxed", frame(1, 1280, 720), VideoContentMode::AspectFit, Rect(0, 30, 320, 180)},
        {"wide, fill: cropped at the sides", frame(1, 1280, 720), VideoContentMode::AspectFill,
         Rect(-160.0 / 3, 0, 1280.0 / 3, 240)},
        {"portrait phone turned, fit: pillarboxed", frame(1, 1280, 720, 90), VideoContentMode::AspectFit,
         Rect(92.5, 0, 135, 240)},
        {"upside down keeps the shape", frame(1, 1280, 720, 180), VideoContentMode::AspectFit, Rect(0, 30, 320, 180)},
        {"portrait turned to landscape, fit", frame(1, 720, 1280, 270), VideoContentMode::AspectFit,
         Rect(0, 30, 320, 180)},
    };
    for (const auto& c : cases) {
        // A new surface for each row keeps the previous row's mode and frame out of the result.
        auto surface = ns::make<VideoSurfaceView>(Rect(0, 0, 320, 240));
        surface->setContentMode(c.mode);
        surface->renderFrame(c.frame);
        Rect r = surface->pictureRect();
        // Compared with a tolerance because the thirds in the fill case have no exact binary form.
        EXPECT_NEAR(r.origin.x, c.expected.origin.x, 1e-9) << c.what;
        EXPECT_NEAR(r.origin.y, c.expected.origin.y, 1e-9) << c.what;
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-9) << c.what;
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-9) << c.what;
    }
}

TEST_F(VideoSurfaceViewTest, MirroringIsTheViewsAgainstTheFramesOwn)
{
    struct Case {
        bool viewMirrored;
        bool frameMirrored;
        bool shownMirrored;
    };
    // The picture is mirrored when exactly one of the two flags is set; when both are, they cancel
    // out.
    const Case cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, false}};
    for (const auto& c : cases) {
        auto preview = ns::make<VideoSurfaceView>(Rect(0, 0, 160, 90));
        preview->setMirrored(c.viewMirrored);
        preview->renderFrame(frame(7, 1280, 720, 0, c.frameMirrored));
        EXPECT_EQ(preview->isPictureMirrored(), c.shownMirrored) << c.viewMirrored << c.frameMirrored;
    }
}

TEST_F(VideoSurfaceViewTest, MalformedFramesAreDroppedWithoutChangingThePicture)
{
    auto surface = ns::make<VideoSurfaceView>(Rect(0, 0, 320, 240));
    surface->renderFrame(frame(5, 640, 480));
    // One fault in each: a zero width, a negative height, and a rotation that is not a quarter
    // turn. They carry source 6, so an accepted one would show up as a change from 5.
    const std::vector<VideoFrame> bad = {frame(6, 0, 480), frame(6, 640, -1), frame(6, 640, 480, 45)};
    for (const auto& f : bad)
        surface->renderFrame(f);

    EXPECT_EQ(surface->shownSourceID(), 5u);
    // Received counts dropped frames too: 1 good + 3 bad = 4. Only the good one enters the
    // history.
    EXPECT_EQ(surface->framesReceived(), 4u);
    EXPECT_EQ(surface->framesDropped(), 3u);
    EXPECT_EQ(surface->history().size(), 1u);

    // Five frames more than the history holds, stamped from 0 to kHistoryLength + 4. The oldest
    // entries must fall out while the newest stays at the back.
    for (uint64_t t = 0; t < VideoSurfaceView::kHistoryLength + 5; ++t)
        surface->renderFrame(frame(5, 640, 480, 0, false, t));
    ASSERT_EQ(surface->history().size(), VideoSurfaceView::kHistoryLength);
    EXPECT_EQ(surface->history().back().timestamp, VideoSurfaceView::kHistoryLength + 4);
}

} // namespace
