// The system emoji tables: the compiled-in catalogue's totals, the
// categories and shortcodes the colour emoji face lets through (all
// drawable, some code points missing, no face), skin-tone variants,
// favourites as stored and saved, the aliases and the hex reader, and the
// system emoji manager's tone.
#include "chats/KLEmojiTableContents.h"
#include "chats/KLEmojiUnicodeData.h"
#include "chats/KLSkinTone.h"
#include "chats/KLSysEmojiMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Font.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Category = KLEmojiTable::Category;

// Checks the emoji tables from outside, by building KLEmojiUnicodeData and KLSysEmojiMgr objects
// against shared process state: the registered font faces, the user defaults and the current skin
// tone. The tables and the manager's tone are taken when an object is made, so the tests change
// that state first and create the object afterwards. Data is followed from catalogue entry
// strings, through the face's filter, to the category lists and the dictionary from shortcode to
// emoji. Saving of favourites runs on virtual time, so its delay passes without waiting.
class EmojiTablesTest : public testsupport::VirtualTimeTest {
protected:
    // The current tone is static and outlives a test, so it goes back to 0 here; otherwise a tone
    // set by one test would still hold in the next.
    void TearDown() override
    {
        KLSkinTone::setCurrentSkinTone(0);
        testsupport::VirtualTimeTest::TearDown();
    }
    static ns::Ref<ns::UserDefaults> defaults() { return ns::UserDefaults::standardUserDefaults(); }
    static std::vector<size_t> categorySizes(const KLEmojiUnicodeData& data)
    {
        std::vector<size_t> sizes;
        for (const std::string& name : data.categoryArray()) {
            const std::vector<std::string>* list = data.getEmojiArrayByCategory(name);
            // A category without a list counts as 999999, a size no expectation uses, so a missing
            // list cannot pass for an empty one, which counts as 0.
            sizes.push_back(list ? list->size() : 999999);
        }
        return sizes;
    }
    // Cuts an entry at its semicolons. For ":a:=x;:b:=y" the first semicolon is at 5, so
    // characters 0 to 4 become the first piece, the search goes on from 6, and the rest is added
    // after the loop. An entry without a semicolon comes back as one piece.
    static std::vector<std::string> pieces(const std::string& entry)
    {
        std::vector<std::string> out;
        size_t from = 0;
        for (size_t semi; (semi = entry.find(';', from)) != std::string::npos; from = semi + 1)
            out.push_back(entry.substr(from, semi - from));
        out.push_back(entry.substr(from));
        return out;
    }
};

