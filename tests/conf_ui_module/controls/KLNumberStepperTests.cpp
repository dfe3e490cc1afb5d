// The number stepper: how it is built, stepping with the mouse and the
// arrow keys, typing a number, what its superview hears and when, and what
// the arrows and the border draw.

#include "ControlsFixture.h"

#include "controls/KLNumberStepper.h"
#include "controls/KLNumberStepperFourgroundView.h"
#include "controls/KLStepperButton.h"

#include "KCommonUI/KLNumberTextField.h"
#include "KCommonUI/KLUtil.h"

#include "ns/Accessibility.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Perform.h"
#include "ns/String.h"

#include <gtest/gtest.h>

namespace {

// Serves both as the expected key equivalent of the arrow button and as the characters of the
// simulated key press; the two have to match for the button to react.
constexpr const char* kUpKey = "\xEF\x9C\x80";
constexpr const char* kDownKey = "\xEF\x9C\x81";

// A superview that answers the stepper's calls and records when they came.
class ListeningView : public ns::View {
public:
    // Registers the two calls the stepper makes on its superview. It is a separate step, so a view
    // that skips it answers neither; the handlers capture this and are meant for the view's own
    // lifetime.
    void listen()
    {
        registerAction(KLNumberStepper::kReLayoutAction, [this](const ns::Value&) { ++relayouts; });
        // Stores the run loop's time and not a count, so a test can check the delay as well as the
        // number of announcements.
        registerAction(KLNumberStepper::kSpeechAction,
                       [this](const ns::Value&) { speeches.push_back(ns::RunLoop::now()); });
    }
    int relayouts = 0;
    std::vector<double> speeches;
};

// The stepper sits inside a listening host, because it reports to its direct superview and not to
// a delegate.
class KLNumberStepperTest : public conf_controls_test::ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        host = add(ns::make<ListeningView>(), ns::Rect(10, 10, 300, 200));
        host->listen();
        stepper = ns::make<KLNumberStepper>();
        // The size asked for is deliberately too large: the stepper keeps the origin and takes its
        // own 50 by 26.
        stepper->initWithFrame(ns::Rect(20, 30, 200, 200));
        host->addSubview(stepper);
    }
    void TearDown() override
    {
        // A click leaves an announcement waiting for a second on the host. Most tests end sooner,
        // so it is cancelled before the host is released.
        ns::cancelPerforms(host.get());
        stepper.reset();
        host.reset();
        ControlsTest::TearDown();
    }
    std::string value() const { return stepper->numbertext()->stringValue(); }
    // Writes straight into the field, past the filter that typing goes through, so texts such as
    // "abc" or "70" can serve as starting values.
    void setValue(const std::string& text) { stepper->numbertext()->setStringValue(text); }

    ns::Ref<ListeningView> host;
    ns::Ref<KLNumberStepper> stepper;
};

TEST_F(KLNumberStepperTest, BuildsFieldArrowsAndBorderAtAFixedSize)
{
    EXPECT_EQ(stepper->frame(), ns::Rect(20, 30, 50, 26));
    EXPECT_EQ(stepper->max(), 50);
    EXPECT_EQ(stepper->numbertext()->maxValue(), 50);
    EXPECT_FALSE(stepper->mouseDownCanMoveWindow());
    const auto& parts = stepper->subviews();
    // Subviews are drawn in order, so a part's index also says what it covers.
    ASSERT_EQ(parts.size(), 4u);
    // The border lies over the arrows and the field.
    EXPECT_EQ(parts[0].get(), stepper->upButton());
    EXPECT_EQ(parts[1].get(), stepper->downButton());
    EXPECT_EQ(parts[2].get(), stepper->numbertext());
    EXPECT_EQ(parts[3].get(), stepper->borderView());
    EXPECT_EQ(stepper->borderView()->frame(), ns::Rect(0, 0, 50, 26));
    // The arrows share the edge at y = 13: the lower one covers 2 to 13, the upper 13 to 24. Both
    // end at x = 48, which leaves the border's 2 points free.
    EXPECT_EQ(stepper->upButton()->frame(), ns::Rect(37, 13, 11, 11));
    EXPECT_EQ(stepper->downButton()->frame(), ns::Rect(37, 2, 11, 11));
    // Ends at 10 + 26 = 36, one point before the arrows begin.
    EXPECT_EQ(stepper->numbertext()->frame(), ns::Rect(10, 3, 26, 18));
    EXPECT_EQ(stepper->upButton()->keyEquivalent(), kUpKey);
    EXPECT_EQ(stepper->downButton()->keyEquivalent(), kDownKey);
    // Clicking an arrow therefore does not move the keyboard focus onto it.
    EXPECT_TRUE(stepper->upButton()->refusesFirstResponder());
    EXPECT_EQ(stepper->upButton()->accessibilitySubrole(), ns::AccessibilitySubrole::IncrementArrow);
    EXPECT_EQ(stepper->downButton()->accessibilitySubrole(), ns::AccessibilitySubrole::DecrementArrow);
}

