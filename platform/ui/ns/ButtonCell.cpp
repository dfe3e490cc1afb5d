/*
 * Holds a button's look and state, and measures, lays out and draws it. The button type selects
 * two sets of mask bits, which together with the state and the highlight decide whether the normal
 * or alternate title and image appear and how the bezel is filled. cellSize and layoutContent use
 * the same paddings and image positions, so a frame of the measured size has room for the content
 * that drawing then places in it. Most setters compare first and call updateControlView just on a
 * real change. The drawing methods need a current graphics context and return early without one.
 */
#include "ns/ButtonCell.h"


#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/KeyEquivalent.h"
#include "ns/String.h"
#include "ns/View.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ns {

namespace {

// What each button type highlights and shows (highlightsBy, showsStateBy).
struct ButtonTypeLook {
    ButtonType type;
    // Bits that apply while the cell is highlighted, as during a press.
    unsigned highlightsBy;
    // Bits that apply while the state is On. None keeps the On state from affecting the bezel or
    // the choice of title and image.
    unsigned showsStateBy;
};

// Also serves as a test mask in drawBezelWithFrame: a type highlighting by at least one of these
// bits gets the pressed fill. Toggle qualifies through PushIn; MomentaryChange, with Contents
// alone, keeps its bezel unchanged.
constexpr unsigned kButtonPushLook = CellMask::PushIn | CellMask::ChangeGray | CellMask::ChangeBackground;

constexpr ButtonTypeLook kButtonTypeLooks[] = {
    {ButtonType::MomentaryPushIn, kButtonPushLook, CellMask::None},
    {ButtonType::PushOnPushOff, kButtonPushLook, CellMask::ChangeGray | CellMask::ChangeBackground},
    {ButtonType::Toggle, CellMask::PushIn | CellMask::Contents, CellMask::Contents},
    {ButtonType::Switch, CellMask::Contents, CellMask::Contents},
    {ButtonType::Radio, CellMask::Contents, CellMask::Contents},
    {ButtonType::MomentaryChange, CellMask::Contents, CellMask::None},
    {ButtonType::OnOff, CellMask::ChangeBackground, CellMask::ChangeBackground},
    {ButtonType::MomentaryLight, CellMask::ChangeGray | CellMask::ChangeBackground, CellMask::None},
    {ButtonType::Accelerator, kButtonPushLook, CellMask::None},
    {ButtonType::MultiLevelAccelerator, kButtonPushLook, CellMask::None},
};

enum class ButtonBezelShape { RoundedRect, Rect, Oval, Capsule, Triangle };

struct ButtonBezelLook {
    BezelStyle style;
    ButtonBezelShape shape;
    // Read for RoundedRect alone; a capsule takes half its height instead, so its row holds 0.
    double radius;
    bool filledOnlyWhenPressed;  // recessed and inline bezels show only when on or pressed
};

// The first row is also the fallback for a style not found here, so Rounded has to stay first.
constexpr ButtonBezelLook kButtonBezelLooks[] = {
    {BezelStyle::Rounded, ButtonBezelShape::RoundedRect, 5, false},
    {BezelStyle::RegularSquare, ButtonBezelShape::Rect, 0, false},
    {BezelStyle::ThickSquare, ButtonBezelShape::Rect, 0, false},
    {BezelStyle::ThickerSquare, ButtonBezelShape::Rect, 0, false},
    {BezelStyle::Disclosure, ButtonBezelShape::Triangle, 0, false},
    {BezelStyle::ShadowlessSquare, ButtonBezelShape::Rect, 0, false},
    {BezelStyle::Circular, ButtonBezelShape::Oval, 0, false},
    {BezelStyle::TexturedSquare, ButtonBezelShape::RoundedRect, 3, false},
    {BezelStyle::HelpButton, ButtonBezelShape::Oval, 0, false},
    {BezelStyle::SmallSquare, ButtonBezelShape::Rect, 0, false},
    {BezelStyle::TexturedRounded, ButtonBezelShape::Capsule, 0, false},
    {BezelStyle::RoundRect, ButtonBezelShape::Capsule, 0, false},
    {BezelStyle::Recessed, ButtonBezelShape::Capsule, 0, true},
    {BezelStyle::RoundedDisclosure, ButtonBezelShape::RoundedRect, 5, false},
    {BezelStyle::Inline, ButtonBezelShape::Capsule, 0, true},
};

// Per control size: regular, small, mini, large.
constexpr double kPushHeight[] = {21, 18, 15, 24};
// Added on both the left and the right of a rounded bezel's content.
constexpr double kPushPadding[] = {14, 11, 9, 16};
constexpr double kMarkSize[] = {14, 12, 10, 16};
constexpr double kSquarePadding = 2;

size_t buttonSizeIndex(ControlSize size)
{
    // Guards the four-entry tables above: a control size outside 0 to 3 is measured as regular.
    const int i = int(size);
    return i >= 0 && i < 4 ? size_t(i) : 0;
}

const ButtonBezelLook& bezelLookFor(BezelStyle style)
{
    for (const auto& look : kButtonBezelLooks)
        if (look.style == style)
            return look;
    return kButtonBezelLooks[0];
}

Size buttonCeilSize(Size s)
{
    // Rounding up keeps a fractional text width from being cut short: 40.2 by 13.1 becomes 41 by
    // 14.
    return {std::ceil(s.width), std::ceil(s.height)};
}

bool buttonViewIsFlipped(const View* view)
{
    // Without a view the cell assumes y grows downwards.
    return view ? view->isFlipped() : true;
}

// Setting what a cell shows already changes nothing and asks for no redraw;
// colours compare by value, as two made from one hex number are the same.
bool sameColor(const Ref<Color>& a, const Ref<Color>& b)
{
    // The first test covers the same object and two nulls. One null against a colour falls through
    // to false, which counts as a change.
    return a == b || (a && b && a->isEqual(b.get()));
}

} // namespace

