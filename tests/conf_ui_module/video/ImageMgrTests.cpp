// The pictures drawn over video: badges around the marks' icons, the name
// as a picture (limited in width), and the cache reloading after cleanUp.
#include "conf_ui_module/video/VideoFixture.h"

#include "frame/loader/KXConfUILoader.h"

#include "ns/GraphicsContext.h"
#include "ns/Image.h"

#include <string>

namespace confuitest {
namespace imagemgr {

class ImageMgrTest : public VideoTest {
protected:
    // The images a drawn image draws, from its own recording.
    static std::vector<ns::DrawOp::Image> imagesDrawnIn(ns::Image& image)
    {
        std::vector<ns::DrawOp::Image> out;
        if (auto ops = image.recordedOps()) {
            for (const auto& op : *ops) {
                if (const auto* drawn = op.as<ns::DrawOp::Image>())
                    out.push_back(*drawn);
            }
        }
        return out;
    }
};

TEST_F(ImageMgrTest, BadgeIsTheIconOnADarkBandTwentyPointsHigh)
{
    KXConfImageMgr* images = KXConfImageMgr::sharedImageMgr();
    ns::Ref<ns::Image> badge = images->getMutedIconImageRep();
    ASSERT_NE(badge, nullptr);
    // "mutedmic" is 16 x 16.
    EXPECT_EQ(badge->size(), ns::Size(20, 20));
    bool foundIcon = false;
    for (const auto& drawn : imagesDrawnIn(*badge)) {
        if (drawn.image.get() == images->mutedIconImage()) {
            foundIcon = true;
            EXPECT_EQ(drawn.rect, ns::Rect(4, 2, 16, 16));
        }
    }
    EXPECT_TRUE(foundIcon);
    // No icon, no badge.
    EXPECT_EQ(KXConfImageMgr::getBKRepFromImage(nullptr), nullptr);
}

TEST_F(ImageMgrTest, NamePictureIsLimitedToItsMaximumWidth)
{
    const std::string name = "Bartholomew Montgomery-Fitzwilliam of the Northern Valleys";
    ns::Ref<ns::Image> full = KXConfImageMgr::getImageRepFromString(name, 0);
    ASSERT_NE(full, nullptr);
    const double width = full->size().width - 8;
    ASSERT_GT(width, 210);
    EXPECT_EQ(full->size().height, 20);
    ns::Ref<ns::Image> limited = KXConfImageMgr::getImageRepFromString(name, 210);
    ASSERT_NE(limited, nullptr);
    EXPECT_EQ(limited->size(), ns::Size(218, 20));
    // A limit wider than the name changes nothing; no name, no picture.
    EXPECT_EQ(KXConfImageMgr::getImageRepFromString(name, width + 50)->size(), full->size());
    EXPECT_EQ(KXConfImageMgr::getImageRepFromString("", 100), nullptr);
}

TEST_F(ImageMgrTest, CleanUpDropsTheCacheAndImagesLoadAgain)
{
    KXConfImageMgr* images = KXConfImageMgr::sharedImageMgr();
    ASSERT_NE(images->mutedIconImage(), nullptr);
    images->cleanUp();
    ns::Image* again = images->mutedIconImage();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->size(), ns::Size(16, 16));
    EXPECT_EQ(images->waterMark()->size(), ns::Size(100, 40));
}

TEST_F(ImageMgrTest, TheMeetingsTeardownDropsTheCache)
{
    startReadyMeeting();
    KXConfImageMgr* images = KXConfImageMgr::sharedImageMgr();
    auto before = ns::protect(images->mutedIconImage());
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(images->mutedIconImage(), before.get());
    KXConfUILoader::sharedInstance()->destroyUI();
    EXPECT_NE(images->mutedIconImage(), before.get());
}

} // namespace imagemgr
} // namespace confuitest
