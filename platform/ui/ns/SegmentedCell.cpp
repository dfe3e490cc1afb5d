/*
 * Models, measures and draws a row of segments that act as radio buttons, toggles or momentary
 * buttons, depending on the tracking mode. Clicks pass through clickSegment, which changes the
 * selected flags and lastSelected_; selectedSegment then combines the two into one answer. Drawing
 * and hit testing both take their rects from segmentWidths, so what is drawn and what is hit agree
 * as long as they are given the same bounds. A momentary click has to be finished with
 * endMomentaryClick, which puts the flags out.
 */
#include "ns/SegmentedCell.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

constexpr double kSegmentPadding = 8;
constexpr double kSegmentImageGap = 4;
// Indexed by the numeric value of controlSize(); cellSize uses the first entry for a value outside
// the table.
constexpr double kSegmentHeight[] = {21, 18, 15, 24};

} // namespace

SegmentedCell::SegmentedCell()
{
    Cell::setAlignment(TextAlignment::Center);
}

// Null for an index past the end. The pointer goes into the segments_ vector, so it must not be
// kept across setSegmentCount, which may move the elements.
SegmentedCell::Segment* SegmentedCell::at(size_t segment)
{
    return segment < segments_.size() ? &segments_[segment] : nullptr;
}

const SegmentedCell::Segment* SegmentedCell::at(size_t segment) const
{
    return segment < segments_.size() ? &segments_[segment] : nullptr;
}

void SegmentedCell::setSegmentCount(size_t count)
{
    segments_.resize(count);
    // Both fields hold indices, so one that pointed into the removed tail is reset to -1: going
    // from 5 segments to 3 forgets a last selection of 3 but keeps one of 2.
    if (lastSelected_ >= int64_t(count))
        lastSelected_ = -1;
    if (highlighted_ >= int64_t(count))
        highlighted_ = -1;
    updateControlView();
}

// Per-segment properties; an index past the end reads as a fresh segment and
// is ignored by setters.
#define NS_SEGMENT_GETTER(Type, name, field, fallback) \
    Type SegmentedCell::name(size_t segment) const     \
    {                                                  \
        const Segment* s = at(segment);                \
        return s ? s->field : fallback;                \
    }
// Note the argument order, value first and then segment. The view is updated only when the index
// was valid.
#define NS_SEGMENT_SETTER(Type, setter, field)         \
    void SegmentedCell::setter(Type value, size_t segment) \
    {                                                  \
        if (Segment* s = at(segment)) {                \
            s->field = std::move(value);               \
            updateControlView();                       \
        }                                              \
    }

NS_SEGMENT_GETTER(std::string, labelForSegment, label, std::string())
NS_SEGMENT_SETTER(std::string, setLabel, label)
NS_SEGMENT_GETTER(Ref<Image>, imageForSegment, image, nullptr)
NS_SEGMENT_SETTER(Ref<Image>, setImage, image)
NS_SEGMENT_GETTER(ImageScaling, imageScalingForSegment, scaling, ImageScaling::ProportionallyDown)
NS_SEGMENT_SETTER(ImageScaling, setImageScaling, scaling)
NS_SEGMENT_GETTER(double, widthForSegment, width, 0)
NS_SEGMENT_SETTER(double, setWidth, width)
NS_SEGMENT_GETTER(int64_t, tagForSegment, tag, 0)
NS_SEGMENT_SETTER(int64_t, setTag, tag)
NS_SEGMENT_GETTER(std::string, toolTipForSegment, toolTip, std::string())
NS_SEGMENT_SETTER(std::string, setToolTip, toolTip)
NS_SEGMENT_GETTER(std::string, accessibilityLabelForSegment, accessibilityLabel, std::string())
NS_SEGMENT_SETTER(std::string, setAccessibilityLabel, accessibilityLabel)
NS_SEGMENT_GETTER(std::string, accessibilityHelpForSegment, accessibilityHelp, std::string())
NS_SEGMENT_SETTER(std::string, setAccessibilityHelp, accessibilityHelp)
NS_SEGMENT_GETTER(bool, isEnabledForSegment, enabled, false)
NS_SEGMENT_SETTER(bool, setEnabled, enabled)
NS_SEGMENT_GETTER(bool, isSelectedForSegment, selected, false)

