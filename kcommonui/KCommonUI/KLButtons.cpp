/*
 * Draws buttons whose colours, title and image depend on their state, with an optional badge, and
 * makes round avatar images. The tracking button turns pointer events into a hover flag;
 * KLButton's setters store looks and ask for a redraw, and the getDisplay methods pick the one
 * that fits the state when it draws. Sizing and title drawing share cached title attributes and a
 * cached measurement. The avatar generators reduce a name to initials and an identifier to a fixed
 * palette colour, then draw them inside an image block.
 */
#include "KCommonUI/KLButtons.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLUtil.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/String.h"
#include "ns/TrackingArea.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kcommonui_buttons_detail {
// Badge width is 7 per byte of text plus 6, but at least the height: one digit gives 13 and is
// raised to 16, two give 20, three give 27.
constexpr double kBadgeHeight = 16;
constexpr double kBadgeMinWidth = 16;
constexpr double kBadgeCharWidth = 7;
constexpr double kDropDownArrowSize = 6;
// One line of title text, and the room widthToFit leaves around the content.
constexpr double kTitleLineHeight = 17;
// Used by widthToFit while no spacing has been set; imageTitleSpacing() answers 4 in that case.
constexpr double kFitImageGap = 10;

// A setter given what the button shows already asks for no redraw. Colours
// compare by value (two made from one hex number are the same); images by
// identity, as an image changed in place is drawn anew only when set anew
// as a copy.
bool sameColor(const ns::Ref<ns::Color>& a, const ns::Ref<ns::Color>& b)
{
    // The first test also makes two nulls equal; a null and a colour differ.
    return a == b || (a && b && a->isEqual(b.get()));
}
} // namespace kcommonui_buttons_detail

KXTrackingButton::KXTrackingButton(ns::Rect frame) : ns::Button(frame)
{
}

void KXTrackingButton::setDropDown(bool dropDown)
{
    if (dropDown_ == dropDown)
        return;
    dropDown_ = dropDown;
    setNeedsDisplay(true);
}

void KXTrackingButton::updateTrackingAreas()
{
    ns::Button::updateTrackingAreas();
    KLResetHoverTrackingArea(*this, trackingArea_);
}

void KXTrackingButton::mouseEntered(ns::Event& event)
{
    ns::Button::mouseEntered(event);
    setHovered(true);
}

void KXTrackingButton::mouseExited(ns::Event& event)
{
    ns::Button::mouseExited(event);
    setHovered(false);
}

// Does nothing unless the state changes, so a repeated enter or exit does not call the handler
// twice. The flag is stored before the handler runs, so the handler already meets the new state.
void KXTrackingButton::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    setNeedsDisplay(true);
    if (hoverHandler_)
        hoverHandler_(hovered_);
}

void KXTrackingButton::drawRect(ns::Rect dirtyRect)
{
    ns::Button::drawRect(dirtyRect);
    if (!dropDown_)
        return;
    namespace d = kcommonui_buttons_detail;
    ns::Rect b = bounds();
    // The arrow is 6 wide and 3 high, 2 in from the right edge and centred vertically. In bounds
    // of 100 by 20, x is 92 and y is 8.5: the base runs from (92, 11.5) to (98, 11.5) and the tip
    // is at (95, 8.5).
    double x = b.origin.x + b.size.width - d::kDropDownArrowSize - 2;
    double y = b.origin.y + (b.size.height - d::kDropDownArrowSize / 2) / 2;
    ns::Color::controlTextColor()->setFill();
    ns::BezierPath::withPolygon({{x, y + d::kDropDownArrowSize / 2},
                                 {x + d::kDropDownArrowSize, y + d::kDropDownArrowSize / 2},
                                 {x + d::kDropDownArrowSize / 2, y}})
        ->fill();
}

// Can be called more than once: the area is removed only while one is held. The flag is cleared
// directly instead of through setHovered, so this causes neither a redraw nor a last call to the
// handler.
void KXTrackingButton::cleanup()
{
    if (trackingArea_) {
        removeTrackingArea(trackingArea_.get());
        trackingArea_.reset();
    }
    hoverHandler_ = nullptr;
    hovered_ = false;
}

KLButton::KLButton(ns::Rect frame) : KXTrackingButton(frame)
{
    // The fill and border come from drawBackground instead.
    setBordered(false);
    // A title that does not fit keeps its beginning, the part people read.
    setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    // The badge fill used when a text badge brings no background colour of its own.
    badgeColor_ = NSColorFromHex(0xF24A4A);
}

// Changes the text alone and leaves colours, border and offsets as they are. While a badge image
// is set, drawBadge shows that and not this text.
void KLButton::setBadgeString(const std::string& badge)
{
    if (badge_ == badge)
        return;
    badge_ = badge;
    setNeedsDisplay(true);
}

