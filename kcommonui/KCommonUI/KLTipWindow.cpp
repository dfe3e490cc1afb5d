/*
 * Shows a content view inside a drawn bubble whose arrow touches a screen point. The side number
 * picks the edge that carries the arrow; from that edge, the margins and the content's size come
 * the window's frame, the content's origin and the outline drawn by the bubble view. The window
 * and its bubble view both use arrowEdge and arrowOffset, so the drawn tip falls on the computed
 * point. Style setters just store their values: reDisplay must follow for them to take effect.
 * Coordinates run upwards from the bottom left.
 */
#include "KCommonUI/KLTipWindow.h"

#include "KCommonUI/KLNotices.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/View.h"

#include <algorithm>

// The window's content: draws the bubble and its arrow around the tip's own
// view.
class KLTipWindowBubbleView : public ns::View {
public:
    explicit KLTipWindowBubbleView(KLTipWindow* owner) : ns::View(ns::Rect()), owner_(owner) {}
    std::string className() const override { return "KLTipWindowBubbleView"; }
    // The back pointer is not owning, and the view may be held elsewhere after the window is gone;
    // the window's destructor clears it and drawRect then draws nothing.
    void forgetOwner() { owner_ = nullptr; }
    bool acceptsFirstMouse(ns::Event*) const override { return true; }

    void drawRect(ns::Rect) override
    {
        if (!owner_)
            return;
        auto path = bubblePath();
        if (ns::Color* fill = owner_->viewBackgroundColor()) {
            fill->setFill();
            path->fill();
        }
        if (ns::Color* border = owner_->borderColor(); border && owner_->borderWidth() > 0) {
            border->setStroke();
            path->setLineWidth(owner_->borderWidth());
            path->stroke();
        }
    }

private:
    ns::Ref<ns::BezierPath> bubblePath() const
    {
        const ns::Rect all = bounds();
        const int edge = owner_->arrowEdge();
        const double h = edge ? owner_->arrowHeight() : 0;
        // The body is the bounds less a strip as deep as the arrow on the arrow's edge. In a 120
        // by 70 view with a bottom arrow 10 high, the body is 120 by 60 and starts at y 10.
        ns::Rect body = all;
        if (edge == 1)
            body = ns::Rect(all.origin.x, all.origin.y + h, all.size.width, all.size.height - h);
        else if (edge == 2)
            body = ns::Rect(all.origin.x, all.origin.y, all.size.width, all.size.height - h);
        else if (edge == 3)
            body = ns::Rect(all.origin.x, all.origin.y, all.size.width - h, all.size.height);
        else if (edge == 4)
            body = ns::Rect(all.origin.x + h, all.origin.y, all.size.width - h, all.size.height);
        const double r = owner_->cornerRadius();
        if (!edge)
            return ns::BezierPath::withRoundedRect(body, r, r);
        // The arrow is a triangle on the body's edge; the bubble is drawn as
        // one outline so the border runs round both.
        const double half = owner_->arrowBaseWidth() / 2;
        // Measured on the body, not the whole bounds, just as frameForCurrentPoint does; different
        // lengths would move the drawn tip off the anchor.
        const double offset = owner_->arrowOffset(body.size);
        std::vector<ns::Point> points;
        const double x0 = body.origin.x, y0 = body.origin.y;
        const double x1 = x0 + body.size.width, y1 = y0 + body.size.height;
        // The outline runs counterclockwise from the body's bottom left corner, with three extra
        // points for the arrow. On the vertical edges the offset is taken down from the top, hence
        // y1 - offset.
        if (edge == 1)
            points = {{x0, y0}, {x0 + offset - half, y0}, {x0 + offset, y0 - h}, {x0 + offset + half, y0},
                      {x1, y0}, {x1, y1}, {x0, y1}};
        else if (edge == 2)
            points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0 + offset + half, y1}, {x0 + offset, y1 + h},
                      {x0 + offset - half, y1}, {x0, y1}};
        else if (edge == 3)
            points = {{x0, y0}, {x1, y0}, {x1, y1 - offset - half}, {x1 + h, y1 - offset}, {x1, y1 - offset + half},
                      {x1, y1}, {x0, y1}};
        else
            points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y1 - offset + half}, {x0 - h, y1 - offset},
                      {x0, y1 - offset - half}};
        return ns::BezierPath::withPolygon(points);
    }

    KLTipWindow* owner_;
};