#undef NS_SEGMENT_GETTER
#undef NS_SEGMENT_SETTER

void SegmentedCell::setSelected(bool selected, size_t segment)
{
    // The index is checked before anything is cleared, so a bad one leaves the present selection
    // alone even in SelectOne mode.
    Segment* s = at(segment);
    if (!s)
        return;
    if (selected && trackingMode_ == SegmentSwitchTracking::SelectOne)
        for (auto& other : segments_)
            other.selected = false;
    s->selected = selected;
    // Deselecting leaves lastSelected_ as it is; selectedSegment checks the flag before relying on
    // it outside the momentary modes.
    if (selected)
        lastSelected_ = int64_t(segment);
    updateControlView();
}

int64_t SegmentedCell::selectedSegment() const
{
    const bool momentary = trackingMode_ == SegmentSwitchTracking::Momentary ||
                           trackingMode_ == SegmentSwitchTracking::MomentaryAccelerator;
    // In the momentary modes the flags go out at the end of the click, so the remembered index is
    // the answer, also afterwards.
    if (momentary)
        return lastSelected_;
    if (lastSelected_ >= 0 && isSelectedForSegment(size_t(lastSelected_)))
        return lastSelected_;
    // Reached when the last selected segment has since been deselected; the lowest selected one
    // stands in. With 0, 1 and 2 selected in that order and 2 then switched off, the answer is 0.
    for (size_t i = 0; i < segments_.size(); ++i)
        if (segments_[i].selected)
            return int64_t(i);
    return -1;
}

void SegmentedCell::setSelectedSegment(int64_t segment)
{
    if (segment < 0) {
        for (auto& s : segments_)
            s.selected = false;
        lastSelected_ = -1;
        updateControlView();
        return;
    }
    // An index past the end is ignored rather than clearing the selection. Outside SelectOne mode
    // the other segments stay selected.
    setSelected(true, size_t(segment));
}

bool SegmentedCell::selectSegmentWithTag(int64_t tag)
{
    // When several segments share the tag, the first one wins.
    for (size_t i = 0; i < segments_.size(); ++i) {
        if (segments_[i].tag == tag) {
            setSelected(true, i);
            return true;
        }
    }
    return false;
}

void SegmentedCell::setTrackingMode(SegmentSwitchTracking mode)
{
    // Stored before selectedSegment is asked below, so that it answers by the flags as SelectOne
    // does, not by the index remembered from a momentary mode.
    trackingMode_ = mode;
    if (mode == SegmentSwitchTracking::SelectOne) {
        // Keep only the segment that selectedSegment answers.
        const int64_t keep = selectedSegment();
        // With nothing selected, keep is -1, which matches no index, so all flags end up false.
        for (size_t i = 0; i < segments_.size(); ++i)
            segments_[i].selected = int64_t(i) == keep;
    }
    updateControlView();
}

void SegmentedCell::setSegmentStyle(SegmentStyle style)
{
    style_ = style;
    updateControlView();
}

void SegmentedCell::setSegmentDistribution(SegmentDistribution distribution)
{
    distribution_ = distribution;
    updateControlView();
}

void SegmentedCell::setHighlightedSegment(int64_t segment)
{
    highlighted_ = segment;
    updateControlView();
}

// Applies a user's click and tells whether it was accepted. Unlike setSelected, it refuses a
// disabled segment and a disabled cell.
bool SegmentedCell::clickSegment(size_t segment)
{
    Segment* s = at(segment);
    if (!s || !s->enabled || !isEnabled())
        return false;
    switch (trackingMode_) {
    case SegmentSwitchTracking::SelectOne:
        setSelected(true, segment);
        break;
    case SegmentSwitchTracking::SelectAny:
        // Only this segment flips; setSelected clears the others in SelectOne mode alone.
        setSelected(!s->selected, segment);
        break;
    case SegmentSwitchTracking::Momentary:
    case SegmentSwitchTracking::MomentaryAccelerator:
        // The flag lights the segment until endMomentaryClick; lastSelected_ outlives it, so
        // selectedSegment can still name the segment clicked.
        s->selected = true;
        lastSelected_ = int64_t(segment);
        updateControlView();
        break;
    }
    return true;
}

