// A video tile as a user meets it in a real meeting: its overlay buttons by
// role and state as the pointer moves over it, their titles, sizes and
// places, the per-user menu on a click, pinning on a double click, and a
// tile dragged with its window that does neither.
#include "conf_ui_module/video/VideoFixture.h"

#include "frame/helpers/KXConfHelper.h"
#include "participants/KXMenuWindowController.h"
#include "video/KLConfWallVideoView.h"
#include "video/KLPinVideoMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "KCommonUI/KLButtons.h"
#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Window.h"
#include "simcore/CallRecorder.h"

#include <string>
#include <vector>

namespace confuitest {
namespace basetile {

class BaseVideoViewTest : public VideoTest {
protected:
    void SetUp() override
    {
        VideoTest::SetUp();
        startReadyMeeting();
        speaker(kAnn);
    }
    void TearDown() override
    {
        if (tile_) {
            tile_->cleanup();
            tile_->removeFromSuperview();
            tile_.reset();
        }
        VideoTest::TearDown();
    }
    // A gallery cell of Bob's, front-most in the meeting window.
    KLConfWallVideoView* showTile(ns::Rect cell = ns::Rect(200, 200, 320, 180), uint32_t user = kBob)
    {
        tile_ = ns::make<KLConfWallVideoView>(cell);
        tile_->initWithUserID(user);
        window()->contentView()->addSubview(tile_);
        runFor(0);
        return tile_.get();
    }
    void setRole(uint32_t user, bool host) { conf().user(user)->set(37, host ? 1 : 0); }
    void setHand(uint32_t user, bool raised) { conf().user(user)->set(55, raised ? 1 : 0); }
    ns::Point centreOnScreen() const
    {
        const ns::Rect b = tile_->bounds();
        return tile_->convertPointToScreen(ns::Point(b.size.width / 2, b.size.height / 2));
    }
    // The pointer comes from outside, so that the tile sees it enter.
    void pointerOver()
    {
        pointerAway();
        app().postMouseEvent(ns::EventType::MouseMoved, centreOnScreen());
    }
    void pointerAway() { app().postMouseEvent(ns::EventType::MouseMoved, ns::Point(2, 2)); }
    void click(int count)
    {
        app().postMouseEvent(ns::EventType::LeftMouseDown, centreOnScreen(), 0, count);
        app().postMouseEvent(ns::EventType::LeftMouseUp, centreOnScreen(), 0, count);
    }
    static ns::Application& app() { return ns::Application::shared(); }
    KLButton* overlay(int tag) const { return tile_->overlayButton(tag); }
    bool shown(int tag) const { return overlay(tag) && !overlay(tag)->isHidden(); }
    KXMenuWindowController* menu() const { return KXMenuWindowController::sharedMenuWindowController(); }
    // What the core was told to pin on the main window.
    std::vector<simcore::RecordedCall> pinCalls()
    {
        std::vector<simcore::RecordedCall> out;
        for (const auto& call : calls())
            if (call.interface == "IRnxVideoAPI" && call.name == "PinUser")
                out.push_back(call);
        return out;
    }