ButtonCell::ButtonCell() : ButtonCell(std::string()) {}

ButtonCell::ButtonCell(std::string title) : title_(std::move(title))
{
    // Defaults for a push button. A later change to a check box or radio alters the alignment but
    // leaves the bordered flag set, which is why the bezel and padding code tests isCheckOrRadio()
    // besides isBordered().
    Cell::setAlignment(TextAlignment::Center);
    Cell::setBordered(true);
    Cell::setLineBreakMode(LineBreakMode::TruncatingMiddle);
}

ButtonCell::ButtonCell(Ref<Image> image) : ButtonCell(std::string())
{
    setImage(std::move(image));
}

// Type and bezel ---------------------------------------------------------------------------------------------

void ButtonCell::setButtonType(ButtonType type)
{
    type_ = type;
    // A type missing from the table leaves both masks as they were, so a new ButtonType needs a
    // row.
    for (const auto& look : kButtonTypeLooks) {
        if (look.type == type) {
            highlightsBy_ = look.highlightsBy;
            showsStateBy_ = look.showsStateBy;
        }
    }
    // The title of a check box or radio starts right beside its mark; centred text would drift
    // away from it.
    if (isCheckOrRadio())
        Cell::setAlignment(TextAlignment::Natural);
    updateControlView();
}

void ButtonCell::setBezelStyle(BezelStyle style)
{
    if (style == bezelStyle_)
        return;
    bezelStyle_ = style;
    updateControlView();
}

void ButtonCell::setTransparent(bool on)
{
    if (on == transparent_)
        return;
    transparent_ = on;
    updateControlView();
}

void ButtonCell::setMouseInside(bool inside)
{
    if (inside == mouseInside_)
        return;
    mouseInside_ = inside;
    updateControlView();
}

void ButtonCell::setBezelColor(Ref<Color> color)
{
    if (sameColor(color, bezelColor_))
        return;
    bezelColor_ = std::move(color);
    updateControlView();
}

void ButtonCell::setContentTintColor(Ref<Color> color)
{
    if (sameColor(color, tintColor_))
        return;
    tintColor_ = std::move(color);
    updateControlView();
}

bool ButtonCell::isDefaultButton() const
{
    // Return alone is not enough: the accent look belongs to a bordered, rounded push button. The
    // last test is needed because check boxes keep the bordered flag from the constructor.
    return keyEquivalent_ == "\r" && bezelStyle_ == BezelStyle::Rounded && isBordered() && !isCheckOrRadio();
}

// Titles ---------------------------------------------------------------------------------------------------------

std::string ButtonCell::title() const
{
    return attributedTitle_ ? attributedTitle_->string() : title_;
}

void ButtonCell::setTitle(std::string title)
{
    // With an attributed title in place, an equal string still counts as a change, because the
    // styling has to go: setTitle("Save") over a red "Save" leaves plain text.
    if (!attributedTitle_ && title == title_)
        return;
    title_ = std::move(title);
    attributedTitle_.reset();
    updateControlView();
}

std::string ButtonCell::alternateTitle() const
{
    return attributedAlternateTitle_ ? attributedAlternateTitle_->string() : alternateTitle_;
}

void ButtonCell::setAlternateTitle(std::string title)
{
    if (!attributedAlternateTitle_ && title == alternateTitle_)
        return;
    alternateTitle_ = std::move(title);
    attributedAlternateTitle_.reset();
    updateControlView();
}

