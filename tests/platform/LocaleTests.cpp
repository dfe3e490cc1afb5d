/*
 * Checks how locale identifiers are read, where the current locale and the preferred languages
 * come from, and how countries and languages are named. Overrides set in the process come before
 * the environment, where LC_ALL comes before LANG, and LANGUAGE matters only to the list of
 * languages. As both the environment and the overrides belong to the whole process, the fixture
 * starts each test with neither and puts the variables back afterwards. Two tests make changes one
 * after another, each building on the state the last one left, so the order of their steps is part
 * of what they check.
 */
#include "ns/Locale.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace {

// Sets and restores the locale variables of the environment, and clears the
// process overrides around each test.
class LocaleTest : public testsupport::ProcessStateTest {
protected:
    static constexpr const char* kVariables[] = {"LC_ALL", "LANG", "LANGUAGE"};

    void SetUp() override
    {
        ProcessStateTest::SetUp();
        // Only variables that were set get an entry in saved_, which lets TearDown tell an empty
        // value from a missing one. The value is copied before unsetenv, as the pointer from
        // getenv need not stay good after it.
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            if (value)
                saved_[name] = value;
            ::unsetenv(name);
        }
        // An override left by an earlier test would hide whatever a test puts in the environment.
        ns::Locale::setCurrent(std::nullopt);
        ns::Locale::setPreferredLanguages(std::nullopt);
    }

    void TearDown() override
    {
        // A variable without an entry was not set before the test, so it is removed rather than
        // set to an empty text.
        for (const char* name : kVariables) {
            auto it = saved_.find(name);
            if (it != saved_.end())
                ::setenv(name, it->second.c_str(), 1);
            else
                ::unsetenv(name);
        }
        ns::Locale::setCurrent(std::nullopt);
        ns::Locale::setPreferredLanguages(std::nullopt);
        ProcessStateTest::TearDown();
    }

    std::map<std::string, std::string> saved_;
};

TEST_F(LocaleTest, IdentifiersAreCanonicalisedFromEnvironmentAndTagForms)
{
    struct Case {
        const char* input;
        const char* identifier;
        const char* language;
        const char* country;
        const char* script;
        const char* tag;
    };
    // The encoding after the dot and the modifier after the @ are dropped, and hyphens and
    // underscores may be mixed: "zh-Hans_CN" becomes zh_Hans_CN, with the script between language
    // and country. C, POSIX, an empty text and one with no usable letters all become en_US; a
    // language alone stays without a country.
    const Case cases[] = {
        {"en_US", "en_US", "en", "US", "", "en-US"},
        {"de_DE.UTF-8", "de_DE", "de", "DE", "", "de-DE"},
        {"de_DE.UTF-8@euro", "de_DE", "de", "DE", "", "de-DE"},
        {"en-GB", "en_GB", "en", "GB", "", "en-GB"},
        {"zh-Hans_CN", "zh_Hans_CN", "zh", "CN", "Hans", "zh-Hans-CN"},
        {"fr", "fr", "fr", "", "", "fr"},
        {"C", "en_US", "en", "US", "", "en-US"},
        {"C.UTF-8", "en_US", "en", "US", "", "en-US"},
        {"POSIX", "en_US", "en", "US", "", "en-US"},
        {"", "en_US", "en", "US", "", "en-US"},
        {"!!", "en_US", "en", "US", "", "en-US"},
    };
    for (const auto& c : cases) {
        ns::Locale locale(c.input);
        EXPECT_EQ(locale.identifier(), c.identifier) << c.input;
        EXPECT_EQ(locale.languageCode(), c.language) << c.input;
        EXPECT_EQ(locale.countryCode(), c.country) << c.input;
        EXPECT_EQ(locale.scriptCode(), c.script) << c.input;
        EXPECT_EQ(locale.languageTag(), c.tag) << c.input;
    }
}