void SegmentedCell::endMomentaryClick()
{
    // In the other modes the flags are the lasting selection, and clearing them here would lose
    // it.
    if (trackingMode_ != SegmentSwitchTracking::Momentary &&
        trackingMode_ != SegmentSwitchTracking::MomentaryAccelerator)
        return;
    for (auto& s : segments_)
        s.selected = false;
    updateControlView();
}

// Geometry -------------------------------------------------------------------------------------------------

double SegmentedCell::fittedWidth(const Segment& segment) const
{
    // The width for a segment's own content. A label 30.2 wide beside an image 16 wide gives 31 +
    // 16 + 4 + 2 * 8 = 67; the gap counts only when both are there, and a segment with neither
    // still gets the padding, 16.
    double content = 0;
    if (!segment.label.empty())
        content += std::ceil(font()->widthOfString(segment.label));
    if (segment.image)
        content += segment.image->size().width + (segment.label.empty() ? 0 : kSegmentImageGap);
    return content + 2 * kSegmentPadding;
}

double SegmentedCell::naturalWidthForSegment(size_t segment) const
{
    const Segment* s = at(segment);
    if (!s)
        return 0;
    // A set width of 0 or less means fitting the content.
    return s->width > 0 ? s->width : fittedWidth(*s);
}

// Starts from the natural widths and adapts them to the room by the distribution. Take a set width
// of 40 and fitted widths of 50 and 60 in a room of 180: Fit leaves them, FillEqually gives 60
// each, Fill gives 40, 65 and 75, and FillProportionally scales by 1.2 to 48, 60 and 72.
std::vector<double> SegmentedCell::segmentWidths(Rect bounds) const
{
    const size_t n = segments_.size();
    std::vector<double> widths(n);
    if (n == 0)
        return widths;
    double natural = 0;
    size_t fittedCount = 0;
    for (size_t i = 0; i < n; ++i) {
        widths[i] = naturalWidthForSegment(i);
        natural += widths[i];
        if (segments_[i].width <= 0)
            ++fittedCount;
    }
    const double room = bounds.size.width;
    switch (distribution_) {
    case SegmentDistribution::Fit:
        break;
    case SegmentDistribution::FillEqually:
        std::fill(widths.begin(), widths.end(), room / double(n));
        break;
    case SegmentDistribution::Fill:
        // Shares out only spare room, and only among fitted segments. In a room too small the
        // natural widths stay and run past the bounds; when all widths are set, the spare room
        // stays empty at the right.
        if (room > natural && fittedCount > 0) {
            const double extra = (room - natural) / double(fittedCount);
            for (size_t i = 0; i < n; ++i)
                if (segments_[i].width <= 0)
                    widths[i] += extra;
        }
        break;
    case SegmentDistribution::FillProportionally:
        if (natural > 0)
            for (auto& w : widths)
                w *= room / natural;
        break;
    }
    return widths;
}

Rect SegmentedCell::rectForSegment(size_t segment, Rect bounds) const
{
    if (segment >= segments_.size())
        return {};
    const auto widths = segmentWidths(bounds);
    double x = bounds.origin.x;
    for (size_t i = 0; i < segment; ++i)
        x += widths[i];
    return Rect(x, bounds.origin.y, widths[segment], bounds.size.height);
}

int64_t SegmentedCell::segmentAtPoint(Point point, Rect bounds) const
{
    // Top edge in, bottom edge out, as for the left and right edges of the segments below.
    if (point.y < bounds.origin.y || point.y >= maxY(bounds))
        return -1;
    const auto widths = segmentWidths(bounds);
    double x = bounds.origin.x;
    for (size_t i = 0; i < widths.size(); ++i) {
        // Half-open, so a shared edge belongs to the segment on its right and no point hits two:
        // with widths 40 and 65 from 0, x = 40 is segment 1. Room left over past the last segment
        // answers -1.
        if (point.x >= x && point.x < x + widths[i])
            return int64_t(i);
        x += widths[i];
    }
    return -1;
}

