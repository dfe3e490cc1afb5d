// The renderer and the video view item through the meeting window and the
// simulated core: speaker changes, video on and off, the name-only view,
// avatar pictures (and refused ones), the information strip, the watermark,
// the aspect mode, size changes, locking and recycling.
#include "conf_ui_module/video/VideoFixture.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/entry/KXAvatarImageHelper.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLConfRenderAvatarView.h"
#include "video/KLConfRenderViewInfoTipItem.h"
#include "video/KLConfRenderViewInfoTipView.h"
#include "video/KXConfVideoMainViewController.h"
#include "video/KXConfVideoMgr.h"
#include "video/KXConfVideoViewItem.h"

#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ImageCodec.h"
#include "ns/PixelBuffer.h"
#include "ns/TextField.h"
#include "rnx/CFileName.h"

#include <fstream>

namespace confuitest {
namespace videorender {

// Puts participants on video items in a running simulated meeting and checks three things: the
// item's state, the marks on its strip, and the surface the core keeps for its view. The active
// item follows speaker changes, while further tiles are made with addItem() and bound with
// setUserID(). Participant data such as video, audio or avatar is set before binding, or followed
// by an explicit refresh. Many checks count core calls by slot number, so clearCalls() has to come
// right before the step being measured. The fixture holds the added items until TearDown(), which
// cleans them up before the base fixture ends.
class VideoRenderTest : public VideoTest {
protected:
    void TearDown() override
    {
        // Items are cleaned up while what the base fixture set up still stands, and their
        // references are dropped afterwards. An item may already have been cleaned up by its test,
        // so cleanUp() has to bear a second call.
        for (const auto& item : items_)
            item->cleanUp();
        items_.clear();
        VideoTest::TearDown();
    }

