// The invite window's small controls on their own: the pairing-code fields
// walked with the keyboard, the room-address field's text rectangle, the
// country and drop-down buttons' drawing and focus rings, and the
// pairing cell's accessibility frame.
#include "pt_ui_module/widgets/WidgetsFixture.h"

#include "home/KLInviteCalloutTextField.h"
#include "home/KLInviteCountryFlagButton.h"
#include "home/KLInviteMoreButton.h"
#include "home/KLInvitePairingCodeTextField.h"

#include "KCommonUI/KLAccessibilityTextFieldCellDelegate.h"
#include "ns/Application.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using InviteControlsTest = widgets_test::WidgetsTest;

// The triangle's expected colour at rest, shared by the three button tests, which compare it as
// text with hexString.
constexpr const char* kGrey = "#747487";

// The fill whose path is exactly the polygon through the points.
const ns::DrawOp::FillPath* triangleFill(const std::vector<ns::DrawOp::FillPath>& fills,
                                         const std::vector<ns::Point>& points)
{
    // The bounds come from a real polygon built through the same points, so both sides of the
    // comparison are computed by the path class.
    const ns::Rect expected = ns::BezierPath::withPolygon(points)->bounds();
    for (const auto& fill : fills) {
        // Only element count and bounding box are compared. Three points give four elements, the
        // extra one closing the path, so a filled shape with more elements but the same bounds is
        // passed over.
        if (fill.path->elementCount() == points.size() + 1 && fill.path->bounds() == expected)
            return &fill;
    }
    // The result points into the caller's vector, so that vector must outlive it. A temporary
    // vector will do only where the result is merely compared with null.
    return nullptr;
}

// Builds one key view chain, ordinary field, five pairing fields, ordinary field, so a test can
// see whether the keyboard stops at both ends of the pairing run or leaks into its neighbours.
class PairingFieldsTest : public InviteControlsTest {
protected:
    void SetUp() override
    {
        InviteControlsTest::SetUp();
        // An ordinary field before and after the five, as on the page.
        before = show(ns::make<KLTextField>(), ns::Rect(10, 300, 100, 24));
        // Trails one step behind the loop so that each field is linked from the one before it. It
        // is a raw pointer; the fixture's members hold the references.
        ns::View* previous = before.get();
        for (int index = 0; index < 5; ++index) {
            auto field = show(ns::make<KLInvitePairingCodeTextField>(), ns::Rect(10 + 60 * index, 200, 40, 24));
            // The tag runs from 0 to 4 and is what PairingFramePlacer multiplies to find a cell's
            // place.
            field->setTag(index);
            previous->setNextKeyView(field.get());
            previous = field.get();
            fields.push_back(field);
        }
        after = show(ns::make<KLTextField>(), ns::Rect(10, 100, 100, 24));
        // The fifth field gets a real successor, so staying put on Right Arrow must come from the
        // field's own check and not from the chain ending there.
        previous->setNextKeyView(after.get());
    }
    void focus(ns::View& view)
    {
        // As in press, the click is followed by a zero-length run before the test looks at the
        // focus.
        click(view);
        runFor(0);
    }
    // The view whose text the keyboard edits now.
    ns::View* focused() const
    {
        // A field counts as focused while it has a current editor. With no editor in any of the
        // seven fields the answer is null, which fails a comparison with an expected field.
        for (const auto& field : fields) {
            if (field->currentEditor())
                return field.get();
        }
        for (const ns::Ref<KLTextField>& other : {before, after}) {
            if (other->currentEditor())
                return other.get();
        }
        return nullptr;
    }
    void press(uint16_t keyCode, const std::string& characters)
    {
        pressKey(keyCode, characters);
        runFor(0);
    }
    // The key code is 0 whatever the character, so only the string tells one typed key from
    // another.
    void typeCharacter(const std::string& character) { press(0, character); }

    ns::Ref<KLTextField> before, after;
    std::vector<ns::Ref<KLInvitePairingCodeTextField>> fields;
};

