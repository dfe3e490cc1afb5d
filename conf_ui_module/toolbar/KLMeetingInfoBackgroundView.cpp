/*
 * The view turns a press into topic editing in two steps: it raises its own edit flag, then hands
 * the focus to its text view child. Drawing reads that same flag, so the outline appears after a
 * redraw is asked for.
 */
#include "toolbar/KLMeetingInfoBackgroundView.h"

#include "KCommonUI/KLBezierPath.h"
#include "KCommonUI/KLUtil.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/TextView.h"
#include "ns/Window.h"

#include <vector>

namespace {

constexpr double kMiwOutlineRadius = 10;
constexpr double kMiwOutlineWidth = 1.5;
constexpr uint32_t kMiwOutlineColor = 0x0E71EB;

} // namespace

void KLMeetingInfoBackgroundView::mouseDown(ns::Event& event)
{
    auto protect = ns::protect(this);
    KLTrackingView::mouseDown(event);
    // A press while editing stops here, so the focus is not moved again.
    if (!selfOriginalHost_ || inEdit_)
        return;
    // Set before the focus moves: KLMeetingInfoTextView::becomeFirstResponder then finds the frame
    // in edit mode and leaves it alone.
    inEdit_ = true;
    setNeedsDisplay(true);
    ns::Window* window = this->window();
    if (!window)
        return;
    // A copy: becoming first responder calls out.
    const std::vector<ns::Ref<ns::View>> children = subviews();
    for (const ns::Ref<ns::View>& child : children) {
        if (auto* text = dynamic_cast<ns::TextView*>(child.get()))
            window->makeFirstResponder(text);
    }
}

void KLMeetingInfoBackgroundView::drawRect(ns::Rect)
{
    if (!selfOriginalHost_)
        return;
    ns::Ref<ns::BezierPath> outline = kl_path::getBezierPath(
        bounds(), kl_path::KLBezierPathStyleRoundedRect, kMiwOutlineRadius, kMiwOutlineWidth, isFlipped());
    if (!inEdit_)
        return;
    NSColorFromHex(kMiwOutlineColor)->setStroke();
    outline->setLineWidth(kMiwOutlineWidth);
    outline->stroke();
}