Ref<AttributedString> ButtonCell::attributedTitle() const
{
    // Hands out a copy, so that a caller editing the result cannot change the cell's title without
    // the redraw that a setter asks for.
    if (attributedTitle_)
        return attributedTitle_->copy();
    return AttributedString::createSharing(title_, sharedTextAttributes());
}

void ButtonCell::setAttributedTitle(Ref<AttributedString> title)
{
    // Two cases change nothing: a title equal to the attributed one held, and null when there is
    // neither an attributed nor a plain title. Null over a plain "Save" does go through and clears
    // it.
    if (title ? attributedTitle_ && title->isEqual(attributedTitle_.get()) : !attributedTitle_ && title_.empty())
        return;
    attributedTitle_ = title ? title->copy() : nullptr;
    // Keeps the plain string in step with the attributed one.
    title_ = attributedTitle_ ? attributedTitle_->string() : std::string();
    updateControlView();
}

Ref<AttributedString> ButtonCell::attributedAlternateTitle() const
{
    if (attributedAlternateTitle_)
        return attributedAlternateTitle_->copy();
    return AttributedString::createSharing(alternateTitle_, sharedTextAttributes());
}

void ButtonCell::setAttributedAlternateTitle(Ref<AttributedString> title)
{
    // Same rule as for the main title: equal styled text, or null with nothing to clear, is no
    // change.
    if (title ? attributedAlternateTitle_ && title->isEqual(attributedAlternateTitle_.get())
              : !attributedAlternateTitle_ && alternateTitle_.empty())
        return;
    attributedAlternateTitle_ = title ? title->copy() : nullptr;
    alternateTitle_ = attributedAlternateTitle_ ? attributedAlternateTitle_->string() : std::string();
    updateControlView();
}

Ref<Color> ButtonCell::textColorForDrawing() const
{
    // The order sets the priority. Disabled comes before the tint, so a tinted button still greys
    // out, and the tint comes before the default button's own text colour.
    if (!isEnabled())
        return Color::system("disabledControlTextColor");
    if (tintColor_)
        return tintColor_;
    if (isDefaultButton())
        return Color::system("alternateSelectedControlTextColor");
    return Color::controlTextColor();
}

// Images ---------------------------------------------------------------------------------------------------------

void ButtonCell::setAlternateImage(Ref<Image> image)
{
    // Images compare by identity, unlike the colours: another object with the same picture counts
    // as a change.
    if (image == alternateImage_)
        return;
    alternateImage_ = std::move(image);
    updateControlView();
}

void ButtonCell::setImagePosition(CellImagePosition position)
{
    if (position == imagePosition_)
        return;
    imagePosition_ = position;
    updateControlView();
}

void ButtonCell::setImageScaling(ImageScaling scaling)
{
    if (scaling == imageScaling_)
        return;
    imageScaling_ = scaling;
    updateControlView();
}

CellImagePosition ButtonCell::effectiveImagePosition() const
{
    // Layout and drawing go by this result, not by imagePosition_. It is NoImage exactly when
    // there is no image to draw; an image set while the position is still NoImage goes left of the
    // title, or stands alone if the title is empty.
    if (!imageToDraw())
        return CellImagePosition::NoImage;
    if (imagePosition_ != CellImagePosition::NoImage)
        return imagePosition_;
    return title().empty() ? CellImagePosition::ImageOnly : CellImagePosition::ImageLeft;
}

bool ButtonCell::showsAlternateTitle() const
{
    // The Contents bit must be in the mask that matches the condition. A Toggle that is on shows
    // its alternate title; a PushOnPushOff that is on does not, as its state bits lack Contents.
    // The mixed state does not count as on.
    const bool alternate = ((showsStateBy_ & CellMask::Contents) && state() == ControlStateValue::On) ||
                           ((highlightsBy_ & CellMask::Contents) && isHighlighted());
    return alternate && !isCheckOrRadio() && !alternateTitle().empty();
}

Ref<AttributedString> ButtonCell::titleToDraw() const
{
    return showsAlternateTitle() ? attributedAlternateTitle() : attributedTitle();
}

Size ButtonCell::titleSizeToDraw() const
{
    const bool alternate = showsAlternateTitle();
    const bool keeps = keepsMeasuredSize();
    // One measured size is kept, together with which title it belongs to. A state change or a
    // press can switch titles without a setter running, so a size taken for the other title must
    // not be reused.
    if (keeps && measuredTitleSize_ && measuredAlternateTitle_ == alternate)
        return *measuredTitleSize_;
    auto title = alternate ? attributedAlternateTitle() : attributedTitle();
    // An empty title counts as zero by zero instead of a blank line's height, which lets the
    // layout drop the spacing beside it.
    const Size size = title->length() > 0 ? buttonCeilSize(title->size()) : Size{};
    if (keeps) {
        measuredTitleSize_ = size;
        measuredAlternateTitle_ = alternate;
    }
    return size;
}

