// The hover-aware box under tokens: clicks toggle the selection and tell
// the delegate, the pointer sets `hovered` (at once when the box appears
// under it), Space clicks it only with full keyboard access, its drawing
// and cursor; and the round status image view.
#include "WidgetsFixture.h"

#include "main_window/widgets/KLInviteStatusImageView.h"
#include "main_window/widgets/KLMouseDetectBox.h"

#include "ca/Layer.h"
#include "ca/ShapeLayer.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"

#include <string>
#include <vector>

namespace {

// Feeds mouse moves, clicks and key presses to a box and records what it reports through its two
// channels. The delegate stores the selection after each change, and the update handle stores one
// short string per call: S or s for selected or not, then H or h for hovered or not. The box is
// made outside a window, so a test can place the pointer before showing it. Drawing, cursor and
// the status image are read directly from the views.
class BoxDelegate : public ns::Object, public KLMouseDetectBoxDelegate {
public:
    // The value is read from the box during the call, so the box must have changed its selection
    // before it tells the delegate.
    void mouseDetectBoxSelectionDidChange(KLMouseDetectBox* box) override { selections.push_back(box->selected()); }
    std::vector<bool> selections;
};

class MouseDetectBoxTest : public widgets_test::WidgetsTest {
protected:
    void SetUp() override
    {
        WidgetsTest::SetUp();
        delegate = ns::make<BoxDelegate>();
        box = ns::make<KLMouseDetectBox>(ns::Rect());
        box->setDelegate(delegate.get());
        box->setUpdateHandle([this](bool selected, bool hovered) {
            updates.push_back(std::string(selected ? "S" : "s") + (hovered ? "H" : "h"));
        });
    }
    void TearDown() override
    {
        // The box goes first, because its update handle captures this fixture and its delegate was
        // given as a plain pointer.
        box.reset();
        delegate.reset();
        WidgetsTest::TearDown();
    }
    void movePointerTo(ns::Point screenPoint) { app().postMouseEvent(ns::EventType::MouseMoved, screenPoint); }