    // A video item of the class in the meeting's main view.
    template <class Item = KXConfVideoViewItem>
    Item* addItem(ns::Rect frame)
    {
        // The item is initialised before it enters the view tree. The reference kept in items_
        // keeps the returned raw pointer valid until TearDown(), and it requires Item to derive
        // from KXConfVideoViewItem.
        auto item = ns::make<Item>(frame);
        item->init();
        main()->mainViewController()->view()->addSubview(item);
        items_.push_back(item);
        return item.get();
    }
    // The strip's marks as (x, width).
    static std::vector<std::pair<double, double>> marks(KXConfVideoViewItem* item)
    {
        std::vector<std::pair<double, double>> out;
        for (const auto& mark : item->infoView()->infoContents())
            out.push_back({mark->rect().origin.x, mark->rect().size.width});
        return out;
    }
    // A PNG of that size in a fresh file of the avatar folder; its path.
    std::string writePicture(int width, int height)
    {
        const std::string folder =
            Rnx::CFileName::GetSpecialDirectory(KXAvatarImageHelper::kAvatarSpecialFolder, 1);
        // The counter keeps names apart within one test, so two pictures of the same size do not
        // overwrite each other.
        const std::string path = folder + "/avatar_" + std::to_string(width) + "x" + std::to_string(height) +
                                 "_" + std::to_string(files_++) + ".png";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a caller can hand the path on.
        std::ofstream(path, std::ios::binary) << ns::ImageCodec::encodePNG(ns::PixelBuffer(width, height));
        return path;
    }
    // Bob has no video and the picture at path as his avatar.
    void giveBobAvatar(const std::string& path)
    {
        // Call this before binding a view to Bob, so that the view finds the picture when it is
        // set up.
        setVideo(kBob, false);
        conf().user(kBob)->set(24, path);
        conf().user(kBob)->set(25, 1);
    }

private:
    std::vector<ns::Ref<KXConfVideoViewItem>> items_;
    int files_ = 0;
};

TEST_F(VideoRenderTest, SpeakerChangesReachTheCoreOncePerBurst)
{
    startReadyMeeting();
    speaker(kAnn);
    ASSERT_NE(activeItem(), nullptr);
    EXPECT_EQ(activeItem()->userID(), kAnn);
    EXPECT_EQ(activeItem()->shownSourceID(), kAnn);
    EXPECT_EQ(registry()->videoMgr()->activeVideoID(), int32_t(kAnn));

    // Three changes within the coalescer's window: one post, the last user.
    clearCalls();
    // All three changes arrive at the same moment. After 0.1 s the item still shows Ann; after 0.2
    // s it shows Bob, the last one named, with a single draw call for the whole burst.
    fire("speaker", {"9"});
    fire("speaker", {"7"});
    fire("speaker", {"9"});
    runFor(0.1);
    EXPECT_EQ(activeItem()->userID(), kAnn);
    runFor(0.1);
    EXPECT_EQ(activeItem()->userID(), kBob);
    EXPECT_EQ(callCount(50), 1u);
    const simcore::SimVideoSurface* drawn = surface(activeItem());
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->userId, kBob);
    EXPECT_TRUE(drawn->showing);
    EXPECT_EQ(activeItem()->shownSourceID(), kBob);
    // The view was handed over, so none is left showing the previous speaker.
    EXPECT_EQ(video().viewsShowing(kAnn).size(), 0u);
}

TEST_F(VideoRenderTest, ParticipantWithoutVideoOrPictureShowsTheNameOnlyView)
{
    startReadyMeeting();
    setVideo(kBob, false);
    speaker(kBob);
    ASSERT_EQ(activeItem()->userID(), kBob);
    KLConfRenderAvatarView* avatar = activeItem()->avatarView();
    ASSERT_NE(avatar, nullptr);
    // Whether this view is shown is told by its superview: an item keeps the object after hiding
    // it, so a non-null avatarView() alone proves nothing.
    EXPECT_EQ(avatar->superview(), activeItem());
    EXPECT_EQ(avatar->frame(), activeItem()->bounds());
    ASSERT_NE(avatar->label(), nullptr);
    EXPECT_EQ(avatar->label()->stringValue(), "Bob");
    // The core stopped and cleared the view and holds no picture.
    const simcore::SimVideoSurface* drawn = surface(activeItem());
    ASSERT_NE(drawn, nullptr);
    EXPECT_FALSE(drawn->showing);
    EXPECT_GE(drawn->clears, 1);
    EXPECT_EQ(drawn->pictures.count(KXConfVideoRender::kAvatarPicIndex), 0u);
    EXPECT_FALSE(activeItem()->isShowingVideo());
}

TEST_F(VideoRenderTest, TheSpeakersVideoStoppingAndStartingSwitchesThePicture)
{
    startReadyMeeting();
    speaker(kAnn);
    ASSERT_TRUE(activeItem()->isShowingVideo());
    fire("video", {"7", "off"});
    // The status coalescer (0.15 s), then the hub's settle delay (0.5 s).
    runFor(0.5);
    // The two delays add up to 0.15 + 0.5 = 0.65 s. At 0.5 s the picture must still be there, and
    // at 0.5 + 0.3 = 0.8 s it must be gone.
    EXPECT_TRUE(activeItem()->isShowingVideo());
    runFor(0.3);
    EXPECT_FALSE(activeItem()->isShowingVideo());
    ASSERT_NE(activeItem()->avatarView(), nullptr);
    EXPECT_EQ(activeItem()->avatarView()->superview(), activeItem());
    fire("video", {"7", "on"});
    // Runs past the same 0.65 s in one go for the way back.
    runFor(0.8);
    EXPECT_TRUE(activeItem()->isShowingVideo());
    EXPECT_EQ(activeItem()->shownSourceID(), kAnn);
    EXPECT_EQ(activeItem()->avatarView()->superview(), nullptr);
}

TEST_F(VideoRenderTest, StripMarksOfTheSpeakerAndOfAnAttendee)
{
    startReadyMeeting();
    // Muted on the telephone (type 1) with excellent video.
    setVideo(kAnn, true, k720p, 2);
    setAudio(kAnn, 1, true);
    speaker(kAnn);
    // Badges are the icon plus 4: quality 12 + 4, telephone mark 14 + 4;
    // then the name.
    const auto active = marks(activeItem());
    ASSERT_EQ(active.size(), 3u);
    EXPECT_EQ(active[0], std::make_pair(0.0, 16.0));
    EXPECT_EQ(active[1], std::make_pair(16.0, 18.0));
    EXPECT_EQ(active[2].first, 34.0);
    EXPECT_TRUE(activeItem()->render()->isUserMuted());

    // An attendee view of the same participant has no quality mark.
    KXConfVideoViewItem* attendee = addItem(ns::Rect(0, 0, 320, 180));
    attendee->setUserID(kAnn);
    const auto tile = marks(attendee);
    ASSERT_EQ(tile.size(), 2u);
    EXPECT_EQ(tile[0], std::make_pair(0.0, 18.0));
    EXPECT_EQ(tile[1].first, 18.0);

    // Unmuted on the computer: no muted mark.
    setAudio(kAnn, 0, false);
    // Refreshes the tile for the same participant, so the marks read below reflect the new audio
    // state.
    attendee->updateWithUserId(kAnn);
    ASSERT_EQ(marks(attendee).size(), 1u);
    EXPECT_EQ(marks(attendee)[0].first, 0.0);
}

TEST_F(VideoRenderTest, StripDrawsItsMarksInOrderAndNothingOnceCleared)
{
    startReadyMeeting();
    setVideo(kAnn, true, k720p, 1);
    speaker(kAnn);
    KLConfRenderViewInfoTipView* strip = activeItem()->infoView();
    ASSERT_NE(strip, nullptr);
    // Each call draws into a new context, so images from an earlier drawing cannot be counted
    // again.
    auto draw = [strip] {
        auto context = ns::GraphicsContext::create(strip->bounds().size, strip->isFlipped());
        ns::GraphicsContext::Scope scope(context);
        strip->display();
        return context->payloadsOf<ns::DrawOp::Image>();
    };
    const auto images = draw();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_LT(images[0].rect.origin.x, images[1].rect.origin.x);
    activeItem()->clearAllInfos();
    // Drawing is asked for again after clearing, to show that no mark was left behind to come
    // back.
    activeItem()->drawAllInfos();
    EXPECT_TRUE(draw().empty());
}

TEST_F(VideoRenderTest, NamesHideFiveSecondsAfterShowingWhileTheToolbarIsHidden)
{
    struct Case {
        const char* name;
        bool alwaysShowNames;
        size_t marksAfter;
    };
    const Case cases[] = {{"names may hide", false, 0}, {"names always shown", true, 1}};
    startReadyMeeting();
    main()->toolbarController()->hideToolbar();
    // The speaker alternates between rows, so each row has a real change that shows the name
    // afresh.
    uint32_t next = kAnn;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKLEnableShowUserName, c.alwaysShowNames);
        speaker(next);
        EXPECT_EQ(marks(activeItem()).size(), 1u);
        // The checks lie on both sides of the five seconds: 4.5 s is too early for hiding, and 4.5
        // + 0.7 = 5.2 s is past it.
        runFor(4.5);
        EXPECT_EQ(marks(activeItem()).size(), 1u);
        runFor(0.7);
        EXPECT_EQ(marks(activeItem()).size(), c.marksAfter);
        next = next == kAnn ? kBob : kAnn;
    }
}