// The text badge's place in the top right corner, before the offsets that drawBadge adds. For "12"
// in bounds of 100 by 30 the width is 20 and x is 80; y is 0 when flipped and 14 otherwise. An
// image badge has no text, so the result is then an empty rect.
ns::Rect KLButton::badgeRect() const
{
    if (badge_.empty())
        return {};
    namespace d = kcommonui_buttons_detail;
    double width = std::max(d::kBadgeMinWidth, d::kBadgeCharWidth * static_cast<double>(badge_.size()) + 6);
    ns::Rect b = bounds();
    double top = isFlipped() ? b.origin.y : b.origin.y + b.size.height - d::kBadgeHeight;
    return ns::Rect(b.origin.x + b.size.width - width, top, width, d::kBadgeHeight);
}

// Shows the plain number badge, dropping what an image or a custom text badge left behind. Zero
// and negative numbers hide the badge.
void KLButton::showBadgeWithNumber(int number, bool shouldLighten)
{
    if (number < 1) {
        hideBadge();
        return;
    }
    std::string text = std::to_string(number);
    // The text alone is not enough to compare: the same digits may be on show with another
    // background, border, offset or lightening.
    if (!badgeImage_ && !badgeBackground_ && !badgeBorder_ && badgeBorderWidth_ == 0 && badgeOffsetX_ == 0 &&
        badgeOffsetY_ == 0 && badgeCorner_ == 8 && badgeLightened_ == shouldLighten && badge_ == text)
        return;
    badgeImage_.reset();
    badgeBackground_.reset();
    badgeBorder_.reset();
    badgeBorderWidth_ = 0;
    badgeOffsetX_ = badgeOffsetY_ = 0;
    badgeCorner_ = 8;
    badgeLightened_ = shouldLighten;
    // Emptied first so that setBadgeString sees a change and requests the redraw even when only
    // the styling differs and the digits are the same.
    badge_.clear();
    setBadgeString(text);
}

// Clears the text and its styling, since the badge is either an image or text. A null image
// therefore leaves nothing to draw.
void KLButton::showBadgeWithImage(ns::Ref<ns::Image> image, int corner, double offsetX, double offsetY)
{
    if (badge_.empty() && !badgeBackground_ && !badgeBorder_ && badgeBorderWidth_ == 0 && !badgeLightened_ &&
        badgeImage_ == image && badgeCorner_ == corner && badgeOffsetX_ == offsetX && badgeOffsetY_ == offsetY)
        return;
    badge_.clear();
    badgeBackground_.reset();
    badgeBorder_.reset();
    badgeBorderWidth_ = 0;
    badgeLightened_ = false;
    badgeImage_ = std::move(image);
    badgeCorner_ = corner;
    badgeOffsetX_ = offsetX;
    badgeOffsetY_ = offsetY;
    setNeedsDisplay(true);
}

void KLButton::showBadgeWithAttributeString(const std::string& text, ns::Ref<ns::Color> bgColor,
                                            ns::Ref<ns::Color> borderColor, double borderWidth, int corner,
                                            double offsetX, double offsetY)
{
    namespace d = kcommonui_buttons_detail;
    // The width is compared after clamping, as it is stored: a call with -1 is kept as 0, and
    // repeating it must still match. A null bgColor makes drawBadge fall back to badgeColor_.
    if (!badgeImage_ && !badgeLightened_ && d::sameColor(badgeBackground_, bgColor) &&
        d::sameColor(badgeBorder_, borderColor) && badgeBorderWidth_ == std::max(0.0, borderWidth) &&
        badgeCorner_ == corner && badgeOffsetX_ == offsetX && badgeOffsetY_ == offsetY && badge_ == text)
        return;
    badgeImage_.reset();
    badgeLightened_ = false;
    badgeBackground_ = std::move(bgColor);
    badgeBorder_ = std::move(borderColor);
    badgeBorderWidth_ = std::max(0.0, borderWidth);
    badgeCorner_ = corner;
    badgeOffsetX_ = offsetX;
    badgeOffsetY_ = offsetY;
    badge_ = text;
    setNeedsDisplay(true);
}

// Offsets, corner and border width keep their values; each showBadge method sets them afresh
// before the next badge appears.
void KLButton::hideBadge()
{
    if (!badgeImage_ && !badgeBackground_ && !badgeBorder_ && !badgeLightened_ && badge_.empty())
        return;
    badgeImage_.reset();
    badgeBackground_.reset();
    badgeBorder_.reset();
    badgeLightened_ = false;
    setBadgeString({});
    // Needed for image badges: their text is already empty, so setBadgeString sees no change and
    // requests nothing.
    setNeedsDisplay(true);
}

void KLButton::setHorizontalAdjust(double adjust)
{
    if (adjust == horizontalAdjust_)
        return;
    horizontalAdjust_ = adjust;
    setNeedsDisplay(true);
}

void KLButton::setVerticalAdjust(double adjust)
{
    if (adjust == verticalAdjust_)
        return;
    verticalAdjust_ = adjust;
    setNeedsDisplay(true);
}

void KLButton::setTitleColor(ns::Ref<ns::Color> color)
{
    // The title is applied again either way: it may have been set plain since.
    const bool changed = !kcommonui_buttons_detail::sameColor(color, titleColor_);
    titleColor_ = std::move(color);
    applyTitleColor();
    if (changed)
        setNeedsDisplay(true);
}

