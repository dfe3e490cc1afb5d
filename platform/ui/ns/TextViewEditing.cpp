// ns::TextView: changing the text, undo, and the editing commands.
#include "ns/TextView.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/FileWrapper.h"
#include "ns/DraggingDestination.h"
#include "ns/Formatter.h"
#include "ns/Image.h"
#include "ns/LayoutManager.h"
#include "ns/Pasteboard.h"
#include "ns/RichText.h"
#include "ns/Sound.h"
#include "ns/String.h"
#include "ns/TextBoundary.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"
#include "ns/TextTable.h"
#include "ns/UndoManager.h"
#include "ns/Window.h"

#include <algorithm>
#include <set>

namespace ns {

namespace {

// The commands a text view performs itself.
struct TextViewCommand {
    // Matched as a whole string against the incoming selector, so the trailing colon is part of
    // the name.
    const char* selector;
    void (TextView::*method)();
};

// Read by both handlesCommand and doCommandBySelector, so an entry added here is reported and
// performed alike. Several selectors may share one method: the Backward and Left forms of a move
// do the same thing.
constexpr TextViewCommand kTextViewCommands[] = {
    {"deleteBackward:", &TextView::deleteBackward},
    {"deleteForward:", &TextView::deleteForward},
    {"deleteWordBackward:", &TextView::deleteWordBackward},
    {"deleteWordForward:", &TextView::deleteWordForward},
    {"deleteToBeginningOfLine:", &TextView::deleteToBeginningOfLine},
    {"moveLeft:", &TextView::moveLeft},
    {"moveRight:", &TextView::moveRight},
    {"moveBackward:", &TextView::moveLeft},
    {"moveForward:", &TextView::moveRight},
    {"moveLeftAndModifySelection:", &TextView::moveLeftAndModifySelection},
    {"moveRightAndModifySelection:", &TextView::moveRightAndModifySelection},
    {"moveWordLeft:", &TextView::moveWordLeft},
    {"moveWordRight:", &TextView::moveWordRight},
    {"moveWordBackward:", &TextView::moveWordLeft},
    {"moveWordForward:", &TextView::moveWordRight},
    {"moveWordLeftAndModifySelection:", &TextView::moveWordLeftAndModifySelection},
    {"moveWordRightAndModifySelection:", &TextView::moveWordRightAndModifySelection},
    {"moveToBeginningOfLine:", &TextView::moveToBeginningOfLine},
    {"moveToEndOfLine:", &TextView::moveToEndOfLine},
    {"moveToLeftEndOfLine:", &TextView::moveToBeginningOfLine},
    {"moveToRightEndOfLine:", &TextView::moveToEndOfLine},
    {"moveToBeginningOfLineAndModifySelection:", &TextView::moveToBeginningOfLineAndModifySelection},
    {"moveToEndOfLineAndModifySelection:", &TextView::moveToEndOfLineAndModifySelection},
    {"moveUp:", &TextView::moveUp},
    {"moveDown:", &TextView::moveDown},
    {"moveUpAndModifySelection:", &TextView::moveUpAndModifySelection},
    {"moveDownAndModifySelection:", &TextView::moveDownAndModifySelection},
    {"moveToBeginningOfDocument:", &TextView::moveToBeginningOfDocument},
    {"moveToEndOfDocument:", &TextView::moveToEndOfDocument},
    {"moveToBeginningOfDocumentAndModifySelection:", &TextView::moveToBeginningOfDocumentAndModifySelection},
    {"moveToEndOfDocumentAndModifySelection:", &TextView::moveToEndOfDocumentAndModifySelection},
    {"selectWord:", &TextView::selectWord},
    {"complete:", &TextView::complete},
    {"selectAll:", &TextView::selectAll},
    {"insertNewline:", &TextView::insertNewline},
    {"insertNewlineIgnoringFieldEditor:", &TextView::insertNewlineIgnoringFieldEditor},
    {"insertTab:", &TextView::insertTab},
    {"insertTabIgnoringFieldEditor:", &TextView::insertTabIgnoringFieldEditor},
    {"insertBacktab:", &TextView::insertBacktab},
    {"copy:", &TextView::copy},
    {"cut:", &TextView::cut},
    {"paste:", &TextView::paste},
    {"undo:", &TextView::undo},
    {"redo:", &TextView::redo},
};

// The Edit menu's actions, which reach the view along the responder chain.
constexpr TextViewCommand kTextViewMenuActions[] = {
    {"copy:", &TextView::copy},
    {"cut:", &TextView::cut},
    {"paste:", &TextView::paste},
    {"pasteAsPlainText:", &TextView::pasteAsPlainText},
    {"delete:", &TextView::deleteSelection},
    {"selectAll:", &TextView::selectAll},
    {"undo:", &TextView::undo},
    {"redo:", &TextView::redo},
    {"centerSelectionInVisibleArea:", &TextView::centerSelectionInVisibleArea},
};

// The kind is used as an index without a check, so a new EditKind needs a name at its own
// position. recordEdit passes the result to the undo manager as the action name.
const char* textViewActionName(int kind)
{
    // Indexed by EditKind.
    static constexpr const char* kNames[] = {"Typing", "Delete", "Cut", "Paste", "", "Paragraph Style"};
    return kNames[kind];
}

// Judges a single UTF-16 unit. A carriage return followed by a newline is two breaks here, and
// lineEnd joins the pair itself.
bool textViewEditingIsLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029;
}

} // namespace

// Asking and telling -----------------------------------------------------------------------------------------

bool TextView::shouldChangeTextInRange(Range range, const std::string& replacement)
{
    // Asks in order: is the view editable, may editing begin, may this change be made. The first
    // refusal stops the rest, and replacement callers then leave the text alone.
    if (!editable_)
        return false;
    // The delegate and the notification's observers run arbitrary code, which might drop the last
    // reference to the view while this method still uses its fields.
    auto protect = ns::protect(this);
    if (!begunEditing_) {
        if (TextViewDelegate* d = delegate(); d && !d->textShouldBeginEditing(this))
            return false;
        // Set only after the delegate agrees, so a refusal is asked again at the next change. It
        // is set before the notification, so an observer that changes the text does not cause a
        // second beginning.
        begunEditing_ = true;
        postTextNotification(TextDidBeginEditingNotification);
    }
    if (TextViewDelegate* d = delegate(); d && !d->textViewShouldChangeTextInRange(this, range, replacement))
        return false;
    // A change announced this way is the user's: when the caller then edits
    // the storage itself, that edit becomes one undo step.
    pendingUserChange_ = PendingUserChange{range.location, storage_->attributedSubstring(range)};
    return true;
}

