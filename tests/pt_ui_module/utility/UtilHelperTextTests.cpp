// The utility helper's language, text, list and validation helpers.
#include "pt_ui_module/utility/UtilHelperFixture.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Locale.h"

#include <filesystem>
#include <fstream>

namespace ptuitest {
namespace {

// Adds a way to choose the stored language list, and undoes the override of the system's languages
// after each test.
class UtilHelperTextTest : public UtilHelperTest {
protected:
    void TearDown() override
    {
        // The override is static state of ns::Locale, so it would otherwise reach tests that run
        // later.
        ns::Locale::setPreferredLanguages(std::nullopt);
        UtilHelperTest::TearDown();
    }
    static void chooseLanguage(const std::string& language)
    {
        // This key holds a list, so even a single language is wrapped in an array; the user's own
        // choice, under kUserSelectLanguage, is a plain string.
        ns::UserDefaults::standardUserDefaults()->setObject(ns::Value(ns::Array{ns::Value(language)}),
                                                            KXPTUtilKeys::kAppleLanguages);
    }
};

// Three sources answer in turn: the user's choice, the stored language list, then the system's
// preferred languages. Each step below removes or overrides one of them.
TEST_F(UtilHelperTextTest, TheUsersChoiceWinsUnlessItFollowsTheSystem)
{
    auto defaults = ns::UserDefaults::standardUserDefaults();
    chooseLanguage("fr-FR");
    EXPECT_EQ(helper().getCurrentLanguage(), "fr-FR");
    defaults->setObject(ns::Value("de"), KXPTUtilKeys::kUserSelectLanguage);
    EXPECT_EQ(helper().getCurrentLanguage(), "de");
    // The follow-system marker is not returned as if it were a language; it makes the helper pass
    // on to the stored list.
    defaults->setObject(ns::Value(KXPTUtilKeys::kFollowSystemLanguage), KXPTUtilKeys::kUserSelectLanguage);
    EXPECT_EQ(helper().getCurrentLanguage(), "fr-FR");

    // Without a stored list the system's languages answer.
    defaults->removeObjectForKey(KXPTUtilKeys::kAppleLanguages);
    // The first entry of the list wins, so "en" is not used.
    ns::Locale::setPreferredLanguages(std::vector<std::string>{"ja-JP", "en"});
    EXPECT_EQ(helper().getCurrentLanguage(), "ja-JP");
}

TEST_F(UtilHelperTextTest, LanguageNumbersAndWebCodes)
{
    struct Row {
        const char* language;
        int identifier;
        const char* webCode;
    };
    // Matching ignores case and the region: "de-AT" gives 6. Chinese is split by script, with
    // "zh-Hans" giving 2 and "zh-Hant", "zh-TW" and plain "zh" giving 3. Languages outside the
    // table, and the one-letter "e", fall back to English, number 1.
    const Row rows[] = {
        {"zh-Hans-CN", 2, "zh-CN"}, {"ZH-HANS", 2, "zh-CN"}, {"zh-Hant", 3, "zh-TW"}, {"zh-TW", 3, "zh-TW"},
        {"zh", 3, "zh-TW"},         {"it-IT", 4, "it"},      {"fr", 5, "fr"},         {"de-AT", 6, "de"},
        {"es-419", 7, "es"},        {"ja", 8, "ja"},         {"pt-BR", 9, "pt-pt"},   {"ru", 10, "ru"},
        {"en-US", 1, "en"},         {"e", 1, "en"},          {"nl", 1, "en"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        // This sets the stored list, which answers as long as no user choice is saved, because
        // that would take precedence.
        chooseLanguage(row.language);
        EXPECT_EQ(helper().getCurrentLanguageIdentifer(), row.identifier);
        EXPECT_EQ(helper().getCurrentLanguageCodeForWebService(), row.webCode);
    }
}

TEST_F(UtilHelperTextTest, HyperlinksCarryLinkColourUnderlineAndFont)
{
    // With no text there is nothing to link, so the result is null even though the address is
    // given.
    EXPECT_EQ(helper().hyperlinkFromString(std::nullopt, "https://a.example"), nullptr);
    auto link = helper().hyperlinkFromString(std::string("Learn more"), "https://a.example/help");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->string(), "Learn more");
    ns::Range run;
    const ns::Dict attributes = link->attributesAt(0, &run);
    // The attributes at position 0 extend over the entire text, so checking them once covers the
    // link from end to end.
    EXPECT_EQ(run.length, link->length());
    EXPECT_EQ(ns::valueFor(attributes, ns::LinkAttributeName), ns::Value("https://a.example/help"));
    EXPECT_EQ(ns::valueFor(attributes, ns::UnderlineStyleAttributeName).toInt64(), 1);
    auto color = ns::valueFor(attributes, ns::ForegroundColorAttributeName).objectAs<ns::Color>();
    // objectAs gives null when the attribute is absent or of another type; stopping here keeps the
    // lines below from dereferencing it.
    ASSERT_NE(color, nullptr);
    EXPECT_NEAR(color->redComponent(), 0.28, 1e-9);
    EXPECT_NEAR(color->greenComponent(), 0.6, 1e-9);
    EXPECT_NEAR(color->blueComponent(), 1.0, 1e-9);
    auto font = ns::valueFor(attributes, ns::FontAttributeName).objectAs<ns::Font>();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->pointSize(), 13);
}

TEST_F(UtilHelperTextTest, SuperscriptRaisesTheTwoCharactersAfterTheMark)
{
    // The fonts are kept in variables because the checks below compare pointers, to see that these
    // very objects were applied.
    auto label = ns::Font::systemFont(13);
    auto script = ns::Font::systemFont(8);
    auto red = ns::Color::fromHex(0xFF0000);
    // Without the "#" mark the result is null and not plain text, so a caller must handle that
    // case itself.
    EXPECT_EQ(helper().getSupscriptString("10 floor", ns::TextAlignment::Center, label, script, red), nullptr);

    // The mark is removed, which shifts the text: in "10th floor" the raised "t" and "h" are at 2
    // and 3, and the space at 4 is back to the label font.
    auto text = helper().getSupscriptString("10#th floor", ns::TextAlignment::Center, label, script, red);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->string(), "10th floor");
    EXPECT_TRUE(ns::valueFor(text->attributesAt(0), ns::SuperscriptAttributeName).isNil());
    EXPECT_EQ(ns::valueFor(text->attributesAt(2), ns::SuperscriptAttributeName).toInt64(), 1);
    EXPECT_EQ(ns::valueFor(text->attributesAt(3), ns::FontAttributeName).objectAs<ns::Font>().get(), script.get());
    EXPECT_TRUE(ns::valueFor(text->attributesAt(4), ns::SuperscriptAttributeName).isNil());
    EXPECT_EQ(ns::valueFor(text->attributesAt(4), ns::FontAttributeName).objectAs<ns::Font>().get(), label.get());
    auto paragraph =
        ns::valueFor(text->attributesAt(0), ns::ParagraphStyleAttributeName).objectAs<ns::ParagraphStyle>();
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->alignment, ns::TextAlignment::Center);

    // Fewer than two characters after the mark are all raised.
    auto shortText = helper().getSupscriptString("1#s", ns::TextAlignment::Left, label, script, red);
    // One character follows the mark here, so the usual length of two has to be cut to what is
    // left.
    ASSERT_NE(shortText, nullptr);
    EXPECT_EQ(shortText->string(), "1s");
}

