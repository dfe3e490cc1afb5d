/*
 * Ties a view to the cell that holds its value, look and action, with neutral answers when there
 * is no cell. Object and string values set by the program go through changeCellValue, which
 * updates the cell, then a running field editor, then display and size, and only then tells the
 * listeners. While text is being edited the value getters read the editor, and validateEditing
 * brings its text back to the cell. Mouse tracking, performClick and the accessibility press all
 * end in didClick, which advances the state and sends the action.
 */
#include "ns/Control.h"

#include "ns/Accessibility.h"
#include "ns/ActionCell.h"
#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Formatter.h"
#include "ns/TextStorage.h"
#include "ns/TextView.h"
#include "ns/Window.h"

namespace ns {

const char* const ControlTextDidBeginEditingNotification = "NSControlTextDidBeginEditingNotification";
const char* const ControlTextDidChangeNotification = "NSControlTextDidChangeNotification";
const char* const ControlTextDidEndEditingNotification = "NSControlTextDidEndEditingNotification";
const char* const FieldEditorUserInfoKey = "NSFieldEditor";

bool sendAction(const std::string& action, Object* target, Object* sender)
{
    return Application::shared().sendAction(action, target, sender);
}

// Works byte by byte, so characters other than the three escaped ones, multibyte ones included,
// pass through unchanged. The text a"b comes out as "a\"b".
std::string dumpQuoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

Control::Control(Rect frame) : View(frame)
{
    setFlipped(true);
    // An ActionCell by default, so that a plain control can hold a target, an action and a
    // handler; a subclass puts its own cell in place of this one.
    setCell(make<ActionCell>());
}

Control::~Control()
{
    // The cell is reference counted and can outlive the control, so its pointer back must go. The
    // test leaves the pointer alone when another control has taken the cell over in the meantime.
    if (cell_ && cell_->controlView() == this)
        cell_->setControlView(nullptr);
}

void Control::setCell(Ref<Cell> cell)
{
    // The old cell is let go before the new one is attached. Passing the cell already held
    // therefore works too: its control view is cleared here and set again below.
    if (cell_ && cell_->controlView() == this)
        cell_->setControlView(nullptr);
    cell_ = std::move(cell);
    if (cell_)
        cell_->setControlView(this);
    setNeedsDisplay(true);
}

// Null both when there is no cell and when the cell is of another kind, so callers have to test
// the result.
ActionCell* Control::actionCell() const
{
    return dynamic_cast<ActionCell*>(cell_.get());
}

// Target and action ------------------------------------------------------------------------------------

Object* Control::target() const
{
    return cell_ ? cell_->target() : nullptr;
}

void Control::setTarget(Object* target)
{
    if (cell_)
        cell_->setTarget(target);
}

std::string Control::action() const
{
    return cell_ ? cell_->action() : std::string();
}

void Control::setAction(std::string action)
{
    if (cell_)
        cell_->setAction(std::move(action));
}

void Control::setActionHandler(ActionHandler handler)
{
    // The handler lives in the cell, not in the control: it needs an ActionCell, and replacing the
    // cell leaves the handler behind with the old one.
    if (auto* cell = actionCell())
        cell->setActionHandler(std::move(handler));
}

bool Control::hasAction() const
{
    if (auto* cell = actionCell())
        return cell->hasAction();
    return !action().empty();
}

bool Control::sendAction()
{
    // The action can release the last reference to this control, for example by closing its
    // window; this keeps it alive until the method returns.
    auto protect = ns::protect(this);
    if (auto* cell = actionCell(); cell && cell->actionHandler()) {
        // The handler is called through a local copy, so it may replace or clear the cell's
        // handler while it runs. The count goes up before the call, so the handler already sees
        // its own action counted.
        auto handler = cell->actionHandler();
        ++sentActions_;
        handler(this);
        return true;
    }
    return sendAction(action(), target());
}

bool Control::sendAction(const std::string& action, Object* target)
{
    auto protect = ns::protect(this);
    // An action that nobody performed is not counted, unlike a handler, which counts as soon as it
    // is called.
    if (!ns::sendAction(action, target, this))
        return false;
    ++sentActions_;
    return true;
}

bool Control::isContinuous() const
{
    return cell_ && cell_->isContinuous();
}

void Control::setContinuous(bool continuous)
{
    if (cell_)
        cell_->setContinuous(continuous);
}

// Values -------------------------------------------------------------------------------------------------

Value Control::objectValue() const
{
    // During editing the formatter reads the editor's text. Text it cannot read is returned as a
    // plain string, so callers can meet a string where the formatter would otherwise give another
    // type.
    if (TextView* editor = currentEditor()) {
        Value value;
        if (Formatter* f = formatter(); f && f->getObjectValue(value, editor->string(), nullptr))
            return value;
        return Value(editor->string());
    }
    return cell_ ? cell_->objectValue() : Value();
}

void Control::setObjectValue(Value value)
{
    // The closure runs only after changeCellValue has found a cell, which is why cell_ is not
    // tested here.
    changeCellValue([&] { cell_->setObjectValue(std::move(value)); });
}

void Control::changeCellValue(const std::function<void()>& change, bool valueMayDiffer)
{
    if (!cell_)
        return;
    // Measuring text is the dear part of a change. A control in no view and
    // in no window's constraint engine has nobody to tell its new size to
    // (invalidateIntrinsicContentSize would reach no one), and the value it
    // already shows measures as it did.
    Window* w = window();
    const bool sizeHasReaders = valueMayDiffer && (superview() || (w && w->existingLayoutEngine()));
    // The old size has to be taken before the change, since afterwards the cell can only measure
    // the new value. When nobody reads the size, both measurements are skipped.
    const Size before = sizeHasReaders ? intrinsicContentSize() : Size{};
    change();
    TextView* editor = currentEditor();
    // The editor gets the cell's string and not the caller's value, so it shows the text as the
    // formatter made it.
    if (editor)
        editor->setString(cell_->stringValue());
    // The text shown already draws as it did; the change is still told.
    if (valueMayDiffer || editor)
        setNeedsDisplay(true);
    if (sizeHasReaders && intrinsicContentSize() != before)
        invalidateIntrinsicContentSize();
    // The listeners come last, when cell, editor and size already agree, so that reading the
    // control from one of them gives the new value. They are told even when the value was the
    // same.
    accessibilityPostNotification(this, AccessibilityValueChangedNotification);
    valueDidChange();
    didChangeBindableValue("value");
}

std::string Control::stringValue() const
{
    if (TextView* editor = currentEditor())
        return editor->string();
    return cell_ ? cell_->stringValue() : std::string();
}

Formatter* Control::formatter() const
{
    return cell_ ? cell_->formatter() : nullptr;
}

void Control::setFormatter(Ref<Formatter> formatter)
{
    if (cell_)
        cell_->setFormatter(std::move(formatter));
}

namespace {

// The cell must have a formatter, as it is dereferenced without a test. If the formatter reads "5"
// and shows it as "5.00", and the cell shows "5.00" already, the answer is false.
bool formattedTextDiffers(const Cell& cell, const std::string& text)
{
    // The cell shows the formatter's text for the value it reads from the
    // text, or the text itself when it reads none. The same text shown again,
    // with the same attributes, measures and draws as it did: a password
    // field set to what it holds costs two measures otherwise.
    const Formatter& formatter = *cell.formatter();
    const Value held = cell.objectValue();
    // Attributed text counts as different without a comparison, because comparing strings would
    // miss a change in attributes alone.
    if (held.objectAs<AttributedString>())
        return true;
    Value read;
    std::optional<std::string> shown = text;
    if (formatter.getObjectValue(read, text, nullptr)) {
        if (read.objectAs<AttributedString>())
            return true;
        shown = formatter.stringForObjectValue(read);
    }
    // A formatter that gives no string is treated as showing empty text.
    return shown.value_or(std::string()) != cell.stringValue();
}

} // namespace

void Control::setStringValue(std::string text)
{
    // Through the cell, so that a formatter reads the text. With none, the
    // text the cell holds already changes nothing the size depends on.
    bool differs = true;
    if (cell_ && !cell_->formatter()) {
        const Value shown = cell_->objectValue();
        // The type is compared as well as the text: a cell that holds the number 5 and is given
        // "5" counts as changed, since its value becomes a string.
        differs = shown.type() != Value::Type::String || shown.stringValue() != text;
    } else if (cell_) {
        differs = formattedTextDiffers(*cell_, text);
    }
    changeCellValue([&] { cell_->setStringValue(std::move(text)); }, differs);
}

int Control::intValue() const
{
    return int(integerValue());
}

int64_t Control::integerValue() const
{
    // The editor's text is converted directly, without the formatter that objectValue uses.
    if (TextView* editor = currentEditor())
        return Value(editor->string()).toInt64();
    return cell_ ? cell_->integerValue() : 0;
}

double Control::doubleValue() const
{
    if (TextView* editor = currentEditor())
        return Value(editor->string()).toDouble();
    return cell_ ? cell_->doubleValue() : 0;
}

Ref<AttributedString> Control::attributedStringValue() const
{
    if (TextView* editor = currentEditor())
        return editor->textStorage().copy();
    return cell_ ? cell_->attributedStringValue() : make<AttributedString>();
}

void Control::setAttributedStringValue(Ref<AttributedString> text)
{
    if (!cell_)
        return;
    cell_->setAttributedStringValue(std::move(text));
    if (TextView* editor = currentEditor())
        editor->setString(cell_->stringValue());
    setNeedsDisplay(true);
    accessibilityPostNotification(this, AccessibilityValueChangedNotification);
    valueDidChange();
}

void Control::takeStringValueFrom(Control* sender)
{
    // A null sender leaves the value as it is. A sender that is being edited hands over the text
    // in its editor, because its getter prefers that.
    if (sender)
        setStringValue(sender->stringValue());
}

void Control::takeDoubleValueFrom(Control* sender)
{
    if (sender)
        setDoubleValue(sender->doubleValue());
}

void Control::takeIntValueFrom(Control* sender)
{
    if (sender)
        setIntValue(sender->intValue());
}

// Look and state ------------------------------------------------------------------------------------------

Ref<Font> Control::font() const
{
    return cell_ ? cell_->font() : Font::systemFont(0);
}

void Control::setFont(Ref<Font> font)
{
    if (cell_)
        cell_->setFont(std::move(font));
    // Announced without comparing sizes as changeCellValue does, so layout hears of it even if the
    // new font measures the same.
    invalidateIntrinsicContentSize();
}

TextAlignment Control::alignment() const
{
    return cell_ ? cell_->alignment() : TextAlignment::Natural;
}

void Control::setAlignment(TextAlignment alignment)
{
    if (cell_)
        cell_->setAlignment(alignment);
}

LineBreakMode Control::lineBreakMode() const
{
    return cell_ ? cell_->lineBreakMode() : LineBreakMode::Clipping;
}

void Control::setLineBreakMode(LineBreakMode mode)
{
    if (cell_)
        cell_->setLineBreakMode(mode);
}

bool Control::usesSingleLineMode() const
{
    return cell_ && cell_->usesSingleLineMode();
}

void Control::setUsesSingleLineMode(bool on)
{
    if (cell_)
        cell_->setUsesSingleLineMode(on);
}

bool Control::isEnabled() const
{
    // A control without a cell counts as disabled, so clicks, mouse presses and accessibility
    // presses do nothing on it.
    return cell_ && cell_->isEnabled();
}

void Control::setEnabled(bool enabled)
{
    // Setting the state it already has stops here, so the binding hears of real changes only.
    if (!cell_ || cell_->isEnabled() == enabled)
        return;
    // An edit in progress ends first and the typed text is not kept; otherwise the editor would go
    // on taking text for a disabled control.
    if (!enabled)
        abortEditing();
    cell_->setEnabled(enabled);
    setNeedsDisplay(true);
    didChangeBindableValue("enabled");
}

std::optional<Value> Control::valueForBindingKey(std::string_view key) const
{
    if (key == "enabled")
        return Value(isEnabled());
    // The bound value travels as text in both directions, and during editing it is the editor's
    // text. Setting it goes through setStringValue, so a formatter gets to read it.
    if (key == "value")
        return Value(stringValue());
    return View::valueForBindingKey(key);
}

bool Control::setValueForBindingKey(std::string_view key, const Value& value)
{
    if (key == "value") {
        setStringValue(value.toString());
        return true;
    }
    if (key != "enabled")
        return View::setValueForBindingKey(key, value);
    setEnabled(value.toBool());
    return true;
}

bool Control::isHighlighted() const
{
    return cell_ && cell_->isHighlighted();
}

void Control::setHighlighted(bool highlighted)
{
    if (cell_)
        cell_->setHighlighted(highlighted);
}

ControlSize Control::controlSize() const
{
    return cell_ ? cell_->controlSize() : ControlSize::Regular;
}

void Control::setControlSize(ControlSize size)
{
    if (cell_)
        cell_->setControlSize(size);
    invalidateIntrinsicContentSize();
}

bool Control::refusesFirstResponder() const
{
    return cell_ && cell_->refusesFirstResponder();
}

void Control::setRefusesFirstResponder(bool refuses)
{
    if (cell_)
        cell_->setRefusesFirstResponder(refuses);
}

bool Control::allowsExpansionToolTips() const
{
    return cell_ && cell_->allowsExpansionToolTips();
}

void Control::setAllowsExpansionToolTips(bool on)
{
    if (cell_)
        cell_->setAllowsExpansionToolTips(on);
}

FocusRingType Control::focusRingType() const
{
    return cell_ ? cell_->focusRingType() : FocusRingType::Default;
}

void Control::setFocusRingType(FocusRingType type)
{
    if (cell_)
        cell_->setFocusRingType(type);
}

// Size ------------------------------------------------------------------------------------------------------

Size Control::intrinsicContentSize() const
{
    if (!cell_)
        return View::intrinsicContentSize();
    return cell_->cellSize();
}

void Control::sizeToFit()
{
    Size size = intrinsicContentSize();
    // A negative side is not a usable size, so the frame is left alone.
    if (size.width < 0 || size.height < 0)
        return;
    setFrameSize(size);
}

// Clicking ---------------------------------------------------------------------------------------------------

void Control::performClick(Object*)
{
    if (!cell_ || !isEnabled())
        return;
    // Needed for the same reason as in sendAction, but from here on, as this method still works on
    // the cell before the action goes out.
    auto protect = ns::protect(this);
    cell_->highlight(true, bounds(), this);
    cell_->highlight(false, bounds(), this);
    didClick();
}

void Control::advanceStateForClick()
{
    if (cell_)
        cell_->setNextState();
}

void Control::didClick()
{
    // The value is compared around the state change, so a button whose click changes no state
    // posts nothing. The notice goes out before the action, whose receiver may change the value
    // again.
    const Value before = accessibilityValue();
    advanceStateForClick();
    if (!(accessibilityValue() == before))
        accessibilityPostNotification(this, AccessibilityValueChangedNotification);
    sendAction();
}

// Editing ------------------------------------------------------------------------------------------------------

TextView* Control::currentEditor() const
{
    // The reference is weak, so an editor that has been destroyed reads as no editing. The pointer
    // returned does not keep the editor alive.
    auto editor = editor_.lock();
    if (!editor)
        return nullptr;
    // The session is over once the editor works for someone else.
    if (dynamic_cast<Object*>(editor->delegate()) != static_cast<const Object*>(this))
        return nullptr;
    return editor.get();
}

void Control::setCurrentEditor(TextView* editor)
{
    editor_ = weakRef(editor);
    dumpDidChange();  // the summary shows whether the control is being edited
}

// Writes straight to the cell instead of through changeCellValue, so the editor's text is not set
// again and no change notice is sent. Attributes survive only when the cell allows editing them;
// otherwise the plain string is stored.
void Control::validateEditing()
{
    TextView* editor = currentEditor();
    if (!editor || !cell_)
        return;
    if (cell_->allowsEditingTextAttributes())
        cell_->setAttributedStringValue(editor->textStorage().copy());
    else
        cell_->setStringValue(editor->string());
}

bool Control::abortEditing()
{
    TextView* editor = currentEditor();
    if (!editor)
        return false;
    // Ending the edit may drop the editor's other references, so it is held until the method is
    // done with it.
    auto protectEditor = ns::protect(editor);
    if (cell_)
        cell_->endEditing(editor);
    // Forgotten only after the cell has ended the edit. From here the getters answer from the cell
    // again.
    editor_.reset();
    setNeedsDisplay(true);
    return true;
}

// Responder and events ------------------------------------------------------------------------------------------

namespace {
// One setting for the whole process, shared by all controls.
bool gControlFullKeyboardAccess = false;
}

bool Control::isFullKeyboardAccessEnabled()
{
    return gControlFullKeyboardAccess;
}

void Control::setFullKeyboardAccessEnabled(bool on)
{
    gControlFullKeyboardAccess = on;
}

bool Control::acceptsFirstResponder() const
{
    return gControlFullKeyboardAccess && cell_ && cell_->acceptsFirstResponder();
}

Point Control::locationOf(const Event& event) const
{
    // A null view stands for the window's own coordinates, which is where events are located.
    return convertPointFromView(event.locationInWindow(), nullptr);
}

void Control::mouseDown(Event& event)
{
    if (!cell_ || !isEnabled())
        return;
    // With this set, the second press of a double click starts no tracking, so its release sends
    // no second action.
    if (ignoresMultiClick_ && event.clickCount() > 1)
        return;
    const Point p = locationOf(event);
    // If the cell declines, tracking_ stays false, and the drags and the release that follow this
    // press are ignored.
    if (!cell_->startTrackingAt(p, this))
        return;
    tracking_ = true;
    lastTrackingPoint_ = p;
    cell_->highlight(true, bounds(), this);
}

void Control::mouseDragged(Event& event)
{
    if (!tracking_ || !cell_)
        return;
    const Point p = locationOf(event);
    const bool inside = mouseInRect(p, bounds());
    // The cell is asked while the pointer is inside, and outside as well if it prefers to track
    // until the release. When it wants to stop, tracking_ is cleared, so the later release is not
    // a click.
    if (inside || cell_->prefersTrackingUntilMouseUp()) {
        if (!cell_->continueTracking(lastTrackingPoint_, p, this)) {
            tracking_ = false;
            cell_->highlight(false, bounds(), this);
            return;
        }
    }
    lastTrackingPoint_ = p;
    // Highlighting changes only when the pointer crosses the edge, which avoids a call to the cell
    // for each drag event.
    if (inside != cell_->isHighlighted())
        cell_->highlight(inside, bounds(), this);
}

void Control::mouseUp(Event& event)
{
    if (!tracking_ || !cell_)
        return;
    auto protect = ns::protect(this);
    // Cleared before the cell and the action run, so that an event arriving while they do is not
    // taken as part of this press.
    tracking_ = false;
    const Point p = locationOf(event);
    cell_->stopTracking(lastTrackingPoint_, p, this, true);
    cell_->highlight(false, bounds(), this);
    // The enabled state is tested again because it can have changed since the press.
    if (mouseInRect(p, bounds()) && isEnabled())
        didClick();
}

void Control::drawRect(Rect)
{
    if (cell_)
        cell_->drawWithFrame(bounds(), this);
}

// Accessibility ------------------------------------------------------------------------------------------------

bool Control::isAccessibilityElement() const
{
    // In this and the following getters a nil value means nothing was set on the view. An explicit
    // false or an empty string still wins over the cell's answer.
    Value set = accessibility(AccessibilityAttribute::Element);
    if (!set.isNil())
        return set.toBool();
    return cell_ && cell_->isAccessibilityElement();
}

std::string Control::accessibilityRole() const
{
    Value set = accessibility("AXRole");
    if (!set.isNil())
        return set.toString();
    return cell_ ? cell_->accessibilityRole() : std::string("AXUnknown");
}

std::string Control::accessibilityRoleDescription() const
{
    Value set = accessibility("AXRoleDescription");
    if (!set.isNil())
        return set.toString();
    return cell_ ? cell_->accessibilityRoleDescription() : std::string();
}

std::string Control::accessibilityLabel() const
{
    Value set = accessibility("AXDescription");
    if (!set.isNil())
        return set.toString();
    return cell_ ? cell_->accessibilityLabel() : std::string();
}

Value Control::accessibilityValue() const
{
    Value set = accessibility("AXValue");
    if (!set.isNil())
        return set;
    return cell_ ? cell_->accessibilityValue() : Value();
}

bool Control::isAccessibilityEnabled() const
{
    Value set = accessibility(AccessibilityAttribute::Enabled);
    return set.isNil() ? isEnabled() : set.toBool();
}

Rect Control::accessibilityFrame() const
{
    // The cell answers only when no frame was set; a set frame is left to View to report.
    if (accessibility(AccessibilityAttribute::Frame).isNil() && cell_)
        return cell_->accessibilityFrame();
    return View::accessibilityFrame();
}

bool Control::accessibilityPerformPress()
{
    // False tells the caller that no press took place.
    if (!cell_ || !isEnabled())
        return false;
    performClick(this);
    return true;
}

// Dump ------------------------------------------------------------------------------------------------------------

std::string Control::displayedValueForDump() const
{
    return stringValue();
}

std::string Control::dumpSummary() const
{
    std::string summary;
    const std::string value = displayedValueForDump();
    if (!value.empty())
        summary = "value=" + dumpQuoted(value);
    // The separating space is added only after a value: a disabled control showing On gives
    // value="On" disabled, one without text gives just disabled.
    if (!isEnabled())
        summary += summary.empty() ? "disabled" : " disabled";
    return summary;
}

std::string Control::description() const
{
    const std::string summary = dumpSummary();
    // An enabled control without text has an empty summary, and the description is then the class
    // name alone in angle brackets.
    return "<" + className() + (summary.empty() ? "" : " " + summary) + ">";
}

} // namespace ns
