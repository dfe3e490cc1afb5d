/*
 * Stores strings and integers in one JSON file, split into a global area and named sections. The
 * file is loaded on first use into a tree that answers all reads; each change edits the tree,
 * rewrites the whole file and is undone if the write fails. Public operations that touch the tree
 * take the mutex, and the Impl methods rely on it being held, so they must not lock it again.
 * Without a data directory the store works in memory only.
 */
#include "rnx/SectionedStore.h"

#include "rnx/AppInfo.h"

#include "ns/Log.h"

#include <json/json.h>

#include <cerrno>
#include <exception>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace Rnx {

namespace {

constexpr const char* kStoreLogCategory = "rnxlib";
constexpr const char* kStoreGlobalKey = "global";
constexpr const char* kStoreSectionsKey = "sections";
constexpr int kStoreFormatVersion = 1;

// Accepts a document whose areas are missing or null, so {} is valid, but {"sections":{"a":1}} is
// not, because each section must be an object. The later member lookups depend on this shape. The
// version number is not examined.
bool storeShapeIsValid(const Json::Value& root)
{
    if (!root.isObject())
        return false;
    const Json::Value& global = root[kStoreGlobalKey];
    if (!global.isNull() && !global.isObject())
        return false;
    const Json::Value& sections = root[kStoreSectionsKey];
    if (sections.isNull())
        return true;
    if (!sections.isObject())
        return false;
    for (const auto& name : sections.getMemberNames()) {
        if (!sections[name].isObject())
            return false;
    }
    return true;
}

// Writes the whole text to a temporary file beside path, flushes it to disk
// and renames it over path, so readers see either the old or the new file.
bool storeWriteAtomically(const std::string& path, const std::string& text, std::string& error)
{
    const std::filesystem::path target(path);
    std::error_code ec;
    // The error code is not checked: if the directory could not be made, mkstemp fails next and
    // reports the reason.
    std::filesystem::create_directories(target.parent_path(), ec);
    // The temporary file must share the target's directory, since rename cannot replace a file
    // across file systems. mkstemp overwrites the six X characters in place, so temp then holds
    // the real name used by the later unlink and rename.
    std::string temp = path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = std::string("cannot create a temporary file: ") + std::strerror(errno);
        return false;
    }
    size_t written = 0;
    while (written < text.size()) {
        // write may accept fewer bytes than asked, so the loop continues from the count already
        // written; an interrupted call is simply repeated.
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = std::string("cannot write: ") + std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return false;
        }
        written += size_t(n);
    }
    // The data must reach the disk before the rename; otherwise a power loss could leave the final
    // name pointing at incomplete contents.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        error = std::string("cannot flush: ") + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = std::string("cannot rename: ") + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // Flushing the directory makes the rename itself durable. This is best effort: the new file is
    // already in place, so a failure here does not fail the write.
    const int dirFd = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// The whole file; false, with errno set, when it cannot be read.
bool storeReadFile(const std::string& path, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    text.clear();
    char chunk[16384];
    while (true) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // close may overwrite errno, and the caller builds its log message from it.
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return false;
        }
        if (n == 0)
            break;
        text.append(chunk, size_t(n));
    }
    ::close(fd);
    return true;
}

// Removes the temporary files of writes that were killed midway: they are
// "<file>.tmp-" and six characters of mkstemp, and no longer anyone's.
void storeRemoveLeftoverTemporaries(const std::string& path)
{
    const std::filesystem::path target(path);
    const std::string prefix = target.filename().string() + ".tmp-";
    std::error_code ec;
    // With the error code overload, a directory that is missing or cannot be opened yields an
    // empty range, so the loop does nothing instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        // Both the length and the prefix must match: for "s.json", "s.json.tmp-Ab12Cd" qualifies
        // but "s.json.tmp-Ab12Cd.bak" is left alone.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::error_code removeError;
        if (entry.is_regular_file(removeError) && std::filesystem::remove(entry.path(), removeError))
            ns::Log::write(ns::LogSeverity::Warning, kStoreLogCategory,
                           "removed " + entry.path().string() + ", left by an unfinished write");
    }
}

// A name beside path that no file has yet.
std::string storeDamagedName(const std::string& path)
{
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &parts);
    std::string base = path + ".damaged-" + stamp;
    std::string candidate = base;
    // The stamp, in UTC, has a resolution of one second, so a second damaged file within that
    // second gets "-1", the next "-2", and earlier copies are kept.
    for (int n = 1; std::filesystem::exists(candidate); ++n)
        candidate = base + "-" + std::to_string(n);
    return candidate;
}

} // namespace

