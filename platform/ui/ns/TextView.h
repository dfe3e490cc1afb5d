#pragma once
// ns::TextView: an editable text view, small but real: the text is an
// AttributedString, the selection a UTF-16 range, and keys become editing
// commands through the responder's interpretKeyEvents (insertText,
// deleteBackward:, moveLeft:, insertNewline:, ...). Each change of the text
// by the user asks the delegate first (textShouldBeginEditing once per
// session, textViewShouldChangeTextInRange each time), then posts the
// platform's text notifications, calling the delegate before the other
// observers.
//
// As a window's field editor (Window::fieldEditor) one text view edits the
// window's text fields in turn: the field's cell places it over the field,
// makes the field its delegate and the window makes it first responder.
// Return, Tab and Shift-Tab then end the session with a text movement
// instead of inserting; so does losing first responder status. A command
// the view does not handle travels up the responder chain (the edited
// field, its superviews, the window).
//
// Secure entry (set by secure cells) shows one bullet per character in
// drawing, the dump and the description, and refuses copy and cut.

#include "ns/AttributedString.h"
#include "ns/Delegate.h"
#include "ns/Range.h"
#include "ns/View.h"

#include <string>

namespace ns {

class AttributedString;
class Color;
class Font;
class Formatter;
class Notification;
class TextView;

// Notification names, spelled as the platform's.
extern const char* const TextDidBeginEditingNotification;     // "NSTextDidBeginEditingNotification"
extern const char* const TextDidChangeNotification;           // "NSTextDidChangeNotification"
extern const char* const TextDidEndEditingNotification;       // "NSTextDidEndEditingNotification"
extern const char* const TextViewDidChangeSelectionNotification;  // "NSTextViewDidChangeSelectionNotification"
// User-info key of the end notification: how editing ended (TextMovement).
extern const char* const TextMovementUserInfoKey;  // "NSTextMovement"

// How editing ended, with the platform's values.
namespace TextMovement {
constexpr int Other = 0;
constexpr int Return = 0x10;
constexpr int Tab = 0x11;
constexpr int Backtab = 0x12;
constexpr int Left = 0x13;
constexpr int Right = 0x14;
constexpr int Up = 0x15;
constexpr int Down = 0x16;
constexpr int Cancel = 0x17;
} // namespace TextMovement

// The text view's delegate; every method is optional.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    // Asked before the first change of a session; false refuses the change.
    virtual bool textShouldBeginEditing(TextView*) { return true; }
    // Asked before a session that changed the text ends; false keeps it.
    virtual bool textShouldEndEditing(TextView*) { return true; }
    virtual void textDidBeginEditing(const Notification&) {}
    virtual void textDidChange(const Notification&) {}
    virtual void textDidEndEditing(const Notification&) {}
    virtual void textViewDidChangeSelection(const Notification&) {}
    // True when the delegate performed the command itself.
    virtual bool textViewDoCommandBySelector(TextView*, const std::string& /*selector*/) { return false; }
    // False refuses one change (replacement is the new text).
    virtual bool textViewShouldChangeTextInRange(TextView*, Range, const std::string& /*replacement*/)
    {
        return true;
    }
};

class TextView : public View {
public:
    explicit TextView(Rect frame = {});
    ~TextView() override;

    // Text -----------------------------------------------------------------------
    std::string string() const;
    // Replaces the text without asking or notifying (the program, not the
    // user); the insertion point goes to the end.
    void setString(std::string text);
    size_t length() const;
    AttributedString& textStorage() { return *storage_; }
    const AttributedString& textStorage() const { return *storage_; }
    // What is shown: the text, or one bullet per character in secure entry.
    std::string displayedString() const;

    // Selection, in UTF-16 units; clamped to the text.
    Range selectedRange() const { return selection_; }
    void setSelectedRange(Range range);

