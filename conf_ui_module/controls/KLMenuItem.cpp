/*
 * Builds a menu row in one of two shapes and then drives it through null-checked parts. An init
 * call has to follow construction: initWithTitle creates the icon, title and shortcut views, while
 * initWithSeperatorLine creates none and sets a flag that layout, drawing and focus read. The
 * text, font and shortcut setters therefore take effect only between initWithTitle and cleanUp.
 * Layout takes two passes: calculateWidth measures the current texts, and relayout later places
 * the parts inside the frame the row has been given. Clicks arrive through hitTest at the row
 * itself, and didClick forwards them to the target.
 */
#include "controls/KLMenuItem.h"

#include "frame/entry/KXConfImageHelper.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"

#include <algorithm>

namespace conf_menu_item_detail {
constexpr double kItemWidth = 100;
constexpr double kItemHeight = 22;
constexpr double kSeparatorHeight = 10;
constexpr double kImageSize = 16;
constexpr double kImageX = 24;
constexpr double kImageLayoutX = 6;
constexpr double kTitleHeight = 18;
// Works out to 24 + 16 + 10 = 50, the title's place at creation; relayout later moves it to one of
// the two layout positions below.
constexpr double kTitleX = kImageX + kImageSize + 10;
// An icon laid out at 6 and 16 wide ends at 22, so it fits in the margin before a title starting
// here.
constexpr double kTitleLayoutX = 24;
constexpr double kIndentedTitleLayoutX = 13;
constexpr double kShortcutWidth = 60;
constexpr double kShortcutRightMargin = 24;
constexpr double kWidthMargin = 24;
constexpr double kTitleGap = 10;
constexpr double kSeparatorLineHeight = 2;
constexpr double kMenuFontSize = 12;
constexpr const char* kRoleDescription = "menu item";
constexpr const char* kSeparatorKey = "seperator line";

ns::Ref<ns::Color> shortcutColor()
{
    return NSColorRGBA(191, 191, 191, 1);
}

ns::Ref<ns::TextField> makeField(ns::Rect frame)
{
    auto field = ns::make<ns::TextField>(frame);
    field->setEditable(false);
    field->setSelectable(false);
    field->setBezeled(false);
    field->setBordered(false);
    field->setDrawsBackground(false);
    field->setBackgroundColor(ns::Color::clear());
    field->setFont(ns::Font::menuFont(kMenuFontSize));
    return field;
}

// The text of an attributed string with a right-aligned paragraph over its
// whole length.
ns::Ref<ns::AttributedString> rightAligned(const ns::AttributedString& text)
{
    // The change is made on a copy so that the caller's string keeps its own style. An attributed
    // string's paragraph style decides its alignment, so setting the field to right alignment does
    // not suffice for such text.
    auto copy = text.copy();
    auto paragraph = ns::ParagraphStyle::defaultStyle()->copy();
    paragraph->alignment = ns::TextAlignment::Right;
    copy->addAttribute(ns::ParagraphStyleAttributeName, ns::Value(paragraph), ns::Range{0, copy->length()});
    return copy;
}
} // namespace conf_menu_item_detail

KLMenuItem::KLMenuItem(ns::Rect frame) : KLButton(frame)
{
}

ns::Ref<KLMenuItem> KLMenuItem::separatorItem()
{
    auto item = ns::make<KLMenuItem>();
    item->initWithSeperatorLine(true);
    return item;
}

ns::Ref<KLMenuItem> KLMenuItem::checkableItem(const std::string& title, int64_t tag, ns::Object* target,
                                              const std::string& action, bool checked)
{
    auto item = ns::make<KLMenuItem>();
    if (checked) {
        // The mark serves as both normal and hover image, so the icon does not change under the
        // pointer. An unchecked item has no image and its icon view stays hidden, yet its title
        // lines up with checked ones because relayout places titles without regard to the icon.
        auto mark = KXConfImageHelper::getConfImage("menu_check_mark");
        item->initWithTitle(title, mark, mark);
    } else {
        item->initWithTitle(title);
    }
    item->setTag(tag);
    item->setTarget(target);
    item->setAction(action);
    return item;
}

