/*
 * Steps a number that lives only in the text field: each click reads the text, computes the new
 * value and writes it back, so there is no second copy to keep in step. initWithFrame has to be
 * called before use, as it builds the controls and registers the named actions they send. Arrow
 * clicks and field entries all end in notifySuperview, which asks the superview for a new layout
 * and schedules the spoken announcement.
 */
#include "controls/KLNumberStepper.h"

#include "controls/KLNumberStepperFourgroundView.h"
#include "controls/KLStepperButton.h"

#include "KCommonUI/KLNumberTextField.h"

#include "ns/Color.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/Value.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace conf_number_stepper_detail {
constexpr double kWidth = 50;
constexpr double kHeight = 26;
constexpr int32_t kMax = 50;
constexpr double kSpeechDelay = 1.0;
// U+F700 and U+F701, the platform's up- and down-arrow function keys.
constexpr const char* kUpArrowKey = "\xEF\x9C\x80";
constexpr const char* kDownArrowKey = "\xEF\x9C\x81";

ns::Ref<KLStepperButton> makeArrow(ns::Rect frame, bool up, KLNumberStepper* stepper, const char* action)
{
    auto button = ns::make<KLStepperButton>(frame);
    button->setIsupper(up);
    button->setBackgroundColor(ns::Color::calibratedWhite(0.92));
    button->setPressBackgoundColor(ns::Color::system("controlHighlightColor"));
    button->setHoverBackgroundColor(ns::Color::system("controlLightHighlightColor"));
    button->setRefusesFirstResponder(true);
    // Lets the arrow keys trigger the buttons although they refuse the focus, which can stay in
    // the number field.
    button->setKeyEquivalent(up ? kUpArrowKey : kDownArrowKey);
    button->setTarget(stepper);
    button->setAction(action);
    return button;
}

// A decimal number as a number formatter reads it (surrounding white space
// allowed, a fraction dropped); nullopt-like 0 for anything else.
int64_t readNumber(const std::string& text)
{
    // " 12.7 " reads as 12, while "12a", "1e5" and empty text read as 0. The fixed format takes no
    // exponent, so parsing "1e5" stops before the end and is rejected.
    const std::string trimmed = ns::str::trimWhitespaceAndNewline(text);
    double value = 0;
    const char* end = trimmed.data() + trimmed.size();
    auto [stop, error] = std::from_chars(trimmed.data(), end, value, std::chars_format::fixed);
    // The finite check is needed because from_chars also accepts words such as "inf" and "nan".
    if (trimmed.empty() || error != std::errc() || stop != end || !std::isfinite(value))
        return 0;
    constexpr double limit = double(std::numeric_limits<int32_t>::max());
    // Clamping to plus or minus 2147483647 keeps the conversion defined for huge input and leaves
    // room for the callers to add or subtract one.
    return static_cast<int64_t>(std::clamp(std::trunc(value), -limit, limit));
}
} // namespace conf_number_stepper_detail

KLNumberStepper::KLNumberStepper(ns::Rect frame) : ns::View(frame)
{
}

// Defined here because the header only forward-declares the subview classes, which are complete in
// this place.
KLNumberStepper::~KLNumberStepper() = default;

void KLNumberStepper::initWithFrame(ns::Rect frame)
{
    namespace d = conf_number_stepper_detail;
    // Only the origin of the given frame counts, because the subviews below sit at fixed positions
    // made for this size.
    setFrame(ns::Rect(frame.origin.x, frame.origin.y, d::kWidth, d::kHeight));
    max_ = d::kMax;
    // The controls created below have the stepper as target and send these names, which lead to
    // the handlers through this registration.
    registerAction(kUpAction, [this](const ns::Value&) { onUpButtonClicked(); });
    registerAction(kDownAction, [this](const ns::Value&) { onDownButtonClicked(); });
    registerAction(kFieldAction, [this](const ns::Value&) { onSessionCountChanged(); });

    // The border is drawn over the arrows and the field, which go below it.
    borderView_ = ns::make<KLNumberStepperFourgroundView>(bounds());
    addSubview(borderView_);
    upButton_ = d::makeArrow(ns::Rect(37, 13, 11, 11), true, this, kUpAction);
    addSubview(upButton_, ns::WindowOrderingMode::Below, borderView_.get());
    downButton_ = d::makeArrow(ns::Rect(37, 2, 11, 11), false, this, kDownAction);
    addSubview(downButton_, ns::WindowOrderingMode::Below, borderView_.get());

    numbertext_ = ns::make<KLNumberTextField>(ns::Rect(10, 3, 26, 18));
    numbertext_->setEditable(true);
    numbertext_->setSelectable(true);
    numbertext_->setBordered(false);
    numbertext_->setBezeled(false);
    numbertext_->setTarget(this);
    numbertext_->setAction(kFieldAction);
    numbertext_->setMaxValue(d::kMax);
    addSubview(numbertext_, ns::WindowOrderingMode::Below, borderView_.get());
}

int64_t KLNumberStepper::fieldValue() const
{
    // Before initWithFrame there is no field, and the value counts as 0.
    return numbertext_ ? conf_number_stepper_detail::readNumber(numbertext_->stringValue()) : 0;
}

void KLNumberStepper::setFieldValue(int64_t value)
{
    if (numbertext_)
        numbertext_->setStringValue(std::to_string(value));
}

void KLNumberStepper::onUpButtonClicked()
{
    const int64_t value = fieldValue();
    // With a maximum of 50, 49 becomes 50, 50 stays, and a typed 80 drops to 50. Text that is no
    // number counts as 0 and becomes 1.
    setFieldValue(value >= max_ ? max_ : value + 1);
    notifySuperview();
}

void KLNumberStepper::onDownButtonClicked()
{
    // Both 1 and unreadable text end at 1, as 1 - 1 = 0 and 0 - 1 = -1 are raised to it.
    setFieldValue(std::max<int64_t>(fieldValue() - 1, 1));
    notifySuperview();
}

void KLNumberStepper::onSessionCountChanged()
{
    notifySuperview();
}

void KLNumberStepper::notifySuperview()
{
    namespace d = conf_number_stepper_detail;
    // The superview is kept alive through both calls, since its relayout may rearrange or remove
    // views, this stepper included.
    auto superviewRef = ns::protect(superview());
    ns::View* target = superviewRef.get();
    if (!target)
        return;
    if (target->respondsTo(kReLayoutAction))
        target->perform(kReLayoutAction);
    if (!target->respondsTo(kSpeechAction))
        return;
    // A burst of clicks is announced once, a second after the last one.
    ns::cancelPerforms(target, kSpeechAction);
    ns::perform(target, kSpeechAction, d::kSpeechDelay, [target] { target->perform(kSpeechAction); });
}
