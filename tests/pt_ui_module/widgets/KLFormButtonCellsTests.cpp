// The form cells: wrapping check boxes and the badge pinned into a title,
// the blue-ring radio button, and the cell with owner-placed image and
// title.
#include "WidgetsFixture.h"

#include "main_window/widgets/KLAccessibilityButtonCell.h"
#include "main_window/widgets/KLAccessibilityIgnoreButtonCell.h"
#include "main_window/widgets/KLHBadgeView.h"
#include "main_window/widgets/KLRadioButton.h"
#include "main_window/widgets/KLRadioButtonCell.h"
#include "main_window/widgets/KLStickCheckButton.h"
#include "main_window/widgets/KLWarpButtonCell.h"
#include "main_window/widgets/KLPopUpButtonCell.h"
#include "main_window/widgets/NSButtonPositionCell.h"

#include "KCommonUI/KLCheckButton.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/PopUpButton.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using FormCellsTest = widgets_test::WidgetsTest;

// The wrapped height is a by-product of laying out the title: titleRectForBounds works it out,
// newHeight reports it and cellSize then answers with it. A caller that wants the right size must
// therefore ask for the title rectangle first, with the bounds it means to use.
TEST_F(FormCellsTest, LongCheckBoxTitleWrapsAndTheCellGrowsToIt)
{
    auto cell = ns::make<KLWarpButtonCell>();
    auto box = show(ns::make<KLCheckButton>(ns::Rect{}, cell), ns::Rect(20, 20, 160, 18));
    const double baseHeight = cell->cellSize().height;
    // Zero means that no title has been laid out yet.
    EXPECT_EQ(cell->newHeight(), 0);

    // An empty title keeps the base height even after a title layout.
    cell->titleRectForBounds(box->bounds());
    EXPECT_EQ(cell->cellSize().height, baseHeight);

    box->setTitle("Play a sound when a new message arrives in any chat, channel or group I belong to");
    // This call does the wrapping at the box's width; the height checks below read what it left
    // behind.
    const ns::Rect title = cell->titleRectForBounds(box->bounds());
    EXPECT_GT(cell->newHeight(), 2 * ns::Font::systemFont(13)->lineHeight()) << "three lines or more";
    EXPECT_EQ(cell->cellSize().height, cell->newHeight());
    EXPECT_EQ(title.size.height, cell->newHeight());
    EXPECT_LE(title.size.width, box->bounds().size.width);

    // The drawn title gets the whole wrapped rectangle.
    auto texts = drawn<ns::DrawOp::Text>(*box);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].inRect);
    // A drawing rectangle lower than the wrapped height would cut off the last lines.
    EXPECT_EQ(texts[0].rect.size.height, cell->newHeight());

    // A short title asks for its own width and not for the whole 300 it is offered.
    const ns::Size wide = KLStickCheckButton::getCellSizeWithTitle("Mute", 300, 18);
    EXPECT_GT(wide.width, 16);
    EXPECT_LT(wide.width, 300);
}

TEST_F(FormCellsTest, PinnedBadgeSitsOverThePlaceholderAndIsReadInItsPlace)
{
    // The five blanks reserve room inside the title for the badge and are also the substring that
    // is searched for to place it.
    const std::string blanks = "     ";
    auto box = show(ns::make<KLStickCheckButton>(), ns::Rect(20, 40, 360, 20));
    box->setTitle("Show" + blanks + "for unread messages");
    auto badge = ns::make<KLHBadgeView>(ns::Rect(0, 0, 16, 16));
    badge->setString("1");
    box->setStuckView(badge);
    box->setTargetSubstring(blanks);
    // The badge, its text and the placeholder are all set by now; this call finds the placeholder
    // in the title and puts the badge there.
    box->updateStuckView();

    // The badge becomes a sibling of the check box, not its child, so positions below are compared
    // in the superview's coordinates.
    ASSERT_EQ(badge->superview(), box->superview());
    auto* cell = box->cell();
    ASSERT_TRUE(cell);
    const ns::Rect titleRect = box->convertRectToView(cell->titleRectForBounds(box->bounds()), box->superview());
    const ns::Ref<ns::Font> font = cell->font();
    ASSERT_TRUE(font);
    // The placeholder begins one "Show" width after the title's left edge and ends one width of
    // the blanks later.
    const double start = titleRect.origin.x + font->widthOfString("Show");
    const double end = start + font->widthOfString(blanks);
    const double badgeCentreX = ns::center(badge->frame()).x;
    // Rounding the start down allows for a badge placed on whole points.
    EXPECT_GE(badgeCentreX, std::floor(start));
    EXPECT_LE(badgeCentreX, end);
    // The five blanks are read as the badge's text with a single space on each side.
    EXPECT_EQ(box->accessibilityLabel(), "Show 1 for unread messages");

    // It follows the button after every frame change.
    box->setFrame(ns::Rect(60, 80, 360, 20));
    // The box went from x 20 to 60, so the badge moves by 40, and without another updateStuckView
    // call.
    EXPECT_EQ(ns::center(badge->frame()).x, badgeCentreX + 40);

    // A placeholder that is not in the title: nothing moves, nothing is replaced.
    auto other = show(ns::make<KLStickCheckButton>(), ns::Rect(20, 200, 300, 20));
    other->setTitle("No placeholder here");
    auto loose = ns::make<KLHBadgeView>(ns::Rect(5, 5, 16, 16));
    loose->setString("1");
    other->setStuckView(loose);
    other->setTargetSubstring(blanks);
    other->updateStuckView();
    // The badge was never given a superview, so a null one here shows that the failed search did
    // not add it either.
    EXPECT_EQ(loose->superview(), nullptr);
    EXPECT_EQ(loose->frame(), ns::Rect(5, 5, 16, 16));
    EXPECT_EQ(other->accessibilityLabel(), "No placeholder here");
}

