// Copy and paste in the composer's text: rich items copy as readable text,
// pasted files become inline pictures or file sends, and plain text from
// several pasteboard items lands as separate lines.
#include "chats/composer/KLChatsInputTextView.h"

#include "chats/composer/KLChatInputClipboard.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"

#include "ns/AttributedString.h"
#include "ns/Pasteboard.h"

void KLChatsInputTextView::copy()
{
    chat_input::copySelectedRanges(*this, [this](ns::AttributedString& out, ns::Range range, bool isEnd) {
        appendStringTo(out, range, isEnd);
    });
}

void KLChatsInputTextView::appendStringTo(ns::AttributedString& out, ns::Range range, bool isEnd) const
{
    chat_input::appendCopyForm(out, textStorage(), range, isEnd);
}

void KLChatsInputTextView::paste()
{
    if (!privatePaste(&ns::Pasteboard::general()))
        ns::TextView::paste();
}

bool KLChatsInputTextView::privatePaste(ns::Pasteboard* board)
{
    if (!board)
        return false;
    auto protect = ns::protect(this);
    setIsPaste(true);
    if (const auto files = chat_input::filesOnly(*board)) {
        if (files->empty() || files->size() > chat_input::kMaxPastedFiles)
            return true;
        if (KLChatsInputTextViewDelegate* d = viewDelegate(); d && d->respondsToSendFilesFromPaste())
            d->sendFilesFromPaste(*files);
        return true;
    }
    if (chat_input::isSingleRichItem(*board))
        return false;
    // The items as they are now: what the delegate does with a file may
    // write the pasteboard.
    const std::vector<ns::PasteboardItem> items = board->items();
    bool pasted = false;
    for (size_t i = 0; i < items.size(); ++i) {
        const bool last = i + 1 == items.size();
        for (const std::string& type : items[i].types()) {
            if (type.empty())
                continue;
            const chat_input::PastedKind kind = chat_input::pastedKindOf(type);
            if (kind == chat_input::PastedKind::Other)
                continue;
            const std::string value = chat_input::pastedValue(items[i], type);
            if (value.empty())
                continue;
            pasted = true;
            if (kind == chat_input::PastedKind::Text) {
                changeTextInRange(selectedRange(), value);
                if (!last)
                    appendNewLine();
                continue;
            }
            const std::optional<std::string> path = ns::Pasteboard::localPathOfURLString(value);
            if (path && appendPath(*path) && !last)
                appendNewLine();
        }
    }
    return pasted;
}

bool KLChatsInputTextView::appendPath(const std::string& path)
{
    if (!chat_input::isExistingFile(path))
        return false;
    if (chat_input::isInlineImageName(path) && KLChatsInputContainerViewCtrl::isValidImagePath(path)) {
        dragImageWithPath(path);
        return true;
    }
    KLChatsInputTextViewDelegate* d = viewDelegate();
    if (!d || !d->respondsToSendFileWithPath())
        return false;
    d->sendFileWithPath(path);
    return true;
}
