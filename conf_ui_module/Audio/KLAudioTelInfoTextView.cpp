#include "Audio/KLAudioTelInfoTextView.h"

#include "ns/AttributedString.h"
#include "ns/Font.h"
#include "ns/Pasteboard.h"
#include "ns/RichText.h"
#include "ns/String.h"

#include <algorithm>

std::string KLAudioTelInfoTextView::copiedText(const std::vector<ns::Range>& ranges) const
{
    const std::string& all = textStorage().string();
    const size_t length = ns::str::utf16Length(all);
    const bool secretAlone = secretRange_.length > 0 && ranges.size() == 1 &&
                             ranges.front().location >= secretRange_.location &&
                             ranges.front().end() <= secretRange_.end();
    std::string joined;
    for (const ns::Range& selected : ranges) {
        const size_t begin = std::min(selected.location, length);
        const size_t end = std::min(selected.end(), length);
        if (secretRange_.length == 0 || secretAlone || end <= secretRange_.location ||
            begin >= secretRange_.end()) {
            joined += ns::str::substring(all, {begin, end - begin});
            continue;
        }
        // The password's part of the selection is left out.
        if (begin < secretRange_.location)
            joined += ns::str::substring(all, {begin, secretRange_.location - begin});
        if (end > secretRange_.end())
            joined += ns::str::substring(all, {secretRange_.end(), end - secretRange_.end()});
    }
    return ns::str::replaceAll(joined, "\n\n", "\n");
}

void KLAudioTelInfoTextView::copy()
{
    const std::string text = copiedText(selectedRanges());
    ns::Pasteboard& board = ns::Pasteboard::general();
    board.clearContents();
    board.setString(text, ns::PasteboardTypeString);
    auto rich = ns::AttributedString::create(
        text, ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(kCopyFontSize))}});
    board.setData(ns::RichText::flatten(ns::RichText::toRTFD(*rich, {0, rich->length()})), ns::PasteboardTypeRTFD);
}
