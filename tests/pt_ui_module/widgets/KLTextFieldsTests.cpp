// The shared text fields and text views: the pinned view, the soft border,
// accessibility answers set from outside, the automatic tool tip, the
// placeholder of the text view and the two search fields.
#include "WidgetsFixture.h"

#include "main_window/widgets/KLAccessibilityTextField.h"
#include "main_window/widgets/KLAccessibilityTextFieldCell.h"
#include "main_window/widgets/KLAutoShowToolTipTextField.h"
#include "main_window/widgets/KLCSearchTextField.h"
#include "main_window/widgets/KLCSearchTextFieldCell.h"
#include "main_window/widgets/KLCustomBorderView.h"
#include "main_window/widgets/KLHTextView.h"
#include "KCommonUI/KLSearchTextField.h"
#include "main_window/widgets/KLStickTextField.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"

#include <cmath>

namespace {

// Exercises the text fields and text views in a real window and checks what they draw, what they
// tell assistive technology and when they react to a change. The tests set a text, a frame or a
// property, then read the recorded drawing operations, the resulting frames or the values
// returned. Expected positions are computed from sizes measured at run time, such as a cell's or
// an icon's, so they hold for whatever font or image is in use. Where typing matters, the field
// must first be made first responder so that key presses reach its editor; making the window
// itself first responder ends the edit.
class KLTextFieldsTest : public widgets_test::WidgetsTest {
protected:
    // Collects the strings a view draws, in drawing order, by painting it once and keeping its
    // text operations.
    static std::vector<std::string> texts(ns::View& view)
    {
        std::vector<std::string> out;
        for (const auto& t : drawn<ns::DrawOp::Text>(view))
            out.push_back(t.text->string());
        return out;
    }
};

TEST_F(KLTextFieldsTest, StickFieldPinsItsViewOverTheRunOfBlanks)
{
    auto field = show(ns::make<KLStickTextField>(), ns::Rect(20, 20, 300, 22));
    field->setBezeled(false);
    field->setStringValue("Show     in the list");
    auto badge = ns::make<ns::View>(ns::Rect(0, 0, 10, 10));
    field->setStuckView(badge);
    // Five blanks, exactly the run in the string set above. Single blanks between words do not
    // match it.
    field->setTargetSubstring("     ");
    field->updateStuckView();
    // The pinned view becomes a sibling of the field in the window's content view, not a child of
    // the field, so its frame is in the same coordinates as the field's.
    ASSERT_EQ(badge->superview(), window->contentView());
    // Above the field among its siblings.
    const auto& siblings = window->contentView()->subviews();
    ASSERT_GE(siblings.size(), 2u);
    EXPECT_EQ(siblings.back(), badge);
    // Its centre lies over the blanks: after "Show", before "in".
    const ns::Point centre = ns::center(badge->frame());
    // Measured with the field's own font, so the expected position follows the font instead of
    // assuming a width.
    const double showWidth = ns::AttributedString::create("Show", {{ns::FontAttributeName, ns::Value(field->font())}})
                                 ->size()
                                 .width;
    const double runWidth = ns::AttributedString::create("     ", {{ns::FontAttributeName, ns::Value(field->font())}})
                                ->size()
                                .width;
    // Field origin, the text before the run, half the run and 2 points more. If "Show" were 30
    // wide and the blanks 15, the centre would be at 20 + 30 + 7.5 + 2 = 59.5.
    EXPECT_NEAR(centre.x, 20 + showWidth + runWidth / 2 + 2, 1);
    // A frame change places it again.
    field->setFrame(ns::Rect(40, 20, 300, 22));
    // The origin moved from 20 to 40, so the centre moves by the same 20 points. updateStuckView()
    // is not called here; the frame change alone has to do it.
    EXPECT_NEAR(ns::center(badge->frame()).x, 40 + showWidth + runWidth / 2 + 2, 1);

    // Text without the run leaves a view where it was, and does not add one.
    auto other = ns::make<ns::View>(ns::Rect(5, 5, 10, 10));
    field->setStuckView(other);
    // Only single blanks are left, so the run of five is not found.
    field->setStringValue("Show in the list");
    field->updateStuckView();
    EXPECT_EQ(other->superview(), nullptr);
    EXPECT_EQ(other->frame(), ns::Rect(5, 5, 10, 10));
}

TEST_F(KLTextFieldsTest, CustomBorderStrokesASoftTopRoundedLineUnlessDisabled)
{
    auto view = show(ns::make<KLCustomBorderView>(), ns::Rect(20, 20, 200, 100));
    auto strokes = drawn<ns::DrawOp::StrokePath>(*view);
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_TRUE(strokes[0].color->isEqual(ns::Color::fromRGB255(35, 35, 52, 0.06).get()));
    EXPECT_EQ(strokes[0].line.width, 1);
    // A line one point wide lies half on each side of its path. Moving the path in by 0.5 keeps
    // the whole line inside the view, hence 200 - 1 = 199 and 100 - 1 = 99.
    EXPECT_EQ(strokes[0].path->bounds(), ns::Rect(0.5, 0.5, 199, 99));
    // Top corners (maximum y in this unflipped view) are cut, bottom ones not.
    EXPECT_FALSE(strokes[0].path->containsPoint({1, 99}));
    // Both points lie half a point inside the path's bounds. The rounding leaves the one at the
    // top outside, while the square bottom corner still holds this one.
    EXPECT_TRUE(strokes[0].path->containsPoint({1, 1}));

    // Clears the redraw requests from showing the view, so the flag below reflects only the
    // setter.
    runUntilIdle();
    view->setDisableBorder(false);
    EXPECT_FALSE(view->needsDisplay()) << "no change, no redraw";
    view->setDisableBorder(true);
    EXPECT_TRUE(view->needsDisplay());
    EXPECT_TRUE(drawn<ns::DrawOp::StrokePath>(*view).empty());
}

TEST_F(KLTextFieldsTest, AccessibilityFieldAnswersWhatItWasGiven)
{
    auto field = show(ns::make<KLAccessibilityTextField>(), ns::Rect(20, 20, 200, 22));
    // The ordinary label, used as the fallback until one is set through
    // setTheAccessibilityLabel().
    field->setAccessibilityLabel("Meeting ID");
    EXPECT_TRUE(field->accessibilityVisible());
    EXPECT_TRUE(field->isAccessibilityElement());
    // An empty label falls back to the usual one; a set one wins.
    EXPECT_EQ(field->accessibilityLabel(), "Meeting ID");
    field->setTheAccessibilityLabel("Personal meeting ID");
    EXPECT_EQ(field->accessibilityLabel(), "Personal meeting ID");
    // The role description is the given one, even empty.
    EXPECT_EQ(field->accessibilityRoleDescription(), "");
    field->setTheAccessibilityRoleDescription("number field");
    EXPECT_EQ(field->accessibilityRoleDescription(), "number field");
    // A zero frame reports the real one.
    const ns::Rect real = field->accessibilityFrame();
    EXPECT_EQ(real, field->convertRectToScreen(field->bounds()));
    // A frame that was given is returned as it is, with no conversion to the screen.
    field->setTheAccessibilityFrame(ns::Rect(1, 2, 3, 4));
    EXPECT_EQ(field->accessibilityFrame(), ns::Rect(1, 2, 3, 4));
    field->setAccessibilityVisible(false);
    EXPECT_TRUE(field->accessibilityIsIgnored());
    EXPECT_FALSE(field->isAccessibilityElement());

    // The cell in another control answers as a plain cell.
    auto plain = show(ns::make<ns::TextField>(), ns::Rect(20, 60, 200, 22));
    // The cell sits in an ordinary text field here, which has none of the answers that
    // KLAccessibilityTextField stores.
    auto cell = ns::make<KLAccessibilityTextFieldCell>();
    plain->setCell(cell);
    EXPECT_FALSE(cell->accessibilityIsIgnored());

    field->setTheAccessibilityHelp("Nine to eleven digits");
    field->cleanUp();
    // Reads the stored strings instead of the answers, because accessibilityLabel() would fall
    // back to "Meeting ID" and hide whether the stored label was emptied.
    EXPECT_EQ(field->theAccessibilityLabel(), "");
    EXPECT_EQ(field->theAccessibilityHelp(), "");
    EXPECT_EQ(field->theAccessibilityRoleDescription(), "");
}

// An action target that answers "open:" and nothing else, so a test can tell an action that is set
// from one that is really handled.
class TextFieldsPressTarget : public ns::Object {
public:
    TextFieldsPressTarget()
    {
        registerAction("open:", [this](const ns::Value&) { ++presses; });
    }
    int presses = 0;
};

TEST_F(KLTextFieldsTest, AutoToolTipShowsTheTextOnlyWhenItDoesNotFit)
{
    auto field = show(ns::make<KLAutoShowToolTipTextField>(), ns::Rect(20, 20, 400, 22));
    field->setBezeled(false);
    field->setStringValue("A long channel name that will not fit");
    EXPECT_EQ(field->toolTip(), "");
    // The width the cell needs for its whole text. The two frames below lie exactly on it and one
    // point under it, which pins the comparison: equal still fits.
    const double natural = field->cell()->cellSize().width;
    // Exactly the natural width still fits.
    field->setFrame(ns::Rect(20, 20, natural, 22));
    EXPECT_EQ(field->toolTip(), "");
    field->setFrame(ns::Rect(20, 20, natural - 1, 22));
    EXPECT_EQ(field->toolTip(), "A long channel name that will not fit");
    // The frame stays as it is; a new text alone has to trigger the check and remove the tool tip.
    field->setStringValue("Short");
    EXPECT_EQ(field->toolTip(), "");
    // The attributed setter has to run the same check as the plain one.
    field->setAttributedStringValue(ns::AttributedString::create(std::string(60, 'w')));
    EXPECT_EQ(field->toolTip(), std::string(60, 'w'));
    // Turned off, a tool tip set earlier stays.
    field->setIsDisabledAutoCheckToolTip(true);
    // This text fits, so an active check would have emptied the tool tip.
    field->setStringValue("Short");
    EXPECT_EQ(field->toolTip(), std::string(60, 'w'));

    // A button to assistive technology only with a target and an action.
    EXPECT_EQ(field->accessibilityRole(), ns::AccessibilityRole::TextField);
    EXPECT_FALSE(field->accessibilityPerformPress());
    auto target = ns::make<TextFieldsPressTarget>();
    field->setTarget(target.get());
    // The role turns to button as soon as a target and an action are present, whether or not the
    // target answers. Only performing the press finds that "close:" goes unanswered, and it then
    // returns false.
    field->setAction("close:");
    EXPECT_EQ(field->accessibilityRole(), ns::AccessibilityRole::Button);
    EXPECT_FALSE(field->accessibilityPerformPress()) << "the target does not answer it";
    field->setAction("open:");
    EXPECT_TRUE(field->accessibilityPerformPress());
    EXPECT_EQ(target->presses, 1);
}

TEST_F(KLTextFieldsTest, TextViewShowsItsPlaceholderUntilTheFirstCharacter)
{
    auto view = show(ns::make<KLHTextView>(), ns::Rect(20, 20, 300, 80));
    view->setAttributtedPlaceholderString(ns::AttributedString::create("Add a description"));
    auto placed = drawn<ns::DrawOp::Text>(*view);
    // A single text operation means that only the placeholder is drawn while the view is empty.
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].text->string(), "Add a description");
    EXPECT_EQ(placed[0].point, ns::Point(16, 6));
    // Key presses go to the first responder, so the view needs the focus before anything is typed.
    ASSERT_TRUE(window->makeFirstResponder(view.get()));
    pressKey(0, "a");
    EXPECT_EQ(view->string(), "a");
    // Only the placeholder has to be gone. The typed character may well be drawn as text, so the
    // list is not expected to be empty.
    for (const auto& text : texts(*view))
        EXPECT_NE(text, "Add a description");
}