void ButtonCell::forgetMeasuredSize() const
{
    // The title size has to go together with whatever the base class keeps, or the two would
    // describe different contents.
    ActionCell::forgetMeasuredSize();
    measuredTitleSize_.reset();
}

Ref<Image> ButtonCell::imageToDraw() const
{
    // The same test as for the alternate title but without excluding check boxes and radios, so a
    // custom mark can have its own picture for on. Without an alternate image the normal one
    // stays.
    const bool alternate = ((showsStateBy_ & CellMask::Contents) && state() == ControlStateValue::On) ||
                           ((highlightsBy_ & CellMask::Contents) && isHighlighted());
    if (alternate && alternateImage_)
        return alternateImage_;
    return image();
}

// Key equivalent ----------------------------------------------------------------------------------------------------

void ButtonCell::setKeyEquivalent(std::string key)
{
    if (key == keyEquivalent_)
        return;
    keyEquivalent_ = std::move(key);
    updateControlView();
}

bool ButtonCell::matchesKeyEquivalent(const Event& event) const
{
    return keyEquivalentMatches(keyEquivalent_, keyModifiers_, event);
}

// State ---------------------------------------------------------------------------------------------------------------

void ButtonCell::setObjectValue(Value value)
{
    // Clamping in 64 bits before narrowing stops a large number from wrapping into another state:
    // 4294967296 becomes 1, where a cast to a 32-bit int would give 0.
    setState(int(std::clamp<int64_t>(value.toInt64(), -1, 1)));
}

int ButtonCell::nextState() const
{
    // Clicks can turn a radio button on but not off; that happens when another of its group is
    // turned on.
    if (type_ == ButtonType::Radio)
        return ControlStateValue::On;
    return Cell::nextState();
}

// Geometry --------------------------------------------------------------------------------------------------------------

void ButtonCell::setImageTitleSpacing(double spacing)
{
    // Compares the clamped value, so setting -3 when the spacing is already 0 changes nothing.
    if (std::max(0.0, spacing) == imageTitleSpacing_)
        return;
    imageTitleSpacing_ = std::max(0.0, spacing);
    if (View* view = controlView())
        view->setNeedsDisplay(true);
}

double ButtonCell::markSize() const
{
    return kMarkSize[buttonSizeIndex(controlSize())];
}

double ButtonCell::borderInset() const
{
    return 0;
}

Size ButtonCell::cellSize() const
{
    const Size titleSize = titleSizeToDraw();
    if (isCheckOrRadio()) {
        auto custom = imageToDraw();
        const Size mark = custom ? custom->size() : Size{markSize(), markSize()};
        // The spacing counts just when there is a title. A regular check box with a 41 by 14 title
        // and a spacing of 4 measures 14 + 4 + 41 = 59 wide and 14 high.
        const double width = mark.width + (titleSize.width > 0 ? imageTitleSpacing_ + titleSize.width : 0);
        return {width, std::max(mark.height, titleSize.height)};
    }
    auto image = imageToDraw();
    const CellImagePosition position = effectiveImagePosition();
    // Measures the image at its own size; scaling happens later, in layoutContent, once there is a
    // frame to fit.
    const Size imageSize = image && position != CellImagePosition::NoImage ? image->size() : Size{};
    // Spacing is added just when both parts have some width, so an empty title or image leaves no
    // stray gap.
    const bool both = imageSize.width > 0 && titleSize.width > 0;
    Size content;
    switch (position) {
    case CellImagePosition::NoImage:
        content = titleSize;
        break;
    case CellImagePosition::ImageOnly:
        content = imageSize;
        break;
    case CellImagePosition::ImageOverlaps:
        content = {std::max(imageSize.width, titleSize.width), std::max(imageSize.height, titleSize.height)};
        break;
    case CellImagePosition::ImageLeft:
    case CellImagePosition::ImageRight:
    case CellImagePosition::ImageLeading:
    case CellImagePosition::ImageTrailing:
        content = {imageSize.width + (both ? imageTitleSpacing_ : 0) + titleSize.width,
                   std::max(imageSize.height, titleSize.height)};
        break;
    case CellImagePosition::ImageAbove:
    case CellImagePosition::ImageBelow:
        content = {std::max(imageSize.width, titleSize.width),
                   imageSize.height + (both ? imageTitleSpacing_ : 0) + titleSize.height};
        break;
    }
    if (!isBordered() || transparent_)
        return content;
    const size_t index = buttonSizeIndex(controlSize());
    // A rounded bezel has a minimum height. At regular size, 41 by 14 content gives 41 + 28 = 69
    // wide and max(21, 18) = 21 high; content 20 high would raise it to 24.
    if (bezelStyle_ == BezelStyle::Rounded)
        return {content.width + 2 * kPushPadding[index], std::max(kPushHeight[index], content.height + 4)};
    return {content.width + 2 * kSquarePadding, content.height + 2 * kSquarePadding};
}

