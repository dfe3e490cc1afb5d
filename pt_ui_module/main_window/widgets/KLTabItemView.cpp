/*
 * Composes one tab button from its item's icon, title and badge and repaints it when its state
 * changes. Selection, enabled state, hover and, through the custom cell, the press highlight all
 * end in updateColor, which picks image, colour and alpha. The part views are made on first use
 * and attached when the button moves to a window, the badge only if the item has a style to show.
 * Call initWithTabItem before using any part, because the title's text and font are read only when
 * its view is made.
 */
#include "main_window/widgets/KLTabItemView.h"

#include "main_window/widgets/KLHTabView.h"
#include "main_window/widgets/KLTabItem.h"
#include "main_window/widgets/KLTabWidgets.h"
#include "main_window/widgets/KLUnreadView.h"

#include "frame/KXLoader.h"
#include "phone/KLSIPCallHelper.h"

#include "KCommonUI/KLAXHelper.h"

#include "ns/BezierPath.h"
#include "ns/Bundle.h"
#include "ns/ButtonCell.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kTabItemUnreadLabelKey = "LN_Unread_Label_14489";
constexpr const char* kTabItemNewMessageKey = "received new message";
constexpr const char* kTabItemPhoneTitleKey = "Phone";
constexpr const char* kTabItemSelectedSuffix = ", selected";
// The platform's momentary push-in button type.
constexpr int kTabItemMomentaryPushInType = 7;
constexpr double kTabItemFocusInset = 5;
constexpr double kTabItemDisabledAlpha = 0.5;

std::string tabItemLocalized(const char* key)
{
    return ns::Bundle::mainBundle()->localizedString(key);
}

// Tells its tab button when the press highlight changes, so the button can
// recolour while pressed.
class KLTabItemViewCell : public ns::ButtonCell {
public:
    // The old state is read before the base call, which overwrites it; comparing afterwards would
    // find no change. A repeated value then costs no recolouring, and a control view of another
    // class is ignored.
    void setHighlighted(bool highlighted) override
    {
        const bool changed = highlighted != isHighlighted();
        ns::ButtonCell::setHighlighted(highlighted);
        if (!changed)
            return;
        if (auto* button = dynamic_cast<KLTabItemView*>(controlView()))
            button->updateColor();
    }
};

} // namespace

KLTabItemView::KLTabItemView(ns::Rect frame) : KXTrackingButton(frame)
{
    setup();
}

void KLTabItemView::setup()
{
    // The cell goes in first because an AppKit button keeps its border, bezel and type in the
    // cell, so a cell installed after those calls would come without them.
    setCell(ns::make<KLTabItemViewCell>());
    setBordered(false);
    setTitle("");
    setBezelStyle(ns::BezelStyle::Rounded);
    setButtonType(static_cast<ns::ButtonType>(kTabItemMomentaryPushInType));
    setFocusRingType(ns::FocusRingType::Default);
    setWantsLayer(true);
}

void KLTabItemView::initWithTabItem(ns::Ref<KLTabItem> item)
{
    // Stored before setEnabled, whose override runs updateColor, and that returns early without an
    // item. The tag taken below lasts until the row arranges the button and replaces it with its
    // index.
    tabItem_ = std::move(item);
    if (!tabItem_)
        return;
    setTag(tabItem_->tag());
    setEnabled(tabItem_->enable());
    setToolTip(tabItem_->toolTip());
}

ns::ImageView* KLTabItemView::imageView()
{
    if (!imageView_) {
        imageView_ = ns::make<ns::ImageView>();
        imageView_->setImageScaling(ns::ImageScaling::None);
        imageView_->setImage(tabItem_ ? tabItem_->image() : nullptr);
    }
    return imageView_.get();
}

ns::TextField* KLTabItemView::textField()
{
    if (!textField_) {
        textField_ = ns::make<ns::TextField>(ns::Rect{});
        textField_->setSelectable(false);
        textField_->setEditable(false);
        textField_->setDrawsBackground(false);
        textField_->setBackgroundColor(ns::Color::clear());
        textField_->setBezeled(false);
        textField_->setBordered(false);
        textField_->setAlignment(ns::TextAlignment::Center);
        ns::Ref<ns::Font> font = tabItem_ ? tabItem_->font() : nullptr;
        textField_->setFont(font ? font : ns::Font::systemFont(kDefaultFontSize));
        textField_->setStringValue(tabItem_ ? tabItem_->text() : std::string());
    }
    return textField_.get();
}