void KLMenuItem::initWithSeperatorLine(bool /*flag*/)
{
    namespace d = conf_menu_item_detail;
    setFrame(ns::Rect(0, 0, d::kItemWidth, d::kSeparatorHeight));
    // From here on relayout, calculateWidth, drawRect and canBecomeKeyView take their separator
    // branch. No subviews are built, so the part accessors return null for such a row.
    isSeperatorLine_ = true;
    setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    setAccessibilityLabel(KXBundleHelper::localizedString(d::kSeparatorKey));
    setAccessibilityRoleDescription(d::kRoleDescription);
}

void KLMenuItem::initWithTitle(const std::string& title)
{
    initWithTitle(title, nullptr, nullptr);
}

void KLMenuItem::initWithTitle(const std::string& title, ns::Ref<ns::Image> image, ns::Ref<ns::Image> hoverImage)
{
    namespace d = conf_menu_item_detail;
    setFrame(ns::Rect(0, 0, d::kItemWidth, d::kItemHeight));
    setTitle(title);
    setImage(std::move(image));
    setHoverImage(std::move(hoverImage));
    // The frame, title and images must be set before this call, which reads them to build the
    // parts. setEnable comes after it because it colours the title field, which does not exist
    // earlier.
    initSubviews();
    setEnable(true);
}

void KLMenuItem::initSubviews()
{
    namespace d = conf_menu_item_detail;
    namespace mask = ns::AutoresizingMask;
    const ns::Size size = frame().size;
    // For a row 22 high this gives (22 - 18) / 2 + 2 = 4. It is only a starting position, as
    // relayout computes its own.
    const double fieldY = (size.height - d::kTitleHeight) / 2 + 2;

    imageView_ = ns::make<ns::ImageView>(ns::Rect(d::kImageX, 0, d::kImageSize, d::kImageSize));
    imageView_->setTag(kImageViewTag);
    imageView_->setImage(image());
    // Without a normal image the view is hidden, and relayout then leaves it where it is.
    imageView_->setHidden(!image());
    imageView_->setAutoresizingMask(mask::MaxXMargin);
    addSubview(imageView_);

    titleField_ = d::makeField(ns::Rect(d::kTitleX, fieldY, size.width - d::kTitleX, d::kTitleHeight));
    titleField_->setTag(kTitleFieldTag);
    titleField_->setTextColor(ns::Color::white());
    titleField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    titleField_->setStringValue(title());
    titleField_->setAutoresizingMask(mask::MaxXMargin);
    addSubview(titleField_);
    // Remembered apart from the field, whose colour turns grey while the item is disabled;
    // setEnable(true) reads it back from here.
    enabledTitleColor_ = ns::Color::white();

    shortcutField_ = d::makeField(ns::Rect(size.width - d::kShortcutWidth, fieldY, d::kShortcutWidth, d::kTitleHeight));
    shortcutField_->setTag(kShortcutFieldTag);
    shortcutField_->setTextColor(d::shortcutColor());
    shortcutField_->setAlignment(ns::TextAlignment::Right);
    shortcutField_->setHidden(true);
    shortcutField_->setAutoresizingMask(mask::MinXMargin);
    addSubview(shortcutField_);

    setAccessibilityLabel(title());
    setAccessibilityRoleDescription(d::kRoleDescription);
}

void KLMenuItem::applyTitleColorToField(ns::Ref<ns::Color> color)
{
    if (titleField_ && color)
        titleField_->setTextColor(std::move(color));
}

void KLMenuItem::setTitleColor(ns::Ref<ns::Color> color)
{
    if (!color)
        return;
    // Stored before the reference is moved into the field. A disabled item only remembers the
    // colour and stays grey until setEnable(true) applies it.
    enabledTitleColor_ = color;
    if (enable_)
        applyTitleColorToField(std::move(color));
}

void KLMenuItem::setTitleFont(ns::Ref<ns::Font> font)
{
    if (font && titleField_)
        titleField_->setFont(std::move(font));
}