void TextView::didChangeText()
{
    // The snapshot belongs to the change just finished. Cleared before observers run, it cannot be
    // paired with an edit one of them makes.
    pendingUserChange_.reset();
    setNeedsDisplay(true);
    postTextNotification(TextDidChangeNotification);
}

// Changing the storage -----------------------------------------------------------------------------------------

void TextView::replaceRangeAttributed(Range range, const AttributedString& text, EditKind kind)
{
    // Holds both sides of the change so that applyEdits can swap them in either direction. The old
    // text has to be read before the storage is touched.
    Edit edit;
    edit.location = range.location;
    edit.before = storage_->attributedSubstring(range);
    // A copy, because recordEdit may later append to or trim this text in place while a typing run
    // goes on, and the caller's text must not change with it.
    edit.after = text.copy();
    editing_ = true;
    storage_->replaceCharacters(range, text);
    editing_ = false;
    const Range before = selection_;
    // The caret goes after the new text: replacing three units at 5 with four units leaves it at
    // 9. The anchor follows, so that a later extension starts from there.
    selection_ = Range{range.location + text.length(), 0};
    anchor_ = selection_.location;
    secureStale_ = true;
    recordEdit(std::move(edit), kind);
    // The insertion point moved with the edit: observers of the selection
    // hear of it as of any other move.
    if (selection_ != before)
        postTextNotification(TextViewDidChangeSelectionNotification);
}

void TextView::replaceRange(Range range, const std::string& text, EditKind kind)
{
    // The text takes the typing attributes, not those of the characters it replaces.
    replaceRangeAttributed(range, AttributedString(text, attributesForTyping()), kind);
}

void TextView::replaceSelection(const std::string& text, EditKind kind)
{
    auto protect = ns::protect(this);
    // Taken before the delegate is asked and used throughout, so the range that was approved is
    // the range that changes, even if the delegate moves the selection.
    const Range range = selection_;
    if (!shouldChangeTextInRange(range, text)) {
        beep();
        return;
    }
    if (!formatter_) {
        replaceRange(range, text, kind);
        didChangeText();
        return;
    }
    // The formatter judges the whole text the change would give.
    auto formatter = formatter_;
    const std::string original = string();
    const Range originalSelection = selection_;
    // The change is tried on a copy, so the storage stays untouched until the formatter has
    // answered.
    auto proposedText = storage_->copy();
    proposedText->replaceCharacters(range, AttributedString(text));
    const std::string proposed = proposedText->string();
    const Range proposedSelection{range.location + str::utf16Length(text), 0};
    std::string partial = proposed;
    Range selection = proposedSelection;
    // The formatter may rewrite both partial and selection. The proposed values are kept beside
    // them to tell a rewrite from a plain yes or no.
    const bool valid = formatter->isPartialStringValid(partial, selection, original, originalSelection, nullptr);
    // With the text unchanged, a yes makes the edit as asked, and a no with the selection also
    // unchanged is a refusal. Anything else counts as a rewrite: if "12a" comes back as "12", the
    // whole text becomes "12", whatever the returned flag says.
    if (partial == proposed && (valid || selection == proposedSelection)) {
        if (!valid) {
            beep();
            return;
        }
        replaceRange(range, text, kind);
        // replaceRange leaves the caret after the new text, so the formatter's selection has to be
        // applied after it, and before observers hear of the change.
        changeSelection(selection, true);
        didChangeText();
        return;
    }
    // Rewritten by the formatter: its text and selection stand.
    replaceRange(Range{0, length()}, partial, kind);
    changeSelection(selection, true);
    didChangeText();
}

void TextView::insertText(const std::string& text)
{
    auto protect = ns::protect(this);
    // NotFound stands for no replacement range, so the text goes to the marked text if there is
    // any, and otherwise to the selection.
    insertText(text, Range{NotFound, 0});
    // A field editor's control keeps its own text in view.
    if (!fieldEditor_)
        scrollRangeToVisible(selectedRange());
}

void TextView::insertText(const std::string& text, Range replacementRange)
{
    auto protect = ns::protect(this);
    if (hasMarkedText()) {
        // The composition ends with this text in its place.
        const Range range = marked_;
        if (!shouldChangeTextInRange(range, text)) {
            beep();
            return;
        }
        // Where the composition began and what it replaced are saved before the marks are cleared,
        // because the undo record needs them.
        const size_t start = markStart_;
        auto original = markOriginal_;
        // Cleared before recordEdit is called, which records nothing while there is marked text.
        marked_ = Range{NotFound, 0};
        markOriginal_.reset();
        AttributedString committed(text, attributesForTyping());
        editing_ = true;
        storage_->replaceCharacters(range, committed);
        editing_ = false;
        selection_ = Range{range.location + committed.length(), 0};
        anchor_ = selection_.location;
        secureStale_ = true;
        // The record pairs the text from before the composition with the committed text, so undo
        // skips the intermediate marked states. A composition that replaced nothing gets an empty
        // string, since both sides of an Edit are dereferenced.
        recordEdit(Edit{start, original ? original : make<AttributedString>(), committed.copy()}, EditKind::Typing);
        didChangeText();
        return;
    }
    // A start beyond the text is ignored, and the current selection is replaced instead.
    if (replacementRange.location != NotFound && replacementRange.location <= length()) {
        // Clamps the range to the text: with ten units, a range of five at 8 is cut to two.
        // Subtracting the location, instead of adding the length to it, cannot overflow once the
        // location is known to be inside.
        replacementRange.length = std::min(replacementRange.length, length() - replacementRange.location);
        changeSelection(replacementRange, true);
    }
    replaceSelection(text, EditKind::Typing);
}

