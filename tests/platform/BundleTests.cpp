/*
 * Checks how a bundle finds its resources, identity and translated strings, against a small
 * resource tree written to a temporary folder for each test. A string lookup walks the preferred
 * languages that have a table, then English, then the caller's fallback value, and ends with the
 * key itself. Preferred languages, current locale, environment variables, log sink and main bundle
 * are all state of the process, so the fixture and the tests must put back what they change. The
 * later tests keep one bundle across language changes to show that the tables it holds do not go
 * stale.
 */
#include "ns/Bundle.h"

#include "ns/Locale.h"
#include "ns/Log.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A resources folder laid out as the host ships it, in a fresh temp dir.
class BundleTest : public testsupport::ProcessStateTest {
protected:
    void SetUp() override
    {
        ProcessStateTest::SetUp();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // real folder name can be read from this string only after the call.
        std::string pattern = (fs::temp_directory_path() / "bundle-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        // Resources sit one level below the root, which leaves room for files that exist but lie
        // outside the resource folder.
        resources_ = root_ / "resources";
        writeFile("Info.json", R"({"CFBundleIdentifier": "example.test.app",
                                   "CFBundleShortVersionString": "5.2.1", "CFBundleVersion": "5210",
                                   "Extra": [1, 2]})");
        writeFile("strings/en/Localizable.json",
                  R"({"LN_Hello": "Hello", "LN_OnlyEnglish": "Only English", "LN_Format": "%@ joined"})");
        writeFile("strings/de/Localizable.json", R"({"LN_Hello": "Hallo", "LN_Format": "%@ ist beigetreten"})");
        writeFile("strings/zh-Hans/Localizable.json", "{\"LN_Hello\": \"\xE4\xBD\xA0\xE5\xA5\xBD\"}");
        // Repeats a key from the default table with other text, which shows which table answered,
        // and holds a number where a string is expected.
        writeFile("strings/en/Menu.json", R"({"LN_Hello": "Hello from the menu table", "LN_Number": 7})");
        // Stops after a comma with no closing brace, so it does not parse. French thus has a
        // folder but no usable table.
        writeFile("strings/fr/Localizable.json", R"({"LN_Hello": "Bonjour",)");
        // The sink captures this fixture and must not outlive it; the earlier sink is kept so that
        // TearDown can put it back.
        previousSink_ = ns::Log::setSink([this](const ns::LogLine& line) { logs_.push_back(line); });
        // Pins the language, so results do not hang on the locale of the machine that runs the
        // tests.
        ns::Locale::setPreferredLanguages(std::vector<std::string>{"en-US"});
    }

    void TearDown() override
    {
        // Comes first, so that nothing logged during the rest of the cleanup reaches logs_.
        ns::Log::setSink(previousSink_);
        ns::Locale::setPreferredLanguages(std::nullopt);
        ::unsetenv("CORVANE_RESOURCES_DIR");
        ::unsetenv("CORVANE_INSTALL_ROOT");
        // Runs after the variables are removed, so the next main bundle is set up without this
        // test's folders.
        ns::Bundle::resetForTesting();
        std::error_code ec;
        // The overload with an error code reports a failed removal there instead of throwing
        // during cleanup.
        fs::remove_all(root_, ec);
        ProcessStateTest::TearDown();
    }

