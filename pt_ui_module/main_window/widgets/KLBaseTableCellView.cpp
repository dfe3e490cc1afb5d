/*
 * Turns the selected and hover states into one background colour at each draw. State setters
 * ignore equal values, then call updateUI and ask for a redraw; drawRect picks the colour, fills
 * the shape and tells the subclass if the colour differs from the last one. Setting a colour,
 * inset or radius does not redraw by itself.
 */
#include "main_window/widgets/KLBaseTableCellView.h"

#include "KCommonUI/KLViewExtensions.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Value.h"

namespace {
// One shared white, as the platform's, so that "the colour changed" is an
// identity test that a default white never fails.
const ns::Ref<ns::Color>& klBaseTableCellWhite()
{
    static const ns::Ref<ns::Color> white = ns::Color::white();
    return white;
}
} // namespace

KLBaseTableCellView::KLBaseTableCellView(ns::Rect frame)
    : ns::TableCellView(frame), selectedBackgroundColor_(klBaseTableCellWhite()),
      hoverSelectedBackgroundColor_(klBaseTableCellWhite())
{
    // Lets a sender that knows only the action name set the selection; the call is virtual, so a
    // subclass's override runs.
    registerAction(kKLSetSelectedAction, [this](const ns::Value& selected) { setSelected(selected.toBool()); });
}

void KLBaseTableCellView::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    updateUI();
    setNeedsDisplay(true);
}

void KLBaseTableCellView::setHoverSelected(bool hoverSelected)
{
    if (hoverSelected_ == hoverSelected)
        return;
    hoverSelected_ = hoverSelected;
    updateUI();
    setNeedsDisplay(true);
}

void KLBaseTableCellView::updateUI()
{
    setNeedsDisplay(true);
}

ns::Ref<ns::Color> KLBaseTableCellView::currentBackgroundColor() const
{
    ns::Ref<ns::Color> color;
    // Selection wins over hover. The inactive colour replaces the selected one only if it is set
    // and the table lacks first responder; a null result ends as white.
    if (selected_) {
        color = selectedBackgroundColor_;
        if (inactiveSelectedBackgroundColor_ && !kl_view::isTableViewFirstResponse(this))
            color = inactiveSelectedBackgroundColor_;
    } else if (isHoverSelected()) {
        color = hoverSelectedBackgroundColor_;
    } else {
        color = klBaseTableCellWhite();
    }
    return color ? color : klBaseTableCellWhite();
}

void KLBaseTableCellView::drawRect(ns::Rect dirtyRect)
{
    ns::TableCellView::drawRect(dirtyRect);
    auto* context = ns::GraphicsContext::current();
    ns::Ref<ns::Color> color = currentBackgroundColor();
    if (context) {
        context->setFillColor(color);
        if (selected_ || isHoverSelected()) {
            const ns::EdgeInsets& in = selectedEdgeInset_;
            // Insets of 8 left and right in a cell 200 wide give x 8 and width 184. The bottom
            // inset serves as y.
            const ns::Rect area(in.left, in.bottom, frame().size.width - in.left - in.right,
                                frame().size.height - in.bottom - in.top);
            context->fillPath(*ns::BezierPath::withRoundedRect(area, selectedRadius_, selectedRadius_));
        } else {
            context->fillRect(bounds());
        }
    }
    // Compares identity, not colour value, so an equal colour in another object counts as a
    // change. The first draw always reports one, since nothing was recorded before.
    if (color != lastBgColor_) {
        lastBgColor_ = color;
        backgroundColorDidChange();
    }
}