TEST_F(KLTextFieldsTest, SearchFieldDrawsAGreyPlaceholderAndOnlyABlueFrameWhileEdited)
{
    auto field = show(ns::make<KLSearchTextField>(), ns::Rect(20, 20, 240, 30));
    EXPECT_EQ(field->focusRingType(), ns::FocusRingType::None);
    auto shown = drawn<ns::DrawOp::Text>(*field);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text->string(), KXBundleHelper::localizedString(KLSearchTextFieldPlaceholderKey));
    EXPECT_NE(shown[0].text->string(), KLSearchTextFieldPlaceholderKey) << "the string table has it";
    const ns::Size cellSize = field->cell()->cellSize();
    // Ten points in and centred vertically with half a point added: a cell 16 high in the field of
    // 30 starts at y = 7 + 0.5 = 7.5.
    EXPECT_EQ(shown[0].rect, ns::Rect(10, (30 - cellSize.height) / 2 + 0.5, cellSize.width, cellSize.height));
    auto colour = shown[0].text->attributeAt(ns::ForegroundColorAttributeName, 0).objectValue();
    // Both sides are resolved first, so the comparison is between concrete colours and not between
    // two ways of naming one.
    EXPECT_TRUE(std::dynamic_pointer_cast<ns::Color>(colour)->resolved()->isEqual(kl_color::klGrey()->resolved().get()));
    auto frames = drawn<ns::DrawOp::StrokePath>(*field);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].color->isEqual(kl_color::klGrey()->resolved().get()));
    // Comparing the shape descriptions covers the corner radius of 3 as well; equal bounds alone
    // would also accept a plain rectangle.
    EXPECT_EQ(frames[0].path->shapeDescription(), ns::BezierPath::withRoundedRect(ns::Rect(0.5, 0.5, 239, 29), 3, 3)->shapeDescription());

    // Edited: a blue frame and nothing else; the editor goes 10 points in.
    ASSERT_TRUE(window->makeFirstResponder(field.get()));
    frames = drawn<ns::DrawOp::StrokePath>(*field);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames[0].color->isEqual(kl_color::klBlue()->resolved().get()));
    // While the field is edited the editor shows the text, so the field draws none itself, neither
    // placeholder nor value.
    EXPECT_TRUE(drawn<ns::DrawOp::Text>(*field).empty());
    ASSERT_NE(field->currentEditor(), nullptr);
    // The editor keeps 10 points free on each side of the 240-wide field, so it stays between x =
    // 10 and x = 230.
    EXPECT_GE(field->currentEditor()->frame().origin.x, 10);
    EXPECT_LE(field->currentEditor()->frame().origin.x + field->currentEditor()->frame().size.width, 230);

    // Real text after editing is drawn in black.
    pressKey(0, "q");
    // Moves the focus to the window, which ends the edit and leaves the drawing of the value to
    // the field again.
    window->makeFirstResponder(window.get());
    shown = drawn<ns::DrawOp::Text>(*field);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text->string(), "q");
    colour = shown[0].text->attributeAt(ns::ForegroundColorAttributeName, 0).objectValue();
    EXPECT_TRUE(std::dynamic_pointer_cast<ns::Color>(colour)->resolved()->isEqual(ns::Color::black()->resolved().get()));
}