Rect ButtonCell::drawingRectForBounds(Rect bounds) const
{
    // These cases and the insets below must match cellSize, or a button sized to fit would not
    // have room for its content. A 69-wide regular rounded button gives 41 back.
    if (!isBordered() || transparent_ || isCheckOrRadio())
        return bounds;
    // The height is not inset here, as the content is centred vertically within it.
    if (bezelStyle_ == BezelStyle::Rounded)
        return insetRect(bounds, kPushPadding[buttonSizeIndex(controlSize())], 0);
    return insetRect(bounds, kSquarePadding, kSquarePadding);
}

void ButtonCell::layoutContent(Rect bounds, Rect* imageRect, Rect* titleRect) const
{
    // The two results set up below already suit a cell without an image: the title gets the whole
    // inner rectangle and the image an empty one. The branches that follow overwrite what differs.
    const Rect inner = drawingRectForBounds(bounds);
    const Size titleSize = titleSizeToDraw();
    const bool flipped = buttonViewIsFlipped(controlView());
    *imageRect = Rect(inner.origin, Size{});
    *titleRect = inner;

    if (isCheckOrRadio()) {
        auto custom = imageToDraw();
        const Size mark = custom ? scaledImageSize(custom->size(), inner.size, imageScaling_)
                                 : Size{markSize(), markSize()};
        // Here imagePosition_ chooses the side of the mark; any value other than right or trailing
        // puts it on the left. In a 100 by 18 rectangle at the origin, with a 14-point mark and a
        // spacing of 4, the mark lands at (0, 2) and the title gets x 18, width 82.
        const bool markRight =
            imagePosition_ == CellImagePosition::ImageRight || imagePosition_ == CellImagePosition::ImageTrailing;
        const double markX = markRight ? maxX(inner) - mark.width : inner.origin.x;
        *imageRect = Rect(markX, std::floor(midY(inner) - mark.height / 2), mark.width, mark.height);
        const double titleX = markRight ? inner.origin.x : inner.origin.x + mark.width + imageTitleSpacing_;
        *titleRect = Rect(titleX, inner.origin.y, std::max(0.0, inner.size.width - mark.width - imageTitleSpacing_),
                          inner.size.height);
        return;
    }

    auto image = imageToDraw();
    const CellImagePosition position = effectiveImagePosition();
    // Past this return the image is known to be non-null, because effectiveImagePosition gives
    // another value just when imageToDraw has something.
    if (position == CellImagePosition::NoImage)
        return;
    const Size imageSize = scaledImageSize(image->size(), inner.size, imageScaling_);
    auto centred = [&](Size s) {
        return Rect(midX(inner) - s.width / 2, midY(inner) - s.height / 2, s.width, s.height);
    };
    switch (position) {
    case CellImagePosition::NoImage:
        return;
    // The empty title rectangle is what keeps drawInteriorWithFrame from drawing a title here.
    case CellImagePosition::ImageOnly:
        *imageRect = centred(imageSize);
        *titleRect = Rect(inner.origin, Size{});
        return;
    case CellImagePosition::ImageOverlaps:
        *imageRect = centred(imageSize);
        return;
    case CellImagePosition::ImageLeft:
    case CellImagePosition::ImageLeading:
    case CellImagePosition::ImageRight:
    case CellImagePosition::ImageTrailing: {
        const bool imageFirst =
            position == CellImagePosition::ImageLeft || position == CellImagePosition::ImageLeading;
        const double gap = titleSize.width > 0 ? imageTitleSpacing_ : 0;
        const double group = imageSize.width + gap + titleSize.width;
        double start = inner.origin.x;
        // Image, gap and title are placed as one group. In an inner width of 100, an image of 16,
        // a gap of 4 and a title of 30 make 50, so a centred group starts at 25. A group too wide
        // for the space starts at the left edge instead of going negative.
        if (alignment() == TextAlignment::Center || imageHugsTitle_)
            start = std::max(inner.origin.x, midX(inner) - group / 2);
        else if (alignment() == TextAlignment::Right)
            start = std::max(inner.origin.x, maxX(inner) - group);
        const double imageY = midY(inner) - imageSize.height / 2;
        // The width left after the image and gap, 100 - 25 - 16 - 4 = 55 in that example. A title
        // after the image gets all of it; one before the image takes at most its measured width.
        const double room = std::max(0.0, maxX(inner) - start - imageSize.width - gap);
        if (imageFirst) {
            *imageRect = Rect(start, imageY, imageSize.width, imageSize.height);
            *titleRect = Rect(start + imageSize.width + gap, inner.origin.y, room, inner.size.height);
        } else {
            // Limiting the title to the room lets it shrink before the image is pushed past the
            // right edge. In the example it keeps 30, and the image starts at 25 + 30 + 4 = 59.
            const double titleWidth = std::min(titleSize.width, room);
            *titleRect = Rect(start, inner.origin.y, titleWidth, inner.size.height);
            *imageRect = Rect(start + titleWidth + gap, imageY, imageSize.width, imageSize.height);
        }
        return;
    }
    case CellImagePosition::ImageAbove:
    case CellImagePosition::ImageBelow: {
        const double gap = titleSize.height > 0 ? imageTitleSpacing_ : 0;
        const double group = imageSize.height + gap + titleSize.height;
        // The upper edge of the centred group in the view's own direction. With an inner height of
        // 60 from y 0 and 32 + 4 + 14 = 50 of content, the slack above is 5, so top is 5 when
        // flipped and 55 when not.
        const double top = flipped ? inner.origin.y + std::max(0.0, (inner.size.height - group) / 2)
                                   : maxY(inner) - std::max(0.0, (inner.size.height - group) / 2);
        // In flipped coordinates "above" is the smaller y.
        const bool imageOnTop = position == CellImagePosition::ImageAbove;
        const double imageX = midX(inner) - imageSize.width / 2;
        if (flipped) {
            const double imageY = imageOnTop ? top : top + titleSize.height + gap;
            const double titleY = imageOnTop ? top + imageSize.height + gap : top;
            *imageRect = Rect(imageX, imageY, imageSize.width, imageSize.height);
            *titleRect = Rect(inner.origin.x, titleY, inner.size.width, titleSize.height);
        } else {
            // A rectangle's origin is its lower edge here, so its own height is subtracted too.
            // From top 55, an image above goes to y 23 and its title to y 5.
            const double imageY = imageOnTop ? top - imageSize.height : top - titleSize.height - gap - imageSize.height;
            const double titleY = imageOnTop ? top - imageSize.height - gap - titleSize.height : top - titleSize.height;
            *imageRect = Rect(imageX, imageY, imageSize.width, imageSize.height);
            *titleRect = Rect(inner.origin.x, titleY, inner.size.width, titleSize.height);
        }
        return;
    }
    }
}

