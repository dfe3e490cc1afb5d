/*
 * Serves one resource folder: reads its info file, resolves resource paths inside it and turns
 * string keys into text for the user's languages. A lookup runs from localizedString through
 * lookupChain, which picks the languages and loads a table for each, down to parseStringsTable.
 * Each bundle caches results behind its own mutex_, and language choices carry a stamp so that a
 * change makes them afresh. The main bundle, the install root override and the missing-key handler
 * are process-wide behind one mutex, and parsed tables are shared between bundles by a separate
 * cache.
 */
#include "ns/Bundle.h"

#include "ns/Json.h"
#include "ns/Locale.h"
#include "ns/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace ns {

namespace bundle_detail {

namespace fs = std::filesystem;

constexpr const char* kLogCategory = "Bundle";
constexpr const char* kInfoFile = "Info.json";
constexpr const char* kStringsFolder = "strings";
constexpr const char* kTableExtension = ".json";
// Larger files are not resources we ship; refusing them keeps a stray file
// from eating memory.
constexpr std::uintmax_t kMaxResourceFileSize = 16u << 20;

// mutex guards the other three fields. The handler sits behind a shared pointer so that a caller
// can copy it under the lock and run it after letting go.
struct Globals {
    std::mutex mutex;
    Ref<Bundle> main;
    std::optional<std::string> installRoot;
    std::shared_ptr<const Bundle::MissingKeyHandler> missingKeyHandler;
};

Globals& globals()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static Globals& g = *new Globals;
    return g;
}

// An unset variable and an empty one both come back as an empty string, so callers need only test
// for empty.
std::string envValue(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// There are two kinds of nullopt: when path is not a regular file, error stays untouched, and when
// a file is there but too large or unreadable, error gets a text. Callers rely on this to stay
// silent about a missing file and log the rest.
std::optional<std::string> readSmallFile(const fs::path& path, std::string* error)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    auto size = fs::file_size(path, ec);
    // ec is tested first because size holds no usable value when the query failed.
    if (ec || size > kMaxResourceFileSize) {
        if (error)
            *error = ec ? ec.message() : "file too large";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that failed to open leaves in failed without end of file. An empty file only marks
    // text as failed, so it passes here and yields an empty string.
    if (!in && !in.eof()) {
        if (error)
            *error = "cannot read";
        return std::nullopt;
    }
    return text.str();
}

struct ParsedTable {
    std::shared_ptr<const Bundle::StringTable> table;  // null when the text is not a table
    std::string error;
};

// Every load of a module reads the same tables again, and parsing is the dear
// part: the result is kept for the file's path while its text is unchanged.
ParsedTable parsedTable(const std::string& path, std::string text)
{
    // The whole text is kept, not a hash or a time, so a hit means the file's content is exactly
    // the same.
    struct Entry {
        std::string text;
        ParsedTable parsed;
    };
    static std::mutex mutex;
    static std::map<std::string, Entry> cache;
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto it = cache.find(path);
        if (it != cache.end() && it->second.text == text)
            return it->second.parsed;
    }
    // Parsing runs without the lock, so two threads may parse the same text at once; their results
    // are equal and the later one stays. Failures are cached too, with their error. Replacing an
    // entry leaves bundles that hold the older table unharmed, as they share its ownership.
    ParsedTable parsed;
    if (auto table = Bundle::parseStringsTable(text, &parsed.error))
        parsed.table = std::make_shared<const Bundle::StringTable>(std::move(*table));
    std::lock_guard<std::mutex> lock(mutex);
    cache[path] = Entry{std::move(text), parsed};
    return parsed;
}

// A path part that stays inside its folder: no separators' tricks, no "..".
bool isConfinedRelative(std::string_view part)
{
    if (part.empty())
        return true;
    // An absolute part must go because appending it to a path replaces the folder before it, and a
    // NUL would cut the name short in system calls.
    if (part.front() == '/' || part.find('\0') != std::string_view::npos)
        return false;
    // Whole components are compared, so "a/../b" is refused while "a..b" passes.
    for (const auto& element : fs::path(part)) {
        if (element == "..")
            return false;
    }
    return true;
}

