/*
 * Puts a small borderless button at the right end of a text field and posts kKLMoreButtonDidClick,
 * with the field as sender, when it is clicked. The constructor prepares the button, the move to a
 * superview attaches it, and each setFrame places it again.
 */
#include "KCommonUI/KLMoreInfoTextField.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLFrameworkImages.h"

#include "ns/Button.h"
#include "ns/Image.h"
#include "ns/NotificationCenter.h"

#include <cmath>

KLMoreInfoTextField::KLMoreInfoTextField(ns::Rect frame) : KLTextField(frame)
{
    moreButton_ = ns::make<ns::Button>(ns::Rect{});
    moreButton_->setIdentifier("moreInfoButton");
    moreButton_->setBordered(false);
    moreButton_->setTitle("");
    moreButton_->setImage(
        KLFrameworkImages::imageWithNumber(KLFrameworkImages::kDownArrowImage, kl_color::klGrey(), kButtonSide));
    moreButton_->setImagePosition(ns::CellImagePosition::ImageOnly);
    moreButton_->setRefusesFirstResponder(true);
    moreButton_->setAccessibilityLabel("more");
    moreButton_->setActionHandler([this](ns::Object*) { onMoreButtonClicked(); });
    // Padding as wide as the button and its right gap, meant to keep the text clear of it.
    setPaddingX(kButtonSide + kButtonRight);
}

void KLMoreInfoTextField::viewDidMoveToSuperview()
{
    KLTextField::viewDidMoveToSuperview();
    // A view takes subviews only once it is owned, so the button joins here.
    if (moreButton_ && moreButton_->superview() != this) {
        addSubview(moreButton_);
        placeButton();
    }
}

void KLMoreInfoTextField::onMoreButtonClicked()
{
    // An observer may drop the last reference to the field, so it is held until the post returns.
    auto self = ns::protect(this);
    ns::NotificationCenter::defaultCenter().postNotificationName(kKLMoreButtonDidClick, this);
}

void KLMoreInfoTextField::setFrame(ns::Rect frame)
{
    KLTextField::setFrame(frame);
    placeButton();
}

void KLMoreInfoTextField::placeButton()
{
    if (!moreButton_)
        return;
    const ns::Size size = bounds().size;
    // In a field too narrow for button and gap, x stops at 0 instead of going negative.
    moreButton_->setFrame(ns::Rect(std::max(0.0, size.width - kButtonRight - kButtonSide),
                                   std::floor((size.height - kButtonSide) / 2), kButtonSide, kButtonSide));
}
