/*
 * Builds a strip item from a button and two labels and keeps them in step with the stored title,
 * tip and image. A title set on the button travels through its change hook to setTip and so to the
 * upper label, while the title label feeds the button's tool tip through a binding. build must run
 * before the views exist, so feedbcakItem calls it; the setters also work earlier, but then only
 * store their values.
 */
#include "participants/KLFeedbackItemView.h"

#include "participants/KLFeedbackButton.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/TextField.h"

namespace {

ns::Ref<ns::TextField> itemLabel(ns::Rect frame, ns::Ref<ns::Font> font, ns::Ref<ns::Color> color, unsigned mask)
{
    auto label = ns::TextField::labelWithString(std::string());
    label->setFrame(frame);
    label->setAlignment(ns::TextAlignment::Center);
    label->setFont(std::move(font));
    label->setTextColor(std::move(color));
    label->setAutoresizingMask(mask);
    return label;
}

void moveBy(ns::View* view, double dy)
{
    if (!view)
        return;
    ns::Rect f = view->frame();
    f.origin.y += dy;
    view->setFrame(f);
}

} // namespace

KLFeedbackItemView::KLFeedbackItemView(ns::Rect frame) : ns::View(frame) {}

ns::Ref<KLFeedbackItemView> KLFeedbackItemView::feedbcakItem()
{
    auto item = ns::make<KLFeedbackItemView>(ns::Rect(0, 0, kWidth, kHeight));
    item->build();
    return item;
}

void KLFeedbackItemView::build()
{
    using namespace ns::AutoresizingMask;
    setAutoresizesSubviews(true);
    // The view is not flipped, so y grows upwards: title from 6 to 20, button from 20 to 50, tip
    // from 52 to 66. The flexible bottom margin keeps all three at a fixed distance from the top
    // edge.
    button_ = KLFeedbackButton::feedbackButtonWithFrame(ns::Rect(15, 20, 30, 30));
    button_->setAutoresizingMask(MinXMargin | MaxXMargin | MinYMargin);
    txtTitle_ = itemLabel(ns::Rect(-2, 6, 64, 14), ns::Font::systemFont(10), ns::Color::fromHex(0x747487),
                          WidthSizable | MinYMargin);
    txtTitle_->setAllowsExpansionToolTips(false);
    txtTip_ = itemLabel(ns::Rect(11, 52, 37, 14), ns::Font::boldSystemFont(10), ns::Color::fromRGB255(167, 167, 187),
                        MinXMargin | MaxXMargin | MinYMargin);
    addSubview(button_);
    addSubview(txtTitle_);
    addSubview(txtTip_);
    // The title reaches the user as the button's tool tip while it is hidden,
    // and a count written into the button's title shows above it at once.
    button_->bind("toolTip", txtTitle_.get(), "value");
    // The item owns the button and the button owns this hook, so a strong reference here would
    // form a cycle and neither would be freed.
    button_->setTitleChangeHook([weak = ns::weakRef(this)](const std::string& title) {
        if (auto self = weak.lock())
            self->setTip(title);
    });
}

void KLFeedbackItemView::setImage(ns::Ref<ns::Image> image)
{
    image_ = std::move(image);
    if (button_)
        button_->setImage(image_);
}

void KLFeedbackItemView::setTitle(std::string title)
{
    title_ = std::move(title);
    if (txtTitle_)
        txtTitle_->setStringValue(title_);
}

// The button's hook also ends here, so a tip set directly lasts until the button's title is next
// set.
void KLFeedbackItemView::setTip(std::string tip)
{
    tip_ = std::move(tip);
    if (txtTip_)
        txtTip_->setStringValue(tip_);
}

void KLFeedbackItemView::setupTitle(std::string title, std::string tip, ns::Ref<ns::Image> image)
{
    setTitle(std::move(title));
    setTip(std::move(tip));
    setImage(std::move(image));
}

void KLFeedbackItemView::setTitleHidden(bool hidden)
{
    // The shift below is relative, so repeating a state must do nothing. Hiding moves the button
    // from y 20 to 10 and the tip from 52 to 42; a second shift would take them lower still.
    if (titleHidden_ == hidden)
        return;
    titleHidden_ = hidden;
    const double dy = hidden ? -kHiddenTitleShift : kHiddenTitleShift;
    if (txtTitle_)
        txtTitle_->setHidden(hidden);
    if (!hidden && button_)
        button_->setToolTip(std::string());
    moveBy(button_.get(), dy);
    moveBy(txtTip_.get(), dy);
}

void KLFeedbackItemView::cleanUp()
{
    // Clears the texts and image while the labels and button are still in place. The button's own
    // cleanUp then drops the hook that refers to this item.
    setupTitle(std::string(), std::string(), nullptr);
    if (button_) {
        button_->cleanUp();
        button_->unbind("toolTip");
    }
    // Removing a subview changes the list being walked, so the loop runs over a copy, which also
    // keeps each view alive during its removal.
    for (const auto& subview : std::vector<ns::Ref<ns::View>>(subviews()))
        subview->removeFromSuperview();
}