TEST_F(KLNumberStepperTest, ArrowsStepBetweenOneAndTheMaximum)
{
    struct Case {
        const char* start;
        bool up;
        const char* expected;
    };
    // Text that is no number counts as 0, so up gives 1. "3.6" is cut to 3 before the step and
    // gives 4; rounding first would have given 5. The limits apply after the step: 70 becomes 71
    // and then 50, and 0 becomes -1 and then 1.
    const Case cases[] = {
        {"", true, "1"},    {"abc", true, "1"}, {"49", true, "50"}, {"50", true, "50"}, {"70", true, "50"},
        {" 7 ", true, "8"}, {"3.6", true, "4"}, {"5", false, "4"},  {"1", false, "1"},  {"0", false, "1"},
        {"-4", false, "1"}, {"x", false, "1"},
    };
    for (const auto& c : cases) {
        setValue(c.start);
        click(c.up ? static_cast<const ns::View&>(*stepper->upButton()) : *stepper->downButton());
        EXPECT_EQ(value(), c.expected) << (c.up ? "up from \"" : "down from \"") << c.start << "\"";
    }
    // Every click asks for a relayout, including those at a limit that leave the number unchanged.
    EXPECT_EQ(host->relayouts, int(std::size(cases)));

    // A new maximum holds from the next click on: 3 + 1 is cut back to 3.
    stepper->setMax(3);
    setValue("3");
    click(*stepper->upButton());
    EXPECT_EQ(value(), "3");
}

TEST_F(KLNumberStepperTest, ArrowKeysAreTheArrowsKeyEquivalents)
{
    setValue("7");
    // The events are built by hand and offered to the view tree, where the arrow buttons recognise
    // their own keys. No focus is involved.
    auto up = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::UpArrow, kUpKey, window.get());
    auto down = ns::Event::keyEvent(ns::EventType::KeyDown, ns::KeyCode::DownArrow, kDownKey, window.get());
    // As the window offers a key equivalent to its views.
    EXPECT_TRUE(window->contentView()->performKeyEquivalent(*up));
    // The second press starts from the first one's result: 7, 8, 9.
    EXPECT_TRUE(window->contentView()->performKeyEquivalent(*up));
    EXPECT_EQ(value(), "9");
    EXPECT_TRUE(window->contentView()->performKeyEquivalent(*down));
    EXPECT_EQ(value(), "8");
}

TEST_F(KLNumberStepperTest, TypedNumbersStayNumbersWithinTheMaximum)
{
    // Gives the field the focus, which the typed keys need.
    click(*stepper->numbertext());
    // Letters and signs are refused, and so is a third digit beyond 50.
    for (const char* key : {"4", "x", "9", "-", "9"})
        pressKey(0, key);
    // Key by key the text goes "4", "4", "49", "49", "49": x and the minus are refused, and 499
    // would exceed 50.
    EXPECT_EQ(value(), "49");
    // Return finishes the entry, and the whole entry costs a single relayout, not one for each
    // key.
    pressKey(ns::KeyCode::Return, "\r");
    EXPECT_EQ(host->relayouts, 1);
}