// The 10 by 10 frame is a placeholder until reDisplay works out the real one. The window itself is
// clear and not opaque, so nothing shows outside the bubble's outline.
KLTipWindow::KLTipWindow() : ns::Window(ns::Rect(0, 0, 10, 10), ns::WindowStyleMask::Borderless)
{
    setOpaque(false);
    setBackgroundColor(ns::Color::clear());
    setHasShadow(true);
}

KLTipWindow::~KLTipWindow()
{
    if (auto* bubble = dynamic_cast<KLTipWindowBubbleView*>(bubble_.get()))
        bubble->forgetOwner();
}

void KLTipWindow::initWithView(ns::Ref<ns::View> view, ns::Point point, ns::Window*, int side, double distance)
{
    // The bubble view is made on the first call and kept, so a later call can swap the content or
    // move the anchor.
    if (!bubble_) {
        bubble_ = ns::make<KLTipWindowBubbleView>(this);
        setContentView(bubble_);
    }
    // The old content is detached before the new one goes in; passing the same view again leaves
    // it in place.
    if (content_ && content_ != view)
        content_->removeFromSuperview();
    content_ = std::move(view);
    if (content_)
        bubble_->addSubview(content_);
    point_ = point;
    side_ = side;
    distance_ = distance;
    reDisplay();
}

void KLTipWindow::cleanUp()
{
    if (content_) {
        content_->removeFromSuperview();
        content_.reset();
    }
}

int KLTipWindow::arrowEdge() const
{
    if (!hasArrow_ || arrowHeight_ <= 0)
        return 0;
    // The side says where the bubble lies, so the arrow sits on the opposite edge: a bubble above
    // the point (3, 8, 9) has it at the bottom.
    switch (side_) {
    case 3: case 8: case 9: return 1;
    case 1: case 10: case 11: return 2;
    case 0: case 4: case 5: return 3;
    case 2: case 6: case 7: return 4;
    default: return 0;
    }
}

double KLTipWindow::arrowOffset(ns::Size bubble) const
{
    const bool horizontalEdge = arrowEdge() == 1 || arrowEdge() == 2;
    const double length = horizontalEdge ? bubble.width : bubble.height;
    // arrowMargin_ reaches from the body's end to the near corner of the arrow's base; half the
    // base more gives the arrow's middle. With a margin and a base of 20, the middle lies at 30.
    const double margin = arrowMargin_ + arrowBaseWidth_ / 2;
    double offset = length / 2;
    // Near the start: left for 8 and 10, top for 4 and 6 (offsets along a
    // vertical edge run from the top).
    if (side_ == 8 || side_ == 10 || side_ == 4 || side_ == 6)
        offset = margin;
    else if (side_ == 9 || side_ == 11 || side_ == 5 || side_ == 7)
        offset = length - margin;
    // Keeps the whole base on the edge where it fits. With a base of 20, a length of 120 allows 10
    // to 110, so side 8 with its offset of 30 is unchanged. On a length of 10 both bounds become 5
    // and the arrow is centred; the min and max keep the lower bound from passing the upper, which
    // std::clamp requires.
    return std::clamp(offset, std::min(length / 2, arrowBaseWidth_ / 2), std::max(length / 2, length - arrowBaseWidth_ / 2));
}

ns::Point KLTipWindow::arrowTipInScreen() const
{
    // The distance pushes the tip away from the anchor, towards the bubble's side.
    switch (side_) {
    case 1: case 10: case 11: return ns::Point(point_.x, point_.y - distance_);
    case 0: case 4: case 5: return ns::Point(point_.x - distance_, point_.y);
    case 2: case 6: case 7: return ns::Point(point_.x + distance_, point_.y);
    default: return ns::Point(point_.x, point_.y + distance_);
    }
}

