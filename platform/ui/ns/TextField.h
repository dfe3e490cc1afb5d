#pragma once
// ns::TextField: a label or an editable text field. Editing happens in the
// window's field editor (an ns::TextView): when the field becomes first
// responder (a click, Tab, makeFirstResponder) its cell places the editor
// over it and the editor becomes first responder, so typed keys reach the
// editor through the window. The field is the editor's delegate and turns
// its notifications into the control ones, calling its own delegate first:
//   - begin (at the first change of a session; the delegate may refuse
//     through controlTextShouldBeginEditing),
//   - change (each change),
//   - end (Return, Tab, Shift-Tab, or focus lost; the delegate may keep the
//     session through controlTextShouldEndEditing once the text changed),
//     with the text movement in the user info.
// Commands typed in the editor go to the delegate first
// (controlTextViewDoCommandBySelector; true consumes them), then to the
// editor, then up the responder chain.
//
// After editing ends the field keeps the editor's text. Return sends the
// action (when nobody takes it, the window's default button gets the key)
// and selects the text again; Tab and Shift-Tab move to the next or
// previous key view; with sendsActionOnEndEditing every end sends the
// action.

#include "ns/Control.h"
#include "ns/Delegate.h"
#include "ns/TextFieldCell.h"
#include "ns/TextView.h"

#include <string>
#include <vector>

namespace ns {

class FilePromiseReceiver;
class Notification;
class TextField;

// The text field's delegate; every method is optional.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual void controlTextDidBeginEditing(const Notification&) {}
    virtual void controlTextDidChange(const Notification&) {}
    virtual void controlTextDidEndEditing(const Notification&) {}
    // False refuses the first change of a session.
    virtual bool controlTextShouldBeginEditing(Control*, TextView*) { return true; }
    // False keeps an edited session going (the focus stays).
    virtual bool controlTextShouldEndEditing(Control*, TextView*) { return true; }
    // True when the delegate handled the command ("insertNewline:",
    // "deleteBackward:", "cancelOperation:", ...), so the editor does not.
    virtual bool controlTextViewDoCommandBySelector(Control*, TextView*, const std::string& /*selector*/)
    {
        return false;
    }
};

class TextField : public Control, public TextViewDelegate {
public:
    // An editable, selectable, bezeled field that draws its background.
    explicit TextField(Rect frame = {});

    // Factories as the platform's, sized to fit.
    // A label: neither editable nor selectable, no bezel, no background.
    static Ref<TextField> labelWithString(std::string text);
    static Ref<TextField> labelWithAttributedString(Ref<AttributedString> text);
    // A label whose text wraps (word wrapping, selectable).
    static Ref<TextField> wrappingLabelWithString(std::string text);
    static Ref<TextField> textFieldWithString(std::string text);

    TextFieldCell* textFieldCell() const;

    // Look and behaviour (forwarded to the cell) ------------------------------------------------
    bool isEditable() const;
    void setEditable(bool editable);
    bool isSelectable() const;
    void setSelectable(bool selectable);
    bool isBezeled() const;
    void setBezeled(bool bezeled);
    TextFieldBezelStyle bezelStyle() const;
    void setBezelStyle(TextFieldBezelStyle style);
    bool isBordered() const;
    void setBordered(bool bordered);
    bool drawsBackground() const;
    void setDrawsBackground(bool on);
    Ref<Color> backgroundColor() const;
    void setBackgroundColor(Ref<Color> color);
    Ref<Color> textColor() const;
    void setTextColor(Ref<Color> color);
    std::string placeholderString() const;
    void setPlaceholderString(std::string text);
    Ref<AttributedString> placeholderAttributedString() const;
    void setPlaceholderAttributedString(Ref<AttributedString> text);
    bool allowsEditingTextAttributes() const;
    void setAllowsEditingTextAttributes(bool on);
    bool sendsActionOnEndEditing() const;
    void setSendsActionOnEndEditing(bool on);
    size_t maximumNumberOfLines() const;
    void setMaximumNumberOfLines(size_t lines);
    // The width a wrapping field lays out at for its intrinsic size (0: its
    // frame's width).
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double width);

    TextFieldDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(TextFieldDelegate* delegate) { delegate_.set(delegate); }

    // Editing ----------------------------------------------------------------------------------------------
    // Begins editing (or, while editing, selects everything) with the whole
    // text selected; the field editor becomes first responder.
    void selectText(Object* sender = nullptr);

    // Sizing -------------------------------------------------------------------------------------------------
    // Editable fields stretch (no intrinsic width); labels fit their text,
    // wrapping ones at the preferred width.
    Size intrinsicContentSize() const override;
    void sizeToFit() override;
    // The whole text while it is cut short by the frame and the field allows
    // expansion tool tips (shown over the field on hover); empty otherwise.
    std::string expansionToolTip() const;
    // The text's first line sits centred in the intrinsic height.
    double firstBaselineOffsetFromTop() const override;
    double lastBaselineOffsetFromBottom() const override;

    // Responder ------------------------------------------------------------------------------------------------
    bool acceptsFirstResponder() const override;
    // Starts editing: the field editor takes the status over.
    bool becomeFirstResponder() override;
    // Clicks place the insertion point; a label passes them on.
    void mouseDown(Event& event) override;
    // A label passes the release on, as it passes the press.
    void mouseUp(Event& event) override;

    // Field editor delegate -----------------------------------------------------------------------------------
    bool textShouldBeginEditing(TextView* textView) override;
    bool textShouldEndEditing(TextView* textView) override;
    void textDidBeginEditing(const Notification& notification) override;
    void textDidChange(const Notification& notification) override;
    void textDidEndEditing(const Notification& notification) override;
    bool textViewDoCommandBySelector(TextView* textView, const std::string& selector) override;

    // Drops ------------------------------------------------------------------------------------------------------
    // An editable, enabled field takes dropped text, or dropped files as
    // their paths separated by spaces: editing begins and the text goes in
    // at the end, through the field editor as if typed (the delegate hears
    // the change).
    DragOperation draggingEntered(DraggingInfo& info) override;
    // Dropped file paths (or promised files, as they are written) and text
    // go at the end of the field's text, with editing begun.
    bool performDragOperation(DraggingInfo& info) override;

    std::string dumpSummary() const override;

protected:
    // Commands the field itself takes after its delegate declined (true:
    // handled). Nothing here; the search field clears on Escape.
    virtual bool handleEditorCommand(const std::string& selector);
    // After each change by the user, once the notifications went out.
    virtual void editorTextDidChange() {}
    // After the action of a Return was sent (whether anyone took it).
    virtual void didSendActionForReturn() {}
    // Posts a control notification, the delegate first.
    void postControlNotification(const char* name, int movement = -1);
    TextView* lastEditor() const { return lastEditor_.lock().get(); }

private:
    bool appendDroppedText(const std::string& text);
    bool receivePromisedFiles(const std::vector<Ref<FilePromiseReceiver>>& promises);

    WeakDelegate<TextFieldDelegate> delegate_;
    Weak<TextView> lastEditor_;
    double preferredMaxLayoutWidth_ = 0;
};

} // namespace ns
