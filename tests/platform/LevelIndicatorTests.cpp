#include "ControlFixture.h"

#include "ns/Color.h"
#include "ns/LevelIndicator.h"

#include <cmath>
#include <string>

namespace level_indicator_test {

using control_fixture::ControlTest;
using ns::LevelIndicator;
using ns::LevelIndicatorStyle;
using ns::Rect;

std::string hex(const ns::Ref<ns::Color>& color)
{
    return color ? color->hexString() : "none";
}

class LevelIndicatorTest : public ControlTest {
protected:
    // 0 to 10 over 200 points, 18 high: the level's height without ticks.
    ns::Ref<LevelIndicator> addLevel(LevelIndicatorStyle style, Rect frame = Rect(10, 10, 200, 18))
    {
        auto level = add(ns::make<LevelIndicator>(), frame);
        level->setLevelIndicatorStyle(style);
        level->setMinValue(0);
        level->setMaxValue(10);
        return level;
    }
};

TEST_F(LevelIndicatorTest, TheValueStaysInRangeAndTakesItsZonesColour)
{
    auto level = addLevel(LevelIndicatorStyle::ContinuousCapacity);
    for (const double v : {-3.0, 14.0, std::nan("")}) {
        level->setDoubleValue(v);
        EXPECT_EQ(level->doubleValue(), v > 10 ? 10 : 0) << v;
    }
    level->setDoubleValue(8);
    level->setMaxValue(6);
    EXPECT_EQ(level->doubleValue(), 6);  // a new range takes the value in

    const auto green = ns::Color::systemGreen();
    const auto yellow = ns::Color::systemYellow();
    const auto red = ns::Color::systemRed();
    struct Case {
        const char* name;
        double warning, critical, value;
        ns::Ref<ns::Color> expected;
    };
    // Critical above warning: a meter nearing the top; below: a charge
    // running out; equal: one colour throughout. Ties stay in the calmer zone.
    const Case cases[] = {
        {"rising, calm", 7, 9, 3, green},       {"rising, at warning", 7, 9, 7, green},
        {"rising, warning", 7, 9, 8, yellow},   {"rising, critical", 7, 9, 9.5, red},
        {"falling, calm", 4, 2, 6, green},      {"falling, warning", 4, 2, 3, yellow},
        {"falling, critical", 4, 2, 1, red},    {"falling, at critical", 4, 2, 2, yellow},
        {"no zones", 5, 5, 9, green},
    };
    level->setMaxValue(10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        level->setWarningValue(c.warning);
        level->setCriticalValue(c.critical);
        EXPECT_EQ(hex(level->levelIndicatorCell()->fillColorForValue(c.value)), hex(c.expected));
    }
    // Colours of one's own; null gives the system's back.
    level->setWarningValue(7);
    level->setCriticalValue(9);
    level->setCriticalFillColor(ns::Color::fromHex(0x8B0000));
    EXPECT_EQ(hex(level->levelIndicatorCell()->fillColorForValue(9.5)), hex(ns::Color::fromHex(0x8B0000)));
    level->setCriticalFillColor(nullptr);
    EXPECT_EQ(hex(level->criticalFillColor()), hex(red));
}

TEST_F(LevelIndicatorTest, ContinuousLevelsFillToTheValueInOneColourOrByTier)
{
    auto level = addLevel(LevelIndicatorStyle::ContinuousCapacity);
    level->setWarningValue(5);
    level->setCriticalValue(8);
    level->setDoubleValue(9);
    // The track, then the fill clipped to it: all red at 9.
    auto fills = payloadsOf<ns::DrawOp::FillRect>(*level);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].rect, Rect(0, 0, 180, 18));
    EXPECT_EQ(hex(fills[0].color), hex(ns::Color::systemRed()));

    // Tiered: green to 5, yellow to 8, red to the value.
    level->setDrawsTieredCapacityLevels(true);
    fills = payloadsOf<ns::DrawOp::FillRect>(*level);
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].rect, Rect(0, 0, 100, 18));
    EXPECT_EQ(hex(fills[0].color), hex(ns::Color::systemGreen()));
    EXPECT_EQ(fills[1].rect, Rect(100, 0, 60, 18));
    EXPECT_EQ(hex(fills[1].color), hex(ns::Color::systemYellow()));
    EXPECT_EQ(fills[2].rect, Rect(160, 0, 20, 18));
    EXPECT_EQ(hex(fills[2].color), hex(ns::Color::systemRed()));

    // Empty: only the track and its outline.
    level->setDoubleValue(0);
    EXPECT_TRUE(payloadsOf<ns::DrawOp::FillRect>(*level).empty());
    EXPECT_EQ(payloadsOf<ns::DrawOp::FillPath>(*level).size(), 1u);
    EXPECT_EQ(payloadsOf<ns::DrawOp::StrokePath>(*level).size(), 1u);
}

