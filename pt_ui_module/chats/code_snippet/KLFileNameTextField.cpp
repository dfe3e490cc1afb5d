/*
 * Filters the field's text after an edit, character by character: "my-file.c" becomes "myfilec".
 */
#include "chats/code_snippet/KLFileNameTextField.h"

#include "ns/Notification.h"

std::string KLFileNameTextField::filteredName(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (kAllowedCharacters.find(c) != std::string_view::npos)
            out.push_back(c);
    return out;
}

void KLFileNameTextField::textDidChange(const ns::Notification& notification)
{
    auto self = ns::protect(this);
    KLTextField::textDidChange(notification);
    std::string text = stringValue();
    std::string kept = filteredName(text);
    // Written back only when something was dropped, so that an edit of allowed characters leaves
    // the field's text alone.
    if (kept != text)
        setStringValue(std::move(kept));
}