// Rebuilds the button's own title from its current text with a colour attribute. Call it after
// changing titleColor_ or normalTitleColor_, as the title keeps the colour it was given.
void KLButton::applyTitleColor()
{
    std::string text = title();
    // A resting colour of its own gives way to the title colour under the pointer.
    const ns::Ref<ns::Color> colour = normalTitleColor_ && isEnabled() && !hovered() ? normalTitleColor_ : titleColor_;
    // With neither colour set, the title goes in plain, without a colour attribute.
    if (!colour) {
        setTitle(text);
        return;
    }
    ns::Dict attributes;
    attributes[ns::ForegroundColorAttributeName] = ns::Value(colour);
    setAttributedTitle(ns::AttributedString::create(text, std::move(attributes)));
}

// Appends to the base class's summary, with a space only when something precedes. The background
// is the one for the current state, and a fully transparent one is left out.
std::string KLButton::dumpSummary() const
{
    std::string summary = KXTrackingButton::dumpSummary();
    const ns::Ref<ns::Color> background = getDisplayBgColor();
    if (background && background->alphaComponent() > 0)
        summary += std::string(summary.empty() ? "" : " ") + "background=" + background->hexStringWithAlpha();
    // The number or text a person reads on the badge.
    if (!badge_.empty())
        summary += std::string(summary.empty() ? "" : " ") + "badge=" + badge_;
    return summary;
}

// The fallback of getDisplayBgColor, used in a state whose own colour is null.
void KLButton::setBackgroundColor(ns::Ref<ns::Color> color)
{
    if (kcommonui_buttons_detail::sameColor(color, background_))
        return;
    background_ = std::move(color);
    setNeedsDisplay(true);
}

void KLButton::setHoverBackgroundColor(ns::Ref<ns::Color> color)
{
    if (kcommonui_buttons_detail::sameColor(color, hoverBackground_))
        return;
    hoverBackground_ = std::move(color);
    setNeedsDisplay(true);
}

void KLButton::setNormalBackgroundColor(ns::Ref<ns::Color> color)
{
    if (kcommonui_buttons_detail::sameColor(color, normalBackground_))
        return;
    normalBackground_ = std::move(color);
    setNeedsDisplay(true);
}

void KLButton::setPressBackgoundColor(ns::Ref<ns::Color> color)
{
    if (kcommonui_buttons_detail::sameColor(color, pressBackground_))
        return;
    pressBackground_ = std::move(color);
    setNeedsDisplay(true);
}

void KLButton::setSelectBackgroundColor(ns::Ref<ns::Color> color)
{
    if (kcommonui_buttons_detail::sameColor(color, selectBackground_))
        return;
    selectBackground_ = std::move(color);
    setNeedsDisplay(true);
}

void KLButton::setDisableBackgroundColor(ns::Ref<ns::Color> color)
{
    if (kcommonui_buttons_detail::sameColor(color, disableBackground_))
        return;
    disableBackground_ = std::move(color);
    setNeedsDisplay(true);
}

void KLButton::setDisableTitleColor(ns::Ref<ns::Color> color)
{
    if (kcommonui_buttons_detail::sameColor(color, disableTitleColor_))
        return;
    disableTitleColor_ = std::move(color);
    setNeedsDisplay(true);
}

ns::Ref<KLButton> KLButton::createBorderFillBlueButton()
{
    auto button = ns::make<KLButton>();
    // The style comes first because it overwrites the border, the fills and the title colour; the
    // calls after it replace some of these. The normal fill stays the style's white.
    button->setColorStyle(1);
    button->setBorder(NSColorFromHex(0x0E71EB), 1);
    button->setHoverBackgroundColor(NSColorFromHex(0xE0F0FE));
    button->setPressBackgoundColor(NSColorFromHex(0xC0DCFF));
    button->setTitleColor(NSColorFromHex(0x0E71EB));
    return button;
}