void KLMenuItem::setAttributeTitle(ns::Ref<ns::AttributedString> title)
{
    if (title && titleField_)
        titleField_->setAttributedStringValue(std::move(title));
}

void KLMenuItem::setAttribuleShortcut(ns::Ref<ns::AttributedString> shortcut)
{
    if (!shortcut || !shortcutField_)
        return;
    shortcutField_->setAttributedStringValue(conf_menu_item_detail::rightAligned(*shortcut));
    // The text has to be set first, since isHasShortcut reads it back from the field. An empty
    // string thus hides the field again, and calculateWidth stops reserving room for it.
    shortcutField_->setHidden(!isHasShortcut());
}

void KLMenuItem::setShortcut(const char* shortcut, ns::Ref<ns::Font> font, ns::Ref<ns::Color> color)
{
    namespace d = conf_menu_item_detail;
    if (!shortcut || !shortcutField_)
        return;
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(font ? font : ns::Font::menuFont(d::kMenuFontSize));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(color ? color : d::shortcutColor());
    shortcutField_->setAttributedStringValue(d::rightAligned(*ns::AttributedString::create(shortcut, std::move(attributes))));
    shortcutField_->setHidden(!isHasShortcut());
}

bool KLMenuItem::isHasShortcut() const
{
    return shortcutField_ && !shortcutField_->stringValue().empty();
}

void KLMenuItem::setEnable(bool enable)
{
    enable_ = enable;
    setEnabled(enable);
    if (!enable) {
        // Goes straight to the field rather than through setTitleColor, which would overwrite the
        // remembered colour with this grey.
        applyTitleColorToField(NSColorRGBA(170, 170, 170, 1));
        return;
    }
    // Enabling again restores the colour the title had while enabled.
    applyTitleColorToField(enabledTitleColor_);
}

float KLMenuItem::calculateWidth(bool /*flag*/) const
{
    namespace d = conf_menu_item_detail;
    // Starts with the left margin. A title 80 wide without a shortcut gives 24 + 80 + 10 + 24 =
    // 138; a visible shortcut field adds its full 60, whatever its text measures, for 198. A
    // separator needs just 24, so it does not widen a menu that has titled rows.
    double width = d::kWidthMargin;
    if (isSeperatorLine_)
        return static_cast<float>(width);
    if (titleField_ && !titleField_->isHidden())
        width += titleField_->attributedStringValue()->size().width + d::kTitleGap;
    if (shortcutField_ && !shortcutField_->isHidden())
        width += shortcutField_->frame().size.width;
    return static_cast<float>(width + d::kWidthMargin);
}

void KLMenuItem::relayout(bool /*flag*/)
{
    namespace d = conf_menu_item_detail;
    if (isSeperatorLine_)
        return;
    const ns::Size size = frame().size;
    // Centres a part and shifts it by one point: a field 18 high in a row of 22 lands at (22 - 18)
    // / 2 + 1 = 3.
    auto centredY = [&](const ns::View& part) { return (size.height - part.frame().size.height) / 2 + 1; };
    if (imageView_ && !imageView_->isHidden())
        imageView_->setFrameOrigin({d::kImageLayoutX, (size.height - imageView_->frame().size.height) / 2});
    // The title runs to the shortcut, or to the right margin: the menu is
    // made as wide as its widest title needs (calculateWidth).
    double titleEnd = size.width - d::kWidthMargin;
    if (shortcutField_ && !shortcutField_->isHidden() && isHasShortcut()) {
        // In a row 198 wide the shortcut starts at 198 - 24 - 60 = 114 and the title ends at 104.
        // From 24 that leaves exactly the 80 points calculateWidth counted for the title.
        double x = size.width - d::kShortcutRightMargin - shortcutField_->frame().size.width;
        shortcutField_->setFrameOrigin({x, centredY(*shortcutField_)});
        titleEnd = x - d::kTitleGap;
    }
    if (titleField_ && !titleField_->isHidden()) {
        const double x = shouldIndent_ ? d::kIndentedTitleLayoutX : d::kTitleLayoutX;
        // A row too narrow for its margins would give a negative width, so the title shrinks to
        // zero instead.
        titleField_->setFrame(
            ns::Rect(x, centredY(*titleField_), std::max(0.0, titleEnd - x), titleField_->frame().size.height));
    }
}

