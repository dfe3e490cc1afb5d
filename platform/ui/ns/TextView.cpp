#include "ns/TextView.h"

#include "ns/Formatter.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/NotificationCenter.h"
#include "ns/Pasteboard.h"
#include "ns/Sound.h"
#include "ns/String.h"
#include "ns/TextLayout.h"
#include "ns/Window.h"

#include <algorithm>

namespace ns {

const char* const TextDidBeginEditingNotification = "NSTextDidBeginEditingNotification";
const char* const TextDidChangeNotification = "NSTextDidChangeNotification";
const char* const TextDidEndEditingNotification = "NSTextDidEndEditingNotification";
const char* const TextViewDidChangeSelectionNotification = "NSTextViewDidChangeSelectionNotification";
const char* const TextMovementUserInfoKey = "NSTextMovement";

namespace {

// The commands a text view performs itself.
struct TextViewCommand {
    const char* selector;
    void (TextView::*method)();
};

constexpr TextViewCommand kTextViewCommands[] = {
    {"deleteBackward:", &TextView::deleteBackward},
    {"deleteForward:", &TextView::deleteForward},
    {"deleteWordBackward:", &TextView::deleteWordBackward},
    {"deleteToBeginningOfLine:", &TextView::deleteToBeginningOfLine},
    {"moveLeft:", &TextView::moveLeft},
    {"moveRight:", &TextView::moveRight},
    {"moveBackward:", &TextView::moveLeft},
    {"moveForward:", &TextView::moveRight},
    {"moveLeftAndModifySelection:", &TextView::moveLeftAndModifySelection},
    {"moveRightAndModifySelection:", &TextView::moveRightAndModifySelection},
    {"moveToBeginningOfLine:", &TextView::moveToBeginningOfLine},
    {"moveToEndOfLine:", &TextView::moveToEndOfLine},
    {"moveToBeginningOfLineAndModifySelection:", &TextView::moveToBeginningOfLineAndModifySelection},
    {"moveToEndOfLineAndModifySelection:", &TextView::moveToEndOfLineAndModifySelection},
    {"moveUp:", &TextView::moveUp},
    {"moveDown:", &TextView::moveDown},
    {"selectAll:", &TextView::selectAll},
    {"insertNewline:", &TextView::insertNewline},
    {"insertNewlineIgnoringFieldEditor:", &TextView::insertNewlineIgnoringFieldEditor},
    {"insertTab:", &TextView::insertTab},
    {"insertTabIgnoringFieldEditor:", &TextView::insertTabIgnoringFieldEditor},
    {"insertBacktab:", &TextView::insertBacktab},
    {"copy:", &TextView::copy},
    {"cut:", &TextView::cut},
    {"paste:", &TextView::paste},
};

constexpr const char* kTextViewBullet = "\u2022";

bool textViewIsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool textViewIsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool textViewIsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0x00A0;
}

} // namespace

TextView::TextView(Rect frame) : View(frame), storage_(make<AttributedString>())
{
    setFlipped(true);
    font_ = Font::systemFont(0);
    textColor_ = Color::textColor();
    backgroundColor_ = Color::textBackgroundColor();
}

TextView::~TextView() = default;

// Text ---------------------------------------------------------------------------------------------------

std::string TextView::string() const
{
    return storage_->string();
}

void TextView::setString(std::string text)
{
    Dict attributes;
    attributes[FontAttributeName] = Value(font_);
    attributes[ForegroundColorAttributeName] = Value(textColor_);
    storage_->setAttributedString(AttributedString(text, attributes));
    setSelectedRange(Range{storage_->length(), 0});
    setNeedsDisplay(true);
}

size_t TextView::length() const
{
    return storage_->length();
}

std::string TextView::displayedString() const
{
    if (!secure_)
        return string();
    std::string bullets;
    for (size_t i = 0; i < length(); ++i)
        bullets += kTextViewBullet;
    return bullets;
}

void TextView::setSelectedRange(Range range)
{
    const size_t n = length();
    range.location = std::min(range.location, n);
    range.length = std::min(range.length, n - range.location);
    anchor_ = range.location;
    if (range == selection_)
        return;
    selection_ = range;
    setNeedsDisplay(true);
    postTextNotification(TextViewDidChangeSelectionNotification);
}

void TextView::setFont(Ref<Font> font)
{
    font_ = font ? std::move(font) : Font::systemFont(0);
    storage_->addAttribute(FontAttributeName, Value(font_), Range{0, storage_->length()});
    setNeedsDisplay(true);
}

