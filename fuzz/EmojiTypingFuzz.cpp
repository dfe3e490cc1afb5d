// Runs the input views' emoji parsers over random text, caret and stored
// skin tone, in the main-window module signed in (the picker's tables
// behind them), on the composer's view and on the message editor's.
// Whatever the text: a shortcode pass changes at most the shortcode and
// its colons just before the caret, into an emoji of the tables; the
// private-code pass ends, leaves no built-in code behind in an editable
// view, turns each into one emoji cell and keeps every other character;
// a view that refuses changes keeps its text.
#include "chats/KLPTEmojiCell.h"
#include "chats/KLSkinTone.h"
#include "chats/composer/KLChatInputBaseTextView.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"

#include "FuzzBytes.h"
#include "PTModuleFuzz.h"

#include "ns/AttributedString.h"
#include "ns/String.h"
#include "ns/UserDefaults.h"
#include "simcore/SimCore.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

const char* const kPieces[] = {
    ":",        ":",       "smile",   "thumbsup", "yes",      "giggling", ")",  "(",  "D",  "P",
    "d",        " ",       "a",       "_tone2",   "\U0001F600", "\uFE0F", "\n", "v",  "flag_us", "x",
    "\U00100000", "\U00100013", "\U00100014", "\U0010000A", "\uFFFC", "heart", ":)", "::",
};

template <class View>
void checkView(View& view, const std::u16string& units, size_t caret, bool editable,
               const KLEmojiUnicodeData::KeyToEmojiDict& dict)
{
    view.setString(ns::str::fromUtf16(units));
    view.setSelectedRange(ns::Range{std::min(caret, view.length()), 0});
    view.setEditable(editable);
    view.setShouldParseEmoji(true);
    view.parseEmoji();
    const std::u16string& after = view.textStorage().utf16();
    if (!editable) {
        check(after == units);
    } else if (after != units) {
        // Only the text just before the caret changed, into one emoji.
        const size_t at = std::min(caret, units.size());
        const std::u16string tail = units.substr(at);
        check(after.size() >= tail.size() && after.compare(after.size() - tail.size(), tail.size(), tail) == 0);
        size_t head = 0;
        while (head < after.size() && head < at && after[head] == units[head])
            ++head;
        const std::string emoji = ns::str::fromUtf16(after.substr(head, after.size() - tail.size() - head));
        bool known = false;
        for (const auto& entry : dict)
            known = known || entry.second == emoji;
        check(known);
        check(!view.shouldParseEmoji());
    }

    view.setString(ns::str::fromUtf16(units));
    view.setEditable(editable);
    view.parseEmojiUsingEmojiCode();
    check(!view.shouldParseEmoji());
    const ns::TextStorage& storage = view.textStorage();
    // Back to codes: the cells give their index's code, everything else stays.
    std::u16string restored;
    for (size_t i = 0; i < storage.length(); ++i) {
        auto attachment = storage.attributeAt(ns::AttachmentAttributeName, i).objectAs<ns::TextAttachment>();
        auto cell = attachment ? std::dynamic_pointer_cast<KLPTEmojiCell>(attachment->attachmentCell()) : nullptr;
        if (!cell) {
            const char16_t c = storage.utf16()[i];
            const char16_t next = i + 1 < storage.length() ? storage.utf16()[i + 1] : 0;
            // A built-in code is left behind only while the view refuses, or
            // in the composer when its picture is missing.
            if (editable && c == 0xDBC0 && next >= 0xDC00 && next <= 0xDC13)
                check(View::kEmojiFamily == chat_input::EmojiFamily::Composer
                      && !chat_input::builtInEmojiImage(next - 0xDC00, View::kEmojiFamily));
            restored += c;
            continue;
        }
        check(editable && cell->addByPanel() && cell->index() < 20);
        restored += char16_t(0xDBC0);
        restored += char16_t(0xDC00 + cell->index());
    }
    check(restored == units);
    view.setEditable(true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore&) {
        fuzzbytes::FuzzBytes in(data, size);
        const int tone = int(in.byte() % 8) - 1;
        ns::UserDefaults::standardUserDefaults()->setInteger(tone, KLSkinTone::kSkinToneDefaultsKey);
        const bool editable = (in.byte() % 5) != 0;
        std::string text;
        for (size_t i = 0, n = in.byte() % 48; i < n && !in.empty(); ++i)
            text += kPieces[in.byte() % (sizeof kPieces / sizeof kPieces[0])];
        const std::u16string units = ns::str::toUtf16(text);
        const size_t caret = in.byte() % (units.size() + 2);
        auto composer = ns::make<KLChatsInputTextView>(ns::Rect{0, 0, 300, 80});
        const auto dict = composer->key2EmojiDict();
        check(dict != nullptr);
        checkView(*composer, units, caret, editable, *dict);
        auto editor = ns::make<KLChatInputTextView>(ns::Rect{0, 0, 300, 80});
        checkView(*editor, units, caret, editable, *dict);
    });
    return 0;
}
