/*
 * Checks the ca layer classes: geometry, hit testing, the layer tree, key paths, delayed display
 * and layout, and the drawing they record. Drawing is judged by its list of ns::DrawOp records,
 * not by pixels; the helpers pick ops out by kind and colour and map their bounds to base space,
 * so the colours in a scene tell its layers apart. Changes only mark work as needed, and runFor(0)
 * or runUntilIdle() carries it out, so a check before such a call sees the old state.
 * LayerLookTest shows layer-backed views in a window and reads its backing store, while the
 * rendering tests draw a layer straight into a context.
 */
#include "ca/GradientLayer.h"
#include "ca/Layer.h"
#include "ca/ReplicatorLayer.h"
#include "ca/ShapeLayer.h"
#include "ca/TextLayer.h"
#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Gradient.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/Shadow.h"
#include "ns/View.h"
#include "ns/Window.h"

#include "LayerFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <variant>

namespace {

using LayerTest = layertest::LayerFixture;

constexpr double kLayerTestPi = 3.14159265358979323846;

// The tolerance allows for rounding in rotated coordinates: the cosine of a quarter turn computed
// from a double comes out near 6e-17, not 0.
void expectLayerPoint(ns::Point actual, ns::Point expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

void expectLayerRect(ns::Rect actual, ns::Rect expected)
{
    EXPECT_TRUE(ns::equalRects(actual, expected, 1e-9)) << ns::toString(actual) << " != " << ns::toString(expected);
}

// The colour and the bounds (in the op's own space) of a fill or a stroke;
// no colour for other kinds.
struct LayerOpPaint {
    // Borrowed from the op that was examined, so use it only while that op is alive. Null means
    // the op is neither a fill nor a stroke, or has no colour.
    const ns::Color* color = nullptr;
    ns::Rect bounds;
};

// as<> gives null for an op of another kind, so the branches try the kinds in turn. A stroke's
// bounds are those of its path, without the line width.
LayerOpPaint layerOpPaint(const ns::DrawOp& op)
{
    if (const auto* fill = op.as<ns::DrawOp::FillRect>())
        return {fill->color.get(), fill->rect};
    if (const auto* fill = op.as<ns::DrawOp::FillPath>())
        return {fill->color.get(), fill->path->bounds()};
    if (const auto* stroke = op.as<ns::DrawOp::StrokePath>())
        return {stroke->color.get(), stroke->path->bounds()};
    return {};
}

// The null check comes before hexString, so an op without a colour is simply no match. The hex
// text is upper case with a leading #, as in "#FF0000" for 0xFF0000.
bool layerOpPaints(const ns::DrawOp& op, ns::DrawOp::Kind kind, const std::string& hex)
{
    const LayerOpPaint paint = layerOpPaint(op);
    return op.kind() == kind && paint.color && paint.color->hexString() == hex;
}

// Ops of a kind painted in a colour, groups flattened.
std::vector<ns::DrawOp> layerOpsPainted(const ns::GraphicsContext& context, ns::DrawOp::Kind kind,
                                        const std::string& hex)
{
    // Matching ops are copied, so the result doesn't depend on the flattened list, and they keep
    // their drawing order.
    std::vector<ns::DrawOp> found;
    for (auto& op : context.flattenedOps())
        if (layerOpPaints(op, kind, hex))
            found.push_back(op);
    return found;
}

// Where a fill's or a stroke's rect or path lands in the context's base space.
ns::Rect layerOpBoundsInBase(const ns::DrawOp& op)
{
    // The op's rect is in the space it was drawn in, and its recorded transform carries it to the
    // base. A rect at (1, 2) drawn in a layer whose origin lies at (30, 40) lands at (31, 42).
    return op.state.transform.transformRect(layerOpPaint(op).bounds);
}

// Finds the first match and returns ops.size() when there is none, so compare the result with the
// size before using it as an index. Tests compare two indexes to tell which op was painted first.
size_t layerOpIndex(const std::vector<ns::DrawOp>& ops, ns::DrawOp::Kind kind, const std::string& hex)
{
    for (size_t i = 0; i < ops.size(); ++i)
        if (layerOpPaints(ops[i], kind, hex))
            return i;
    return ops.size();
}

// Its own drawing is recorded as a red FillRect, while layer backgrounds are recorded as FillPath.
// Tests can therefore tell whether drawRect ran and where its output falls among the layer's ops.
class RedSwatchView : public ns::View {
public:
    using View::View;
    void drawRect(ns::Rect) override
    {
        // The dirty rect is ignored and the same 10 by 5 patch is filled on each draw, so the
        // recorded op doesn't depend on what was marked.
        ns::Color::fromHex(0xFF0000)->setFill();
        ns::rectFill(ns::Rect(0, 0, 10, 5));
    }
};

class FlippedLayerView : public ns::View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

// ---- Geometry ------------------------------------------------------------------------------

TEST_F(LayerTest, FramePositionAndAnchorPointStayConsistent)
{
    struct Case {
        ns::Rect bounds;
        ns::Point position;
        ns::Point anchor;
        ns::Rect frame;
    };
    // The frame's origin is the position less the anchor's share of the size. With anchor (1, 1),
    // position (10, 20) and size 100 by 50 it is (10 - 100, 20 - 50) = (-90, -30).
    const Case cases[] = {
        {{0, 0, 100, 50}, {50, 25}, {0.5, 0.5}, {0, 0, 100, 50}},
        {{0, 0, 100, 50}, {10, 20}, {0, 0}, {10, 20, 100, 50}},
        {{0, 0, 100, 50}, {10, 20}, {1, 1}, {-90, -30, 100, 50}},
        // The bounds' origin moves what is inside, not the frame.
        {{5, 7, 100, 50}, {50, 25}, {0.5, 0.5}, {0, 0, 100, 50}},
    };
    for (const auto& c : cases) {
        auto layer = ca::Layer::layer();
        layer->setBounds(c.bounds);
        layer->setAnchorPoint(c.anchor);
        layer->setPosition(c.position);
        expectLayerRect(layer->frame(), c.frame);
        // Setting the frame back gives the same position.
        layer->setFrame(c.frame);
        // setFrame works the sum backwards with the anchor kept: -90 + 100 = 10 and -30 + 50 = 20.
        expectLayerPoint(layer->position(), c.position);
        EXPECT_EQ(layer->bounds().size, c.bounds.size);
    }

    // A new anchor keeps the position, so the frame moves.
    auto layer = ca::Layer::layer();
    layer->setFrame(ns::Rect(10, 10, 40, 20));
    // The default anchor is the middle, so the position is (10 + 40 / 2, 10 + 20 / 2).
    expectLayerPoint(layer->position(), {30, 20});
    layer->setAnchorPoint({0, 0});
    expectLayerPoint(layer->position(), {30, 20});
    expectLayerRect(layer->frame(), ns::Rect(30, 20, 40, 20));

    // The transform applies about the anchor point: a quarter turn of a
    // 100 x 50 layer centred at (50, 25) stands it upright on the same centre.
    auto turned = ca::Layer::layer();
    turned->setFrame(ns::Rect(0, 0, 100, 50));
    turned->setTransform(ns::AffineTransform::rotationDegrees(90));
    // For a turned layer the frame is the box around the turned bounds. That box is 50 wide and
    // 100 high about (50, 25), so it starts at (50 - 25, 25 - 50).
    expectLayerRect(turned->frame(), ns::Rect(25, -25, 50, 100));
    expectLayerPoint(turned->position(), {50, 25});
}

TEST_F(LayerTest, ConvertsPointsAndRectsBetweenLayers)
{
    auto root = ca::Layer::layer();
    root->setFrame(ns::Rect(0, 0, 200, 200));
    auto child = ca::Layer::layer();
    child->setFrame(ns::Rect(10, 20, 100, 50));
    auto grandchild = ca::Layer::layer();
    grandchild->setFrame(ns::Rect(5, 5, 10, 10));
    root->addSublayer(child);
    child->addSublayer(grandchild);

    // The frame origins add up on the way to the root: 10 + 5 and 20 + 5. The calls after it go
    // the opposite way or start from the other layer, and must agree with this.
    expectLayerPoint(grandchild->convertPointToLayer({0, 0}, root.get()), {15, 25});
    expectLayerPoint(root->convertPointToLayer({15, 25}, grandchild.get()), {0, 0});
    expectLayerPoint(root->convertPointFromLayer({0, 0}, grandchild.get()), {15, 25});
    expectLayerRect(grandchild->convertRectToLayer(grandchild->bounds(), root.get()), ns::Rect(15, 25, 10, 10));
    expectLayerRect(root->convertRectToLayer(ns::Rect(15, 25, 10, 10), grandchild.get()), ns::Rect(0, 0, 10, 10));

    // Scrolling the child's bounds shifts its sublayers.
    child->setBounds(ns::Rect(10, 0, 100, 50));
    // The child's bounds now begin at x = 10, so what it holds moves 10 to the left in the root:
    // 10 + 5 - 10 = 5. The y value stays 25.
    expectLayerPoint(grandchild->convertPointToLayer({0, 0}, root.get()), {5, 25});

    // A quarter turn of the child about its centre (60, 45 in the root).
    child->setBounds(ns::Rect(0, 0, 100, 50));
    child->setTransform(ns::AffineTransform::rotationDegrees(90));
    // The corner lies (-50, -25) from the child's centre. A quarter turn takes (x, y) to (-y, x),
    // giving (25, -50), and adding the centre (60, 45) gives (85, -5).
    ns::Point corner = child->convertPointToLayer({0, 0}, root.get());
    expectLayerPoint(corner, {85, -5});
    expectLayerPoint(child->convertPointFromLayer(corner, root.get()), {0, 0});
    // A layer's transform acts between it and its superlayer. Converting from the grandchild into
    // the child's own space doesn't cross it, so the turn has no effect here.
    expectLayerPoint(grandchild->convertPointToLayer({0, 0}, child.get()), {5, 5});
}

TEST_F(LayerTest, HitTestingFindsTheFrontmostVisibleLayer)
{
    auto root = ca::Layer::layer();
    root->setFrame(ns::Rect(0, 0, 100, 100));
    auto back = ca::Layer::layer();
    back->setFrame(ns::Rect(0, 0, 60, 60));
    auto front = ca::Layer::layer();
    front->setFrame(ns::Rect(40, 40, 60, 60));
    auto outside = ca::Layer::layer();
    outside->setFrame(ns::Rect(90, 90, 30, 30));  // sticks out of the root
    root->addSublayer(back);
    root->addSublayer(front);
    root->addSublayer(outside);

    // Both back, which covers 0 to 60, and front, which covers 40 to 100, contain this point. The
    // sublayer added later is in front.
    EXPECT_EQ(root->hitTest({50, 50}), front.get());
    EXPECT_EQ(root->hitTest({10, 10}), back.get());
    // Here x is left of front and y is above back, so no sublayer is hit and the root itself
    // answers.
    EXPECT_EQ(root->hitTest({30, 80}), root.get());
    // The point is outside the root's bounds but inside a sublayer that sticks out. A layer that
    // doesn't clip still lets such sublayers be found, while (-5, 50) hits nothing at all.
    EXPECT_EQ(root->hitTest({110, 110}), outside.get());
    EXPECT_EQ(root->hitTest({-5, 50}), nullptr);

    // A higher z position beats the order in the sublayer list, which itself stays as it was.
    back->setZPosition(1);  // now in front
    EXPECT_EQ(root->hitTest({50, 50}), back.get());
    back->setHidden(true);
    EXPECT_EQ(root->hitTest({50, 50}), front.get());
    // Once the root clips, the part of a sublayer beyond its bounds can no longer be hit. At (95,
    // 95) the same sublayer is still inside the root, and it wins over front because it was added
    // later.
    root->setMasksToBounds(true);
    EXPECT_EQ(root->hitTest({110, 110}), nullptr);
    EXPECT_EQ(root->hitTest({95, 95}), outside.get());
}

// ---- Hierarchy -----------------------------------------------------------------------------

std::string layerNames(const ca::Layer& layer)
{
    // Joins the names from the back of the list to the front. The tests use one-letter names, so a
    // string such as "dabc" shows the whole order at once.
    std::string names;
    for (const auto& sub : layer.sublayers())
        names += sub->name();
    return names;
}

ns::Ref<ca::Layer> namedLayer(const char* name)
{
    auto layer = ca::Layer::layer();
    layer->setName(name);
    return layer;
}

TEST_F(LayerTest, SublayersKeepTheirOrderAndOneSuperlayer)
{
    auto root = namedLayer("root");
    auto a = namedLayer("a"), b = namedLayer("b"), c = namedLayer("c"), d = namedLayer("d");
    root->addSublayer(a);
    root->addSublayer(c);
    // Index 1 is the place the new layer takes, so c moves from 1 to 2.
    root->insertSublayer(b, 1);
    EXPECT_EQ(layerNames(*root), "abc");
    root->insertSublayerBelow(d, a.get());
    EXPECT_EQ(layerNames(*root), "dabc");
    // d is already in this list, at the front of the string. It must leave its old place before it
    // goes in after c, or it would appear twice.
    root->insertSublayerAbove(d, c.get());  // moves within the list
    EXPECT_EQ(layerNames(*root), "abcd");
    EXPECT_EQ(d->superlayer(), root.get());

    auto other = namedLayer("other");
    // A layer has one superlayer at a time, so adding b to another one also takes it out of root's
    // list and changes what b->superlayer() returns.
    other->addSublayer(b);  // taken from its old superlayer
    EXPECT_EQ(layerNames(*root), "acd");
    EXPECT_EQ(b->superlayer(), other.get());

    auto e = namedLayer("e");
    // e takes the index that c had, and c is left without a superlayer.
    root->replaceSublayer(c.get(), e);
    EXPECT_EQ(layerNames(*root), "aed");
    EXPECT_EQ(c->superlayer(), nullptr);

    // a is already a sublayer of root, so this would close a loop in the tree. The call is refused
    // and both layers keep the places they had.
    a->addSublayer(root);  // would be its own ancestor
    EXPECT_TRUE(a->sublayers().empty());
    EXPECT_EQ(root->superlayer(), nullptr);

    d->removeFromSuperlayer();
    EXPECT_EQ(layerNames(*root), "ae");
    // The new list replaces the whole of "ae". c is taken in although it was detached, a stays but
    // moves to the end, and e is let go.
    root->setSublayers({c, a});
    EXPECT_EQ(layerNames(*root), "ca");
    EXPECT_EQ(e->superlayer(), nullptr);
}

TEST_F(LayerTest, KeyPathsReadAndWriteTheProperties)
{
    auto layer = ca::Layer::layer();
    layer->setFrame(ns::Rect(0, 0, 40, 20));
    struct Case {
        const char* keyPath;
        ns::Value value;
    };
    // The cases run in order on one layer, so later ones build on earlier ones: bounds.size.width
    // changes the rect that bounds has just set, and transform.scale adds to the rotation set
    // before it. A key that is no built-in property, such as someCustomProgress, is stored all the
    // same.
    const Case cases[] = {
        {"opacity", 0.5},
        {"cornerRadius", 6.0},
        {"position", ns::Point{7, 9}},
        {"position.x", 11.0},
        {"bounds", ns::Rect(0, 0, 30, 10)},
        {"bounds.size.width", 44.0},
        {"anchorPoint", ns::Point{0, 1}},
        {"hidden", true},
        {"transform.rotation.z", kLayerTestPi / 2},
        {"transform.scale", 2.0},
        {"shadowOffset", ns::Size{1, -1}},
        {"maskedCorners", 12u},
        {"someCustomProgress", 0.75},
    };
    for (const auto& c : cases) {
        layer->setValueForKeyPath(c.value, c.keyPath);
        EXPECT_NEAR(layer->valueForKeyPath(c.keyPath).toDouble(), c.value.toDouble(), 1e-9) << c.keyPath;
        // The kind of value must survive as well as its number, so that hidden, for one, reads
        // back as a boolean.
        EXPECT_EQ(layer->valueForKeyPath(c.keyPath).type(), c.value.type()) << c.keyPath;
    }
    EXPECT_EQ(layer->opacity(), 0.5);
    EXPECT_EQ(layer->maskedCorners(), 12u);
    // The height of 10 comes from the bounds case and the width of 44 from the later width case,
    // so writing one part leaves the others alone. The position cases don't touch the bounds.
    EXPECT_EQ(layer->bounds(), ns::Rect(0, 0, 44, 10));
    // Rotation and scale combine in the transform: scaled by 2, then a quarter turn.
    expectLayerPoint(layer->transform().transformPoint({1, 0}), {0, 2});
    // Reading a key that was never set gives nil and isn't an error.
    EXPECT_TRUE(layer->valueForKeyPath("neverSet").isNil());
}

// ---- Display and layout ----------------------------------------------------------------------

class LayerDrawer : public ns::Object, public ca::LayerDelegate {
public:
    void drawLayer(ca::Layer*, ns::GraphicsContext& context) override
    {
        ++draws;
        context.setFillColor(ns::Color::fromHex(0x00FF00));
        context.fillRect(ns::Rect(1, 2, 3, 4));
    }
    void layoutSublayersOfLayer(ca::Layer* layer) override
    {
        ++layouts;
        // Setting frames during layout must not start endless layout passes; the display test
        // counts the calls to check that.
        for (auto& sub : layer->sublayers())
            sub->setFrame(layer->bounds());
    }
    int draws = 0;
    int layouts = 0;
};

TEST_F(LayerTest, DisplayAndLayoutHappenOnceAtTheEndOfThePass)
{
    auto drawer = ns::make<LayerDrawer>();
    auto layer = ca::Layer::layer();
    // The layer gets a bare pointer, so the drawer is held in a local Ref. It is declared first
    // and so outlives the layer's own Ref.
    layer->setDelegate(drawer.get());
    auto filler = ca::Layer::layer();
    layer->addSublayer(filler);
    layer->setFrame(ns::Rect(0, 0, 30, 30));
    // Two requests before the pass ends are one flag, so they lead to a single draw.
    layer->setNeedsDisplay();
    layer->setNeedsDisplay();
    EXPECT_EQ(drawer->draws, 0);
    EXPECT_TRUE(layer->needsLayout());

    // Running for no time lets the pending pass finish without an advance of the virtual clock.
    runFor(0);
    EXPECT_EQ(drawer->draws, 1);
    EXPECT_EQ(drawer->layouts, 1);
    EXPECT_FALSE(layer->needsDisplay());
    EXPECT_EQ(filler->frame(), ns::Rect(0, 0, 30, 30));
    ASSERT_TRUE(layer->drawnContent());
    EXPECT_EQ(layer->drawnContent()->size(), 1u);

    // A new size lays out again; it redraws only when asked to.
    layer->setBounds(ns::Rect(0, 0, 50, 40));
    runFor(0);
    EXPECT_EQ(drawer->layouts, 2);
    EXPECT_EQ(drawer->draws, 1);
    EXPECT_EQ(filler->frame(), ns::Rect(0, 0, 50, 40));
    // With this flag set, a change of bounds counts as a request to draw, so the second drawing
    // comes without setNeedsDisplay.
    layer->setNeedsDisplayOnBoundsChange(true);
    layer->setBounds(ns::Rect(0, 0, 60, 40));
    runFor(0);
    EXPECT_EQ(drawer->draws, 2);
}

// Instead of drawing, it notes the value of progress each time it is displayed, so the list shows
// both how often display ran and what it saw.
class KeyedProgressLayer : public ca::Layer {
public:
    // Names the one key whose new value asks for display. Setting "other" is stored but causes no
    // display.
    bool needsDisplayForKey(std::string_view key) const override { return key == "progress"; }
    void display() override { shown.push_back(valueForKeyPath("progress").toDouble()); }
    std::vector<double> shown;
};

TEST_F(LayerTest, KeysThatNeedDisplayAskForItWhenSet)
{
    auto layer = ns::make<KeyedProgressLayer>();
    layer->setValueForKeyPath(0.25, "progress");
    layer->setValueForKeyPath(0.5, "progress");
    layer->setValueForKeyPath(1.0, "other");
    EXPECT_TRUE(layer->needsDisplay());
    runFor(0);
    // Two values were set before the pass, but display runs once at its end and sees the last one.
    EXPECT_EQ(layer->shown, std::vector<double>{0.5});
    layer->setValueForKeyPath(2.0, "other");
    runFor(0);
    // A key that doesn't need display was set, and the list must not have grown.
    EXPECT_EQ(layer->shown.size(), 1u);
    // Presentation copies are never displayed.
    auto copy = layer->presentationLayer();
    EXPECT_TRUE(copy->isPresentationLayer());
    // The copy carries values of custom keys over from the layer it was made from, not just the
    // built-in properties.
    EXPECT_EQ(copy->valueForKeyPath("progress"), ns::Value(0.5));
}

// ---- The recorded look -----------------------------------------------------------------------

class LayerLookTest : public LayerTest {
protected:
    // A layer-backed 50 by 50 swatch whose layer holds `sublayer` at `frame`.
    static ns::Ref<ns::View> swatchWithSublayer(const ns::Ref<ca::Layer>& sublayer, ns::Rect frame)
    {
        auto view = ns::make<RedSwatchView>(ns::Rect(0, 0, 50, 50));
        // The view must want a layer before layer() is used: a view without one returns null
        // there.
        view->setWantsLayer(true);
        sublayer->setFrame(frame);
        view->layer()->addSublayer(sublayer);
        return view;
    }
    // A window whose content holds `view`; displayed at the end of the pass.
    ns::Ref<ns::Window> showInWindow(const ns::Ref<ns::View>& view)
    {
        // The content view starts at the window's base origin, so a view's frame can be compared
        // directly with bounds mapped to base. Keep the returned window, because the tests read
        // the drawing from its backing store.
        auto window = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
        window->contentView()->addSubview(view);
        window->orderFront();
        // The window is drawn when the pass ends, so without this the backing store would not hold
        // the view's ops yet.
        runUntilIdle();
        return window;
    }
};

TEST_F(LayerLookTest, ALayerBackedViewRecordsBackgroundCornersAndBorderAroundItsDrawing)
{
    auto view = ns::make<RedSwatchView>(ns::Rect(20, 10, 100, 50));
    view->setWantsLayer(true);
    ca::Layer* layer = view->layer();
    ASSERT_NE(layer, nullptr);
    layer->setBackgroundColor(ns::Color::fromHex(0x336699));
    layer->setCornerRadius(8);
    layer->setMaskedCorners(ca::LayerMinXMaxYCorner | ca::LayerMaxXMaxYCorner);  // the top two
    layer->setBorderWidth(2);
    layer->setBorderColor(ns::Color::fromHex(0x00FF00));
    auto window = showInWindow(view);

    auto ops = window->backingStore()->flattenedOps();
    size_t background = layerOpIndex(ops, ns::DrawOp::Kind::FillPath, "#336699");
    size_t content = layerOpIndex(ops, ns::DrawOp::Kind::FillRect, "#FF0000");
    size_t border = layerOpIndex(ops, ns::DrawOp::Kind::StrokePath, "#00FF00");
    ASSERT_LT(border, ops.size());
    // Ops are listed in painting order. The background goes under the view's own drawing and the
    // border over it.
    EXPECT_LT(background, content);
    EXPECT_LT(content, border);

    expectLayerRect(layerOpBoundsInBase(ops[background]), ns::Rect(20, 10, 100, 50));
    const auto& fill = std::get<ns::DrawOp::FillPath>(ops[background].payload);
    // Only the top corners are rounded (y grows upwards in the view).
    EXPECT_FALSE(fill.path->containsPoint({0.5, 49.5}));
    EXPECT_FALSE(fill.path->containsPoint({99.5, 49.5}));
    EXPECT_TRUE(fill.path->containsPoint({0.5, 0.5}));
    EXPECT_TRUE(fill.path->containsPoint({99.5, 0.5}));

    // The border lies inside the bounds, centred half its width in.
    const auto& stroke = std::get<ns::DrawOp::StrokePath>(ops[border].payload);
    EXPECT_EQ(stroke.line.width, 2);
    // Half the border width is 1, so the stroked path starts at (21, 11) and is 2 smaller in both
    // directions. Its outer edge then falls on the bounds.
    expectLayerRect(layerOpBoundsInBase(ops[border]), ns::Rect(21, 11, 98, 48));
    // This point is inside the path's box, which runs from 1 to 99 and from 1 to 49. It can be
    // outside the path only because the border's corner is rounded too.
    EXPECT_FALSE(stroke.path->containsPoint({1.5, 48.5}));
    EXPECT_TRUE(stroke.path->containsPoint({1.5, 1.5}));

    // Every corner rounded: a plain rounded rect.
    layer->setMaskedCorners(ca::LayerAllCorners);
    runUntilIdle();
    auto again = layerOpsPainted(*window->backingStore(), ns::DrawOp::Kind::FillPath, "#336699");
    ASSERT_EQ(again.size(), 1u);
    // The path must be recorded as a known shape with both radii, not as loose curves that happen
    // to look the same.
    EXPECT_EQ(std::get<ns::DrawOp::FillPath>(again[0].payload).path->shapeDescription(), "roundedRect {{0, 0}, {100, 50}} 8 8");
}

TEST_F(LayerLookTest, ChangingTheLayerRedrawsTheViewAtTheEndOfThePass)
{
    auto sublayer = ca::Layer::layer();
    auto view = swatchWithSublayer(sublayer, ns::Rect(5, 5, 10, 10));
    auto window = showInWindow(view);
    // A first count to compare with. The idle run after it shows that a finished display leaves
    // nothing marked.
    uint64_t draws = view->drawCount();
    runUntilIdle();
    EXPECT_EQ(view->drawCount(), draws);  // nothing changed, nothing drawn

    sublayer->setBackgroundColor(ns::Color::fromHex(0x0000FF));
    // The change is made on a sublayer, but it is the view that owns the drawing, so the mark has
    // to travel up the layer tree to the view.
    EXPECT_TRUE(view->needsDisplay());
    runUntilIdle();
    // One more draw, not several, for one change.
    EXPECT_EQ(view->drawCount(), draws + 1);
    auto fills = layerOpsPainted(*window->backingStore(), ns::DrawOp::Kind::FillPath, "#0000FF");
    ASSERT_EQ(fills.size(), 1u);
    expectLayerRect(layerOpBoundsInBase(fills[0]), ns::Rect(5, 5, 10, 10));

    // The layer follows the view's frame; its bounds are the view's.
    view->setFrame(ns::Rect(30, 40, 60, 20));
    // The view's frame is copied to its layer at once, without waiting for the pass to end.
    EXPECT_EQ(view->layer()->frame(), ns::Rect(30, 40, 60, 20));
    EXPECT_EQ(view->layer()->bounds(), ns::Rect(0, 0, 60, 20));

    // A view that becomes layer-backed while it is being made is marked too.
    class EarlyLayerView : public ns::View {
    public:
        explicit EarlyLayerView(ns::Rect frame) : View(frame) { setWantsLayer(true); }
    };
    auto early = ns::make<EarlyLayerView>(ns::Rect(0, 60, 20, 20));
    window->contentView()->addSubview(early);
    runUntilIdle();
    // The idle run before this has cleared the mark from being added to the window, so the border
    // width alone must set it again.
    early->layer()->setBorderWidth(1);
    EXPECT_TRUE(early->needsDisplay());

    // Without its layer the view also loses the sublayers in it, so the blue fill is gone after
    // the next display.
    view->setWantsLayer(false);
    EXPECT_EQ(view->layer(), nullptr);
    runUntilIdle();
    EXPECT_TRUE(layerOpsPainted(*window->backingStore(), ns::DrawOp::Kind::FillPath, "#0000FF").empty());
}

// A property set to the value it holds leaves the drawing as it is, so the
// host view is not drawn again; a new value redraws it with what it shows.
// Contents are the exception: an image can change behind the layer's back,
// so setting the same one redraws.
TEST_F(LayerLookTest, APropertySetToItsOwnValueDoesNotRedrawTheHost)
{
    auto sublayer = ca::Layer::layer();
    auto view = swatchWithSublayer(sublayer, ns::Rect(5, 5, 20, 20));
    auto window = showInWindow(view);
    const ns::Ref<ns::Color> blue = ns::Color::fromHex(0x0000FF);
    const ns::Ref<ns::Color> green = ns::Color::fromHex(0x00FF00);
    struct Setter {
        const char* what;
        // The flag picks one of two values, so the same call can set a value, set it again, or
        // change it.
        std::function<void(ca::Layer&, bool second)> set;
    };
    // The lambdas capture the two colours by reference, so the colours must outlive this table.
    // Both are created once, and setting one again passes the same object. The name is held to the
    // same rule as properties that are painted: a new one redraws the host.
    const Setter setters[] = {
        {"name", [](ca::Layer& l, bool b) { l.setName(b ? "b" : "a"); }},
        {"opacity", [](ca::Layer& l, bool b) { l.setOpacity(b ? 0.5 : 0.75); }},
        {"masks to bounds", [](ca::Layer& l, bool b) { l.setMasksToBounds(b); }},
        {"background", [&](ca::Layer& l, bool b) { l.setBackgroundColor(b ? green : blue); }},
        {"corner radius", [](ca::Layer& l, bool b) { l.setCornerRadius(b ? 4 : 6); }},
        {"masked corners", [](ca::Layer& l, bool b) { l.setMaskedCorners(b ? ca::LayerMinXMinYCorner : ca::LayerAllCorners); }},
        {"border width", [](ca::Layer& l, bool b) { l.setBorderWidth(b ? 2 : 1); }},
        {"border colour", [&](ca::Layer& l, bool b) { l.setBorderColor(b ? blue : green); }},
        {"shadow colour", [&](ca::Layer& l, bool b) { l.setShadowColor(b ? blue : green); }},
        {"shadow opacity", [](ca::Layer& l, bool b) { l.setShadowOpacity(b ? 0.5 : 0.25); }},
        {"shadow offset", [](ca::Layer& l, bool b) { l.setShadowOffset(ns::Size(b ? 2 : 1, -1)); }},
        {"shadow radius", [](ca::Layer& l, bool b) { l.setShadowRadius(b ? 3 : 2); }},
        {"contents gravity", [](ca::Layer& l, bool b) { l.setContentsGravity(b ? ca::GravityCenter : ca::GravityTop); }},
    };
    // A setter leaves its second value behind, so later ones work on a layer that already has a
    // border width and a shadow opacity when its colour, offset and radius are tried.
    for (const Setter& setter : setters) {
        SCOPED_TRACE(setter.what);
        // Both values take a turn as the one that is set twice, so the check doesn't depend on
        // which of them is the default.
        for (bool second : {false, true}) {
            setter.set(*sublayer, second);
            runUntilIdle();
            // Count and dump are taken after the pass, when the value is already drawn. Anything
            // that changes after the repeated call is therefore due to that call.
            const uint64_t draws = view->drawCount();
            const std::string shown = window->backingStore()->dump();
            setter.set(*sublayer, second);
            EXPECT_FALSE(view->needsDisplay());
            runUntilIdle();
            EXPECT_EQ(view->drawCount(), draws);
            EXPECT_EQ(window->backingStore()->dump(), shown);
            // The other value is drawn.
            setter.set(*sublayer, !second);
            EXPECT_TRUE(view->needsDisplay());
            runUntilIdle();
            EXPECT_EQ(view->drawCount(), draws + 1);
            // Going back to the earlier value must give the earlier dump exactly, so the other
            // value leaves nothing behind in the drawing.
            setter.set(*sublayer, second);
            runUntilIdle();
            EXPECT_EQ(window->backingStore()->dump(), shown);
        }
    }
    auto image = ns::make<ns::Image>(ns::Size(8, 8));
    sublayer->setContents(image);
    runUntilIdle();
    const uint64_t draws = view->drawCount();
    // The image changes size while the layer still holds it. The layer sees the same object in
    // setContents, so it can't tell from comparing that anything is different and has to redraw.
    image->setSize(ns::Size(4, 4));
    sublayer->setContents(image);
    EXPECT_TRUE(view->needsDisplay());
    runUntilIdle();
    EXPECT_EQ(view->drawCount(), draws + 1);
}

TEST_F(LayerLookTest, SublayersOfAFlippedViewUseItsFlippedCoordinates)
{
    auto view = ns::make<FlippedLayerView>(ns::Rect(0, 0, 100, 50));
    view->setWantsLayer(true);
    auto sublayer = ca::Layer::layer();
    // In the flipped view (0, 0) is the top left corner. The view is 50 high and the sublayer 10,
    // so in the unflipped window its lower edge is at 50 - 10 = 40.
    sublayer->setFrame(ns::Rect(0, 0, 10, 10));
    sublayer->setBackgroundColor(ns::Color::fromHex(0x123456));
    view->layer()->addSublayer(sublayer);
    auto window = showInWindow(view);
    auto fills = layerOpsPainted(*window->backingStore(), ns::DrawOp::Kind::FillPath, "#123456");
    ASSERT_EQ(fills.size(), 1u);
    // The top-left corner of the view, in the window's unflipped space.
    expectLayerRect(layerOpBoundsInBase(fills[0]), ns::Rect(0, 40, 10, 10));
}

TEST_F(LayerLookTest, LayerHostingAndUpdateLayerViewsRecordOnlyTheLayerTree)
{
    auto hosted = ca::Layer::layer();
    hosted->setBackgroundColor(ns::Color::fromHex(0x445566));
    auto hosting = ns::make<RedSwatchView>(ns::Rect(0, 0, 40, 40));
    // The order counts: a layer that is set before the view wants one makes the view
    // layer-hosting. The other view below only asks for a layer and is given one, so it isn't
    // hosting.
    hosting->setLayer(hosted);
    hosting->setWantsLayer(true);
    EXPECT_TRUE(hosting->isLayerHosting());
    EXPECT_EQ(hosting->layer(), hosted.get());

    class UpdatingView : public RedSwatchView {
    public:
        using RedSwatchView::RedSwatchView;
        // With this true, display goes through updateLayer instead of drawRect, which is why no
        // red fill from the base class is expected.
        bool wantsUpdateLayer() const override { return true; }
        void updateLayer() override
        {
            ++updates;
            // This changes the layer in the middle of the view's display. If it marked the view
            // again, each pass would ask for another and the count would keep growing.
            layer()->setBackgroundColor(ns::Color::fromHex(0x778899));
        }
        int updates = 0;
    };
    auto updating = ns::make<UpdatingView>(ns::Rect(50, 0, 40, 40));
    updating->setWantsLayer(true);
    EXPECT_FALSE(updating->isLayerHosting());

    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
    window->contentView()->addSubview(hosting);
    window->contentView()->addSubview(updating);
    window->orderFront();
    runUntilIdle();
    auto* store = window->backingStore();
    EXPECT_EQ(layerOpsPainted(*store, ns::DrawOp::Kind::FillPath, "#445566").size(), 1u);
    EXPECT_EQ(layerOpsPainted(*store, ns::DrawOp::Kind::FillPath, "#778899").size(), 1u);
    // Both views inherit a drawRect that fills in red, so a single red op would mean that one of
    // them had drawn itself.
    EXPECT_TRUE(layerOpsPainted(*store, ns::DrawOp::Kind::FillRect, "#FF0000").empty());
    // What updateLayer set is part of that display, not a reason for another.
    EXPECT_EQ(updating->updates, 1);
    runUntilIdle();
    EXPECT_EQ(updating->updates, 1);
}

TEST_F(LayerLookTest, DrawnContentIsRecordedOnceAndReplayedWhereTheLayerIs)
{
    auto drawer = ns::make<LayerDrawer>();
    auto view = ns::make<ns::View>(ns::Rect(10, 10, 80, 80));
    view->setWantsLayer(true);
    auto sublayer = ca::Layer::layer();
    sublayer->setFrame(ns::Rect(20, 30, 10, 10));
    sublayer->setDelegate(drawer.get());
    sublayer->setNeedsDisplay();
    view->layer()->addSublayer(sublayer);
    auto window = showInWindow(view);
    auto fills = layerOpsPainted(*window->backingStore(), ns::DrawOp::Kind::FillRect, "#00FF00");
    ASSERT_EQ(fills.size(), 1u);
    // The view's origin (10, 10), the sublayer's (20, 30) and the drawn rect's (1, 2) add up to
    // (31, 42).
    expectLayerRect(layerOpBoundsInBase(fills[0]), ns::Rect(31, 42, 3, 4));
    EXPECT_EQ(drawer->draws, 1);

    // A white background on the view's layer redraws the host view. The sublayer wasn't marked, so
    // its recorded op must show up again while the delegate's count stays at 1.
    view->layer()->setBackgroundColor(ns::Color::white());
    runUntilIdle();
    EXPECT_EQ(drawer->draws, 1);
    EXPECT_EQ(layerOpsPainted(*window->backingStore(), ns::DrawOp::Kind::FillRect, "#00FF00").size(), 1u);
}

// ---- Rendering details, straight into a context --------------------------------------------------

TEST_F(LayerTest, RenderingAppliesOpacityShadowClippingAndHiddenLayers)
{
    auto root = ca::Layer::layer();
    root->setFrame(ns::Rect(0, 0, 100, 100));
    // The child runs from 50 to 130 and so goes past the root's 100. The clip is what holds it
    // back, and with a corner radius it is a rounded rect.
    root->setMasksToBounds(true);
    root->setCornerRadius(10);
    auto child = ca::Layer::layer();
    child->setFrame(ns::Rect(50, 50, 80, 80));
    child->setBackgroundColor(ns::Color::fromHex(0xAA0000));
    child->setOpacity(0.5);
    child->setShadowOpacity(0.5);
    auto hidden = ca::Layer::layer();
    hidden->setFrame(ns::Rect(0, 0, 10, 10));
    hidden->setBackgroundColor(ns::Color::fromHex(0x00AA00));
    hidden->setHidden(true);
    root->addSublayer(child);
    root->addSublayer(hidden);

    auto context = ns::GraphicsContext::create();
    root->renderInContext(*context);
    auto fills = layerOpsPainted(*context, ns::DrawOp::Kind::FillPath, "#AA0000");
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].state.alpha, 0.5);
    ASSERT_TRUE(fills[0].state.shadow);
    // The test sets only the shadow's opacity, so the offset of (0, -3) and the blur of 3 are the
    // defaults.
    EXPECT_EQ(fills[0].state.shadow->shadowOffset(), (ns::Size{0, -3}));
    EXPECT_EQ(fills[0].state.shadow->shadowBlurRadius(), 3);
    // Shadow opacity travels as the alpha of the shadow's colour. The layer's own opacity is
    // recorded apart from it, in the state's alpha.
    EXPECT_DOUBLE_EQ(fills[0].state.shadow->shadowColor()->alphaComponent(), 0.5);
    // Clipped to the root's rounded bounds.
    ASSERT_TRUE(fills[0].state.clipBounds.has_value());
    EXPECT_EQ(*fills[0].state.clipBounds, ns::Rect(0, 0, 100, 100));
    auto clips = context->payloadsOf<ns::DrawOp::Clip>();
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_EQ(clips[0].path->shapeDescription(), "roundedRect {{0, 0}, {100, 100}} 10 10");
    // A hidden layer records no op at all; it isn't drawn with zero alpha.
    EXPECT_TRUE(layerOpsPainted(*context, ns::DrawOp::Kind::FillPath, "#00AA00").empty());

