/*
 * Draws a ruler's ticks, labels and markers, and lets the user drag markers along it or off it.
 * Two scales are in play: locations, measured in the client view with an origin offset, and
 * positions in the ruler's own coordinates; one pair of methods converts between them, and
 * drawing, hit testing and dragging all go through it. A press picks a marker, drags move it, and
 * the release either removes it or reports the move, with the client view consulted along the way
 * if it implements the client interface. Changes of thickness make the scroll view tile again.
 */
#include "ns/RulerView.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ns {

namespace {

// Both spacings are in locations, not ruler positions. Labels are only considered at ticks, so the
// label spacing has to stay a multiple of the tick spacing; here every fifth tick is labelled.
constexpr double kRulerTickSpacing = 10;
constexpr double kRulerLabelSpacing = 50;
// How far past the ruler's edge a removable marker must be dragged to go.
constexpr double kRulerRemoveDistance = 16;

} // namespace

// ---- Markers ---------------------------------------------------------------------------

RulerMarker::RulerMarker(RulerView* ruler, double location, Ref<Image> image, Point imageOrigin)
    : ruler_(ruler ? refOf(ruler) : Ref<RulerView>()), location_(std::isfinite(location) ? location : 0),
      image_(std::move(image)), imageOrigin_(imageOrigin)
{
}

void RulerMarker::setMarkerLocation(double location)
{
    if (!std::isfinite(location) || location == location_)
        return;
    location_ = location;
    if (auto ruler = ruler_.lock())
        ruler->setNeedsDisplay(true);
}

// With no client or offset, a rule 16 thick, a marker at 100 and an image origin x of 4 give a
// horizontal box starting at (96, 16). Without a ruler the location itself serves as the position.
Rect RulerMarker::imageRectInRuler() const
{
    auto ruler = ruler_.lock();
    const Size size = image_ ? image_->size() : Size();
    if (!ruler)
        return Rect(location_ - imageOrigin_.x, 0, size.width, size.height);
    const double position = ruler->rulerPositionForLocation(location_);
    // Markers sit in their band beyond the rule, the image's origin point
    // on the location.
    const double band = ruler->ruleThickness();
    if (ruler->orientation() == RulerOrientation::Horizontal)
        return Rect(position - imageOrigin_.x, band, size.width, size.height);
    return Rect(band, position - imageOrigin_.y, size.width, size.height);
}

// The size measured across the ruler: image height when horizontal, width when vertical.
double RulerMarker::thicknessRequiredInRuler() const
{
    if (!image_)
        return 0;
    auto ruler = ruler_.lock();
    const bool vertical = ruler && ruler->orientation() == RulerOrientation::Vertical;
    return vertical ? image_->size().width : image_->size().height;
}

// ---- Ruler -----------------------------------------------------------------------------

RulerView::RulerView(ScrollView* scrollView, RulerOrientation orientation)
    : scrollView_(scrollView ? refOf(scrollView) : Ref<ScrollView>()), orientation_(orientation)
{
}

void RulerView::setRuleThickness(double thickness)
{
    if (!std::isfinite(thickness) || thickness < 0 || thickness == ruleThickness_)
        return;
    ruleThickness_ = thickness;
    thicknessChanged();
}

void RulerView::setReservedThicknessForMarkers(double thickness)
{
    if (!std::isfinite(thickness) || thickness < 0 || thickness == reservedForMarkers_)
        return;
    reservedForMarkers_ = thickness;
    thicknessChanged();
}

// Markers share one band, so the largest counts, not the sum. A rule of 16, 15 reserved, a marker
// needing 20 and an accessory of 30 make 66.
double RulerView::requiredThickness() const
{
    double markers = reservedForMarkers_;
    for (const auto& marker : markers_)
        markers = std::max(markers, marker->thicknessRequiredInRuler());
    double accessory = 0;
    if (accessory_)
        accessory = orientation_ == RulerOrientation::Horizontal ? accessory_->frame().size.height
                                                                  : accessory_->frame().size.width;
    return ruleThickness_ + markers + accessory;
}

void RulerView::setOriginOffset(double offset)
{
    if (!std::isfinite(offset))
        return;
    originOffset_ = offset;
    invalidateHashMarks();
}

void RulerView::setClientView(View* client)
{
    if (client == clientView())
        return;
    client_ = client ? refOf(client) : Ref<View>();
    // Markers hold locations in the old client's coordinates, so they go with it, and so does a
    // drag in progress. Setting the same client again returns earlier and keeps them.
    markers_.clear();
    dragged_.reset();
    setNeedsDisplay(true);
}

