/*
 * Paints a row's selection and hover as rounded shapes and passes the row's state to the cell in
 * its first column. Hover is stored here and handed to the cell as it changes, while selection and
 * focus are handed over at each background draw. A row whose first cell doesn't adopt the state
 * interface still paints its selection but no hover.
 */
#include "home/KLMeetingListRowView.h"

#include "home/KLMeetingFilterButton.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLUtil.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Window.h"

KLMeetingListRowView::KLMeetingListRowView(ns::Rect frame) : ns::TableRowView(frame)
{
}

KLMeetingListRowStateCell* KLMeetingListRowView::stateCell() const
{
    return dynamic_cast<KLMeetingListRowStateCell*>(viewAtColumn(0));
}

ns::Rect KLMeetingListRowView::insetShape() const
{
    return ns::insetRect(bounds(), kInsetX, kInsetY);
}

void KLMeetingListRowView::mouseHover(bool hovered)
{
    hovered_ = hovered;
    if (KLMeetingListRowStateCell* cell = stateCell())
        cell->setHovered(hovered);
    setNeedsDisplay(true);
}

bool KLMeetingListRowView::isFocused() const
{
    ns::Window* window = this->window();
    ns::View* list = superview();
    if (!window || !list || !window->isKeyWindow())
        return false;
    auto* responder = dynamic_cast<ns::View*>(window->firstResponder());
    // The filter button is ruled out before the descendant test, which would otherwise count it as
    // list focus when it sits inside the list.
    if (!responder || dynamic_cast<KLMeetingFilterButton*>(responder))
        return false;
    return responder == list || responder->isDescendantOf(list);
}

void KLMeetingListRowView::drawSelectionInRect(ns::Rect)
{
    if (!isSelected())
        return;
    (isFocused() ? kl_color::klBlue() : NSColorFromHex(kUnfocusedSelection))->setFill();
    ns::BezierPath::withRoundedRect(insetShape(), kCornerRadius, kCornerRadius)->fill();
}

void KLMeetingListRowView::drawBackgroundInRect(ns::Rect dirtyRect)
{
    ns::TableRowView::drawBackgroundInRect(dirtyRect);
    if (KLMeetingListRowStateCell* cell = stateCell()) {
        cell->setSelected(isSelected());
        cell->setInDarkBackground(isFocused());
    }
}

void KLMeetingListRowView::drawRect(ns::Rect dirtyRect)
{
    ns::TableRowView::drawRect(dirtyRect);
    // This fill comes after the base class's drawing, so a selected row skips it to keep its
    // selection shape visible.
    if (isSelected() || !hovered_ || !stateCell())
        return;
    NSColorFromHex(kHoverColor)->setFill();
    ns::BezierPath::withRoundedRect(insetShape(), kCornerRadius, kCornerRadius)->fill();
}

std::string KLMeetingListRowView::dumpSummary() const
{
    return hovered_ ? "hovered" : "";
}
