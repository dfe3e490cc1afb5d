#pragma once
// ns::TextView: an editable text view. The text is the view's TextStorage,
// laid out by its LayoutManager into its TextContainer, which sits at the
// text container inset and tracks the view's width (a field editor's is
// unlimited). The selection is a UTF-16 range whose ends are character
// (grapheme cluster) boundaries when the user moves them; keys become
// editing commands through the responder's interpretKeyEvents (insertText,
// deleteBackward:, moveWordLeft:, insertNewline:, ...). Each change of the
// text by the user asks the delegate first (textShouldBeginEditing once per
// session, textViewShouldChangeTextInRange each time), then posts the
// platform's text notifications, calling the delegate before the other
// observers. Typed text takes the typing attributes, which follow the
// character before the selection whenever the selection moves.
//
// Undo (when allowsUndo): consecutive typing, including single-character
// deletes at the caret, is one undo group until the selection moves or
// another command runs; deleting a selection or a word, cut and paste are
// each a group of their own. Undo and redo restore the text and select
// what they restored; they post the change notification without asking the
// delegate. Text changed by the program (setString, edits of the storage)
// drops the view's undo records, whose ranges would no longer fit.
//
// Keys reach the commands through the view's text input context, whose
// input method may compose them first (never in secure entry). Marked text
// (an input method's composition) lives in the storage, is drawn
// underlined and is committed by insertText, unmarkText or a selection
// change; the composition is one undo record when committed.
//
// A click on an attachment's cell goes to the cell (trackMouse) and, when
// the cell does not take it, to the delegate; a click on a link goes to
// the delegate, and the workspace opens it when the delegate does not.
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
//
// Several ranges may be selected at once (setSelectedRanges): they are
// kept sorted and apart, drawn each with its own background, copied joined
// by line breaks; an edit replaces the first and lets the others go.
// Every selection change, the user's included, goes through the virtual
// setSelectedRanges, so a subclass sees them all.
//
// Copy writes plain text and RTF (RTFD when the text has attachments);
// paste and drop read the first of the readable pasteboard types the
// pasteboard holds: by default the richest of RTFD, RTF, a TIFF or PNG image
// (an image attachment) and plain text. A field editor takes plain text
// only.
//
// A right click shows the context menu (menuForEvent): Cut, Copy, Paste
// and, for selected text, Share with the sharing services for it, which
// the delegate may narrow or withhold.

#include "ns/AttributedString.h"
#include "ns/Delegate.h"
#include "ns/MenuItem.h"
#include "ns/Range.h"
#include "ns/RulerView.h"
#include "ns/TextInputClient.h"
#include "ns/TextStorage.h"
#include "ns/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class AttributedString;
class Color;
class Font;
class Formatter;
class LayoutManager;
class Menu;
class Pasteboard;
class TextInputContext;
class Notification;
class TextContainer;
class TextStorage;
class TextView;
class UndoManager;

// Notification names, spelled as the platform's.
extern const char* const TextDidBeginEditingNotification;     // "NSTextDidBeginEditingNotification"
extern const char* const TextDidChangeNotification;           // "NSTextDidChangeNotification"
extern const char* const TextDidEndEditingNotification;       // "NSTextDidEndEditingNotification"
extern const char* const TextViewDidChangeSelectionNotification;  // "NSTextViewDidChangeSelectionNotification"
// User-info key of the end notification: how editing ended (TextMovement).
extern const char* const TextMovementUserInfoKey;  // "NSTextMovement"