// Places the view past the rule and the reserved band, keeping its own origin along the ruler.
// Null just takes the current accessory away.
void RulerView::setAccessoryView(Ref<View> view)
{
    if (accessory_)
        accessory_->removeFromSuperview();
    accessory_ = std::move(view);
    if (accessory_) {
        addSubview(accessory_);
        const Rect f = accessory_->frame();
        accessory_->setFrameOrigin(orientation_ == RulerOrientation::Horizontal
                                       ? Point(f.origin.x, ruleThickness_ + reservedForMarkers_)
                                       : Point(ruleThickness_ + reservedForMarkers_, f.origin.y));
    }
    thicknessChanged();
}

void RulerView::setMarkers(std::vector<Ref<RulerMarker>> markers)
{
    // The rest of the class uses list entries without a null test, so nulls are dropped here.
    std::erase_if(markers, [](const Ref<RulerMarker>& m) { return !m; });
    // Measured while the old list is still in place, to tell whether the scroll view has to tile
    // again.
    const double before = requiredThickness();
    markers_ = std::move(markers);
    for (const auto& marker : markers_)
        marker->ruler_ = refOf(this);
    if (dragged_ && std::find(markers_.begin(), markers_.end(), dragged_) == markers_.end())
        dragged_.reset();
    if (requiredThickness() != before)
        thicknessChanged();
    setNeedsDisplay(true);
}

void RulerView::addMarker(Ref<RulerMarker> marker)
{
    if (!marker || std::find(markers_.begin(), markers_.end(), marker) != markers_.end())
        return;
    // Works on a copy, because setMarkers compares the thickness needed by the old list with that
    // of the new one.
    auto markers = markers_;
    markers.push_back(std::move(marker));
    setMarkers(std::move(markers));
}

void RulerView::removeMarker(RulerMarker* marker)
{
    auto markers = markers_;
    std::erase_if(markers, [marker](const Ref<RulerMarker>& m) { return m.get() == marker; });
    setMarkers(std::move(markers));
}

void RulerView::thicknessChanged()
{
    if (auto scroll = scrollView_.lock())
        scroll->tile();
    setNeedsDisplay(true);
}

// Null when there is no client view or it doesn't implement RulerClient; callers test for that.
RulerClient* RulerView::client() const
{
    return dynamic_cast<RulerClient*>(clientView());
}

// The offset is added in client coordinates, before the conversion, and locationForRulerPosition
// takes it off after converting back. If the client starts at 30 in the ruler and the offset is
// 20, location 100 maps to position 150, and 150 maps back to 100.
double RulerView::rulerPositionForLocation(double location) const
{
    const bool horizontal = orientation_ == RulerOrientation::Horizontal;
    const double at = location + originOffset_;
    View* client = clientView();
    if (!client)
        return at;
    const Point p = convertPointFromView(horizontal ? Point(at, 0) : Point(0, at), client);
    return horizontal ? p.x : p.y;
}

double RulerView::locationForRulerPosition(double position) const
{
    const bool horizontal = orientation_ == RulerOrientation::Horizontal;
    View* client = clientView();
    if (!client)
        return position - originOffset_;
    const Point p = convertPointToView(horizontal ? Point(position, 0) : Point(0, position), client);
    return (horizontal ? p.x : p.y) - originOffset_;
}

double RulerView::along(Point pointInRuler) const
{
    return orientation_ == RulerOrientation::Horizontal ? pointInRuler.x : pointInRuler.y;
}

void RulerView::drawHashMarksAndLabelsInRect(Rect rect)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    const bool horizontal = orientation_ == RulerOrientation::Horizontal;
    const double from = locationForRulerPosition(horizontal ? minX(rect) : minY(rect));
    const double to = locationForRulerPosition(horizontal ? maxX(rect) : maxY(rect));
    // An infinite bound could keep the tick loop from ending.
    if (!std::isfinite(from) || !std::isfinite(to))
        return;
    // The client's axis may run opposite to the ruler's, which makes from the larger end.
    const double low = std::min(from, to);
    const double high = std::max(from, to);
    context->setStrokeColor(Color::white(0.4));
    const Dict labelAttributes{{FontAttributeName, Value(Font::systemFont(9))},
                               {ForegroundColorAttributeName, Value(Color::white(0.4))}};
    // Starts at the first multiple of the spacing inside the range: from 23 to 61 the ticks are
    // 30, 40, 50 and 60, with a label at 50.
    for (double at = std::ceil(low / kRulerTickSpacing) * kRulerTickSpacing; at <= high; at += kRulerTickSpacing) {
        const double position = rulerPositionForLocation(at);
        // fmod keeps the sign of its first argument, so without fabs every negative tick would
        // pass the test; -30 would give -30.
        const bool labelled = std::fmod(std::fabs(at), kRulerLabelSpacing) < 0.5;
        const double length = labelled ? ruleThickness_ : ruleThickness_ / 3;
        if (horizontal)
            context->strokeLine(Point(position, ruleThickness_), Point(position, ruleThickness_ - length));
        else
            context->strokeLine(Point(ruleThickness_, position), Point(ruleThickness_ - length, position));
        if (labelled)
            AttributedString(std::to_string(long(std::lround(at))), labelAttributes)
                .drawAtPoint(horizontal ? Point(position + 2, 0) : Point(0, position + 2));
    }
}