// Undo ---------------------------------------------------------------------------------------------------------

void TextView::setAllowsUndo(bool on)
{
    allowsUndo_ = on;
    // Without this, typing after a switch could be merged into a list whose undo action has been
    // removed, and could not be undone.
    typingRun_.reset();
    if (!on)
        removeUndoRecords();
}

UndoManager* TextView::undoManager()
{
    // The delegate is asked on every call and its manager is preferred, so callers should not
    // assume the same one comes back each time. The view's own is made only when first needed.
    if (auto delegate = ns::protect(delegate_)) {
        if (UndoManager* supplied = delegate->undoManagerForTextView(this)) {
            // Remembers the last manager the delegate supplied, so that removeUndoRecords can
            // still reach it later. The view's own needs no such note, being cleared through
            // undoManager_.
            if (supplied != undoManager_.get())
                suppliedUndoManager_ = refOf(supplied);
            return supplied;
        }
    }
    if (!undoManager_)
        undoManager_ = make<UndoManager>();
    return undoManager_.get();
}

void TextView::setUndoManager(Ref<UndoManager> manager)
{
    // Actions that target this view are taken out of the old manager before it is let go. A null
    // manager is accepted: undoManager then makes a new one on demand.
    if (undoManager_)
        undoManager_->removeAllActionsWithTarget(this);
    undoManager_ = std::move(manager);
    typingRun_.reset();
}

void TextView::removeUndoRecords()
{
    // Goes to the stored managers instead of calling undoManager, so clearing neither consults the
    // delegate nor creates a manager.
    if (undoManager_)
        undoManager_->removeAllActionsWithTarget(this);
    if (auto supplied = suppliedUndoManager_.lock())
        supplied->removeAllActionsWithTarget(this);
}

void TextView::breakUndoCoalescing()
{
    // The registered undo step keeps its edits. Only the view's hold on the list goes, so the next
    // typed character opens a new step.
    typingRun_.reset();
}

void TextView::recordEdit(Edit edit, EditKind kind)
{
    // Program changes leave no record, and neither do the steps of a composition; insertText
    // records that as a whole once it is committed.
    if (!allowsUndo_ || kind == EditKind::Program || hasMarkedText())
        return;
    UndoManager* manager = undoManager();
    // A run goes on only in the manager it was registered with, and only if that manager's count
    // has not moved since. Any other action registered in between would otherwise be followed by
    // typing that belongs to an earlier step.
    if (kind == EditKind::Typing && typingRun_ && !typingRun_->empty() && typingRunManager_.lock().get() == manager
        && typingRunCount_ == manager->changeCount()) {
        // The list is shared with the undo action already registered, so changing it in place
        // changes what that action will undo. That is why the merging branches return without
        // registering anything.
        Edit& last = typingRun_->back();
        // Where the run's newest text ends in the current storage. The cases below compare the new
        // edit with this point.
        const size_t lastEnd = last.location + last.after->length();
        const size_t removed = edit.before->length();
        if (removed == 0 && edit.location == lastEnd) {
            // Typing on.
            last.after->append(*edit.after);
            return;
        }
        if (edit.after->length() == 0 && edit.location + removed == lastEnd) {
            // Deleting backward: first what the run typed, then what it found.
            const size_t typed = last.after->length();
            // Deleting what the run itself typed just shortens it: after "abc", removing one unit
            // leaves "ab", and undo never brings the "c" back.
            if (removed <= typed) {
                last.after->deleteCharacters(Range{typed - removed, removed});
                return;
            }
            // The deletion reaches past the run's start. If "x" was typed at 5 after "ab" and
            // three units at 3 are removed, the part not typed by the run is "ab"; it goes in
            // front of the old text, the location becomes 3, and nothing is left as inserted text.
            auto before = edit.before->attributedSubstring(Range{0, removed - typed});
            before->append(*last.before);
            last.before = before;
            last.location = edit.location;
            last.after = make<AttributedString>();
            return;
        }
        // If "x" was typed and the "c" after it is deleted forward, the edit now says that "c" was
        // replaced by "x". The deleted text goes at the end because it followed the run.
        if (edit.after->length() == 0 && edit.location == lastEnd) {
            // Deleting forward past the run: the run replaced that text too.
            last.before->append(*edit.before);
            return;
        }
        // Typing elsewhere, with nothing registered in between, stays in the same undo step as a
        // separate edit. The list therefore keeps the order in which the edits were made.
        typingRun_->push_back(std::move(edit));
        return;
    }
    auto edits = std::make_shared<EditList>();
    edits->push_back(std::move(edit));
    const std::string name = textViewActionName(int(kind));
    // The manager may outlive the view, so the action holds the view weakly and does nothing once
    // it is gone.
    Weak<TextView> weak = refOf(this);
    // The registration and its name are put in a group of their own.
    manager->beginUndoGrouping();
    manager->registerUndo(this, [weak, edits, name] {
        if (auto view = weak.lock())
            view->applyEdits(edits, true, name);
    });
    manager->setActionName(name);
    manager->endUndoGrouping();
    // Only typing leaves a run open. After a cut, paste or other kind of edit, the next typed
    // character starts a new step.
    typingRun_ = kind == EditKind::Typing ? edits : nullptr;
    typingRunManager_ = refOf(manager);
    // Read after the group is closed, so that the run's own registration is already counted. Taken
    // earlier, it could make the next keystroke look like a foreign change.
    typingRunCount_ = manager->changeCount();
}