// Replaces the fills, border, title colour and disabled title colour in one go. An index outside
// the table, such as -1 or 4, changes nothing. Title colours for resting, hover and press are not
// touched, so one set earlier still wins over the style's title colour in its state.
void KLButton::setColorStyle(int style)
{
    struct Palette {
        uint32_t title, normal, hover, pressed, disabledTitle, disabled, border;
        bool bordered, filled;
    };
    // Disabled buttons of every style fade to the same grey, so a disabled
    // primary action does not read as available.
    static constexpr Palette kPalettes[] = {
        {0xFFFFFF, 0x0E71EB, 0x2682F2, 0x0D63CF, 0xFFFFFF, 0xBDC5D1, 0, false, true},
        {0x232333, 0xFFFFFF, 0xF7F7FA, 0xEDEDF2, 0xBABACC, 0xFFFFFF, 0xBABACC, true, true},
        {0x0E71EB, 0, 0, 0, 0xBABACC, 0, 0, false, false},
        {0xFFFFFF, 0xE02828, 0xE84848, 0xC41E1E, 0xFFFFFF, 0xE8AFAF, 0, false, true},
    };
    if (style < 0 || style >= int(std::size(kPalettes)))
        return;
    colorStyle_ = style;
    const Palette& palette = kPalettes[style];
    // In a row that is not filled, the zeros stand for no fill; without this test they would be
    // painted black.
    const auto fill = [&palette](uint32_t rgb) { return palette.filled ? NSColorFromHex(rgb) : ns::Color::clear(); };
    normalBackground_ = fill(palette.normal);
    // Also stored as the fallback, so that a selected button, whose own colour is cleared below,
    // shows the normal fill.
    background_ = normalBackground_;
    hoverBackground_ = fill(palette.hover);
    pressBackground_ = fill(palette.pressed);
    selectBackground_ = nullptr;
    disableBackground_ = fill(palette.disabled);
    disableTitleColor_ = NSColorFromHex(palette.disabledTitle);
    if (palette.bordered)
        setBorder(NSColorFromHex(palette.border), 1);
    else
        setBorder(nullptr, 0);
    // The title colour last: it re-applies the title with everything above.
    setTitleColor(NSColorFromHex(palette.title));
    // The fills were assigned without their setters, and setTitleColor asks for a redraw only when
    // the colour changes. Going from style 0 to 3 keeps the white title and the missing border, so
    // nothing above would request one.
    setNeedsDisplay(true);
}

void KLButton::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    setNeedsDisplay(true);
}

void KLButton::setPressImage(ns::Ref<ns::Image> image)
{
    if (image == pressImage_)
        return;
    pressImage_ = std::move(image);
    setNeedsDisplay(true);
}

void KLButton::setHoverImage(ns::Ref<ns::Image> image)
{
    if (image == hoverImage_)
        return;
    hoverImage_ = std::move(image);
    setNeedsDisplay(true);
}

// The order is the priority: disabled, pressed, hovered, selected, resting. Pressed comes before
// hovered because the pointer is normally over a button being pressed. A state without a colour
// goes straight to background_ and not to the next state, so a pressed button without a press
// colour does not show the hover one.
ns::Ref<ns::Color> KLButton::getDisplayBgColor() const
{
    ns::Ref<ns::Color> chosen;
    if (!isEnabled())
        chosen = disableBackground_;
    else if (isHighlighted())
        chosen = pressBackground_;
    else if (hovered())
        chosen = hoverBackground_;
    else if (selected_)
        chosen = selectBackground_;
    else
        chosen = normalBackground_;
    return chosen ? chosen : background_;
}

// The same priority as the background, except that selection plays no part. A state without its
// own colour falls back to titleColor_.
ns::Ref<ns::Color> KLButton::getDisplayTitleColor() const
{
    if (!isEnabled() && disableTitleColor_)
        return disableTitleColor_;
    if (isEnabled() && isHighlighted() && pressTitleColor_)
        return pressTitleColor_;
    if (isEnabled() && !isHighlighted() && hovered() && hoverTitleColor_)
        return hoverTitleColor_;
    if (isEnabled() && !isHighlighted() && !hovered() && normalTitleColor_)
        return normalTitleColor_;
    return titleColor_;
}

// Goes through applyTitleColor, unlike the hover and press setters, because this colour can be
// part of the button's stored title.
void KLButton::setNormalTitleColor(ns::Ref<ns::Color> color)
{
    const bool changed = !kcommonui_buttons_detail::sameColor(color, normalTitleColor_);
    normalTitleColor_ = std::move(color);
    applyTitleColor();
    if (changed)
        setNeedsDisplay(true);
}

void KLButton::setHoverTitleColor(ns::Ref<ns::Color> color)
{
    if (kcommonui_buttons_detail::sameColor(color, hoverTitleColor_))
        return;
    hoverTitleColor_ = std::move(color);
    setNeedsDisplay(true);
}

void KLButton::setPressTitleColor(ns::Ref<ns::Color> color)
{
    if (kcommonui_buttons_detail::sameColor(color, pressTitleColor_))
        return;
    pressTitleColor_ = std::move(color);
    setNeedsDisplay(true);
}

// Unlike the colours, a pressed button without a press image falls through to the hover image
// while the pointer is over it. The disabled image is considered only when the button is disabled,
// and image() is the last resort.
ns::Ref<ns::Image> KLButton::getDisplayImage() const
{
    if (isEnabled()) {
        if (isHighlighted() && pressImage_)
            return pressImage_;
        if (hovered() && hoverImage_)
            return hoverImage_;
    } else if (disableImage_) {
        return disableImage_;
    }
    return image();
}

// One outline for both the fill and the border, so the two follow the same corners.
ns::Ref<ns::BezierPath> KLButton::getBezierPath() const
{
    return ns::BezierPath::withRoundedRect(bounds(), cornerRadius_, cornerRadius_);
}