TEST_F(LocaleTest, CurrentLocaleComesFromOverrideThenLcAllThenLang)
{
    // With neither an override nor a variable, the answer is en_US.
    EXPECT_EQ(ns::Locale::current().identifier(), "en_US");
    ::setenv("LANG", "fr_CA.UTF-8", 1);
    EXPECT_EQ(ns::Locale::current().identifier(), "fr_CA");
    ::setenv("LC_ALL", "de_AT.UTF-8", 1);
    EXPECT_EQ(ns::Locale::current().identifier(), "de_AT");
    ::setenv("LC_ALL", "C.UTF-8", 1);
    // LC_ALL set to C still counts as set: it gives en_US and does not let the fr_CA in LANG
    // through.
    EXPECT_EQ(ns::Locale::current().identifier(), "en_US");

    ns::Locale::setCurrent(ns::Locale("ja_JP"));
    EXPECT_EQ(ns::Locale::current().identifier(), "ja_JP");
    // system() passes over the override and reads the environment, where LC_ALL is still C.UTF-8.
    EXPECT_EQ(ns::Locale::system().identifier(), "en_US");
    ns::Locale::setCurrent(std::nullopt);
    ::unsetenv("LC_ALL");
    // LANG kept its value all along and shows again once the override and LC_ALL are both gone.
    EXPECT_EQ(ns::Locale::current().identifier(), "fr_CA");
    // A value set again after another is seen too, though the environment
    // may hand back the text it made for it the first time.
    ::setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(ns::Locale::current().identifier(), "de_DE");
    ::setenv("LANG", "fr_CA.UTF-8", 1);
    EXPECT_EQ(ns::Locale::current().identifier(), "fr_CA");
}

TEST_F(LocaleTest, PreferredLanguagesComeFromOverrideThenLanguageListThenLocale)
{
    ::setenv("LANG", "pt_BR.UTF-8", 1);
    // Without LANGUAGE the list is the current locale alone, written as a tag with a hyphen.
    EXPECT_EQ(ns::Locale::preferredLanguages(), (std::vector<std::string>{"pt-BR"}));
    ::setenv("LANGUAGE", "fr_FR:de::C:fr_FR", 1);
    // Of the five entries, the empty one, C and the second fr_FR are left out; the rest keep their
    // order.
    EXPECT_EQ(ns::Locale::preferredLanguages(), (std::vector<std::string>{"fr-FR", "de"}));
    ns::Locale::setPreferredLanguages(std::vector<std::string>{"zh_Hans", "en"});
    // Languages set by the program are turned into tags too, and win over LANGUAGE, which is still
    // set.
    EXPECT_EQ(ns::Locale::preferredLanguages(), (std::vector<std::string>{"zh-Hans", "en"}));
    ns::Locale::setPreferredLanguages(std::nullopt);
    EXPECT_EQ(ns::Locale::preferredLanguages().front(), "fr-FR");
}

// The stamp moves with every change the languages may follow, and with
// nothing else: other variables coming and going leave it.
TEST_F(LocaleTest, TheLanguagesStampMovesOnlyWithWhatTheLanguagesComeFrom)
{
    ::setenv("LANG", "pt_BR.UTF-8", 1);
    uint64_t stamp = ns::Locale::preferredLanguagesStamp();
    // Tells whether the stamp differs from the one last seen, then keeps the new one, so each call
    // covers only what happened since the call before.
    auto moved = [&stamp] {
        const uint64_t now = ns::Locale::preferredLanguagesStamp();
        const bool changed = now != stamp;
        stamp = now;
        return changed;
    };
    EXPECT_FALSE(moved());
    ::setenv("CORVANE_LOCALE_TEST_OTHER", "1", 1);
    EXPECT_FALSE(moved()) << "another variable set";
    ::setenv("LANG", "pt_BR.UTF-8", 1);
    EXPECT_FALSE(moved()) << "LANG set to what it was";
    ::unsetenv("CORVANE_LOCALE_TEST_OTHER");
    EXPECT_FALSE(moved()) << "another variable removed";
    // Each step starts from the environment the earlier ones left. A step need not alter the list
    // itself: when LC_ALL is removed, LANGUAGE still gives fr and en, yet the stamp has to move
    // because a source of the languages changed.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"LANG changed", [] { ::setenv("LANG", "de_DE.UTF-8", 1); }},
        {"LC_ALL added", [] { ::setenv("LC_ALL", "fr_FR.UTF-8", 1); }},
        {"LANGUAGE added", [] { ::setenv("LANGUAGE", "fr:de", 1); }},
        {"LANGUAGE changed", [] { ::setenv("LANGUAGE", "fr:en", 1); }},
        {"LC_ALL removed", [] { ::unsetenv("LC_ALL"); }},
        {"languages set", [] { ns::Locale::setPreferredLanguages(std::vector<std::string>{"ja"}); }},
        {"current locale set", [] { ns::Locale::setCurrent(ns::Locale("ja_JP")); }},
    };
    for (const auto& [what, change] : changes) {
        change();
        EXPECT_TRUE(moved()) << what;
        // Asking must not move the stamp by itself, or a caller comparing stamps would never find
        // its kept answer still good.
        EXPECT_FALSE(moved()) << what << ", asked again";
    }
}