// Makes tags comparable: "pt_BR" and "pt-BR" both become "pt-br". The cast is needed because
// tolower is undefined for negative char values.
std::string normalisedTag(std::string_view tag)
{
    std::string s(tag);
    for (char& c : s)
        c = c == '_' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Every failure gives an empty dictionary, so a bundle can be made for a folder without an info
// file. A missing file is not logged; an unreadable or malformed one is.
Dict readInfo(const std::string& resourcePath)
{
    std::string error;
    auto text = readSmallFile(fs::path(resourcePath) / kInfoFile, &error);
    if (!text) {
        if (!error.empty())
            Log::write(LogSeverity::Error, kLogCategory, resourcePath + "/" + kInfoFile + ": " + error);
        return {};
    }
    Value info;
    if (!json::read(*text, info, &error, {.tagged = false}) || !info.isDict()) {
        Log::write(LogSeverity::Error, kLogCategory,
                   resourcePath + "/" + kInfoFile + " is not a JSON object: " + error);
        return {};
    }
    return info.dictValue();
}

std::string executableFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::current_path(ec).string() : exe.parent_path().string();
}

} // namespace bundle_detail

Ref<Bundle> Bundle::mainBundle()
{
    // The lock is held while the bundle is built, so the constructor must not call anything that
    // takes this mutex, such as installRoot(). The install root is passed empty, which makes
    // root() look it up at each call.
    auto& g = bundle_detail::globals();
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!g.main) {
        std::string resources = bundle_detail::envValue("CORVANE_RESOURCES_DIR");
        if (resources.empty())
            resources = buildResourcesDir();
        g.main = make<Bundle>(std::move(resources), std::string());
    }
    return g.main;
}

Ref<Bundle> Bundle::bundleWithResourcePath(std::string resourcePath, std::string installRoot)
{
    return make<Bundle>(std::move(resourcePath), std::move(installRoot));
}

void Bundle::setInstallRoot(std::optional<std::string> root)
{
    auto& g = bundle_detail::globals();
    std::lock_guard<std::mutex> lock(g.mutex);
    g.installRoot = std::move(root);
}

// The override wins, then the environment variable, then the folder of the executable. Nothing is
// cached, so a later setInstallRoot shows at the next call.
std::string Bundle::installRoot()
{
    {
        auto& g = bundle_detail::globals();
        std::lock_guard<std::mutex> lock(g.mutex);
        if (g.installRoot)
            return *g.installRoot;
    }
    std::string fromEnv = bundle_detail::envValue("CORVANE_INSTALL_ROOT");
    return fromEnv.empty() ? bundle_detail::executableFolder() : fromEnv;
}

// Drops the main bundle and the override but keeps the missing-key handler. Callers still holding
// the old main bundle keep it alive.
void Bundle::resetForTesting()
{
    auto& g = bundle_detail::globals();
    std::lock_guard<std::mutex> lock(g.mutex);
    g.main.reset();
    g.installRoot.reset();
}

Bundle::Bundle(std::string resourcePath, std::string installRoot)
    : resourcePath_(std::move(resourcePath)),
      installRoot_(std::move(installRoot)),
      info_(bundle_detail::readInfo(resourcePath_))
{
}

const Value& Bundle::objectForInfoDictionaryKey(std::string_view key) const { return valueFor(info_, key); }

std::string Bundle::bundleIdentifier() const { return valueFor(info_, kBundleIdentifierKey).stringValue(); }
std::string Bundle::shortVersionString() const { return valueFor(info_, kBundleShortVersionKey).stringValue(); }
std::string Bundle::bundleVersion() const { return valueFor(info_, kBundleVersionKey).stringValue(); }

std::string Bundle::root() const { return installRoot_.empty() ? installRoot() : installRoot_; }
std::string Bundle::bundlePath() const { return root(); }
std::string Bundle::privateFrameworksPath() const { return root() + "/Frameworks"; }
std::string Bundle::builtInPlugInsPath() const { return root() + "/PlugIns"; }

