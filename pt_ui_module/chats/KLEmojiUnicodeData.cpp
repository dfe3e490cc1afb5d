/*
 * Turns the compiled-in catalogue rows into entry strings, filters them through the colour emoji
 * face and derives the shortcode dictionary from what remains. The constructor runs that path once
 * per set of installed faces and keeps the result in a process-wide table; instances share its
 * lists and dictionary by pointer to const. Favourites take a separate path: they are read from
 * user defaults on first use, changed in place by callers, and written back after a delay or at
 * clean-up. The table and the width-test font are plain statics without a lock, so calls must stay
 * on one thread.
 */
#include "chats/KLEmojiUnicodeData.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Font.h"
#include "ns/FontFacesStamp.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/UserDefaults.h"
#include "ns/Value.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {

// Names the delayed save. Scheduling and cancelling must use the same name, or a pending save
// would survive clean-up and run on a released object.
constexpr const char* kSaveFavoritesPerform = "saveFavoriteEmojiList";
// One below the first skin tone modifier, so adding a tone of 1 to 5 gives U+1F3FB to U+1F3FF.
constexpr char32_t kToneModifierBase = 0x1F3FA;
// Matches the name characters isShortcode accepts, so a stored entry carrying it passes
// isEntryString and has to be dropped separately when the favourites load.
constexpr const char* kBuiltInImageEmojiMark = "kl_emoji_";

// Built in the order the shortcodes were first taken; every shortcode is
// distinct, so the order does not change the dictionary.
constexpr KLEmojiTable::Category kBuildOrder[] = {
    KLEmojiTable::Category::Flags,  KLEmojiTable::Category::Places,  KLEmojiTable::Category::Nature,
    KLEmojiTable::Category::Activity, KLEmojiTable::Category::Objects, KLEmojiTable::Category::Food,
    KLEmojiTable::Category::People, KLEmojiTable::Category::Symbols,
};

// Emoticon characters and the codes of built-in image emoji the system's
// shortcodes stand in for.
constexpr std::pair<std::string_view, std::string_view> kAliases[] = {
    {")", ":slight_smile:"}, {"(", ":frowning2:"},        {"D", ":smile:"},
    {"P", ":stuck_out_tongue:"}, {":yes:", ":thumbsup:"}, {":no:", ":thumbsdown:"},
    {":blushing:", ":blush:"}, {":tongue_out:", ":stuck_out_tongue:"}, {":sad:", ":frowning2:"},
    {":laugh:", ":laughing:"}, {":party:", ":tada:"},
};

// Takes the string by value so that toneVariant can move its buffer in and get it back extended.
std::string appendCodePoint(std::string out, char32_t c)
{
    ns::str::appendUtf8(out, c);
    return out;
}

// The piece's shortcode and emoji, when it splits on "=" into exactly two.
std::optional<std::pair<std::string_view, std::string_view>> splitPiece(std::string_view piece)
{
    // A second "=" makes the piece malformed here, whereas addShortcodePairs and
    // filterNotSupportEmoji take the text between the first two.
    const size_t eq = piece.find('=');
    if (eq == std::string_view::npos || piece.find('=', eq + 1) != std::string_view::npos)
        return std::nullopt;
    return std::pair{piece.substr(0, eq), piece.substr(eq + 1)};
}

// Cuts at each ";" and keeps empty pieces: "a;b" gives two, "a;" gives "a" and an empty one, and
// empty text gives one empty piece. The views point into the entry, which must outlive them.
std::vector<std::string_view> splitEntry(std::string_view entry)
{
    std::vector<std::string_view> pieces;
    size_t from = 0;
    while (true) {
        const size_t semi = entry.find(';', from);
        pieces.push_back(entry.substr(from, semi == std::string_view::npos ? std::string_view::npos : semi - from));
        if (semi == std::string_view::npos)
            return pieces;
        from = semi + 1;
    }
}

