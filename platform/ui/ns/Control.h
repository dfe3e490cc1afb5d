#pragma once
// ns::Control: a view that shows a value through its cell and sends an
// action when the user acts on it. The control owns its cell (created by
// each subclass's constructor; setCell replaces it) and forwards values,
// font, alignment, enabled state and the target/action pair to it, so that
// a cell subclass changes how any control looks.
//
// Actions: a closure (setActionHandler) is called with the control as
// sender; otherwise a named action is performed on the target
// (Object::perform with the sender), or, with no target, on the first
// responder of the key window (then the main window) that performs it,
// walking up the responder chain.
//
// Mouse tracking: a left press highlights the cell while the pointer stays
// inside; releasing inside is a click (the state advances, the action is
// sent), releasing outside does nothing. Disabled controls ignore the mouse.
//
// While the user edits a control's text in the field editor, the value
// getters read the editor's text, and setting a value replaces it.

#include "ns/Cell.h"
#include "ns/View.h"

#include <functional>
#include <string>
#include <string_view>

namespace ns {

class ActionCell;
class Formatter;
class AttributedString;
class Font;
class TextView;

// Notification names, spelled as the platform's; the user info holds the
// field editor under FieldEditorUserInfoKey (and the end notification the
// text movement under TextMovementUserInfoKey).
extern const char* const ControlTextDidBeginEditingNotification;  // "NSControlTextDidBeginEditingNotification"
extern const char* const ControlTextDidChangeNotification;        // "NSControlTextDidChangeNotification"
extern const char* const ControlTextDidEndEditingNotification;    // "NSControlTextDidEndEditingNotification"
extern const char* const FieldEditorUserInfoKey;                  // "NSFieldEditor"

// Sends a named action as the application does: to target when it is not
// null, else to the first responder chain of the key window, then of the
// main window. True when someone performed it.
bool sendAction(const std::string& action, Object* target, Object* sender);

// Text quoted for the window-tree dump: "…" with ", \ and newlines escaped.
std::string dumpQuoted(std::string_view text);

class Control : public View {
public:
    using ActionHandler = std::function<void(Object* sender)>;

    explicit Control(Rect frame = {});
    ~Control() override;

    // The cell -----------------------------------------------------------------------
    Cell* cell() const { return cell_.get(); }
    const Ref<Cell>& cellRef() const { return cell_; }
    // Makes cell the control's cell (its control view becomes this control).
    void setCell(Ref<Cell> cell);

    // Target and action --------------------------------------------------------------------
    Object* target() const;
    void setTarget(Object* target);
    std::string action() const;
    void setAction(std::string action);
    // Called with the control as sender; takes precedence over the named
    // action.
    void setActionHandler(ActionHandler handler);
    bool hasAction() const;
    // Sends the control's action; true when a handler ran or someone
    // performed the named action.
    bool sendAction();
    // Sends this action to this target (see ns::sendAction), with the
    // control as sender.
    bool sendAction(const std::string& action, Object* target);
    // How many actions this control has sent (tests and diagnostics).
    uint64_t sentActionCount() const { return sentActions_; }
    bool isContinuous() const;
    void setContinuous(bool continuous);
    bool ignoresMultiClick() const { return ignoresMultiClick_; }
    void setIgnoresMultiClick(bool on) { ignoresMultiClick_ = on; }

    // Values (forwarded to the cell) --------------------------------------------------------
    Value objectValue() const;
    void setObjectValue(Value value);
    std::string stringValue() const;
    void setStringValue(std::string text);
    // The cell's formatter (see Cell::setFormatter).
    Formatter* formatter() const;
    void setFormatter(Ref<Formatter> formatter);
    int intValue() const;
    int64_t integerValue() const;
    double doubleValue() const;
    float floatValue() const { return float(doubleValue()); }
    void setIntValue(int value) { setObjectValue(Value(int64_t(value))); }
    void setIntegerValue(int64_t value) { setObjectValue(Value(value)); }
    void setDoubleValue(double value) { setObjectValue(Value(value)); }
    void setFloatValue(float value) { setObjectValue(Value(double(value))); }
    Ref<AttributedString> attributedStringValue() const;
    void setAttributedStringValue(Ref<AttributedString> text);
    void takeStringValueFrom(Control* sender);
    void takeDoubleValueFrom(Control* sender);
    void takeIntValueFrom(Control* sender);