std::optional<std::string> Bundle::pathForResource(std::string_view name, std::string_view type,
                                                   std::string_view subdirectory) const
{
    // Both "png" and ".png" are accepted as a type; only one leading dot is removed.
    if (!type.empty() && type.front() == '.')
        type.remove_prefix(1);
    if (name.empty() || !bundle_detail::isConfinedRelative(name) || !bundle_detail::isConfinedRelative(subdirectory)
        || type.find('/') != std::string_view::npos || type.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string file(name);
    if (!type.empty())
        file += "." + std::string(type);
    // The joined name is checked again because two harmless parts can form "..": name "a/" with
    // type ".." (cut to ".") gives "a/..".
    if (!bundle_detail::isConfinedRelative(file))
        return std::nullopt;
    bundle_detail::fs::path path(resourcePath_);
    if (!subdirectory.empty())
        path /= subdirectory;
    path /= file;
    std::error_code ec;
    if (!bundle_detail::fs::exists(path, ec))
        return std::nullopt;
    return path.string();
}

std::vector<std::string> Bundle::localizations() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (!localizations_) {
        std::vector<std::string> found;
        // With an error code, a missing strings folder gives an empty iteration instead of an
        // exception, and the empty list is then cached.
        std::error_code ec;
        for (const auto& entry :
             bundle_detail::fs::directory_iterator(bundle_detail::fs::path(resourcePath_) / bundle_detail::kStringsFolder, ec)) {
            std::error_code typeError;
            if (entry.is_directory(typeError))
                found.push_back(entry.path().filename().string());
        }
        // Directory order is unspecified. Sorting makes the first match steady when two folders,
        // such as "pt-BR" and "pt_BR", normalise to the same tag.
        std::sort(found.begin(), found.end());
        localizations_ = std::move(found);
    }
    return *localizations_;
}

namespace {

// The localizations chosen from those offered for the languages preferred.
std::vector<std::string> chosenLocalizations(const std::vector<std::string>& available,
                                             const std::vector<std::string>& preferred)
{
    auto findAvailable = [&](const std::string& tag) -> std::optional<std::string> {
        for (const auto& language : available) {
            if (bundle_detail::normalisedTag(language) == tag)
                return language;
        }
        return std::nullopt;
    };
    std::vector<std::string> result;
    for (const auto& language : preferred) {
        std::string tag = bundle_detail::normalisedTag(language);
        // Drops subtags from the end until a folder matches: "zh-hant-tw", "zh-hant", "zh", then
        // empty, which ends the loop. The first preferred language with a match ends the search,
        // so later ones are not added.
        while (!tag.empty() && result.empty()) {
            if (auto match = findAvailable(tag))
                result.push_back(*match);
            size_t dash = tag.rfind('-');
            tag.erase(dash == std::string::npos ? 0 : dash);
        }
        if (!result.empty())
            break;
    }
    // The development language closes the list as the fallback, once only. Its own name is used
    // when no folder matches, and table() then yields an empty table for it.
    std::string development =
        findAvailable(Bundle::kDevelopmentLocalization).value_or(Bundle::kDevelopmentLocalization);
    if (result.empty() || result.front() != development)
        result.push_back(development);
    return result;
}

// A table name without a slash stays in the strings folder unless it is
// "..", holds a NUL or is absolute (which needs a slash).
bool isPlainTableName(std::string_view name)
{
    return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos && name != "..";
}

} // namespace

std::vector<std::string> Bundle::preferredLocalizations() const
{
    return *lookupLocalizations();
}

std::shared_ptr<const std::vector<std::string>> Bundle::lookupLocalizations() const
{
    // Every localized string asks, and the user's languages rarely change:
    // the stamp is a few environment reads, where the languages are parsed.
    const uint64_t stamp = Locale::preferredLanguagesStamp();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (chosen_ && chosenStamp_ == stamp)
            return chosen_;
    }
    // mutex_ must be free here because localizations() takes it. The stamp was read before the
    // languages, so a change in between leaves an outdated stamp and the next call chooses again.
    auto chosen = std::make_shared<const std::vector<std::string>>(
        chosenLocalizations(localizations(), Locale::preferredLanguages()));
    std::lock_guard<std::mutex> lock(mutex_);
    chosen_ = chosen;
    chosenStamp_ = stamp;
    return chosen;
}

// Loads a table at most once per bundle, language and name, holding mutex_ through the read, so
// callers must not hold it. name goes into the path as given; localizedString checks it
// beforehand.
std::shared_ptr<const Bundle::StringTable> Bundle::table(const std::string& language, const std::string& name) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto key = std::make_pair(language, name);
    auto it = tables_.find(key);
    if (it != tables_.end())
        return it->second;

    // Starting from an empty table means the result is never null, which localizedString relies
    // on. Missing and broken files are cached this way too, so they are neither read nor logged
    // again by this bundle.
    std::shared_ptr<const StringTable> table = std::make_shared<StringTable>();
    const std::string file = bundle_detail::kStringsFolder + ("/" + language + "/" + name + bundle_detail::kTableExtension);
    const bundle_detail::fs::path path = bundle_detail::fs::path(resourcePath_) / file;
    std::string error;
    if (auto text = bundle_detail::readSmallFile(path, &error)) {
        const bundle_detail::ParsedTable parsed = bundle_detail::parsedTable(path.string(), std::move(*text));
        if (parsed.table) {
            table = parsed.table;
            if (!parsed.error.empty())
                Log::write(LogSeverity::Warning, bundle_detail::kLogCategory, file + ": " + parsed.error);
        } else {
            Log::write(LogSeverity::Error, bundle_detail::kLogCategory, file + " ignored: " + parsed.error);
        }
    } else if (!error.empty()) {
        Log::write(LogSeverity::Error, bundle_detail::kLogCategory, file + " ignored: " + error);
    }
    tables_.emplace(std::move(key), table);
    return table;
}

