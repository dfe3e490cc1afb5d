/*
 * Measures a text and a row of buttons and fits the view around them. The setters only store
 * content and add subviews; updateUI then does all the sizing and placing in one pass, with the
 * buttons at the bottom and the label above them. The label is made once, by whichever of
 * setAttributedContent and updateUI runs first.
 */
#include "KCommonUI/KLDialogTipView.h"

#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/TextField.h"

#include <algorithm>
#include <cmath>

namespace {

// The label's cell keeps this much room at each side of the text, which
// the label's width adds to the text's so that a line fits as measured.
constexpr double kDialogTipLabelSidePadding = 2;

} // namespace

KLDialogTipView::KLDialogTipView() : ns::View(ns::Rect()) {}

void KLDialogTipView::ensureLabel()
{
    if (label_)
        return;
    label_ = ns::TextField::wrappingLabelWithString("");
    label_->setDrawsBackground(false);
    label_->setBordered(false);
    label_->setEditable(false);
    label_->setSelectable(false);
    addSubview(label_);
}

void KLDialogTipView::setAttributedContent(ns::Ref<ns::AttributedString> text)
{
    ensureLabel();
    text_ = std::move(text);
    // A null text empties the label but keeps it for the next text.
    label_->setAttributedStringValue(text_ ? text_ : ns::AttributedString::create(""));
}

void KLDialogTipView::addButton(ns::Ref<ns::Button> button)
{
    if (!button)
        return;
    buttons_.push_back(button);
    addSubview(button);
}

ns::Button* KLDialogTipView::buttonWithTag(long tag) const
{
    for (const auto& button : buttons_) {
        if (button->tag() == tag)
            return button.get();
    }
    return nullptr;
}

void KLDialogTipView::updateUI()
{
    ensureLabel();
    double rowWidth = 0;
    double rowHeight = 0;
    for (const auto& button : buttons_) {
        if (button->isHidden())
            continue;
        const ns::Size size = button->frame().size;
        // Spacing goes only between buttons: widths of 80 and 60 make 80 + 10 + 60 = 150.
        rowWidth += (rowWidth > 0 ? kButtonSpacing : 0) + size.width;
        rowHeight = std::max(rowHeight, size.height);
    }
    double width = std::max(std::ceil(minWidth_), std::ceil(rowWidth));
    double textHeight = 0;
    if (text_ && text_->length() > 0) {
        const double natural = std::ceil(text_->size().width) + 2 * kDialogTipLabelSidePadding;
        // kMaxWidth caps only the text's wish; a larger minimum or button row still wins. A text
        // 500 wide with a minimum of 100 gives a view 400 wide and wraps at 396.
        width = std::max(width, std::min(natural, kMaxWidth));
        const double textWidth = width - 2 * kDialogTipLabelSidePadding;
        textHeight = std::ceil(
            text_->boundingRect(ns::Size(textWidth, 0), ns::StringDrawingUsesLineFragmentOrigin).size.height);
    }
    // The gap counts only when both parts show: a text 40 high over buttons 24 high puts the label
    // at y 36 and makes the view 76 high.
    const double rowBlock = rowHeight > 0 ? rowHeight + (textHeight > 0 ? kButtonRowGap : 0) : 0;
    setFrameSize(ns::Size(width, textHeight + rowBlock));
    label_->setFrame(ns::Rect(0, rowBlock, width, textHeight));
    // The row ends at the right edge, the last button added rightmost.
    double x = width;
    // Walked backwards from the right edge: in a width of 200, buttons of 80 and 60 added in that
    // order land at x 50 and x 140.
    for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
        ns::Button& button = **it;
        if (button.isHidden())
            continue;
        const ns::Size size = button.frame().size;
        x -= size.width;
        button.setFrameOrigin(ns::Point(x, std::floor((rowHeight - size.height) / 2)));
        x -= kButtonSpacing;
    }
}