TEST_F(VideoRenderTest, AvatarPictureIsHandedToTheCoreScaledAndCentred)
{
    startReadyMeeting();
    giveBobAvatar(writePicture(500, 300));
    KXConfVideoViewItem* tile = addItem(ns::Rect(0, 0, 250, 250));
    tile->setUserID(kBob);
    const simcore::SimVideoSurface* drawn = surface(tile);
    ASSERT_NE(drawn, nullptr);
    ASSERT_EQ(drawn->pictures.count(KXConfVideoRender::kAvatarPicIndex), 1u);
    // The 500 x 300 picture is halved to 250 x 150 to fit the width. The spare height of 250 - 150
    // = 100 is split evenly, which gives a top of 50 and a bottom of 50 + 150 = 200.
    const RnxPicInfo& picture = drawn->pictures.at(KXConfVideoRender::kAvatarPicIndex);
    EXPECT_EQ(picture.left, 0);
    EXPECT_EQ(picture.top, 50);
    EXPECT_EQ(picture.right, 250);
    EXPECT_EQ(picture.bottom, 200);
    EXPECT_EQ(picture.alpha, 255);
    // With a picture there is no name-only view, and the name shows.
    EXPECT_TRUE(tile->avatarView() == nullptr || tile->avatarView()->superview() == nullptr);
    EXPECT_EQ(marks(tile).size(), 1u);
}