void TextView::setTextColor(Ref<Color> color)
{
    textColor_ = color ? std::move(color) : Color::textColor();
    storage_->addAttribute(ForegroundColorAttributeName, Value(textColor_), Range{0, storage_->length()});
    setNeedsDisplay(true);
}

void TextView::setEditable(bool editable)
{
    editable_ = editable;
    if (editable)
        selectable_ = true;
}

void TextView::setSelectable(bool selectable)
{
    selectable_ = selectable;
    if (!selectable)
        editable_ = false;
}

void TextView::setDelegate(TextViewDelegate* delegate)
{
    delegate_.set(delegate);
    begunEditing_ = false;
    ending_ = false;
}

// Notifications ---------------------------------------------------------------------------------------------

void TextView::postTextNotification(const char* name, int movement)
{
    Dict info;
    if (movement >= 0)
        info[TextMovementUserInfoKey] = Value(int64_t(movement));
    Notification note(name, this, std::move(info));
    if (auto d = ns::protect(delegate_)) {
        const std::string n = name;
        if (n == TextDidBeginEditingNotification)
            d->textDidBeginEditing(note);
        else if (n == TextDidChangeNotification)
            d->textDidChange(note);
        else if (n == TextDidEndEditingNotification)
            d->textDidEndEditing(note);
        else if (n == TextViewDidChangeSelectionNotification)
            d->textViewDidChangeSelection(note);
    }
    NotificationCenter::defaultCenter().postNotification(note);
}

// Changing the text --------------------------------------------------------------------------------------------

bool TextView::shouldChangeTextInRange(Range range, const std::string& replacement)
{
    if (!editable_)
        return false;
    auto protect = ns::protect(this);
    if (!begunEditing_) {
        if (TextViewDelegate* d = delegate(); d && !d->textShouldBeginEditing(this))
            return false;
        begunEditing_ = true;
        postTextNotification(TextDidBeginEditingNotification);
    }
    if (TextViewDelegate* d = delegate(); d && !d->textViewShouldChangeTextInRange(this, range, replacement))
        return false;
    return true;
}

void TextView::didChangeText()
{
    setNeedsDisplay(true);
    postTextNotification(TextDidChangeNotification);
}

void TextView::replaceRange(Range range, const std::string& text)
{
    Dict attributes;
    attributes[FontAttributeName] = Value(font_);
    attributes[ForegroundColorAttributeName] = Value(textColor_);
    storage_->replaceCharacters(range, AttributedString(text, attributes));
    selection_ = Range{range.location + str::utf16Length(text), 0};
    anchor_ = selection_.location;
}

void TextView::replaceSelection(const std::string& text)
{
    const Range range = selection_;
    if (!shouldChangeTextInRange(range, text)) {
        beep();
        return;
    }
    if (!formatter_) {
        replaceRange(range, text);
        didChangeText();
        return;
    }
    // The formatter judges the whole text the change would give.
    auto formatter = formatter_;
    const std::string original = string();
    const Range originalSelection = selection_;
    auto proposedText = storage_->copy();
    proposedText->replaceCharacters(range, AttributedString(text));
    const std::string proposed = proposedText->string();
    const Range proposedSelection{range.location + str::utf16Length(text), 0};
    std::string partial = proposed;
    Range selection = proposedSelection;
    const bool valid = formatter->isPartialStringValid(partial, selection, original, originalSelection, nullptr);
    if (partial == proposed && (valid || selection == proposedSelection)) {
        if (!valid) {
            beep();
            return;
        }
        replaceRange(range, text);
        setSelectedRange(selection);
        didChangeText();
        return;
    }
    // Rewritten by the formatter: its text and selection stand.
    replaceRange(Range{0, length()}, partial);
    setSelectedRange(selection);
    didChangeText();
}

void TextView::insertText(const std::string& text)
{
    replaceSelection(text);
}

size_t TextView::previousBoundary(size_t index) const
{
    if (index == 0)
        return 0;
    const auto& units = storage_->utf16();
    size_t i = index - 1;
    if (i > 0 && textViewIsLowSurrogate(units[i]) && textViewIsHighSurrogate(units[i - 1]))
        --i;
    return i;
}

size_t TextView::nextBoundary(size_t index) const
{
    const auto& units = storage_->utf16();
    if (index >= units.size())
        return units.size();
    size_t i = index + 1;
    if (i < units.size() && textViewIsHighSurrogate(units[index]) && textViewIsLowSurrogate(units[i]))
        ++i;
    return i;
}

void TextView::deleteBackward()
{
    if (selection_.length == 0) {
        if (selection_.location == 0)
            return;
        const size_t start = previousBoundary(selection_.location);
        selection_ = Range{start, selection_.location - start};
    }
    replaceSelection({});
}