struct CSectionedStore::Impl {
    std::string fileName;
    std::mutex mutex;
    bool loaded = false;
    // False after a load that found a file it could neither use nor move aside; apply then refuses
    // every change, while reads see an empty store.
    bool writable = true;
    bool warnedNoDirectory = false;
    // Set by ensureLoaded; empty means there is no data directory and nothing is written to disk.
    std::string path;
    Json::Value root{Json::objectValue};

    void ensureLoaded();
    bool persist();
    const Json::Value* area(const char* section) const;
    Json::Value* areaForWrite(const char* section);
    bool apply(const char* section, const std::string& key, const std::function<void(Json::Value&)>& change);
};

// Brings root, path and writable to a known state once, and does nothing on later calls until
// Reload clears loaded. Every outcome leaves root an object: the parsed file, or an empty one when
// the file is absent, unreadable or damaged.
void CSectionedStore::Impl::ensureLoaded()
{
    if (loaded)
        return;
    // Set before the work, so a failed load is not retried, or logged again, on each access.
    loaded = true;
    writable = true;
    root = Json::Value(Json::objectValue);
    const std::string dir = GetDataDirectory();
    path = dir.empty() ? std::string() : (std::filesystem::path(dir) / fileName).string();
    if (path.empty())
        return;
    storeRemoveLeftoverTemporaries(path);
    std::error_code ec;
    // No file yet is the normal first run: the store is empty and writable, and the first change
    // creates the file.
    if (!std::filesystem::exists(path, ec))
        return;

    // A file that cannot be read (no permission, no descriptors left) may
    // well be intact: it is kept, and the store refuses writes rather than
    // replace what it could not see.
    std::string text;
    if (!storeReadFile(path, text)) {
        writable = false;
        ns::Log::write(ns::LogSeverity::Error, kStoreLogCategory,
                       "cannot read the store file " + path + " (" + std::strerror(errno) +
                           "); the store is read-only for this session");
        return;
    }
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // Text after the JSON document, or a key given twice, counts as damage instead of being
    // silently dropped.
    builder["failIfExtra"] = true;
    builder["rejectDupKeys"] = true;
    Json::Value parsed;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // The reader throws, rather than failing, on text nested past its depth
    // limit: such a file is damaged like any other.
    bool parsedWell = false;
    try {
        parsedWell = reader->parse(text.data(), text.data() + text.size(), &parsed, &errors);
    } catch (const std::exception&) {
        parsedWell = false;
    }
    if (parsedWell && storeShapeIsValid(parsed)) {
        root = std::move(parsed);
        return;
    }

    // Once the damaged file is moved away, its name is free, so writable stays true and the next
    // change creates a fresh file.
    const std::string aside = storeDamagedName(path);
    if (::rename(path.c_str(), aside.c_str()) == 0) {
        ns::Log::write(ns::LogSeverity::Warning, kStoreLogCategory,
                       "store file " + path + " is damaged; kept as " + aside + ", starting empty");
        return;
    }
    // The damaged file still occupies path, and a write would replace it, so changes are refused.
    writable = false;
    ns::Log::write(ns::LogSeverity::Error, kStoreLogCategory,
                   "store file " + path + " is damaged and cannot be moved aside (" + std::strerror(errno) +
                       "); the store is read-only for this session");
}

bool CSectionedStore::Impl::persist()
{
    if (path.empty()) {
        if (!warnedNoDirectory) {
            warnedNoDirectory = true;
            ns::Log::write(ns::LogSeverity::Warning, kStoreLogCategory,
                           "no data directory; " + fileName + " is kept in memory only");
        }
        // Success, although nothing was written: a false here would make apply undo the change,
        // and the memory-only store could never hold a value.
        return true;
    }
    root["version"] = kStoreFormatVersion;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "  ";
    std::string error;
    if (storeWriteAtomically(path, Json::writeString(writer, root) + "\n", error))
        return true;
    ns::Log::write(ns::LogSeverity::Error, kStoreLogCategory, "cannot save " + path + ": " + error);
    return false;
}

// Finds the object holding a section's keys: null selects the global area, while an empty name
// selects nothing. It uses find, which never inserts, so reading an unknown section leaves the
// tree as it was. The pointer leads into root and is valid only until root is changed or replaced.
const Json::Value* CSectionedStore::Impl::area(const char* section) const
{
    if (!section) {
        const Json::Value* global = root.find(kStoreGlobalKey, kStoreGlobalKey + std::strlen(kStoreGlobalKey));
        return global && global->isObject() ? global : nullptr;
    }
    if (!*section)
        return nullptr;
    const Json::Value* sections =
        root.find(kStoreSectionsKey, kStoreSectionsKey + std::strlen(kStoreSectionsKey));
    if (!sections || !sections->isObject())
        return nullptr;
    const Json::Value* found = sections->find(section, section + std::strlen(section));
    return found && found->isObject() ? found : nullptr;
}

