// The tip bubble's content: icon and text placement, the icon's conditions,
// the insets, and the text it draws.

#include "ControlsFixture.h"

#include "controls/KLImageTipView.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/TextView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Checks the layout and drawing of the tip bubble, which is 310 points wide and as high as its
// content. A helper builds a tip from a text, an image and a shown flag, then runs updateUI() so
// that the frames are ready to read. Text heights depend on the font, so the tests measure them
// and check the formulas around them: insets of 8 at the sides and 12 above and below, with 8
// between icon and text.
class KLImageTipViewTest : public conf_controls_test::ControlsTest {
protected:
    static ns::Ref<ns::Image> icon(double side)
    {
        // The drawing handler is what makes this a valid image; one made from a size alone is the
        // blank case further down.
        return ns::Image::withSize({side, side}, false, [](const ns::Rect&) { return true; });
    }
    // The text, the image and the flag are set before updateUI(), which lays the tip out from
    // them. A later change needs another layout call before frames are read.
    static ns::Ref<KLImageTipView> tip(const char* text, ns::Ref<ns::Image> image, bool shown)
    {
        auto view = ns::make<KLImageTipView>();
        view->initWithString(text, std::move(image));
        view->setImageShown(shown);
        view->updateUI();
        return view;
    }
    static double textHeight(const KLImageTipView& view) { return view.tipTextView()->frame().size.height; }
};

TEST_F(KLImageTipViewTest, IconSitsTopLeftWithTheTextBesideIt)
{
    auto view = tip("Your microphone is not working", icon(16), true);
    ASSERT_FALSE(view->imageView()->isHidden());
    EXPECT_EQ(view->imageView()->frame(), ns::Rect(8, 12, 16, 16));
    const ns::Rect text = view->tipTextView()->frame();
    // 8 for the inset, 16 for the icon and 8 for the gap make 32, which leaves the text 270 of the
    // 310 points.
    EXPECT_EQ(text.origin.x, 32);
    EXPECT_EQ(text.size.width, 310 - 8 - 8 - 16 - 8);
    EXPECT_GT(text.size.height, 0);
    EXPECT_EQ(text.size.height, std::floor(text.size.height));
    const double content = std::max(16.0, text.size.height);
    // The text is centred against the taller of icon and text, then rounded up to a whole point. A
    // 15-point text beside the 16-point icon starts at 12 + 0.5, so at 13.
    EXPECT_EQ(text.origin.y, std::ceil(12 + (content - text.size.height) / 2));
    EXPECT_EQ(view->frame().size, (ns::Size{310, 24 + content}));
    EXPECT_TRUE(view->isFlipped());

    // What the user reads: the text in white.
    auto texts = payloadsOf<ns::DrawOp::Text>(*view);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0].text->string(), "Your microphone is not working");
    EXPECT_EQ(texts[0].text->attributeAt(ns::ForegroundColorAttributeName, 0).objectAs<ns::Color>()->hexString(),
              "#FFFFFF");
}

TEST_F(KLImageTipViewTest, IconTakesNoRoomUnlessShownAndValid)
{
    struct Case {
        const char* name;
        ns::Ref<ns::Image> image;
        bool shown;
    };
    // The blank image has the same 16 by 16 size as a valid one, so size alone must not be enough
    // to reserve room for the icon.
    const Case cases[] = {
        {"not shown", icon(16), false},
        {"blank image", ns::make<ns::Image>(ns::Size{16, 16}), true},
        {"no image", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = tip("Audio error", c.image, c.shown);
        EXPECT_TRUE(view->imageView()->isHidden());
        EXPECT_EQ(view->tipTextView()->frame().origin.x, 8);
        // With no icon and no gap the text gets everything between the side insets: 310 - 8 - 8 =
        // 294. The icon's height drops out of the tip's height as well.
        EXPECT_EQ(view->tipTextView()->frame().size.width, 294);
        EXPECT_EQ(view->frame().size, (ns::Size{310, 24 + textHeight(*view)}));
    }
}

TEST_F(KLImageTipViewTest, LongerTextGrowsTheTipDownwardsOnly)
{
    auto shortTip = tip("Short", icon(16), true);
    auto longTip = tip("A long explanation of why the computer audio could not start, with advice on what to "
                       "check first and what to try next when it still does not work.",
                       icon(16), true);
    EXPECT_GT(textHeight(*longTip), 2 * textHeight(*shortTip));
    EXPECT_EQ(longTip->frame().size.width, 310);
    // The text is now the taller part, so it sets the height alone and the 16-point icon no longer
    // counts.
    EXPECT_EQ(longTip->frame().size.height, 24 + textHeight(*longTip));

    // A taller icon centres the text against it.
    auto tall = tip("Short", icon(40), true);
    EXPECT_EQ(tall->frame().size.height, 24 + 40);
    // With a 15-point text the gap is (40 - 15) / 2 = 12.5, so the text starts at 24.5, rounded up
    // to 25.
    EXPECT_EQ(tall->tipTextView()->frame().origin.y, std::ceil(12 + (40 - textHeight(*tall)) / 2));
}

TEST_F(KLImageTipViewTest, HiddenTextLeavesTheIconAndTheMinimumWidth)
{
    auto view = tip("Hidden", icon(16), true);
    view->tipTextView()->setHidden(true);
    // Hiding the text view doesn't move anything by itself, so the layout is run again. The height
    // falls back to the icon and both insets, 40, while the width stays at 310.
    view->relayoutUI();
    EXPECT_EQ(view->frame().size, (ns::Size{310, 12 + 12 + 16}));
}

TEST_F(KLImageTipViewTest, InsetsReplaceTheDefaultsOnlyWhenPositive)
{
    // A null text is accepted and read back as an empty string.
    auto view = tip(nullptr, icon(16), true);
    EXPECT_EQ(view->tipString(), "");
    // Read in the order top, left, bottom, right: 20 and 30 are taken over, while the 0 and the -3
    // leave the defaults of 8 at the left and 12 at the bottom.
    view->setLayoutEdge({20, 0, -3, 30});
    view->updateUI();
    EXPECT_EQ(view->imageView()->frame().origin, (ns::Point{8, 20}));
    // The new right inset narrows the text: 310 - 8 - 30 - 16 - 8 = 248.
    EXPECT_EQ(view->tipTextView()->frame().size.width, 310 - 8 - 30 - 16 - 8);
    EXPECT_EQ(view->frame().size.height, 20 + 12 + std::max(16.0, textHeight(*view)));

    // The tip itself is still held here, so its accessors can be asked after cleanUp() and must
    // give null for both subviews and the image.
    view->cleanUp();
    EXPECT_EQ(view->imageView(), nullptr);
    EXPECT_EQ(view->tipTextView(), nullptr);
    EXPECT_EQ(view->tipImage(), nullptr);
}

} // namespace
