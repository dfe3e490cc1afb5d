// Builds the chat list's one-line preview of random last messages: bodies
// of letters, emoji (surrogate pairs in UTF-16), combining marks, CJK,
// U+2028, U+2029, U+0085, CR, LF and raw bytes; random message types;
// random built-in emoji records (offsets past the body, empty, reversed,
// through a surrogate pair, indexes past 19); in a group or not. Whatever
// the input: types 70 and 71 give no preview and every other type one;
// the preview is valid UTF-8 on one line; a group's non-system preview
// starts with the sender and ": "; a body with no record that applies is
// only flattened.
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "im_bridge/KLMessageAdapter.h"

#include "FuzzBytes.h"

#include "ns/String.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

const char* const kPieces[] = {"a", "Zz", " ", "\n", "\r", "\r\n", "\u2028", "\u2029", "\u0085", "\U0001F600",
                               "\U0001F44D\U0001F3FD", "e\u0301", "\u4F60\u597D", "\t", ":", "\xff", "\xed\xa0\x80"};
const int32_t kTypes[] = {0, 1, 2, 5, 6, 10, 11, 12, 13, 14, 15, 20, 50, 51, 52, 53, 54, 55, 70, 71, 80, 88, 100};

bool hasLineBreak(const std::string& text)
{
    for (size_t i = 0; i < text.size();) {
        const char32_t c = ns::str::decodeUtf8(text, i);
        if (c == U'\n' || c == U'\r' || c == U'\v' || c == U'\f' || c == U'\u0085' || c == U'\u2028' ||
            c == U'\u2029')
            return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    KLChatsSessionHeadInfo::PreviewInput input;
    const uint32_t pieces = in.pick(24);
    for (uint32_t i = 0; i < pieces; ++i)
        input.body += in.byte() & 0x80 ? in.text() : kPieces[in.pick(sizeof(kPieces) / sizeof(kPieces[0]))];
    input.type = in.byte() & 1 ? kTypes[in.pick(sizeof(kTypes) / sizeof(kTypes[0]))] : int32_t(in.byte()) - 8;
    const size_t units = ns::str::utf16Length(input.body);
    std::vector<KLMessageEmojiRange> emoji(in.pick(7));
    for (KLMessageEmojiRange& range : emoji) {
        range.start = in.pick(uint32_t(units) + 4);
        range.end = in.pick(uint32_t(units) + 4);
        range.emojiIndex = in.pick(26);
    }
    const bool withEmoji = in.byte() & 1;
    input.emoji = withEmoji ? &emoji : nullptr;
    input.inGroup = in.byte() & 1;
    input.isSystemMessage = in.byte() & 1;
    input.senderName = in.text();

    const std::optional<std::string> preview = KLChatsSessionHeadInfo::previewText(input);
    check(preview.has_value() == (input.type != 70 && input.type != 71));
    if (!preview)
        return 0;
    std::string text = *preview;
    if (input.inGroup && !input.isSystemMessage) {
        const std::string prefix = input.senderName + ": ";
        check(text.compare(0, prefix.size(), prefix) == 0);
        text.erase(0, prefix.size());
    }
    check(ns::str::isValidUtf8(text) || !ns::str::isValidUtf8(input.body));
    check(!hasLineBreak(text));
    bool anyApplies = false;
    for (const KLMessageEmojiRange& range : emoji)
        anyApplies |= range.start < range.end && range.end <= units && range.emojiIndex < 20;
    const bool labelled = KLChatsSessionHeadInfo::previewText({input.type, "x", nullptr, false, false, {}}) != "x";
    if (!labelled && (!withEmoji || !anyApplies) && ns::str::isValidUtf8(input.body))
        check(text == KLChatsSessionHeadInfo::flattenToOneLine(input.body));
    return 0;
}