void RulerView::drawMarkersInRect(Rect rect)
{
    // Later markers are painted over earlier ones, which is why mouseDown searches the list
    // backwards.
    for (const auto& marker : markers_) {
        const Rect box = marker->imageRectInRuler();
        if (marker->image() && intersectionRect(box, rect).size.width > 0)
            marker->image()->drawInRect(box);
    }
}

void RulerView::drawRect(Rect dirtyRect)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    context->setFillColor(Color::white(0.96));
    context->fillRect(dirtyRect);
    drawHashMarksAndLabelsInRect(dirtyRect);
    drawMarkersInRect(dirtyRect);
}

void RulerView::mouseDown(Event& event)
{
    auto protect = ns::protect(this);  // the client is called
    const Point p = convertPointFromView(event.locationInWindow(), nullptr);
    dragged_.reset();
    offRuler_ = false;
    // The topmost marker under the press (the last drawn).
    for (auto it = markers_.rbegin(); it != markers_.rend(); ++it) {
        if (!pointInRect(p, (*it)->imageRectInRuler()))
            continue;
        Ref<RulerMarker> marker = *it;
        RulerClient* c = client();
        // A marker that may not move still uses up the press: neither a marker beneath it nor the
        // client's mouse-down handler gets it.
        if (!marker->isMovable() || (c && !c->rulerViewShouldMoveMarker(this, marker.get())))
            return;
        dragged_ = marker;
        marker->dragging_ = true;
        // Keeps the marker at the same distance from the pointer. Pressing at 103 on a marker at
        // 100 stores -3, so dragging to 150 puts it at 147.
        dragOffset_ = marker->markerLocation() - locationForRulerPosition(along(p));
        return;
    }
    if (RulerClient* c = client())
        c->rulerViewHandleMouseDown(this, event);
}

void RulerView::mouseDragged(Event& event)
{
    auto protect = ns::protect(this);
    // A reference of its own, since the client call below may change the marker list and clear
    // dragged_.
    Ref<RulerMarker> marker = dragged_;
    if (!marker)
        return;
    const Point p = convertPointFromView(event.locationInWindow(), nullptr);
    const double across = orientation_ == RulerOrientation::Horizontal ? p.y : p.x;
    const double thickness = orientation_ == RulerOrientation::Horizontal ? bounds().size.height : bounds().size.width;
    // Worked out anew on each drag, so bringing the marker back cancels the removal. On a ruler 40
    // thick, it counts as off below -16 or above 56.
    offRuler_ = marker->isRemovable() && (across < -kRulerRemoveDistance || across > thickness + kRulerRemoveDistance);
    double location = locationForRulerPosition(along(p)) + dragOffset_;
    // The client may replace the location, for instance to snap or limit it; setMarkerLocation
    // ignores a result that isn't finite.
    if (RulerClient* c = client())
        location = c->rulerViewWillMoveMarker(this, marker.get(), location);
    marker->setMarkerLocation(location);
}

void RulerView::mouseUp(Event& event)
{
    endDrag(event);
}

// A press and release without any drag also ends here and is reported to the client as a move.
void RulerView::endDrag(Event&)
{
    auto protect = ns::protect(this);
    Ref<RulerMarker> marker = std::move(dragged_);
    if (!marker)
        return;
    marker->dragging_ = false;
    RulerClient* c = client();
    // With no client, leaving the ruler is enough to remove the marker. If the client refuses, the
    // marker stays at its last dragged location and the drag is reported as a move.
    if (offRuler_ && (!c || c->rulerViewShouldRemoveMarker(this, marker.get()))) {
        // The local reference keeps the marker alive for the callback after it has left the list.
        removeMarker(marker.get());
        if (c)
            c->rulerViewDidRemoveMarker(this, marker.get());
        return;
    }
    if (c)
        c->rulerViewDidMoveMarker(this, marker.get());
}

} // namespace ns