void TextView::deleteForward()
{
    if (selection_.length == 0) {
        if (selection_.location >= length())
            return;
        selection_.length = nextBoundary(selection_.location) - selection_.location;
    }
    replaceSelection({});
}

void TextView::deleteWordBackward()
{
    if (selection_.length == 0) {
        const auto& units = storage_->utf16();
        size_t i = selection_.location;
        while (i > 0 && textViewIsSpace(units[i - 1]))
            --i;
        while (i > 0 && !textViewIsSpace(units[i - 1]))
            --i;
        if (i == selection_.location)
            return;
        selection_ = Range{i, selection_.location - i};
    }
    replaceSelection({});
}

void TextView::deleteToBeginningOfLine()
{
    if (selection_.length == 0) {
        const auto& units = storage_->utf16();
        size_t i = selection_.location;
        while (i > 0 && units[i - 1] != u'\n')
            --i;
        if (i == selection_.location)
            return;
        selection_ = Range{i, selection_.location - i};
    }
    replaceSelection({});
}

// Moving the selection -------------------------------------------------------------------------------------------

void TextView::moveInsertionTo(size_t index)
{
    setSelectedRange(Range{index, 0});
}

void TextView::extendSelectionTo(size_t index)
{
    const size_t anchor = anchor_;
    const size_t start = std::min(anchor, index);
    const size_t end = std::max(anchor, index);
    setSelectedRange(Range{start, end - start});
    anchor_ = anchor;
}

void TextView::moveLeft()
{
    moveInsertionTo(selection_.length > 0 ? selection_.location : previousBoundary(selection_.location));
}

void TextView::moveRight()
{
    moveInsertionTo(selection_.length > 0 ? selection_.end() : nextBoundary(selection_.location));
}

void TextView::moveLeftAndModifySelection()
{
    // The moving end is the one away from the anchor.
    const size_t moving = selection_.location == anchor_ ? selection_.end() : selection_.location;
    extendSelectionTo(previousBoundary(moving));
}

void TextView::moveRightAndModifySelection()
{
    const size_t moving = selection_.location == anchor_ ? selection_.end() : selection_.location;
    extendSelectionTo(nextBoundary(moving));
}

void TextView::moveToBeginningOfLine()
{
    const auto& units = storage_->utf16();
    size_t i = selection_.location;
    while (i > 0 && units[i - 1] != u'\n')
        --i;
    moveInsertionTo(i);
}

void TextView::moveToEndOfLine()
{
    const auto& units = storage_->utf16();
    size_t i = selection_.end();
    while (i < units.size() && units[i] != u'\n')
        ++i;
    moveInsertionTo(i);
}

void TextView::moveToBeginningOfLineAndModifySelection()
{
    const auto& units = storage_->utf16();
    size_t i = selection_.location;
    while (i > 0 && units[i - 1] != u'\n')
        --i;
    extendSelectionTo(i);
}

void TextView::moveToEndOfLineAndModifySelection()
{
    const auto& units = storage_->utf16();
    size_t i = selection_.end();
    while (i < units.size() && units[i] != u'\n')
        ++i;
    extendSelectionTo(i);
}

void TextView::moveUp()
{
    // One line of text: up goes to its start.
    moveInsertionTo(0);
}

void TextView::moveDown()
{
    moveInsertionTo(length());
}

void TextView::selectAll()
{
    if (selectable_)
        setSelectedRange(Range{0, length()});
}

// Line breaks and tabs -------------------------------------------------------------------------------------------

void TextView::insertNewline()
{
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
    if (fieldEditor_)
        endEditingWithMovement(TextMovement::Backtab);
}

bool TextView::endEditingWithMovement(int movement)
{
    auto protect = ns::protect(this);
    if (ending_)
        return true;
    auto d = ns::protect(delegate_);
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
    if (secure_ || selection_.length == 0) {
        beep();
        return;
    }
    auto& board = Pasteboard::general();
    board.clearContents();
    board.setString(str::substring(string(), selection_));
}

void TextView::cut()
{
    if (secure_ || selection_.length == 0 || !editable_) {
        beep();
        return;
    }
    copy();
    replaceSelection({});
}

