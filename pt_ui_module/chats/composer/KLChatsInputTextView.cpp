/*
 * Runs the composer's text view from day to day: keyboard handling, focus reports, the
 * placeholder, and turning a typed bot command into an attachment. Key events are offered to the
 * session-closing helpers before the standard text view sees them, and focus changes go to the
 * delegate after the standard view has handled them. Completion takes two steps: the range
 * override widens what is replaced when the text starts with a slash, then the standard insertion
 * puts in plain text, which a shared helper may swap for a command attachment. KLChatInputTextView
 * uses the same two helpers, so a change to them affects both views.
 */
#include "chats/composer/KLChatsInputTextView.h"

#include "chats/KLPTCommandCell.h"
#include "chats/composer/KLChatInputBaseTextView.h"
#include "chats/composer/KLChatInputClipboard.h"

#include "KCommonUI/KLViewExtensions.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/Value.h"
#include "ns/Window.h"

#include <algorithm>

namespace chat_input {

// Each line break character is replaced on its own, so the byte length stays the same and "a\r\nb"
// becomes "a", two spaces, "b". Working on bytes is fine for UTF-8, where these two values never
// occur inside a multibyte character.
std::string placeholderLine(std::string_view placeholder)
{
    std::string line(placeholder);
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    return line;
}

} // namespace chat_input

KLChatsInputTextView::KLChatsInputTextView(ns::Rect frame)
    : ns::TextView(frame), KLChatInputEditing(ns::Range{ns::NotFound, 0})
{
    // Text and pictures may be dropped as they may be pasted; the
    // composer adds files unless file transfer is off.
    registerForDraggedTypes(chat_input::droppedTextTypes());
}

KLChatsInputTextView::~KLChatsInputTextView()
{
    cleanUp();
}

void KLChatsInputTextView::setMyPlaceholderString(std::string placeholder)
{
    placeholder_ = std::move(placeholder);
    // drawRect reads the placeholder only when it paints, so new text needs a redraw to show.
    setNeedsDisplay(true);
}

KLChatsInputTextViewDelegate* KLChatsInputTextView::viewDelegate() const
{
    // Null both when there is no delegate and when the delegate is of another type, so callers
    // must test the result before using it.
    return dynamic_cast<KLChatsInputTextViewDelegate*>(delegate());
}

// --- Editing primitives -----------------------------------------------------------------------

void KLChatsInputTextView::clearContent()
{
    clearText();
    setAtLocation(-1);
    setShouldParseEmoji(false);
}

void KLChatsInputTextView::cleanUp()
{
    // The delegate goes first so that nothing below can reach it. Cancelling the delayed calls
    // matters because the draft code schedules lambdas that capture this view's raw pointer.
    setDelegate(nullptr);
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- View ---------------------------------------------------------------------------------------

void KLChatsInputTextView::keyDown(ns::Event& event)
{
    if (event.keyCode() == ns::KeyCode::Tab) {
        // Tab moves the focus; it is never typed into a message.
        ns::Window* window = this->window();
        if (ns::View* content = window ? window->contentView() : nullptr) {
            if (event.modifierFlags() & ns::EventModifier::Shift)
                kl_view::klSelectPreviousKeyView(content);
            else
                kl_view::klSelectNextKeyView(content);
        }
        // Tab is consumed even when there is no window or content view to move the focus in.
        return;
    }
    if (chat_input::closeSessionForKey(*this, event))
        return;
    ns::TextView::keyDown(event);
}

bool KLChatsInputTextView::performKeyEquivalent(ns::Event& event)
{
    return chat_input::closeSessionForKeyEquivalent(*this, event) || ns::TextView::performKeyEquivalent(event);
}

// The redraw happens with or without a delegate; only the callback depends on one.
void KLChatsInputTextView::reportResponderChanged()
{
    setNeedsDisplay(true);
    if (KLChatsInputTextViewDelegate* d = viewDelegate(); d && d->respondsToOnInputTextViewResponderChanged())
        d->onInputTextViewResponderChanged();
}

bool KLChatsInputTextView::becomeFirstResponder()
{
    // Holds the view while the delegate's callback runs, since that code may let go of it. The
    // report is sent whatever the standard view answered.
    auto protect = ns::protect(this);
    const bool became = ns::TextView::becomeFirstResponder();
    reportResponderChanged();
    return became;
}

bool KLChatsInputTextView::resignFirstResponder()
{
    auto protect = ns::protect(this);
    const bool resigned = ns::TextView::resignFirstResponder();
    reportResponderChanged();
    return resigned;
}

void KLChatsInputTextView::drawRect(ns::Rect dirtyRect)
{
    ns::TextView::drawRect(dirtyRect);
    // The placeholder shows only over empty text, with or without focus.
    if (length() != 0)
        return;
    const std::string line = chat_input::placeholderLine(placeholder_);
    if (line.empty())
        return;
    auto style = ns::ParagraphStyle::defaultStyle();
    style->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    const ns::Rect frame = bounds();
    // The inset is taken from both sides: at a width of 200 the line starts at x = 5 and is 190
    // wide, and a longer one is cut at its tail.
    ns::AttributedString(line, ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kFontSize))},
                                        {ns::ForegroundColorAttributeName,
                                         ns::Value(ns::Color::fromHex(kPlaceholderColor, kPlaceholderAlpha))},
                                        {ns::ParagraphStyleAttributeName, ns::Value(style)}})
        .drawInRect(ns::Rect{kPlaceholderInset, 0, frame.size.width - 2 * kPlaceholderInset, frame.size.height});
}