    // A mask limits what shows to its path.
    auto mask = ca::ShapeLayer::layer();
    auto oval = ns::BezierPath::withOvalInRect(ns::Rect(0, 0, 100, 100));
    mask->setPath(oval.get());
    // Clipping to the bounds is switched off, so the one clip found below can only come from the
    // mask.
    root->setMasksToBounds(false);
    root->setMask(mask);
    auto masked = ns::GraphicsContext::create();
    root->renderInContext(*masked);
    auto clipped = layerOpsPainted(*masked, ns::DrawOp::Kind::FillPath, "#AA0000");
    ASSERT_EQ(clipped.size(), 1u);
    ASSERT_EQ(clipped[0].state.clip.size(), 1u);
    auto maskClips = masked->payloadsOf<ns::DrawOp::Clip>();
    ASSERT_EQ(maskClips.size(), 1u);
    EXPECT_EQ(maskClips[0].path->shapeDescription(), "oval {{0, 0}, {100, 100}}");
}

TEST_F(LayerTest, ContentsGravityPlacesTheImage)
{
    struct Case {
        const char* gravity;
        ns::Rect rect;
    };
    // A 20 x 20 image in 100 x 50 bounds.
    const Case cases[] = {
        {ca::GravityResize, {0, 0, 100, 50}},       {ca::GravityCenter, {40, 15, 20, 20}},
        {ca::GravityTop, {40, 30, 20, 20}},         {ca::GravityBottom, {40, 0, 20, 20}},
        {ca::GravityLeft, {0, 15, 20, 20}},         {ca::GravityTopRight, {80, 30, 20, 20}},
        {ca::GravityBottomLeft, {0, 0, 20, 20}},    {ca::GravityResizeAspect, {25, 0, 50, 50}},
        {ca::GravityResizeAspectFill, {0, -25, 100, 100}},
    };
    // Centred, the image starts at ((100 - 20) / 2, (50 - 20) / 2) = (40, 15), and at the top its
    // y is 50 - 20 = 30, as y grows upwards. Keeping the aspect allows a scale of 5 across or 2.5
    // up. Fitting takes 2.5, which gives 50 by 50 starting at x = 25; filling takes 5, which gives
    // 100 by 100 starting at y = (50 - 100) / 2 = -25.
    auto image = ns::make<ns::Image>(ns::Size{20, 20});
    auto layer = ca::Layer::layer();
    layer->setFrame(ns::Rect(0, 0, 100, 50));
    layer->setContents(image);
    for (const auto& c : cases) {
        layer->setContentsGravity(c.gravity);
        EXPECT_EQ(layer->contentsRectInBounds(), c.rect) << c.gravity;
    }
    // Rendering has to use the rect that contentsRectInBounds reports, and the layer's own image
    // object rather than a copy.
    layer->setContentsGravity(ca::GravityCenter);
    auto context = ns::GraphicsContext::create();
    layer->renderInContext(*context);
    auto images = context->payloadsOf<ns::DrawOp::Image>();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].rect, ns::Rect(40, 15, 20, 20));
    EXPECT_EQ(images[0].image, image);
}

