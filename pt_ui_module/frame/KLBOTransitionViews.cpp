/*
 * Draws the breakout transition's panel, tiles, arrow and label with bezier paths and attributed
 * text. The animation view owns eight tiles made by init and swaps one large tile for its small
 * twin at each step; entering a window starts the steps and leaving it cancels them. The label
 * measures and draws through the same two helpers, so the size it fits is the size it paints.
 */
#include "frame/KLBOTransitionViews.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Perform.h"

#include <cfloat>

namespace {

ns::Ref<ns::Color> boColor(double r, double g, double b, double a = 1.0)
{
    return ns::Color::calibratedRGB(r, g, b, a);
}

constexpr char kBOAnimationName[] = "startKLBOAnimation";

} // namespace

// --- Panel -----------------------------------------------------------------------------------------

void KLBOBackgroundView::drawRect(ns::Rect)
{
    const auto grey = boColor(0.85, 0.85, 0.85);
    const auto white = boColor(1, 1, 1);
    boColor(0.95, 0.95, 0.95, 0.95)->setFill();
    ns::BezierPath::withRoundedRect(bounds(), 3, 3)->fill();

    // A radius of 15 on a 30 by 30 rectangle makes a full circle.
    auto circle = ns::BezierPath::withRoundedRect(ns::Rect(8, 8, 30, 30), 15, 15);
    boColor(0.86, 0.87, 0.88)->setFill();
    circle->fill();
    grey->setStroke();
    circle->setLineWidth(1);
    circle->stroke();

    // The camera body: a rounded rectangle whose top-left and bottom-right
    // corners are squared by two small rectangles.
    auto body = ns::BezierPath::withRoundedRect(ns::Rect(13, 17, 15, 12), 3, 3);
    body->appendRect(ns::Rect(13, 17, 4, 4));
    body->appendRect(ns::Rect(21, 23, 7, 6));
    grey->setFill();
    body->fill();
    // The white shape is the grey one inset by a point on each side, 13 by 10 inside 15 by 12,
    // which leaves a thin grey outline.
    auto inside = ns::BezierPath::withRoundedRect(ns::Rect(14, 18, 13, 10), 3, 3);
    inside->appendRect(ns::Rect(14, 18, 4, 4));
    inside->appendRect(ns::Rect(21, 23, 6, 5));
    white->setFill();
    inside->fill();

    grey->setFill();
    ns::BezierPath::withPolygon({{27, 20}, {32, 17}, {33, 17}, {33, 29}, {32, 29}, {27, 26}})->fill();
    white->setFill();
    ns::BezierPath::withPolygon({{28, 21}, {32, 18}, {32, 28}, {28, 25}})->fill();
}

// --- Tile ------------------------------------------------------------------------------------------

void KLBOFlatView::drawRect(ns::Rect)
{
    const ns::Rect b = bounds();
    const double halfW = b.size.width / 2, halfH = b.size.height / 2;
    const ns::Rect left(0, 0, halfW, b.size.height), right(halfW, 0, b.size.width - halfW, b.size.height);
    const ns::Rect top(0, 0, b.size.width, halfH), bottom(0, halfH, b.size.width, b.size.height - halfH);
    auto path = ns::BezierPath::withRoundedRect(b, 3, 3);
    // Each case covers two halves of the tile, squaring three corners. For state 0 on a 33 by 27
    // tile, the right half starts at x 16.5 and the bottom half at y 13.5, so only the top-left
    // corner keeps its 3-point radius. A state outside 0 to 3 leaves all four rounded.
    switch (state_) {
    case 0:
        path->appendRect(right);
        path->appendRect(bottom);
        break;
    case 1:
        path->appendRect(left);
        path->appendRect(bottom);
        break;
    case 2:
        path->appendRect(top);
        path->appendRect(left);
        break;
    case 3:
        path->appendRect(top);
        path->appendRect(right);
        break;
    default:
        break;
    }
    if (color_)
        color_->setFill();
    path->fill();
}

// --- Four-tile animation -----------------------------------------------------------------------------

KLBOF4AnimationView::KLBOF4AnimationView(ns::Rect frame) : KLBOView(frame) {}

KLBOF4AnimationView::~KLBOF4AnimationView()
{
    ns::cancelPerforms(this);
}

void KLBOF4AnimationView::init()
{
    // Both sets span the same 69 by 57 area: 36 + 33 and 38 + 31 both give 69. A small tile keeps
    // its large twin's outer corner and gives up 2 points on its inner sides. Indices run
    // clockwise from the top left, matching the tile states.
    const ns::Rect bigFrames[4] = {{0, 0, 33, 27}, {36, 0, 33, 27}, {36, 30, 33, 27}, {0, 30, 33, 27}};
    const ns::Rect smallFrames[4] = {{0, 0, 31, 25}, {38, 0, 31, 25}, {38, 32, 31, 25}, {0, 32, 31, 25}};
    for (int i = 0; i < 4; ++i) {
        big_[i] = ns::make<KLBOFlatView>(bigFrames[i]);
        big_[i]->setState(i);
        big_[i]->setColor(boColor(0.82, 0.83, 0.84));
        small_[i] = ns::make<KLBOFlatView>(smallFrames[i]);
        small_[i]->setState(i);
        small_[i]->setColor(boColor(0.66, 0.67, 0.68));
    }
    for (auto& tile : big_)
        addSubview(tile);
    for (auto& tile : small_)
        addSubview(tile);
}