    // Attributes of typed text ------------------------------------------------------
    Ref<Font> font() const { return font_; }
    void setFont(Ref<Font> font);
    Ref<Color> textColor() const { return textColor_; }
    void setTextColor(Ref<Color> color);
    Ref<Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Ref<Color> color) { backgroundColor_ = std::move(color); }
    bool drawsBackground() const { return drawsBackground_; }
    void setDrawsBackground(bool on) { drawsBackground_ = on; }
    TextAlignment alignment() const { return alignment_; }
    void setAlignment(TextAlignment alignment) { alignment_ = alignment; }

    // Behaviour ------------------------------------------------------------------------
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable);
    bool isFieldEditor() const { return fieldEditor_; }
    void setFieldEditor(bool on) { fieldEditor_ = on; }
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool on) { secure_ = on; }

    // The formatter whose partial validation every typed change goes
    // through (a field's, while the view edits it); null for none.
    Formatter* formatter() const { return formatter_.get(); }
    void setFormatter(Ref<Formatter> formatter) { formatter_ = std::move(formatter); }

    // The delegate; a new delegate starts a new editing session (the next
    // change asks textShouldBeginEditing again).
    TextViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(TextViewDelegate* delegate);
    // True once the current session changed the text.
    bool hasBegunEditing() const { return begunEditing_; }

    // Editing as the user does it (each asks and notifies) ----------------------------------
    // Replaces the selection with text.
    void insertText(const std::string& text) override;
    // Runs an editing command: the delegate first, then the view's own
    // table, then the responder chain.
    void doCommandBySelector(const std::string& selector) override;
    // True when the view has its own handling of the command.
    static bool handlesCommand(const std::string& selector);
    // Asks the delegate (and whether editing may begin) before a change.
    bool shouldChangeTextInRange(Range range, const std::string& replacement);
    // Posts the change notification after a change.
    void didChangeText();

    // Ends a field editor's session as Return, Tab or a lost focus do: asks
    // textShouldEndEditing when the text changed (false: the session goes
    // on and this answers false), then tells the delegate and posts the end
    // notification with the movement.
    bool endEditingWithMovement(int movement);

    // Commands (also reached through doCommandBySelector) ----------------------------------
    void deleteBackward();
    void deleteForward();
    void deleteWordBackward();
    void deleteToBeginningOfLine();
    void moveLeft();
    void moveRight();
    void moveLeftAndModifySelection();
    void moveRightAndModifySelection();
    void moveToBeginningOfLine();
    void moveToEndOfLine();
    void moveToBeginningOfLineAndModifySelection();
    void moveToEndOfLineAndModifySelection();
    void moveUp();
    void moveDown();
    void selectAll();
    void insertNewline();
    void insertNewlineIgnoringFieldEditor();
    void insertTab();
    void insertTabIgnoringFieldEditor();
    void insertBacktab();
    void copy();
    void cut();
    void paste();

    // Responder ---------------------------------------------------------------------------
    bool acceptsFirstResponder() const override { return selectable_; }
    // A field editor losing the status ends its session (Other movement);
    // it refuses when the delegate will not end.
    bool resignFirstResponder() override;
    // A field editor is never a stop of the key-view loop: its field is.
    bool canBecomeKeyView() const override;
    void keyDown(Event& event) override;
    // Puts the insertion point at the click (Shift extends the selection).
    void mouseDown(Event& event) override;
    // Command-A, C, X and V while first responder.
    bool performKeyEquivalent(Event& event) override;

    // The caret position nearest a point in the view's coordinates.
    size_t characterIndexForInsertionAtPoint(Point point) const;

    // Drawing: background, selection, text (or bullets) and the caret when
    // first responder.
    void drawRect(Rect dirtyRect) override;
    std::string dumpSummary() const override;
    std::string description() const override;

private:
    void replaceSelection(const std::string& text);
    void replaceRange(Range range, const std::string& text);
    // The UTF-16 boundary before/after index that does not split a pair.
    size_t previousBoundary(size_t index) const;
    size_t nextBoundary(size_t index) const;
    bool isFirstResponderOfWindow() const;
    void postTextNotification(const char* name, int movement = -1);
    Ref<AttributedString> attributedForLayout() const;
    void moveInsertionTo(size_t index);
    void extendSelectionTo(size_t index);

    Ref<AttributedString> storage_;
    Range selection_;
    size_t anchor_ = 0;  // the fixed end when a selection is extended
    Ref<Font> font_;
    Ref<Color> textColor_;
    Ref<Color> backgroundColor_;
    bool drawsBackground_ = true;
    TextAlignment alignment_ = TextAlignment::Natural;
    bool editable_ = true;
    bool selectable_ = true;
    bool fieldEditor_ = false;
    bool secure_ = false;
    WeakDelegate<TextViewDelegate> delegate_;
    Ref<Formatter> formatter_;
    bool begunEditing_ = false;
    bool ending_ = false;
};

} // namespace ns