// Which side of a line end the caret belongs to (the platform's values).
enum class SelectionAffinity : int { Upstream = 0, Downstream = 1 };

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
    // A click (or double click) on an attachment's cell the cell did not
    // take; cellFrame is in the view's coordinates.
    virtual void textViewClickedOnCell(TextView*, TextAttachmentCell*, Rect /*cellFrame*/, size_t /*charIndex*/) {}
    virtual void textViewDoubleClickedOnCell(TextView*, TextAttachmentCell*, Rect /*cellFrame*/,
                                             size_t /*charIndex*/) {}
    // A click on a link; true when the delegate handled it, false lets the
    // workspace open it.
    virtual bool textViewClickedOnLink(TextView*, const Value& /*link*/, size_t /*charIndex*/) { return false; }
    // Asked before the selection changes (not while the user is still
    // dragging): the ranges to select instead of the proposed ones. The
    // single-range form is asked next when one range is left.
    virtual std::vector<Range> textViewWillChangeSelectionFromCharacterRangesToCharacterRanges(
        TextView*, const std::vector<Range>& /*oldRanges*/, const std::vector<Range>& newRanges)
    {
        return newRanges;
    }
    virtual Range textViewWillChangeSelectionFromCharacterRangeToCharacterRange(TextView*, Range /*oldRange*/,
                                                                                 Range newRange)
    {
        return newRange;
    }
    // The completions to offer for a partial word, given the view's own;
    // index receives the one selected first (-1: none). Empty offers none.
    virtual std::vector<std::string> textViewCompletions(TextView*, const std::vector<std::string>& words,
                                                         Range /*charRange*/, long* /*index*/)
    {
        return words;
    }
    // The undo manager the view records into and undoes from (a document's,
    // shared by its views); null lets the view use its own. Asked each time
    // the view needs one.
    virtual UndoManager* undoManagerForTextView(TextView*) { return nullptr; }
    // Before the context menu offers sharing services for items (the
    // selected text): the items to share instead. None offers no Share
    // item at all.
    virtual std::vector<Value> textViewWillShowSharingServicePicker(TextView*, const std::vector<Value>& items)
    {
        return items;
    }
};

class TextView : public View, public MenuItemValidation, public TextInputClient, public RulerClient {
public:
    explicit TextView(Rect frame = {});
    ~TextView() override;

    // Text -----------------------------------------------------------------------
    std::string string() const;
    // Replaces the text without asking or notifying (the program, not the
    // user); the insertion point goes to the end.
    void setString(std::string text);
    size_t length() const;
    TextStorage& textStorage() { return *storage_; }
    const TextStorage& textStorage() const { return *storage_; }
    LayoutManager* layoutManager() const { return layoutManager_.get(); }
    // Puts another layout manager (a subclass that draws backgrounds its
    // own way) in place of the view's: it lays out the same storage into
    // the same container from then on. Null changes nothing.
    void replaceLayoutManager(Ref<LayoutManager> manager);
    TextContainer* textContainer() const { return textContainer_.get(); }
    // What is shown: the text, or one bullet per character in secure entry.
    std::string displayedString() const;

    // Selection, in UTF-16 units; clamped to the text. Setting it ends the
    // typing run and commits marked text. selectedRange is the first of
    // the selected ranges.
    Range selectedRange() const override { return selection_; }
    void setSelectedRange(Range range);
    // Every selected range, in text order (at least one; only a lone range
    // may be empty).
    std::vector<Range> selectedRanges() const;
    void setSelectedRanges(const std::vector<Range>& ranges)
    {
        setSelectedRanges(ranges, SelectionAffinity::Downstream, false);
    }
    // The selection-change hook every change goes through: clamps, sorts
    // and merges the ranges, asks the delegate (unless stillSelecting) and
    // posts the selection notification (unless stillSelecting). An empty
    // list changes nothing.
    virtual void setSelectedRanges(const std::vector<Range>& ranges, SelectionAffinity affinity,
                                   bool stillSelecting);
    SelectionAffinity selectionAffinity() const { return affinity_; }
    // The colour a selected range's background is filled with; null draws
    // none. By default the selected text attributes' background while the
    // view has the focus, the unemphasised selection colour otherwise.
    virtual Ref<Color> selectionBackgroundColorForRange(Range range) const;