TEST_F(LayerTest, ShapeLayersStrokeOnlyBetweenStrokeStartAndEnd)
{
    auto shape = ca::ShapeLayer::layer();
    auto square = ns::BezierPath::withPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    shape->setPath(square.get());
    // Without a fill colour no fill op may be recorded, so the stroke is all that the context
    // holds of the shape.
    shape->setFillColor(nullptr);
    shape->setStrokeColor(ns::Color::fromHex(0x0000FF));
    shape->setLineWidth(3);
    shape->setLineCap(ca::LineCapRound);

    struct Case {
        double start, end;
        ns::Point from, to;
    };
    // The square's outline is 40 long, starting at the origin.
    const Case cases[] = {
        {0, 0.5, {0, 0}, {10, 10}},
        {0.25, 0.75, {10, 0}, {0, 10}},
        {0.125, 0.375, {5, 0}, {10, 5}},
    };
    for (const auto& c : cases) {
        shape->setStrokeStart(c.start);
        shape->setStrokeEnd(c.end);
        auto context = ns::GraphicsContext::create();
        shape->renderInContext(*context);
        auto strokes = layerOpsPainted(*context, ns::DrawOp::Kind::StrokePath, "#0000FF");
        ASSERT_EQ(strokes.size(), 1u);
        EXPECT_TRUE(context->opsOfKind(ns::DrawOp::Kind::FillPath).empty());
        const auto& stroke = std::get<ns::DrawOp::StrokePath>(strokes[0].payload);
        // The cut path begins with a move to the start point, and its current point is where the
        // cut ends.
        expectLayerPoint(stroke.path->elementAt(0).points[0], c.from);
        expectLayerPoint(stroke.path->currentPoint(), c.to);
        EXPECT_EQ(stroke.line.width, 3);
        // The layer's cap is a ca constant and has to arrive in the op as the matching ns value.
        EXPECT_EQ(stroke.line.cap, ns::LineCap::Round);
    }

    // A curve cut in half stays a curve that ends halfway round.
    auto circle = ns::BezierPath::withOvalInRect(ns::Rect(0, 0, 20, 20));
    shape->setPath(circle.get());
    shape->setStrokeStart(0);
    shape->setStrokeEnd(0.5);
    auto context = ns::GraphicsContext::create();
    shape->renderInContext(*context);
    auto strokes = layerOpsPainted(*context, ns::DrawOp::Kind::StrokePath, "#0000FF");
    ASSERT_EQ(strokes.size(), 1u);
    const auto& half = *std::get<ns::DrawOp::StrokePath>(strokes[0].payload).path;
    ns::Point start = half.elementAt(0).points[0];
    ns::Point end = half.currentPoint();
    // Half of the way round ends opposite the start, one diameter or 20 away, wherever on the
    // circle the path begins. The looser tolerance leaves room for measuring the length of a curve
    // by approximation.
    EXPECT_NEAR(std::hypot(end.x - start.x, end.y - start.y), 20, 0.05);  // opposite side
    // Element 0 is the move to the start. Element 1 must still be a curve, not one of many short
    // lines.
    EXPECT_EQ(half.elementAt(1).type, ns::PathElementType::CurveTo);
}

