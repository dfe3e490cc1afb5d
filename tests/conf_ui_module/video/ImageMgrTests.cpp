// The pictures drawn over video: badges around the marks' icons, the name
// as a picture (limited in width), and the cache reloading after cleanUp.
#include "conf_ui_module/video/VideoFixture.h"

#include "frame/loader/KXConfUILoader.h"

#include "ns/AttributedString.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"

#include <string>

namespace confuitest {
namespace imagemgr {

// Checks the pictures the image manager makes by reading back the drawing operations each picture
// recorded, not its pixels. The fixture's helper picks the image draws out of a recording; text
// draws are looked up in the tests themselves. Expected sizes follow from the source's size plus
// fixed margins or caps. The icons and the confidential watermark come from a shared manager that
// hands out the same object until its cache is dropped, so several tests compare pointers and call
// cleanUp or tear down the UI between two requests.
class ImageMgrTest : public VideoTest {
protected:
    // The images a drawn image draws, from its own recording.
    static std::vector<ns::DrawOp::Image> imagesDrawnIn(ns::Image& image)
    {
        std::vector<ns::DrawOp::Image> out;
        // An image without a recording gives an empty list, so callers must check the count or a
        // found flag. Only the image's own operations are searched: an image drawn inside a drawn
        // image needs a second call on that inner image.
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
    // The flag is needed because the loop body may never run; without it a badge that draws no
    // image at all would pass.
    bool foundIcon = false;
    for (const auto& drawn : imagesDrawnIn(*badge)) {
        if (drawn.image.get() == images->mutedIconImage()) {
            foundIcon = true;
            // The icon lies 4 points in from the left and 2 from the top: 4 + 16 gives the width
            // of 20, and 2 + 16 + 2 gives the height of 20.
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
    // The picture is 8 points wider than its text, so this is the width of the text alone, the
    // value that the limit applies to.
    const double width = full->size().width - 8;
    // The limit of 210 below must really cut the name. If the font made the text narrower, the
    // limited picture would equal the full one and the check would prove nothing.
    ASSERT_GT(width, 210);
    EXPECT_EQ(full->size().height, 20);
    ns::Ref<ns::Image> limited = KXConfImageMgr::getImageRepFromString(name, 210);
    ASSERT_NE(limited, nullptr);
    // The margin is added after limiting: 210 + 8 = 218.
    EXPECT_EQ(limited->size(), ns::Size(218, 20));
    // A limit wider than the name changes nothing; no name, no picture.
    EXPECT_EQ(KXConfImageMgr::getImageRepFromString(name, width + 50)->size(), full->size());
    EXPECT_EQ(KXConfImageMgr::getImageRepFromString("", 100), nullptr);
}

TEST_F(ImageMgrTest, AttributedTextPictureHasNoBandAndKeepsTheTextsHeight)
{
    auto text = ns::AttributedString::create(
        "Bartholomew Montgomery-Fitzwilliam", ns::Dict{{ns::FontAttributeName, ns::Font::systemFont(18)}});
    const ns::Size size = text->size();
    ns::Ref<ns::Image> full = KXConfImageMgr::getImageRepFromAttriString(text.get(), 0);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->size(), ns::Size(size.width + 8, size.height));
    ns::Ref<ns::Image> limited = KXConfImageMgr::getImageRepFromAttriString(text.get(), 100);
    ASSERT_NE(limited, nullptr);
    // The limit again counts the text only: 100 + 8 = 108. The height is the text's own, not the
    // fixed 20 of the name picture.
    EXPECT_EQ(limited->size(), ns::Size(108, size.height));
    // Only the text is drawn, 4 points in, no band behind it.
    auto ops = limited->recordedOps();
    ASSERT_NE(ops, nullptr);
    ASSERT_EQ(ops->size(), 1u);
    // The kind is asserted first because std::get throws when the payload holds another type.
    ASSERT_EQ(ops->front().kind(), ns::DrawOp::Kind::Text);
    EXPECT_EQ(std::get<ns::DrawOp::Text>(ops->front().payload).rect, ns::Rect(4, 0, 100, size.height));
    EXPECT_EQ(KXConfImageMgr::getImageRepFromAttriString(nullptr, 100), nullptr);
    EXPECT_EQ(KXConfImageMgr::getImageRepFromAttriString(ns::AttributedString::create("").get(), 100), nullptr);
}

TEST_F(ImageMgrTest, CleanUpDropsTheCacheAndImagesLoadAgain)
{
    KXConfImageMgr* images = KXConfImageMgr::sharedImageMgr();
    ASSERT_NE(images->mutedIconImage(), nullptr);
    images->cleanUp();
    ns::Image* again = images->mutedIconImage();
    ASSERT_NE(again, nullptr);
    // Checking the size as well shows that the icon itself was loaded again, not merely some
    // non-null image.
    EXPECT_EQ(again->size(), ns::Size(16, 16));
    EXPECT_EQ(images->waterMark()->size(), ns::Size(100, 40));
}

TEST_F(ImageMgrTest, ConfidentialWaterMarkIsSizedByTheTextsLengthAndMadeOnce)
{
    struct Case {
        const char* text;
        double points;
    };
    const Case cases[] = {{"AB", 256}, {"ABC", 240}, {"ABCDE", 160}, {"Confidential", 24}};
    KXConfImageMgr* images = KXConfImageMgr::sharedImageMgr();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The rectangle differs from the empty one passed in the repeated request below, which
        // still expects this picture, so the rectangle takes no part in finding a made watermark.
        ns::Ref<ns::Image> mark = images->getConfidentialWaterMarkWithString(c.text, ns::Rect(10, 10, 5, 5));
        ASSERT_NE(mark, nullptr);
        auto ops = mark->recordedOps();
        ASSERT_NE(ops, nullptr);
        const ns::DrawOp::Text* drawn = nullptr;
        const ns::DrawOp* textOp = nullptr;
        for (const auto& op : *ops) {
            // The payload gives the text and its rectangle, but the transform belongs to the
            // operation, so both pointers are kept. If no text is drawn, the last cast leaves
            // `drawn` null and the assertion after the loop stops the test before `textOp` is
            // used.
            if ((drawn = op.as<ns::DrawOp::Text>())) {
                textOp = &op;
                break;
            }
        }
        ASSERT_NE(drawn, nullptr);
        ASSERT_NE(drawn->text, nullptr);
        const ns::Dict attributes = drawn->text->attributesAt(0);
        auto font = attributes.at(ns::FontAttributeName).objectAs<ns::Font>();
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->pointSize(), c.points);
        // Turned by 30 degrees about the picture's centre; the picture holds
        // the turned text.
        EXPECT_NEAR(textOp->state.transform.m12, 0.5, 1e-9);
        // Turned by 30 degrees, a field of w x h covers about 0.87w + 0.5h across and 0.5w + 0.87h
        // down. The expected 0.9w + h and 0.5w + h are slightly larger, so the corners fit.
        const ns::Size field = drawn->rect.size;
        EXPECT_NEAR(mark->size().width, 0.9 * field.width + field.height, 1e-9);
        EXPECT_NEAR(mark->size().height, 0.5 * field.width + field.height, 1e-9);
        // Asked again: the same picture.
        EXPECT_EQ(images->getConfidentialWaterMarkWithString(c.text, ns::Rect()), mark);
    }
    EXPECT_EQ(images->getConfidentialWaterMarkWithString("", ns::Rect()), nullptr);
    // "AB" was already made in the loop, so this is the cached picture; only cleanUp makes the
    // next request build another.
    auto before = images->getConfidentialWaterMarkWithString("AB", ns::Rect());
    images->cleanUp();
    EXPECT_NE(images->getConfidentialWaterMarkWithString("AB", ns::Rect()), before);
}

TEST_F(ImageMgrTest, StretchKeepsTheCapsAndSpreadsTheMiddle)
{
    // The handler draws nothing, since only the size and the recorded rectangles matter here.
    ns::Ref<ns::Image> source = ns::Image::withSize(ns::Size(30, 10), false, [](const ns::Rect&) { return true; });
    // The 100 is the width of the stretched middle, not of the whole: 5 + 100 + 8 = 113.
    ns::Ref<ns::Image> wide = KXConfImageMgr::getStretchImage(source.get(), 5, 100, 8);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->size(), ns::Size(113, 10));
    // Three parts joined across the width, each cut out of the image.
    const auto drawn = imagesDrawnIn(*wide);
    ASSERT_EQ(drawn.size(), 3u);
    const ns::Rect places[] = {ns::Rect(0, 0, 5, 10), ns::Rect(5, 0, 100, 10), ns::Rect(105, 0, 8, 10)};
    // The middle cut is what the caps leave of the source, 30 - 5 - 8 = 17 points, and it is
    // spread over 100.
    const ns::Rect cuts[] = {ns::Rect(0, 0, 5, 10), ns::Rect(5, 0, 17, 10), ns::Rect(22, 0, 8, 10)};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[i].rect, places[i]);
        ASSERT_TRUE(drawn[i].image);
        EXPECT_EQ(drawn[i].image->size(), cuts[i].size);
        // Each part is an image of its own, so its recording is read in turn to see which piece of
        // the source it took.
        const auto cut = imagesDrawnIn(*drawn[i].image);
        ASSERT_EQ(cut.size(), 1u);
        EXPECT_EQ(cut[0].image, source);
        EXPECT_EQ(cut[0].sourceRect, cuts[i]);
        EXPECT_EQ(cut[0].rect, ns::Rect(ns::Point(0, 0), cuts[i].size));
    }
    // Without a cap only the parts there are; refused shapes give nothing.
    ASSERT_NE(KXConfImageMgr::getStretchImage(source.get(), 0, 50, 0), nullptr);
    EXPECT_EQ(imagesDrawnIn(*KXConfImageMgr::getStretchImage(source.get(), 0, 50, 0)).size(), 1u);
    EXPECT_EQ(KXConfImageMgr::getStretchImage(nullptr, 5, 5, 5), nullptr);
    EXPECT_EQ(KXConfImageMgr::getStretchImage(source.get(), -1, 5, 5), nullptr);
    // Caps of 20 + 20 exceed the source's width of 30, leaving no middle to stretch.
    EXPECT_EQ(KXConfImageMgr::getStretchImage(source.get(), 20, 5, 20), nullptr);
}

TEST_F(ImageMgrTest, TheMeetingsTeardownDropsTheCache)
{
    startReadyMeeting();
    KXConfImageMgr* images = KXConfImageMgr::sharedImageMgr();
    // Holding a reference keeps the old icon alive through the teardown; otherwise a reloaded icon
    // could land at the same address and the final comparison would fail by chance.
    auto before = ns::protect(images->mutedIconImage());
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(images->mutedIconImage(), before.get());
    KXConfUILoader::sharedInstance()->destroyUI();
    EXPECT_NE(images->mutedIconImage(), before.get());
}

} // namespace imagemgr
} // namespace confuitest