std::shared_ptr<const Bundle::LookupChain> Bundle::lookupChain(std::string_view tableName) const
{
    // The stamp is read before the languages: should they change in between,
    // the chain is kept under the older stamp and made again at the next ask.
    const uint64_t stamp = Locale::preferredLanguagesStamp();
    const bool isDefault = tableName == kDefaultTable;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (isDefault) {
            if (defaultChain_ && defaultChain_->stamp == stamp)
                return defaultChain_;
        } else if (auto it = chains_.find(tableName); it != chains_.end() && it->second->stamp == stamp) {
            return it->second;
        }
    }
    // Built without the lock, since lookupLocalizations() and table() each take mutex_. Tables are
    // not tied to the stamp, so after a language change those already loaded are reused.
    auto chain = std::make_shared<LookupChain>();
    chain->stamp = stamp;
    const std::string name(tableName);
    for (const auto& language : *lookupLocalizations())
        chain->tables.push_back(table(language, name));
    std::lock_guard<std::mutex> lock(mutex_);
    if (isDefault)
        defaultChain_ = chain;
    else
        chains_[name] = chain;
    return chain;
}

// Tries the tables in language order, then value, then the key itself. An entry whose text is
// empty still counts as found. A table name that is not plain skips the tables and goes straight
// to the fallbacks.
std::string Bundle::localizedString(std::string_view key, std::string_view value, std::string_view tableName) const
{
    const std::string_view name = tableName.empty() ? std::string_view(kDefaultTable) : tableName;
    if (isPlainTableName(name)) {
        const auto chain = lookupChain(name);
        for (const auto& strings : chain->tables) {
            auto it = strings->find(key);
            if (it != strings->end())
                return it->second;
        }
    }
    if (!value.empty())
        return std::string(value);
    // The handler is copied under the lock and called outside it, so it may itself use
    // mainBundle() or setMissingKeyHandler() without deadlock, and it stays alive if replaced
    // meanwhile. It runs only when no value was given.
    std::shared_ptr<const MissingKeyHandler> handler;
    {
        auto& g = bundle_detail::globals();
        std::lock_guard<std::mutex> lock(g.mutex);
        handler = g.missingKeyHandler;
    }
    if (handler && !key.empty())
        (*handler)(std::string(key), std::string(name));
    return std::string(key);
}

void Bundle::setMissingKeyHandler(MissingKeyHandler handler)
{
    auto& g = bundle_detail::globals();
    std::lock_guard<std::mutex> lock(g.mutex);
    g.missingKeyHandler = handler ? std::make_shared<const MissingKeyHandler>(std::move(handler)) : nullptr;
}

// Entries that are not strings are left out without failing the table: {"a": "x", "b": 1} gives
// one entry and the error text: not strings: "b". So an error beside a table is a warning, and
// only nullopt means the text was unusable. On full success error is cleared.
std::optional<Bundle::StringTable> Bundle::parseStringsTable(std::string_view text, std::string* error)
{
    Value parsed;
    std::string parseError;
    if (!json::read(text, parsed, &parseError, {.tagged = false}) || !parsed.isDict()) {
        if (error)
            *error = parseError.empty() ? "not a JSON object" : parseError;
        return std::nullopt;
    }
    StringTable table;
    std::string skipped;
    for (const auto& [key, entry] : parsed.dictValue()) {
        if (entry.isString())
            table.emplace(key, entry.stringValue());
        else
            skipped += (skipped.empty() ? "" : ", ") + ("\"" + key + "\"");
    }
    if (error)
        *error = skipped.empty() ? std::string() : "not strings: " + skipped;
    return table;
}

} // namespace ns