    ns::Ref<BoxDelegate> delegate;
    ns::Ref<KLMouseDetectBox> box;
    std::vector<std::string> updates;
};

TEST_F(MouseDetectBoxTest, ClicksToggleTheSelectionAndTheDelegateHearsEachOne)
{
    show(box, ns::Rect(20, 20, 80, 25));
    // Drops anything recorded while the box was being set up and shown, so the list below holds
    // what the clicks caused.
    updates.clear();
    click(*box);
    click(*box);
    EXPECT_EQ(delegate->selections, (std::vector<bool>{true, false}));
    // The pointer came in with the first press.
    EXPECT_EQ(updates, (std::vector<std::string>{"sH", "SH", "sH"}));

    // Setting the same selection again updates nothing; hovering always does.
    box->setSelected(false);
    // The pointer is already over the box, so this sets the value it has and is still reported. It
    // is the fourth entry, and the unchanged selection above added none.
    box->setHovered(true);
    EXPECT_EQ(updates.size(), 4u);

    // A release outside the box still counts as a click.
    const ns::Point inside = centreOf(*box);
    // The box is 80 wide, so a release 200 points from its centre is well outside. The press alone
    // decides that the click counts, and the selection goes from false to true.
    app().postMouseEvent(ns::EventType::LeftMouseDown, inside);
    app().postMouseEvent(ns::EventType::LeftMouseDragged, ns::Point(inside.x + 200, inside.y));
    app().postMouseEvent(ns::EventType::LeftMouseUp, ns::Point(inside.x + 200, inside.y));
    EXPECT_EQ(delegate->selections, (std::vector<bool>{true, false, true}));
}

TEST_F(MouseDetectBoxTest, ThePointerSetsHoveredAlsoWhenTheBoxAppearsUnderIt)
{
    const ns::Rect frame(20, 20, 80, 25);
    // The pointer is put where the centre of the box will be while the box is still without a
    // window.
    movePointerTo(window->contentView()->convertPointToScreen(ns::center(frame)));
    show(box, frame);
    EXPECT_TRUE(box->hovered()) << "known at once, before the pointer moves";
    ASSERT_TRUE(box->trackingArea());

    movePointerTo(window->contentView()->convertPointToScreen(ns::Point(300, 300)));
    EXPECT_FALSE(box->hovered());
    movePointerTo(centreOf(*box));
    EXPECT_TRUE(box->hovered());
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(updates.back(), "sH");

    box->removeFromSuperview();
    EXPECT_FALSE(box->trackingArea()) << "no area outside a window";
}

TEST_F(MouseDetectBoxTest, SpaceClicksOnlyAFocusedBoxUnderFullKeyboardAccess)
{
    show(box, ns::Rect(20, 20, 80, 25));
    // Without full keyboard access the box turns the focus down, so Space has nothing to act on.
    EXPECT_FALSE(box->acceptsFirstResponder());
    EXPECT_FALSE(window->makeFirstResponder(box.get()));

    // The setting is static, so it concerns controls in general and not just this box.
    ns::Control::setFullKeyboardAccessEnabled(true);
    ASSERT_TRUE(window->makeFirstResponder(box.get()));
    pressKey(ns::KeyCode::Space, " ");
    EXPECT_EQ(delegate->selections, (std::vector<bool>{true}));
}

TEST_F(MouseDetectBoxTest, DrawsARoundedBoxInItsColoursAndSetsItsCursor)
{
    show(box, ns::Rect(20, 20, 80, 25));
    // With neither colour set the box paints nothing. The fill and the stroke each appear once
    // their colour is given.
    EXPECT_TRUE(drawn<ns::DrawOp::FillPath>(*box).empty());
    EXPECT_TRUE(drawn<ns::DrawOp::StrokePath>(*box).empty());

    box->setFillColor(ns::Color::red());
    box->setBorderColor(ns::Color::blue());
    const auto fills = drawn<ns::DrawOp::FillPath>(*box);
    const auto strokes = drawn<ns::DrawOp::StrokePath>(*box);
    ASSERT_EQ(fills.size(), 1u);
    ASSERT_EQ(strokes.size(), 1u);
    // The shape is inset 1.5 points on each side, so 80 by 25 becomes 77 by 22, which leaves room
    // for half of the 2 point line inside the box.
    const auto expected = ns::BezierPath::withRoundedRect(ns::Rect(1.5, 1.5, 77, 22), 3, 3);
    EXPECT_EQ(fills[0].path->pathDescription(), expected->pathDescription());
    EXPECT_EQ(fills[0].color->hexString(), ns::Color::red()->hexString());
    EXPECT_EQ(strokes[0].line.width, 2);
    EXPECT_EQ(strokes[0].color->hexString(), ns::Color::blue()->hexString());

    // A null view converts to window coordinates, which is what cursorAt is given here.
    const ns::Point inside = box->convertPointToView(ns::center(box->bounds()), nullptr);
    EXPECT_EQ(window->cursorAt(inside), ns::CursorKind::Arrow);
    box->setCursor(ns::CursorKind::PointingHand);
    EXPECT_EQ(window->cursorAt(inside), ns::CursorKind::PointingHand);
}

TEST_F(MouseDetectBoxTest, TheStatusImageIsRoundOnWhite)
{
    auto image = ns::make<KLInviteStatusImageView>(ns::Rect(0, 0, 21, 21));
    ASSERT_TRUE(image->layer());
    EXPECT_EQ(image->layer()->backgroundColor()->hexString(), ns::Color::white()->hexString());
    // The cast gives null for any other kind of mask, and the assertion then stops the test before
    // the path is read.
    auto* mask = dynamic_cast<ca::ShapeLayer*>(image->layer()->mask());
    ASSERT_TRUE(mask);
    ASSERT_TRUE(mask->path());
    // Half a point is left free on each side: 21 becomes a circle 20 across.
    EXPECT_EQ(mask->path()->bounds(), ns::Rect(0.5, 0.5, 20, 20));
}

} // namespace