void TextView::paste()
{
    auto text = Pasteboard::general().stringForType();
    if (!text) {
        beep();
        return;
    }
    if (fieldEditor_) {
        // A field keeps one line.
        std::replace(text->begin(), text->end(), '\n', ' ');
        std::replace(text->begin(), text->end(), '\r', ' ');
    }
    insertText(*text);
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
    if (TextViewDelegate* d = delegate(); d && d->textViewDoCommandBySelector(this, selector))
        return;
    for (const auto& command : kTextViewCommands) {
        if (selector == command.selector) {
            (this->*command.method)();
            return;
        }
    }
    auto next = ns::protect(nextResponder());
    if (next && next->tryToPerform(selector, Value(protect)))
        return;
    // Escape nobody took may be the cancel button's key equivalent.
    if (fieldEditor_ && selector == "cancelOperation:") {
        Event* event = Application::shared().currentEvent();
        Window* w = window();
        if (event && w && w->contentView() && event->type() == EventType::KeyDown &&
            w->contentView()->performKeyEquivalent(*event))
            return;
    }
    if (next)
        next->doCommandBySelector(selector);
}

// Responder -------------------------------------------------------------------------------------------------------

bool TextView::resignFirstResponder()
{
    if (!fieldEditor_ || ending_ || !delegate())
        return true;
    return endEditingWithMovement(TextMovement::Other);
}

bool TextView::canBecomeKeyView() const
{
    return !fieldEditor_ && View::canBecomeKeyView();
}

void TextView::keyDown(Event& event)
{
    const bool commandKey = event.modifierFlags() & (EventModifier::Command | EventModifier::Control);
    if (commandKey && commandForKeyEvent(event).empty()) {
        View::keyDown(event);
        return;
    }
    interpretKeyEvents(event);
}

void TextView::mouseDown(Event& event)
{
    if (!selectable_)
        return;
    const Point p = convertPointFromView(event.locationInWindow(), nullptr);
    const size_t index = characterIndexForInsertionAtPoint(p);
    if (event.modifierFlags() & EventModifier::Shift)
        extendSelectionTo(index);
    else if (event.clickCount() >= 2)
        selectAll();
    else
        moveInsertionTo(index);
}

bool TextView::performKeyEquivalent(Event& event)
{
    constexpr uint64_t kRelevant =
        EventModifier::Shift | EventModifier::Control | EventModifier::Option | EventModifier::Command;
    if (!isFirstResponderOfWindow() || (event.modifierFlags() & kRelevant) != EventModifier::Command)
        return View::performKeyEquivalent(event);
    const std::string key = str::lowercase(event.charactersIgnoringModifiers());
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

bool TextView::isFirstResponderOfWindow() const
{
    Window* w = window();
    return w && w->firstResponder() == this;
}

// Layout and drawing -------------------------------------------------------------------------------------------------

Ref<AttributedString> TextView::attributedForLayout() const
{
    if (!secure_)
        return storage_->copy();
    Dict attributes;
    attributes[FontAttributeName] = Value(font_);
    attributes[ForegroundColorAttributeName] = Value(textColor_);
    return AttributedString::create(displayedString(), attributes);
}

size_t TextView::characterIndexForInsertionAtPoint(Point point) const
{
    auto text = attributedForLayout();
    if (text->length() == 0)
        return 0;
    TextLayout::Options options;
    options.width = fieldEditor_ ? 0 : bounds().size.width;
    TextLayout layout(*text, options);
    return std::min(layout.insertionIndexAt(point), length());
}

void TextView::drawRect(Rect)
{
    auto* context = GraphicsContext::current();
    if (!context)
        return;
    const Rect b = bounds();
    if (drawsBackground_ && backgroundColor_) {
        context->setFillColor(backgroundColor_);
        context->fillRect(b);
    }
    auto text = attributedForLayout();
    TextLayout::Options options;
    options.width = fieldEditor_ ? 0 : b.size.width;
    TextLayout layout(*text, options);
    const bool focused = isFirstResponderOfWindow();
    if (selection_.length > 0 && focused) {
        context->setFillColor(Color::selectedTextBackgroundColor());
        context->fillRect(layout.rectForRange(selection_));
    }
    if (text->length() > 0)
        text->drawWithRect(Rect(b.origin.x, b.origin.y, std::max(b.size.width, layout.usedSize().width),
                                std::max(b.size.height, layout.usedHeight())),
                           StringDrawingUsesLineFragmentOrigin);
    if (selection_.length == 0 && focused && editable_) {
        Rect caret = text->length() > 0 ? layout.rectForRange(Range{selection_.location, 0})
                                        : Rect(0, 0, 0, font_->lineHeight());
        context->setFillColor(textColor_);
        context->fillRect(Rect(caret.origin.x, caret.origin.y, 1, caret.size.height));
    }
}

std::string TextView::dumpSummary() const
{
    return "text=" + dumpQuoted(displayedString()) + " selection=" + toString(selection_);
}

std::string TextView::description() const
{
    return "<" + className() + " " + dumpSummary() + ">";
}

} // namespace ns