Rect ButtonCell::titleRectForBounds(Rect bounds) const
{
    Rect image, title;
    // Takes the title rectangle from the same layout that drawing uses, so the two agree.
    layoutContent(bounds, &image, &title);
    return title;
}

Rect ButtonCell::imageRectForBounds(Rect bounds) const
{
    Rect image, title;
    layoutContent(bounds, &image, &title);
    return image;
}

// Drawing ----------------------------------------------------------------------------------------------------------------

void ButtonCell::drawWithFrame(Rect frame, View* view)
{
    auto* context = GraphicsContext::current();
    // A transparent cell draws neither bezel nor content.
    if (!context || transparent_)
        return;
    // With the border limited to hover, the bezel waits for the pointer while the title and image
    // are drawn regardless.
    const bool bezelShown = isBordered() && !isCheckOrRadio() && (!borderOnlyInside_ || mouseInside_);
    if (bezelShown)
        drawBezelWithFrame(frame, view);
    drawInteriorWithFrame(frame, view);
}

void ButtonCell::drawBezelWithFrame(Rect frame, View*)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    const ButtonBezelLook& look = bezelLookFor(bezelStyle_);
    const bool pressed = isHighlighted() && (highlightsBy_ & (kButtonPushLook));
    const bool on = state() == ControlStateValue::On &&
                    (showsStateBy_ & (CellMask::ChangeGray | CellMask::ChangeBackground));
    // Recessed and inline bezels are drawn just while pressed or on; at rest the content stands
    // alone.
    if (look.filledOnlyWhenPressed && !pressed && !on)
        return;
    // The half-point inset centres the 1-point outline inside the frame, so its outer half is not
    // cut off at the edge.
    const Rect r = insetRect(frame, 0.5, 0.5);
    Ref<BezierPath> path;
    switch (look.shape) {
    case ButtonBezelShape::RoundedRect:
        path = BezierPath::withRoundedRect(r, look.radius, look.radius);
        break;
    case ButtonBezelShape::Rect:
        path = BezierPath::withRect(r);
        break;
    case ButtonBezelShape::Oval: {
        // The shorter side gives a centred circle even in an oblong frame.
        const double side = std::min(r.size.width, r.size.height);
        path = BezierPath::withOvalInRect(Rect(midX(r) - side / 2, midY(r) - side / 2, side, side));
        break;
    }
    case ButtonBezelShape::Capsule:
        path = BezierPath::withRoundedRect(r, r.size.height / 2, r.size.height / 2);
        break;
    case ButtonBezelShape::Triangle: {
        // In a 20 by 20 rectangle the side is 12. Off, the tip lies 4 to the right of the centre;
        // on, it lies 4 towards larger y, which is down in a flipped view.
        const double side = std::min(r.size.width, r.size.height) * 0.6;
        const Point c = center(r);
        path = on ? BezierPath::withPolygon({{c.x - side / 2, c.y - side / 4}, {c.x + side / 2, c.y - side / 4},
                                             {c.x, c.y + side / 3}})
                  : BezierPath::withPolygon({{c.x - side / 4, c.y - side / 2}, {c.x - side / 4, c.y + side / 2},
                                             {c.x + side / 3, c.y}});
        context->setFillColor(isEnabled() ? Color::secondaryLabelColor() : Color::system("tertiaryLabelColor"));
        context->fillPath(*path);
        // A disclosure triangle has no bezel behind it, so the fill and outline below are skipped.
        return;
    }
    }
    // Later assignments win: pressed over on, on over the default button's accent, and that over a
    // custom or standard bezel colour. A disabled default button skips the accent.
    Ref<Color> fill = bezelColor_ ? bezelColor_ : Color::controlColor();
    if (isDefaultButton() && isEnabled())
        fill = Color::controlAccentColor();
    if (on)
        fill = Color::selectedControlColor();
    if (pressed)
        fill = isDefaultButton() ? Color::system("alternateSelectedControlColor") : Color::system("gridColor");
    // The alpha and colours set below must not carry over to the title and image, which are drawn
    // next.
    context->saveGraphicsState();
    if (!isEnabled())
        context->setAlpha(0.5);
    context->setFillColor(fill);
    context->fillPath(*path);
    if (!look.filledOnlyWhenPressed) {
        path->setLineWidth(1);
        context->setStrokeColor(Color::separatorColor());
        context->strokePath(*path);
    }
    context->restoreGraphicsState();
}