// Sets the width to margins, title, image and the gap between them, keeping the height. With
// margins of 8 and 8, a title 40.2 wide, a 16 wide image and no spacing set, the result is 16 + 41
// + 16 + 10 = 83. It measures image(), not the hover or press image, so the fit does not depend on
// the pointer.
void KLButton::widthToFit()
{
    namespace d = kcommonui_buttons_detail;
    double width = leftTitleMargin_ + rightTitleMargin_;
    if (std::string text = title(); !text.empty())
        width += getTitleStringWidth();
    if (auto shown = image()) {
        width += shown->size().width;
        if (!title().empty())
            width += imageTitleSpacing_ >= 0 ? imageTitleSpacing_ : d::kFitImageGap;
    }
    setFrameSize({width, frame().size.height});
}

// Rounded up to a whole unit, so the room reserved is not a fraction short and the title is not
// truncated.
double KLButton::getTitleStringWidth() const
{
    return title().empty() ? 0 : std::ceil(displayTitleSize().width);
}

double KLButton::imageTitleSpacing() const
{
    // A negative field means that no spacing has been set.
    return imageTitleSpacing_ >= 0 ? imageTitleSpacing_ : 4;
}

void KLButton::setImageTitleSpacing(double spacing)
{
    // Clamping keeps the negative "not set" value out of reach of callers. A first call with 0
    // still counts as a change, because 0 differs from it.
    if (imageTitleSpacing_ == std::max(0.0, spacing))
        return;
    imageTitleSpacing_ = std::max(0.0, spacing);
    // The cell lays out image and title itself, so it needs the value too.
    if (ns::ButtonCell* cell = buttonCell())
        cell->setImageTitleSpacing(imageTitleSpacing_);
    invalidateIntrinsicContentSize();
    setNeedsDisplay(true);
}

// The maximum is applied last and wins when the limits conflict: a minimum of 80 with a maximum of
// 60 gives 60. A maximum of 0 or less means no upper limit.
void KLButton::widthToFitWithMinWidth(double minWidth, double maxWidth)
{
    widthToFit();
    double width = std::max(frame().size.width, minWidth);
    if (maxWidth > 0)
        width = std::min(width, maxWidth);
    setFrameSize({width, frame().size.height});
}

// Only marks the intrinsic size as stale. A frame already set by widthToFit keeps its width until
// that is called again.
void KLButton::setTitleMargins(double left, double right)
{
    leftTitleMargin_ = left;
    rightTitleMargin_ = right;
    invalidateIntrinsicContentSize();
}

void KLButton::setTitleMargins(double left, double right, double top, double bottom)
{
    topTitleMargin_ = top;
    bottomTitleMargin_ = bottom;
    // Last, as it also invalidates the size for the two margins stored here.
    setTitleMargins(left, right);
}

ns::Size KLButton::intrinsicContentSize() const
{
    // Without a title the margins do not count, and the plain view's answer is used in place of
    // the button's.
    if (title().empty())
        return ns::View::intrinsicContentSize();
    const ns::Size text = displayTitleSize();
    ns::Size size(std::ceil(text.width) + leftTitleMargin_ + rightTitleMargin_,
                  std::ceil(text.height) + topTitleMargin_ + bottomTitleMargin_);
    // An image beside the title takes room of its own, as the cell lays it
    // out; measured by the title alone, the title would be cut to fit.
    const ns::CellImagePosition position = imagePosition();
    const bool imageBeside = image() && (position == ns::CellImagePosition::ImageLeft ||
                                         position == ns::CellImagePosition::ImageRight ||
                                         position == ns::CellImagePosition::ImageLeading ||
                                         position == ns::CellImagePosition::ImageTrailing);
    // The larger of the two widths wins. With margins of 8 and 8, a title of 40 gives 56; if the
    // button reports 70 for image and title, the result is 86. The height still comes from the
    // title and its margins.
    if (imageBeside)
        size.width = std::max(size.width, ns::Button::intrinsicContentSize().width + leftTitleMargin_ + rightTitleMargin_);
    return size;
}

void KLButton::setCornerRadius(double radius)
{
    // Compared after clamping, so repeated negative values count as the stored 0.
    if (cornerRadius_ == std::max(0.0, radius))
        return;
    cornerRadius_ = std::max(0.0, radius);
    setNeedsDisplay(true);
}

// A null colour or a width of 0 means no border, as drawBackground needs both.
void KLButton::setBorder(ns::Ref<ns::Color> color, double width)
{
    if (kcommonui_buttons_detail::sameColor(color, borderColor_) && borderWidth_ == std::max(0.0, width))
        return;
    borderColor_ = std::move(color);
    borderWidth_ = std::max(0.0, width);
    setNeedsDisplay(true);
}

void KLButton::setBadgeColor(ns::Ref<ns::Color> color)
{
    if (kcommonui_buttons_detail::sameColor(color, badgeColor_))
        return;
    badgeColor_ = std::move(color);
    setNeedsDisplay(true);
}