    // Creates missing parent folders and replaces an existing file. The temporary stream closes at
    // the end of its statement, so the text is on disk before a bundle reads it.
    void writeFile(const std::string& relative, const std::string& text)
    {
        fs::path path = resources_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Call this after writing the files a test needs; tests that rewrite Info.json call it again
    // to have the new content read. The second argument is the install root, from which the
    // Frameworks path is derived.
    ns::Ref<ns::Bundle> bundle() { return ns::Bundle::bundleWithResourcePath(resources_.string(), root_.string()); }

    // The severity must match exactly, while the fragment may stand anywhere in the message.
    bool logged(int severity, const std::string& fragment) const
    {
        for (const auto& line : logs_) {
            if (line.severity == severity && line.message.find(fragment) != std::string::npos)
                return true;
        }
        return false;
    }

    fs::path root_;
    fs::path resources_;
    std::vector<ns::LogLine> logs_;
    ns::Log::Sink previousSink_;
};

TEST_F(BundleTest, MainBundleDefaultsToTheShippedResourcesWithTheirEnglishTable)
{
    auto main = ns::Bundle::mainBundle();
    // Two calls must give the same shared object, not two equal ones.
    EXPECT_EQ(main, ns::Bundle::mainBundle());
    EXPECT_FALSE(main->bundleIdentifier().empty());
    auto english = main->pathForResource("Localizable", "json", "strings/en");
    ASSERT_TRUE(english.has_value());
    std::ifstream in(*english);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto table = ns::Bundle::parseStringsTable(text, &error);
    ASSERT_TRUE(table.has_value());
    // An empty error next to a table means that no entry was skipped; the parser test at the end
    // shows a table returned together with an error.
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(table->count("OK"), 1u);
}

TEST_F(BundleTest, EnvironmentChoosesTheMainBundleResourcesAndInstallRoot)
{
    ::setenv("CORVANE_RESOURCES_DIR", resources_.c_str(), 1);
    ::setenv("CORVANE_INSTALL_ROOT", "/opt/corvane", 1);
    // Drops the shared main bundle, so that the next call builds one from the variables just set.
    ns::Bundle::resetForTesting();
    auto main = ns::Bundle::mainBundle();
    EXPECT_EQ(main->resourcePath(), resources_.string());
    EXPECT_EQ(main->bundleIdentifier(), "example.test.app");
    EXPECT_EQ(main->privateFrameworksPath(), "/opt/corvane/Frameworks");
    EXPECT_EQ(main->builtInPlugInsPath(), "/opt/corvane/PlugIns");

    // An explicit root wins over the environment variable and takes effect on the bundle already
    // held in main.
    ns::Bundle::setInstallRoot("/install");
    EXPECT_EQ(main->privateFrameworksPath(), "/install/Frameworks");
    EXPECT_EQ(main->bundlePath(), "/install");

    ::unsetenv("CORVANE_INSTALL_ROOT");
    // With the variable and the explicit root both gone, the path falls back to the folder of the
    // running executable, which Linux exposes as /proc/self/exe.
    ns::Bundle::setInstallRoot(std::nullopt);
    std::error_code ec;
    EXPECT_EQ(main->bundlePath(), fs::read_symlink("/proc/self/exe", ec).parent_path().string());
}

TEST_F(BundleTest, IdentityComesFromTheInfoDictionary)
{
    auto b = bundle();
    EXPECT_EQ(b->bundleIdentifier(), "example.test.app");
    EXPECT_EQ(b->shortVersionString(), "5.2.1");
    EXPECT_EQ(b->bundleVersion(), "5210");
    EXPECT_EQ(b->objectForInfoDictionaryKey("Extra"), ns::Value(ns::Array{1, 2}));
    // An absent key gives a nil value rather than an error.
    EXPECT_TRUE(b->objectForInfoDictionaryKey("Missing").isNil());
    EXPECT_EQ(b->privateFrameworksPath(), (root_ / "Frameworks").string());
}

TEST_F(BundleTest, MissingOrDamagedInfoGivesAnEmptyIdentity)
{
    fs::remove(resources_ / "Info.json");
    // A missing Info.json is an accepted state and logs nothing, whereas a damaged one leads to
    // the error line checked below.
    EXPECT_TRUE(bundle()->infoDictionary().empty());
    EXPECT_TRUE(logs_.empty());

    // Three kinds of damage: text that is not JSON, a top level that is not an object, and an
    // identifier that is not a string. Each must leave the identifier empty.
    for (const char* damaged : {"not json", "[1, 2]", "{\"CFBundleIdentifier\": 5}"}) {
        writeFile("Info.json", damaged);
        EXPECT_EQ(bundle()->bundleIdentifier(), "") << damaged;
    }
    EXPECT_TRUE(logged(int(ns::LogSeverity::Error), "Info.json"));
}

TEST_F(BundleTest, PathForResourceFindsFilesAndStaysInsideTheResources)
{
    writeFile("images/icon.png", "png");
    writeFile("sound.wav", "wav");
    // The file really exists beside the resource folder, so the lookups below are refused for
    // where it lies and not because it is absent.
    std::ofstream(root_ / "secret.txt") << "outside";
    auto b = bundle();
    const std::string icon = (resources_ / "images/icon.png").string();
    EXPECT_EQ(b->pathForResource("icon", "png", "images"), icon);
    // The extension may come with or without its dot, or already be part of the name; all three
    // forms give the same path.
    EXPECT_EQ(b->pathForResource("icon", ".png", "images"), icon);
    EXPECT_EQ(b->pathForResource("icon.png", "", "images"), icon);
    EXPECT_EQ(b->pathForResource("sound", "wav"), (resources_ / "sound.wav").string());
    // Folders resolve as well as files.
    EXPECT_EQ(b->pathForResource("images", ""), (resources_ / "images").string());

    // Absolute names matter here because joining an absolute path with the / of std::filesystem
    // discards the folder on the left. "images/../.." starts in a valid folder and still climbs
    // out, so testing only the first component would not be enough.
    const std::vector<std::vector<std::string>> refused = {
        {"icon", "png", ""},            // wrong folder
        {"missing", "png", "images"},   // no such file
        {"", "png", "images"},          // no name
        {"../secret", "txt", ""},       // leaves the folder
        {"secret", "txt", ".."},        //
        {"secret", "txt", "images/../.."},
        {"/etc/passwd", "", ""},
        {"secret", "txt", "/tmp"},
        {"secret.txt/..", "", ".."},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(b->pathForResource(r[0], r[1], r[2]).has_value()) << r[0] << " " << r[1] << " " << r[2];
}

TEST_F(BundleTest, LocalizedStringFollowsThePreferredLanguages)
{
    struct Case {
        std::vector<std::string> preferred;
        std::string key;
        std::string value;
        std::string table;
        std::string expected;
    };
    // Regions are dropped to find a table, so de-AT uses de, but the script counts: zh-Hant must
    // not be served from zh-Hans. A language without a usable table is passed over, and a key
    // missing from a language is looked up in English before the fallback value is used.
    const std::vector<Case> cases = {
        {{"en-US"}, "LN_Hello", "", "", "Hello"},
        {{"de-DE"}, "LN_Hello", "", "", "Hallo"},
        {{"de-AT", "en"}, "LN_Format", "", "", "%@ ist beigetreten"},
        {{"zh-Hans-CN"}, "LN_Hello", "", "", "\xE4\xBD\xA0\xE5\xA5\xBD"},
        {{"zh-Hant-TW"}, "LN_Hello", "", "", "Hello"},           // no Traditional table
        {{"pt-BR", "de"}, "LN_Hello", "", "", "Hallo"},          // second choice present
        {{"de"}, "LN_OnlyEnglish", "", "", "Only English"},      // falls back to English
        {{"fr"}, "LN_Hello", "", "", "Hello"},                   // damaged table
        {{"de"}, "LN_Missing", "Fallback", "", "Fallback"},
        {{"de"}, "LN_Missing", "", "", "LN_Missing"},
        {{"en"}, "LN_Hello", "", "Menu", "Hello from the menu table"},
        {{"en"}, "LN_Number", "", "Menu", "LN_Number"},         // not a string
        {{"en"}, "LN_Hello", "", "NoSuchTable", "LN_Hello"},
        {{"en"}, "LN_Hello", "", "../en/Localizable", "LN_Hello"},
    };
    // Only a key answered as it stands reaches the missing-key handler.
    std::vector<std::string> missing;
    // The handler refers to a local vector, so it has to be removed before this test returns.
    ns::Bundle::setMissingKeyHandler(
        [&missing](const std::string& key, const std::string& table) { missing.push_back(table + ":" + key); });
    auto b = bundle();
    for (const auto& c : cases) {
        ns::Locale::setPreferredLanguages(c.preferred);
        EXPECT_EQ(b->localizedString(c.key, c.value, c.table), c.expected)
            << c.preferred.front() << " " << c.key << " " << c.table;
    }
    ns::Bundle::setMissingKeyHandler(nullptr);
    // Asked with no handler set, so this lookup must not add to the list checked next.
    b->localizedString("LN_Missing");
    // The entries follow the order of the cases. The lookup that got "Fallback" is absent because
    // the caller supplied a value, and an empty table name is reported as Localizable.
    EXPECT_EQ(missing, (std::vector<std::string>{"Localizable:LN_Missing", "Menu:LN_Number", "NoSuchTable:LN_Hello",
                                                 "../en/Localizable:LN_Hello"}));
    // Lists the folders in sorted order. French is included although its table cannot be read, so
    // a listed language may still answer nothing.
    EXPECT_EQ(b->localizations(), (std::vector<std::string>{"de", "en", "fr", "zh-Hans"}));
    EXPECT_TRUE(logged(int(ns::LogSeverity::Error), "strings/fr/Localizable.json"));
    EXPECT_TRUE(logged(int(ns::LogSeverity::Warning), "LN_Number"));
}

TEST_F(BundleTest, PreferredLocalizationsUseTheCurrentLocaleWhenNothingIsSet)
{
    ns::Locale::setPreferredLanguages(std::nullopt);
    const char* previousLanguage = std::getenv("LANGUAGE");
    // Copied at once, because the pointer from getenv may no longer be valid after the variable is
    // removed.
    std::string saved = previousLanguage ? previousLanguage : "";
    ::unsetenv("LANGUAGE");
    ns::Locale::setCurrent(ns::Locale("de_CH"));
    // de_CH is reduced to de, with English added as the last resort. Japanese has no folder, so
    // English alone remains.
    EXPECT_EQ(bundle()->preferredLocalizations(), (std::vector<std::string>{"de", "en"}));
    ns::Locale::setCurrent(ns::Locale("ja_JP"));
    EXPECT_EQ(bundle()->preferredLocalizations(), (std::vector<std::string>{"en"}));
    ns::Locale::setCurrent(std::nullopt);
    if (previousLanguage)
        ::setenv("LANGUAGE", saved.c_str(), 1);
}

// A bundle held across changes of the user's languages answers in the new
// one at the next look-up, whichever way they changed.
TEST_F(BundleTest, AHeldBundleFollowsEveryChangeOfTheLanguages)
{
    // The optional keeps a variable that was unset apart from one that was empty, so each can be
    // put back as it was.
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    // All three variables are removed as well as saved, so that just the steps below decide the
    // language.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LANG"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        ::unsetenv(name);
    }
    // Made once, before the first change. Every step asks this same object, so an answer kept from
    // an earlier language would show up.
    auto b = bundle();
    const std::string chinese = "\xE4\xBD\xA0\xE5\xA5\xBD";
    struct Step {
        const char* what;
        std::function<void()> change;
        std::string expected;
    };
    // The steps build on one another and must stay in this order. LANG stays German from the third
    // step on, which is why removing LC_ALL, and later clearing the current locale, brings "Hallo"
    // back. In "pt_BR:de" the first choice has no table, so the second answers, and ja_JP finds
    // none and ends in English.
    const std::vector<Step> steps = {
        {"set languages", [] { ns::Locale::setPreferredLanguages(std::vector<std::string>{"de"}); }, "Hallo"},
        {"languages cleared, no variable", [] { ns::Locale::setPreferredLanguages(std::nullopt); }, "Hello"},
        {"LANG set", [] { ::setenv("LANG", "de_DE.UTF-8", 1); }, "Hallo"},
        {"LC_ALL over LANG", [] { ::setenv("LC_ALL", "zh_Hans_CN.UTF-8", 1); }, chinese},
        {"LC_ALL removed", [] { ::unsetenv("LC_ALL"); }, "Hallo"},
        {"LANGUAGE set", [] { ::setenv("LANGUAGE", "zh_Hans:de", 1); }, chinese},
        {"LANGUAGE changed", [] { ::setenv("LANGUAGE", "pt_BR:de", 1); }, "Hallo"},
        {"current locale over LANG", [] {
             ::unsetenv("LANGUAGE");
             ns::Locale::setCurrent(ns::Locale("ja_JP"));
         }, "Hello"},
        {"current locale cleared", [] { ns::Locale::setCurrent(std::nullopt); }, "Hallo"},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(b->localizedString("LN_Hello"), step.expected) << step.what;
        // The second lookup follows no change, so it covers an answer from tables the bundle
        // already holds.
        EXPECT_EQ(b->localizedString("LN_Hello"), step.expected) << step.what << ", asked again";
    }
    // Put back by hand, since the fixture's TearDown does not touch these three variables.
    for (const auto& s : saved) {
        if (s.value)
            ::setenv(s.name, s.value->c_str(), 1);
        else
            ::unsetenv(s.name);
    }
}

// A held bundle keeps, per table, the tables its look-ups walk. After every
// change of the user's languages each table answers as a bundle made afresh
// does, whichever table was asked last and in whatever order.
TEST_F(BundleTest, EveryTableFollowsALanguageChangeAsAFreshBundleAnswers)
{
    // Gives German a second table, so both Localizable and Menu have to switch when the language
    // does.
    writeFile("strings/de/Menu.json", R"({"LN_Hello": "Hallo aus dem Menue"})");
    auto held = bundle();
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // Includes setting the same languages twice and going back to an earlier one, besides plain
    // changes and a move to the current locale and back.
    const std::vector<Step> steps = {
        {"English", [] { ns::Locale::setPreferredLanguages(std::vector<std::string>{"en"}); }},
        {"German", [] { ns::Locale::setPreferredLanguages(std::vector<std::string>{"de-DE"}); }},
        {"Chinese", [] { ns::Locale::setPreferredLanguages(std::vector<std::string>{"zh-Hans"}); }},
        {"current locale", [] {
             ns::Locale::setPreferredLanguages(std::nullopt);
             ns::Locale::setCurrent(ns::Locale("de_AT"));
         }},
        {"current locale cleared, German again",
         [] {
             ns::Locale::setCurrent(std::nullopt);
             ns::Locale::setPreferredLanguages(std::vector<std::string>{"de"});
         }},
        {"same languages set again", [] { ns::Locale::setPreferredLanguages(std::vector<std::string>{"de"}); }},
        {"back to English", [] { ns::Locale::setPreferredLanguages(std::vector<std::string>{"en"}); }},
    };
    // Mixes hits with lookups that fall through: LN_Format is in no Menu table and NoSuchTable
    // does not exist, so both end at the key. An empty name and "Localizable" mean the same table.
    const std::vector<std::pair<std::string, std::string>> asks = {
        {"LN_Hello", ""}, {"LN_Hello", "Menu"}, {"LN_OnlyEnglish", ""}, {"LN_Hello", "Localizable"},
        {"LN_Format", "Menu"}, {"LN_Hello", "NoSuchTable"}};
    for (const auto& step : steps) {
        step.change();
        // Made after the change, so it holds nothing from an earlier language and can serve as the
        // reference for the held bundle.
        auto fresh = bundle();
        // Asked in order and in reverse, so each table is asked both after
        // the change and after another table answered.
        for (int pass = 0; pass < 2; ++pass) {
            for (size_t i = 0; i < asks.size(); ++i) {
                // The second pass counts down, from index 5 to 0 for the six questions, so another
                // table is the first to be asked.
                const auto& [key, table] = asks[pass == 0 ? i : asks.size() - 1 - i];
                EXPECT_EQ(held->localizedString(key, {}, table), fresh->localizedString(key, {}, table))
                    << step.what << ": " << key << " in " << (table.empty() ? "(default)" : table);
            }
        }
    }
    // The loop shows only that the two bundles agree. These fixed texts also rule out both being
    // wrong in the same way.
    ns::Locale::setPreferredLanguages(std::vector<std::string>{"de"});
    EXPECT_EQ(held->localizedString("LN_Hello", {}, "Menu"), "Hallo aus dem Menue");
    EXPECT_EQ(held->localizedString("LN_Hello"), "Hallo");
    ns::Locale::setPreferredLanguages(std::vector<std::string>{"en"});
    EXPECT_EQ(held->localizedString("LN_Hello", {}, "Menu"), "Hello from the menu table");
    EXPECT_EQ(held->localizedString("LN_Hello"), "Hello");
}

TEST_F(BundleTest, StringTableParserIsDefensive)
{
    // Covers empty text, a top level that is an array or a string, an unclosed object, a missing
    // comma, and 5000 nested brackets, which could exhaust the stack of a parser that recurses
    // without a limit.
    const std::vector<std::string> rejected = {"", "[]", "\"text\"", "{", "{\"a\":\"b\" \"c\":\"d\"}",
                                               std::string(5000, '[')};
    for (const auto& text : rejected) {
        std::string error;
        EXPECT_FALSE(ns::Bundle::parseStringsTable(text, &error).has_value()) << text.substr(0, 40);
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    // Entries that are not strings are left out while the rest is kept, and the error names each
    // one skipped. A filled error therefore does not mean that parsing failed; the optional tells
    // that. "$data" is treated like any other key.
    auto table = ns::Bundle::parseStringsTable(R"({"a": "A", "n": null, "o": {"x": "y"}, "$data": "kept"})", &error);
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(*table, (ns::Bundle::StringTable{{"a", "A"}, {"$data", "kept"}}));
    EXPECT_NE(error.find("\"n\""), std::string::npos);
    EXPECT_NE(error.find("\"o\""), std::string::npos);
}

} // namespace
