// Feeds the emoji tables outside data: random entry strings, hex code-point
// lists and stored favourites (strings, numbers, arrays mixed). Whatever
// the bytes: an accepted entry has one or six pieces of a shortcode and an
// emoji; the hex reader answers valid UTF-8 and nil only for an empty
// text; the loaded favourites are entry strings, never the middle finger
// or a built-in image emoji, never empty, and saving then loading them
// again gives the same list.
#include "chats/KLEmojiUnicodeData.h"

#include "FuzzBytes.h"
#include "FuzzFiles.h"

#include "ns/String.h"
#include "ns/UserDefaults.h"
#include "ns/Value.h"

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

const char* const kPieces[] = {
    ":",  "=", ";", "a", "z", "_", "-", "0", "9", "A", " ", "\U0001F600", "\uFE0F", "kl_emoji_", ":smile:",
    "1F", "-", "x", "\xFF", "\xC0", "200D", "FFFFFFFFF", "D800", "10FFFF", ":middle_finger:", "\U0001F595",
};

std::string pieceText(fuzzbytes::FuzzBytes& in, size_t pieces)
{
    std::string out;
    for (size_t i = 0; i < pieces && !in.empty(); ++i)
        out += kPieces[in.byte() % (sizeof kPieces / sizeof kPieces[0])];
    return out;
}

void checkEntry(const std::string& text)
{
    if (!KLEmojiUnicodeData::isEntryString(text))
        return;
    check(ns::str::isValidUtf8(text));
    size_t semis = 0;
    for (char c : text)
        semis += c == ';';
    check(semis == 0 || semis == 5);
    check(text.front() == ':');
}

void checkHex(const std::string& text)
{
    const std::optional<std::string> emoji = KLEmojiUnicodeData::emojiFromHexString(text);
    check(emoji.has_value() == !text.empty());
    if (emoji)
        check(ns::str::isValidUtf8(*emoji));
}

void checkFavourites(fuzzbytes::FuzzBytes& in)
{
    ns::Array stored;
    while (!in.empty() && stored.size() < 12) {
        const uint8_t kind = in.byte() % 4;
        if (kind == 0)
            stored.emplace_back(int64_t(in.byte()));
        else if (kind == 1)
            stored.emplace_back(ns::Array{ns::Value(pieceText(in, 3))});
        else
            stored.emplace_back(pieceText(in, in.byte() % 12));
    }
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setObject(in.byte() & 1 ? ns::Value(std::move(stored)) : ns::Value(pieceText(in, 4)),
                        KLEmojiUnicodeData::kFavoritesDefaultsKey);
    std::vector<std::string> first;
    {
        auto data = ns::make<KLEmojiUnicodeData>();
        first = data->getFrequentMutableArray();
        data->cleanUp();
    }
    check(!first.empty());
    for (const std::string& entry : first) {
        check(KLEmojiUnicodeData::isEntryString(entry));
        check(entry.find("kl_emoji_") == std::string::npos);
        check(entry != KLEmojiUnicodeData::entryString({":middle_finger:", "\U0001F595", true}));
    }
    auto again = ns::make<KLEmojiUnicodeData>();
    check(again->getFrequentMutableArray() == first);
    again->cleanUp();
    defaults->removeObjectForKey(KLEmojiUnicodeData::kFavoritesDefaultsKey);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The favourites are stored in this process's own data folder, in
    // memory: every input saves them twice, and the user's data folder on
    // disk made each save wait for the disk and shared the file with every
    // other process using it.
    static const bool ownDataFolder = (fuzzfiles::dataFolder(), true);
    (void)ownDataFolder;
    fuzzbytes::FuzzBytes in(data, size);
    const std::string text = pieceText(in, in.byte() % 40);
    checkEntry(text);
    checkHex(text);
    checkEntry(in.text());
    checkHex(in.text());
    checkFavourites(in);
    return 0;
}