TEST_F(FormCellsTest, RadioDrawsABlueRingWhenSelectedAGreyCircleWhenNotFainterWhenDisabled)
{
    auto radio = show(ns::make<KLRadioButton>(), ns::Rect(20, 20, 120, 22));
    radio->setTitle("Everyone");
    KLRadioButtonCell* cell = radio->radioCell();
    ASSERT_TRUE(cell);
    EXPECT_EQ(radio->buttonType(), ns::ButtonType::Radio);
    // The 16-point circle is centred in the height of 22, which leaves 3 points above and below.
    EXPECT_EQ(cell->imageRectForBounds(radio->bounds()), ns::Rect(1, 3, 16, 16));

    struct Case {
        const char* what;
        int state;
        bool enabled;
        bool filled;
        const char* colour;
        double alpha;
    };
    const Case cases[] = {
        {"selected", 1, true, true, "#2E8CFF", 1.0},
        {"not selected", 0, true, false, "#747487", 1.0},
        {"selected, disabled", 1, false, true, "#2E8CFF", 0.25},
        {"not selected, disabled", 0, false, false, "#747487", 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        radio->setState(c.state);
        radio->setEnabled(c.enabled);
        auto fills = drawn<ns::DrawOp::FillPath>(*radio);
        auto strokes = drawn<ns::DrawOp::StrokePath>(*radio);
        if (c.filled) {
            // A selected radio is a single filled path and no stroke; an unselected one is the
            // reverse. Disabling changes only the alpha.
            ASSERT_EQ(fills.size(), 1u);
            EXPECT_TRUE(strokes.empty());
            EXPECT_EQ(fills[0].color->hexString(), c.colour);
            EXPECT_DOUBLE_EQ(fills[0].color->alphaComponent(), c.alpha);
            EXPECT_EQ(fills[0].path->bounds(), ns::Rect(1, 3, 16, 16));
            // Ring and hole belong to one path. The circle's centre is (9, 11), from 1 + 8 and 3 +
            // 8, and must be outside the fill, while (2, 11), one point in from the left edge,
            // must be inside.
            EXPECT_TRUE(fills[0].path->containsPoint({2, 11})) << "the ring";
            EXPECT_FALSE(fills[0].path->containsPoint({9, 11})) << "the hole";
        } else {
            EXPECT_TRUE(fills.empty());
            ASSERT_EQ(strokes.size(), 1u);
            EXPECT_EQ(strokes[0].color->hexString(), c.colour);
            EXPECT_DOUBLE_EQ(strokes[0].color->alphaComponent(), c.alpha);
            // The stroked circle is inset by half a point on each side, so a line one point wide
            // centred on it fills the same 16-point box as the selected ring.
            EXPECT_EQ(strokes[0].path->bounds(), ns::Rect(1.5, 3.5, 15, 15));
        }
        auto texts = drawn<ns::DrawOp::Text>(*radio);
        // The title is drawn exactly once in each state, whatever the circle looks like.
        ASSERT_EQ(texts.size(), 1u);
    }
    // The title sits 4 points further right than a plain radio button's.
    auto plain = ns::make<ns::ButtonCell>("Everyone");
    plain->setButtonType(ns::ButtonType::Radio);
    // The reference cell shares the radio's view, so differences in measure come from the cell
    // class and not from the control.
    plain->setControlView(radio.get());
    // The cell grows by the same 4 points that the title moves; without that a button sized to fit
    // would be too narrow for its title.
    EXPECT_EQ(cell->cellSize().width, plain->cellSize().width + 4);
    EXPECT_EQ(cell->titleRectForBounds(radio->bounds()).origin.x, plain->titleRectForBounds(radio->bounds()).origin.x + 4);
}

TEST_F(FormCellsTest, PositionCellPlacesImageAndTitleAtTheOwnersOriginsInsideTheEdge)
{
    auto button = show(ns::make<ns::Button>(), ns::Rect(20, 20, 200, 30));
    auto cell = ns::make<NSButtonPositionCell>("Download");
    // The cell goes in before the image and the image position, which are set on the button and
    // must reach this cell.
    button->setCell(cell);
    button->setImage(ns::Image::withSize({16, 16}, false, [](ns::Rect) { return true; }));
    button->setImagePosition(ns::CellImagePosition::ImageLeft);
    cell->setImageOrigin({6, 0});
    cell->setTitleOrigin({30, 0});
    cell->setPanddingX(4);
    const double titleWidth = cell->calculatorTitleSize().width;
    // The edge case further down relies on a real width, as a title measured at zero would hardly
    // need pulling back.
    ASSERT_GT(titleWidth, 0);
    auto base = ns::make<ns::ButtonCell>("Download");
    base->setImage(button->image());
    base->setImagePosition(ns::CellImagePosition::ImageLeft);
    // The owner's cell adds the title's x origin 30, a fixed 5 and the padding on both sides, 2 *
    // 4, so it is 43 wider than the plain one.
    EXPECT_EQ(cell->cellSize().width, base->cellSize().width + 30 + 5 + 2 * 4);

    EXPECT_EQ(cell->imageRectForBounds(button->bounds()).origin.x, 6);
    // The padding is added to the title's x origin, 30 + 4, but not to the image's, which stays at
    // 6.
    EXPECT_EQ(cell->titleRectForBounds(button->bounds()).origin.x, 34);

    // Too far right: the title ends 4 points before the edge.
    cell->setTitleOrigin({190, 0});
    // Origin 190 plus padding would start the title at 194 in a button 200 wide, so it is moved
    // left until it ends at 196.
    EXPECT_EQ(cell->titleRectForBounds(button->bounds()).origin.x, 200 - titleWidth - 4);

    // Images above or below take the y origins instead.
    button->setImagePosition(ns::CellImagePosition::ImageAbove);
    cell->setImageOrigin({6, 2});
    cell->setTitleOrigin({190, 20});
    EXPECT_EQ(cell->imageRectForBounds(button->bounds()).origin.y, 2);
    // The y origins are used as given, without the horizontal padding.
    EXPECT_EQ(cell->titleRectForBounds(button->bounds()).origin.y, 20);

    cell->setTitle("");
    EXPECT_EQ(cell->calculatorTitleSize(), ns::Size(0, 0));
}

TEST_F(FormCellsTest, PopUpCellNamesTheSelectedItemAndTheOwnersPrefix)
{
    auto popUp = show(ns::make<ns::PopUpButton>(), ns::Rect(20, 20, 160, 24));
    popUp->addItemsWithTitles({"Camera A", "Camera B"});
    auto cell = ns::make<KLPopUpButtonCell>();
    // The cell is only pointed at the pop-up, not installed in it, so the label must come from the
    // selected item of its control view.
    cell->setControlView(popUp.get());
    auto plain = ns::make<ns::ButtonCell>();
    popUp->selectItemAtIndex(1);
    EXPECT_EQ(cell->accessibilityLabel(), "Camera B");
    EXPECT_EQ(cell->accessibilityValue(), plain->accessibilityValue()) << "the platform's value without a prefix";
    cell->setAccessibilityProfix("Camera");
    // Once a prefix is set it replaces the value; the label still names the item.
    EXPECT_EQ(cell->accessibilityValue().toString(), "Camera");
}

// A cell of the same class that measures its title afresh each time: the
// oracle of what a cell with a kept title measure must answer.
template <class Cell>
struct MeasuredAfresh : Cell {
    // Turning the stored measure off is the only difference from Cell, so a disagreement between
    // the two points to a measure that was kept too long.
    bool keepsMeasuredSize() const override { return false; }
};

// Applies each change to a cell measured just before it and to a fresh
// measurer; size and title and image rects must agree after every step.
template <class Cell>
void expectKeptMeasureFollows(const std::vector<std::function<void(Cell&)>>& own)
{
    // Both cells get this same image. The step captures it by reference, which holds because the
    // steps all run before the function returns.
    auto image = ns::make<ns::Image>(ns::Size{16, 16});
    std::vector<std::function<void(Cell&)>> steps = {
        [](Cell& c) { c.setTitle("Allow participants to join"); },
        [](Cell& c) { c.setFont(ns::Font::boldSystemFont(18)); },
        [](Cell& c) { c.setState(ns::ControlStateValue::On); },
        [](Cell& c) { c.setControlSize(ns::ControlSize::Small); },
        [&](Cell& c) { c.setImage(image); },
        [](Cell& c) { c.setImagePosition(ns::CellImagePosition::ImageLeft); },
        [](Cell& c) { c.setTitle("Allow"); },
        [](Cell& c) { c.setEnabled(false); },
        [](Cell& c) { c.setState(ns::ControlStateValue::Off); },
    };
    // The class's own steps come last, so they start from the title "Allow" with an image on the
    // left, disabled and off.
    steps.insert(steps.end(), own.begin(), own.end());
    Cell kept;
    MeasuredAfresh<Cell> fresh;
    const ns::Rect frame(0, 0, 120, 40);
    for (size_t i = 0; i < steps.size(); ++i) {
        // Steps 0 to 8 are the common ones; step 9 is the first the caller passed in.
        SCOPED_TRACE("step " + std::to_string(i));
        (void)kept.cellSize();
        (void)kept.titleRectForBounds(frame);
        // The two queries above have filled the kept measure, so a setter that fails to drop it
        // shows up right here.
        steps[i](kept);
        steps[i](fresh);
        // The title rectangle is asked for before the size, with the same frame for both cells. A
        // cell whose height follows its last layout would otherwise compare heights taken from
        // different widths.
        EXPECT_EQ(kept.titleRectForBounds(frame), fresh.titleRectForBounds(frame));
        EXPECT_EQ(kept.imageRectForBounds(frame), fresh.imageRectForBounds(frame));
        EXPECT_EQ(kept.cellSize(), fresh.cellSize());
    }
}

// Each class has a block of its own so that its trace ends with it. The list is written by hand: a
// new cell class is covered only once a block is added.
TEST_F(FormCellsTest, EveryButtonCellOfTheModuleMeasuresAfterEachChangeAsAFreshOne)
{
    {
        SCOPED_TRACE("KLCheckButtonCell");
        expectKeptMeasureFollows<KLCheckButtonCell>({});
    }
    {
        SCOPED_TRACE("KLWarpButtonCell");
        // Its height follows the title as laid out last.
        expectKeptMeasureFollows<KLWarpButtonCell>({
            [](auto& c) { c.setTitle("Play a sound when a new message arrives in any chat or channel"); },
            [](auto& c) { (void)c.titleRectForBounds(ns::Rect(0, 0, 60, 40)); },
            [](auto& c) { c.setTitle("Short"); },
        });
    }
    {
        SCOPED_TRACE("KLRadioButtonCell");
        // A larger circle moves the title and changes the size without the title itself changing,
        // so the stored measure cannot depend on the title alone.
        expectKeptMeasureFollows<KLRadioButtonCell>({
            [](auto& c) { c.setCheckImageSize({24, 24}); },
            [](auto& c) { c.setTitle("Another choice"); },
        });
    }
    {
        SCOPED_TRACE("NSButtonPositionCell");
        // Origins and padding change where the title may start, and the long title then reaches
        // the edge of the 120-wide frame, so the pull-back is compared as well.
        expectKeptMeasureFollows<NSButtonPositionCell>({
            [](auto& c) { c.setTitleOrigin({30, 0}); },
            [](auto& c) { c.setPanddingX(6); },
            [](auto& c) { c.setImageOrigin({4, 2}); },
            [](auto& c) { c.setTitle("A title long enough to be pulled back from the edge"); },
            [](auto& c) { c.setImagePosition(ns::CellImagePosition::ImageAbove); },
        });
    }
    {
        SCOPED_TRACE("KLAccessibilityButtonCell");
        expectKeptMeasureFollows<KLAccessibilityButtonCell>({});
    }
    {
        SCOPED_TRACE("KLAccessibilityIgnoreButtonCell");
        expectKeptMeasureFollows<KLAccessibilityIgnoreButtonCell>({});
    }
    {
        SCOPED_TRACE("KLPopUpButtonCell");
        // The prefix belongs to accessibility; setting it must leave size and rectangles in
        // agreement with a fresh cell.
        expectKeptMeasureFollows<KLPopUpButtonCell>({
            [](auto& c) { c.setAccessibilityProfix("Camera"); },
        });
    }
}

} // namespace