TEST_F(LayerTest, GradientTextAndReplicatorLayersRecordTheirContent)
{
    auto gradient = ca::GradientLayer::layer();
    gradient->setFrame(ns::Rect(0, 0, 100, 50));
    gradient->setColors({ns::Color::fromHex(0xFF0000), ns::Color::fromHex(0x0000FF)});
    // Gradient points are given as shares of the bounds, so (0, 0.5) in 100 by 50 becomes (0, 25)
    // and (1, 0.5) becomes (100, 25).
    gradient->setStartPoint({0, 0.5});
    gradient->setEndPoint({1, 0.5});
    auto context = ns::GraphicsContext::create();
    gradient->renderInContext(*context);
    auto gradients = context->payloadsOf<ns::DrawOp::Gradient>();
    ASSERT_EQ(gradients.size(), 1u);
    EXPECT_EQ(gradients[0].geometry.startPoint, (ns::Point{0, 25}));
    EXPECT_EQ(gradients[0].geometry.endPoint, (ns::Point{100, 25}));
    EXPECT_EQ(gradients[0].gradient->colorStop(1).color->hexString(), "#0000FF");

    auto text = ca::TextLayer::layer();
    text->setFrame(ns::Rect(0, 0, 80, 20));
    // The layer takes a plain string, but the op holds an attributed one. The font size is checked
    // there through the font attribute at the first character.
    text->setString("Hello");
    text->setFontSize(12);
    text->setForegroundColor(ns::Color::fromHex(0x222222));
    text->setAlignmentMode(ca::AlignmentCenter);
    auto textContext = ns::GraphicsContext::create();
    text->renderInContext(*textContext);
    auto texts = textContext->payloadsOf<ns::DrawOp::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rect, ns::Rect(0, 0, 80, 20));
    EXPECT_EQ(texts[0].text->string(), "Hello");
    auto font = texts[0].text->attributeAt(ns::FontAttributeName, 0).objectAs<ns::Font>();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pointSize(), 12);

    // Four copies of a dot, each a quarter turn further about the centre.
    auto replicator = ca::ReplicatorLayer::layer();
    replicator->setFrame(ns::Rect(0, 0, 40, 40));
    replicator->setInstanceCount(4);
    replicator->setInstanceTransform(ns::AffineTransform::rotationDegrees(90));
    auto dot = ca::Layer::layer();
    dot->setFrame(ns::Rect(18, 34, 4, 4));
    dot->setBackgroundColor(ns::Color::fromHex(0x999999));
    replicator->addSublayer(dot);
    auto dots = ns::GraphicsContext::create();
    replicator->renderInContext(*dots);
    auto fills = layerOpsPainted(*dots, ns::DrawOp::Kind::FillPath, "#999999");
    // The count includes the original, so 4 means the dot and three turned copies.
    ASSERT_EQ(fills.size(), 4u);
    expectLayerRect(layerOpBoundsInBase(fills[0]), ns::Rect(18, 34, 4, 4));
    // The dot's centre (20, 36) is (0, 16) from the replicator's centre (20, 20). One quarter turn
    // makes that (-16, 0), so the centre is (4, 20) and the 4 by 4 frame starts at (2, 18). The
    // next turn gives (0, -16) and a frame at (18, 2).
    expectLayerRect(layerOpBoundsInBase(fills[1]), ns::Rect(2, 18, 4, 4));
    expectLayerRect(layerOpBoundsInBase(fills[2]), ns::Rect(18, 2, 4, 4));
}

} // namespace
