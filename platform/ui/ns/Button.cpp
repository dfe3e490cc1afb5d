/*
 * Puts a view around a ButtonCell that holds nearly everything: titles, images, type, bezel and
 * state live in the cell, and the view forwards to it, then invalidates its intrinsic size or asks
 * for a redraw. The space key and a matching key equivalent both go through performClick, and
 * advanceStateForClick moves the state on for types that keep one. State changes made through the
 * view pass through setState, which also clears the rest of a radio group and tells accessibility.
 * The one thing kept here is the hover tracking area, which exists while the cell shows its border
 * just for the pointer.
 */
#include "ns/Button.h"

#include "ns/Accessibility.h"
#include "ns/AttributedString.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/TrackingArea.h"

namespace ns {

Button::Button(Rect frame) : Control(frame)
{
    // Until a cell is set, the forwarding getters answer with their fallbacks and the setters have
    // nothing to write to, so the cell comes first.
    setCell(make<ButtonCell>());
}

namespace {

Ref<Button> makeSizedButton(std::string title, ButtonType type, Control::ActionHandler action)
{
    auto button = make<Button>();
    button->setButtonType(type);
    button->setTitle(std::move(title));
    if (action)
        button->setActionHandler(std::move(action));
    // Sizing comes last because the fitted size depends on both the type (a mark or a padded
    // bezel) and the title.
    button->sizeToFit();
    return button;
}

} // namespace

Ref<Button> Button::buttonWithTitle(std::string title, ActionHandler action)
{
    return makeSizedButton(std::move(title), ButtonType::MomentaryPushIn, std::move(action));
}

Ref<Button> Button::buttonWithTitle(std::string title, Object* target, std::string action)
{
    // The empty handler means no closure is installed. Target and action can follow the sizing, as
    // neither affects the size.
    auto button = makeSizedButton(std::move(title), ButtonType::MomentaryPushIn, {});
    button->setTarget(target);
    button->setAction(std::move(action));
    return button;
}

Ref<Button> Button::buttonWithImage(Ref<Image> image, ActionHandler action)
{
    auto button = make<Button>();
    button->setImage(std::move(image));
    // Set explicitly so that the button stays image-only even if it is given a title later; the
    // cell's own fallback would then move the image to the left of the title.
    button->setImagePosition(CellImagePosition::ImageOnly);
    if (action)
        button->setActionHandler(std::move(action));
    button->sizeToFit();
    return button;
}

Ref<Button> Button::checkboxWithTitle(std::string title, ActionHandler action)
{
    return makeSizedButton(std::move(title), ButtonType::Switch, std::move(action));
}

Ref<Button> Button::radioButtonWithTitle(std::string title, ActionHandler action)
{
    return makeSizedButton(std::move(title), ButtonType::Radio, std::move(action));
}

ButtonCell* Button::buttonCell() const
{
    // Looked up on each call instead of cached, so a cell swapped in with setCell takes effect at
    // once. Callers must test for null.
    return dynamic_cast<ButtonCell*>(cell());
}

// Forwarding to the cell: a button whose cell is not a button cell answers
// as a fresh one would and ignores the setters.
#define NS_BUTTON_GETTER(Type, name, fallback)       \
    Type Button::name() const                        \
    {                                                \
        if (ButtonCell* c = buttonCell())            \
            return c->name();                        \
        return fallback;                             \
    }
// The cell compares the new value with the old and asks for the redraw itself. The view's part is
// the intrinsic size, which is invalidated even when the value turns out to be the same.
#define NS_BUTTON_SETTER(Type, setter)               \
    void Button::setter(Type value)                  \
    {                                                \
        if (ButtonCell* c = buttonCell())            \
            c->setter(std::move(value));             \
        invalidateIntrinsicContentSize();            \
    }

// A fallback expression is evaluated just when there is no button cell, so the
// make<AttributedString>() ones below allocate nothing in the usual case.
NS_BUTTON_GETTER(ButtonType, buttonType, ButtonType::MomentaryPushIn)
NS_BUTTON_GETTER(BezelStyle, bezelStyle, BezelStyle::Rounded)
NS_BUTTON_SETTER(BezelStyle, setBezelStyle)
NS_BUTTON_GETTER(bool, isTransparent, false)
NS_BUTTON_SETTER(bool, setTransparent)
NS_BUTTON_GETTER(bool, showsBorderOnlyWhileMouseInside, false)
NS_BUTTON_GETTER(Ref<Color>, bezelColor, nullptr)
NS_BUTTON_SETTER(Ref<Color>, setBezelColor)
NS_BUTTON_GETTER(Ref<Color>, contentTintColor, nullptr)
NS_BUTTON_SETTER(Ref<Color>, setContentTintColor)
NS_BUTTON_GETTER(std::string, title, std::string())
NS_BUTTON_SETTER(std::string, setTitle)
NS_BUTTON_GETTER(std::string, alternateTitle, std::string())
NS_BUTTON_SETTER(std::string, setAlternateTitle)
NS_BUTTON_GETTER(Ref<AttributedString>, attributedTitle, make<AttributedString>())
NS_BUTTON_SETTER(Ref<AttributedString>, setAttributedTitle)
NS_BUTTON_GETTER(Ref<AttributedString>, attributedAlternateTitle, make<AttributedString>())
NS_BUTTON_SETTER(Ref<AttributedString>, setAttributedAlternateTitle)
NS_BUTTON_GETTER(Ref<Image>, image, nullptr)
void Button::setImage(Ref<Image> image)
{
    if (ButtonCell* c = buttonCell())
        c->setImage(std::move(image));
    invalidateIntrinsicContentSize();
    // This call is why setImage is written out instead of coming from the macro: whatever is bound
    // to "image" has to hear of the change.
    didChangeBindableValue("image");
}

std::optional<Value> Button::valueForBindingKey(std::string_view key) const
{
    if (key == "image")
        return Value(Ref<Object>(image()));
    return Control::valueForBindingKey(key);
}

bool Button::setValueForBindingKey(std::string_view key, const Value& value)
{
    // Keys other than "image" belong to the base class, whose result is passed on unchanged.
    if (key != "image")
        return Control::setValueForBindingKey(key, value);
    setImage(value.objectAs<Image>());
    return true;
}

NS_BUTTON_GETTER(Ref<Image>, alternateImage, nullptr)
NS_BUTTON_SETTER(Ref<Image>, setAlternateImage)
NS_BUTTON_GETTER(CellImagePosition, imagePosition, CellImagePosition::NoImage)
NS_BUTTON_SETTER(CellImagePosition, setImagePosition)
NS_BUTTON_GETTER(ImageScaling, imageScaling, ImageScaling::ProportionallyDown)
NS_BUTTON_SETTER(ImageScaling, setImageScaling)
NS_BUTTON_GETTER(bool, imageHugsTitle, false)
NS_BUTTON_SETTER(bool, setImageHugsTitle)
NS_BUTTON_GETTER(uint64_t, keyEquivalentModifierMask, 0)
NS_BUTTON_SETTER(uint64_t, setKeyEquivalentModifierMask)

#undef NS_BUTTON_GETTER
#undef NS_BUTTON_SETTER

void Button::setButtonType(ButtonType type)
{
    if (ButtonCell* c = buttonCell())
        c->setButtonType(type);
    // A new type can change the size as well as the look: a check box measures a mark beside its
    // title, a push button a padded bezel.
    invalidateIntrinsicContentSize();
    setNeedsDisplay(true);
}

bool Button::isBordered() const
{
    return cell() && cell()->isBordered();
}

void Button::setBordered(bool bordered)
{
    if (cell())
        cell()->setBordered(bordered);
    invalidateIntrinsicContentSize();
}

void Button::setShowsBorderOnlyWhileMouseInside(bool on)
{
    if (ButtonCell* c = buttonCell())
        c->setShowsBorderOnlyWhileMouseInside(on);
    // The tracking area has to follow the flag, or no enter and exit events would arrive. The size
    // needs no update, since the cell counts the border whether or not the pointer is inside.
    updateTrackingAreas();
}

const std::string& Button::keyEquivalent() const
{
    // The result is a reference, so the answer without a button cell needs a string that outlives
    // the call.
    static const std::string none;
    if (ButtonCell* c = buttonCell())
        return c->keyEquivalent();
    return none;
}

void Button::setKeyEquivalent(std::string key)
{
    // The cell asks for the redraw when the key changes.
    if (ButtonCell* c = buttonCell())
        c->setKeyEquivalent(std::move(key));
    else
        setNeedsDisplay(true);
}

// State ----------------------------------------------------------------------------------------------------------

int Button::state() const
{
    return cell() ? cell()->state() : ControlStateValue::Off;
}

void Button::setState(int state)
{
    if (!cell())
        return;
    // The later comparison uses what the cell reports before and after, not the argument, so an
    // adjusted value is judged by its outcome.
    const int before = cell()->state();
    cell()->setState(state);
    if (buttonType() == ButtonType::Radio && cell()->state() == ControlStateValue::On)
        turnOffOtherRadios();
    // The same state again draws what the button shows: forms reset every
    // radio and check box to its value, most often the one it holds.
    if (cell()->state() != before)
        setNeedsDisplay(true);
    accessibilityPostNotification(this, AccessibilityValueChangedNotification);
}

bool Button::allowsMixedState() const
{
    return cell() && cell()->allowsMixedState();
}

void Button::setAllowsMixedState(bool on)
{
    if (cell())
        cell()->setAllowsMixedState(on);
}

void Button::setNextState()
{
    if (cell())
        setState(cell()->nextState());
}

void Button::highlight(bool flag)
{
    if (cell())
        cell()->highlight(flag, bounds(), this);
}

void Button::advanceStateForClick()
{
    ButtonCell* c = buttonCell();
    if (!c) {
        Control::advanceStateForClick();
        return;
    }
    // Momentary types skip this and keep their state. A radio button's next state is On, so
    // clicking one that is already on leaves it on.
    if (c->changesStateOnClick())
        setState(c->nextState());
}

std::vector<Button*> Button::radioGroup() const
{
    std::vector<Button*> group;
    if (buttonType() != ButtonType::Radio)
        return group;
    View* parent = superview();
    // A radio button without a superview forms a group of one.
    if (!parent)
        return {const_cast<Button*>(this)};
    // Grouping compares the action name alone, not the target, so two sets of radios in one
    // superview need different names to stay independent.
    const std::string myAction = action();
    for (const auto& sibling : parent->subviews()) {
        auto* button = dynamic_cast<Button*>(sibling.get());
        if (button && button->buttonType() == ButtonType::Radio && button->action() == myAction)
            group.push_back(button);
    }
    return group;
}

void Button::turnOffOtherRadios()
{
    for (Button* other : radioGroup()) {
        if (other == this || !other->cell() || other->state() == ControlStateValue::Off)
            continue;
        // Writes the sibling's cell directly, so the group logic is not entered again. With A on
        // and C off, turning B on changes A alone; C is skipped.
        other->cell()->setState(ControlStateValue::Off);
        other->setNeedsDisplay(true);
    }
}

// Key equivalent -----------------------------------------------------------------------------------------------------

bool Button::performKeyEquivalent(Event& event)
{
    ButtonCell* c = buttonCell();
    // A hidden or disabled button passes the event on to the base class, so its key stays
    // available to others.
    if (c && !isHiddenOrHasHiddenAncestor() && isEnabled() && c->matchesKeyEquivalent(event)) {
        performClick(this);
        return true;
    }
    return Control::performKeyEquivalent(event);
}

// Events ---------------------------------------------------------------------------------------------------------------

void Button::mouseEntered(Event& event)
{
    if (ButtonCell* c = buttonCell(); c && c->showsBorderOnlyWhileMouseInside()) {
        c->setMouseInside(true);
        return;
    }
    Control::mouseEntered(event);
}

void Button::mouseExited(Event& event)
{
    if (ButtonCell* c = buttonCell(); c && c->showsBorderOnlyWhileMouseInside()) {
        c->setMouseInside(false);
        return;
    }
    Control::mouseExited(event);
}

void Button::keyDown(Event& event)
{
    if (event.keyCode() == KeyCode::Space && isEnabled()) {
        performClick(this);
        return;
    }
    Control::keyDown(event);
}

void Button::updateTrackingAreas()
{
    const bool wanted = showsBorderOnlyWhileMouseInside();
    // hoverArea_ doubles as the record of whether an area is installed, so repeated calls add or
    // remove nothing twice. The area is removed from the view before the reference is dropped.
    if (hoverArea_ && !wanted) {
        removeTrackingArea(hoverArea_.get());
        hoverArea_.reset();
    } else if (!hoverArea_ && wanted) {
        // The rectangle can be empty because InVisibleRect makes the area follow the visible part
        // of the view.
        hoverArea_ = make<TrackingArea>(Rect(),
                                        TrackingAreaOption::MouseEnteredAndExited | TrackingAreaOption::ActiveAlways |
                                            TrackingAreaOption::InVisibleRect,
                                        this);
        addTrackingArea(hoverArea_);
    }
}

// Dump ----------------------------------------------------------------------------------------------------------------

std::string Button::dumpSummary() const
{
    std::string summary = "title=" + dumpQuoted(title());
    ButtonCell* c = buttonCell();
    // State is listed just for types that keep one: a disabled check box that is off ends in "
    // state=off disabled".
    if (c && c->changesStateOnClick()) {
        const int s = state();
        summary += s == ControlStateValue::On ? " state=on" : (s == ControlStateValue::Off ? " state=off" : " state=mixed");
    }
    if (c && c->isDefaultButton())
        summary += " default";
    if (!isEnabled())
        summary += " disabled";
    return summary;
}

} // namespace ns