TEST_F(UtilHelperTextTest, CountryNamesFallBackToTheCode)
{
    // Country names depend on the current locale; "United Kingdom" is the English one.
    ns::Locale::setCurrent(ns::Locale("en_US"));
    EXPECT_EQ(helper().getCountryNameByCode(std::nullopt), std::nullopt);
    EXPECT_EQ(helper().getCountryNameByCode(std::string("GB")), "United Kingdom");
    // "Q9" has no country name, so the code itself comes back and the caller still has something
    // to show.
    EXPECT_EQ(helper().getCountryNameByCode(std::string("Q9")), "Q9");
    // Reset by hand, because this fixture's TearDown clears the preferred languages and not the
    // current locale.
    ns::Locale::setCurrent(std::nullopt);
}

TEST_F(UtilHelperTextTest, ListsAndDomains)
{
    EXPECT_FALSE(helper().isExistedInAnotherList("a", {}));
    EXPECT_TRUE(helper().isExistedInAnotherList("b", {"a", "b"}));
    // The comparison is case-sensitive.
    EXPECT_FALSE(helper().isExistedInAnotherList("B", {"a", "b"}));

    struct Row {
        const char* domains;
        bool error;
    };
    // The list is split at semicolons, and empty entries, as in "a.com;;b.org", are skipped. One
    // bad entry fails the whole list. A domain needs a dot and no empty label, while an underscore
    // is accepted. Trimming affects the ends only, so "a .com" stays an error.
    for (const Row& row : {Row{"", false}, Row{"a.com;;b.org", false}, Row{"a.com;-bad", true},
                           Row{"corvane.example;mail.corvane.co.uk", false}, Row{"a..com", true},
                           Row{"x_y.com;", false}, Row{"no-dot", true},
                           // Entries are trimmed of white space and line ends.
                           Row{"a.com; b.com", false}, Row{" a.com ;\tb.org\n", false}, Row{" ; ", false},
                           Row{"a.com; -bad", true}, Row{"a .com", true}}) {
        SCOPED_TRACE(row.domains);
        EXPECT_EQ(helper().checkDomainsError(row.domains), row.error);
    }
    // 300 + 4 = 304 characters, beyond the 253 that DNS allows for a name; the first label alone
    // is beyond its limit of 63.
    EXPECT_FALSE(helper().isValidDomainName(std::string(300, 'a') + ".com"));
}