TEST_F(VideoRenderTest, RefusedAvatarFileShowsTheDefaultPicture)
{
    startReadyMeeting();
    // A file whose header declares 5000 x 5000 is not decoded.
    const std::string path = writePicture(5000, 10);
    {
        // The data is a small 8 x 8 PNG, and only its header is changed. A PNG begins with an
        // 8-byte signature, then the length and type of the first chunk, 4 bytes each, so the
        // width starts at byte 16 and the height at 20.
        std::string bytes = ns::ImageCodec::encodePNG(ns::PixelBuffer(8, 8));
        // IHDR width and height, big-endian at offsets 16 and 20.
        const unsigned char big[4] = {0, 0, 0x13, 0x88};
        bytes.replace(16, 4, reinterpret_cast<const char*>(big), 4);
        bytes.replace(20, 4, reinterpret_cast<const char*>(big), 4);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    giveBobAvatar(path);
    KXConfVideoViewItem* tile = addItem(ns::Rect(0, 0, 400, 300));
    tile->setUserID(kBob);
    ns::Ref<ns::Image> fallback = KXAvatarImageHelper::defaultAvatar();
    ASSERT_NE(fallback, nullptr);
    ASSERT_NE(tile->render()->avatarImage(), nullptr);
    // The images are compared by size, so this does not require the renderer to hold the very same
    // object.
    EXPECT_EQ(tile->render()->avatarImage()->size(), fallback->size());
    const simcore::SimVideoSurface* drawn = surface(tile);
    ASSERT_NE(drawn, nullptr);
    // The default picture reaches the core through the same picture index as a participant's own.
    EXPECT_EQ(drawn->pictures.count(KXConfVideoRender::kAvatarPicIndex), 1u);
}

TEST_F(VideoRenderTest, AvatarSizeFitsTheViewWithoutGrowing)
{
    struct Case {
        ns::Size view;
        ns::Size image;
        ns::Size drawn;
    };
    // The scale is the smaller of the two ratios, and at most 1. The first row gives min(250/500,
    // 250/300) = 0.5, hence 250 x 150; the second would allow growing but stays at 100 x 80; the
    // last is limited by height, 100/200 = 0.5. A view with a zero side, as in the third row,
    // leaves the image size unchanged.
    const Case cases[] = {
        {{250, 250}, {500, 300}, {250, 150}},
        {{250, 250}, {100, 80}, {100, 80}},
        {{0, 250}, {500, 300}, {500, 300}},
        {{400, 100}, {200, 200}, {100, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KXConfVideoRender::calculateAvatarSize(c.view, c.image), c.drawn);
}

TEST_F(VideoRenderTest, AspectModeFollowsTheSpeakersVideoSize)
{
    struct Case {
        const char* name;
        uint32_t packedSize;
        int32_t mode;  // 0: none set
    };
    // The wide 16:9 size expects mode 3 and the 4:3 size mode 2. For an unknown size the core must
    // not be given a mode at all.
    const Case cases[] = {{"1280x720", k720p, 3}, {"640x480", kVGA, 2}, {"unknown", 0xFFFFFFFFu, 0}};
    startReadyMeeting();
    uint32_t next = kAnn;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setVideo(next, true, c.packedSize);
        clearCalls();
        speaker(next);
        if (c.mode == 0) {
            // The calls are counted instead of reading the surface, which may still carry the mode
            // of an earlier row.
            EXPECT_EQ(callCount(70), 0u);
        } else {
            ASSERT_NE(surface(activeItem()), nullptr);
            EXPECT_EQ(surface(activeItem())->aspectMode, c.mode);
        }
        next = next == kAnn ? kBob : kAnn;
    }
}

TEST_F(VideoRenderTest, WatermarkSitsTopRightInTheEditionsThatShowIt)
{
    startReadyMeeting();
    // The edition is chosen before the item is made and bound, and the second half repeats both
    // steps with a new item for the other edition.
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::Halcyra);
    auto* speakerTile = addItem<KXConfVideoActiveViewItem>(ns::Rect(0, 0, 400, 300));
    speakerTile->setUserID(kAnn);
    const simcore::SimVideoSurface* drawn = surface(speakerTile);
    ASSERT_NE(drawn, nullptr);
    ASSERT_EQ(drawn->pictures.count(KXConfVideoRender::kWatermarkPicIndex), 1u);
    // A 100 x 40 watermark in a 400 x 300 view.
    const RnxPicInfo& mark = drawn->pictures.at(KXConfVideoRender::kWatermarkPicIndex);
    // Both edges belong to the mark here: 390 - 291 + 1 = 100 wide and 46 - 7 + 1 = 40 high. The
    // avatar rectangle above is different, with its right and bottom lying one past the picture.
    EXPECT_EQ(mark.left, 291);
    EXPECT_EQ(mark.right, 390);
    EXPECT_EQ(mark.top, 7);
    EXPECT_EQ(mark.bottom, 46);

    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloApp);
    auto* plain = addItem<KXConfVideoActiveViewItem>(ns::Rect(0, 0, 400, 300));
    plain->setUserID(kAnn);
    ASSERT_NE(surface(plain), nullptr);
    EXPECT_EQ(surface(plain)->pictures.count(KXConfVideoRender::kWatermarkPicIndex), 0u);
}