void TextView::applyEdits(const std::shared_ptr<EditList>& edits, bool undoing, const std::string& name)
{
    // Plays a list of edits back or forward without asking the delegate whether the text may
    // change.
    if (edits->empty())
        return;
    auto protect = ns::protect(this);
    // The composition ends before its text can be replaced from under the marked range.
    if (hasMarkedText())
        unmarkText();
    // The list is about to be handed to the opposite action, so later typing must not be merged
    // into it.
    typingRun_.reset();
    Range select;
    editing_ = true;
    if (undoing) {
        // Each location is valid for the text as that edit left it, so the newest is undone first.
        // If "a" went in at 0 and then "b" at 5, removing "a" first would move "b" to 4 and the
        // recorded 5 would miss it.
        for (auto it = edits->rbegin(); it != edits->rend(); ++it) {
            storage_->replaceCharacters(Range{it->location, it->after->length()}, *it->before);
            // The last pass wins, so after undo the selection covers the text restored by the
            // oldest edit. After redo it is a caret behind the text of the newest one.
            select = Range{it->location, it->before->length()};
        }
    } else {
        for (const Edit& edit : *edits) {
            storage_->replaceCharacters(Range{edit.location, edit.before->length()}, *edit.after);
            select = Range{edit.location + edit.after->length(), 0};
        }
    }
    editing_ = false;
    secureStale_ = true;
    Weak<TextView> weak = refOf(this);
    UndoManager* manager = undoManager();
    // Registers the opposite direction with the same list, so undo and redo can alternate without
    // copying the edits.
    manager->registerUndo(this, [weak, edits, undoing, name] {
        if (auto view = weak.lock())
            view->applyEdits(edits, !undoing, name);
    });
    manager->setActionName(name);
    // Done after editing_ is lowered and all replacements are finished, since the range refers to
    // the final text. The typing attributes are then taken from that selection.
    changeSelection(select, true);
    updateTypingAttributesFromSelection();
    // Counts as editing begun, so endEditingWithMovement will ask the delegate before it ends.
    begunEditing_ = true;
    didChangeText();
}

void TextView::undo()
{
    auto protect = ns::protect(this);
    // Fetched once, so the check and the action concern the same manager even if the delegate
    // would supply another on a second call.
    UndoManager* manager = undoManager();
    auto keepManager = refOf(manager);  // a delegate's may go while its actions run
    if (!allowsUndo_ || !manager->canUndo()) {
        beep();
        return;
    }
    manager->undo();
}

void TextView::redo()
{
    auto protect = ns::protect(this);
    UndoManager* manager = undoManager();
    auto keepManager = refOf(manager);  // a delegate's may go while its actions run
    if (!allowsUndo_ || !manager->canRedo()) {
        beep();
        return;
    }
    manager->redo();
}

// Boundaries ----------------------------------------------------------------------------------------------------

size_t TextView::previousBoundary(size_t index) const
{
    // Indexes count UTF-16 units and one character may take more than one, so stepping by one unit
    // could land inside a character.
    return text_boundary::previousCharacter(storage_->utf16(), index);
}

size_t TextView::nextBoundary(size_t index) const
{
    return text_boundary::nextCharacter(storage_->utf16(), index);
}

size_t TextView::movingEnd() const
{
    // With the anchor at 5, a selection from 2 to 5 moves at 2, and one from 5 to 8 moves at 8.
    // For an empty selection at the anchor both ends are the same.
    return selection_.location == anchor_ ? selection_.end() : selection_.location;
}

size_t TextView::lineStart(size_t index)
{
    if (length() == 0)
        return 0;
    Display shown = display();
    size_t start = index;
    bool found = false;
    // The empty range asks for the line holding the index, and the callback stops after the first
    // one. If the layout reports none, the index itself is returned and the caret stays put.
    shown.manager->enumerateLineFragments(Range{index, 0}, [&](Rect, Rect, Range line, bool& stop) {
        start = line.location;
        found = true;
        stop = true;
    });
    return found ? start : index;
}

size_t TextView::lineEnd(size_t index)
{
    // Finds the caret position at the end of the laid-out line, not of the paragraph, so a wrapped
    // paragraph has one such position for each of its lines.
    const size_t n = length();
    if (n == 0)
        return 0;
    Display shown = display();
    Range line{index, 0};
    bool found = false;
    shown.manager->enumerateLineFragments(Range{index, 0}, [&](Rect, Rect, Range fragment, bool& stop) {
        line = fragment;
        found = true;
        stop = true;
    });
    if (!found)
        return index;
    const auto& units = storage_->utf16();
    size_t end = line.end();
    // The caret goes before the line break, not after it, where it would show on the next line. In
    // "ab" followed by a carriage return and newline, the end steps from 4 to 3 to 2, so the pair
    // is never split.
    if (end > line.location && textViewEditingIsLineBreak(units[end - 1])) {
        --end;
        if (units[end] == u'\n' && end > line.location && units[end - 1] == u'\r')
            --end;
        return end;
    }
    // The last line has no following line to spill onto, so the caret may stand at the very end of
    // the text.
    if (end >= n)
        return n;
    // A wrapped line: the caret stays before the break so that it shows on
    // this line (before the hanging space, or the last character).
    if (units[end - 1] == u' ' || units[end - 1] == u'\t')
        return end - 1;
    // The lower bound keeps the result on this line when the character before the break starts at
    // or before the line's own start.
    return std::max(line.location, previousBoundary(end));
}

size_t TextView::indexOnAdjacentLine(size_t index, bool up)
{
    const size_t n = length();
    if (n == 0)
        return 0;
    Display shown = display();
    const Rect caret = shown.manager->insertionPointRect(index);
    // A negative value means no column has been chosen yet. Repeated vertical moves reuse the
    // first column, so passing through a short line does not pull the caret to the left for good.
    if (goalX_ < 0)
        goalX_ = caret.origin.x;
    if (up) {
        // The caret is on the first line, so moving up goes to the start of the text. Half a unit
        // absorbs rounding in the layout.
        if (minY(caret) <= 0.5)
            return 0;
        // Probes just above the caret's line: for a caret from 14 to 28 the point is at 13.5, and
        // moving down uses 28.5.
        return shown.manager->insertionIndexForPoint(Point(goalX_, minY(caret) - 0.5));
    }
    const Rect used = shown.manager->usedRectForTextContainer(shown.container);
    if (maxY(caret) >= maxY(used) - 0.5)
        return n;
    return std::min(shown.manager->insertionIndexForPoint(Point(goalX_, maxY(caret) + 0.5)), n);
}

// Deleting -----------------------------------------------------------------------------------------------------

