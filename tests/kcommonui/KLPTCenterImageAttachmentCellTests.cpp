// Icons inside notice text: sized as their image, centred on the capitals.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLPTCenterImageAttachmentCell.h"

#include "ns/Font.h"
#include "ns/Image.h"

namespace {

using CenterImageCellTest = kcommonui_fixture::UITest;

TEST_F(CenterImageCellTest, ImageKeepsItsSizeAndItsMiddleMeetsTheCapitals)
{
    struct Case {
        double fontSize;
        double imageHeight;
    };
    // The first two cases change the font size under one image height, and the third changes the
    // height under one font size, so neither value can be left out of the result.
    for (const auto& c : {Case{12, 16}, Case{13, 16}, Case{12, 8}}) {
        SCOPED_TRACE(c.imageHeight);
        auto image = ns::Image::withSize({14, c.imageHeight}, false, [](ns::Rect) { return true; });
        auto text = KLPTCenterImageAttachmentCell::attachmentStringWithImage(image, c.fontSize);
        ASSERT_EQ(text->length(), 1u);
        auto attachment = text->attributeAt(ns::AttachmentAttributeName, 0).objectAs<ns::TextAttachment>();
        ASSERT_TRUE(attachment);
        auto* cell = dynamic_cast<KLPTCenterImageAttachmentCell*>(attachment->attachmentCell().get());
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->cellSize(), ns::Size(14, c.imageHeight));
        const double capMiddle = ns::Font::systemFont(c.fontSize)->capHeight() / 2;
        // The offset's y puts the image's bottom edge relative to the baseline, so half the height
        // on top of it gives the middle. A 16 high image therefore needs an offset within 0.5 of
        // capHeight / 2 - 8, which leaves room for rounding.
        const double imageMiddle = cell->cellBaselineOffset().y + c.imageHeight / 2;
        EXPECT_NEAR(imageMiddle, capMiddle, 0.5);
    }
    // A cell made without an image takes up no room.
    auto empty = ns::make<KLPTCenterImageAttachmentCell>(12);
    EXPECT_EQ(empty->cellSize(), ns::Size(0, 0));
}

} // namespace