TEST_F(VideoRenderTest, ReservedUserIsBoundWithoutAskingTheCore)
{
    startReadyMeeting();
    // With this slot hidden the core refuses to show participants. The reserved identifier must
    // bind all the same, while an ordinary one does not.
    hideSlot("IRnxVideoAPI", 13, 1);
    KXConfVideoViewItem* tile = addItem(ns::Rect(0, 0, 320, 180));
    tile->setUserID(KXConfVideoRender::kFreewayUserId);
    EXPECT_EQ(tile->userID(), KXConfVideoRender::kFreewayUserId);
    // The slot may be called for others, so each recorded call is checked for not naming the
    // reserved user.
    for (const auto& call : core().recorder().callsTo("IRnxVideoAPI", 1, 13))
        EXPECT_NE(call.arguments.at(0).toInt64(), int64_t(KXConfVideoRender::kFreewayUserId));
    // A participant the core will not show stays unbound.
    tile->setUserID(kAnn);
    // A refused participant also ends the earlier binding: the item goes from the reserved user to
    // 0 and does not keep the old one.
    EXPECT_EQ(tile->userID(), 0u);
}

TEST_F(VideoRenderTest, AGalleryPageOfTenToSixteenTallViewsAsksFor180p)
{
    struct Case {
        uint32_t attendees;
        double height;
        bool asks;
    };
    // The rows sit on the edges of the rule: 10 and 16 attendees ask while 9 and 17 do not, and
    // the height has to exceed 120, so 121 asks and 120 does not.
    const Case cases[] = {{16, 180, true}, {10, 121, true}, {17, 180, false}, {9, 180, false}, {16, 120, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.attendees) + " attendees, " + std::to_string(int(c.height)) + " points");
        // Me and Ann among them, everybody sending video: one page of them.
        galleryMeeting(c.attendees - 2);
        EXPECT_EQ(main()->getWallViewAttendeesCount(), c.attendees);
        KXConfVideoViewItem* tile = addItem(ns::Rect(0, 0, 200, 100));
        tile->setUserID(kAnn);
        // Cleared after binding, so the count below belongs to the resize alone.
        clearCalls();
        tile->setFrame(ns::Rect(0, 0, 320, c.height));
        EXPECT_EQ(callCount(52), c.asks ? 1u : 0u);
        // Each row needs a meeting with its own attendee count, so the fixture is restarted by
        // hand. The tile is invalid from here on, and the SetUp() of the last row is paired with
        // the TearDown() the test framework runs.
        TearDown();
        SetUp();
    }
}