    // Geometry -----------------------------------------------------------------------------
    // The text container follows the new width.
    void setFrame(Rect frame) override;
    // Room between the view's edges and the text container (width at the
    // left and right, height at the top and bottom).
    Size textContainerInset() const { return inset_; }
    void setTextContainerInset(Size inset);
    // Growing with the text: after each change of the text, the inset or
    // these settings, a resizable side takes the size the text needs (the
    // used rect plus the inset on both sides), kept within minSize and
    // maxSize. The text wraps at the view's width, so a horizontally
    // resizable view only keeps its width within the limits.
    bool isVerticallyResizable() const { return verticallyResizable_; }
    void setVerticallyResizable(bool on);
    bool isHorizontallyResizable() const { return horizontallyResizable_; }
    void setHorizontallyResizable(bool on);
    Size minSize() const { return minSize_; }
    void setMinSize(Size size);
    Size maxSize() const { return maxSize_; }
    void setMaxSize(Size size);
    void sizeToFit();
    // The container's origin in the view: the inset.
    Point textContainerOrigin() const { return Point(inset_.width, inset_.height); }
    // The box of the text's glyphs (an empty range: the caret's box), in
    // the view's coordinates.
    Rect boundingRectForRange(Range range);
    // Scrolls the enclosing clip view the least that shows the range's text
    // (an empty range: the caret). Typing and moving the caret do this for
    // the selection.
    void scrollRangeToVisible(Range range);
    // Where an attachment's cell is drawn (view coordinates); zero when the
    // character is not an attachment.
    Rect cellFrameForCharacterAtIndex(size_t index);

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
    // How a selection shows while the view has the focus: its background
    // colour fills the selected text (no background colour: nothing is
    // drawn for the selection).
    const Dict& selectedTextAttributes() const { return selectedTextAttributes_; }
    void setSelectedTextAttributes(Dict attributes);
    // The attributes typed text takes. Attachments and links are never
    // typed: those keys are dropped.
    const Dict& typingAttributes() const { return typingAttributes_; }
    void setTypingAttributes(Dict attributes);
    // How links (text with the link attribute) are drawn: these attributes
    // are laid over them when the text is drawn, never stored in it. None
    // by default: links are drawn as their own attributes say.
    const Dict& linkTextAttributes() const { return linkTextAttributes_; }
    void setLinkTextAttributes(Dict attributes);
    // Whether hovering a link shows its address as a tool tip.
    bool displaysLinkToolTips() const { return displaysLinkToolTips_; }
    void setDisplaysLinkToolTips(bool on) { displaysLinkToolTips_ = on; }