// current() keeps its answer between changes; after each way the locale
// can change it answers as reading the environment afresh does.
TEST_F(LocaleTest, CurrentFollowsEveryWayTheLocaleChanges)
{
    // putenv keeps the caller's text, which the caller may write into.
    static char putText[] = "LANG=it_IT.UTF-8";
    ::setenv("CORVANE_LOCALE_TEST_FIRST", "1", 1);
    ::setenv("LANG", "pt_BR.UTF-8", 1);
    ::setenv("CORVANE_LOCALE_TEST_LAST", "1", 1);
    // The test's own copy of the override. With it the right answer can be worked out without
    // calling current(), which is the function being checked.
    std::optional<ns::Locale> overridden;
    // The steps run in this order on one environment. They add and remove variables before and
    // after LANG, so its place among the others may shift, and they change its text with and
    // without a call to setenv.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"LANG changed in place", [] { ::setenv("LANG", "de_DE.UTF-8", 1); }},
        {"LC_ALL added at the end", [] { ::setenv("LC_ALL", "fr_FR.UTF-8", 1); }},
        {"an earlier variable removed", [] { ::unsetenv("CORVANE_LOCALE_TEST_FIRST"); }},
        {"LC_ALL removed", [] { ::unsetenv("LC_ALL"); }},
        {"LANG removed, another added", [] {
             ::unsetenv("LANG");
             ::setenv("CORVANE_LOCALE_TEST_FIRST", "2", 1);
         }},
        {"LANG given by putenv", [] { ::putenv(putText); }},
        {"putenv text rewritten", [] { std::memcpy(putText + 5, "es", 2); }},
        {"LANG set back after putenv", [] { ::setenv("LANG", "de_DE.UTF-8", 1); }},
        {"LANG set to a value it had", [] { ::setenv("LANG", "pt_BR.UTF-8", 1); }},
        {"last variable removed", [] { ::unsetenv("CORVANE_LOCALE_TEST_LAST"); }},
        {"LC_ALL set to C", [] { ::setenv("LC_ALL", "C", 1); }},
        {"LC_ALL removed again", [] { ::unsetenv("LC_ALL"); }},
        {"current locale set", [&overridden] {
             // The copy and the real override are changed together; if they parted, the comparison
             // below would be against the wrong locale.
             overridden = ns::Locale("ja_JP");
             ns::Locale::setCurrent(overridden);
         }},
        {"LANG changed under the override", [] { ::setenv("LANG", "fr_CA.UTF-8", 1); }},
        {"current locale cleared", [&overridden] {
             overridden.reset();
             ns::Locale::setCurrent(std::nullopt);
         }},
        {"languages set", [] { ns::Locale::setPreferredLanguages(std::vector<std::string>{"zh_Hans"}); }},
    };
    // The identifier after each step, by position. The fifth is en_US because LC_ALL went in the
    // step before and LANG goes in this one. The seventh is es_IT: the write starts 5 characters
    // in, just past "LANG=", and replaces only "it". The fourteenth stays ja_JP, as the override
    // hides the new LANG until the next step clears it.
    const char* expected[] = {"de_DE", "fr_FR", "fr_FR", "de_DE", "en_US", "it_IT", "es_IT", "de_DE",
                              "pt_BR", "pt_BR", "en_US", "pt_BR", "ja_JP", "ja_JP", "fr_CA", "fr_CA"};
    // The loop uses one index for both lists, so a step added without its identifier has to stop
    // the test here.
    ASSERT_EQ(std::size(expected), changes.size());
    for (size_t i = 0; i < changes.size(); ++i) {
        const auto& [what, change] = changes[i];
        // Asking before the change makes current() hold an answer for the old state, which the
        // change must then make stale.
        EXPECT_EQ(ns::Locale::current().identifier(), (overridden ? *overridden : ns::Locale::system()).identifier())
            << "before: " << what;
        change();
        const std::string fresh = (overridden ? *overridden : ns::Locale::system()).identifier();
        // Checks the step itself: had the change not reached the environment, fresh and current()
        // could agree on an old value.
        EXPECT_EQ(fresh, expected[i]) << what;
        EXPECT_EQ(ns::Locale::current().identifier(), fresh) << what;
        // The first call after a change has to notice it; the second shows that the answer kept
        // from the first is the new one.
        EXPECT_EQ(ns::Locale::current().identifier(), fresh) << what << ", asked again";
    }
    ::unsetenv("CORVANE_LOCALE_TEST_FIRST");
    // The putenv text must not stay in the environment once the test ends.
    ::unsetenv("LANG");
}