void TextView::deleteToIndex(size_t index)
{
    // Expects an empty selection, because only its location is taken as the caret. The callers
    // delete a non-empty selection themselves before coming here.
    const size_t caret = selection_.location;
    if (index == caret)
        return;
    const size_t from = std::min(index, caret);
    const size_t to = std::max(index, caret);
    // Selects the stretch so that replaceSelection can do the work, delegate and formatter
    // included. The Delete kind gives it an undo step of its own.
    selection_ = Range{from, to - from};
    replaceSelection({}, EditKind::Delete);
}

void TextView::deleteBackward()
{
    if (selection_.length > 0) {
        replaceSelection({}, EditKind::Delete);
        return;
    }
    if (selection_.location == 0)
        return;
    const size_t start = previousBoundary(selection_.location);
    selection_ = Range{start, selection_.location - start};
    // Recorded as typing, unlike the deletion of a selection above, so that recordEdit can merge
    // single backspaces with the run they correct.
    replaceSelection({}, EditKind::Typing);
}

void TextView::deleteForward()
{
    if (selection_.length > 0) {
        replaceSelection({}, EditKind::Delete);
        return;
    }
    // Nothing follows the caret, so there is no beep and no question to the delegate.
    if (selection_.location >= length())
        return;
    // Widens the selection forward over one whole character. As in deleteBackward, the Typing kind
    // lets repeated presses form one undo step.
    selection_.length = nextBoundary(selection_.location) - selection_.location;
    replaceSelection({}, EditKind::Typing);
}

void TextView::deleteWordBackward()
{
    if (selection_.length > 0) {
        replaceSelection({}, EditKind::Delete);
        return;
    }
    // At the start of the text there is no earlier word; if the boundary found equals the caret,
    // deleteToIndex returns without an edit.
    deleteToIndex(text_boundary::previousWordStart(storage_->utf16(), selection_.location));
}

void TextView::deleteWordForward()
{
    if (selection_.length > 0) {
        replaceSelection({}, EditKind::Delete);
        return;
    }
    deleteToIndex(text_boundary::nextWordEnd(storage_->utf16(), selection_.location));
}

void TextView::deleteToBeginningOfLine()
{
    if (selection_.length > 0) {
        replaceSelection({}, EditKind::Delete);
        return;
    }
    // Uses the laid-out line, so on a wrapped paragraph only the part on the caret's own line
    // goes.
    deleteToIndex(lineStart(selection_.location));
}

// Moving the selection -------------------------------------------------------------------------------------------

void TextView::moveInsertionTo(size_t index)
{
    setSelectedRange(Range{index, 0});
}

void TextView::extendSelectionTo(size_t index)
{
    // Saved and put back because setSelectedRange may move the anchor. With the anchor at 6 and
    // the index at 2 the selection is 2 to 6, and the next extension must again measure from 6.
    const size_t anchor = anchor_;
    const size_t start = std::min(anchor, index);
    const size_t end = std::max(anchor, index);
    setSelectedRange(Range{start, end - start});
    anchor_ = anchor;
}

void TextView::moveLeft()
{
    // A non-empty selection collapses to its edge without a further step: for 3 to 7, left gives 3
    // and right gives 7.
    moveInsertionTo(selection_.length > 0 ? selection_.location : previousBoundary(selection_.location));
}

void TextView::moveRight()
{
    moveInsertionTo(selection_.length > 0 ? selection_.end() : nextBoundary(selection_.location));
}

void TextView::moveLeftAndModifySelection()
{
    // Moves the end away from the anchor, so going back over the anchor first shrinks the
    // selection and then grows it on the other side.
    extendSelectionTo(previousBoundary(movingEnd()));
}

void TextView::moveRightAndModifySelection()
{
    extendSelectionTo(nextBoundary(movingEnd()));
}

void TextView::moveWordLeft()
{
    // Unlike moveLeft, this moves on by a word even from a non-empty selection, starting at its
    // front edge; moveWordRight starts at the rear edge.
    moveInsertionTo(text_boundary::previousWordStart(storage_->utf16(), selection_.location));
}

void TextView::moveWordRight()
{
    moveInsertionTo(text_boundary::nextWordEnd(storage_->utf16(), selection_.end()));
}

void TextView::moveWordLeftAndModifySelection()
{
    extendSelectionTo(text_boundary::previousWordStart(storage_->utf16(), movingEnd()));
}

void TextView::moveWordRightAndModifySelection()
{
    extendSelectionTo(text_boundary::nextWordEnd(storage_->utf16(), movingEnd()));
}

void TextView::moveToBeginningOfLine()
{
    moveInsertionTo(lineStart(selection_.location));
}

void TextView::moveToEndOfLine()
{
    moveInsertionTo(lineEnd(selection_.end()));
}

void TextView::moveToBeginningOfLineAndModifySelection()
{
    extendSelectionTo(lineStart(movingEnd()));
}

void TextView::moveToEndOfLineAndModifySelection()
{
    extendSelectionTo(lineEnd(movingEnd()));
}

void TextView::moveUp()
{
    // The goal column is read before the move and written back afterwards, since setting the
    // selection may clear it.
    const double goal = goalX_;
    const size_t index = indexOnAdjacentLine(selection_.location, true);
    // On the first vertical move the saved goal is negative, so the column just set by
    // indexOnAdjacentLine is kept. Later moves keep the older one.
    const double kept = goal >= 0 ? goal : goalX_;
    moveInsertionTo(index);
    goalX_ = kept;
}

void TextView::moveDown()
{
    const double goal = goalX_;
    // Down starts from the end of the selection and up from its start, so a move leaves the
    // selected text on the side it heads for.
    const size_t index = indexOnAdjacentLine(selection_.end(), false);
    const double kept = goal >= 0 ? goal : goalX_;
    moveInsertionTo(index);
    goalX_ = kept;
}

void TextView::moveUpAndModifySelection()
{
    const double goal = goalX_;
    // Starts from the moving end, not the selection's start, so repeated presses continue from the
    // end that moved last.
    const size_t index = indexOnAdjacentLine(movingEnd(), true);
    const double kept = goal >= 0 ? goal : goalX_;
    extendSelectionTo(index);
    goalX_ = kept;
}

