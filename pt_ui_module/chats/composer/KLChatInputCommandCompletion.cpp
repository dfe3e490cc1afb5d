// The chat input views' side of bot commands: the command typed so far and
// the platform's word completion turning a completed command into a
// command attachment followed by a space.
#include "chats/KLPTCommandCell.h"
#include "chats/composer/KLChatInputBaseTextView.h"
#include "chats/composer/KLChatsInputTextView.h"

#include "ns/AttributedString.h"
#include "ns/String.h"

namespace {

// Looks at the first UTF-16 unit only, so a slash after a leading space does not count.
bool startsWithSlash(const ns::TextView& view)
{
    const std::u16string& units = view.textStorage().utf16();
    return !units.empty() && units[0] == u'/';
}

// Only a final completion ended by Return, Tab, Left or Right makes the
// command; Escape, Backtab, Up and Down leave the plain text.
bool makesCommand(int movement, bool isFinal)
{
    return isFinal && (movement == ns::TextMovement::Return || movement == ns::TextMovement::Tab ||
                       movement == ns::TextMovement::Left || movement == ns::TextMovement::Right);
}

ns::Ref<ns::AttributedString> commandText(const std::string& word)
{
    // The word lives in the cell, while the text itself holds just the attachment character and
    // the space, two units however long the command is.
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

// A text that starts with a slash is completed as a whole, whatever word the platform picked:
// "/set na" gives {0, 7}.
ns::Range commandCompletionRange(const ns::TextView& view, ns::Range wordRange)
{
    return startsWithSlash(view) ? ns::Range{0, view.length()} : wordRange;
}

// Must run after the standard insertCompletion, because it replaces the word that call has put at
// charRange.location.
bool completeCommand(ns::TextView& view, const std::string& word, ns::Range charRange, int movement, bool isFinal)
{
    if (!makesCommand(movement, isFinal) || charRange.location == ns::NotFound)
        return false;
    // charRange describes the text before the completion, so only its start is used and the length
    // comes from the word. "/help" completed at 0 gives {0, 5}, measured in UTF-16 units as text
    // ranges are.
    const ns::Range inserted{charRange.location, ns::str::utf16Length(word)};
    // If the view is too short to hold the word there, nothing is replaced.
    if (inserted.end() > view.length())
        return false;
    return changeText(view, inserted, *commandText(word));
}

} // namespace chat_input

std::string KLChatsInputTextView::getCommandKeyWhenSelectionChange() const
{
    if (!startsWithSlash(*this))
        return {};
    const ns::Range caret = selectedRange();
    const std::u16string& units = textStorage().utf16();
    // Only a bare caret behind the slash gives a key: in "/help" with the caret at 3 it is "/he",
    // and with the caret at 0 or with text selected it is empty.
    if (caret.location == ns::NotFound || caret.length != 0 || caret.location == 0 || caret.location > units.size())
        return {};
    return ns::str::fromUtf16(std::u16string_view(units).substr(0, caret.location));
}

ns::Range KLChatsInputTextView::rangeForUserCompletion() const
{
    return chat_input::commandCompletionRange(*this, ns::TextView::rangeForUserCompletion());
}

void KLChatsInputTextView::insertCompletion(const std::string& word, ns::Range charRange, int movement, bool isFinal)
{
    // Keeps the view across both steps, since the second still works on it after the first has
    // changed the text.
    auto protect = ns::protect(this);
    ns::TextView::insertCompletion(word, charRange, movement, isFinal);
    chat_input::completeCommand(*this, word, charRange, movement, isFinal);
}

ns::Range KLChatInputTextView::rangeForUserCompletion() const
{
    return chat_input::commandCompletionRange(*this, ns::TextView::rangeForUserCompletion());
}

void KLChatInputTextView::insertCompletion(const std::string& word, ns::Range charRange, int movement, bool isFinal)
{
    auto protect = ns::protect(this);
    // The plain word goes in first for every movement. completeCommand then swaps it for the
    // attachment, or leaves it when the completion is not final.
    ns::TextView::insertCompletion(word, charRange, movement, isFinal);
    chat_input::completeCommand(*this, word, charRange, movement, isFinal);
}