bool KLMenuItem::canBecomeKeyView() const
{
    if (isSeperatorLine_ || !isEnabled())
        return false;
    return target() != nullptr && !action().empty();
}

bool KLMenuItem::acceptsFirstResponder() const
{
    return canBecomeKeyView();
}

bool KLMenuItem::isMouseHoverd() const
{
    ns::Event* event = ns::Application::shared().currentEvent();
    if (!event)
        return false;
    // The null view means the point is in window coordinates. The answer reflects where the
    // current event happened, and with no current event it is false.
    ns::Point point = convertPointFromView(event->locationInWindow(), nullptr);
    return ns::pointInRect(point, bounds());
}

void KLMenuItem::mouseEntered(ns::Event& event)
{
    KLButton::mouseEntered(event);
    // Only the view's picture changes; image() keeps the normal icon, which mouseExited puts back.
    if (imageView_ && hoverImage())
        imageView_->setImage(hoverImage());
}

void KLMenuItem::mouseExited(ns::Event& event)
{
    KLButton::mouseExited(event);
    if (imageView_ && image())
        imageView_->setImage(image());
}

ns::View* KLMenuItem::hitTest(ns::Point pointInSuperview)
{
    // The base class decides whether the point hits the row at all. A hit on the icon or a text
    // field is then reported as the row, so those parts do not take the click themselves.
    return KLButton::hitTest(pointInSuperview) ? this : nullptr;
}

void KLMenuItem::didClick()
{
    if (!isEnabled())
        return;
    // The action may close the menu and drop the last reference to this item, so the item is kept
    // alive until the call returns.
    auto protect = ns::protect(this);
    ns::Object* receiver = target();
    // Copied because the receiver may call cleanUp on the item, which empties the stored action
    // while this call is still running.
    const std::string name = action();
    if (!receiver || name.empty() || !receiver->respondsTo(name))
        return;
    auto keepReceiver = ns::protect(receiver);
    receiver->perform(name, ns::Value(self()));
}

void KLMenuItem::drawRect(ns::Rect /*dirtyRect*/)
{
    namespace d = conf_menu_item_detail;
    const ns::Rect b = bounds();
    if (isSeperatorLine_) {
        ns::Color::gray()->setFill();
        // The line spans the full width and is centred vertically: in a row 10 high it starts at
        // (10 - 2) / 2 = 4.
        ns::BezierPath::fillRect(ns::Rect(0, (b.size.height - d::kSeparatorLineHeight) / 2, b.size.width,
                                          d::kSeparatorLineHeight));
        return;
    }
    // Otherwise nothing is painted, and the panel's dark background shows through behind the text.
    if (!hovered() || !isEnabled())
        return;
    NSColorRGBA(88, 90, 92, 0.95)->setFill();
    ns::BezierPath::fillRect(b);
}

void KLMenuItem::removeParts()
{
    // The casts give the braced list a single element type. Null parts are skipped, so this also
    // works for a separator or on a second call.
    for (auto* part : {static_cast<ns::View*>(imageView_.get()), static_cast<ns::View*>(titleField_.get()),
                       static_cast<ns::View*>(shortcutField_.get())})
        if (part)
            part->removeFromSuperview();
    imageView_.reset();
    titleField_.reset();
    shortcutField_.reset();
}

void KLMenuItem::cleanUp()
{
    cleanup();
    // With target and action gone, didClick returns early and canBecomeKeyView says no, so a row
    // still on screen does nothing when clicked.
    setTarget(nullptr);
    setAction("");
    setActionHandler(nullptr);
    setTitle("");
    setImage(nullptr);
    setHoverImage(nullptr);
    extraInfo_ = ns::Value();
    removeParts();
}
