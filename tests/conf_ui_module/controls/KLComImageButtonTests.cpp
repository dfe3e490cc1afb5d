// The meeting bars' image button: which image each state shows, the image
// alone centred, and the image with its title.

#include "ControlsFixture.h"

#include "controls/KLComImageButton.h"

#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"

#include <gtest/gtest.h>

namespace {

// Checks what the meeting bars' image button draws, by reading back its recorded drawing
// operations. The fixture puts one 60 by 30 button in the test window with a normal image, and the
// tests change state, images and title before drawing again. Pointer position is set through the
// application, while the pressed state is set on the button directly. The expected rectangles
// follow from the button's size and the 20 by 16 images.
class KLComImageButtonTest : public conf_controls_test::ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        button = add(ns::make<KLComImageButton>(), ns::Rect(20, 20, 60, 30));
        // The three images have the same size, so they can be told apart just by identity, and a
        // change of state can't move the picture.
        normal = ns::make<ns::Image>(ns::Size{20, 16});
        pressed = ns::make<ns::Image>(ns::Size{20, 16});
        hover = ns::make<ns::Image>(ns::Size{20, 16});
        button->setImage(normal);
    }
    void TearDown() override
    {
        // The button is released before the base class takes its window down.
        button.reset();
        ControlsTest::TearDown();
    }
    // Returns whole operations, which also carry the graphics state at the time of drawing;
    // payloadsOf gives just the image data.
    std::vector<ns::DrawOp> images() { return opsOf(*button, ns::DrawOp::Kind::Image); }
    // Gives null when no image or more than one was drawn, so drawing two on top of each other
    // fails the comparison as well.
    ns::Ref<ns::Image> drawnImage()
    {
        auto drawn = payloadsOf<ns::DrawOp::Image>(*button);
        return drawn.size() == 1 ? drawn[0].image : nullptr;
    }

    ns::Ref<KLComImageButton> button;
    ns::Ref<ns::Image> normal, pressed, hover;
};

TEST_F(KLComImageButtonTest, ImageFollowsTheState)
{
    struct Case {
        const char* name;
        bool withPress, withHover, enabled, highlighted, hovered;
        char expected;  // n(ormal), p(ressed), h(over)
    };
    // The order being tested: a disabled button shows the normal image; a pressed one its press
    // image if it has one; otherwise a hovered one its hover image if it has one; otherwise the
    // normal one.
    const Case cases[] = {
        {"normal", true, true, true, false, false, 'n'},
        {"hovered", true, true, true, false, true, 'h'},
        {"pressed", true, true, true, true, true, 'p'},
        {"pressed without press image, hovered", false, true, true, true, true, 'h'},
        {"pressed without press image", false, true, true, true, false, 'n'},
        {"hovered without hover image", true, false, true, false, true, 'n'},
        {"disabled", true, true, false, true, true, 'n'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set in each round, null included, because the cases share one button and would inherit
        // the images of the case before.
        button->setPressImage(c.withPress ? pressed : nullptr);
        button->setHoverImage(c.withHover ? hover : nullptr);
        button->setEnabled(c.enabled);
        app().moveMouseTo(c.hovered ? centreOf(*button) : outsideOf(*button));
        // Makes sure the pointer took effect before the image is judged. The disabled button
        // counts as hovered too, so its normal image comes from being disabled.
        ASSERT_EQ(button->hovered(), c.hovered);
        button->setHighlighted(c.highlighted);
        EXPECT_EQ(drawnImage(), c.expected == 'p' ? pressed : c.expected == 'h' ? hover : normal);
        // Released again so that the next case moves the pointer with the button up.
        button->setHighlighted(false);
    }
}

TEST_F(KLComImageButtonTest, WithoutTitleTheImageIsCentredUninterpolated)
{
    button->setTitle("");
    auto ops = images();
    ASSERT_EQ(ops.size(), 1u);
    const auto* image = ops[0].as<ns::DrawOp::Image>();
    // Centred both ways: (60 - 20) / 2 = 20 and (30 - 16) / 2 = 7.
    EXPECT_EQ(image->rect, ns::Rect(20, 7, 20, 16));
    // An empty source rectangle stands for the whole image.
    EXPECT_EQ(image->sourceRect, ns::Rect());
    EXPECT_TRUE(image->respectFlipped);
    EXPECT_EQ(image->fraction, 1.0);
    EXPECT_EQ(ops[0].state.interpolation, ns::ImageInterpolation::None);
    EXPECT_EQ(ops[0].state.operation, ns::CompositingOperation::SourceOver);
    EXPECT_TRUE(payloadsOf<ns::DrawOp::Text>(*button).empty());

    button->setImage(nullptr);
    EXPECT_TRUE(images().empty());
}

TEST_F(KLComImageButtonTest, TitleFollowsTheImageAtTheLeft)
{
    button->setTitle("Chat");
    button->setFont(ns::Font::systemFont(12));
    // Names the base class's setter, so a version in the derived class would not be called here.
    button->KLButton::setTitleColor(NSColorFromHex(0xFFFFFF));
    auto ops = images();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].as<ns::DrawOp::Image>()->rect, ns::Rect(5, 7, 20, 16));
    auto texts = payloadsOf<ns::DrawOp::Text>(*button);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text->string(), "Chat");
    // The title starts 2 points after the image, 5 + 20 + 2 = 27, and runs to the right edge. Its
    // 17-point line is centred in height: (30 - 17) / 2 = 6.5.
    EXPECT_EQ(texts[0].rect, ns::Rect(27, 6.5, 60 - 27, 17));
    auto paragraph = texts[0].text->attributeAt(ns::ParagraphStyleAttributeName, 0).objectAs<ns::ParagraphStyle>();
    ASSERT_TRUE(paragraph);
    EXPECT_EQ(paragraph->alignment, ns::TextAlignment::Center);
    // A title too long for the button keeps its beginning.
    EXPECT_EQ(paragraph->lineBreakMode, ns::LineBreakMode::TruncatingTail);

    // Without an image the title starts at the left edge; without a title
    // colour it carries no attributes.
    button->setImage(nullptr);
    button->KLButton::setTitleColor(nullptr);
    texts = payloadsOf<ns::DrawOp::Text>(*button);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rect, ns::Rect(0, 6.5, 60, 17));
    EXPECT_TRUE(texts[0].text->attributeAt(ns::ParagraphStyleAttributeName, 0).isNil());
}

} // namespace