void ButtonCell::drawInteriorWithFrame(Rect frame, View* view)
{
    if (!GraphicsContext::current())
        return;
    Rect imageRect, titleRect;
    layoutContent(frame, &imageRect, &titleRect);
    auto image = imageToDraw();
    // A check box or radio calls drawImage even with a null image, because that is where its
    // standard mark is drawn.
    if (isCheckOrRadio())
        drawImage(image, imageRect, view);
    else if (image && effectiveImagePosition() != CellImagePosition::NoImage)
        drawImage(image, imageRect, view);
    auto title = titleToDraw();
    if (title->length() > 0 && !isEmpty(titleRect))
        drawTitle(title, titleRect, view);
}

void ButtonCell::drawImage(Ref<Image> image, Rect frame, View* view)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    if (image) {
        // The image of a disabled button is drawn at half strength unless imageDimsWhenDisabled_
        // is off.
        const double fraction = !isEnabled() && imageDimsWhenDisabled_ ? 0.5 : 1.0;
        image->drawInRect(frame, Rect(), CompositingOperation::SourceOver, fraction, true, std::nullopt);
        return;
    }
    // Without an image, just check boxes and radios have something left to draw.
    if (!isCheckOrRadio())
        return;
    // The mark of a check box or radio button.
    const bool flipped = buttonViewIsFlipped(view ? view : controlView());
    const Rect r = insetRect(frame, 0.5, 0.5);
    // Mixed counts as marked, so it gets the accent fill like On.
    const bool marked = state() != ControlStateValue::Off;
    // y of a point t of the way down from the top of r.
    auto down = [&](double t) { return flipped ? r.origin.y + t * r.size.height : maxY(r) - t * r.size.height; };
    context->saveGraphicsState();
    if (!isEnabled())
        context->setAlpha(0.5);
    Ref<BezierPath> box = type_ == ButtonType::Radio ? BezierPath::withOvalInRect(r)
                                                     : BezierPath::withRoundedRect(r, 3, 3);
    Ref<Color> fill = marked ? Color::controlAccentColor() : Color::controlColor();
    // A press replaces the fill but keeps the distinction between marked and unmarked.
    if (isHighlighted())
        fill = marked ? Color::system("alternateSelectedControlColor") : Color::system("gridColor");
    context->setFillColor(fill);
    context->fillPath(*box);
    if (!marked) {
        box->setLineWidth(1);
        context->setStrokeColor(Color::separatorColor());
        context->strokePath(*box);
    } else if (type_ == ButtonType::Radio) {
        // Two fifths of the inset width: a 14-point mark leaves 13, so the dot is 5.2 across.
        const double dot = r.size.width * 0.4;
        context->setFillColor(Color::white());
        context->fillPath(*BezierPath::withOvalInRect(Rect(midX(r) - dot / 2, midY(r) - dot / 2, dot, dot)));
    } else {
        auto mark = BezierPath::create();
        // Mixed is a level dash through the middle, which looks the same in either y direction and
        // so does not need down().
        if (state() == ControlStateValue::Mixed) {
            mark->moveTo({r.origin.x + 0.25 * r.size.width, midY(r)});
            mark->lineTo({r.origin.x + 0.75 * r.size.width, midY(r)});
        } else {
            // The tick goes down to a low corner and up to the right, so its y values depend on
            // the flip. For a 14-point mark at the origin of a flipped view the points are (3.75,
            // 7), (5.96, 9.6) and (10.25, 4.4).
            mark->moveTo({r.origin.x + 0.25 * r.size.width, down(0.5)});
            mark->lineTo({r.origin.x + 0.42 * r.size.width, down(0.7)});
            mark->lineTo({r.origin.x + 0.75 * r.size.width, down(0.3)});
        }
        mark->setLineWidth(2);
        mark->setLineCapStyle(LineCap::Round);
        mark->setLineJoinStyle(LineJoin::Round);
        context->setStrokeColor(Color::white());
        context->strokePath(*mark);
    }
    context->restoreGraphicsState();
}