    // Look and state --------------------------------------------------------------------------
    Ref<Font> font() const;
    void setFont(Ref<Font> font);
    TextAlignment alignment() const;
    void setAlignment(TextAlignment alignment);
    LineBreakMode lineBreakMode() const;
    void setLineBreakMode(LineBreakMode mode);
    bool usesSingleLineMode() const;
    void setUsesSingleLineMode(bool on);
    bool isEnabled() const;
    virtual void setEnabled(bool enabled);
    // "enabled" is bindable (View::bind).
    std::optional<Value> valueForBindingKey(std::string_view key) const override;
    bool setValueForBindingKey(std::string_view key, const Value& value) override;
    bool isHighlighted() const;
    void setHighlighted(bool highlighted);
    ControlSize controlSize() const;
    void setControlSize(ControlSize size);
    bool refusesFirstResponder() const;
    void setRefusesFirstResponder(bool refuses);
    FocusRingType focusRingType() const override;
    void setFocusRingType(FocusRingType type) override;
    bool allowsExpansionToolTips() const;
    void setAllowsExpansionToolTips(bool on);

    // Size ----------------------------------------------------------------------------------
    // The cell's size.
    Size intrinsicContentSize() const override;
    // Resizes the frame to the intrinsic size (keeping the origin).
    virtual void sizeToFit();

    // Clicking -----------------------------------------------------------------------------------
    // As a click by the user: highlights, advances the state, sends the
    // action. Nothing happens when disabled.
    virtual void performClick(Object* sender = nullptr);

    // Editing ---------------------------------------------------------------------------------------
    // The field editor while this control's text is being edited, else null.
    TextView* currentEditor() const;
    // Copies the editor's text into the cell.
    void validateEditing();
    // Ends editing without keeping the editor's text; false when there was
    // no editing.
    bool abortEditing();

    // Responder and events ---------------------------------------------------------------------------
    // The user's keyboard-navigation setting: with it every enabled control
    // takes focus (and a place in the key-view loop); without it (the
    // default) only controls that edit or select text do.
    static bool isFullKeyboardAccessEnabled();
    static void setFullKeyboardAccessEnabled(bool on);
    bool acceptsFirstResponder() const override;
    void mouseDown(Event& event) override;
    void mouseDragged(Event& event) override;
    void mouseUp(Event& event) override;
    void drawRect(Rect dirtyRect) override;

    // Accessibility: what was set on the view (AXElement, AXRole,
    // AXRoleDescription, AXDescription, AXValue, AXEnabled, AXFrame), else
    // the cell's answer (enabled: the control's). A value set by the program
    // or changed by a click is posted as a value change. A press clicks the
    // control.
    bool isAccessibilityElement() const override;
    std::string accessibilityRole() const override;
    std::string accessibilityRoleDescription() const override;
    std::string accessibilityLabel() const override;
    Value accessibilityValue() const override;
    bool isAccessibilityEnabled() const override;
    Rect accessibilityFrame() const override;
    bool accessibilityPerformPress() override;

    std::string dumpSummary() const override;
    std::string description() const override;

protected:
    ActionCell* actionCell() const;
    // What a click does to the state; the default advances the cell's.
    virtual void advanceStateForClick();
    // After a click by the mouse or performClick: advances the state and
    // sends the action.
    virtual void didClick();
    // Point of an event in the control's coordinates.
    Point locationOf(const Event& event) const;
    bool isTrackingMouse() const { return tracking_; }
    // The editor, set by subclasses that edit text in one.
    void setCurrentEditor(TextView* editor);
    // The text shown for the value in dumps and descriptions.
    virtual std::string displayedValueForDump() const;
    // After the program set a new value (any setter), once the display and
    // the size follow it.
    virtual void valueDidChange() {}

private:
    // Changes the cell's value, then the editor, the display and the size;
    // the size is measured again only when the value may differ.
    void changeCellValue(const std::function<void()>& change, bool valueMayDiffer = true);

    Ref<Cell> cell_;
    Weak<TextView> editor_;
    bool tracking_ = false;
    Point lastTrackingPoint_;
    bool ignoresMultiClick_ = false;
    uint64_t sentActions_ = 0;
};

} // namespace ns
