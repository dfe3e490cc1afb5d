/*
 * Checks how ns::Color reads and prints hex, keeps its colour space, compares, clamps and blends,
 * and how colours with a light and a dark form follow the appearance. The current appearance is
 * shared state, so tests that switch it to dark count on the fixture to reset it before the next
 * one runs. Drawing is checked through a recording graphics context: a colour is set, rectangles
 * are filled and the recorded fills are read back.
 */
#include "ns/Appearance.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Value.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

namespace {

// Puts the light appearance back whatever a test did.
class ColorTest : public testsupport::ProcessStateTest {
protected:
    // gtest calls TearDown even when a failed ASSERT ended the test early, so a test that stops
    // while dark is current can't pass that on.
    void TearDown() override { ns::Appearance::setCurrent(nullptr); ProcessStateTest::TearDown(); }
};

TEST_F(ColorTest, HexFormsAgree)
{
    // The number splits into the bytes E0, 28 and 28, that is 224, 40 and 40, each divided by 255.
    auto expected = ns::Color::fromHex(0xE02828);
    EXPECT_DOUBLE_EQ(expected->redComponent(), 224 / 255.0);
    EXPECT_DOUBLE_EQ(expected->greenComponent(), 40 / 255.0);
    EXPECT_DOUBLE_EQ(expected->blueComponent(), 40 / 255.0);
    EXPECT_EQ(expected->alphaComponent(), 1.0);
    EXPECT_EQ(expected->colorSpace(), ns::ColorSpace::SRGB);
    // The prefix may be #, 0x or absent and the letters of either case; all must equal the colour
    // built from the number.
    for (const char* text : {"#E02828", "E02828", "0xe02828", "#e02828"}) {
        SCOPED_TRACE(text);
        auto c = ns::Color::fromHexString(text);
        // A string that can't be read gives null, so the test has to stop here before the colour
        // is dereferenced.
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->isEqual(expected.get()));
    }
    EXPECT_EQ(expected->hexString(), "#E02828");
    EXPECT_EQ(ns::Color::fromRGB255(224, 40, 40)->hexString(), "#E02828");
}

TEST_F(ColorTest, HexAlphaFromArgumentOrDigits)
{
    // Six digits carry no alpha, so it comes from the second argument.
    EXPECT_DOUBLE_EQ(ns::Color::fromHex(0x232333, 0.7)->alphaComponent(), 0.7);
    // Digits seven and eight are the alpha: E5 is 229, and 229 / 255 is about 0.898. hexString()
    // leaves it out, hexStringWithAlpha() writes it back.
    auto withDigits = ns::Color::fromHexString("39394DE5");
    ASSERT_TRUE(withDigits);
    EXPECT_EQ(withDigits->hexString(), "#39394D");
    EXPECT_DOUBLE_EQ(withDigits->alphaComponent(), 0xE5 / 255.0);
    // Alpha from the digits and from the argument are multiplied: 0x80 is 128, so 0.5 * 128 / 255,
    // about 0.251.
    EXPECT_DOUBLE_EQ(ns::Color::fromHexString("#00000080", 0.5)->alphaComponent(), 0.5 * 0x80 / 255.0);
    EXPECT_EQ(withDigits->hexStringWithAlpha(), "#39394DE5");
}

TEST_F(ColorTest, MalformedHexIsNull)
{
    // Covers wrong digit counts (none, 4, 5 and 7), letters that aren't hex, a space inside, a
    // doubled # and a prefix with nothing after it.
    for (const char* text : {"", "#", "#E028", "#E0282", "#E028280", "#GG0000", "E0 2828", "##E02828", "0x"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ns::Color::fromHexString(text));
    }
}