TEST_F(PairingFieldsTest, DeleteClearsAFilledFieldThenGoesBackOneField)
{
    // Starting at the third field leaves two fields to step back through before the first.
    focus(*fields[2]);
    typeCharacter("7");
    ASSERT_EQ(fields[2]->stringValue(), "7");
    ASSERT_EQ(focused(), fields[2].get());

    press(ns::KeyCode::Delete, "\x7f");
    EXPECT_EQ(fields[2]->stringValue(), "");
    EXPECT_EQ(focused(), fields[2].get()) << "the Delete that empties the field stays in it";

    // The field is now empty, so this Delete moves instead of erasing. The two fields before it
    // were never filled, so each further Delete moves at once.
    press(ns::KeyCode::Delete, "\x7f");
    EXPECT_EQ(focused(), fields[1].get());
    press(ns::KeyCode::Delete, "\x7f");
    EXPECT_EQ(focused(), fields[0].get());
    // The field before the first is no pairing field: Delete stays.
    press(ns::KeyCode::Delete, "\x7f");
    EXPECT_EQ(focused(), fields[0].get());
}

TEST_F(PairingFieldsTest, ArrowsWalkThePairingFieldsOnly)
{
    focus(*fields[3]);
    // The string is the UTF-8 form of U+F703, the character AppKit gives the right arrow; the left
    // arrow's below is U+F702.
    press(ns::KeyCode::RightArrow, "\xef\x9c\x83");
    EXPECT_EQ(focused(), fields[4].get());
    // The fifth field's next key view is an ordinary field.
    press(ns::KeyCode::RightArrow, "\xef\x9c\x83");
    EXPECT_EQ(focused(), fields[4].get());

    // The counter is signed because the loop ends at -1; an unsigned one would wrap round and
    // never fail the test.
    for (int expected = 3; expected >= 0; --expected) {
        press(ns::KeyCode::LeftArrow, "\xef\x9c\x82");
        EXPECT_EQ(focused(), fields[size_t(expected)].get());
    }
    press(ns::KeyCode::LeftArrow, "\xef\x9c\x82");
    EXPECT_EQ(focused(), fields[0].get());
    // Left goes back even from a filled field; other keys move nothing.
    focus(*fields[1]);
    // Typing a character does not advance the focus, and the value must still be there after Left
    // Arrow has moved away.
    typeCharacter("5");
    EXPECT_EQ(focused(), fields[1].get());
    press(ns::KeyCode::LeftArrow, "\xef\x9c\x82");
    EXPECT_EQ(focused(), fields[0].get());
    EXPECT_EQ(fields[1]->stringValue(), "5");
}

// Places the cell's frame as the invite window does: from the window's
// frame and the cell's control tag, ignoring the proposal.
class PairingFramePlacer : public KLAccessibilityTextFieldCellDelegate {
public:
    // The frame is copied, so the placer keeps answering for where the window was when it was
    // built.
    explicit PairingFramePlacer(ns::Rect windowFrame) : windowFrame_(windowFrame) {}
    bool answersCellAccessibilityFrame() const override { return answers; }
    ns::Rect cellAccessibilityAdjustedFrameInScreenCoordinate(ns::TextFieldCell* cell, ns::Rect proposed) override
    {
        // Both arguments are recorded so the test can check which cell asked and what frame it
        // offered.
        asked = cell;
        proposal = proposed;
        // A missing control view, or one that is not a control, falls back to tag 0, the first
        // field's place.
        const auto* field = dynamic_cast<const ns::Control*>(cell->controlView());
        const double tag = field ? double(field->tag()) : 0;
        return {windowFrame_.origin.x + 134 + 60 * tag, windowFrame_.origin.y + 108, 10, 10};
    }
    bool answers = true;
    ns::TextFieldCell* asked = nullptr;
    ns::Rect proposal;

private:
    ns::Rect windowFrame_;
};

