#pragma once
// ns::Locale names a language and region ("en_US", "de_DE", "zh_Hans_CN") and
// answers locale-dependent names through ICU.
//
// A Locale is a small value: copy it freely. current() is the user's locale:
// the one set with setCurrent() if any, else the one named by the
// environment (LC_ALL, else LANG; "de_DE.UTF-8" reads as de_DE), else en_US.
// preferredLanguages() lists the user's languages as BCP 47 tags, most
// preferred first, from setPreferredLanguages(), else the environment's
// LANGUAGE list, else the current locale's language. A change takes effect
// at the next call: current() keeps its answer only while
// preferredLanguagesStamp() stays, which changes whenever either answer may
// have, for callers that keep what they made from them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

class Locale {
public:
    // Canonicalised identifier; an empty or unparsable one becomes en_US.
    explicit Locale(std::string_view identifier = "en_US");

    static Locale current();
    // Replaces the current locale until called with nullopt (the environment
    // then decides again). For the host's language setting and for tests.
    static void setCurrent(std::optional<Locale> locale);
    // The locale the environment names, ignoring setCurrent.
    static Locale system();

    static std::vector<std::string> preferredLanguages();
    static void setPreferredLanguages(std::optional<std::vector<std::string>> languages);
    // A number that stays the same while preferredLanguages() and current()
    // answer the same: it moves with setPreferredLanguages(), setCurrent()
    // and a change of LANGUAGE, LC_ALL or LANG. Far cheaper than either.
    static uint64_t preferredLanguagesStamp();

    // "en_US", "zh_Hans_CN", "en_US_POSIX".
    const std::string& identifier() const { return identifier_; }
    // "en"; empty when the locale names no language.
    std::string languageCode() const;
    // "US"; empty when the locale names no region.
    std::string countryCode() const;
    // "Hans"; empty when none.
    std::string scriptCode() const;
    // BCP 47 form of the identifier: "en-US", "zh-Hans-CN".
    std::string languageTag() const;

    // Name of a region ("DE", "419") in this locale's language: "Germany" in
    // English, "Allemagne" in French. nullopt for a code that names no region.
    std::optional<std::string> displayNameForCountry(std::string_view code) const;
    // Name of a language ("fr", "zh-Hans") in this locale's language.
    std::optional<std::string> displayNameForLanguage(std::string_view code) const;
    // Name of a whole locale identifier: "English (United States)".
    std::optional<std::string> displayNameForIdentifier(std::string_view identifier) const;

    // Two-letter codes of every region ICU knows, sorted.
    static std::vector<std::string> isoCountryCodes();

    bool operator==(const Locale& other) const { return identifier_ == other.identifier_; }

private:
    std::string identifier_;
};

} // namespace ns