    ns::Ref<KLConfWallVideoView> tile_;
};

TEST_F(BaseVideoViewTest, OverlayButtonsByRoleAndState)
{
    struct Case {
        const char* name;
        bool iAmHost;
        bool hovered;
        int audioType;
        bool muted;
        bool hand;
        bool mute;       // 351 shown
        const char* muteTitle;
        bool handShown;  // 350 shown
        bool handTitled; // the button form, image left of the title
    };
    const Case cases[] = {
        {"host over a muted raised hand", true, true, 0, true, true, true, "Unmute", true, true},
        {"host over an unmuted participant", true, true, 0, false, false, true, "Mute", false, false},
        {"host away from a raised hand: the indicator", true, false, 0, false, true, false, "", true, false},
        {"no audio never gets the mute button", true, true, 2, false, true, false, "", true, true},
        {"a participant sees no one else's controls", false, true, 0, true, true, false, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setRole(kMe, c.iAmHost);
        setAudio(kBob, c.audioType, c.muted);
        setHand(kBob, c.hand);
        showTile();
        if (c.hovered)
            pointerOver();
        else
            pointerAway();
        runFor(0);
        EXPECT_EQ(tile_->hovered(), c.hovered);
        EXPECT_EQ(shown(KLConfBaseVideoView::kUnmuteButtonTag), c.mute);
        if (c.mute) {
            EXPECT_EQ(overlay(KLConfBaseVideoView::kUnmuteButtonTag)->title(), c.muteTitle);
        }
        EXPECT_EQ(shown(KLConfBaseVideoView::kHandButtonTag), c.handShown);
        if (c.handShown) {
            KLButton* hand = overlay(KLConfBaseVideoView::kHandButtonTag);
            EXPECT_EQ(hand->imagePosition(),
                      c.handTitled ? ns::CellImagePosition::ImageLeft : ns::CellImagePosition::ImageOnly);
            EXPECT_EQ(hand->title(), "Lower Hand");
            // Top left corner, 6 points in (the tile is not flipped).
            EXPECT_EQ(hand->frame().origin.x, 6);
            EXPECT_EQ(hand->frame().origin.y, tile_->frame().size.height - hand->frame().size.height - 6);
        }
        // The more button follows the pointer while the toolbar shows.
        EXPECT_EQ(shown(KLConfBaseVideoView::kMoreButtonTag), c.hovered);
        EXPECT_EQ(tile_->getProperFont()->pointSize(), 12);
        tile_->cleanup();
        tile_->removeFromSuperview();
        tile_.reset();
    }
}

TEST_F(BaseVideoViewTest, ANarrowTileShrinksMuteAndHandBesideMore)
{
    setRole(kMe, true);
    setAudio(kBob, 0, true);
    setHand(kBob, true);
    // A cell of 80 x 45: 88 x 53 with its ring.
    showTile(ns::Rect(200, 200, 80, 45));
    pointerOver();
    runFor(0);
    ASSERT_TRUE(shown(KLConfBaseVideoView::kMoreButtonTag));
    ASSERT_TRUE(shown(KLConfBaseVideoView::kUnmuteButtonTag));
    ASSERT_TRUE(shown(KLConfBaseVideoView::kHandButtonTag));
    const ns::Rect more = overlay(KLConfBaseVideoView::kMoreButtonTag)->frame();
    const ns::Rect mute = overlay(KLConfBaseVideoView::kUnmuteButtonTag)->frame();
    KLButton* hand = overlay(KLConfBaseVideoView::kHandButtonTag);
    // The mute button ends 2 points before more and leaves 22 + 6 for the hand.
    EXPECT_EQ(mute.origin.x + mute.size.width, more.origin.x - 2);
    EXPECT_EQ(mute.origin.x, 22 + 6);
    EXPECT_EQ(hand->imagePosition(), ns::CellImagePosition::ImageOnly);
    EXPECT_LE(hand->frame().origin.x + hand->frame().size.width, mute.origin.x);
}

TEST_F(BaseVideoViewTest, TitlesShrinkBesideAReceivedShareWithTheStripOnTheWindow)
{
    setRole(kMe, true);
    setHand(kBob, true);
    fire("share", {std::to_string(kAnn), "on"});
    runFor(0.5);
    KXConfVideoThumbnailViewBarController* strip = registry()->thumbnailController();
    ASSERT_NE(strip, nullptr);
    if (!strip->isThumbVideoOnMainWindow())
        GTEST_SKIP() << "the strip does not sit on the meeting window in this layout";
    for (bool muted : {true, false}) {
        SCOPED_TRACE(muted ? "muted" : "unmuted");
        setAudio(kBob, 0, muted);
        showTile();
        pointerOver();
        runFor(0);
        EXPECT_EQ(tile_->getProperFont()->pointSize(), muted ? 9 : 10);
        EXPECT_EQ(overlay(KLConfBaseVideoView::kUnmuteButtonTag)->font()->pointSize(), muted ? 9 : 10);
        tile_->cleanup();
        tile_->removeFromSuperview();
        tile_.reset();
    }
}

TEST_F(BaseVideoViewTest, AClickOpensTheMenuADoubleClickPinsAndADragDoesNeither)
{
    showTile();
    // A click: the menu for Bob opens 0.1 s later at the pointer.
    click(1);
    EXPECT_FALSE(menu()->isMenuShowing());
    runFor(0.2);
    EXPECT_TRUE(menu()->isMenuShowing());
    EXPECT_TRUE(menu()->isMenuOpeningForUser(kBob));
    menu()->cancelMenuEvent();

    // A double click: pinned, no menu left open.
    ASSERT_TRUE(registry()->pinVideoMgr()->canPinVideoByUserId(kBob));
    clearCalls();
    click(1);
    click(2);
    runFor(0.3);
    EXPECT_FALSE(menu()->isMenuShowing());
    const auto pins = pinCalls();
    ASSERT_FALSE(pins.empty()) << "pinned through the core";
    EXPECT_EQ(pins.back().arguments.at(0).toInt64(), 1);
    EXPECT_EQ(pins.back().arguments.at(1).toInt64(), int64_t(kBob));

    // Dragged with its window: nothing.
    clearCalls();
    app().postMouseEvent(ns::EventType::LeftMouseDown, centreOnScreen(), 0, 1);
    ns::Rect frame = window()->frame();
    frame.origin.x += 30;
    window()->setFrame(frame, true);
    app().postMouseEvent(ns::EventType::LeftMouseUp, centreOnScreen(), 0, 1);
    runFor(0.3);
    EXPECT_FALSE(menu()->isMenuShowing());
    EXPECT_TRUE(pinCalls().empty());
}

TEST_F(BaseVideoViewTest, TheCameraStandShowsAsMarkOrButton)
{
    conf().user(kBob)->set(56, 1);
    showTile();
    pointerAway();
    tile_->updateKubiButtonIfRelayout(true);
    ASSERT_TRUE(shown(KLConfBaseVideoView::kKubiButtonTag));
    KLButton* kubi = overlay(KLConfBaseVideoView::kKubiButtonTag);
    EXPECT_EQ(kubi->imagePosition(), ns::CellImagePosition::ImageOnly);
    EXPECT_EQ(kubi->title(), "Connect Kubi");
    pointerOver();
    runFor(0);
    EXPECT_EQ(kubi->imagePosition(), ns::CellImagePosition::ImageLeft);
    // Bottom right corner.
    EXPECT_EQ(kubi->frame().origin.y, 3);
    EXPECT_EQ(kubi->frame().origin.x + kubi->frame().size.width, tile_->frame().size.width - 6);
    // Clicking it asks the core for control of Bob's camera.
    clearCalls();
    kubi->performClick();
    bool asked = false;
    for (const auto& call : calls())
        asked = asked || (call.name == "SendCameraControlRequest" && call.arguments.at(1).toInt64() == int64_t(kBob));
    EXPECT_TRUE(asked);
}

} // namespace basetile
} // namespace confuitest