ns::Rect KLTipWindow::frameForCurrentPoint() const
{
    const ns::Size inner = content_ ? content_->frame().size : ns::Size();
    const ns::Size body(inner.width + 2 * viewMargin_, inner.height + 2 * viewMargin_);
    const int edge = arrowEdge();
    const double h = edge ? arrowHeight_ : 0;
    // The arrow adds to the width on a left or right edge, and to the height on a top or bottom
    // edge.
    const ns::Size size(body.width + (edge >= 3 ? h : 0), body.height + (edge == 1 || edge == 2 ? h : 0));
    const ns::Point tip = arrowTipInScreen();
    const double along = edge ? arrowOffset(body) : 0;
    // Content of 100 by 40 with a margin of 10 gives a body of 120 by 60, and an arrow 10 high
    // makes the window 120 by 70. For side 8 with the tip at (500, 300) and an offset of 30, the
    // origin is (470, 300), which puts the drawn tip back at x 500.
    switch (edge) {
    case 1: return ns::Rect(tip.x - along, tip.y, size.width, size.height);
    case 2: return ns::Rect(tip.x - along, tip.y - size.height, size.width, size.height);
    // The top of the frame lies the offset above the tip, since offsets on vertical edges count
    // from the top.
    case 3: return ns::Rect(tip.x - size.width, tip.y - size.height + along, size.width, size.height);
    case 4: return ns::Rect(tip.x, tip.y - size.height + along, size.width, size.height);
    default: break;
    }
    // Without an arrow the bubble is centred on the point along the facing edge.
    switch (side_) {
    case 1: case 10: case 11: return ns::Rect(tip.x - size.width / 2, tip.y - size.height, size.width, size.height);
    case 0: case 4: case 5: return ns::Rect(tip.x - size.width, tip.y - size.height / 2, size.width, size.height);
    case 2: case 6: case 7: return ns::Rect(tip.x, tip.y - size.height / 2, size.width, size.height);
    default: return ns::Rect(tip.x - size.width / 2, tip.y, size.width, size.height);
    }
}

void KLTipWindow::setPoint(ns::Point point, int side)
{
    point_ = point;
    side_ = side;
    reDisplay();
}

void KLTipWindow::reDisplay()
{
    // The content's size is read from its frame at this moment, so a caller that resizes the
    // content must call this again.
    const ns::Rect frame = frameForCurrentPoint();
    setFrame(frame, false);
    if (bubble_)
        bubble_->setFrame(ns::Rect(0, 0, frame.size.width, frame.size.height));
    if (content_) {
        const int edge = arrowEdge();
        const double h = edge ? arrowHeight_ : 0;
        // Just a left or bottom arrow shifts the content, since those take their room at the
        // origin's side; top and right arrows lie beyond it.
        const double x = viewMargin_ + (edge == 4 ? h : 0);
        const double y = viewMargin_ + (edge == 1 ? h : 0);
        content_->setFrameOrigin(ns::Point(x, y));
    }
    if (bubble_)
        bubble_->setNeedsDisplay(true);
}

void KLTipWindow::sendEvent(ns::Event& event)
{
    // An observer of the notification may release this window, which must still exist to pass the
    // event on.
    auto protect = ns::protect(this);
    // The click is the creator's to judge; the content still gets it (a
    // chat bubble opens its chat).
    if (event.type() == ns::EventType::LeftMouseDown)
        ns::NotificationCenter::defaultCenter().postNotificationName(kKeloShouldCloseTipWindowNotification, this);
    ns::Window::sendEvent(event);
}

void KLTipWindow::setBorderColor(ns::Ref<ns::Color> color)
{
    borderColor_ = std::move(color);
}

void KLTipWindow::setViewBackgroundColor(ns::Ref<ns::Color> color)
{
    viewBackground_ = std::move(color);
}
