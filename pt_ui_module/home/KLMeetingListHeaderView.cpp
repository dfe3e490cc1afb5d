/*
 * Shows a day heading that folds and unfolds its day, and draws the separator line. The heading
 * takes its day from the cell's value, and mouseDown toggles that same object in the outline given
 * to setOutlineView. Without an outline or a value a click does nothing. The outline is held by a
 * plain pointer, so it must outlive the cell or be cleared.
 */
#include "home/KLMeetingListHeaderView.h"

#include "home/KLMeetingDay.h"

#include "KCommonUI/KLUtil.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/OutlineView.h"
#include "ns/TextField.h"

void KLMeetingListHeaderView::awakeFromNib()
{
    if (txtTitle_)
        return;
    const ns::Rect frame = this->frame();
    txtTitle_ = ns::TextField::labelWithString({});
    txtTitle_->setFont(ns::Font::boldSystemFont(13));
    txtTitle_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    txtTitle_->setFrame(ns::Rect(26, 20, std::max(0.0, frame.size.width - 52), 18));
    txtTitle_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    addSubview(txtTitle_);
    setTextField(txtTitle_);
}

void KLMeetingListHeaderView::setObjectValue(ns::Value value)
{
    // Builds the title if that hasn't happened yet, as the lines below use it unchecked.
    awakeFromNib();
    if (auto day = std::dynamic_pointer_cast<KLMeetingDay>(value.objectValue()))
        txtTitle_->setStringValue(day->formattedDateString());
    ns::TableCellView::setObjectValue(std::move(value));
}

void KLMeetingListHeaderView::mouseDown(ns::Event&)
{
    if (!outlineView_)
        return;
    auto day = objectValue().objectValue();
    if (!day)
        return;
    if (outlineView_->isItemExpanded(day.get()))
        outlineView_->collapseItem(day.get());
    else
        outlineView_->expandItem(day.get());
}

ns::View* KLMeetingListHeaderView::hitTest(ns::Point pointInSuperview)
{
    // The point comes in the superview's coordinates, so it is converted before the bounds test.
    // Answering with this view keeps the label from taking the click.
    if (!isHidden() && ns::pointInRect(convertPointFromView(pointInSuperview, superview()), bounds()))
        return this;
    return ns::TableCellView::hitTest(pointInSuperview);
}

void KLMeetingListHeaderView::drawRect(ns::Rect dirtyRect)
{
    // The colour is fetched at each draw, so a changed one shows at the next.
    if (txtTitle_)
        txtTitle_->setTextColor(klPriTextColor());
    ns::TableCellView::drawRect(dirtyRect);
}

void KLMeetingListLineView::drawRect(ns::Rect dirtyRect)
{
    ns::TableCellView::drawRect(dirtyRect);
    const ns::Rect box = bounds();
    klLineColor()->setFill();
    // In a row 100 wide the line starts at 26 and is 100 - 52 = 48 long.
    ns::BezierPath::fillRect(ns::Rect(kInset, box.size.height - 1, box.size.width - 2 * kInset, 1));
}