TEST_F(PairingFieldsTest, TheCellReportsTheFrameItsDelegatePlaces)
{
    KLInvitePairingCodeTextFieldCell* cell = fields[3]->pairingCell();
    ASSERT_NE(cell, nullptr);
    // Read before any delegate is set, as the baseline for the proposal and for both fallbacks
    // below.
    const ns::Rect own = cell->accessibilityFrame();
    EXPECT_GT(own.size.width, 0);

    PairingFramePlacer placer(window->frame());
    cell->setTxDelegate(&placer);
    // The 180 is the tag 3 times the step of 60.
    EXPECT_EQ(cell->accessibilityFrame(),
              ns::Rect(window->frame().origin.x + 134 + 180, window->frame().origin.y + 108, 10, 10));
    EXPECT_EQ(placer.asked, cell);
    EXPECT_EQ(placer.proposal, own);

    placer.answers = false;
    EXPECT_EQ(cell->accessibilityFrame(), own) << "a delegate that does not answer leaves the cell's frame";
    // Detached while the placer, a local object, is still alive; the field and its cell outlast
    // this test body.
    cell->setTxDelegate(nullptr);
    EXPECT_EQ(cell->accessibilityFrame(), own);
}

TEST_F(InviteControlsTest, AddressFieldCentresOneLineClearOfItsPaddingAndTheDeviceButton)
{
    auto field = show(ns::make<KLInviteCalloutTextField>(), ns::Rect(20, 20, 200, 30));
    field->setFont(ns::Font::systemFont(13));
    KLTextFieldCell* cell = field->klCell();
    ASSERT_NE(cell, nullptr);
    cell->setHorizontalPadding(8);
    EXPECT_FALSE(field->isAutoFill());

    // The version is global to the application, so it is put back after the loop. The loop uses
    // only EXPECT checks, which do not return early, so a failed case still reaches the restore.
    const double restoredVersion = ns::Application::appKitVersionNumber();
    struct Case {
        double version, paddingX;
        ns::Rect expected;
    };
    // Held in a named reference because the plain reference below does not keep the font alive.
    const ns::Ref<ns::Font> fontRef = ns::Font::systemFont(13);
    const ns::Font& font = *fontRef;
    // The descender is negative below the baseline, so subtracting it adds its depth. The
    // rectangles are compared exactly, which makes the narrowing to float part of the expected
    // height.
    const double tall = static_cast<float>(font.ascender() - font.descender());
    const double letters = static_cast<float>(font.xHeight() + font.capHeight() + 2);
    // The versions sit either side of a switch: 1344 uses the full line height, 1343 the smaller
    // letter height. Width is 200 less 8 on each side, 184, and paddingX of 28 comes off the right
    // only, giving 156 with x still 8.
    const Case cases[] = {
        {1344, 0, {8, std::floor((30 - tall) / 2), 184, tall}},
        {1344, 28, {8, std::floor((30 - tall) / 2), 156, tall}},
        {1343, 0, {8, std::floor((30 - letters) / 2), 184, letters}},
        {1343, 28, {8, std::floor((30 - letters) / 2), 156, letters}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << ", paddingX " << c.paddingX);
        ns::Application::setAppKitVersionNumber(c.version);
        field->setPaddingX(c.paddingX);
        EXPECT_EQ(cell->drawingRectForBounds(ns::Rect(0, 0, 200, 30)), c.expected);
        // The bounds' origin carries through.
        EXPECT_EQ(cell->drawingRectForBounds(ns::Rect(0, 5, 200, 30)).origin.y, c.expected.origin.y + 5);
    }
    ns::Application::setAppKitVersionNumber(restoredVersion);
    // More right inset than the field is wide leaves no room, never less.
    field->setPaddingX(500);
    // 200 - 16 - 500 would be -316, so the width has to be clamped at 0.
    EXPECT_EQ(cell->drawingRectForBounds(ns::Rect(0, 0, 200, 30)).size.width, 0);

    // Outside a framework field there is no padding to keep.
    KLInviteCalloutTextfieldCell loose;
    EXPECT_EQ(loose.drawingRectForBounds(ns::Rect(0, 0, 100, 30)).size.width, 100);
}