TEST_F(LocaleTest, DisplayNamesAreInTheLocalesLanguage)
{
    struct Case {
        const char* locale;
        const char* code;
        // No value means that no name is expected, rather than the code handed back as its own
        // name.
        std::optional<std::string> country;
    };
    // Small letters are accepted, and so is a three-digit region such as 419. An unassigned code,
    // an empty one, three letters or a single digit give no name.
    const std::vector<Case> cases = {
        {"en_US", "DE", "Germany"},
        {"fr_FR", "DE", "Allemagne"},
        {"de_DE", "US", "Vereinigte Staaten"},
        {"en_US", "us", "United States"},
        {"en_US", "419", "Latin America"},
        {"en_US", "XX", std::nullopt},
        {"en_US", "", std::nullopt},
        {"en_US", "USA", std::nullopt},
        {"en_US", "1", std::nullopt},
    };
    // The second pass reads the names kept from the first, each under its
    // own locale and region.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& c : cases)
            EXPECT_EQ(ns::Locale(c.locale).displayNameForCountry(c.code), c.country)
                << c.locale << " " << c.code << " pass " << pass;

    EXPECT_EQ(ns::Locale("en_US").displayNameForLanguage("fr"), "French");
    EXPECT_EQ(ns::Locale("fr_FR").displayNameForLanguage("de"), "allemand");
    // The underscore form is accepted here as well, and the script is named in brackets after the
    // language.
    EXPECT_EQ(ns::Locale("en_US").displayNameForLanguage("zh_Hans"), "Chinese (Simplified)");
    EXPECT_EQ(ns::Locale("en_US").displayNameForLanguage("qqq-invalid-!"), std::nullopt);
    EXPECT_EQ(ns::Locale("en_US").displayNameForIdentifier("en_GB"), "English (United Kingdom)");
}

TEST_F(LocaleTest, IsoCountryCodesAreSortedTwoLetterCodes)
{
    auto codes = ns::Locale::isoCountryCodes();
    // A lower bound rather than an exact count, so that a country added or removed does not break
    // the test.
    EXPECT_GT(codes.size(), 200u);
    // The binary_search below relies on this order; on an unsorted list its answers would mean
    // nothing.
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
    EXPECT_TRUE(std::all_of(codes.begin(), codes.end(), [](const std::string& c) { return c.size() == 2; }));
    for (const char* expected : {"US", "DE", "JP", "BR"})
        EXPECT_TRUE(std::binary_search(codes.begin(), codes.end(), expected)) << expected;
}

} // namespace
