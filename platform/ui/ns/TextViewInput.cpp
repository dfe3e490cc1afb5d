// ns::TextView: input methods' marked text, the mouse and the keyboard.
#include "ns/TextView.h"

#include "ns/Event.h"
#include "ns/LayoutManager.h"
#include "ns/String.h"
#include "ns/TextBoundary.h"
#include "ns/TextContainer.h"
#include "ns/TextInputContext.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

#include <algorithm>

namespace ns {

// Marked text ----------------------------------------------------------------------------------------------------

void TextView::setMarkedText(const std::string& text, Range selectedRange, Range replacementRange)
{
    setMarkedText(AttributedString(text), selectedRange, replacementRange);
}

// Each call replaces the previous composition, or the selection when none is under way, and moves
// marked_ to the new text. These steps make no undo record; unmarkText or the empty-text branch
// below makes one for the whole composition.
void TextView::setMarkedText(const AttributedString& text, Range selectedRange, Range replacementRange)
{
    auto protect = ns::protect(this);
    Range range = hasMarkedText() ? marked_ : selection_;
    // A given replacement range takes precedence over both the marked text and the selection. It
    // counts from the start of the storage and is cut at its end: with a length of 10, {8, 5}
    // becomes {8, 2}.
    if (replacementRange.location != NotFound && replacementRange.location <= length())
        range = Range{replacementRange.location, std::min(replacementRange.length, length() - replacementRange.location)};
    // Asked before any field changes, so a refusal leaves the marked text, the selection and the
    // remembered original as they were.
    if (!shouldChangeTextInRange(range, text.string()))
        return;
    if (!hasMarkedText()) {
        // A new composition: remembered whole, for one undo record at commit.
        markStart_ = range.location;
        markOriginal_ = storage_->attributedSubstring(range);
    }
    // The composition shows in the typing attributes, under the input
    // method's own.
    Dict attributes = attributesForTyping();
    // The typing attributes go on as one run over the whole text first, so the input method's own
    // attributes, added run by run afterwards, win where both set the same one.
    auto composed = AttributedString::withRuns(text.utf16(), {{text.length(), attributes}});
    text.enumerateAttributes(Range{0, text.length()}, [&](const Dict& own, Range run, bool&) {
        if (!own.empty())
            composed->addAttributes(own, run);
    });
    editing_ = true;
    storage_->replaceCharacters(range, *composed);
    editing_ = false;
    secureStale_ = true;
    if (text.length() == 0) {
        // Taken before markOriginal_ is reset, since its length decides whether there is anything
        // to undo. Composing over three selected characters and then emptying the composition
        // records their removal; composing at a bare caret records nothing.
        const Range original = Range{markStart_, markOriginal_ ? markOriginal_->length() : 0};
        marked_ = Range{NotFound, 0};
        // An emptied composition puts back nothing and records the removal.
        if (original.length > 0)
            recordEdit(Edit{markStart_, markOriginal_, make<AttributedString>()}, EditKind::Typing);
        markOriginal_.reset();
        changeSelection(Range{range.location, 0}, true);
        didChangeText();
        return;
    }
    marked_ = Range{range.location, text.length()};
    // selectedRange counts from the start of the composed text, not of the storage, so it is
    // clamped to that text and then shifted by marked_.location. For three characters marked at
    // 10, {2, 4} is cut to {2, 1} and selects {12, 1}.
    const size_t from = std::min(selectedRange.location, text.length());
    const size_t count = std::min(selectedRange.length, text.length() - from);
    changeSelection(Range{marked_.location + from, count}, true);
    didChangeText();
}

// Commits the composition as it stands: the text is already in the storage, so only the marking is
// dropped and the edit recorded.
void TextView::unmarkText()
{
    if (!hasMarkedText())
        return;
    // Copied first, because the undo record below still needs the range after marked_ is cleared.
    const Range committed = marked_;
    marked_ = Range{NotFound, 0};
    auto original = markOriginal_ ? markOriginal_ : make<AttributedString>();
    markOriginal_.reset();
    // One record goes from the text before the composition to the final text, skipping the steps
    // between. Two characters replaced at 5 by a three-character composition undo in a single
    // step.
    recordEdit(Edit{markStart_, original, storage_->attributedSubstring(committed)}, EditKind::Typing);
    setNeedsDisplay(true);
}

// Answers for the first line of the range only, in screen coordinates, and reports through
// actualRange which part that covers. If {5, 10} starts on a line ending at 9, the rectangle and
// actualRange are for {5, 4}.
Rect TextView::firstRectForCharacterRange(Range range, Range* actualRange)
{
    Display shown = display();
    const size_t n = length();
    range.location = std::min(range.location, n);
    range.length = std::min(range.length, n - range.location);
    Range first{range.location, 0};
    bool found = false;
    shown.manager->enumerateLineFragments(range, [&](Rect, Rect, Range line, bool& stop) {
        const size_t to = std::min(line.end(), range.end());
        first = Range{range.location, to > range.location ? to - range.location : 0};
        found = true;
        // One fragment is enough; going on would overwrite first with a later line.
        stop = true;
    });
    if (!found)
        first = Range{range.location, 0};
    if (actualRange)
        *actualRange = first;
    return convertRectToScreen(boundingRectForRange(first));
}

Ref<AttributedString> TextView::attributedSubstringForProposedRange(Range range, Range* actualRange) const
{
    // A location equal to the length passes and gives an empty string. Beyond it the result is
    // null and actualRange is left untouched.
    if (range.location > length())
        return nullptr;
    range.length = std::min(range.length, length() - range.location);
    if (actualRange)
        *actualRange = range;
    return storage_->attributedSubstring(range);
}

// Mouse ------------------------------------------------------------------------------------------------------------

bool TextView::clickOnAttachmentOrLink(Event& event, Point point)
{
    if (secure_ || length() == 0)
        return false;
    Display shown = display();
    const Point origin = textContainerOrigin();
    // The point arrives in view coordinates while the layout manager works in the container's,
    // hence the origin is subtracted.
    const size_t index =
        shown.manager->characterIndexForPoint(Point(point.x - origin.x, point.y - origin.y), shown.container);
    if (index == NotFound || index >= length())
        return false;
    auto protect = ns::protect(this);
    const Rect cellFrame = cellFrameForCharacterAtIndex(index);
    // An index alone does not prove that the click landed on the cell, so the point is tested
    // against its frame as well. A frame without width falls through to the link test.
    if (cellFrame.size.width > 0 && pointInRect(point, cellFrame)) {
        auto attachment = storage_->attributeAt(AttachmentAttributeName, index).objectAs<TextAttachment>();
        Ref<TextAttachmentCell> cell = attachment->attachmentCell();
        if (!cell) {
            // As on the platform, an attachment always has a cell.
            attachment->setAttachmentCell(make<TextAttachmentCell>());
            cell = attachment->attachmentCell();
        }
        // A cell that tracks the mouse and returns true has used up the click, and the delegate is
        // not told. Otherwise the delegate hears of it, and the click still counts as handled, so
        // mouseDown leaves the selection alone.
        if (cell->wantsToTrackMouse() && cell->trackMouse(event, cellFrame, this, index))
            return true;
        if (auto d = ns::protect(delegate_)) {
            if (event.clickCount() == 2)
                d->textViewDoubleClickedOnCell(this, cell.get(), cellFrame, index);
            else
                d->textViewClickedOnCell(this, cell.get(), cellFrame, index);
        }
        return true;
    }
    const Value link = storage_->attributeAt(LinkAttributeName, index);
    if (link.isNil() || !pointInRect(point, boundingRectForRange(Range{index, 1})))
        return false;
    clickedOnLink(link, index);
    return true;
}

void TextView::clickedOnLink(const Value& link, size_t charIndex)
{
    auto protect = ns::protect(this);
    // The delegate comes first, and returning true ends the matter. Otherwise only a link stored
    // as a string is opened; other kinds of value do nothing here.
    if (auto d = ns::protect(delegate_); d && d->textViewClickedOnLink(this, link, charIndex))
        return;
    if (link.isString())
        Workspace::shared().openURL(link.toString());
}

void TextView::mouseDown(Event& event)
{
    if (!selectable_)
        return;
    auto protect = ns::protect(this);
    const Point p = convertPointFromView(event.locationInWindow(), nullptr);
    // With Shift down the click extends the selection, even over a link or an attachment, so these
    // are tried only without it.
    if (!(event.modifierFlags() & EventModifier::Shift) && clickOnAttachmentOrLink(event, p))
        return;
    const size_t index = characterIndexForInsertionAtPoint(p);
    if (event.modifierFlags() & EventModifier::Shift) {
        extendSelectionTo(index);
        return;
    }
    if (event.clickCount() == 2) {
        size_t start = 0;
        size_t end = 0;
        // The boundaries come back as start and end offsets into the UTF-16 text, while a Range
        // wants a length: 4 and 9 become {4, 5}.
        text_boundary::wordRangeAt(storage_->utf16(), index, start, end);
        setSelectedRange(Range{start, end - start});
        return;
    }
    if (event.clickCount() >= 3) {
        selectAll();
        return;
    }
    moveInsertionTo(index);
}

void TextView::mouseDragged(Event& event)
{
    if (!selectable_)
        return;
    auto protect = ns::protect(this);
    extendSelectionTo(characterIndexForInsertionAtPoint(convertPointFromView(event.locationInWindow(), nullptr)));
}

// Keyboard ---------------------------------------------------------------------------------------------------------

bool TextView::becomeFirstResponder()
{
    // The selection changes colour and the caret shows.
    setNeedsDisplay(true);
    return true;
}

// Returning false refuses to give up the focus. The composition is committed first, so ending the
// editing finds no marked text pending.
bool TextView::resignFirstResponder()
{
    setNeedsDisplay(true);
    if (hasMarkedText())
        unmarkText();
    if (ending_ || !delegate())
        return true;
    if (!fieldEditor_) {
        // A text view of its own ends its editing when the focus leaves it,
        // once something was edited; the next edit begins anew.
        if (!begunEditing_)
            return true;
        // On a refusal begunEditing_ stays set, so the next attempt to leave asks again.
        if (!endEditingWithMovement(TextMovement::Other))
            return false;
        begunEditing_ = false;
        return true;
    }
    // A field editor ends its editing whether or not anything was edited, unlike the branch above.
    return endEditingWithMovement(TextMovement::Other);
}

bool TextView::canBecomeKeyView() const
{
    return !fieldEditor_ && View::canBecomeKeyView();
}

void TextView::keyDown(Event& event)
{
    const bool commandKey = event.modifierFlags() & (EventModifier::Command | EventModifier::Control);
    // A Command or Control key goes to the base class only if no command is bound to it; a bound
    // one continues below like ordinary typing.
    if (commandKey && commandForKeyEvent(event).empty()) {
        View::keyDown(event);
        return;
    }
    // Through the input method, which may compose the key first; secure
    // entry never composes, so what is typed is never shown.
    if (secure_) {
        interpretKeyEvents(event);
        return;
    }
    inputContext()->handleEvent(event);
}

bool TextView::performKeyEquivalent(Event& event)
{
    constexpr uint64_t kRelevant =
        EventModifier::Shift | EventModifier::Control | EventModifier::Option | EventModifier::Command;
    // Other modifier bits are masked off so that the exact comparisons below hold. Command with
    // Option or Control still fails them and goes to the base class.
    const uint64_t modifiers = event.modifierFlags() & kRelevant;
    if (!isFirstResponderOfWindow() ||
        (modifiers != EventModifier::Command && modifiers != (EventModifier::Command | EventModifier::Shift)))
        return View::performKeyEquivalent(event);
    const bool shift = modifiers & EventModifier::Shift;
    // Shift can deliver a capital letter, so lowercasing lets one comparison serve both undo and
    // redo.
    const std::string key = str::lowercase(event.charactersIgnoringModifiers());
    if (key == "z") {
        shift ? redo() : undo();
        return true;
    }
    // Of the keys handled here only z has a shifted form; without this test Command-Shift-V would
    // paste.
    if (shift)
        return View::performKeyEquivalent(event);
    if (key == "a")
        selectAll();
    else if (key == "c")
        copy();
    else if (key == "x")
        cut();
    else if (key == "v")
        paste();
    else
        return View::performKeyEquivalent(event);
    return true;
}

} // namespace ns