TEST_F(UtilHelperTextTest, AlternativeHostsMustBeEmailAddresses)
{
    EXPECT_FALSE(helper().checkAlternateHostError({}));
    // A blank entry is passed over and not reported as a bad address.
    EXPECT_FALSE(helper().checkAlternateHostError({"a@corvane.example", ""}));
    EXPECT_TRUE(helper().checkAlternateHostError({"a@corvane.example", "not an address"}));
}

TEST_F(UtilHelperTextTest, BundleVersionIsReadFromTheInfoList)
{
    namespace fs = std::filesystem;
    // CORVANE_DATA_DIR must be set before the test runs, since the path is built directly from its
    // value.
    const fs::path bundle = fs::path(std::getenv("CORVANE_DATA_DIR")) / "Other.app";
    fs::create_directories(bundle / "Contents");
    EXPECT_EQ(KXPTUtilHelper::getBundleVersion(std::nullopt), std::nullopt);
    // The bundle's folders exist by now but the list does not, and that gives no version.
    EXPECT_EQ(KXPTUtilHelper::getBundleVersion(bundle.string()), std::nullopt);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes it,
    // so the text is on disk before the helper reads it.
    std::ofstream(bundle / "Contents" / "Info.plist") << R"json({"CFBundleVersion": "5.4.1 (321)"})json";
    EXPECT_EQ(KXPTUtilHelper::getBundleVersion(bundle.string()), "5.4.1 (321)");
    // Opening the stream again empties the earlier contents. A list that cannot be parsed gives
    // the same answer as no list.
    std::ofstream(bundle / "Contents" / "Info.plist") << "not a list";
    EXPECT_EQ(KXPTUtilHelper::getBundleVersion(bundle.string()), std::nullopt);
}

} // namespace
} // namespace ptuitest