TEST_F(VideoRenderTest, RecycledItemForgetsItsParticipantAndServesAnother)
{
    startReadyMeeting();
    setVideo(kBob, false);
    KXConfVideoViewItem* tile = addItem(ns::Rect(0, 0, 320, 180));
    tile->setUserID(kBob);
    ASSERT_NE(tile->avatarView(), nullptr);
    ASSERT_NE(tile->avatarView()->superview(), nullptr);
    tile->setIsActive(true);
    tile->resetVideoItem();
    EXPECT_EQ(tile->userID(), 0u);
    EXPECT_FALSE(tile->isActive());
    // The name-only view is detached and emptied but kept by the item, so a later participant
    // without video cannot appear under Bob's name.
    EXPECT_EQ(tile->avatarView()->superview(), nullptr);
    EXPECT_EQ(tile->avatarView()->label()->stringValue(), "");
    EXPECT_TRUE(marks(tile).empty());
    EXPECT_FALSE(tile->isShowingVideo());

    tile->setUserID(kAnn);
    EXPECT_EQ(tile->userID(), kAnn);
    EXPECT_TRUE(tile->isShowingVideo());
    EXPECT_EQ(tile->shownSourceID(), kAnn);

    // Recycled again: the core's surface forgets what it drew for Ann.
    ASSERT_GT(tile->framesReceived(), 0u);
    tile->resetVideoItem();
    EXPECT_EQ(tile->framesReceived(), 0u);
    EXPECT_TRUE(tile->history().empty());
    EXPECT_EQ(tile->shownSourceID(), 0u);
}

TEST_F(VideoRenderTest, ResizingLocksTheVideoAndTellsTheCore)
{
    startReadyMeeting();
    KXConfVideoViewItem* tile = addItem(ns::Rect(0, 0, 320, 180));
    tile->setUserID(kAnn);
    clearCalls();
    tile->setFrame(ns::Rect(10, 10, 640, 360));
    ASSERT_EQ(callCount(63), 1u);
    const auto sized = core().recorder().callsTo("IRnxVideoAPI", 1, 63);
    ASSERT_EQ(sized.size(), 1u);
    // The core takes the height before the width: argument 2 is 360 and argument 3 is 640.
    EXPECT_EQ(sized[0].arguments.at(2).toInt64(), 360);
    EXPECT_EQ(sized[0].arguments.at(3).toInt64(), 640);
    // The lock taken for the resize must be released again; a depth left above 0 would mean an
    // unbalanced lock.
    EXPECT_EQ(tile->videoLockDepth(), 0);
    // The same frame again: the core hears the size, nothing moves.
    const ns::Rect strip = tile->infoView()->frame();
    tile->setFrame(ns::Rect(10, 10, 640, 360));
    EXPECT_EQ(callCount(63), 2u);
    EXPECT_EQ(tile->infoView()->frame(), strip);
}

