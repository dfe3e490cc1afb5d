#pragma once
// KLEmojiUnicodeData: the catalogue of system emoji behind the composer's
// emoji picker and its shortcode conversion. From the compiled-in lists
// (KLEmojiTableContents.h) it builds, before its constructor returns, the
// eight category lists cut down to what the colour emoji face draws and
// the shortcode dictionary the text views convert typed shortcodes with;
// it keeps the favourites (stored in user defaults, saved 60 s after the
// last change and at clean-up) and answers the emoji-font questions.
//
// An entry string is one piece, or six joined by ";" (the base and its
// five skin tones); a piece is ":shortcode:=emoji".
//
// Made and cleaned up by the system emoji manager (KLSysEmojiMgr). Main
// thread only.

#include "chats/KLEmojiTableContents.h"

#include "ns/Object.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {
class Font;
}

class KLEmojiUnicodeData : public ns::Object {
public:
    using KeyToEmojiDict = std::map<std::string, std::string, std::less<>>;

    static constexpr const char* kFavoritesDefaultsKey = "_favoriteArray";
    static constexpr const char* kEmojiFontName = "Apple color emoji";
    static constexpr double kGlyphTestFontSize = 14;
    static constexpr double kWidthTestFontSize = 13;
    // A string at least this wide at 13 points is more than one emoji.
    static constexpr double kOneEmojiMaxWidth = 20;
    // Longer strings are never tested against the face.
    static constexpr size_t kMaxTestedUnits = 30;
    static constexpr double kFavoritesSaveDelay = 60;
    // What an empty favourites list starts with.
    static const char* const kDefaultFavorite;  // ":smiley:=U+1F603"

    // --- Lifecycle ------------------------------------------------------------------------
    // Builds the categories and the shortcode dictionary.
    KLEmojiUnicodeData();
    ~KLEmojiUnicodeData() override;
    // Cancels a pending save and saves the favourites now; releases the
    // lists, the font and the buffers. The category names stay.
    void cleanUp();

    // --- Categories -----------------------------------------------------------------------
    // The eight localised category names in display order.
    const std::vector<std::string>& categoryArray() const { return categoryArray_; }
    // The drawable entries of a category, in list order; nil for an empty
    // or unknown name.
    const std::vector<std::string>* getEmojiArrayByCategory(std::string_view name) const;
    // The entries whose base the emoji face draws as one emoji, in order.
    std::vector<std::string> filterNotSupportEmoji(const std::vector<std::string>& entries);
    // Adds the shortcode of every piece of the entries (made on first call).
    void addHotKeyAndEmojiPairArray(const std::vector<std::string>& entries);

    // --- Shortcodes -----------------------------------------------------------------------
    // Shortcode to emoji for every piece of every drawable entry; the same
    // object for every caller, which may keep it. Nil after clean-up.
    const std::shared_ptr<const KeyToEmojiDict>& key2EmojiDict() const { return key2EmojiDict_; }
    void setKey2EmojiDict(std::shared_ptr<const KeyToEmojiDict> dict) { key2EmojiDict_ = std::move(dict); }
    // One of the four emoticon characters ")", "(", "D", "P".
    static bool contains1CharacterEmojiStr(std::string_view text);
    // The system shortcode for an emoticon character or a built-in image
    // emoji's code (")" → ":slight_smile:", ":yes:" → ":thumbsup:"); any
    // other text unchanged.
    static std::string tryReplaceCusEmojiWithSystemEmoji(std::string_view text);

    // --- Favourites -----------------------------------------------------------------------
    // Newest first; loaded on first call (stored non-entries, the middle
    // finger and built-in image emoji dropped; ":smiley:" when empty). The
    // same list for every caller, who may change it in place.
    std::vector<std::string>& getFrequentMutableArray();
    // Saves 60 s after the last call.
    void scheduleSaveFavoriteEmojiList();
    void saveFavoriteEmojiList();

    // --- Font questions -------------------------------------------------------------------
    // Every UTF-16 unit (at most 30) has a glyph in the 14-point emoji face.
    bool isInEmojiFont(std::string_view text);
    // Draws less than 20 points wide in the 13-point emoji face.
    bool isOnlyOneEmoji(std::string_view text) const;

    // --- Entry strings --------------------------------------------------------------------
    // The tone chooser's samples, index = tone: the thumbs up alone, then
    // with each of the five modifiers.
    static const std::vector<std::string>& skinToneEmojiArray();
    // The emoji of tone k (1-5) of a base: its U+FE0F removed, U+1F3FA + k added.
    static std::string toneVariant(std::string_view baseEmoji, int tone);
    // The shortcode of tone k of a base shortcode (":v:" → ":v_tone1:").
    static std::string toneShortcode(std::string_view baseShortcode, int tone);
    // The entry string of a catalogue row (six pieces when it has tones).
    static std::string entryString(const KLEmojiTable::Row& row);
    // The category's entry strings, made once per process.
    static const std::vector<std::string>& catalogueEntries(KLEmojiTable::Category category);
    // Whether text is a well-formed entry string: one or six pieces, each
    // ":name:" (lower-case letters, digits, "_", "-") "=" non-empty UTF-8.
    static bool isEntryString(std::string_view text);
    // The characters of code points written in hex and joined by "-"
    // ("1F469-200D-1F469"); parts that are not hex, or no code point, are
    // skipped. Nil for an empty string.
    static std::optional<std::string> emojiFromHexString(std::string_view text);

    std::string className() const override { return "KLEmojiUnicodeData"; }

private:
    std::vector<std::string> categoryArray_;
    // Shared with every instance made while the installed font faces stood.
    std::map<std::string, std::shared_ptr<const std::vector<std::string>>, std::less<>> mutableDict_;
    std::optional<std::vector<std::string>> frequentArray_;
    ns::Ref<ns::Font> emojiFontRef_;
    std::unique_ptr<std::array<char16_t, kMaxTestedUnits>> pEmojiCharacterArray_;
    std::shared_ptr<const KeyToEmojiDict> key2EmojiDict_;
    bool cleanedUp_ = false;
};