TEST_F(InviteControlsTest, CountryButtonDrawsItsTriangleUnlessPressed)
{
    auto button = show(ns::make<KLInviteCountryFlagButton>(), ns::Rect(20, 20, 120, 24));
    button->setTag(1);
    button->setTitle("United States");
    button->setCountryId("US");
    EXPECT_EQ(button->countryId(), "US");
    // For a 120 by 24 button the triangle is 10 wide and 6 high, ends 2 short of the right edge,
    // and is centred vertically: (24 - 6) / 2 = 9.
    const std::vector<ns::Point> triangle{{108, 9}, {118, 9}, {113, 15}};
    EXPECT_EQ(button->trianglePoints(), triangle);

    auto fills = drawn<ns::DrawOp::FillPath>(*button);
    const ns::DrawOp::FillPath* fill = triangleFill(fills, triangle);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->color->hexString(), kGrey);
    EXPECT_EQ(fill, &fills.back()) << "the triangle is drawn over the button";
    EXPECT_FALSE(drawn<ns::DrawOp::Text>(*button).empty()) << "the framework button still draws its title";

    button->setHighlighted(true);
    EXPECT_EQ(triangleFill(drawn<ns::DrawOp::FillPath>(*button), triangle), nullptr);
    button->setHighlighted(false);
    // An odd height rounds the first corner up, as the others are not.
    button->setFrameSize(ns::Size(120.5, 25));
    // 120.5 - 2 = 118.5 is the right corner; 10 less is 108.5, which becomes 109, while 118.5 and
    // 113.5 keep their halves. Vertically, (25 - 6) / 2 = 9.5.
    EXPECT_EQ(button->trianglePoints(), (std::vector<ns::Point>{{109, 9.5}, {118.5, 9.5}, {113.5, 15.5}}));
}

TEST_F(InviteControlsTest, DeviceButtonDrawsAWhiteSquareAndATriangleThatDarkensWhileItsMenuIsOpen)
{
    auto button = show(ns::make<KLInviteCalloutMoreButton>(), ns::Rect(20, 20, 28, 24));
    const std::vector<ns::Point> triangle{{8, 15}, {4, 9}, {12, 9}};
    EXPECT_EQ(button->trianglePoints(), triangle);

    auto fills = drawn<ns::DrawOp::FillPath>(*button);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].color->hexString(), "#FFFFFF");
    // 28 by 24 loses 2 on each side, then 0.5 on each side, leaving 23 by 19 from 2.5.
    EXPECT_EQ(fills[0].path->bounds(), ns::Rect(2.5, 2.5, 23, 19)) << "inset by 2, then half the line";
    EXPECT_EQ(triangleFill(fills, triangle), &fills[1]);
    EXPECT_EQ(fills[1].color->hexString(), kGrey);

    button->setSelected(true);
    EXPECT_EQ(drawn<ns::DrawOp::FillPath>(*button).back().color->hexString(), "#000000");
    // The focus ring follows the triangle's bounding box, not the square: x from 4 to 12, y from 9
    // to 15.
    EXPECT_EQ(button->focusRingMaskBounds(), ns::Rect(4, 9, 8, 6));
}

TEST_F(InviteControlsTest, DialInButtonIsRoundGreyWhilePressedWithAnUpwardTriangle)
{
    auto button = show(ns::make<KLInviteMoreButton>(), ns::Rect(20, 20, 24, 24));
    const std::vector<ns::Point> triangle{{8, 11}, {16, 11}, {12, 17}};
    EXPECT_EQ(button->trianglePoints(), triangle);

    auto fills = drawn<ns::DrawOp::FillPath>(*button);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].color->hexString(), "#FFFFFF");
    EXPECT_EQ(fills[0].path->bounds(), ns::Rect(0.5, 0.5, 23, 23));
    EXPECT_GT(fills[0].path->elementCount(), 5u) << "round, not square";
    EXPECT_EQ(triangleFill(fills, triangle), &fills[1]);
    EXPECT_EQ(fills[1].color->hexString(), kGrey);

    // Both states are set before one drawing because each shows in a different fill: the press in
    // the circle, the selection in the triangle.
    button->setHighlighted(true);
    button->setSelected(true);
    fills = drawn<ns::DrawOp::FillPath>(*button);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0].color->hexString(), "#F3F5F9");
    EXPECT_EQ(fills[1].color->hexString(), "#000000");
    EXPECT_EQ(button->focusRingMaskBounds(), ns::Rect(8, 11, 8, 6));
}

} // namespace