TEST_F(ColorTest, SpacesAreKeptAndCompared)
{
    auto calibrated = ns::Color::calibratedRGB(0.2, 0.3, 0.4, 0.8);
    auto device = ns::Color::deviceRGB(0.2, 0.3, 0.4, 0.8);
    EXPECT_EQ(calibrated->colorSpace(), ns::ColorSpace::GenericRGB);
    EXPECT_EQ(device->colorSpace(), ns::ColorSpace::DeviceRGB);
    // The numbers are the same in both; the different space alone makes them unequal, while
    // components() below compares just the numbers.
    EXPECT_FALSE(calibrated->isEqual(device.get()));
    EXPECT_TRUE(calibrated->isEqual(ns::Color::calibratedRGB(0.2, 0.3, 0.4, 0.8).get()));
    EXPECT_EQ(calibrated->components(), device->components());

    auto gray = ns::Color::calibratedWhite(0.9);
    EXPECT_EQ(gray->colorSpace(), ns::ColorSpace::GenericGray);
    // A gray colour reports its white value in all three channels.
    EXPECT_EQ(gray->components(), (ns::Color::RGBA{0.9, 0.9, 0.9, 1}));
    EXPECT_EQ(ns::Color::deviceWhite(0.4)->colorSpace(), ns::ColorSpace::DeviceGray);

    // Pure red becomes 0.299, the red weight of the usual luma sum 0.299 R + 0.587 G + 0.114 B; a
    // plain average would give 0.333.
    auto asGray = ns::Color::rgb(1, 0, 0)->usingColorSpace(ns::ColorSpace::GenericGray);
    EXPECT_DOUBLE_EQ(asGray->whiteComponent(), 0.299);
    auto asDevice = gray->usingColorSpace(ns::ColorSpace::DeviceRGB);
    EXPECT_EQ(asDevice->colorSpace(), ns::ColorSpace::DeviceRGB);
    EXPECT_EQ(asDevice->components(), gray->components());
    // Catalog stands for named colours and can't be converted to, so the result is null.
    EXPECT_FALSE(gray->usingColorSpace(ns::ColorSpace::Catalog));
}

TEST_F(ColorTest, ComponentsAreClamped)
{
    // Each component is limited to 0...1 on its own: 1.5 becomes 1, -0.5 becomes 0, and 0.5 stays.
    EXPECT_EQ(ns::Color::rgb(1.5, -0.5, 0.5, 2)->components(), (ns::Color::RGBA{1, 0, 0.5, 1}));
}

TEST_F(ColorTest, StandardColours)
{
    struct Case {
        ns::Ref<ns::Color> color;
        ns::Color::RGBA rgba;
        ns::ColorSpace space;
    };
    // The neutral colours live in the gray space and the others in RGB. Clear is black with alpha
    // 0.
    const Case cases[] = {
        {ns::Color::black(), {0, 0, 0, 1}, ns::ColorSpace::GenericGray},
        {ns::Color::white(), {1, 1, 1, 1}, ns::ColorSpace::GenericGray},
        {ns::Color::clear(), {0, 0, 0, 0}, ns::ColorSpace::GenericGray},
        {ns::Color::gray(), {0.5, 0.5, 0.5, 1}, ns::ColorSpace::GenericGray},
        {ns::Color::red(), {1, 0, 0, 1}, ns::ColorSpace::GenericRGB},
        {ns::Color::orange(), {1, 0.5, 0, 1}, ns::ColorSpace::GenericRGB},
        {ns::Color::purple(), {0.5, 0, 0.5, 1}, ns::ColorSpace::GenericRGB},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.color->description());
        EXPECT_EQ(c.color->components(), c.rgba);
        EXPECT_EQ(c.color->colorSpace(), c.space);
    }
}

TEST_F(ColorTest, WithAlphaKeepsSpaceAndComponents)
{
    auto c = ns::Color::deviceRGB(0.1, 0.2, 0.3)->withAlpha(0.25);
    EXPECT_EQ(c->colorSpace(), ns::ColorSpace::DeviceRGB);
    EXPECT_EQ(c->components(), (ns::Color::RGBA{0.1, 0.2, 0.3, 0.25}));
}

