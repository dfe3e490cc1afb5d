/*
 * A push button, check box or help button for alerts, drawn and sized by its kind. The mouse and
 * the key equivalent both lead to performClick, the one place that counts the click, toggles a
 * check box and calls the action handler. A disabled or hidden button does nothing there.
 */
#include "ns/AlertButton.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/KeyEquivalent.h"

#include <algorithm>
#include <cmath>

namespace ns {

namespace {

constexpr double kAlertButtonFontSize = 13;
constexpr double kAlertButtonPadding = 14;   // each side of a push button's title
constexpr double kAlertButtonBoxSize = 14;   // the check box's square
constexpr double kAlertButtonBoxGap = 6;     // between the square and the title

Ref<AttributedString> alertButtonTitle(const std::string& title)
{
    return AttributedString::create(title, Dict{{FontAttributeName, Value(Font::systemFont(kAlertButtonFontSize))}});
}

} // namespace

AlertButton::AlertButton(Kind kind, std::string title) : View(Rect()), kind_(kind), title_(std::move(title))
{
    // Starts at its fitting size, so that layout can place it by its frame.
    setFrameSize(fittingSize());
}

std::string AlertButton::className() const
{
    switch (kind_) {
    case Kind::CheckBox:
        return "AlertCheckBox";
    case Kind::Help:
        return "AlertHelpButton";
    case Kind::Push:
        break;
    }
    return "AlertButton";
}

Size AlertButton::fittingSize() const
{
    double text = std::ceil(Font::systemFont(kAlertButtonFontSize)->widthOfString(title_));
    switch (kind_) {
    case Kind::CheckBox:
        return {kAlertButtonBoxSize + kAlertButtonBoxGap + text, kCheckBoxHeight};
    case Kind::Help:
        return {kHelpSize, kHelpSize};
    case Kind::Push:
        break;
    }
    // A title 50 wide needs 50 + 2 * 14 = 78; shorter titles fall back to kPushMinWidth.
    return {std::max(kPushMinWidth, text + 2 * kAlertButtonPadding), kPushHeight};
}

void AlertButton::performClick()
{
    if (!enabled_ || isHiddenOrHasHiddenAncestor())
        return;
    // The handler may drop the last other reference to this button, for example by releasing its
    // alert.
    auto keep = self();
    ++clicks_;
    // Toggled before the handler is called, so the handler reads the new state.
    if (kind_ == Kind::CheckBox)
        state_ = state_ == 0 ? 1 : 0;
    if (handler_) {
        // Calls a copy: a handler that sets another one would otherwise destroy the function that
        // is running.
        auto handler = handler_;
        handler(this);
    }
}

// True only when the key matched and the click was made; false leaves the key to other views.
bool AlertButton::performKeyEquivalent(Event& event)
{
    if (!enabled_ || isHiddenOrHasHiddenAncestor())
        return false;
    if (!keyEquivalentMatches(keyEquivalent_, keyModifiers_, event))
        return false;
    performClick();
    return true;
}

void AlertButton::mouseDown(Event&)
{
    // A disabled button is not armed, so the release that follows does nothing.
    pressed_ = enabled_;
}

void AlertButton::mouseUp(Event& event)
{
    // The press is over wherever the release falls, so it is cleared before any return. A release
    // outside the bounds cancels the click.
    bool wasPressed = pressed_;
    pressed_ = false;
    if (!wasPressed || !superview())
        return;
    Point p = convertPointFromView(event.locationInWindow(), nullptr);
    if (mouseInRect(p, bounds()))
        performClick();
}

void AlertButton::drawRect(Rect)
{
    Rect b = bounds();
    auto title = alertButtonTitle(title_);
    if (kind_ == Kind::CheckBox) {
        Rect box(b.origin.x, b.origin.y + (b.size.height - kAlertButtonBoxSize) / 2, kAlertButtonBoxSize,
                 kAlertButtonBoxSize);
        Color::controlColor()->setFill();
        BezierPath::withRoundedRect(box, 3, 3)->fill();
        // The accent colour is painted over the plain box; it is the only sign of the checked
        // state.
        if (state_ != 0) {
            Color::controlAccentColor()->setFill();
            BezierPath::withRoundedRect(box, 3, 3)->fill();
        }
        title->drawAtPoint({b.origin.x + kAlertButtonBoxSize + kAlertButtonBoxGap, b.origin.y});
        return;
    }
    // The default look follows the Return key equivalent and not the tag, so changing the key
    // equivalent changes the colour.
    bool isDefault = keyEquivalent_ == "\r";
    (isDefault ? Color::controlAccentColor() : Color::controlColor())->setFill();
    if (kind_ == Kind::Help)
        BezierPath::withOvalInRect(b)->fill();
    else
        BezierPath::withRoundedRect(b, 6, 6)->fill();
    Size text = title->size();
    title->drawAtPoint({b.origin.x + (b.size.width - text.width) / 2, b.origin.y + (b.size.height - text.height) / 2});
}

// Parts are added only where they apply: an unchecked, disabled check box titled A with no key
// equivalent reads "A" off disabled.
std::string AlertButton::dumpSummary() const
{
    std::string out = "\"" + title_ + "\"";
    if (kind_ == Kind::Push)
        out += " tag=" + std::to_string(tag_);
    if (kind_ == Kind::CheckBox)
        out += state_ != 0 ? " on" : " off";
    if (std::string key = keyEquivalentDisplayText(keyEquivalent_, keyModifiers_); !key.empty())
        out += " key=" + key;
    if (!enabled_)
        out += " disabled";
    return out;
}

} // namespace ns