    // Behaviour ------------------------------------------------------------------------
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool selectable);
    bool isFieldEditor() const { return fieldEditor_; }
    // A field editor's lines never wrap and have no padding.
    void setFieldEditor(bool on);
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool on);
    // Off: no undo records are made (the default, as on the platform).
    // Rich text (the default) keeps what is pasted as it comes, styles and
    // attachments included; plain text takes only its characters, in the
    // typing attributes, without attachments.
    bool isRichText() const { return richText_; }
    void setRichText(bool on) { richText_ = on; }
    bool allowsUndo() const { return allowsUndo_; }
    void setAllowsUndo(bool on);
    // The undo manager in use: the delegate's when it supplies one, else
    // the view's own (made on first use unless one was given to share).
    UndoManager* undoManager();
    void setUndoManager(Ref<UndoManager> manager);
    // Ends the typing run: the next keystroke starts a new undo group.
    void breakUndoCoalescing();

    // Checking and substitution switches, as the Edit menu's items set
    // them. All are off by default.
    bool isContinuousSpellCheckingEnabled() const { return continuousSpellChecking_; }
    void setContinuousSpellCheckingEnabled(bool on) { continuousSpellChecking_ = on; }
    bool isGrammarCheckingEnabled() const { return grammarChecking_; }
    void setGrammarCheckingEnabled(bool on) { grammarChecking_ = on; }
    bool isAutomaticSpellingCorrectionEnabled() const { return spellingCorrection_; }
    void setAutomaticSpellingCorrectionEnabled(bool on) { spellingCorrection_ = on; }
    bool isAutomaticQuoteSubstitutionEnabled() const { return quoteSubstitution_; }
    void setAutomaticQuoteSubstitutionEnabled(bool on) { quoteSubstitution_ = on; }
    bool isAutomaticDashSubstitutionEnabled() const { return dashSubstitution_; }
    void setAutomaticDashSubstitutionEnabled(bool on) { dashSubstitution_ = on; }
    bool isAutomaticTextReplacementEnabled() const { return textReplacement_; }
    void setAutomaticTextReplacementEnabled(bool on) { textReplacement_ = on; }
    bool isAutomaticLinkDetectionEnabled() const { return linkDetection_; }
    void setAutomaticLinkDetectionEnabled(bool on) { linkDetection_ = on; }

    // Word completion ------------------------------------------------------------
    // From the start of the word before the insertion point up to it;
    // {NotFound, 0} when a range is selected or no word ends there.
    virtual Range rangeForUserCompletion() const;
    // The words of the text that start with the partial word (it excluded),
    // sorted and without repeats, as the delegate then adjusts them; index
    // receives the one to select first.
    virtual std::vector<std::string> completionsForPartialWordRange(Range charRange, long* index);
    // Replaces the partial word with word; while not final the completed
    // part stays selected, when final the insertion point follows it.
    virtual void insertCompletion(const std::string& word, Range charRange, int movement, bool isFinal);
    // Option-Escape: completes the word before the insertion point with the
    // selected completion (a beep when there is none).
    // Least form: no list of the completions is shown to pick from.
    void complete();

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
    // Replaces the selection (or the marked text) with text.
    void insertText(const std::string& text) override;
    // Replaces replacementRange (when its location is not NotFound), else
    // the marked text, else the selection; marked text is committed.
    void insertText(const std::string& text, Range replacementRange) override;
    // Runs an editing command: the delegate first, then the view's own
    // table, then the responder chain.
    void doCommandBySelector(const std::string& selector) override;
    // True when the view has its own handling of the command.
    static bool handlesCommand(const std::string& selector);
    // Asks the delegate (and whether editing may begin) before a change.
    // Allowed, a storage edit made at that range before didChangeText is
    // recorded as one undo step (the program's other edits clear undo).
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
    void moveUpAndModifySelection();
    void moveDownAndModifySelection();
    void moveWordLeft();
    void moveWordRight();
    void moveWordLeftAndModifySelection();
    void moveWordRightAndModifySelection();
    void moveToBeginningOfDocument();
    void moveToEndOfDocument();
    void moveToBeginningOfDocumentAndModifySelection();
    void moveToEndOfDocumentAndModifySelection();
    void deleteWordForward();
    void selectWord();
    void selectAll();
    void insertNewline();
    void insertNewlineIgnoringFieldEditor();
    void insertTab();
    void insertTabIgnoringFieldEditor();
    void insertBacktab();
    // Overridable: a subclass may put more on the pasteboard or read it
    // its own way.
    virtual void copy();
    void cut();
    virtual void paste();
    // Reads the richest text the pasteboard has (see the class comment)
    // and puts it in place of the selection as the user's change; false,
    // and nothing changes, when it has none the view can take.
    bool readSelectionFromPasteboard(Pasteboard& pasteboard);
    // A drop of the pasteboard at a point of the view: the text goes in at
    // the insertion point nearest it. False when the view is not editable
    // or the pasteboard holds nothing it takes.
    bool performDragOperation(Pasteboard& pasteboard, Point point);
    // The same, as a drag session delivers it (once the view registers for
    // the dragged types).
    DragOperation draggingEntered(DraggingInfo& info) override;
    bool performDragOperation(DraggingInfo& info) override;
    // The pasteboard's text as the view would insert it, of the first of
    // readablePasteboardTypes the pasteboard has; null when there is none
    // it takes.
    Ref<AttributedString> attributedStringFromPasteboard(const Pasteboard& pasteboard) const;
    // The types paste and drop read, in the order they are preferred: by
    // default RTFD, RTF, TIFF, PNG and plain text (a field editor plain text
    // only). A subclass narrows or reorders them; a URL type listed is read
    // as its text.
    virtual std::vector<std::string> readablePasteboardTypes() const;
    // The undo manager's undo and redo, when the view allows undo.
    void undo();
    void redo();
    // The Edit menu's Delete: removes a non-empty selection.
    void deleteSelection();
    // Text is pasted without its styles anyway.
    void pasteAsPlainText() { paste(); }
    void centerSelectionInVisibleArea() { scrollRangeToVisible(selectedRange()); }
    // The Edit menu's items ask the view they would act on: copying needs a
    // selection, cutting, deleting and pasting an editable view (and
    // something to paste), undo and redo a step to take.
    bool validateMenuItem(MenuItem* item) override;

    // Marked text (input methods) -----------------------------------------------------
    // Replaces the marked text (or replacementRange when its location is
    // not NotFound, else the selection) with text, marks it and selects
    // selectedRange within it. Empty text removes the marked text.
    void setMarkedText(const AttributedString& text, Range selectedRange, Range replacementRange);
    void setMarkedText(const std::string& text, Range selectedRange, Range replacementRange) override;
    // Keeps the marked text as typed text.
    void unmarkText() override;
    bool hasMarkedText() const override { return marked_.location != NotFound; }
    // {NotFound, 0} without marked text.
    Range markedRange() const override { return marked_; }
    // Where an input method shows its candidates: the box of the range's
    // part on its first line, in screen coordinates; actualRange receives
    // that part.
    Rect firstRectForCharacterRange(Range range, Range* actualRange = nullptr) override;
    // The text of a range (clamped; actualRange receives it); null when it
    // starts past the end.
    Ref<AttributedString> attributedSubstringForProposedRange(Range range, Range* actualRange = nullptr) const override;

    // The character at a point on the screen (NotFound off the text).
    size_t characterIndexForPoint(Point screenPoint) override;
    int windowLevel() const override;

    // Ruler -------------------------------------------------------------------------------
    // With usesRuler (the default), the enclosing scroll view's horizontal
    // ruler, while it shows, carries the indents of the paragraph at the
    // selection (first line, the others, and a positive tail indent) as
    // markers; in editable text a marker moved sets that indent on
    // every paragraph of the selection, as one undoable change.
    bool usesRuler() const { return usesRuler_; }
    void setUsesRuler(bool on);
    bool isRulerVisible() const;
    // Shows or hides the enclosing scroll view's rulers (its horizontal
    // ruler made on first need).
    void setRulerVisible(bool visible);
    void toggleRuler() { setRulerVisible(!isRulerVisible()); }
    // Puts the markers of the paragraph at the selection on the ruler.
    void updateRuler();
    bool rulerViewShouldMoveMarker(RulerView* ruler, RulerMarker* marker) override;
    double rulerViewWillMoveMarker(RulerView* ruler, RulerMarker* marker, double location) override;
    void rulerViewDidMoveMarker(RulerView* ruler, RulerMarker* marker) override;
    bool rulerViewShouldRemoveMarker(RulerView*, RulerMarker*) override { return false; }

    // Responder ---------------------------------------------------------------------------
    bool acceptsFirstResponder() const override { return selectable_; }
    // A field editor losing the status ends its session (Other movement);
    // it refuses when the delegate will not end.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // A field editor is never a stop of the key-view loop: its field is.
    bool canBecomeKeyView() const override;
    void keyDown(Event& event) override;
    // A cell or link under the click takes it; otherwise the insertion
    // point goes to the click (Shift extends the selection, a double click
    // selects the word).
    void mouseDown(Event& event) override;
    // Extends the selection from where the press put the caret to the pointer.
    void mouseDragged(Event& event) override;
    // Command-A, C, X, V, Z and Shift-Command-Z while first responder.
    bool performKeyEquivalent(Event& event) override;
    // The context menu: Cut, Copy and Paste (each enabled as the Edit
    // menu's), then, for selected text the delegate lets be shared, Share
    // with the services that take it. Overridable.
    virtual Ref<Menu> menuForEvent(Event& event);
    // Puts the insertion point at a click outside the selection, then
    // shows the context menu there.
    void rightMouseDown(Event& event) override;

    // The caret position nearest a point in the view's coordinates.
    size_t characterIndexForInsertionAtPoint(Point point);
    // A click on a link: the delegate first (textViewClickedOnLink), then,
    // when it did not take it, the workspace opens a link given as text.
    // Overridable, for a view that narrows what it opens.
    virtual void clickedOnLink(const Value& link, size_t charIndex);

    // Drawing: the view's background (drawViewBackgroundInRect), then the
    // selection, the text (or bullets) and the caret when first responder.
    void drawRect(Rect dirtyRect) override;
    // Draws what lies behind the text in rect (view coordinates): by default
    // the background colour when drawsBackground. A subclass draws its own
    // decorations here, over or instead of the colour.
    virtual void drawViewBackgroundInRect(Rect rect);
    std::string dumpSummary() const override;
    std::string description() const override;