void KLButton::drawBackground()
{
    if (auto fill = getDisplayBgColor()) {
        fill->setFill();
        getBezierPath()->fill();
    }
    // Stroked after the fill so that the fill does not cover the inner half of the line.
    if (borderColor_ && borderWidth_ > 0) {
        borderColor_->setStroke();
        auto path = getBezierPath();
        path->setLineWidth(borderWidth_);
        path->stroke();
    }
}

// Returns null when there is no colour or no font; callers then use the bare text. Otherwise the
// result is cached for the last font and colour, so a hover that changes the title colour builds a
// new set.
ns::AttributedString::SharedAttributes KLButton::displayTitleAttributes() const
{
    auto colour = getDisplayTitleColor();
    auto titleFont = font();
    if (!colour || !titleFont)
        return nullptr;
    // Fonts and colours never change: the same pair gives the same
    // attributes, so the title's measures and drawings share them.
    if (!titleAttributes_ || titleFont != titleAttributesFont_ || colour != titleAttributesColour_) {
        // Copied because the default style is shared and must not be changed for others.
        auto paragraph = ns::ParagraphStyle::defaultStyle()->copy();
        paragraph->alignment = ns::TextAlignment::Center;
        paragraph->lineBreakMode = ns::LineBreakMode::TruncatingTail;
        ns::Dict attributes;
        attributes[ns::FontAttributeName] = ns::Value(titleFont);
        attributes[ns::ForegroundColorAttributeName] = ns::Value(colour);
        attributes[ns::ParagraphStyleAttributeName] = ns::Value(paragraph);
        titleAttributes_ = ns::AttributedString::share(std::move(attributes));
        titleAttributesFont_ = std::move(titleFont);
        titleAttributesColour_ = std::move(colour);
    }
    return titleAttributes_;
}

ns::Ref<ns::AttributedString> KLButton::displayTitle() const
{
    auto attributes = displayTitleAttributes();
    if (!attributes)
        return ns::AttributedString::create(title());
    return ns::AttributedString::createSharing(title(), std::move(attributes));
}

// The size is kept together with the text and attributes it was measured for. Comparing attributes
// is enough to notice a new font or colour, since displayTitleAttributes returns the same set as
// long as both stay the same.
ns::Size KLButton::displayTitleSize() const
{
    // A layout measures every button of a form at each pass: the same text
    // with the same attributes measures the same.
    auto attributes = displayTitleAttributes();
    std::string text = title();
    if (!measuredTitleSize_ || attributes != measuredTitleAttributes_ || text != measuredTitle_) {
        measuredTitleSize_ = (attributes ? ns::AttributedString::createSharing(text, attributes)
                                         : ns::AttributedString::create(text))
                                 ->size();
        // Moved into the cache only after measuring, which still needs both.
        measuredTitle_ = std::move(text);
        measuredTitleAttributes_ = std::move(attributes);
    }
    return *measuredTitleSize_;
}

void KLButton::drawRectWithTitleOnly()
{
    namespace d = kcommonui_buttons_detail;
    if (title().empty())
        return;
    ns::Rect b = bounds();
    // A strip one line high across the full width: at a height of 30 it starts at 6.5. The
    // paragraph style centres a short title in it and cuts a long one at its end.
    displayTitle()->drawInRect(ns::Rect(0, (b.size.height - d::kTitleLineHeight) * 0.5, b.size.width, d::kTitleLineHeight));
}

void KLButton::drawRectWithImageOnly()
{
    auto shown = getDisplayImage();
    if (!shown)
        return;
    ns::Size size = shown->size();
    ns::Rect b = bounds();
    // The image keeps its own size. One larger than the button gets a negative origin and overlaps
    // equally on both sides: 24 in a width of 20 starts at -2.
    ns::Rect rect(static_cast<float>((b.size.width - size.width) * 0.5),
                  static_cast<float>((b.size.height - size.height) * 0.5), size.width, size.height);
    shown->drawInRect(rect, ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true, ns::ImageInterpolation::None);
}

// Centres image, gap and title as one group. In a width of 100, a 16 wide image, a gap of 4 and a
// title of 41 make 61, so the image starts at 19.5 and the title at 39.5. When either part is
// missing the gap is 0 and the other is centred alone.
void KLButton::drawRectWithImageLeft()
{
    namespace d = kcommonui_buttons_detail;
    ns::Rect b = bounds();
    auto shown = getDisplayImage();
    ns::Size imageSize = shown ? shown->size() : ns::Size();
    double titleWidth = title().empty() ? 0 : std::ceil(displayTitleSize().width);
    double gap = shown && titleWidth > 0 ? imageTitleSpacing() : 0;
    // The horizontal adjustment moves the whole group; the vertical one below moves only the
    // image.
    double x = (b.size.width - imageSize.width - gap - titleWidth) / 2 + horizontalAdjust_;
    if (shown) {
        ns::Rect rect(x, (b.size.height - imageSize.height) / 2 + verticalAdjust_, imageSize.width, imageSize.height);
        shown->drawInRect(rect, ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true,
                          ns::ImageInterpolation::None);
    }
    if (titleWidth > 0)
        displayTitle()->drawInRect(ns::Rect(x + imageSize.width + gap, (b.size.height - d::kTitleLineHeight) / 2,
                                            titleWidth, d::kTitleLineHeight));
}