TEST_F(KLTextFieldsTest, SearchFieldSendsItsActionOnEveryChangeAndNotOnEditingAlone)
{
    auto field = show(ns::make<KLSearchTextField>(), ns::Rect(20, 20, 240, 30));
    // The field's text at the moment of each action, so both the number of actions and what the
    // field held are checked.
    std::vector<std::string> heard;
    field->setActionHandler([&heard](ns::Object* sender) {
        heard.push_back(static_cast<ns::TextField*>(sender)->stringValue());
    });
    ASSERT_TRUE(window->makeFirstResponder(field.get()));
    EXPECT_TRUE(heard.empty()) << "beginning an edit sends nothing";
    pressKey(0, "a");
    pressKey(11, "b");
    // Deletes the "b". Removing a character is a change too, so "a" is heard a second time.
    pressKey(51, "\x7f");
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "ab", "a"}));
    window->makeFirstResponder(window.get());
    EXPECT_EQ(heard.size(), 3u) << "ending an edit sends nothing";
}

TEST_F(KLTextFieldsTest, IconSearchFieldDrawsItsIconAndStartsItsTextAfterIt)
{
    auto field = show(KLCSearchTextField::createActiveBuleInputTextField(), ns::Rect(20, 20, 240, 32));
    // The icon and the text rectangle belong to the cell, so the test needs the cell's own class
    // and stops if the factory installed another one.
    auto* cell = dynamic_cast<KLCSearchTextFieldCell*>(field->cell());
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->searchIcon(), nullptr);
    const ns::Size icon = cell->searchIcon()->size();
    // An icon without width would let the offsets below match even if the text were not moved for
    // it.
    ASSERT_GT(icon.width, 0);
    auto images = drawn<ns::DrawOp::Image>(*field);
    ASSERT_EQ(images.size(), 1u);
    // The vertical offset is rounded up to a whole point: an icon 15 high in the field of 32 gives
    // 8.5 and lands at y = 9.
    EXPECT_EQ(images[0].rect, ns::Rect(16, std::ceil((32 - icon.height) / 2), icon.width, icon.height));
    EXPECT_TRUE(images[0].respectFlipped);
    EXPECT_EQ(images[0].fraction, 1.0);
    // The text rect of the framework field, moved right past the icon.
    const ns::Rect text = cell->drawingRectForBounds(field->bounds());
    // With an icon 14 wide the icon covers x from 16 to 30 and the text starts at 1 + 8 + 14 + 16
    // = 39, so the two cannot overlap.
    EXPECT_EQ(text.origin.x, 1 + 8 + icon.width + 16);
    // Only the left edge makes room for the icon; the right edge stays 9 points in, at 231.
    EXPECT_EQ(text.origin.x + text.size.width, 240 - 1 - 8);
    // The blue input look came with the factory.
    EXPECT_EQ(cell->borderWidth(), 1);
    EXPECT_EQ(cell->cornerRadius(), 8);
}

} // namespace
