#pragma once
// ns::Bundle: the host install's identity, folders, resources and localised
// strings.
//
// mainBundle() is the host application. Its resources live in the folder
// named by the environment variable CORVANE_RESOURCES_DIR, else in the
// repository's resources/ folder. Its other folders hang off the install
// root: setInstallRoot(), else CORVANE_INSTALL_ROOT, else the folder of the
// running executable; private frameworks are in <root>/Frameworks and
// plug-ins in <root>/PlugIns.
//
// The resources folder holds:
//   Info.json                       the info dictionary (a JSON object)
//   strings/<language>/<table>.json one string table per language and table
// A string table is a JSON object whose members map a key ("LN_...") to its
// text; members whose value is not a string are ignored (and logged). The
// language folders are named by BCP 47 tags ("en", "de", "zh-Hans",
// "pt-BR"). The default table is "Localizable".
//
// localizedString() looks the key up in the table of the best language for
// the user (Locale::preferredLanguages(), each tried with its subtags
// dropped from the right, against the languages present), then in the
// English one; a key found in neither answers the given value when it is not
// empty, else the key itself. Tables are read once and kept; a damaged
// table is logged and treated as empty.
//
// Bundles are shared and immutable apart from their caches; every method is
// safe to call from any thread.

#include "ns/Object.h"
#include "ns/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ns {

// Info dictionary keys, spelled as the platform spells them.
inline constexpr const char* kBundleIdentifierKey = "CFBundleIdentifier";
inline constexpr const char* kBundleNameKey = "CFBundleName";
inline constexpr const char* kBundleShortVersionKey = "CFBundleShortVersionString";
inline constexpr const char* kBundleVersionKey = "CFBundleVersion";

class Bundle : public Object {
public:
    // Looked up by string_view: a key is not copied to be found.
    struct StringTableHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using StringTable = std::unordered_map<std::string, std::string, StringTableHash, std::equal_to<>>;

    // ---- lifecycle ----
    static Ref<Bundle> mainBundle();
    // A bundle of its own whose resources are in resourcePath (laid out as
    // above); its other folders hang off installRoot, or off the process's
    // install root when that is empty.
    static Ref<Bundle> bundleWithResourcePath(std::string resourcePath, std::string installRoot = {});
    // The process's install root; nullopt returns to the environment's.
    static void setInstallRoot(std::optional<std::string> root);
    static std::string installRoot();
    // Forgets the main bundle and the install root override, so the next
    // mainBundle() reads the environment and the files again.
    static void resetForTesting();
    // The repository's resources/ folder this build was configured with: the
    // main bundle's and the named images' folder when CORVANE_RESOURCES_DIR
    // is unset.
    static const char* buildResourcesDir();

    Bundle(std::string resourcePath, std::string installRoot);

    // ---- identity ----
    const Dict& infoDictionary() const { return info_; }
    // infoDictionary()[key], nil when absent.
    const Value& objectForInfoDictionaryKey(std::string_view key) const;
    // Empty when the info dictionary has none (or not as a string).
    std::string bundleIdentifier() const;
    std::string shortVersionString() const;
    std::string bundleVersion() const;

    // ---- folders ----
    std::string bundlePath() const;
    const std::string& resourcePath() const { return resourcePath_; }
    std::string privateFrameworksPath() const;
    std::string builtInPlugInsPath() const;
    // Path of resourcePath/[subdirectory/]name[.type] when it exists. An
    // empty type means name carries its own extension; a leading dot of type
    // is ignored. Names that would leave the resources folder ("..",
    // absolute paths) find nothing.
    std::optional<std::string> pathForResource(std::string_view name, std::string_view type,
                                               std::string_view subdirectory = {}) const;

    // ---- localisation ----
    static constexpr const char* kDevelopmentLocalization = "en";
    static constexpr const char* kDefaultTable = "Localizable";
    // Languages with a strings folder, sorted.
    std::vector<std::string> localizations() const;
    // The languages localizedString() consults, in order: the best match
    // for the user, then English.
    std::vector<std::string> preferredLocalizations() const;
    // The text for key in table (kDefaultTable when empty); see above.
    std::string localizedString(std::string_view key, std::string_view value = {},
                                std::string_view table = {}) const;

    // Told of each key that no table holds when localizedString() answers
    // the key itself (no fallback value): a key a person would read as it
    // stands. Process-wide; an empty handler removes it.
    using MissingKeyHandler = std::function<void(const std::string& key, const std::string& table)>;
    static void setMissingKeyHandler(MissingKeyHandler handler);

    // Parses a string table's text. nullopt when it is not a JSON object;
    // members that are not strings are left out and named in *error.
    static std::optional<StringTable> parseStringsTable(std::string_view text, std::string* error = nullptr);

private:
    // The tables one look-up in a table name walks, in order, made for the
    // user's languages as they were at stamp.
    struct LookupChain {
        uint64_t stamp = 0;
        std::vector<std::shared_ptr<const StringTable>> tables;
    };
    std::shared_ptr<const LookupChain> lookupChain(std::string_view tableName) const;
    std::shared_ptr<const StringTable> table(const std::string& language, const std::string& table) const;
    // preferredLocalizations(), kept while the user's languages stay the same.
    std::shared_ptr<const std::vector<std::string>> lookupLocalizations() const;
    std::string root() const;

    std::string resourcePath_;
    std::string installRoot_;  // empty: the process's install root
    Dict info_;
    mutable std::mutex mutex_;
    mutable std::optional<std::vector<std::string>> localizations_;
    mutable std::map<std::pair<std::string, std::string>, std::shared_ptr<const StringTable>> tables_;
    mutable std::shared_ptr<const std::vector<std::string>> chosen_;
    mutable uint64_t chosenStamp_ = 0;
    // Every label asks, nearly always in the default table: its chain has a
    // slot of its own, other tables' chains are found by name.
    mutable std::shared_ptr<const LookupChain> defaultChain_;
    mutable std::map<std::string, std::shared_ptr<const LookupChain>, std::less<>> chains_;
};

} // namespace ns