// The sets live outside both loops, so a shortcode or emoji repeated in another category is caught
// as well as one repeated within its own.
TEST_F(EmojiTablesTest, TheCatalogueHoldsEveryEntryOnceWithItsTones)
{
    size_t entries = 0;
    std::map<Category, size_t> toned;
    std::set<std::string> shortcodes;
    std::set<std::string> emoji;
    size_t pieceCount = 0;
    for (Category c : KLEmojiTable::kDisplayOrder) {
        for (const std::string& entry : KLEmojiUnicodeData::catalogueEntries(c)) {
            ++entries;
            EXPECT_TRUE(KLEmojiUnicodeData::isEntryString(entry)) << entry;
            const std::vector<std::string> parts = pieces(entry);
            // An entry is either a lone emoji or a base followed by its five tones, hence one
            // piece or six and nothing between.
            ASSERT_TRUE(parts.size() == 1 || parts.size() == 6) << entry;
            if (parts.size() == 6)
                ++toned[c];
            for (const std::string& piece : parts) {
                ++pieceCount;
                const size_t eq = piece.find('=');
                // insert().second is false when the value was already in the set, which is how a
                // duplicate shows up.
                EXPECT_TRUE(shortcodes.insert(piece.substr(0, eq)).second) << "twice: " << piece;
                EXPECT_TRUE(emoji.insert(piece.substr(eq + 1)).second) << "emoji twice: " << piece;
            }
        }
    }
    EXPECT_EQ(entries, 1295u);
    // Only three categories are summed here, but the piece count below closes the gap: 1295
    // entries plus 5 extra pieces for each of 63 toned entries is 1295 + 315 = 1610, which leaves
    // no room for a toned entry in another category.
    EXPECT_EQ(toned[Category::People] + toned[Category::Activity] + toned[Category::Objects], 63u);
    EXPECT_EQ(toned[Category::People], 55u);
    EXPECT_EQ(toned[Category::Activity], 7u);
    EXPECT_EQ(toned[Category::Objects], 1u);
    EXPECT_EQ(pieceCount, 1610u);
    EXPECT_EQ(shortcodes.size(), 1610u);

    const auto& people = KLEmojiUnicodeData::catalogueEntries(Category::People);
    EXPECT_EQ(people[0], ":grinning:=\U0001F600");
    EXPECT_EQ(people[1], ":smiley:=\U0001F603");
    EXPECT_EQ(people[2], ":smile:=\U0001F604");
    EXPECT_EQ(people.back(), ":umbrella2:=\u2602\uFE0F");
    const auto& flags = KLEmojiUnicodeData::catalogueEntries(Category::Flags);
    // Only the shortcode is compared for the first four flags, by cutting the entry to the
    // shortcode's own length, 12 characters for ":flag_white:".
    EXPECT_EQ(pieces(flags[0])[0].substr(0, 12), ":flag_white:");
    EXPECT_EQ(flags[1].substr(0, 12), ":flag_black:");
    EXPECT_EQ(flags[2].substr(0, 16), ":checkered_flag:");
    EXPECT_EQ(flags[3].substr(0, 25), ":triangular_flag_on_post:");
    EXPECT_EQ(flags[4], ":flag_af:=\U0001F1E6\U0001F1EB");
    EXPECT_EQ(flags.back(), ":flag_mf:=\U0001F1F2\U0001F1EB");
    const auto& symbols = KLEmojiUnicodeData::catalogueEntries(Category::Symbols);
    // A keycap is a plain character followed by U+FE0F and U+20E3, so its emoji text begins with
    // an ordinary digit or sign.
    for (const char* keycap : {":zero:=0\uFE0F\u20E3", ":nine:=9\uFE0F\u20E3", ":hash:=#\uFE0F\u20E3",
                               ":asterisk:=*\uFE0F\u20E3"})
        EXPECT_NE(std::find(symbols.begin(), symbols.end(), keycap), symbols.end()) << keycap;
    // The tones are the base followed by one modifier, U+1F3FB for tone 1 up to U+1F3FF for tone
    // 5. The whole string has to match, so the order of the pieces is checked too.
    const std::string thumbsup = ":thumbsup:=\U0001F44D;:thumbsup_tone1:=\U0001F44D\U0001F3FB;"
                                 ":thumbsup_tone2:=\U0001F44D\U0001F3FC;:thumbsup_tone3:=\U0001F44D\U0001F3FD;"
                                 ":thumbsup_tone4:=\U0001F44D\U0001F3FE;:thumbsup_tone5:=\U0001F44D\U0001F3FF";
    EXPECT_NE(std::find(people.begin(), people.end(), thumbsup), people.end());
    // Here the base carries the selector U+FE0F and the toned forms do not: the modifier takes the
    // selector's place instead of following it.
    const std::string v = ":v:=\u270C\uFE0F;:v_tone1:=\u270C\U0001F3FB;:v_tone2:=\u270C\U0001F3FC;"
                          ":v_tone3:=\u270C\U0001F3FD;:v_tone4:=\u270C\U0001F3FE;:v_tone5:=\u270C\U0001F3FF";
    EXPECT_NE(std::find(people.begin(), people.end(), v), people.end());
}