TEST_F(VideoRenderTest, ItemHandsItsRenderTypeAndRefreshesToTheRenderer)
{
    startReadyMeeting();
    KXConfVideoViewItem* tile = addItem(ns::Rect(0, 0, 320, 180));
    tile->setUserID(kAnn);

    // The render type decides how the core is asked to draw (a forced
    // container refresh redraws): the speaker view, a tile, the floating one.
    struct TypeCase {
        int type;
        int slot;
        int64_t floating;
    };
    // Types 2 and 3 draw through slot 51 and differ in argument 3, which is 0 or 1. Type 0 uses
    // slot 50, where -1 in the table means that this argument is not checked.
    const TypeCase types[] = {{2, 51, 0}, {3, 51, 1}, {0, 50, -1}};
    for (const TypeCase& c : types) {
        SCOPED_TRACE(c.type);
        tile->setRenderType(c.type);
        EXPECT_EQ(tile->render()->renderType(), c.type);
        // Setting the type may reach the core too, so the calls are cleared between that and the
        // forced refresh.
        clearCalls();
        tile->forceRenderUpdate();
        const auto drawn = core().recorder().callsTo("IRnxVideoAPI", 1, c.slot);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].arguments.at(1).toInt64(), int64_t(kAnn));
        if (c.floating >= 0) {
            EXPECT_EQ(drawn[0].arguments.at(3).toInt64(), c.floating);
        }
    }
    // Back to a type that draws through slot 51, the slot counted for each refresh below.
    tile->setRenderType(2);

    // Update types and forced-update flags: 4 (and type 10) rebuild the
    // marks for the participant, 8 redraws the video with its marks, others
    // change nothing.
    setAudio(kAnn, 1, true);
    struct RefreshCase {
        const char* name;
        void (*refresh)(KXConfVideoViewItem*);
        bool marksBack;
        size_t draws;
    };
    const RefreshCase refreshes[] = {
        {"type 4", [](KXConfVideoViewItem* item) { item->updateWithType(4); }, true, 0},
        {"type 10", [](KXConfVideoViewItem* item) { item->updateWithType(10); }, true, 0},
        {"type 2", [](KXConfVideoViewItem* item) { item->updateWithType(2); }, false, 0},
        {"flags 4", [](KXConfVideoViewItem* item) { item->forceUpdateVideoItem(4); }, true, 0},
        {"flags 8", [](KXConfVideoViewItem* item) { item->forceUpdateVideoItem(8); }, true, 1},
        {"flags 0", [](KXConfVideoViewItem* item) { item->forceUpdateVideoItem(0); }, false, 0},
    };
    for (const RefreshCase& c : refreshes) {
        SCOPED_TRACE(c.name);
        // The strip is emptied before each refresh, so marks found afterwards were put back by
        // that refresh.
        tile->clearAllInfos();
        clearCalls();
        c.refresh(tile);
        EXPECT_EQ(marks(tile).size(), c.marksBack ? 2u : 0u);
        EXPECT_EQ(callCount(51), c.draws);
    }

    // Hover and name placement are kept by the renderer; the strip is laid
    // out again along the bottom edge.
    tile->setMouseHoverd(true);
    EXPECT_TRUE(tile->render()->hovered());
    tile->setMouseHoverd(false);
    EXPECT_FALSE(tile->render()->hovered());
    const ns::Rect strip = tile->infoView()->frame();
    // The strip is given a wrong frame on purpose; it can match the saved one again only if the
    // next call lays it out.
    tile->infoView()->setFrame(ns::Rect(0, 0, 1, 1));
    tile->setShowUserNameAtTop(true);
    EXPECT_TRUE(tile->render()->showUserNameAtTop());
    EXPECT_EQ(tile->infoView()->frame(), strip);

    // Once cleaned up the item has no renderer and nothing reaches the core.
    tile->cleanUp();
    // Cleaning up may itself call the core, so the count starts after it. The three calls that
    // follow must be harmless on an item without a renderer.
    clearCalls();
    tile->forceRenderUpdate();
    tile->forceUpdateVideoItem(8);
    tile->setRenderType(3);
    EXPECT_EQ(callCount(51), 0u);
    EXPECT_EQ(tile->userID(), 0u);
}

TEST_F(VideoRenderTest, NameOnlyViewFontGrowsWithItsWidth)
{
    struct Case {
        double width;
        double points;
    };
    // The widths sit on both sides of each step: 20 points below 300, 35 from 300 up to 549, and
    // 70 from 550.
    const Case cases[] = {{299, 20}, {300, 35}, {549, 35}, {550, 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto view = ns::make<KLConfRenderAvatarView>(ns::Rect(0, 0, 100, 100));
        view->init();
        // The view is created 100 wide and then resized, so the font and the label frame checked
        // below come from the resize.
        view->setFrame(ns::Rect(0, 0, c.width, 200));
        ASSERT_NE(view->label(), nullptr);
        ASSERT_NE(view->label()->font(), nullptr);
        EXPECT_EQ(view->label()->font()->pointSize(), c.points);
        // Centred vertically, 5 points in from each side.
        EXPECT_EQ(view->label()->frame().origin.x, 5);
        // Five points on each side make 10 in all, so a view 300 wide has a label of 290.
        EXPECT_EQ(view->label()->frame().size.width, c.width - 10);
    }
}

} // namespace videorender
} // namespace confuitest