// Needs the tiles from init. The state advances before it is shown, so the first call on a new
// view displays small tile 1, and 3 wraps to 0.
void KLBOF4AnimationView::startKLBOAnimation()
{
    state_ = (state_ + 1) % 4;
    for (int i = 0; i < 4; ++i) {
        small_[i]->setHidden(i != state_);
        big_[i]->setHidden(i == state_);
    }
    setNeedsDisplay(true);
    // The pending step holds a weak reference, so it neither keeps the view alive nor runs on a
    // destroyed one.
    ns::Weak<KLBOF4AnimationView> weak = ns::weakRef(this);
    ns::perform(this, kBOAnimationName, kStepInterval, [weak] {
        if (auto self = weak.lock())
            self->startKLBOAnimation();
    });
}

void KLBOF4AnimationView::stopKLBOAnimation()
{
    ns::cancelPerforms(this);
}

void KLBOF4AnimationView::viewDidMoveToWindow()
{
    ns::View::viewDidMoveToWindow();
    if (window())
        startKLBOAnimation();
    else
        stopKLBOAnimation();
}

// --- Arrow -------------------------------------------------------------------------------------------

void KLBOArrowView::drawRect(ns::Rect)
{
    auto path = ns::BezierPath::create();
    path->setLineWidth(3);
    path->setLineJoinStyle(ns::LineJoin::Miter);
    path->setLineCapStyle(ns::LineCap::Round);
    if (color_)
        color_->setStroke();
    // The left arrow mirrors the right one about x = 15: the shaft's 2 to 25 becomes 28 to 5, and
    // the tip at 27 moves to 3.
    path->moveTo(isRight_ ? ns::Point(2, 13) : ns::Point(5, 13));
    path->lineTo(isRight_ ? ns::Point(25, 13) : ns::Point(28, 13));
    path->stroke();
    // Without this the second stroke would draw the shaft again.
    path->removeAllPoints();
    if (isRight_) {
        path->moveTo({17, 2});
        path->lineTo({27, 13});
        path->lineTo({17, 24});
    } else {
        path->moveTo({13, 2});
        path->lineTo({3, 13});
        path->lineTo({13, 24});
    }
    path->stroke();
}

// --- Label -------------------------------------------------------------------------------------------

ns::Ref<ns::AttributedString> KLBOLabelView::text() const
{
    auto style = ns::ParagraphStyle::defaultStyle();
    style->alignment = ns::TextAlignment::Natural;
    style->lineBreakMode = ns::LineBreakMode::WordWrapping;
    ns::Dict attributes{{ns::ParagraphStyleAttributeName, ns::Value(style)}};
    if (titleColor_)
        attributes[ns::ForegroundColorAttributeName] = ns::Value(titleColor_);
    if (font_)
        attributes[ns::FontAttributeName] = ns::Value(font_);
    return ns::AttributedString::create(title_, std::move(attributes));
}

ns::Rect KLBOLabelView::usedRect() const
{
    // In a view 40 points wide or less the margin would leave no width to wrap in, so 1 is used
    // instead.
    const double width = frame().size.width - kSideMargin;
    return text()->boundingRect(ns::MakeSize(width > 0 ? width : 1, FLT_MAX), ns::StringDrawingUsesLineFragmentOrigin);
}

void KLBOLabelView::sizeToFit()
{
    if (title_.empty())
        return;
    // The font shrinks one point at a time while the text does not fit.
    while (true) {
        const double needed = usedRect().size.height + 2;
        ns::Rect f = frame();
        if (f.size.height < needed && font_ && font_->pointSize() > kMinimumShrinkSize) {
            font_ = font_->withSize(font_->pointSize() - 1);
            continue;
        }
        // Moving the origin by half the difference keeps the centre. A 28-point frame at y 150
        // that needs 24 becomes 24 points at y 152, centred on 164 as before.
        f.origin.y -= (needed - f.size.height) / 2;
        f.size.height = needed;
        setFrame(f);
        return;
    }
}

void KLBOLabelView::drawRect(ns::Rect)
{
    if (title_.empty())
        return;
    const ns::Rect used = usedRect();
    const ns::Rect b = bounds();
    text()->drawWithRect(ns::Rect((b.size.width - used.size.width) / 2, (b.size.height - used.size.height) / 2,
                                  used.size.width, used.size.height),
                         ns::StringDrawingUsesLineFragmentOrigin);
}
