#include "ns/Locale.h"

#include "ns/IcuInternal.h"

#include <unicode/uloc.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <utility>

#include <unistd.h>

namespace ns {

namespace locale_detail {

constexpr const char* kFallbackIdentifier = "en_US";

// The environment variables current() and preferredLanguages() read.
constexpr const char* kLanguageVariables[] = {"LANGUAGE", "LC_ALL", "LANG"};

struct Overrides {
    std::mutex mutex;
    std::optional<Locale> current;
    std::optional<std::vector<std::string>> languages;
    // preferredLanguagesStamp(): the variables as last read, and the stamp.
    std::optional<std::string> seen[std::size(kLanguageVariables)];
    uint64_t stamp = 0;
    // The environment as last walked (see environmentStandsAsSeen): the
    // list, its length and last entry, and where each variable stood.
    static constexpr size_t kAbsent = SIZE_MAX;
    bool environmentSeen = false;
    char** seenEnvironment = nullptr;
    size_t seenCount = 0;
    const char* seenLastEntry = nullptr;
    size_t seenSlot[std::size(kLanguageVariables)] = {};
    const char* seenEntry[std::size(kLanguageVariables)] = {};
    std::string seenText[std::size(kLanguageVariables)];
    // current()'s last answer and the stamp it was made at: every date
    // shown asks for it, and reading the variables costs more than a stamp.
    std::optional<Locale> lastCurrent;
    uint64_t lastCurrentStamp = 0;
};

Overrides& overrides()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static Overrides& o = *new Overrides;
    return o;
}

std::string envValue(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// "de_DE.UTF-8@euro" -> "de_DE"; keeps ICU keywords ("@calendar=...").
std::string stripPosixParts(std::string_view id)
{
    std::string s(id);
    size_t at = s.find('@');
    std::string keywords;
    if (at != std::string::npos) {
        if (s.find('=', at) != std::string::npos)
            keywords = s.substr(at);
        s.erase(at);
    }
    size_t dot = s.find('.');
    if (dot != std::string::npos)
        s.erase(dot);
    return s + keywords;
}

bool isPosixDefault(std::string_view id)
{
    return id.empty() || id == "C" || id == "POSIX";
}

bool isLanguageSubtag(std::string_view s)
{
    return s.size() >= 2 && s.size() <= 8
        && std::all_of(s.begin(), s.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
}

std::string canonicalIdentifier(std::string_view raw)
{
    std::string id = stripPosixParts(raw);
    if (isPosixDefault(id))
        return kFallbackIdentifier;
    icu::Locale locale = icu::Locale::createCanonical(id.c_str());
    if (locale.isBogus() || !isLanguageSubtag(locale.getLanguage()))
        return kFallbackIdentifier;
    return locale.getName();
}

std::optional<std::string> nonEcho(const icu::UnicodeString& name, std::string_view input)
{
    std::string text = icu_detail::toUtf8(name);
    if (text.empty() || text == input)
        return std::nullopt;
    return text;
}

// The stamp preferredLanguagesStamp() answers, with o's mutex held.
uint64_t stampLocked(Overrides& o);

} // namespace locale_detail

Locale::Locale(std::string_view identifier) : identifier_(locale_detail::canonicalIdentifier(identifier)) {}

Locale Locale::current()
{
    auto& o = locale_detail::overrides();
    std::lock_guard<std::mutex> lock(o.mutex);
    if (o.current)
        return *o.current;
    const uint64_t stamp = locale_detail::stampLocked(o);
    if (!o.lastCurrent || o.lastCurrentStamp != stamp) {
        o.lastCurrent = system();
        o.lastCurrentStamp = stamp;
    }
    return *o.lastCurrent;
}

void Locale::setCurrent(std::optional<Locale> locale)
{
    auto& o = locale_detail::overrides();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.current = std::move(locale);
    ++o.stamp;
}

uint64_t Locale::preferredLanguagesStamp()
{
    auto& o = locale_detail::overrides();
    std::lock_guard<std::mutex> lock(o.mutex);
    return locale_detail::stampLocked(o);
}

namespace locale_detail {

bool environmentStandsAsSeen(const Overrides& o)
{
    // setenv of a variable already there replaces its entry in its place;
    // setenv of a new one adds an entry at the end (the list may move);
    // unsetenv moves every later entry down one. So while the list stands
    // where it stood, the entry past its end is still none, its last entry
    // is the same, and each variable read is the same entry with the same
    // text, no variable read was set, changed, added or removed. A few
    // reads, where walking the whole environment costs hundreds.
    if (!o.environmentSeen || environ != o.seenEnvironment)
        return false;
    if (o.seenCount == 0)
        return !environ || !environ[0];
    if (environ[o.seenCount] || environ[o.seenCount - 1] != o.seenLastEntry)
        return false;
    for (size_t i = 0; i < std::size(kLanguageVariables); ++i) {
        const size_t slot = o.seenSlot[i];
        if (slot == Overrides::kAbsent)
            continue;
        // The text too: a caller may write into the text it gave putenv.
        if (environ[slot] != o.seenEntry[i] || std::strcmp(environ[slot], o.seenText[i].c_str()) != 0)
            return false;
    }
    return true;
}

uint64_t stampLocked(Overrides& o)
{
    if (environmentStandsAsSeen(o))
        return o.stamp;
    // A variable set, changed or removed since the last read moves the stamp.
    constexpr size_t count = std::size(locale_detail::kLanguageVariables);
    const char* values[count] = {};
    size_t slots[count];
    std::fill(std::begin(slots), std::end(slots), Overrides::kAbsent);
    size_t entries = 0;
    for (char** entry = environ; entry && *entry; ++entry, ++entries) {
        const char* text = *entry;
        if (text[0] != 'L')
            continue;
        for (size_t i = 0; i < count; ++i) {
            const std::string_view name = locale_detail::kLanguageVariables[i];
            if (!values[i] && std::strncmp(text, name.data(), name.size()) == 0 && text[name.size()] == '=') {
                values[i] = text + name.size() + 1;
                slots[i] = entries;
            }
        }
    }
    o.environmentSeen = true;
    o.seenEnvironment = environ;
    o.seenCount = entries;
    o.seenLastEntry = entries ? environ[entries - 1] : nullptr;
    for (size_t i = 0; i < count; ++i) {
        o.seenSlot[i] = slots[i];
        o.seenEntry[i] = slots[i] == Overrides::kAbsent ? nullptr : environ[slots[i]];
        o.seenText[i] = o.seenEntry[i] ? o.seenEntry[i] : "";
        const char* value = values[i];
        std::optional<std::string>& seen = o.seen[i];
        if (value ? (seen && *seen == value) : !seen)
            continue;
        seen = value ? std::optional<std::string>(value) : std::nullopt;
        ++o.stamp;
    }
    return o.stamp;
}

} // namespace locale_detail

Locale Locale::system()
{
    for (const char* name : {"LC_ALL", "LANG"}) {
        std::string value = locale_detail::envValue(name);
        if (value.empty())
            continue;
        // Read at every localized string's look-up: the last name read is
        // kept with the locale it makes.
        struct Last {
            std::string value;
            std::optional<Locale> locale;
        };
        thread_local Last last;
        if (!last.locale || last.value != value)
            last = {value, Locale(value)};
        return *last.locale;
    }
    return Locale(locale_detail::kFallbackIdentifier);
}

std::vector<std::string> Locale::preferredLanguages()
{
    {
        auto& o = locale_detail::overrides();
        std::lock_guard<std::mutex> lock(o.mutex);
        if (o.languages && !o.languages->empty())
            return *o.languages;
    }
    std::vector<std::string> result;
    std::string list = locale_detail::envValue("LANGUAGE");
    size_t start = 0;
    while (start <= list.size() && !list.empty()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        std::string item = list.substr(start, end - start);
        if (!locale_detail::isPosixDefault(locale_detail::stripPosixParts(item))) {
            std::string tag = Locale(item).languageTag();
            if (std::find(result.begin(), result.end(), tag) == result.end())
                result.push_back(tag);
        }
        start = end + 1;
    }
    if (result.empty())
        result.push_back(current().languageTag());
    return result;
}

void Locale::setPreferredLanguages(std::optional<std::vector<std::string>> languages)
{
    if (languages) {
        for (auto& language : *languages)
            language = Locale(language).languageTag();
    }
    auto& o = locale_detail::overrides();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.languages = std::move(languages);
    ++o.stamp;
}

std::string Locale::languageCode() const { return icu_detail::toIcu(*this).getLanguage(); }
std::string Locale::countryCode() const { return icu_detail::toIcu(*this).getCountry(); }
std::string Locale::scriptCode() const { return icu_detail::toIcu(*this).getScript(); }

std::string Locale::languageTag() const
{
    // Asked for at every localized string's look-up (the preferred
    // languages), and the same for the same identifier: the last one is kept.
    struct Last {
        std::string identifier;
        std::string tag;
        bool made = false;
    };
    thread_local Last last;
    if (last.made && last.identifier == identifier_)
        return last.tag;
    UErrorCode status = U_ZERO_ERROR;
    std::string tag = icu_detail::toIcu(*this).toLanguageTag<std::string>(status);
    if (U_FAILURE(status))
        tag = "en-US";
    last = {identifier_, tag, true};
    return tag;
}

std::optional<std::string> Locale::displayNameForCountry(std::string_view code) const
{
    const bool alpha = code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c));
    });
    const bool numeric = code.size() == 3 && std::all_of(code.begin(), code.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
    if (!alpha && !numeric)
        return std::nullopt;
    std::string region(code);
    for (char& c : region)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    // ICU's names never change while the process runs, and a country list
    // asks for every region each time it is filled: each name is looked up
    // once per locale.
    struct Kept {
        std::mutex mutex;
        std::map<std::pair<std::string, std::string>, std::optional<std::string>, std::less<>> names;
    };
    static Kept& kept = *new Kept;  // never destroyed, as the overrides
    std::pair<std::string, std::string> key{identifier(), region};
    {
        std::lock_guard<std::mutex> lock(kept.mutex);
        if (const auto found = kept.names.find(key); found != kept.names.end())
            return found->second;
    }
    icu::Locale regionLocale("und", region.c_str());
    icu::UnicodeString name;
    regionLocale.getDisplayCountry(icu_detail::toIcu(*this), name);
    std::optional<std::string> shown = locale_detail::nonEcho(name, region);
    std::lock_guard<std::mutex> lock(kept.mutex);
    // Locales made up one after another would grow it without end.
    if (kept.names.size() >= 16384)
        kept.names.clear();
    kept.names.emplace(std::move(key), shown);
    return shown;
}