KLUnreadView* KLTabItemView::unreadView()
{
    if (!unreadView_) {
        unreadView_ = ns::make<KLUnreadView>();
        unreadView_->setCornerRadius(6);
        unreadView_->setIntrinsicHeight(18);
        unreadView_->setInsetSize({12, 0});
        unreadView_->setBorderWidth(2);
        unreadView_->setBorderColor(ns::Color::white());
    }
    return unreadView_.get();
}

void KLTabItemView::setUnreadView(ns::Ref<KLUnreadView> view)
{
    if (unreadView_ && unreadView_ != view && unreadView_->superview() == this)
        unreadView_->removeFromSuperview();
    unreadView_ = std::move(view);
}

void KLTabItemView::setupUnreadView()
{
    const uint64_t style = tabItem_ ? tabItem_->effectiveStyle() : KLTabItem::kStyleNone;
    if (style != KLTabItem::kStyleNone) {
        KLUnreadView* badge = unreadView();
        if (badge->superview() != this)
            addSubview(unreadView_);
        badge->setStyle(style);
        if (style == KLTabItem::kStyleCount) {
            // A negative count is raised to 0 before the cast, since -1 as an unsigned 64-bit
            // value would read 18446744073709551615.
            badge->setUnreadCount(static_cast<uint64_t>(std::max<int64_t>(tabItem_->badgeValue(), 0)));
            badge->setBorderWidth(2);
        } else if (style == KLTabItem::kStyleRedDot) {
            badge->setBorderWidth(0);
        } else {
            badge->setBorderWidth(2);
        }
    } else if (unreadView_) {
        // Taken out of the view tree but kept in unreadView_, so a later style reuses it.
        unreadView_->removeFromSuperview();
    }
    setNeedsDisplay(true);
    setNeedsLayout(true);
}

void KLTabItemView::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    dumpDidChange();
    updateColor();
}

void KLTabItemView::setEnabled(bool enabled)
{
    KXTrackingButton::setEnabled(enabled);
    updateColor();
}

void KLTabItemView::setHovered(bool hovered)
{
    KXTrackingButton::setHovered(hovered);
    updateColor();
}

// The order of the tests sets the priority: selected, disabled, pressed, hovered, plain. A
// disabled tab under the pointer is thus grey at alpha 0.5, while a selected tab keeps its
// highlight image and full alpha even when disabled.
void KLTabItemView::updateColor()
{
    if (!tabItem_)
        return;
    ns::Ref<ns::Image> image;
    ns::Ref<ns::Color> colour;
    double alpha = 1;
    if (selected_) {
        image = tabItem_->highlightImage();
        colour = tabItem_->textHighlightColor();
    } else {
        if (!isEnabled()) {
            colour = kl_color::klGrey();
            alpha = kTabItemDisabledAlpha;
        } else if (isHighlighted()) {
            colour = kl_color::klBlue();
        } else if (hovered()) {
            colour = kl_color::klDark();
        } else {
            colour = kl_color::klGrey();
        }
        if (tabItem_->image())
            image = tabItem_->image()->tinted(colour);
    }
    imageView()->setImage(image);
    textField()->setTextColor(colour);
    // Set on every pass so that a tab enabled again, or selected, returns to alpha 1.
    setAlphaValue(alpha);
    setNeedsDisplay(true);
}

void KLTabItemView::forceUpdateUIImage()
{
    if (!tabItem_)
        return;
    auto current = tabItem_->image();
    auto updated = kl_image::kl_forceUpdateImage(current);
    // The same image back means nothing to refresh. Otherwise updateColor must come last, to put
    // the tinted or highlight version over the raw one.
    if (updated == current)
        return;
    tabItem_->setImage(updated);
    imageView()->setImage(updated);
    updateColor();
}

void KLTabItemView::setFrame(ns::Rect frame)
{
    if (frame == this->frame())
        return;
    KXTrackingButton::setFrame(frame);
    setNeedsLayout(true);
    layoutSubtreeIfNeeded();
}

