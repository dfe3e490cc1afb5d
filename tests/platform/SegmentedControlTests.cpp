/*
 * Clicks through a three-segment control in each of its tracking modes and checks the selection,
 * the action it sends, the segment rects and the drawing. Every control comes from addControl(),
 * whose action handler logs the selected segment as it stands while the action runs. That timing
 * matters for the momentary mode, where a segment is on during the action and off again
 * afterwards.
 */
#include "ControlFixture.h"

#include "ns/SegmentedControl.h"

namespace {

using control_fixture::ControlTest;
using control_fixture::Log;
using ns::Rect;
using ns::SegmentSwitchTracking;

class SegmentedControlTest : public ControlTest {
protected:
    ns::Ref<ns::SegmentedControl> addControl(SegmentSwitchTracking mode)
    {
        auto control = ns::SegmentedControl::segmentedControlWithLabels(
            {"Day", "Week", "Month"}, mode, [this](ns::Object* sender) {
                auto* c = static_cast<ns::SegmentedControl*>(sender);
                // With nothing selected this is -1, so the sign is checked before the cast to
                // size_t. The star says that the segment is on at the time of the action: "2*" is
                // segment 2, selected and on.
                const int64_t s = c->selectedSegment();
                log.push_back(std::to_string(s) + (s >= 0 && c->isSelectedForSegment(size_t(s)) ? "*" : ""));
            });
        control->setFrameOrigin({10, 10});
        content()->addSubview(control);
        return control;
    }
    void clickSegment(const ns::SegmentedControl& control, size_t segment)
    {
        click(onScreen(control, ns::center(control.rectForSegment(segment))));
    }
};

TEST_F(SegmentedControlTest, SelectOneSelectsTheClickedSegmentOnly)
{
    auto control = addControl(SegmentSwitchTracking::SelectOne);
    EXPECT_EQ(control->selectedSegment(), -1);
    clickSegment(*control, 1);
    clickSegment(*control, 2);
    // A click on the segment that is already selected keeps it on and still sends the action.
    clickSegment(*control, 2);
    EXPECT_EQ(take(), (Log{"1*", "2*", "2*"}));
    EXPECT_FALSE(control->isSelectedForSegment(1));
    EXPECT_EQ(control->dumpSummary(), "segments=[\"Day\", \"Week\", \"Month\"*]");

    // A disabled segment, and a press released on another segment, do nothing.
    control->setEnabled(false, 0);
    clickSegment(*control, 0);
    press(onScreen(*control, ns::center(control->rectForSegment(1))));
    drag(onScreen(*control, ns::center(control->rectForSegment(0))));
    release(onScreen(*control, ns::center(control->rectForSegment(0))));
    EXPECT_EQ(take(), Log{});
    EXPECT_EQ(control->selectedSegment(), 2);
    EXPECT_EQ(control->dumpSummary(), "segments=[\"Day\" disabled, \"Week\", \"Month\"*]");

    control->setTag(7, 1);
    EXPECT_TRUE(control->selectSegmentWithTag(7));
    EXPECT_EQ(control->selectedSegment(), 1);
    // An unknown tag is answered with false.
    EXPECT_FALSE(control->selectSegmentWithTag(99));
    control->setSelectedSegment(-1);
    EXPECT_EQ(control->selectedSegment(), -1);
}

TEST_F(SegmentedControlTest, SelectAnyTogglesAndMomentaryOnlyLastsForTheAction)
{
    auto any = addControl(SegmentSwitchTracking::SelectAny);
    clickSegment(*any, 0);
    clickSegment(*any, 2);
    clickSegment(*any, 2);
    // The third click turns segment 2 off again, and the control then reports segment 0, which is
    // still on.
    EXPECT_EQ(take(), (Log{"0*", "2*", "0*"}));
    EXPECT_TRUE(any->isSelectedForSegment(0));
    EXPECT_FALSE(any->isSelectedForSegment(2));
    // The next control is placed at the same origin, so this one has to go first.
    any->removeFromSuperview();

    auto momentary = addControl(SegmentSwitchTracking::Momentary);
    clickSegment(*momentary, 1);
    EXPECT_EQ(take(), Log{"1*"});
    EXPECT_FALSE(momentary->isSelectedForSegment(1));
    // The last clicked segment is still reported although it is no longer on.
    EXPECT_EQ(momentary->selectedSegment(), 1);
}

TEST_F(SegmentedControlTest, SegmentWidthsFollowTheDistribution)
{
    // Fitted widths: "Day" 22 + 16, "Week" 31 + 16, "Month" 34 + 16.
    auto control = addControl(SegmentSwitchTracking::SelectOne);
    EXPECT_EQ(control->frame().size, (ns::Size{135, 21}));
    // The fitted widths add up to 38 + 47 + 50 = 135, so this leaves 30 points to share out.
    control->setFrameSize({165, 21});
    struct Case {
        ns::SegmentDistribution distribution;
        double fixedMiddle;
        double widths[3];
    };
    // Fit leaves the 30 points unused. Fill gives each segment 10 more. With the middle fixed at
    // 60, the outer two share 165 - 60 = 105, which is 17 over their fitted 88, so each gains 8.5.
    // FillEqually gives 165 / 3 = 55.
    const Case cases[] = {
        {ns::SegmentDistribution::Fit, 0, {38, 47, 50}},
        {ns::SegmentDistribution::Fill, 0, {48, 57, 60}},
        {ns::SegmentDistribution::Fill, 60, {46.5, 60, 58.5}},
        {ns::SegmentDistribution::FillEqually, 0, {55, 55, 55}},
    };
    for (const auto& c : cases) {
        control->setSegmentDistribution(c.distribution);
        // A width of 0 means no fixed width, which also clears the 60 set by an earlier case.
        control->setWidth(c.fixedMiddle, 1);
        double x = 0;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(control->rectForSegment(i), Rect(x, 0, c.widths[i], 21)) << int(c.distribution) << " " << i;
            x += c.widths[i];
        }
    }
}

TEST_F(SegmentedControlTest, TheSelectedSegmentIsFilledAndEveryLabelDrawn)
{
    auto control = addControl(SegmentSwitchTracking::SelectOne);
    control->setSelectedSegment(1);
    EXPECT_EQ(textsOf(*control), (std::vector<std::string>{"Day", "Week", "Month"}));
    const std::string accent = ns::Color::controlAccentColor()->hexString();
    std::vector<std::string> filled;
    for (const auto& op : payloadsOf<ns::DrawOp::FillPath>(*control))
        if (op.color->hexString() == accent)
            filled.push_back(op.path->shapeDescription());
    // The middle segment spans 38 to 85 at a height of 21; one point in from each side gives x 39,
    // width 45 and height 19.
    EXPECT_EQ(filled, std::vector<std::string>{"roundedRect {{39, 1}, {45, 19}} 4 4"});
    EXPECT_EQ(control->accessibilityRole(), "AXRadioGroup");
}

} // namespace