void KLButton::drawBadge()
{
    ns::Rect b = bounds();
    // An image takes precedence over text and is drawn without fill, border or lightening.
    if (badgeImage_) {
        ns::Size size = badgeImage_->size();
        // Corner 9 is the bottom right, anything else the top right.
        const bool bottom = badgeCorner_ == 9;
        // The larger y is the bottom in flipped coordinates and the top otherwise, so the two
        // cases that need it are those where both flags agree. A 10 high image in a height of 30
        // then starts at 20, else at 0.
        double top = bottom == isFlipped() ? b.size.height - size.height : 0;
        // A positive vertical offset moves the badge down in either orientation, hence the change
        // of sign.
        ns::Rect r(b.size.width - size.width + badgeOffsetX_, top + (isFlipped() ? badgeOffsetY_ : -badgeOffsetY_),
                   size.width, size.height);
        badgeImage_->drawInRect(r);
        return;
    }
    if (badge_.empty())
        return;
    ns::Rect r = badgeRect();
    r.origin.x += badgeOffsetX_;
    r.origin.y += isFlipped() ? badgeOffsetY_ : -badgeOffsetY_;
    // With neither colour there is no badge at all, not even its text.
    ns::Ref<ns::Color> fill = badgeBackground_ ? badgeBackground_ : badgeColor_;
    if (!fill)
        return;
    // Only this local reference changes; the stored colour keeps its own alpha, and the text stays
    // fully opaque.
    if (badgeLightened_)
        fill = fill->withAlpha(0.7);
    fill->setFill();
    // Half the height of 16 gives a radius of 8: a circle at the minimum width of 16, a capsule
    // for longer text.
    auto shape = ns::BezierPath::withRoundedRect(r, r.size.height / 2, r.size.height / 2);
    shape->fill();
    if (badgeBorder_ && badgeBorderWidth_ > 0) {
        badgeBorder_->setStroke();
        shape->setLineWidth(badgeBorderWidth_);
        shape->stroke();
    }
    ns::Dict attributes;
    attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::white());
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(10));
    ns::AttributedString text(badge_, std::move(attributes));
    ns::Size size = text.size();
    text.drawAtPoint({r.origin.x + (r.size.width - size.width) / 2, r.origin.y + (r.size.height - size.height) / 2});
}

void KLButton::drawRect(ns::Rect dirtyRect)
{
    // The order is the stacking: fill and border at the back, then title, image and drop-down
    // arrow, and the badge on top.
    drawBackground();
    KXTrackingButton::drawRect(dirtyRect);
    drawBadge();
}

KLPTRoundImageView::KLPTRoundImageView(ns::Rect frame) : ns::ImageView(frame)
{
}

// The largest centred square that fits: bounds of 40 by 30 give a side of 30 starting at (5, 0).
ns::Rect KLPTRoundImageView::clipCircleRect() const
{
    ns::Rect b = bounds();
    double side = std::min(b.size.width, b.size.height);
    return ns::Rect(b.origin.x + (b.size.width - side) / 2, b.origin.y + (b.size.height - side) / 2, side, side);
}

void KLPTRoundImageView::drawRect(ns::Rect dirtyRect)
{
    // The clip must be set between saving and restoring, or it would go on limiting whatever is
    // drawn next in the same context.
    ns::GraphicsContext::saveCurrentGraphicsState();
    ns::BezierPath::withOvalInRect(clipCircleRect())->addClip();
    ns::ImageView::drawRect(dirtyRect);
    ns::GraphicsContext::restoreCurrentGraphicsState();
}

namespace {

// Avatar backgrounds, dark enough for white initials.
constexpr std::array<uint32_t, 8> kRoundImageAvatarColors = {0x4A90E2, 0x50A85A, 0xE0823D, 0x9B59B6,
                                                            0xD0465A, 0x2AA198, 0x7F8C8D, 0xB58900};

// The first code point of a UTF-8 word, as its bytes.
std::string roundImageFirstCharacter(std::string_view word)
{
    if (word.empty())
        return {};
    // Read as unsigned, since a plain char may be negative for bytes from 0x80 up and would fail
    // every test below. The tests run from high to low because a four-byte lead also passes the
    // lower limits. The lead 0xC3 gives 2 bytes.
    const auto lead = static_cast<unsigned char>(word[0]);
    size_t length = 1;
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    // A word cut off in the middle of a character yields only the bytes it has.
    return std::string(word.substr(0, std::min(length, word.size())));
}

// All separators are ASCII, and bytes of longer UTF-8 characters are 0x80 or above, so splitting
// byte by byte never cuts a character in two.
bool roundImageIsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '.' || c == '_' || c == '-' || c == '@' ||
           c == '(' || c == ')' || c == ',';
}

} // namespace