// Centres a 35-point block: 20 of icon, 2 of gap, 13 of title. In bounds of 60 by 49 the icon
// lands at x 20, y 7 and the title at y 29, which leaves 7 below; rounding up keeps the icon on
// whole points.
void KLTabItemView::layout()
{
    const ns::Rect b = bounds();
    const ns::Rect image(std::ceil((b.size.width - kImageSide) / 2), std::ceil((b.size.height - kContentHeight) / 2),
                         kImageSide, kImageSide);
    imageView()->setFrame(image);
    textField()->setFrame(ns::Rect(0, image.origin.y + kImageSide + kTitleGap, b.size.width, kTitleHeight));
    if (unreadView_ && unreadView_->superview() == this) {
        const ns::Size size = unreadView_->frame().size;
        // The badge centre moves right by a quarter of its width, so a wide badge grows to both
        // sides of the icon's corner. With the icon at 20, 7 and a badge of 18 by 18, the centre
        // is 41, 11 and the origin 32, 2.
        const ns::Point centre{image.origin.x + image.size.width + std::floor(size.width / 4) - 3,
                               image.origin.y + 4};
        unreadView_->setFrameOrigin({centre.x - size.width / 2, centre.y - size.height / 2});
    }
    KXTrackingButton::layout();
}

void KLTabItemView::viewWillMoveToWindow(ns::Window* newWindow)
{
    KXTrackingButton::viewWillMoveToWindow(newWindow);
    // The accessor makes the view, so textField_ is set by the time it is added. The superview
    // test stops a second insertion when the button changes windows.
    if (textField()->superview() != this)
        addSubview(textField_);
    if (imageView()->superview() != this)
        addSubview(imageView_);
    updateColor();
    setupUnreadView();
}

ns::View* KLTabItemView::hitTest(ns::Point pointInSuperview)
{
    if (isHidden())
        return nullptr;
    // The point is in the superview's coordinates, hence the test against frame rather than
    // bounds.
    return ns::pointInRect(pointInSuperview, frame()) ? this : nullptr;
}

bool KLTabItemView::canBecomeKeyView() const
{
    return KLAXHelper::isVoiceOverOn();
}

ns::Rect KLTabItemView::focusRingMaskBounds() const
{
    return ns::insetRect(bounds(), kTabItemFocusInset, kTabItemFocusInset);
}

void KLTabItemView::drawFocusRingMask() const
{
    ns::BezierPath::fillRect(focusRingMaskBounds());
}

// Needs the row as direct superview; the third of five tabs reads "3 of 5". Without a row, a tab
// view or a match, the base label is used.
std::string KLTabItemView::accessibilityLabel() const
{
    auto* row = dynamic_cast<KLTabWidgets*>(superview());
    KLHTabView* tabView = row ? row->tabView() : nullptr;
    if (tabView && tabItem_) {
        const auto items = tabView->tabItems();
        auto it = std::find(items.begin(), items.end(), tabItem_);
        if (it != items.end())
            return std::to_string(it - items.begin() + 1) + " of " + std::to_string(items.size());
    }
    return KXTrackingButton::accessibilityLabel();
}

ns::Value KLTabItemView::accessibilityValue() const
{
    if (!tabItem_)
        return ns::Value(selected_ ? kTabItemSelectedSuffix : std::string());
    const std::string& text = tabItem_->text();
    // The phone tab is recognised by its localized title, so the item's text must be that very
    // string for the call helper's wording to apply.
    const bool isPhone = text == tabItemLocalized(kTabItemPhoneTitleKey);
    KXLoader* loader = KXLoader::sharedInstance();
    KLSIPCallHelper* sip = loader ? loader->sipCallHelper() : nullptr;
    // Each step below rebuilds the value from text instead of appending, so the last match wins:
    // red dot over badge count over phone error. Title T, badge 3 and label L give "T 3 L"; only
    // the selected suffix is added to whatever won.
    std::string value = text;
    if (tabItem_->showError() && isPhone && sip && !sip->getErrorString().empty())
        value = text + " " + sip->getErrorString();
    if (tabItem_->badgeValue() > 0) {
        std::string what = isPhone ? (sip ? sip->getUnreadVoiceString() : std::string())
                                   : tabItemLocalized(kTabItemUnreadLabelKey);
        value = text + " " + std::to_string(tabItem_->badgeValue()) + " " + what;
    }
    if (tabItem_->showRedDot())
        value = text + " " + tabItemLocalized(kTabItemNewMessageKey);
    if (selected_)
        value += kTabItemSelectedSuffix;
    return ns::Value(value);
}

std::string KLTabItemView::dumpSummary() const
{
    std::string summary = ns::dumpQuoted(tabItem_ ? tabItem_->text() : std::string());
    if (selected_)
        summary += " selected";
    if (!isEnabled())
        summary += " disabled";
    return summary;
}
