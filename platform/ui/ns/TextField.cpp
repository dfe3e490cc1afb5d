/*
 * Shows and edits text through a cell, while the typing itself happens in a text view borrowed
 * from the window, the field editor. selectText attaches that editor, which reports back through
 * the textShould and textDid methods; textDidEndEditing takes over the text, detaches the editor
 * and only then sends the action or moves the focus. Dropped text and file paths take the same
 * route, inserted at the end of the editor's text. Most properties live in the cell, so the
 * accessors need a fallback for a field whose cell is of another kind.
 */
#include "ns/TextField.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Error.h"
#include "ns/Event.h"
#include "ns/FileManager.h"
#include "ns/FilePromiseProvider.h"
#include "ns/Font.h"
#include "ns/Log.h"
#include "ns/NotificationCenter.h"
#include "ns/Pasteboard.h"
#include "ns/Sound.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <algorithm>
#include <cstdlib>

namespace ns {

TextField::TextField(Rect frame) : Control(frame)
{
    auto cell = make<TextFieldCell>();
    cell->setEditable(true);
    cell->setBezeled(true);
    cell->setDrawsBackground(true);
    cell->setScrollable(true);
    setCell(std::move(cell));
    // The cell is already editable, but this call also registers the field for dragged types.
    setEditable(true);
}

DragOperation TextField::draggingEntered(DraggingInfo& info)
{
    if (!isEditable() || !isEnabled())
        return DragOperationNone;
    // Copy is preferred when the source offers it; otherwise the answer is Generic.
    return info.draggingSourceOperationMask() & DragOperationCopy ? DragOperationCopy : DragOperationGeneric;
}

bool TextField::performDragOperation(DraggingInfo& info)
{
    if (!isEditable() || !isEnabled())
        return false;
    // File paths come first, promised files next and plain text last, so a drag that carries both
    // files and text inserts the paths.
    auto paths = info.draggingPasteboard().readFilePaths();
    if (paths.empty()) {
        auto promises = FilePromiseReceiver::receiversFromPasteboard(info.draggingPasteboard());
        if (!promises.empty())
            return receivePromisedFiles(promises);
    }
    std::string text = paths.empty() ? info.draggingPasteboard().stringForType().value_or("") : str::join(paths, " ");
    return !text.empty() && appendDroppedText(text);
}

bool TextField::appendDroppedText(const std::string& text)
{
    auto protect = ns::protect(this);
    // A drop may reach a field that is not being edited; selectText then starts the session. It
    // can fail, for instance without a window, and the drop is refused.
    if (!currentEditor())
        selectText();
    TextView* editor = currentEditor();
    if (!editor)
        return false;
    // An empty range at the end replaces the full selection selectText makes; without it the
    // insertion would overwrite the existing text.
    editor->setSelectedRange(makeRange(editor->length(), 0));
    editor->insertText(text);
    return true;
}

// True means only that the files were asked for. Each is inserted later, from its callback.
bool TextField::receivePromisedFiles(const std::vector<Ref<FilePromiseReceiver>>& promises)
{
    // Each drop gets a folder of its own, readable only by this user, so
    // the dropped files' names never meet another drop's.
    std::string folder = FileManager::defaultManager().temporaryDirectory() + "/corvane-drop-XXXXXX";
    // mkdtemp replaces the X's in the string's own buffer, so after success folder holds the real
    // path of the new directory.
    if (!::mkdtemp(folder.data())) {
        Log::write(LogSeverity::Error, "Drop", Error::fromLastErrno("Cannot make a folder for the dropped files").description());
        beep();
        return false;
    }
    // The paths go in as the files arrive, one word each, like dropped files.
    Weak<TextField> weak = weakRef(this);
    for (const auto& promise : promises) {
        // The callback holds the field weakly: a file that arrives after the field is gone is
        // ignored, and waiting for it does not keep the field alive.
        promise->receivePromisedFilesAtDestination(folder, [weak](const std::string& path, std::optional<Error> error) {
            auto field = weak.lock();
            if (!field)
                return;
            // One failed file is logged and skipped; the callbacks of the others still add their
            // paths.
            if (error) {
                Log::write(LogSeverity::Error, "Drop", "A dropped file was not written: " + error->description());
                beep();
                return;
            }
            // Reads the text afresh for each file, since earlier files or the user may have
            // changed it. After "/a" the path "/b" goes in as " /b"; in an empty field, or after a
            // space, it goes in alone.
            const std::string current = field->stringValue();
            field->appendDroppedText(current.empty() || current.back() == ' ' ? path : " " + path);
        });
    }
    return true;
}

namespace {

// Turns an ordinary field into a label. Going through setEditable also withdraws the drag
// registration made by the constructor, and only a wrapping label lets its text be selected.
Ref<TextField> makeLabelField(Ref<AttributedString> text, bool wrapping)
{
    auto field = make<TextField>();
    field->setEditable(false);
    TextFieldCell* cell = field->textFieldCell();
    cell->setSelectable(wrapping);
    cell->setBezeled(false);
    cell->setBordered(false);
    cell->setDrawsBackground(false);
    cell->setScrollable(false);
    cell->setTextColor(Color::labelColor());
    cell->setLineBreakMode(wrapping ? LineBreakMode::WordWrapping : LineBreakMode::Clipping);
    field->setAttributedStringValue(std::move(text));
    field->sizeToFit();
    return field;
}

} // namespace

Ref<TextField> TextField::labelWithString(std::string text)
{
    auto field = makeLabelField(nullptr, false);
    field->setStringValue(std::move(text));
    // Fitted again because makeLabelField measured the field before this string was in it.
    field->sizeToFit();
    return field;
}

Ref<TextField> TextField::labelWithAttributedString(Ref<AttributedString> text)
{
    return makeLabelField(std::move(text), false);
}

Ref<TextField> TextField::wrappingLabelWithString(std::string text)
{
    auto field = makeLabelField(nullptr, true);
    field->setStringValue(std::move(text));
    field->sizeToFit();
    return field;
}

Ref<TextField> TextField::textFieldWithString(std::string text)
{
    auto field = make<TextField>();
    field->setStringValue(std::move(text));
    field->sizeToFit();
    return field;
}

TextFieldCell* TextField::textFieldCell() const
{
    // Null both without a cell and with a cell of another class; the forwarding accessors rely on
    // this to choose their fallback.
    return dynamic_cast<TextFieldCell*>(cell());
}

// Forwarding ---------------------------------------------------------------------------------------------------

#define NS_TEXTFIELD_GETTER(Type, name, fallback)    \
    Type TextField::name() const                     \
    {                                                \
        if (TextFieldCell* c = textFieldCell())      \
            return c->name();                        \
        return fallback;                             \
    }
// The redraw is requested even when no cell took the value.
#define NS_TEXTFIELD_SETTER(Type, setter)            \
    void TextField::setter(Type value)               \
    {                                                \
        if (TextFieldCell* c = textFieldCell())      \
            c->setter(std::move(value));             \
        setNeedsDisplay(true);                       \
    }

// Each line expands to one member function, and a getter's last argument is its answer when there
// is no TextFieldCell. setEditable and setTextColor are written out below because they must also
// reach an editor in use.
NS_TEXTFIELD_GETTER(bool, isEditable, false)
NS_TEXTFIELD_GETTER(bool, isSelectable, false)
NS_TEXTFIELD_SETTER(bool, setSelectable)
NS_TEXTFIELD_GETTER(bool, isBezeled, false)
NS_TEXTFIELD_SETTER(bool, setBezeled)
NS_TEXTFIELD_GETTER(TextFieldBezelStyle, bezelStyle, TextFieldBezelStyle::Square)
NS_TEXTFIELD_SETTER(TextFieldBezelStyle, setBezelStyle)
NS_TEXTFIELD_GETTER(bool, isBordered, false)
NS_TEXTFIELD_SETTER(bool, setBordered)
NS_TEXTFIELD_GETTER(bool, drawsBackground, false)
NS_TEXTFIELD_SETTER(bool, setDrawsBackground)
NS_TEXTFIELD_GETTER(Ref<Color>, backgroundColor, nullptr)
NS_TEXTFIELD_SETTER(Ref<Color>, setBackgroundColor)
NS_TEXTFIELD_GETTER(Ref<Color>, textColor, nullptr)
NS_TEXTFIELD_GETTER(std::string, placeholderString, std::string())
NS_TEXTFIELD_SETTER(std::string, setPlaceholderString)
NS_TEXTFIELD_GETTER(Ref<AttributedString>, placeholderAttributedString, make<AttributedString>())
NS_TEXTFIELD_SETTER(Ref<AttributedString>, setPlaceholderAttributedString)
NS_TEXTFIELD_GETTER(bool, allowsEditingTextAttributes, false)
NS_TEXTFIELD_SETTER(bool, setAllowsEditingTextAttributes)
NS_TEXTFIELD_GETTER(bool, sendsActionOnEndEditing, false)
NS_TEXTFIELD_SETTER(bool, setSendsActionOnEndEditing)
NS_TEXTFIELD_GETTER(size_t, maximumNumberOfLines, 0)
NS_TEXTFIELD_SETTER(size_t, setMaximumNumberOfLines)

#undef NS_TEXTFIELD_GETTER
#undef NS_TEXTFIELD_SETTER

void TextField::setEditable(bool editable)
{
    if (TextFieldCell* c = textFieldCell())
        c->setEditable(editable);
    // Only a field that can take text is a drop destination, so a label
    // never hides a destination below it.
    if (editable)
        registerForDraggedTypes({PasteboardTypeString, PasteboardTypeFileURL, PasteboardTypeFilePromise});
    else
        unregisterDraggedTypes();
    // A session already under way has its own flag in the editor, which would otherwise keep the
    // old setting until editing ends.
    if (TextView* editor = currentEditor())
        editor->setEditable(editable);
}

void TextField::setTextColor(Ref<Color> color)
{
    TextFieldCell* c = textFieldCell();
    // Kept for the comparison at the end: when the old and new colours are equal and the cell is
    // still the same, no redraw is requested from here.
    const Ref<Color> before = c ? c->textColor() : nullptr;
    if (c)
        c->setTextColor(std::move(color));
    // The editor gets the colour read back from the cell rather than the argument, which has been
    // moved away by now.
    if (TextView* editor = currentEditor(); editor && textFieldCell())
        editor->setTextColor(textFieldCell()->textColor());
    // The cell asks for a redraw when the colour changes.
    if (!c || textFieldCell() != c || !before || !c->textColor() || !c->textColor()->isEqual(before.get()))
        setNeedsDisplay(true);
}

void TextField::setPreferredMaxLayoutWidth(double width)
{
    preferredMaxLayoutWidth_ = width;
    // intrinsicContentSize measures wrapped text at this width, so the old size no longer holds.
    invalidateIntrinsicContentSize();
}

// Sizing --------------------------------------------------------------------------------------------------------

Size TextField::intrinsicContentSize() const
{
    Cell* c = cell();
    if (!c)
        return View::intrinsicContentSize();
    // The height of wrapped text depends on its width: a preferred width of 200 in a frame of 300
    // measures at 200, and without a preference at 300. The height of 1e7 is in effect no limit.
    // With neither width known, the unwrapped size below is used.
    if (c->wraps() && !c->usesSingleLineMode()) {
        const double width = preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : frame().size.width;
        if (width > 0)
            return c->cellSizeForBounds(Rect(0, 0, width, 1e7));
    }
    Size size = c->cellSize();
    // An editable field has no natural width, as its text changes while typing; layout must supply
    // one.
    if (isEditable())
        size.width = ViewNoIntrinsicMetric;
    return size;
}

double TextField::firstBaselineOffsetFromTop() const
{
    Ref<Font> f = font();
    if (!f)
        return View::firstBaselineOffsetFromTop();
    // The line is taken as centred in the height: height 22 and line height 16 leave 3 above, so
    // an ascender of 12 puts the baseline at 15. A field lower than its line gets an inset of 0.
    double inset = std::max(0.0, (intrinsicContentSize().height - f->lineHeight()) / 2);
    return inset + f->ascender();
}

double TextField::lastBaselineOffsetFromBottom() const
{
    Ref<Font> f = font();
    if (!f)
        return View::lastBaselineOffsetFromBottom();
    double inset = std::max(0.0, (intrinsicContentSize().height - f->lineHeight()) / 2);
    // Subtracted because a descender below the baseline is negative: an inset of 3 and a descender
    // of -4 give 7.
    return inset - f->descender();
}

void TextField::sizeToFit()
{
    Cell* c = cell();
    if (!c)
        return;
    // Wrapping text is measured within the current width, so mainly the height adapts; a field
    // that has no width yet takes the unwrapped size.
    if (c->wraps() && frame().size.width > 0)
        setFrameSize(c->cellSizeForBounds(Rect(0, 0, frame().size.width, 1e7)));
    else
        setFrameSize(c->cellSize());
}

std::string TextField::expansionToolTip() const
{
    Cell* c = cell();
    if (!c || !c->allowsExpansionToolTips())
        return {};
    const Size size = bounds().size;
    // Wrapped text is cut when it needs more height than the field has, other text when it needs
    // more width: text 120 wide in a field of 100 gets a tooltip.
    const bool cut = c->wraps() ? c->cellSizeForBounds(Rect(0, 0, size.width, 1e7)).height > size.height
                                : c->cellSize().width > size.width;
    return cut ? stringValue() : std::string();
}

// Editing -------------------------------------------------------------------------------------------------------

void TextField::selectText(Object*)
{
    Window* w = window();
    Cell* c = cell();
    if (!w || !c || !isSelectable() || !isEnabled())
        return;
    auto protect = ns::protect(this);
    // Already editing: the session goes on and only its selection changes.
    if (TextView* editor = currentEditor()) {
        editor->selectAll();
        return;
    }
    TextView* editor = w->fieldEditor(true, this);
    if (!editor)
        return;
    // Ending the other field's session runs that field's delegate and action code, so the editor
    // is held across it.
    auto protectEditor = ns::protect(editor);
    // The editor still works for another field: that session ends first.
    if (editor->delegate() && !w->makeFirstResponder(w))
        return;
    // The range counts UTF-16 units, not bytes or characters: an emoji outside the basic plane
    // counts as 2.
    c->selectWithFrame(bounds(), this, editor, this, 0, str::utf16Length(c->stringValue()));
    // Recorded before the editor takes the focus, so code that runs during the change already
    // finds this field in editing. lastEditor_ is a separate weak note of the same editor.
    setCurrentEditor(editor);
    lastEditor_ = weakRef(editor);
    w->makeFirstResponder(editor);
}

void TextField::postControlNotification(const char* name, int movement)
{
    Dict info;
    if (TextView* editor = lastEditor())
        info[FieldEditorUserInfoKey] = Value(refOf(static_cast<Object*>(editor)));
    // A negative movement means there is none to report, and the key is left out.
    if (movement >= 0)
        info[TextMovementUserInfoKey] = Value(int64_t(movement));
    Notification note(name, this, std::move(info));
    if (auto d = ns::protect(delegate_)) {
        // Held as a string so that the comparisons below go by content and not by pointer.
        const std::string n = name;
        if (n == ControlTextDidBeginEditingNotification)
            d->controlTextDidBeginEditing(note);
        else if (n == ControlTextDidChangeNotification)
            d->controlTextDidChange(note);
        else if (n == ControlTextDidEndEditingNotification)
            d->controlTextDidEndEditing(note);
    }
    NotificationCenter::defaultCenter().postNotification(note);
}

// Responder --------------------------------------------------------------------------------------------------------

bool TextField::acceptsFirstResponder() const
{
    return cell() && cell()->acceptsFirstResponder();
}

bool TextField::becomeFirstResponder()
{
    // The focus passes on to the editor at once. The answer is true even if no editor could be
    // attached.
    selectText(this);
    return true;
}

void TextField::mouseDown(Event& event)
{
    if (!isSelectable() || !isEnabled()) {
        // Goes directly to Responder, past Control's own handling, as the field takes no part in
        // the click.
        Responder::mouseDown(event);
        return;
    }
    TextView* editor = currentEditor();
    if (!editor) {
        // Making the field first responder leads through becomeFirstResponder to selectText, which
        // attaches the editor fetched again below. The same press then goes to the editor, so one
        // click both starts editing and acts inside the text.
        if (Window* w = window())
            w->makeFirstResponder(this);
        editor = currentEditor();
    }
    if (editor)
        editor->mouseDown(event);
}

void TextField::mouseUp(Event& event)
{
    if (!isSelectable() || !isEnabled()) {
        Responder::mouseUp(event);
        return;
    }
    Control::mouseUp(event);
}

// Field editor delegate ------------------------------------------------------------------------------------------------

bool TextField::textShouldBeginEditing(TextView* textView)
{
    // A field that is selectable but not editable refuses here without asking the delegate.
    if (!isEditable())
        return false;
    if (auto d = ns::protect(delegate_))
        return d->controlTextShouldBeginEditing(this, textView);
    return true;
}

bool TextField::textShouldEndEditing(TextView* textView)
{
    if (auto d = ns::protect(delegate_))
        return d->controlTextShouldEndEditing(this, textView);
    return true;
}

void TextField::textDidBeginEditing(const Notification&)
{
    postControlNotification(ControlTextDidBeginEditingNotification);
}

void TextField::textDidChange(const Notification&)
{
    // The delegate and observers run inside the notification and may let go of the field, which is
    // still used after it.
    auto protect = ns::protect(this);
    setNeedsDisplay(true);
    postControlNotification(ControlTextDidChangeNotification);
    editorTextDidChange();
}

void TextField::textDidEndEditing(const Notification& notification)
{
    auto protect = ns::protect(this);
    const int movement = int(notification[TextMovementUserInfoKey].toInt64());
    TextView* editor = currentEditor();
    auto protectEditor = ns::protect(editor);
    // The order matters: the text is taken over while the editor is still attached, then the cell
    // finishes with it, and only then is it detached. Observers of the end notification thus find
    // the final value and a field no longer in editing.
    validateEditing();
    if (editor && cell())
        cell()->endEditing(editor);
    setCurrentEditor(nullptr);
    postControlNotification(ControlTextDidEndEditingNotification, movement);

    // Read after the notification, whose observers may have moved the field to another window.
    Window* w = window();
    if (movement == TextMovement::Return) {
        // The result decides below whether the key press is offered to the rest of the window.
        const bool taken = sendAction();
        didSendActionForReturn();
        // No one took Return: it may be the default button's key.
        Event* event = Application::shared().currentEvent();
        if (!taken && w && w->contentView() && event && event->type() == EventType::KeyDown)
            w->contentView()->performKeyEquivalent(*event);
        // The field keeps the focus with its text selected, unless the
        // action moved it elsewhere.
        if (window() && window()->firstResponder() == window() && !isHiddenOrHasHiddenAncestor())
            selectText(this);
        return;
    }
    // Return has sent its action above and left, so the action is not sent twice.
    if (sendsActionOnEndEditing())
        sendAction();
    // The action may have taken the field out of its window; the focus is then not moved.
    if (!w || window() != w)
        return;
    if (movement == TextMovement::Tab || movement == TextMovement::Backtab) {
        if (movement == TextMovement::Tab)
            w->selectKeyViewFollowingView(this);
        else
            w->selectKeyViewPrecedingView(this);
        // A loop of one: the field itself is next.
        if (w->firstResponder() == w && !isHiddenOrHasHiddenAncestor())
            selectText(this);
    }
}

bool TextField::textViewDoCommandBySelector(TextView* textView, const std::string& selector)
{
    auto protect = ns::protect(this);
    // The delegate is asked first, and its true ends the matter; otherwise handleEditorCommand
    // decides, which a subclass can override.
    if (TextFieldDelegate* d = delegate(); d && d->controlTextViewDoCommandBySelector(this, textView, selector))
        return true;
    return handleEditorCommand(selector);
}

bool TextField::handleEditorCommand(const std::string&)
{
    return false;
}

// Dump ---------------------------------------------------------------------------------------------------------------

std::string TextField::dumpSummary() const
{
    // Builds one line of space-separated parts; those after the text appear only when they apply,
    // so a plain enabled field shows its text alone.
    std::string summary = "text=" + dumpQuoted(displayedValueForDump());
    if (stringValue().empty() && !placeholderString().empty())
        summary += " placeholder=" + dumpQuoted(placeholderString());
    // The words that are links, as a reader finds them in the text.
    if (Ref<AttributedString> value = attributedStringValue(); value && !currentEditor()) {
        // Links are joined with a bar, so "Help" and "Terms" read as "Help | Terms". They are left
        // out while the field is being edited.
        std::string links;
        value->enumerateAttribute(LinkAttributeName, Range{0, value->length()},
                                  [&](const Value& link, Range range, bool&) {
                                      if (!link.isNil() && range.length > 0)
                                          links += (links.empty() ? "" : " | ") +
                                                   value->attributedSubstring(range)->string();
                                  });
        if (!links.empty())
            summary += " links=" + dumpQuoted(links);
    }
    if (currentEditor())
        summary += " editing";
    if (!isEnabled())
        summary += " disabled";
    return summary;
}

} // namespace ns
