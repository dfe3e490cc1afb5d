// Copy and paste in the composer's text: rich items copy as readable text,
// pasted files become inline pictures or file sends, and plain text from
// several pasteboard items lands as separate lines.
#include "chats/composer/KLChatsInputTextView.h"

#include "chats/composer/KLChatInputClipboard.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"

#include "ns/AttributedString.h"
#include "ns/Pasteboard.h"

bool KLChatsInputTextView::privatePaste(ns::Pasteboard* board)
{
    chat_input::PasteHandlers handlers;
    handlers.pasteFiles = [this](const std::vector<std::string>& paths) {
        if (KLChatsInputTextViewDelegate* d = viewDelegate(); d && d->respondsToSendFilesFromPaste())
            d->sendFilesFromPaste(paths);
    };
    handlers.appendFile = [this](const std::string& path) { return appendPath(path); };
    return pasteWith(board, std::move(handlers));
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
