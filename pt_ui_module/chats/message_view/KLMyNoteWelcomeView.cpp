/*
 * Lays out a picture centred across the view with two text lines placed by its height. The layout
 * is worked out once from the view's width at that moment, so the frame should be set before
 * setupSubviews.
 */
#include "chats/message_view/KLMyNoteWelcomeView.h"

#include "chats/message_view/KLWelcomeLabel.h"

#include "KCommonUI/KLExtensions.h"
#include "ns/Image.h"
#include "ns/ImageView.h"

KLMyNoteWelcomeView::KLMyNoteWelcomeView(ns::Rect frame) : ns::View(frame)
{
    setIdentifier("myNoteWelcomeView");
}

void KLMyNoteWelcomeView::setupSubviews()
{
    if (imageView_)
        return;
    const ns::Ref<ns::Image> image = kl_string::resourceImage(kImageName);
    // A missing picture counts as zero size, so the lines are still made.
    const ns::Size size = image ? image->size() : ns::Size{};
    imageView_ = ns::make<ns::ImageView>(ns::Rect{(bounds().size.width - size.width) / 2, kImageTop, size.width,
                                                  size.height});
    imageView_->setIdentifier("myNoteWelcomeImage");
    imageView_->setImage(image);
    // Flexible margins on both sides keep the picture centred when the width changes.
    imageView_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin |
                                    ns::AutoresizingMask::MaxYMargin);
    addSubview(imageView_);
    // Measured from the picture's height alone: at 100 points tall it spans 10 to 110, the title
    // goes to 114 and the detail to 150.
    const double titleTop = size.height + kTitleGap;
    title_ = kl_welcome::makeLabel(*this, titleTop, kl_welcome::LabelKind::Title, kTitleKey);
    detail_ = kl_welcome::makeLabel(*this, titleTop + kDetailGap, kl_welcome::LabelKind::Detail, kDetailKey);
}
