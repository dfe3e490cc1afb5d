#include "KCommonUI/KLDialogTipView.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/TextField.h"

#include <algorithm>
#include <cmath>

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
    label_->setAttributedStringValue(text_ ? text_ : ns::AttributedString::create(""));
}

void KLDialogTipView::updateUI()
{
    ensureLabel();
    if (!text_ || text_->length() == 0) {
        setFrameSize(ns::Size(std::ceil(minWidth_), 0));
        label_->setFrame(bounds());
        return;
    }
    const double natural = std::ceil(text_->size().width);
    const double width = std::max(std::ceil(minWidth_), std::min(natural, kMaxWidth));
    const double height =
        std::ceil(text_->boundingRect(ns::Size(width, 0), ns::StringDrawingUsesLineFragmentOrigin).size.height);
    setFrameSize(ns::Size(width, height));
    label_->setFrame(ns::Rect(0, 0, width, height));
}