Json::Value* CSectionedStore::Impl::areaForWrite(const char* section)
{
    if (!section)
        return &root[kStoreGlobalKey];
    if (!*section)
        return nullptr;
    // Unlike area, this creates what is missing. A new section starts as a null value and becomes
    // an object when the change assigns its first key.
    return &root[kStoreSectionsKey][section];
}

// Applies change to the area and keeps it only when it reached the disk.
bool CSectionedStore::Impl::apply(const char* section, const std::string& key,
                                  const std::function<void(Json::Value&)>& change)
{
    // Tested before loading, so an invalid name or key costs no file access.
    if (key.empty() || (section && !*section))
        return false;
    ensureLoaded();
    if (!writable)
        return false;
    // A copy of the whole tree, needed because areaForWrite may add sections and persist sets the
    // version; restoring it undoes those along with the change. The cost of each change therefore
    // grows with the size of the store.
    Json::Value previous = root;
    Json::Value* a = areaForWrite(section);
    if (!a)
        return false;
    change(*a);
    if (persist())
        return true;
    root = std::move(previous);
    return false;
}

CSectionedStore::CSectionedStore(std::string fileName) : m_impl(std::make_unique<Impl>())
{
    // Only the name is recorded; the data directory is first looked up when the store is used.
    m_impl->fileName = std::move(fileName);
}

CSectionedStore::~CSectionedStore() = default;

bool CSectionedStore::GetString(const char* section, const std::string& key, std::string& value)
{
    if (key.empty())
        return false;
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->ensureLoaded();
    const Json::Value* a = m_impl->area(section);
    const Json::Value* v = a ? a->find(key.data(), key.data() + key.size()) : nullptr;
    // Numbers and booleans are not converted to text; they answer false and leave value untouched.
    if (!v || !v->isString())
        return false;
    value = v->asString();
    return true;
}

bool CSectionedStore::GetInt(const char* section, const std::string& key, int32_t& value)
{
    if (key.empty())
        return false;
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->ensureLoaded();
    const Json::Value* a = m_impl->area(section);
    const Json::Value* v = a ? a->find(key.data(), key.data() + key.size()) : nullptr;
    if (!v)
        return false;
    // Booleans are handled first because isInt is false for them; true reads as 1.
    if (v->isBool()) {
        value = v->asBool() ? 1 : 0;
        return true;
    }
    // Also rejects numbers outside the 32-bit range: 2147483647 is returned, 2147483648 answers
    // false.
    if (!v->isInt())
        return false;
    value = v->asInt();
    return true;
}

bool CSectionedStore::Has(const char* section, const std::string& key)
{
    if (key.empty())
        return false;
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->ensureLoaded();
    const Json::Value* a = m_impl->area(section);
    // A value of any type counts, so Has can be true where both GetString and GetInt answer false.
    return a && a->find(key.data(), key.data() + key.size()) != nullptr;
}

bool CSectionedStore::SetString(const char* section, const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // The assignment replaces an existing value whatever its type, so a key can turn from integer
    // to string.
    return m_impl->apply(section, key, [&](Json::Value& a) { a[key] = value; });
}

bool CSectionedStore::SetInt(const char* section, const std::string& key, int32_t value)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    return m_impl->apply(section, key, [&](Json::Value& a) { a[key] = Json::Int(value); });
}

bool CSectionedStore::Remove(const char* section, const std::string& key)
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->ensureLoaded();
    const Json::Value* a = m_impl->area(section);
    // Removing an absent key answers false without rewriting the file or creating the section.
    if (!a || !a->find(key.data(), key.data() + key.size()))
        return false;
    // Removing the last key leaves the section behind as an empty object. If the save fails, the
    // key is back and the answer is false.
    return m_impl->apply(section, key, [&](Json::Value& w) { w.removeMember(key); });
}

// Only forgets the loaded state; the next access reads the file again and works out path and
// writable anew, so a store that had become read-only can recover. In a memory-only store, the
// values are lost.
void CSectionedStore::Reload()
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    m_impl->loaded = false;
    m_impl->warnedNoDirectory = false;
    m_impl->root = Json::Value(Json::objectValue);
}

std::string CSectionedStore::FilePath() const
{
    std::lock_guard<std::mutex> lock(m_impl->mutex);
    // After loading, this is the path actually in use, even if the data directory has changed
    // since. Before that, the path is worked out without triggering a load.
    if (m_impl->loaded)
        return m_impl->path;
    const std::string dir = GetDataDirectory();
    return dir.empty() ? std::string() : (std::filesystem::path(dir) / m_impl->fileName).string();
}

} // namespace Rnx