private:
    void registerEditMenuActions();
    // How a change is recorded for undo.
    enum class EditKind { Typing, Delete, Cut, Paste, Program, Ruler };
    // One replacement: at location, before became after.
    struct Edit {
        size_t location = 0;
        Ref<AttributedString> before;
        Ref<AttributedString> after;
    };
    using EditList = std::vector<Edit>;
    // What shouldChangeTextInRange allowed, until the storage changes there.
    struct PendingUserChange {
        size_t location = 0;
        Ref<AttributedString> before;
    };
    std::optional<PendingUserChange> pendingUserChange_;

    // The layout of what is shown (bullets in secure entry), with the
    // container sized to the view.
    struct Display {
        LayoutManager* manager = nullptr;
        TextContainer* container = nullptr;
    };
    Display display();
    void syncContainerGeometry();
    void storageDidProcessEditing(const TextEditInfo& info);

    void replaceSelection(const std::string& text, EditKind kind = EditKind::Typing);
    void replaceRange(Range range, const std::string& text, EditKind kind = EditKind::Typing);
    void replaceRangeAttributed(Range range, const AttributedString& text, EditKind kind);
    void recordEdit(Edit edit, EditKind kind);
    void applyEdits(const std::shared_ptr<EditList>& edits, bool undoing, const std::string& name);
    // Drops the view's records from every manager that may hold them.
    void removeUndoRecords();
    // Changes the selection; a user's or the program's change ends the
    // typing run and commits marked text, the view's own does not.
    void changeSelection(Range range, bool ownEdit);
    void changeSelection(std::vector<Range> ranges, bool ownEdit, bool notify);
    // Clamped to the text, sorted, overlapping ranges merged; empty ranges
    // dropped unless one range is all there is.
    std::vector<Range> normalizedRanges(std::vector<Range> ranges) const;
    void updateTypingAttributesFromSelection();
    Dict attributesForTyping() const;
    // The character boundary before/after index (clusters stay whole).
    size_t previousBoundary(size_t index) const;
    size_t nextBoundary(size_t index) const;
    size_t lineStart(size_t index);
    size_t lineEnd(size_t index);
    size_t indexOnAdjacentLine(size_t index, bool up);
    // The end of the selection that moves when it is extended.
    size_t movingEnd() const;
    bool isFirstResponderOfWindow() const;
    void postTextNotification(const char* name, int movement = -1);
    void moveInsertionTo(size_t index);
    void extendSelectionTo(size_t index);
    void deleteToIndex(size_t index);
    bool clickOnAttachmentOrLink(Event& event, Point point);
    void drawMarkedTextUnderline(Display shown);

    Ref<TextStorage> storage_;
    Ref<LayoutManager> layoutManager_;
    Ref<TextContainer> textContainer_;
    // The bullets shown in secure entry, laid out like the text.
    Ref<TextStorage> secureStorage_;
    Ref<LayoutManager> secureManager_;
    Ref<TextContainer> secureContainer_;
    bool secureStale_ = true;
    Size inset_;
    bool verticallyResizable_ = false;
    bool horizontallyResizable_ = false;
    bool sizingToFit_ = false;
    Size minSize_;
    Size maxSize_{1e7, 1e7};
    Range selection_;
    std::vector<Range> moreSelectedRanges_;  // after the first, in order
    SelectionAffinity affinity_ = SelectionAffinity::Downstream;
    size_t anchor_ = 0;  // the fixed end when a selection is extended
    Dict typingAttributes_;
    Dict selectedTextAttributes_;
    Dict linkTextAttributes_;
    bool displaysLinkToolTips_ = true;
    Range marked_{NotFound, 0};
    size_t markStart_ = 0;            // where the composition began
    Ref<AttributedString> markOriginal_;  // what the composition replaced
    bool allowsUndo_ = false;
    bool richText_ = true;
    Ref<UndoManager> undoManager_;
    // The delegate's manager the view last used; its records there are
    // dropped with those in its own.
    Weak<UndoManager> suppliedUndoManager_;
    std::shared_ptr<EditList> typingRun_;  // the open typing group's edits
    Weak<UndoManager> typingRunManager_;   // the manager holding that group
    uint64_t typingRunCount_ = 0;          // the undo manager's count when it was last used
    bool editing_ = false;                 // the view is changing its own storage
    double goalX_ = -1;                    // x kept by up and down moves
    Ref<Font> font_;
    Ref<Color> textColor_;
    Ref<Color> backgroundColor_;
    bool drawsBackground_ = true;
    TextAlignment alignment_ = TextAlignment::Natural;
    bool usesRuler_ = true;
    bool editable_ = true;
    bool selectable_ = true;
    bool fieldEditor_ = false;
    bool secure_ = false;
    WeakDelegate<TextViewDelegate> delegate_;
    Ref<Formatter> formatter_;
    bool begunEditing_ = false;
    bool ending_ = false;
    bool continuousSpellChecking_ = false;
    bool grammarChecking_ = false;
    bool spellingCorrection_ = false;
    bool quoteSubstitution_ = false;
    bool dashSubstitution_ = false;
    bool textReplacement_ = false;
    bool linkDetection_ = false;
};

} // namespace ns