void TextView::moveDownAndModifySelection()
{
    const double goal = goalX_;
    const size_t index = indexOnAdjacentLine(movingEnd(), false);
    const double kept = goal >= 0 ? goal : goalX_;
    extendSelectionTo(index);
    goalX_ = kept;
}

void TextView::moveToBeginningOfDocument()
{
    moveInsertionTo(0);
}

void TextView::moveToEndOfDocument()
{
    moveInsertionTo(length());
}

void TextView::moveToBeginningOfDocumentAndModifySelection()
{
    extendSelectionTo(0);
}

void TextView::moveToEndOfDocumentAndModifySelection()
{
    extendSelectionTo(length());
}

void TextView::selectWord()
{
    if (!selectable_)
        return;
    size_t start = 0;
    size_t end = 0;
    // Looks for the word at the selection's start, so an existing longer selection is replaced by
    // that one word.
    text_boundary::wordRangeAt(storage_->utf16(), selection_.location, start, end);
    setSelectedRange(Range{start, end - start});
}

void TextView::selectAll()
{
    if (selectable_)
        setSelectedRange(Range{0, length()});
}

// Line breaks and tabs -------------------------------------------------------------------------------------------

void TextView::insertNewline()
{
    // In a field editor the key ends the editing and reports why, so the control can react to
    // Return, Tab and Backtab differently. insertNewlineIgnoringFieldEditor is the way to put a
    // line break in regardless.
    if (fieldEditor_) {
        endEditingWithMovement(TextMovement::Return);
        return;
    }
    insertText("\n");
}

void TextView::insertNewlineIgnoringFieldEditor()
{
    insertText("\n");
}

void TextView::insertTab()
{
    if (fieldEditor_) {
        endEditingWithMovement(TextMovement::Tab);
        return;
    }
    insertText("\t");
}

void TextView::insertTabIgnoringFieldEditor()
{
    insertText("\t");
}

void TextView::insertBacktab()
{
    // Outside a field editor a backtab does nothing; it neither inserts nor removes a tab.
    if (fieldEditor_)
        endEditingWithMovement(TextMovement::Backtab);
}

bool TextView::endEditingWithMovement(int movement)
{
    auto protect = ns::protect(this);
    // An observer of the end notification may cause another request to end. That one succeeds at
    // once without posting a second notification.
    if (ending_)
        return true;
    // The composition is settled first, so the delegate judges the text as it will stand.
    if (hasMarkedText())
        unmarkText();
    auto d = ns::protect(delegate_);
    // The delegate is asked only if editing has begun, and its refusal keeps the editor open. The
    // end notification goes out even if nothing was changed.
    if (begunEditing_ && d && !d->textShouldEndEditing(this))
        return false;
    ending_ = true;
    postTextNotification(TextDidEndEditingNotification, movement);
    ending_ = false;
    return true;
}

// Pasteboard ---------------------------------------------------------------------------------------------------------

void TextView::copy()
{
    // Text of a secure view never reaches the pasteboard by this route; cut makes the same check.
    if (secure_ || selection_.length == 0) {
        beep();
        return;
    }
    // Several ranges are copied one after another, a line break between.
    auto copied = make<AttributedString>();
    for (Range range : selectedRanges()) {
        if (range.length == 0)
            continue;
        if (copied->length() > 0)
            copied->append(AttributedString("\n"));
        copied->append(*storage_->attributedSubstring(range));
    }
    const Range all{0, copied->length()};
    // As plain text, an attachment whose cell has text of its own is that text.
    auto plain = copied->copy();
    // Collected first and replaced later, because changing the text during the enumeration would
    // shift the ranges still to come.
    std::vector<std::pair<Range, std::string>> cellTexts;
    plain->enumerateAttribute(AttachmentAttributeName, all, [&](const Value& value, Range range, bool&) {
        auto attachment = value.objectAs<TextAttachment>();
        auto cell = attachment ? attachment->attachmentCell() : nullptr;
        if (!cell || cell->stringValue().empty())
            return;
        // Equal attachments side by side may form one range, so each attachment character in it is
        // noted separately.
        for (size_t i = range.location; i < range.end(); ++i) {
            if (plain->utf16()[i] == AttachmentCharacter)
                cellTexts.emplace_back(Range{i, 1}, cell->stringValue());
        }
    });
    // Goes from the back so that the noted positions stay valid: with attachments at 2 and 6,
    // replacing the one at 6 first leaves the one at 2 in place.
    for (auto it = cellTexts.rbegin(); it != cellTexts.rend(); ++it)
        plain->replaceCharacters(it->first, it->second);
    auto& board = Pasteboard::general();
    // Emptied once before the forms are added, so they all describe the same selection and nothing
    // from an earlier copy remains.
    board.clearContents();
    // Tables go as tab-separated rows.
    board.setString(tabSeparatedText(*plain));
    // The rich forms come from the unmodified copy, where attachments are still attachments.
    board.setString(RichText::toRTF(*copied, all), PasteboardTypeRTF);
    bool hasAttachments = false;
    copied->enumerateAttribute(AttachmentAttributeName, all, [&](const Value& value, Range, bool& stop) {
        // Stops at the first attachment found. RTFD is offered only when there is one.
        hasAttachments = stop = !value.isNil();
    });
    if (hasAttachments)
        board.setData(RichText::flatten(RichText::toRTFD(*copied, all)), PasteboardTypeRTFD);
}

void TextView::cut()
{
    // Tested here as well as in copy, so that a view that cannot be edited does not replace the
    // pasteboard's contents.
    if (secure_ || selection_.length == 0 || !editable_) {
        beep();
        return;
    }
    copy();
    replaceSelection({}, EditKind::Cut);
}

void TextView::paste()
{
    // Beeps only when nothing could be read. A refused change has already beeped and is reported
    // as true.
    if (!readSelectionFromPasteboard(Pasteboard::general()))
        beep();
}