// The relayout follows each click at once, while the announcement waits until clicking has paused
// for a second, so a burst speaks only its final number.
TEST_F(KLNumberStepperTest, BurstOfClicksIsAnnouncedOnceASecondAfterTheLast)
{
    const double start = ns::RunLoop::now();
    for (int i = 0; i < 3; ++i) {
        // The clicks fall at 0, 0.3 and 0.6, and each one restarts the waiting second.
        click(*stepper->upButton());
        runFor(0.3);
    }
    EXPECT_EQ(host->relayouts, 3);
    // The time is now 0.9 after the start and the announcement is due at 1.6. The further second
    // below goes past that, to 1.9.
    EXPECT_TRUE(host->speeches.empty());
    runFor(1.0);
    ASSERT_EQ(host->speeches.size(), 1u);
    EXPECT_DOUBLE_EQ(host->speeches[0], start + 0.6 + 1.0);

    // A superview that answers neither call hears nothing.
    auto quiet = add(ns::make<ns::View>(), ns::Rect(320, 10, 100, 100));
    // A view has one superview, so this also takes the stepper away from the host, whose count
    // must stay at 3.
    quiet->addSubview(stepper);
    click(*stepper->upButton());
    // The stepper checks for an answer before it schedules, so not even a waiting call is left on
    // the view.
    EXPECT_EQ(ns::pendingPerformCount(quiet.get()), 0u);
    EXPECT_EQ(host->relayouts, 3);
}

TEST_F(KLNumberStepperTest, ArrowsAndBorderDraw)
{
    KLStepperButton* up = stepper->upButton();
    auto fills = payloadsOf<ns::DrawOp::FillPath>(*up);
    // The first fill is the button's background and the second the arrow; the checks below rely on
    // that order.
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].color->hexString(), ns::Color::calibratedWhite(0.92)->hexString());
    // The up arrow's apex lies above its base in the flipped button.
    EXPECT_EQ(fills[1].path->pathDescription(), "path[M 3 7 L 8 7 L 5.5 4 Z]");
    EXPECT_EQ(fills[1].color->hexString(), ns::Color::calibratedWhite(0.24)->hexString());
    auto downFills = payloadsOf<ns::DrawOp::FillPath>(*stepper->downButton());
    ASSERT_EQ(downFills.size(), 2u);
    // Both triangles are 5 wide and 3 high and centred on x = 5.5 in the 11 point button. Here y
    // grows downward, so an apex at 7 points down from a base at 4.
    EXPECT_EQ(downFills[1].path->pathDescription(), "path[M 3 4 L 8 4 L 5.5 7 Z]");

    // Hovered and pressed arrows take the control highlight colours.
    app().moveMouseTo(centreOf(*up));
    EXPECT_EQ(payloadsOf<ns::DrawOp::FillPath>(*up)[0].color->hexString(),
              ns::Color::system("controlLightHighlightColor")->resolved()->hexString());
    // The button is read while the mouse is still held, since the pressed colour lasts only until
    // the release.
    app().postMouseEvent(ns::EventType::LeftMouseDown, centreOf(*up));
    EXPECT_EQ(payloadsOf<ns::DrawOp::FillPath>(*up)[0].color->hexString(),
              ns::Color::system("controlHighlightColor")->resolved()->hexString());
    // The release completes a click and steps the number, which leaves an announcement waiting for
    // TearDown to cancel.
    app().postMouseEvent(ns::EventType::LeftMouseUp, centreOf(*up));

    auto strokes = payloadsOf<ns::DrawOp::StrokePath>(*stepper->borderView());
    ASSERT_EQ(strokes.size(), 1u);
    // Set in by 1, half the line's width, so that the 2 point stroke stays within the 50 by 26
    // view and is not cut off at its edges.
    EXPECT_EQ(strokes[0].path->shapeDescription(), "roundedRect {{1, 1}, {48, 24}} 3 3");
    EXPECT_EQ(strokes[0].line.width, 2);
    EXPECT_EQ(strokes[0].color->hexString(), "#38BFFC");
    // The colour set here is used for the stroke, and the next drawing picks it up.
    stepper->borderView()->setGroundColor(NSColorFromHex(0xFF0000));
    EXPECT_EQ(payloadsOf<ns::DrawOp::StrokePath>(*stepper->borderView())[0].color->hexString(), "#FF0000");
}

} // namespace