namespace {

// --- Bot commands: the command typed so far and its completion ---------------------------------

bool inputStartsWithSlash(const ns::TextView& view)
{
    const std::u16string& units = view.textStorage().utf16();
    return !units.empty() && units[0] == u'/';
}

// Only a final completion ended by Return, Tab, Left or Right makes the
// command; Escape, Backtab, Up and Down leave the plain text.
bool completionMakesCommand(int movement, bool isFinal)
{
    return isFinal && (movement == ns::TextMovement::Return || movement == ns::TextMovement::Tab ||
                       movement == ns::TextMovement::Left || movement == ns::TextMovement::Right);
}

// Builds two characters, the attachment and a space, however long the command is.
ns::Ref<ns::AttributedString> commandAttachmentText(const std::string& word)
{
    auto cell = ns::make<KLPTCommandCell>();
    cell->setCommand(word);
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    ns::Ref<ns::AttributedString> text = ns::AttributedString::withAttachment(attachment);
    text->appendString(" ");
    return text;
}

} // namespace

namespace chat_input {

// For "/he" this gives {0, 3}, slash included. The range runs to the end of the text, so anything
// after the caret is replaced too.
ns::Range commandCompletionRange(const ns::TextView& view, ns::Range wordRange)
{
    return inputStartsWithSlash(view) ? ns::Range{0, view.length()} : wordRange;
}

// Must run after the standard insertion, because it expects the word to be in the text already,
// starting at charRange.location. Completing "/he" to "/help" passes {0, 3}, but the span to
// replace is {0, 5}, measured in UTF-16 units from the word. False means the plain text stays as
// it is.
bool completeCommand(ns::TextView& view, const std::string& word, ns::Range charRange, int movement, bool isFinal)
{
    if (!completionMakesCommand(movement, isFinal) || charRange.location == ns::NotFound)
        return false;
    const ns::Range inserted{charRange.location, ns::str::utf16Length(word)};
    // If the text is shorter than the word would need, the word did not go in whole, and replacing
    // the span would run past the end.
    if (inserted.end() > view.length())
        return false;
    return changeText(view, inserted, *commandAttachmentText(word));
}

} // namespace chat_input

std::string KLChatsInputTextView::getCommandKeyWhenSelectionChange() const
{
    if (!inputStartsWithSlash(*this))
        return {};
    const ns::Range caret = selectedRange();
    const std::u16string& units = textStorage().utf16();
    if (caret.location == ns::NotFound || caret.length != 0 || caret.location == 0 || caret.location > units.size())
        return {};
    // With "/help me" and the caret at 5 the result is "/help"; the caret counts UTF-16 units, so
    // the cut is made before converting.
    return ns::str::fromUtf16(std::u16string_view(units).substr(0, caret.location));
}

ns::Range KLChatsInputTextView::rangeForUserCompletion() const
{
    return chat_input::commandCompletionRange(*this, ns::TextView::rangeForUserCompletion());
}

void KLChatsInputTextView::insertCompletion(const std::string& word, ns::Range charRange, int movement, bool isFinal)
{
    auto protect = ns::protect(this);
    ns::TextView::insertCompletion(word, charRange, movement, isFinal);
    // The result is ignored: when no command is made, the standard completion simply stands.
    chat_input::completeCommand(*this, word, charRange, movement, isFinal);
}

ns::Range KLChatInputTextView::rangeForUserCompletion() const
{
    return chat_input::commandCompletionRange(*this, ns::TextView::rangeForUserCompletion());
}

void KLChatInputTextView::insertCompletion(const std::string& word, ns::Range charRange, int movement, bool isFinal)
{
    // Keeps the view alive across both edits, the standard insertion and the swap.
    auto protect = ns::protect(this);
    ns::TextView::insertCompletion(word, charRange, movement, isFinal);
    chat_input::completeCommand(*this, word, charRange, movement, isFinal);
}