TEST_F(LevelIndicatorTest, DiscreteLevelsLightTheSegmentsTheValueReached)
{
    // Ten segments 18.2 points wide, 2 apart, over 200 points.
    auto level = addLevel(LevelIndicatorStyle::DiscreteCapacity);
    ns::LevelIndicatorCell* cell = level->levelIndicatorCell();
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->numberOfSegments(), 10u);
    EXPECT_EQ(cell->rectOfSegmentAtIndex(0, level->bounds()), Rect(0, 0, 18.2, 18));
    EXPECT_NEAR(cell->rectOfSegmentAtIndex(9, level->bounds()).origin.x, 181.8, 1e-9);
    EXPECT_EQ(cell->rectOfSegmentAtIndex(10, level->bounds()), Rect());
    struct Case {
        double value;
        size_t lit;
    };
    for (const Case c : {Case{0, 0}, Case{0.99, 0}, Case{1, 1}, Case{(0.7 + 0.1) * 10, 8}, Case{9.5, 9}, Case{10, 10}}) {
        level->setDoubleValue(c.value);
        EXPECT_EQ(cell->numberOfLitSegments(), c.lit) << c.value;
    }
    // Lit segments in the value's colour, the rest as the track with an
    // outline each.
    level->setWarningValue(6);
    level->setCriticalValue(8);
    level->setDoubleValue(7);
    auto fills = payloadsOf<ns::DrawOp::FillPath>(*level);
    ASSERT_EQ(fills.size(), 10u);
    EXPECT_EQ(hex(fills[0].color), hex(ns::Color::systemYellow()));
    EXPECT_EQ(hex(fills[6].color), hex(ns::Color::systemYellow()));
    EXPECT_NE(hex(fills[7].color), hex(ns::Color::systemYellow()));
    EXPECT_EQ(payloadsOf<ns::DrawOp::StrokePath>(*level).size(), 3u);
    // Tiered: each lit segment in the colour of its upper end.
    level->setDrawsTieredCapacityLevels(true);
    fills = payloadsOf<ns::DrawOp::FillPath>(*level);
    ASSERT_EQ(fills.size(), 10u);
    EXPECT_EQ(hex(fills[5].color), hex(ns::Color::systemGreen()));
    EXPECT_EQ(hex(fills[6].color), hex(ns::Color::systemYellow()));

    // A range under one unit is one segment; a huge one is capped.
    level->setMaxValue(0.5);
    EXPECT_EQ(cell->numberOfSegments(), 1u);
    level->setMaxValue(1e12);
    EXPECT_EQ(cell->numberOfSegments(), 1000u);
}

TEST_F(LevelIndicatorTest, TickMarksRunAlongTheLevelWithMajorOnesLonger)
{
    auto level = addLevel(LevelIndicatorStyle::ContinuousCapacity, Rect(10, 10, 201, 25));
    level->setNumberOfTickMarks(11);
    level->setNumberOfMajorTickMarks(3);
    EXPECT_EQ(level->intrinsicContentSize().height, 25);
    EXPECT_EQ(level->tickMarkValueAtIndex(4), 4);
    const bool flipped = level->isFlipped();
    // Below the level on screen: the level keeps the other 18 points.
    const Rect levelRect = level->levelIndicatorCell()->levelRectForBounds(level->bounds());
    EXPECT_EQ(levelRect, Rect(0, flipped ? 0 : 7, 201, 18));
    struct Case {
        size_t index;
        Rect rect;  // not flipped
    };
    for (const Case c : {Case{0, Rect(0, 0, 1, 7)}, Case{1, Rect(19.6, 4, 1, 3)}, Case{5, Rect(100, 0, 1, 7)},
                         Case{10, Rect(200, 0, 1, 7)}}) {
        Rect expected = c.rect;
        if (flipped)
            expected.origin.y = 18;
        EXPECT_EQ(level->rectOfTickMarkAtIndex(c.index), expected) << c.index;
    }
    EXPECT_EQ(level->rectOfTickMarkAtIndex(11), Rect());
    // Above: the band and the level change places.
    level->setTickMarkPosition(ns::TickMarkPosition::Above);
    EXPECT_EQ(level->levelIndicatorCell()->levelRectForBounds(level->bounds()), Rect(0, flipped ? 7 : 0, 201, 18));
    EXPECT_EQ(payloadsOf<ns::DrawOp::FillRect>(*level).size(), 11u);  // empty level: the ticks only

    // One major tick is the middle one; never more majors than ticks.
    ns::LevelIndicatorCell* cell = level->levelIndicatorCell();
    level->setNumberOfMajorTickMarks(1);
    EXPECT_TRUE(cell->isMajorTickMarkAtIndex(5));
    EXPECT_FALSE(cell->isMajorTickMarkAtIndex(0));
    level->setNumberOfTickMarks(2);
    level->setNumberOfMajorTickMarks(40);
    EXPECT_TRUE(cell->isMajorTickMarkAtIndex(0));
    EXPECT_TRUE(cell->isMajorTickMarkAtIndex(1));
}

TEST_F(LevelIndicatorTest, ItReadsAsALevelIndicatorAndAClickChangesNothing)
{
    auto level = addLevel(LevelIndicatorStyle::DiscreteCapacity);
    level->setDoubleValue(6);
    level->setWarningValue(7);
    level->setCriticalValue(9);
    EXPECT_EQ(level->accessibilityRole(), "AXLevelIndicator");
    EXPECT_EQ(level->accessibilityRoleDescription(), "level indicator");
    EXPECT_EQ(level->accessibilityValue(), ns::Value(6.0));
    EXPECT_EQ(level->dumpSummary(), "value=6 min=0 max=10 warning=7 critical=9 discrete");
    click(centreOf(*level));
    EXPECT_EQ(level->doubleValue(), 6);
    level->setEnabled(false);
    EXPECT_EQ(level->dumpSummary(), "value=6 min=0 max=10 warning=7 critical=9 discrete disabled");
}

} // namespace level_indicator_test