Size SegmentedCell::cellSize() const
{
    double width = 0;
    for (size_t i = 0; i < segments_.size(); ++i)
        width += naturalWidthForSegment(i);
    const int size = int(controlSize());
    return {width, kSegmentHeight[size >= 0 && size < 4 ? size : 0]};
}

// Drawing ----------------------------------------------------------------------------------------------------

void SegmentedCell::drawWithFrame(Rect frame, View* view)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    // Half a point in, so that the 1-point stroke, centred on its path, stays inside the frame.
    const Rect outline = insetRect(frame, 0.5, 0.5);
    auto border = BezierPath::withRoundedRect(outline, 5, 5);
    context->setFillColor(Color::controlColor());
    context->fillPath(*border);
    // Segments are painted between the background and the border, so a selected segment's fill
    // does not cover the outline or the dividers drawn last.
    for (size_t i = 0; i < segments_.size(); ++i)
        drawSegment(i, rectForSegment(i, frame), view);
    border->setLineWidth(1);
    context->setStrokeColor(Color::separatorColor());
    context->strokePath(*border);
    // Dividers between neighbours.
    for (size_t i = 1; i < segments_.size(); ++i) {
        const double x = rectForSegment(i, frame).origin.x;
        context->setFillColor(Color::separatorColor());
        // Centred on the shared edge and kept 3 points off the top and bottom; in a frame lower
        // than 6 points the height is 0.
        context->fillRect(Rect(x - 0.5, frame.origin.y + 3, 1, std::max(0.0, frame.size.height - 6)));
    }
}

void SegmentedCell::drawSegment(size_t segment, Rect frame, View*)
{
    auto* context = GraphicsContext::current();
    const Segment* s = at(segment);
    if (!context || !s)
        return;
    // The press colour wins over the selection colour. A highlighted index that is out of range
    // matches no segment and so shows nothing.
    const bool pressed = int64_t(segment) == highlighted_;
    if (s->selected || pressed) {
        context->setFillColor(pressed ? Color::system("gridColor") : Color::controlAccentColor());
        context->fillPath(*BezierPath::withRoundedRect(insetRect(frame, 1, 1), 4, 4));
    }
    const bool enabled = s->enabled && isEnabled();
    double labelWidth = s->label.empty() ? 0 : std::ceil(font()->widthOfString(s->label));
    double imageWidth = s->image ? s->image->size().width : 0;
    const double gap = labelWidth > 0 && imageWidth > 0 ? kSegmentImageGap : 0;
    // Centres image, gap and label as one group: in a frame from 0 to 100, an image of 16, a gap
    // of 4 and a label of 40 start at 50 - 30 = 20.
    double x = midX(frame) - (labelWidth + gap + imageWidth) / 2;
    if (s->image) {
        const Size size = scaledImageSize(s->image->size(), insetRect(frame, 2, 2).size, s->scaling);
        s->image->drawInRect(Rect(x, midY(frame) - size.height / 2, size.width, size.height), Rect(),
                             CompositingOperation::SourceOver, enabled ? 1.0 : 0.5, true, std::nullopt);
        x += size.width + gap;
    }
    if (!s->label.empty()) {
        Dict attributes;
        attributes[FontAttributeName] = Value(font());
        Ref<Color> color = Color::controlTextColor();
        // Disabled outranks selected, so a selected segment that cannot be used still has dimmed
        // text.
        if (!enabled)
            color = Color::system("disabledControlTextColor");
        else if (s->selected)
            color = Color::system("alternateSelectedControlTextColor");
        attributes[ForegroundColorAttributeName] = Value(color);
        auto text = AttributedString::create(s->label, attributes);
        const double height = std::ceil(text->size().height);
        // The top is rounded down to a whole point, so an odd difference in heights does not place
        // the text on a half point.
        text->drawWithRect(Rect(x, std::floor(midY(frame) - height / 2), labelWidth, height),
                           StringDrawingUsesLineFragmentOrigin);
    }
}

} // namespace ns
