/*
 * Builds a one-line notice 32 points high and fits its width to the label, the optional close
 * button and the constraint. initWithText creates both subviews, and every later change of the
 * button's visibility goes through relayout, which recomputes all frames. Closing only hides the
 * view, so it can be shown again until cleanUp detaches the button's handler.
 */
#include "KCommonUI/KLAccessibilityTipView.h"

#include "KCommonUI/KLButtons.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/TextField.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kAccessibilityTipMargin = 10;
constexpr double kAccessibilityTipHeight = 32;
constexpr double kAccessibilityTipCloseSize = 16;

} // namespace

void KLAccessibilityTipView::initWithText(const std::string& text, ns::Rect constraint)
{
    constraint_ = constraint;
    setWantsLayer(true);
    label_ = ns::TextField::labelWithString(text);
    label_->setFont(ns::Font::systemFont(13));
    label_->setTextColor(ns::Color::white());
    addSubview(label_);
    closeButton_ = ns::make<KLButton>(ns::Rect(0, 0, kAccessibilityTipCloseSize, kAccessibilityTipCloseSize));
    closeButton_->setTitle("×");
    closeButton_->setTitleColor(ns::Color::white());
    closeButton_->setHidden(true);
    // The view owns the button and the button owns this closure, so a strong reference here would
    // form a cycle.
    closeButton_->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onCloseButtonClicked(sender);
    });
    addSubview(closeButton_);
    relayout();
}

void KLAccessibilityTipView::setCloseButtonShown(bool shown)
{
    // Before initWithText there is no button, so the request is lost: the button is created
    // hidden.
    if (closeButton_)
        closeButton_->setHidden(!shown);
    relayout();
}

bool KLAccessibilityTipView::isCloseButtonShown() const
{
    return closeButton_ && !closeButton_->isHidden();
}

std::string KLAccessibilityTipView::text() const
{
    return label_ ? label_->stringValue() : std::string();
}

void KLAccessibilityTipView::onCloseButtonClicked(ns::Object*)
{
    setHidden(true);
}

void KLAccessibilityTipView::cleanUp()
{
    if (closeButton_) {
        closeButton_->setActionHandler(nullptr);
        closeButton_->cleanup();
    }
}

void KLAccessibilityTipView::relayout()
{
    if (!label_)
        return;
    label_->sizeToFit();
    // A hidden button takes no room. A label 100.4 wide gives 101 + 20 = 121, or 147 with the
    // button shown.
    const double closeWidth = isCloseButtonShown() ? kAccessibilityTipCloseSize + kAccessibilityTipMargin : 0;
    double width = std::ceil(label_->frame().size.width) + 2 * kAccessibilityTipMargin + closeWidth;
    // A zero constraint width means no cap.
    if (constraint_.size.width > 0)
        width = std::min(width, std::floor(constraint_.size.width));
    // Under the cap the label gives way, not the button: at a width of 120 with the button it gets
    // 120 - 20 - 26 = 74, and never less than zero.
    const double labelWidth = std::max(0.0, width - 2 * kAccessibilityTipMargin - closeWidth);
    const double labelHeight = label_->frame().size.height;
    label_->setFrame(ns::Rect(kAccessibilityTipMargin, (kAccessibilityTipHeight - labelHeight) / 2, labelWidth,
                              labelHeight));
    closeButton_->setFrame(ns::Rect(width - kAccessibilityTipMargin - kAccessibilityTipCloseSize,
                                    (kAccessibilityTipHeight - kAccessibilityTipCloseSize) / 2,
                                    kAccessibilityTipCloseSize, kAccessibilityTipCloseSize));
    setFrameSize(ns::Size(width, kAccessibilityTipHeight));
}