namespace {

// An attachment of an image file: it shows the image and carries the file.
Ref<AttributedString> textViewImageAttachment(const Data& bytes, const char* fileName)
{
    // Bytes that do not decode as an image give an empty reference, and the caller goes on to the
    // next pasteboard type.
    auto image = Image::fromData(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!image)
        return {};
    auto attachment = make<TextAttachment>();
    attachment->setImage(image);
    attachment->setFileWrapper(FileWrapper::regularFile(bytes, fileName));
    return AttributedString::withAttachment(attachment);
}

// Attachments read from a package show their file when it is an image.
void textViewShowAttachedImages(AttributedString& text)
{
    text.enumerateAttribute(AttachmentAttributeName, Range{0, text.length()}, [](const Value& value, Range, bool&) {
        auto attachment = value.objectAs<TextAttachment>();
        // Attachments that already show an image, or carry no file, are left as they are.
        if (!attachment || attachment->image() || attachment->fileContents().empty())
            return;
        const Data& bytes = attachment->fileContents();
        if (auto image = Image::fromData(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
            attachment->setImage(image);
    });
}

} // namespace

std::vector<std::string> TextView::readablePasteboardTypes() const
{
    if (fieldEditor_)
        return {PasteboardTypeString};
    // Listed in order of preference, the richest form first. Plain text comes last, so it is used
    // only when no other form can be read.
    return {PasteboardTypeRTFD, PasteboardTypeRTF, PasteboardTypeTIFF, PasteboardTypePNG, PasteboardTypeString};
}

Ref<AttributedString> TextView::attributedStringFromPasteboard(const Pasteboard& board) const
{
    // The view's own order decides; a type it does not list is never read.
    for (const std::string& type : readablePasteboardTypes()) {
        // Each branch returns only when its data is present and decodes. RTFD that cannot be
        // unpacked thus falls through to RTF, and so on to plain text.
        if (type == PasteboardTypeRTFD) {
            if (auto flat = board.dataForType(PasteboardTypeRTFD)) {
                if (auto package = RichText::unflatten(*flat)) {
                    if (auto text = RichText::fromRTFD(*package)) {
                        textViewShowAttachedImages(*text);
                        return text;
                    }
                }
            }
        } else if (type == PasteboardTypeRTF) {
            if (auto rtf = board.stringForType(PasteboardTypeRTF)) {
                if (auto text = RichText::fromRTF(*rtf))
                    return text;
            }
        } else if (type == PasteboardTypeTIFF || type == PasteboardTypePNG) {
            if (auto image = board.dataForType(type)) {
                if (auto text = textViewImageAttachment(*image, type == PasteboardTypeTIFF ? "image.tiff" : "image.png"))
                    return text;
            }
        } else if (type == PasteboardTypeString || type == PasteboardTypeURL) {
            // A URL goes in as its text.
            auto plain = board.stringForType(type);
            if (!plain)
                continue;
            if (fieldEditor_) {
                // A field keeps one line.
                std::replace(plain->begin(), plain->end(), '\n', ' ');
                // Each unit becomes a space of its own, so a carriage return with a newline leaves
                // two spaces.
                std::replace(plain->begin(), plain->end(), '\r', ' ');
            }
            return make<AttributedString>(*plain, attributesForTyping());
        }
    }
    return {};
}

bool TextView::readSelectionFromPasteboard(Pasteboard& board)
{
    auto protect = ns::protect(this);
    auto text = attributedStringFromPasteboard(board);
    if (!text)
        return false;
    // A plain-text view keeps only the characters. The object replacement character that stands
    // for an attachment would mean nothing there and is dropped.
    if (!richText_) {
        std::string plain = text->string();
        plain = str::replaceAll(plain, "\uFFFC", "");
        text = make<AttributedString>(plain, typingAttributes_);
    }
    // Done after the pasteboard has been read successfully, so a failed paste does not disturb a
    // composition.
    if (hasMarkedText())
        unmarkText();
    if (fieldEditor_) {
        // Plain text keeps the formatter's say over the change.
        replaceSelection(text->string(), EditKind::Paste);
        return true;
    }
    // Read after unmarkText, which may have changed the selection.
    const Range range = selection_;
    if (!shouldChangeTextInRange(range, text->string())) {
        beep();
        // True although nothing changed: the contents were readable, and the refusal has already
        // been signalled.
        return true;
    }
    replaceRangeAttributed(range, *text, EditKind::Paste);
    didChangeText();
    return true;
}

bool TextView::performDragOperation(Pasteboard& board, Point point)
{
    // The contents are tried before the selection is touched, so an unreadable drop leaves it
    // where it was.
    if (!editable_ || !attributedStringFromPasteboard(board))
        return false;
    auto protect = ns::protect(this);
    // An empty selection at the drop point, so the dropped text is inserted there and the text
    // selected before is not replaced.
    setSelectedRange(Range{characterIndexForInsertionAtPoint(point), 0});
    return readSelectionFromPasteboard(board);
}

DragOperation TextView::draggingEntered(DraggingInfo& info)
{
    // Runs the same reading as the drop itself, so a copy is offered only for contents that decode
    // and not merely for a matching type name.
    return editable_ && attributedStringFromPasteboard(info.draggingPasteboard()) ? DragOperationCopy
                                                                                 : DragOperationNone;
}

bool TextView::performDragOperation(DraggingInfo& info)
{
    return performDragOperation(info.draggingPasteboard(), convertPointFromView(info.draggingLocation(), nullptr));
}

// Completion ---------------------------------------------------------------------------------------------------------

Range TextView::rangeForUserCompletion() const
{
    if (selection_.length > 0 || selection_.location == 0)
        return Range{NotFound, 0};
    const auto& text = storage_->utf16();
    const size_t caret = selection_.location;
    // With the caret after "hel" the range is 0 to 3. After "hel" and a space the word found ends
    // at 3, not at the caret's 4, so there is nothing to complete.
    const size_t start = text_boundary::previousWordStart(text, caret);
    // The word found must end at the insertion point, not before it.
    if (start >= caret || text_boundary::nextWordEnd(text, start) != caret)
        return Range{NotFound, 0};
    return Range{start, caret - start};
}

std::vector<std::string> TextView::completionsForPartialWordRange(Range charRange, long* index)
{
    std::vector<std::string> words;
    long selected = 0;
    const auto& text = storage_->utf16();
    // The range comes from the caller, so it is checked against the current text before substr
    // uses it. An unusable one yields no words, and the delegate is not asked.
    if (charRange.location != NotFound && charRange.end() <= text.size() && charRange.length > 0) {
        const std::u16string partial = text.substr(charRange.location, charRange.length);
        // Least form: no dictionary; the text's own words are the candidates.
        std::set<std::u16string> found;
        size_t position = 0;
        while (position < text.size()) {
            const size_t end = text_boundary::nextWordEnd(text, position);
            // A boundary that does not advance ends the scan, which would otherwise loop forever.
            if (end <= position)
                break;
            const size_t start = text_boundary::previousWordStart(text, end);
            const std::u16string word = text.substr(start, end - start);
            // Leaves out the partial word itself and requires a longer word. The comparison is
            // exact, so "he" finds "hello" but not "Hello". The set drops repeats and sorts by
            // UTF-16 unit.
            if (start != charRange.location && word.size() > partial.size() && word.compare(0, partial.size(), partial) == 0)
                found.insert(word);
            position = end;
        }
        for (const auto& word : found)
            words.push_back(str::fromUtf16(word));
        // The delegate gets the words found here and its answer replaces them; it may also choose
        // which one is preselected.
        if (auto d = ns::protect(delegate_))
            words = d->textViewCompletions(this, words, charRange, &selected);
    }
    // No words gives -1, and a choice past the end falls back to the first. A negative choice from
    // the delegate is passed on, meaning none is selected.
    if (words.empty())
        selected = -1;
    else if (selected >= long(words.size()))
        selected = 0;
    if (index)
        *index = selected;
    return words;
}

void TextView::insertCompletion(const std::string& word, Range charRange, int, bool isFinal)
{
    auto protect = ns::protect(this);
    if (charRange.location == NotFound || charRange.end() > length())
        return;
    // What was typed after the partial word's start goes too (a previous
    // completion still selected).
    const Range replaced{charRange.location, std::max(charRange.end(), selection_.end()) - charRange.location};
    if (!shouldChangeTextInRange(replaced, word)) {
        beep();
        return;
    }
    replaceRange(replaced, word, EditKind::Typing);
    didChangeText();
    const size_t end = charRange.location + str::utf16Length(word);
    // A provisional completion leaves its added part selected: "hel" completed to "hello" selects
    // 3 to 5, so further typing or another completion replaces just that part.
    if (!isFinal && end > charRange.end())
        changeSelection(Range{charRange.end(), end - charRange.end()}, true);
}

void TextView::complete()
{
    if (!editable_) {
        beep();
        return;
    }
    const Range range = rangeForUserCompletion();
    long index = 0;
    const auto words = range.location == NotFound ? std::vector<std::string>{}
                                                  : completionsForPartialWordRange(range, &index);
    if (words.empty()) {
        beep();
        return;
    }
    // A negative index, no preselection, takes the first word. The insertion is final, so the
    // caret ends behind the word with nothing selected.
    insertCompletion(words[size_t(std::max(0L, index))], range, TextMovement::Other, true);
}

void TextView::deleteSelection()
{
    // Without this test deleteBackward would remove the character before the caret, which the
    // menu's delete must not do.
    if (selectedRange().length == 0)
        return;
    deleteBackward();
}

void TextView::registerEditMenuActions()
{
    for (const TextViewCommand& command : kTextViewMenuActions) {
        // Copied so that the closure keeps the method pointer itself and not a reference into the
        // loop.
        auto method = command.method;
        registerAction(command.selector, [this, method](const Value&) { (this->*method)(); });
    }
}

bool TextView::validateMenuItem(MenuItem* item)
{
    if (!item)
        return false;
    const std::string& action = item->action();
    const bool hasSelection = selectedRange().length > 0;
    if (action == "copy:")
        return selectable_ && hasSelection;
    if (action == "cut:" || action == "delete:")
        return editable_ && hasSelection;
    if (action == "paste:" || action == "pasteAsPlainText:")
        return editable_ && Pasteboard::general().stringForType().has_value();
    if (action == "undo:" || action == "redo:") {
        // With undo switched off there is no manager to ask, so both items are disabled and none
        // is created.
        UndoManager* undo = allowsUndo_ ? undoManager() : nullptr;
        return undo && (action == "undo:" ? undo->canUndo() : undo->canRedo());
    }
    // Actions not named above, such as selecting all, stay enabled.
    return true;
}

// Commands ---------------------------------------------------------------------------------------------------------

bool TextView::handlesCommand(const std::string& selector)
{
    return std::any_of(std::begin(kTextViewCommands), std::end(kTextViewCommands),
                       [&](const TextViewCommand& c) { return selector == c.selector; });
}

void TextView::doCommandBySelector(const std::string& selector)
{
    auto protect = ns::protect(this);
    // The delegate comes first and may take over a command, even one the view could perform
    // itself; true means it is done.
    if (TextViewDelegate* d = delegate(); d && d->textViewDoCommandBySelector(this, selector))
        return;
    for (const auto& command : kTextViewCommands) {
        if (selector == command.selector) {
            (this->*command.method)();
            if (!fieldEditor_)
                scrollRangeToVisible(selectedRange());
            return;
        }
    }
    // Commands not in the table go to the next responder, with this view given as the sender.
    auto next = ns::protect(nextResponder());
    if (next && next->tryToPerform(selector, Value(protect)))
        return;
    // Escape nobody took may be the cancel button's key equivalent.
    if (fieldEditor_ && selector == "cancelOperation:") {
        // The selector alone does not carry the key, so the event being handled is looked up, and
        // only a key press is offered to the window's views.
        Event* event = Application::shared().currentEvent();
        Window* w = window();
        if (event && w && w->contentView() && event->type() == EventType::KeyDown &&
            w->contentView()->performKeyEquivalent(*event))
            return;
    }
    // Still unhandled, so the command goes on along the responder chain; with no next responder it
    // ends here silently.
    if (next)
        next->doCommandBySelector(selector);
}

} // namespace ns