TEST_F(ColorTest, DynamicColoursFollowTheAppearance)
{
    // The light colour comes first, the dark one second.
    auto pair = ns::Color::dynamic(ns::Color::fromHex(0xFFFFFF), ns::Color::fromHex(0x232333), "panel");
    EXPECT_TRUE(pair->isDynamic());
    EXPECT_EQ(pair->hexString(), "#FFFFFF");
    ns::Appearance::setCurrent(ns::Appearance::darkAqua());
    // The same object now gives the dark colour: a dynamic colour looks at the current appearance
    // on each read.
    EXPECT_EQ(pair->hexString(), "#232333");
    EXPECT_EQ(pair->resolved()->hexString(), "#232333");
    // resolved() gives a fixed colour; with an appearance as argument it uses that one, here light
    // although dark is current.
    EXPECT_FALSE(pair->resolved()->isDynamic());
    EXPECT_EQ(pair->resolved(*ns::Appearance::aqua())->hexString(), "#FFFFFF");

    // Changing the alpha keeps both forms. Dark is still current, and 0.5 * 255 = 127.5 rounds up
    // to 128, hex 80.
    auto faded = pair->withAlpha(0.5);
    EXPECT_TRUE(faded->isDynamic());
    EXPECT_EQ(faded->hexStringWithAlpha(), "#23233380");
}

TEST_F(ColorTest, SystemColoursAreSharedDynamicAndNamed)
{
    auto label = ns::Color::labelColor();
    EXPECT_EQ(label, ns::Color::system("labelColor"));
    EXPECT_EQ(label->name(), "labelColor");
    EXPECT_EQ(label->colorSpace(), ns::ColorSpace::Catalog);
    // Kept as a copy, so the check after the dark block can show that the light appearance came
    // back.
    const auto light = label->components();
    ns::Appearance::darkAqua()->performAsCurrent([&] { EXPECT_NE(label->components(), light); });
    EXPECT_EQ(label->components(), light);
    EXPECT_FALSE(ns::Color::system("noSuchColor"));
    for (const auto& c : {ns::Color::windowBackgroundColor(), ns::Color::controlTextColor(), ns::Color::systemBlue(),
                          ns::Color::separatorColor(), ns::Color::linkColor(), ns::Color::selectedControlColor()}) {
        ASSERT_TRUE(c);
        EXPECT_TRUE(c->isDynamic());
    }
}

TEST_F(ColorTest, SettingAColourResolvesItThen)
{
    auto context = ns::GraphicsContext::create();
    ns::GraphicsContext::Scope scope(context);
    auto pair = ns::Color::dynamic(ns::Color::white(1.0), ns::Color::white(0.0));
    // The context stores the colour resolved at this moment, not the pair, so the change of
    // appearance below doesn't reach it.
    pair->setFill();
    ns::rectFill(ns::Rect(0, 0, 1, 1));
    ns::Appearance::setCurrent(ns::Appearance::darkAqua());
    ns::rectFill(ns::Rect(0, 0, 1, 1));  // still the colour set before the change
    // Setting the pair again resolves it anew, now to black.
    pair->set();
    ns::rectFill(ns::Rect(0, 0, 1, 1));
    const auto fills = context->payloadsOf<ns::DrawOp::FillRect>();
    // The fills are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].color->hexString(), "#FFFFFF");
    EXPECT_EQ(fills[1].color->hexString(), "#FFFFFF");
    EXPECT_EQ(fills[2].color->hexString(), "#000000");
    EXPECT_EQ(context->state().strokeColor->hexString(), "#000000");
}

TEST_F(ColorTest, EqualityInValues)
{
    ns::Dict a{{"c", ns::Color::rgb(0.5, 0.5, 0.5)}};
    ns::Dict b{{"c", ns::Color::rgb(0.5, 0.5, 0.5)}};
    // The components are the same 0.5 as in the other two, so it is the colour space that makes
    // this dictionary differ.
    ns::Dict c{{"c", ns::Color::white(0.5)}};
    EXPECT_EQ(ns::Value(a), ns::Value(b));
    EXPECT_NE(ns::Value(a), ns::Value(c));
}

TEST_F(ColorTest, BlendingMixesComponents)
{
    // The fraction is the share of the argument: red is 1 * 0.75 + 0 * 0.25 = 0.75, and blue is
    // 0.25.
    auto mixed = ns::Color::rgb(1, 0, 0)->blended(0.25, *ns::Color::rgb(0, 0, 1));
    EXPECT_EQ(mixed->components(), (ns::Color::RGBA{0.75, 0, 0.25, 1}));
}

} // namespace