TEST_F(EmojiTablesTest, WhatTheFaceDrawsMakesTheCategoriesAndShortcodes)
{
    struct Case {
        const char* what;
        // Code points the emoji face is told it lacks; an emoji that uses one of them drops out of
        // the tables.
        std::vector<char32_t> missing;
        bool removeFace;
        std::vector<size_t> sizes;  // display order
        size_t keys;
    };
    const Case cases[] = {
        {"every emoji drawable", {}, false, {210, 145, 68, 54, 116, 172, 269, 261}, 1610},
        // The thumbs up goes with its five tones; the joined couples,
        // kisses and families go with their joiner.
        {"thumbs up and the joiner missing", {0x1F44D, 0x200D}, false, {210 - 1 - 21, 145, 68, 54, 116, 172, 269, 261},
         1610 - 6 - 21},
        {"no face", {}, true, {0, 0, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The faces are shared by all instances, so each case starts from the built-in ones. The
        // reset has to come before the marking and the removal, or it would undo them.
        ns::Font::resetFacesForTesting();
        ns::Font::markEmojiCodePointsMissingForTesting(c.missing);
        if (c.removeFace)
            ns::Font::removeFaceForTesting(ns::Font::EmojiFontName);
        // Made only after the faces are set up, because the instance filters for the faces that
        // stand at that moment.
        auto data = ns::make<KLEmojiUnicodeData>();
        EXPECT_EQ(categorySizes(*data), c.sizes);
        ASSERT_TRUE(data->key2EmojiDict());
        // With the thumbs up and the joiner missing, 1610 - 6 - 21 leaves 1583 keys. The first
        // category loses only 22 entries, 210 to 188, because the thumbs up with its tones is a
        // single entry there but six keys here.
        EXPECT_EQ(data->key2EmojiDict()->size(), c.keys);
        // Tones follow their base.
        EXPECT_EQ(data->key2EmojiDict()->count(":thumbsup_tone3:"), c.keys == 1610 ? 1u : 0u);
    }
}

// The tables an instance starts with are kept for the next instances while
// the faces stand: after each change of the faces, a new instance holds
// what filtering the catalogue through the face gives at that moment, and
// instances made before keep what they had.
TEST_F(EmojiTablesTest, KeptTablesFollowEveryChangeOfTheFaces)
{
    // A face that has nothing to do with emoji: registering it must leave the tables' contents as
    // they were.
    const ns::FontFace otherFace{"Futura-Medium", "Futura", "Futura Medium", ns::FontWeight::Regular, false, false};
    const ns::FontFace emojiFace{ns::Font::EmojiFontName, "Apple Color Emoji", "Apple Color Emoji",
                                 ns::FontWeight::Regular, false, false};
    struct Step {
        const char* what;
        std::function<void()> change;
        size_t keys;
    };
    // The steps build on one another and cannot be reordered freely. Marking the joiner replaces
    // the earlier mark on the thumbs up, so 21 keys are gone and not 27. The mark also outlasts
    // removing and registering the emoji face, which is why that step gives 1610 - 21 again; only
    // the reset clears it.
    const Step steps[] = {
        {"built-in faces", [] { ns::Font::resetFacesForTesting(); }, 1610},
        {"no change", [] {}, 1610},
        {"thumbs up missing", [] { ns::Font::markEmojiCodePointsMissingForTesting({0x1F44D}); }, 1610 - 6},
        {"the joiner missing instead", [] { ns::Font::markEmojiCodePointsMissingForTesting({0x200D}); }, 1610 - 21},
        {"another face registered", [&] { ns::Font::registerFace(otherFace); }, 1610 - 21},
        {"the emoji face removed", [] { ns::Font::removeFaceForTesting(ns::Font::EmojiFontName); }, 0},
        {"the emoji face registered again", [&] { ns::Font::registerFace(emojiFace); }, 1610 - 21},
        {"reset", [] { ns::Font::resetFacesForTesting(); }, 1610},
    };
    std::vector<ns::Ref<KLEmojiUnicodeData>> earlier;
    // For each step, the category sizes and the dictionary handed out at the time, to be compared
    // once the faces have changed further.
    std::vector<std::pair<std::vector<size_t>, std::shared_ptr<const KLEmojiUnicodeData::KeyToEmojiDict>>> had;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        auto data = ns::make<KLEmojiUnicodeData>();
        // What filtering gives now, worked out by a fresh dictionary.
        auto fresh = ns::make<KLEmojiUnicodeData>();
        // Dropping the dictionary the instance started with makes the additions below build a new
        // one, so a stale kept table cannot find its way into the expected result. This must work
        // from empty lists too, as when the emoji face is removed.
        fresh->setKey2EmojiDict(nullptr);
        for (Category c : KLEmojiTable::kDisplayOrder) {
            const std::vector<std::string> drawable = fresh->filterNotSupportEmoji(KLEmojiUnicodeData::catalogueEntries(c));
            fresh->addHotKeyAndEmojiPairArray(drawable);
            // The category's enum value serves as the index into the names, so this relies on the
            // names standing in enum order.
            const std::vector<std::string>* kept = data->getEmojiArrayByCategory(data->categoryArray()[size_t(c)]);
            ASSERT_TRUE(kept);
            EXPECT_EQ(*kept, drawable) << KLEmojiTable::categoryKey(c);
        }
        ASSERT_TRUE(data->key2EmojiDict());
        EXPECT_EQ(*data->key2EmojiDict(), *fresh->key2EmojiDict());
        EXPECT_EQ(data->key2EmojiDict()->size(), step.keys);
        // A dictionary handed out stays as it was when its holder's instance changes its own.
        const auto handedOut = data->key2EmojiDict();
        // A full copy of the contents. Comparing the shared dictionary with another pointer to it
        // would hold even if it had been changed in place.
        const KLEmojiUnicodeData::KeyToEmojiDict copy = *handedOut;
        // The shortcode is not in the catalogue, so finding it afterwards can only come from this
        // addition.
        data->addHotKeyAndEmojiPairArray({":zz_kept_test:=z"});
        EXPECT_EQ(*handedOut, copy);
        EXPECT_EQ(data->key2EmojiDict()->count(":zz_kept_test:"), 1u);
        earlier.push_back(data);
        // The dictionary saved here is the one from before the addition, so it stays one key
        // smaller than the instance's own.
        had.emplace_back(categorySizes(*data), handedOut);
        fresh->cleanUp();
    }
    // Runs after the last step, when the faces have changed several times since most of these
    // instances were made. For the step without the emoji face, the saved dictionary must still
    // have 0 keys and the instance's own 1, the added one.
    for (size_t i = 0; i < earlier.size(); ++i) {
        SCOPED_TRACE(steps[i].what);
        EXPECT_EQ(categorySizes(*earlier[i]), had[i].first);
        EXPECT_EQ(had[i].second->size(), steps[i].keys);
        EXPECT_EQ(earlier[i]->key2EmojiDict()->size(), steps[i].keys + 1);
        earlier[i]->cleanUp();
    }
}

TEST_F(EmojiTablesTest, CategoriesShortcodesAndFontQuestions)
{
    auto data = ns::make<KLEmojiUnicodeData>();
    const std::vector<std::string>& names = data->categoryArray();
    ASSERT_EQ(names.size(), 8u);
    std::size_t index = 0;
    for (Category c : KLEmojiTable::kDisplayOrder) {
        EXPECT_EQ(names[index], KXBundleHelper::localizedString(KLEmojiTable::categoryKey(c)));
        // A name still containing "LN_" would be a localisation key that found no text.
        EXPECT_EQ(names[index].find("LN_"), std::string::npos) << names[index];
        ++index;
    }
    EXPECT_EQ(names[0], "Smileys & People");
    // Lists are looked up by the localised name, not by the key or the enum value. An unknown or
    // empty name gives null, as the next two checks show.
    EXPECT_EQ(data->getEmojiArrayByCategory(names[0])->front(), ":grinning:=\U0001F600");
    EXPECT_FALSE(data->getEmojiArrayByCategory(""));
    EXPECT_FALSE(data->getEmojiArrayByCategory("People!"));

    const KLEmojiUnicodeData::KeyToEmojiDict& keys = *data->key2EmojiDict();
    EXPECT_EQ(keys.at(":thumbsup_tone3:"), "\U0001F44D\U0001F3FD");
    EXPECT_EQ(keys.at(":v_tone1:"), "\u270C\U0001F3FB");
    EXPECT_EQ(keys.at(":v:"), "\u270C\uFE0F");
    EXPECT_EQ(keys.at(":flag_us:"), "\U0001F1FA\U0001F1F8");

    // The two answers are independent: "a" is a single character but not in the face, while two
    // grinning faces are in the face but not a single emoji. Empty text counts as in the face, yet
    // not as one emoji.
    struct Question {
        std::string text;
        bool inFont;
        bool oneEmoji;
    };
    // Fifteen emoji of two UTF-16 units each make 30 units, the longest text here that is still
    // accepted; one more character tips it over.
    std::string thirty;
    for (int i = 0; i < 15; ++i)
        thirty += "\U0001F600";
    // The second text joins eight code points with U+200D into one visible emoji and must count as
    // one, so counting code points would not do.
    const Question questions[] = {
        {"\U0001F600", true, true},
        {"\U0001F469\u200D\u2764\uFE0F\u200D\U0001F48B\u200D\U0001F469", true, true},
        {"\U0001F1FA\U0001F1F8", true, true},
        {"\u2B50", true, true},
        {"\U0001F600\U0001F600", true, false},
        {"a", false, true},
        {"", true, false},
        {thirty, true, false},
        {thirty + "1", false, false},  // 31 units: never in the face
    };
    for (const Question& q : questions) {
        SCOPED_TRACE(q.text);
        EXPECT_EQ(data->isInEmojiFont(q.text), q.inFont);
        EXPECT_EQ(data->isOnlyOneEmoji(q.text), q.oneEmoji);
    }
}

TEST_F(EmojiTablesTest, AliasesHexAndEntryStrings)
{
    // Matching is exact and case-sensitive: "D" has an alias and "d" does not. Text without an
    // alias comes back unchanged, including a shortcode that is already a system one and the empty
    // string.
    const std::pair<const char*, const char*> aliases[] = {
        {")", ":slight_smile:"}, {"(", ":frowning2:"}, {"D", ":smile:"}, {"P", ":stuck_out_tongue:"},
        {":yes:", ":thumbsup:"}, {":no:", ":thumbsdown:"}, {":blushing:", ":blush:"},
        {":tongue_out:", ":stuck_out_tongue:"}, {":sad:", ":frowning2:"}, {":laugh:", ":laughing:"},
        {":party:", ":tada:"}, {":smile:", ":smile:"}, {"d", "d"}, {"", ""},
    };
    for (const auto& [from, to] : aliases)
        EXPECT_EQ(KLEmojiUnicodeData::tryReplaceCusEmojiWithSystemEmoji(from), to) << from;
    for (const char* yes : {")", "(", "D", "P"})
        EXPECT_TRUE(KLEmojiUnicodeData::contains1CharacterEmojiStr(yes)) << yes;
    // The whole string must be one of the four characters, so a doubled ")" or one with a colon
    // before it is refused.
    for (const char* no : {"d", "p", ":)", "", "))"})
        EXPECT_FALSE(KLEmojiUnicodeData::contains1CharacterEmojiStr(no)) << no;

    // Empty input gives no value at all, while input with no usable part gives an empty string.
    // Bad parts are skipped one by one: in "110000-D800-41" the first is too large, the second is
    // a surrogate, and 41 is left to give "A".
    const std::pair<const char*, std::optional<std::string>> hex[] = {
        {"", std::nullopt},
        {"1F600", "\U0001F600"},
        {"1F469-200D-1F469", "\U0001F469\u200D\U0001F469"},
        {"30-FE0F-20E3", "0\uFE0F\u20E3"},
        {"zz-1F600-", "\U0001F600"},
        {"-", ""},
        {"xyz", ""},
        {"110000-D800-41", "A"},  // no code point past U+10FFFF, no surrogate half
        {"123456789-41", "A"},
    };
    for (const auto& [text, want] : hex)
        EXPECT_EQ(KLEmojiUnicodeData::emojiFromHexString(text), want) << text;

    // The rules seen here: one piece or six, a non-empty lowercase shortcode between colons in
    // which hyphens may stand, exactly one equals sign, and a non-empty emoji in valid UTF-8. The
    // byte FF never occurs in UTF-8.
    const std::pair<const char*, bool> entries[] = {
        {":a:=x", true},
        {":fleur-de-lis:=\u269C", true},
        {":a:=x;:b:=y;:c:=z;:d:=w;:e:=v;:f:=u", true},
        {":a:=x;:b:=y", false},
        {":A:=x", false},
        {"a=x", false},
        {":a:=", false},
        {":a:=x=y", false},
        {"::=x", false},
        {"", false},
        {":a:=\xFF", false},
    };
    for (const auto& [text, ok] : entries)
        EXPECT_EQ(KLEmojiUnicodeData::isEntryString(text), ok) << text;
}

TEST_F(EmojiTablesTest, FavouritesLoadWithoutWhatMayNotShowAndSaveAMinuteAfterTheLastChange)
{
    const std::string smiley = ":smiley:=\U0001F603";
    const std::string middleFinger = KLEmojiUnicodeData::entryString({":middle_finger:", "\U0001F595", true});
    struct Case {
        const char* what;
        ns::Value stored;
        std::vector<std::string> loaded;
    };
    // When nothing usable is left after loading, the list falls back to the single smiley. In the
    // mixed case two of seven stored values survive, in their stored order.
    const Case cases[] = {
        {"nothing stored", ns::Value(), {smiley}},
        {"not an array", ns::Value("grinning"), {smiley}},
        {"empty", ns::Value(ns::Array{}), {smiley}},
        {"only what may not show", ns::Value(ns::Array{ns::Value(middleFinger), ns::Value(":smile:=kl_emoji_0")}),
         {smiley}},
        {"mixed with things that are no entries",
         ns::Value(ns::Array{ns::Value(":grinning:=\U0001F600"), ns::Value(5), ns::Value("garbage"),
                             ns::Value(middleFinger), ns::Value(":cake:=kl_emoji_18"), ns::Value(ns::Array{}),
                             ns::Value(":joy:=\U0001F602")}),
         {":grinning:=\U0001F600", ":joy:=\U0001F602"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case stored; the first case depends on the key being absent.
        defaults()->removeObjectForKey(KLEmojiUnicodeData::kFavoritesDefaultsKey);
        if (!c.stored.isNil())
            defaults()->setObject(c.stored, KLEmojiUnicodeData::kFavoritesDefaultsKey);
        auto data = ns::make<KLEmojiUnicodeData>();
        std::vector<std::string>& list = data->getFrequentMutableArray();
        EXPECT_EQ(list, c.loaded);
        // A second call must return the very same list. Callers edit it through the reference, and
        // a fresh load would lose their changes.
        EXPECT_EQ(&data->getFrequentMutableArray(), &list);
    }

    defaults()->removeObjectForKey(KLEmojiUnicodeData::kFavoritesDefaultsKey);
    auto data = ns::make<KLEmojiUnicodeData>();
    std::vector<std::string>& list = data->getFrequentMutableArray();
    // Reads the defaults anew at each call, so the checks see what has really been stored and not
    // the list in memory.
    auto stored = [] { return defaults()->stringArrayForKey(KLEmojiUnicodeData::kFavoritesDefaultsKey); };
    list.insert(list.begin(), ":joy:=\U0001F602");
    data->scheduleSaveFavoriteEmojiList();
    runFor(10);
    data->scheduleSaveFavoriteEmojiList();
    // The second request, at 10 seconds, restarts the minute. The first alone would have saved at
    // 60; at 69.9 nothing may be stored yet, and at 70.1 the save has happened.
    runFor(59.9);
    EXPECT_FALSE(stored());
    runFor(0.2);
    EXPECT_EQ(stored(), (std::vector<std::string>{":joy:=\U0001F602", smiley}));
    // Lets any further delayed save run out, so that the next save seen can only be the one made
    // by the clean-up.
    runFor(120);
    // Clean-up saves at once and nothing is left to run.
    list.insert(list.begin(), ":cake:=\U0001F370");
    data->scheduleSaveFavoriteEmojiList();
    data->cleanUp();
    // The cake, the joy and the smiley, stored although no time has passed since the request.
    EXPECT_EQ(stored()->size(), 3u);
    EXPECT_EQ(ns::pendingPerformCount(data.get()), 0u);
    EXPECT_FALSE(data->key2EmojiDict());
    // The category names outlive the clean-up, so the lookup is still made with a real name; null
    // here means that the list itself is gone.
    EXPECT_FALSE(data->getEmojiArrayByCategory(data->categoryArray()[0]));
    EXPECT_EQ(data->categoryArray().size(), 8u);
}

TEST_F(EmojiTablesTest, TheManagerKeepsTheStoredToneAndStoresAChosenOne)
{
    struct Case {
        const char* what;
        std::optional<int64_t> stored;
        int tone;
    };
    // A stored value outside the tones counts as none: 9 and -1 both give 0 and are not cut to the
    // nearest tone.
    const Case cases[] = {
        {"none stored", std::nullopt, 0}, {"tone 3", 3, 3}, {"tone 5", 5, 5}, {"out of range", 9, 0}, {"negative", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        defaults()->removeObjectForKey(KLSkinTone::kSkinToneDefaultsKey);
        // Tone 2 is not expected by any case, so a 0 afterwards shows that the manager set it and
        // not that the tone was left alone.
        KLSkinTone::setCurrentSkinTone(2);
        if (c.stored)
            defaults()->setInteger(*c.stored, KLSkinTone::kSkinToneDefaultsKey);
        auto mgr = ns::make<KLSysEmojiMgr>();
        EXPECT_EQ(KLSkinTone::currentSkinTone(), c.tone);
        ASSERT_TRUE(mgr->emojiUnicodeData());
        EXPECT_EQ(mgr->emojiUnicodeData()->key2EmojiDict()->size(), 1610u);
    }
    auto mgr = ns::make<KLSysEmojiMgr>();
    KLSkinTone::setCurrentSkinTone(4);
    // The notification carries no tone; the manager has to read the current one, 4, and store it.
    // The loop's last case left -1 in the defaults, so 4 cannot be a leftover.
    ns::NotificationCenter::defaultCenter().postNotificationName(KLSkinTone::kSkinToneChangedNotification);
    EXPECT_EQ(defaults()->integerForKey(KLSkinTone::kSkinToneDefaultsKey), 4);
    // Cleaned up: the favourites are saved and tone changes no longer stored.
    mgr->emojiUnicodeData()->getFrequentMutableArray().insert(
        mgr->emojiUnicodeData()->getFrequentMutableArray().begin(), ":joy:=\U0001F602");
    // The manager lets go of its data here, so the saved favourites can be checked only through
    // the defaults.
    mgr->cleanUp();
    EXPECT_FALSE(mgr->emojiUnicodeData());
    EXPECT_EQ(defaults()->stringArrayForKey(KLEmojiUnicodeData::kFavoritesDefaultsKey)->front(), ":joy:=\U0001F602");
    // Tone 1 differs from the stored 4, so a manager still listening would show up as a 1 in the
    // defaults.
    KLSkinTone::setCurrentSkinTone(1);
    ns::NotificationCenter::defaultCenter().postNotificationName(KLSkinTone::kSkinToneChangedNotification);
    EXPECT_EQ(defaults()->integerForKey(KLSkinTone::kSkinToneDefaultsKey), 4);
}

} // namespace