bool isShortcode(std::string_view code)
{
    // Three characters is the shortest form, as in ":v:". The size test comes first because front
    // and back need a non-empty view, and it also turns away "::".
    if (code.size() < 3 || code.front() != ':' || code.back() != ':')
        return false;
    return std::all_of(code.begin() + 1, code.end() - 1, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// The emoji face, its name matched without regard to case as the system's
// font lookup does; null when it is not installed.
ns::Ref<ns::Font> emojiFaceAtSize(double size)
{
    const std::string_view wanted = KLEmojiUnicodeData::kEmojiFontName;
    // Looks for the installed family first so that the font is asked for by its own spelling; the
    // wanted name is tried as it stands when no family matches.
    for (const std::string& family : ns::Font::availableFamilies()) {
        if (ns::str::caseInsensitiveCompare(family, wanted) == ns::ComparisonResult::OrderedSame)
            return ns::Font::withName(family, size);
    }
    return ns::Font::withName(wanted, size);
}

// Shortcode to emoji for every piece of the entries; a later piece of the
// same shortcode wins.
void addShortcodePairs(KLEmojiUnicodeData::KeyToEmojiDict& dict, const std::vector<std::string>& entries)
{
    for (const std::string& entry : entries) {
        for (std::string_view piece : splitEntry(entry)) {
            const size_t eq = piece.find('=');
            if (eq == std::string_view::npos)
                continue;
            const std::string_view code = piece.substr(0, eq);
            // Without a second "=" the count wraps to a huge number, which substr cuts to the end
            // of the piece. With one, ":v:=X=Y" gives "X".
            const std::string_view emoji = piece.substr(eq + 1, piece.find('=', eq + 1) - eq - 1);
            if (code.empty() || emoji.empty())
                continue;
            // One search serves both cases: it finds an equal key to overwrite, or the position
            // where the new key belongs, which is passed on as the insertion hint.
            if (auto it = dict.lower_bound(code); it != dict.end() && it->first == code)
                it->second.assign(emoji);
            else
                dict.emplace_hint(it, code, emoji);
        }
    }
}

// What the constructor works out from the catalogue and the emoji face: the
// drawable entries of each category and their shortcodes. Kept for the
// process while the installed faces stand (their stamp), since every
// instance filtered the whole catalogue through the face again. Shared,
// never changed: an instance hands out the dictionary and replaces it with
// a new object on a change (addHotKeyAndEmojiPairArray, setKey2EmojiDict).
struct DrawableTables {
    uint64_t facesStamp = 0;
    // Indexed by the category's enum value, not by build order.
    std::array<std::shared_ptr<const std::vector<std::string>>, std::size(KLEmojiTable::kDisplayOrder)> lists;
    std::shared_ptr<const KLEmojiUnicodeData::KeyToEmojiDict> shortcodes;
};

// Made on first use and shared by every instance. Only the constructor refills it; instances
// holding older lists keep them alive through their own pointers.
DrawableTables& keptDrawableTables()
{
    static DrawableTables kept;
    return kept;
}

// Built with entryString so that it has the same six pieces as a row with tones. The favourites
// are compared with the whole string, so the form must match byte for byte.
std::string middleFingerEntry()
{
    return KLEmojiUnicodeData::entryString(KLEmojiTable::Row{":middle_finger:", "\U0001F595", true});
}

} // namespace

// A single piece without tones, which is a valid entry string by isEntryString's rule of one or
// six.
const char* const KLEmojiUnicodeData::kDefaultFavorite = ":smiley:=\U0001F603";

// --- Entry strings ------------------------------------------------------------------------------

const std::vector<std::string>& KLEmojiUnicodeData::skinToneEmojiArray()
{
    static const std::vector<std::string> samples = {
        "\U0001F44D",
        "\U0001F44D\U0001F3FB",
        "\U0001F44D\U0001F3FC",
        "\U0001F44D\U0001F3FD",
        "\U0001F44D\U0001F3FE",
        "\U0001F44D\U0001F3FF",
    };
    return samples;
}

std::string KLEmojiUnicodeData::toneVariant(std::string_view baseEmoji, int tone)
{
    std::string out;
    for (size_t i = 0; i < baseEmoji.size();) {
        const char32_t c = ns::str::decodeUtf8(baseEmoji, i);
        // The variation selector is dropped because the modifier has to follow the base character
        // directly. For U+261D U+FE0F and tone 1 the result is U+261D U+1F3FB.
        if (c != 0xFE0F)
            ns::str::appendUtf8(out, c);
    }
    return appendCodePoint(std::move(out), kToneModifierBase + char32_t(tone));
}

std::string KLEmojiUnicodeData::toneShortcode(std::string_view baseShortcode, int tone)
{
    std::string_view name = baseShortcode;
    // The closing colon comes off so that the suffix lands inside the name: ":v:" becomes ":v",
    // then ":v_tone1:".
    if (!name.empty() && name.back() == ':')
        name.remove_suffix(1);
    return std::string(name) + "_tone" + std::to_string(tone) + ":";
}

// Writes the format that splitEntry and splitPiece read back. The base comes first, which
// filterNotSupportEmoji relies on, and tones 1 to 5 follow in order, so a piece's index is its
// tone.
std::string KLEmojiUnicodeData::entryString(const KLEmojiTable::Row& row)
{
    std::string entry = std::string(row.shortcode) + "=" + row.emoji;
    if (!row.tones)
        return entry;
    for (int tone = 1; tone <= 5; ++tone)
        entry += ";" + toneShortcode(row.shortcode, tone) + "=" + toneVariant(row.emoji, tone);
    return entry;
}

const std::vector<std::string>& KLEmojiUnicodeData::catalogueEntries(KLEmojiTable::Category category)
{
    // Filled once, on the first call for whichever category, and unfiltered: whether the face can
    // draw an entry is decided later. The enum value is the index, so kDisplayOrder must name
    // every category or its list would stay empty.
    static const std::array<std::vector<std::string>, std::size(KLEmojiTable::kDisplayOrder)> entries = [] {
        std::array<std::vector<std::string>, std::size(KLEmojiTable::kDisplayOrder)> all;
        for (KLEmojiTable::Category c : KLEmojiTable::kDisplayOrder) {
            auto& list = all[size_t(c)];
            for (const KLEmojiTable::Row& row : KLEmojiTable::rows(c))
                list.push_back(entryString(row));
        }
        return all;
    }();
    return entries[size_t(category)];
}

// Guards what is read from user defaults. It checks the form, not the meaning: two to five pieces
// are refused, but six well-formed pieces pass without a check that the last five are tones of the
// first.
bool KLEmojiUnicodeData::isEntryString(std::string_view text)
{
    if (!ns::str::isValidUtf8(text))
        return false;
    const std::vector<std::string_view> pieces = splitEntry(text);
    if (pieces.size() != 1 && pieces.size() != 6)
        return false;
    return std::all_of(pieces.begin(), pieces.end(), [](std::string_view piece) {
        const auto parts = splitPiece(piece);
        return parts && isShortcode(parts->first) && !parts->second.empty();
    });
}

std::optional<std::string> KLEmojiUnicodeData::emojiFromHexString(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    std::string out;
    for (const std::string& part : ns::str::split(text, "-")) {
        // At most eight hex digits fit in 32 bits, so stoul cannot go out of range and the cast
        // loses nothing. The digit test also keeps stoul from throwing on text that is no number.
        if (part.empty() || part.size() > 8
            || !std::all_of(part.begin(), part.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
            continue;
        const auto value = static_cast<uint32_t>(std::stoul(part, nullptr, 16));
        // Only what a UTF-32 character can be: no surrogate halves, nothing past U+10FFFF.
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            continue;
        ns::str::appendUtf8(out, char32_t(value));
    }
    // Text without one usable part gives an empty string, not nullopt; nullopt is kept for empty
    // input.
    return out;
}

// --- Lifecycle ----------------------------------------------------------------------------------

KLEmojiUnicodeData::KLEmojiUnicodeData()
{
    // Filled before the lists because their dictionary is keyed by these names. The display order
    // is also the enum's order, so a category's enum value finds its name.
    for (KLEmojiTable::Category c : KLEmojiTable::kDisplayOrder)
        categoryArray_.push_back(KXBundleHelper::localizedString(KLEmojiTable::categoryKey(c)));
    DrawableTables& kept = keptDrawableTables();
    // The stamp changes with the installed faces, and what was drawable before may no longer be,
    // so the tables are then built anew.
    if (kept.facesStamp != ns::fontFacesStamp()) {
        // One dictionary filled in place: no caller holds it yet, so the
        // copy addHotKeyAndEmojiPairArray makes for its holders is not
        // needed here.
        auto dict = std::make_shared<KeyToEmojiDict>();
        for (KLEmojiTable::Category c : kBuildOrder) {
            // Filtering also loads emojiFontRef_ through isInEmojiFont, which is why the other
            // branch has to load the font itself.
            auto drawable = std::make_shared<const std::vector<std::string>>(filterNotSupportEmoji(catalogueEntries(c)));
            addShortcodePairs(*dict, *drawable);
            kept.lists[size_t(c)] = std::move(drawable);
        }
        kept.shortcodes = std::move(dict);
        // Set last, so that tables left half filled by an exception are not taken for finished
        // ones.
        kept.facesStamp = ns::fontFacesStamp();
    } else if (!emojiFontRef_) {
        // The face the font questions use, as the filtering would have found it.
        emojiFontRef_ = emojiFaceAtSize(kGlyphTestFontSize);
    }
    // Copies pointers, not lists. The keys are the localised names, so a lookup must use a string
    // from categoryArray.
    for (KLEmojiTable::Category c : kBuildOrder)
        mutableDict_[categoryArray_[size_t(c)]] = kept.lists[size_t(c)];
    key2EmojiDict_ = kept.shortcodes;
}

KLEmojiUnicodeData::~KLEmojiUnicodeData()
{
    cleanUp();
}

void KLEmojiUnicodeData::cleanUp()
{
    // Comes first because the pending call holds a bare pointer to this object.
    ns::cancelPerforms(this, kSaveFavoritesPerform);
    // Saves only a list that was loaded: saving without one would write an empty array over the
    // stored favourites. The reset makes a second call, such as the destructor's, skip the save.
    if (frequentArray_) {
        saveFavoriteEmojiList();
        frequentArray_.reset();
    }
    mutableDict_.clear();
    emojiFontRef_ = nullptr;
    pEmojiCharacterArray_.reset();
    key2EmojiDict_.reset();
}

// --- Categories ---------------------------------------------------------------------------------

const std::vector<std::string>* KLEmojiUnicodeData::getEmojiArrayByCategory(std::string_view name) const
{
    if (name.empty())
        return nullptr;
    // The map's transparent comparison takes the view without making a string. The pointer
    // returned is borrowed and must not be kept beyond clean-up.
    const auto it = mutableDict_.find(name);
    return it == mutableDict_.end() ? nullptr : it->second.get();
}

std::vector<std::string> KLEmojiUnicodeData::filterNotSupportEmoji(const std::vector<std::string>& entries)
{
    std::vector<std::string> kept;
    for (const std::string& entry : entries) {
        // Only the base is tested: its tones follow it.
        const std::string_view base = std::string_view(entry).substr(0, entry.find(';'));
        const size_t eq = base.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string_view emoji = base.substr(eq + 1, base.find('=', eq + 1) - eq - 1);
        // The glyph test runs first, then the width test catches a sequence that has all its
        // glyphs but is drawn as several emoji side by side. The whole entry is kept, tones
        // included.
        if (!emoji.empty() && isInEmojiFont(emoji) && isOnlyOneEmoji(emoji))
            kept.push_back(entry);
    }
    return kept;
}

void KLEmojiUnicodeData::addHotKeyAndEmojiPairArray(const std::vector<std::string>& entries)
{
    // A new object: a caller may hold the one handed out before.
    auto dict = key2EmojiDict_ ? std::make_shared<KeyToEmojiDict>(*key2EmojiDict_) : std::make_shared<KeyToEmojiDict>();
    addShortcodePairs(*dict, entries);
    key2EmojiDict_ = std::move(dict);
}

// --- Shortcodes ---------------------------------------------------------------------------------

bool KLEmojiUnicodeData::contains1CharacterEmojiStr(std::string_view text)
{
    return text == ")" || text == "(" || text == "D" || text == "P";
}

std::string KLEmojiUnicodeData::tryReplaceCusEmojiWithSystemEmoji(std::string_view text)
{
    // The first equal key wins and the match is exact, including case: "D" becomes ":smile:" while
    // "d" comes back unchanged.
    for (const auto& [key, value] : kAliases) {
        if (key == text)
            return std::string(value);
    }
    return std::string(text);
}

// --- Favourites ---------------------------------------------------------------------------------

std::vector<std::string>& KLEmojiUnicodeData::getFrequentMutableArray()
{
    // Once loaded, the list in memory is the one that counts and the defaults are not read again.
    // The reference stays good until clean-up resets the list.
    if (frequentArray_)
        return *frequentArray_;
    std::vector<std::string> list;
    // Stored by an earlier run or another program: only entry strings are taken.
    if (const std::optional<ns::Array> stored =
            ns::UserDefaults::standardUserDefaults()->arrayForKey(kFavoritesDefaultsKey)) {
        for (const ns::Value& element : *stored) {
            if (element.isString() && isEntryString(element.stringValue()))
                list.push_back(element.stringValue());
        }
    }
    if (!list.empty()) {
        const std::string middleFinger = middleFingerEntry();
        std::erase(list, middleFinger);
        std::erase_if(list, [](const std::string& e) { return e.find(kBuiltInImageEmojiMark) != std::string::npos; });
    }
    // Tested after the removals, so a stored list that held nothing but dropped entries also
    // starts with the default.
    if (list.empty())
        list.emplace_back(kDefaultFavorite);
    frequentArray_ = std::move(list);
    return *frequentArray_;
}

void KLEmojiUnicodeData::scheduleSaveFavoriteEmojiList()
{
    // Cancelling first restarts the wait: calls at 0 s and 40 s lead to one save at 100 s. The 60
    // seconds therefore count from the last change, and a run of changes costs one write.
    ns::cancelPerforms(this, kSaveFavoritesPerform);
    ns::perform(this, kSaveFavoritesPerform, kFavoritesSaveDelay, [this] { saveFavoriteEmojiList(); });
}

void KLEmojiUnicodeData::saveFavoriteEmojiList()
{
    // Replaces the stored array as a whole, in list order, and writes an empty one when no list is
    // loaded.
    ns::Array stored;
    if (frequentArray_) {
        for (const std::string& entry : *frequentArray_)
            stored.emplace_back(entry);
    }
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setObject(ns::Value(std::move(stored)), kFavoritesDefaultsKey);
    defaults->synchronize();
}

// --- Font questions -----------------------------------------------------------------------------

bool KLEmojiUnicodeData::isInEmojiFont(std::string_view text)
{
    if (!emojiFontRef_)
        emojiFontRef_ = emojiFaceAtSize(kGlyphTestFontSize);
    if (!emojiFontRef_)
        return false;
    if (!pEmojiCharacterArray_)
        pEmojiCharacterArray_ = std::make_unique<std::array<char16_t, kMaxTestedUnits>>();
    // Clears what a longer earlier string left behind; the buffer is reused from call to call.
    pEmojiCharacterArray_->fill(0);
    const std::u16string units = ns::str::toUtf16(text);
    // Tested before the copy, which would otherwise run past the buffer. Exactly 30 units still
    // fit.
    if (units.size() > kMaxTestedUnits)
        return false;
    std::copy(units.begin(), units.end(), pEmojiCharacterArray_->begin());
    return emojiFontRef_->hasGlyphsForString(std::u16string_view(pEmojiCharacterArray_->data(), units.size()));
}

bool KLEmojiUnicodeData::isOnlyOneEmoji(std::string_view text) const
{
    if (text.empty())
        return false;
    // Kept for the life of the process once the face was found.
    static ns::Ref<ns::Font> widthFont;
    // While the face is missing the lookup is repeated on each call and the answer is false, so a
    // face installed later is picked up.
    if (!widthFont)
        widthFont = emojiFaceAtSize(kWidthTestFontSize);
    if (!widthFont)
        return false;
    // Strictly less: a string exactly 20 points wide already counts as more than one emoji.
    return widthFont->widthOfString(text) < kOneEmojiMaxWidth;
}