// Takes the first character of the first and last words, in upper case: "red_fox.jump" gives "RJ",
// and a single word gives one initial. A name made only of separators gives an empty string, for
// which no avatar is generated.
std::string KLPTRoundImageView::initialsOfName(const std::string& name)
{
    std::vector<std::string_view> words;
    size_t start = std::string::npos;
    const std::string_view text(name);
    for (size_t i = 0; i <= text.size(); ++i) {
        // The end of the text counts as a separator so that the last word is closed too; it is
        // tested first, which keeps text[i] within range.
        const bool separator = i == text.size() || roundImageIsSeparator(text[i]);
        if (!separator && start == std::string::npos)
            start = i;
        if (separator && start != std::string::npos) {
            words.push_back(text.substr(start, i - start));
            start = std::string::npos;
        }
    }
    if (words.empty())
        return {};
    std::string initials = roundImageFirstCharacter(words.front());
    if (words.size() > 1)
        initials += roundImageFirstCharacter(words.back());
    return ns::str::uppercase(initials);
}

// The same identifier gives the same colour each time. "a" hashes to 0xE40C292C, whose remainder
// by 8 is 4, so it gets 0xD0465A. Reordering or resizing the palette would change the colours
// identifiers already have.
ns::Ref<ns::Color> KLPTRoundImageView::colorForIdentifier(const std::string& identifier)
{
    // FNV-1a: stable across runs and machines, unlike std::hash.
    uint32_t hash = 2166136261u;
    // Unsigned bytes keep the hash the same on platforms where char is signed; the multiplication
    // wraps modulo 2^32 by design.
    for (unsigned char c : identifier) {
        hash ^= c;
        hash *= 16777619u;
    }
    return ns::Color::fromHex(kRoundImageAvatarColors[hash % kRoundImageAvatarColors.size()]);
}

ns::Ref<ns::Image> KLPTRoundImageView::generateFixedSizeImageWithName(const std::string& name, const std::string& jid)
{
    return generateFixedSizeImageWithName(name, jid, ns::Size(kGeneratedImageSide, kGeneratedImageSide));
}

// Draws white initials on a coloured disc centred in the image. Returns null when the name yields
// no initials or the size has no area, so callers must be ready for that.
ns::Ref<ns::Image> KLPTRoundImageView::generateFixedSizeImageWithName(const std::string& name, const std::string& jid,
                                                                     ns::Size imageSize)
{
    const std::string initials = initialsOfName(name);
    if (initials.empty() || imageSize.width <= 0 || imageSize.height <= 0)
        return nullptr;
    // The jid is preferred so that the colour does not change with the displayed name.
    auto background = colorForIdentifier(jid.empty() ? name : jid);
    const double side = std::min(imageSize.width, imageSize.height);
    // Everything is captured by value, so the block does not depend on this call's arguments if it
    // runs after the return.
    return ns::Image::withSize(imageSize, false, [=](const ns::Rect& r) {
        const ns::Rect circle(r.origin.x + (r.size.width - side) / 2, r.origin.y + (r.size.height - side) / 2, side,
                              side);
        background->setFill();
        ns::BezierPath::withOvalInRect(circle)->fill();
        ns::Dict attributes;
        attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::white());
        // The font grows with the disc: a side of 40 gives size 16.
        attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(std::round(side * 0.4)));
        ns::AttributedString text(initials, std::move(attributes));
        const ns::Size size = text.size();
        text.drawAtPoint({circle.origin.x + (side - size.width) / 2, circle.origin.y + (side - size.height) / 2});
        return true;
    });
}

// The string only chooses the disc's colour, by the same hash as the initials avatar.
ns::Ref<ns::Image> KLPTRoundImageView::generateImageWithIcon(const ns::Ref<ns::Image>& icon, const std::string& string,
                                                            ns::Size imageSize)
{
    return generateImageWithIcon(icon, colorForIdentifier(string), imageSize);
}

ns::Ref<ns::Image> KLPTRoundImageView::generateImageWithIcon(const ns::Ref<ns::Image>& icon, ns::Ref<ns::Color> background,
                                                            ns::Size imageSize)
{
    if (!icon || !background || imageSize.width <= 0 || imageSize.height <= 0)
        return nullptr;
    const double side = std::min(imageSize.width, imageSize.height);
    // icon is a reference parameter, but capturing by value copies the Ref itself, so the block
    // holds the image too.
    return ns::Image::withSize(imageSize, false, [=](const ns::Rect& r) {
        const ns::Rect circle(r.origin.x + (r.size.width - side) / 2, r.origin.y + (r.size.height - side) / 2, side,
                              side);
        background->setFill();
        ns::BezierPath::withOvalInRect(circle)->fill();
        // Drawn into the square around the disc whatever the icon's own size; the disc shows
        // through its transparent parts.
        icon->drawInRect(circle);
        return true;
    });
}

KLHelpButton::KLHelpButton(ns::Rect frame) : KLButton(frame)
{
    setBordered(false);
    // Only the image is shown, and this position is not among those for which intrinsicContentSize
    // reserves extra width.
    setImagePosition(ns::CellImagePosition::ImageOnly);
}
