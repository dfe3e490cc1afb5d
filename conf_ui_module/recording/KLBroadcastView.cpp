/*
 * Builds a label and a Broadcast button on first use and lays them out from left to right, then
 * sizes the view to fit them. Showing or hiding the button runs the layout again, so the bar's
 * width follows it. A click goes through a weak reference back to the view, which hides the
 * button.
 */
#include "recording/KLBroadcastView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/TextField.h"

#include <cmath>

namespace {

constexpr double kBroadcastViewMargin = 8;
constexpr const char* kBroadcastViewText = "You are in practice session";
constexpr const char* kBroadcastViewButton = "Broadcast";

} // namespace

void KLBroadcastView::build()
{
    label_ = ns::TextField::labelWithString(KXBundleHelper::localizedString(kBroadcastViewText));
    label_->setFont(ns::Font::systemFont(12));
    label_->setTextColor(ns::Color::white());
    addSubview(label_);
    broadcastButton_ = ns::make<KLButton>(ns::Rect(0, 0, 80, 24));
    broadcastButton_->setTitle(KXBundleHelper::localizedString(kBroadcastViewButton));
    broadcastButton_->setTitleColor(ns::Color::white());
    broadcastButton_->setCornerRadius(4);
    broadcastButton_->setButtonStyle(1);
    // The button is owned by this view, so a strong reference in its handler would make a cycle
    // that keeps both alive.
    broadcastButton_->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onBroadcastButtonClicked(sender);
    });
    addSubview(broadcastButton_);
}

void KLBroadcastView::resetLayout()
{
    // build sets the label and the button together, so testing either one tells whether it has
    // run; a second run would add a second pair of subviews.
    if (!label_)
        build();
    const double height = frame().size.height;
    label_->sizeToFit();
    const ns::Size text = label_->frame().size;
    double x = kBroadcastViewMargin;
    label_->setFrame(ns::Rect(x, (height - text.height) / 2, std::ceil(text.width), text.height));
    x += std::ceil(text.width) + kBroadcastViewMargin;
    if (!broadcastButton_->isHidden()) {
        broadcastButton_->widthToFit();
        const ns::Size size = broadcastButton_->frame().size;
        broadcastButton_->setFrame(ns::Rect(x, (height - size.height) / 2, size.width, size.height));
        x += size.width + kBroadcastViewMargin;
    }
    // The height is kept and the width follows the content: a text 170.3 wide is rounded up to
    // 171, so x is 8 + 171 + 8 = 187. With a button 80 wide the bar becomes 275, with the button
    // hidden it stays 187.
    setFrameSize(ns::Size(x, height));
}

void KLBroadcastView::showBroadcastButton()
{
    if (!broadcastButton_)
        build();
    broadcastButton_->setHidden(false);
    resetLayout();
}

void KLBroadcastView::hideBroadcastButton()
{
    if (!broadcastButton_)
        build();
    broadcastButton_->setHidden(true);
    resetLayout();
}

bool KLBroadcastView::isBroadcastButtonShown() const
{
    return broadcastButton_ && !broadcastButton_->isHidden();
}

void KLBroadcastView::onBroadcastButtonClicked(ns::Object*)
{
    hideBroadcastButton();
}
