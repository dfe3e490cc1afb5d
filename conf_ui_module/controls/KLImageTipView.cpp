/*
 * Builds a tip's content and sizes the view to fit it. The init calls store the image and the
 * plain text, create the subviews and go on to updateUI, which copies the stored values into the
 * subviews and ends in relayoutUI, where the frames and the view's own size are worked out. The
 * property setters only store, so a change shows after the next updateUI.
 */
#include "controls/KLImageTipView.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/LayoutManager.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"
#include "ns/TextView.h"

#include <algorithm>
#include <cmath>

namespace conf_image_tip_detail {
constexpr float kWidth = 310;
constexpr double kInitialHeight = 200;
constexpr double kImageViewSize = 30;
constexpr double kTextViewHeight = 30;
constexpr double kFontSize = 13;
constexpr float kDefaultTop = 12;
constexpr float kDefaultLeft = 8;
constexpr float kDefaultBottom = 12;
constexpr float kDefaultRight = 8;
constexpr float kImageGap = 8;

float insetOr(double inset, float fallback)
{
    return inset > 0 ? static_cast<float>(inset) : fallback;
}

// The height the text view's text takes at its width, as its layout
// manager reports it.
float usedTextHeight(const ns::TextView& textView)
{
    // Measures in a throwaway storage, layout manager and container, so the text view's own layout
    // objects are not touched.
    auto storage = ns::TextStorage::create();
    storage->setAttributedString(textView.textStorage());
    auto manager = ns::make<ns::LayoutManager>();
    storage->addLayoutManager(manager);
    auto container = ns::make<ns::TextContainer>(ns::Size{textView.frame().size.width, 0});
    manager->addTextContainer(container);
    // Rounded down to whole points: 33.6 becomes 33.
    return std::floor(static_cast<float>(manager->usedRectForTextContainer(container.get()).size.height));
}
} // namespace conf_image_tip_detail

KLImageTipView::KLImageTipView(ns::Rect frame) : ns::View(frame)
{
}

void KLImageTipView::init()
{
    // An image passed to the init calls therefore stays hidden until the caller turns imageShown
    // on and calls updateUI again.
    imageShown_ = false;
}

ns::Dict KLImageTipView::getAttributPropertys()
{
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(conf_image_tip_detail::kFontSize));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::white());
    return attributes;
}

void KLImageTipView::initWithString(const char* text, ns::Ref<ns::Image> image)
{
    initWithAttributeString(ns::AttributedString::create(text ? text : "", getAttributPropertys()), std::move(image));
}

void KLImageTipView::initWithAttributeString(const ns::Ref<ns::AttributedString>& text, ns::Ref<ns::Image> image)
{
    namespace d = conf_image_tip_detail;
    init();
    // The height is provisional; relayoutUI replaces it at the end of this call.
    setFrame(ns::Rect(0, 0, d::kWidth, d::kInitialHeight));
    tipImage_ = std::move(image);
    // Only the characters are kept. Styling in the passed string is lost, because updateUI applies
    // the tip attributes to the plain text.
    tipString_ = text ? text->string() : std::string();
    initSubview();
    updateUI();
}

void KLImageTipView::initSubview()
{
    namespace d = conf_image_tip_detail;
    imageView_ = ns::make<ns::ImageView>(ns::Rect(0, 0, d::kImageViewSize, d::kImageViewSize));
    addSubview(imageView_);
    tipTextView_ = ns::make<ns::TextView>(ns::Rect(0, 0, d::kWidth, d::kTextViewHeight));
    tipTextView_->setTextColor(ns::Color::white());
    tipTextView_->setBackgroundColor(ns::Color::clear());
    tipTextView_->setDrawsBackground(false);
    tipTextView_->setFont(ns::Font::systemFont(d::kFontSize));
    tipTextView_->setEditable(false);
    tipTextView_->setSelectable(false);
    tipTextView_->setAlignment(ns::TextAlignment::Left);
    addSubview(tipTextView_);
}

void KLImageTipView::updateUI()
{
    if (imageView_) {
        // When any of the three conditions fails the icon view is emptied and hidden, and
        // relayoutUI, which tests isHidden, then reserves no room for it.
        const bool show = imageShown_ && tipImage_ && tipImage_->isValid();
        imageView_->setImage(show ? tipImage_ : nullptr);
        imageView_->setHidden(!show);
    }
    if (tipTextView_)
        tipTextView_->textStorage().setAttributedString(ns::AttributedString(tipString_, getAttributPropertys()));
    relayoutUI();
}

void KLImageTipView::relayoutUI()
{
    namespace d = conf_image_tip_detail;
    const float top = d::insetOr(layoutEdge_.top, d::kDefaultTop);
    const float left = d::insetOr(layoutEdge_.left, d::kDefaultLeft);
    const float bottom = d::insetOr(layoutEdge_.bottom, d::kDefaultBottom);
    const float right = d::insetOr(layoutEdge_.right, d::kDefaultRight);

    float gap = 0, imageWidth = 0, imageHeight = 0, textX = left, contentWidth = 0, contentHeight = 0;
    if (imageShown_ && imageView_ && !imageView_->isHidden()) {
        ns::Size size = tipImage_ ? tipImage_->size() : ns::Size();
        imageWidth = static_cast<float>(size.width);
        imageHeight = static_cast<float>(size.height);
        imageView_->setFrame(ns::Rect(left, top, imageWidth, imageHeight));
        gap = d::kImageGap;
        textX = left + imageWidth + gap;
        contentWidth = imageWidth;
        contentHeight = imageHeight;
    }
    if (tipTextView_ && !tipTextView_->isHidden()) {
        // With default insets and a 16-point icon the text is 310 - 8 - 8 - 16 - 8 = 270 wide and
        // starts at 8 + 16 + 8 = 32; without an icon it is 294 wide and starts at 8.
        const float textWidth = d::kWidth - left - right - imageWidth - gap;
        // The width must be set before measuring, since usedTextHeight lays the text out at the
        // frame's width. The height given here is temporary.
        tipTextView_->setFrame(ns::Rect(0, 0, textWidth, d::kWidth));
        const float textHeight = d::usedTextHeight(*tipTextView_);
        contentWidth = imageWidth + textWidth;
        contentHeight = std::max(textHeight, imageHeight);
        // Centred against a taller icon.
        const float textY = std::ceil(top + (contentHeight - textHeight) * 0.5f);
        // Beside a 30-point icon, 16 points of text start at 12 + (30 - 16) * 0.5 = 19. Text
        // taller than the icon starts at the top inset.
        tipTextView_->setFrame(ns::Rect(textX, textY, textWidth, textHeight));
    }
    // With the text shown, the sum is 310 less the gap, so the width stays 310; only an icon
    // without text can widen the view. The height for 16 points of text and no icon is 12 + 12 +
    // 16 = 40.
    setFrameSize({std::max(d::kWidth, left + right + contentWidth), top + bottom + contentHeight});
}

void KLImageTipView::cleanUp()
{
    tipImage_.reset();
    tipString_.clear();
    imageView_.reset();
    tipTextView_.reset();
}