std::optional<std::string> Locale::displayNameForLanguage(std::string_view code) const
{
    if (code.empty() || code.size() > 64)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    std::string tag(code);
    std::replace(tag.begin(), tag.end(), '_', '-');
    icu::Locale language = icu::Locale::forLanguageTag(tag, status);
    if (U_FAILURE(status) || language.isBogus() || std::string_view(language.getLanguage()).empty())
        return std::nullopt;
    icu::UnicodeString name;
    language.getDisplayName(icu_detail::toIcu(*this), name);
    return locale_detail::nonEcho(name, language.getName());
}

std::optional<std::string> Locale::displayNameForIdentifier(std::string_view identifier) const
{
    if (identifier.empty() || identifier.size() > 64)
        return std::nullopt;
    icu::Locale other = icu::Locale::createCanonical(std::string(identifier).c_str());
    if (other.isBogus() || std::string_view(other.getLanguage()).empty())
        return std::nullopt;
    icu::UnicodeString name;
    other.getDisplayName(icu_detail::toIcu(*this), name);
    return locale_detail::nonEcho(name, other.getName());
}

std::vector<std::string> Locale::isoCountryCodes()
{
    std::vector<std::string> codes;
    for (const char* const* c = icu::Locale::getISOCountries(); c && *c; ++c)
        codes.emplace_back(*c);
    std::sort(codes.begin(), codes.end());
    return codes;
}

} // namespace ns