Rect ButtonCell::drawTitle(Ref<AttributedString> title, Rect frame, View*)
{
    if (!title || title->length() == 0)
        return Rect(frame.origin, Size{});
    // Runs without a paragraph style of their own follow the cell: a push
    // button's attributed title (given for its colour or font) stays centred.
    std::vector<Range> unstyled;
    // Ranges are collected first and styled afterwards, so the text is not changed while it is
    // being enumerated.
    title->enumerateAttribute(ParagraphStyleAttributeName, Range{0, title->length()},
                              [&](const Value& style, Range range, bool&) {
                                  if (style.isNil())
                                      unstyled.push_back(range);
                              });
    // A title styled throughout draws as it is (the drawing keeps a copy).
    Ref<AttributedString> styled = title;
    if (!unstyled.empty()) {
        // The added style goes on a copy, leaving the title passed in as the caller had it.
        styled = title->copy();
        const auto cellAttributes = sharedTextAttributes();
        const auto found = cellAttributes->find(ParagraphStyleAttributeName);
        const Value cellStyle = found == cellAttributes->end() ? Value() : found->second;
        for (const Range& range : unstyled)
            styled->addAttribute(ParagraphStyleAttributeName, cellStyle, range);
    }
    // Text taller than the frame is limited to the frame's height. Otherwise it is centred, with y
    // rounded down to a whole point: 14-high text in a 21-high frame at y 0 starts at 3.
    const double height = std::min(std::ceil(styled->size().height), frame.size.height);
    const Rect rect(frame.origin.x, std::floor(midY(frame) - height / 2), frame.size.width, height);
    styled->drawWithRect(rect, StringDrawingUsesLineFragmentOrigin);
    return rect;
}

// Accessibility -----------------------------------------------------------------------------------------------------------

std::string ButtonCell::accessibilityRole() const
{
    // Check boxes and radios have roles of their own; the other types, including those that stay
    // on, report as plain buttons.
    if (type_ == ButtonType::Switch)
        return "AXCheckBox";
    if (type_ == ButtonType::Radio)
        return "AXRadioButton";
    return "AXButton";
}

std::string ButtonCell::accessibilityRoleDescription() const
{
    if (type_ == ButtonType::Switch)
        return "checkbox";
    if (type_ == ButtonType::Radio)
        return "radio button";
    return "button";
}

Value ButtonCell::accessibilityValue() const
{
    // Types that do not keep a state return an empty Value instead of a misleading "off".
    if (changesStateOnClick())
        return Value(int64_t(state()));
    return Value();
}

std::string ButtonCell::description() const
{
    return "<" + className() + " \"" + title() + "\" state=" + std::to_string(state()) + ">";
}

} // namespace ns
