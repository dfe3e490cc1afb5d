/*
 * Keeps each suite's settings in memory and mirrors them to a JSON file. suite() loads an instance
 * once and shares it through a process-wide table; reads try the suite's values_ and then the
 * common registration dictionary. A write changes values_ under the suite's mutex_ and marks it
 * dirty, then either saves at once or queues the suite for writeUnsaved. Locks nest in one order
 * only, a suite's mutex_ before Globals::mutex, so code holding the global one must not take a
 * suite's.
 */
#include "ns/UserDefaults.h"

#include "ns/Bundle.h"
#include "ns/Clock.h"
#include "ns/FileManager.h"
#include "ns/Json.h"
#include "ns/Log.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/Thread.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <atomic>
#include <map>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ns {

namespace defaults_detail {

namespace fs = std::filesystem;

constexpr const char* kLogCategory = "UserDefaults";
constexpr const char* kFallbackSuiteName = "corvane";
// A name of 200 bytes still fits the usual 255-byte file name limit with its additions: the
// temporary name comes to 217 bytes and the longest damaged-file name to 235.
constexpr size_t kMaxSuiteNameLength = 200;

// State shared by the suites of the process. mutex guards the suite table, the file operations,
// the unsaved list, the observer token and the exit flag; registrationMutex guards registration
// alone and is not held together with a suite's mutex_.
struct Globals {
    std::mutex mutex;
    std::map<std::string, Ref<UserDefaults>, std::less<>> suites;
    std::shared_ptr<UserDefaultsFileOps> fileOps;
    std::mutex registrationMutex;
    Dict registration;
    // Suites changed on the main thread since their file was last written,
    // in the order of their first change (under mutex).
    std::vector<Ref<UserDefaults>> unsaved;
    // Set once unsaved holds a suite: the end of every pass reads it.
    std::atomic<bool> anyUnsaved{false};
    // Non-null once the end-of-pass observer has been added, which keeps persistSoonLocked from
    // adding a second one.
    Ref<Object> endOfPassToken;
    bool exitHookInstalled = false;
};

Globals& globals()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static Globals& g = *new Globals;
    return g;
}

// Hands out a shared pointer rather than a reference, so a write in progress keeps its operations
// alive if setFileOpsForTesting swaps them meanwhile. The default is created on demand, also after
// a reset.
std::shared_ptr<UserDefaultsFileOps> fileOps()
{
    auto& g = globals();
    std::lock_guard<std::mutex> lock(g.mutex);
    if (!g.fileOps)
        g.fileOps = std::make_shared<UserDefaultsFileOps>();
    return g.fileOps;
}

std::string errnoText(const char* step, int error)
{
    return std::string(step) + ": " + std::strerror(error);
}

// Same type and value: an int replaced by an equal bool or double still
// changes what is stored.
bool sameStoredValue(const Value& a, const Value& b) { return a.type() == b.type() && a == b; }

// Reads the whole file. ENOENT is reported as an empty optional with *error
// left empty; other failures set *error.
std::optional<std::string> readWholeFile(const std::string& path, std::string* error)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            *error = errnoText("open", errno);
        return std::nullopt;
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        // A read may deliver less than the buffer holds, so only a count of zero ends the loop; a
        // call interrupted by a signal is repeated. An empty file therefore gives an empty string,
        // not nullopt.
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *error = errnoText("read", errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    return text;
}

// Writes bytes to path so that path holds either its old or its new
// contents, whatever fails: a temporary file in the same folder is written,
// flushed and renamed over path, and removed on any failure.
bool writeAtomically(const std::string& path, std::string_view bytes, UserDefaultsFileOps& ops, std::string* error)
{
    fs::path target(path);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        *error = "create folder: " + ec.message();
        return false;
    }
    // For app.json this yields ".app.json.tmp-XXXXXX", whose last six characters mkostemp replaces
    // in place. Staying in the target's folder keeps both names on one file system, which rename
    // needs.
    std::string temp = (target.parent_path() / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = errnoText("create temporary file", errno);
        return false;
    }
    // The error text is built first because close and unlink may overwrite errno.
    auto fail = [&](const char* step) {
        *error = errnoText(step, errno);
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    size_t written = 0;
    while (written < bytes.size()) {
        long n = ops.write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A count of zero sets no errno, so one is supplied for the message; treating it as a
            // failure also keeps the loop from spinning.
            if (n == 0)
                errno = EIO;
            return fail("write");
        }
        written += size_t(n);
    }
    // The data must reach the disk before the rename, or a crash could leave the final name on
    // incomplete contents.
    if (ops.fsync(fd) != 0)
        return fail("fsync");
    // fd is cleared before closing so that fail does not close the descriptor again; its number
    // might by then belong to a file opened by another thread.
    int closing = fd;
    fd = -1;
    if (::close(closing) != 0)
        return fail("close");
    if (ops.rename(temp.c_str(), path.c_str()) != 0)
        return fail("rename");
    // Make the rename itself durable; the data is already safe either way.
    int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failures from here on are ignored, because the rename has already taken effect and path
    // holds the new contents.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Removes the temporary files of writes that were killed midway: named as
// writeAtomically names them, "." + the file's name + ".tmp-" and six
// characters of mkostemp, and no longer anyone's once the suite opens. A
// folder or link of that name is not ours and stays.
void removeLeftoverTemporaries(const std::string& path)
{
    const fs::path target(path);
    const std::string prefix = "." + target.filename().string() + ".tmp-";
    std::error_code ec;
    // If the folder does not exist yet, the error code makes this an end iterator and the loop
    // does nothing.
    for (const auto& entry : fs::directory_iterator(target.parent_path(), ec)) {
        const std::string name = entry.path().filename().string();
        // For app.json the prefix has 14 characters, so only names of exactly 20 can match.
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::error_code removeError;
        // is_regular_file follows links, so the separate symlink test is what keeps a link to a
        // regular file from being removed.
        if (entry.is_regular_file(removeError) && !entry.is_symlink(removeError)
            && fs::remove(entry.path(), removeError))
            Log::write(LogSeverity::Warning, kLogCategory,
                       "removed " + entry.path().string() + ", left by an unfinished write");
    }
}

std::string utcStamp(double seconds)
{
    // Rounds down rather than toward zero, so -0.5 belongs to the second before the epoch. A time
    // of 0 gives "19700101T000000Z".
    std::time_t t = std::time_t(std::floor(seconds));
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &tm);
    return buffer;
}

// Renames a damaged file to a name nothing else uses; the new name, or
// nullopt (and *error) when it could not be moved.
std::optional<std::string> moveAside(const std::string& path, std::string* error)
{
    const std::string base = path + ".damaged-" + utcStamp(Clock::current().now());
    for (int n = 1; n < 10000; ++n) {
        // The first try has no number; a second damaged file within the same second gets "-2", and
        // so on up to "-9999".
        std::string candidate = n == 1 ? base : base + "-" + std::to_string(n);
        std::error_code ec;
        // rename would silently replace an existing file, so only a name reported as not found is
        // used. The link itself is examined, so a dangling link counts as taken, as does a name
        // whose status cannot be read.
        if (fs::symlink_status(candidate, ec).type() != fs::file_type::not_found)
            continue;
        if (::rename(path.c_str(), candidate.c_str()) != 0) {
            *error = errnoText("rename", errno);
            return std::nullopt;
        }
        return candidate;
    }
    *error = "no free name to move it to";
    return std::nullopt;
}

} // namespace defaults_detail

// ---- file operations ----

UserDefaultsFileOps::~UserDefaultsFileOps() = default;
long UserDefaultsFileOps::write(int fd, const void* data, size_t size) { return long(::write(fd, data, size)); }
int UserDefaultsFileOps::fsync(int fd) { return ::fsync(fd); }
int UserDefaultsFileOps::rename(const char* from, const char* to) { return ::rename(from, to); }

// ---- instances ----

Ref<UserDefaults> UserDefaults::standardUserDefaults()
{
    std::string name = Bundle::mainBundle()->bundleIdentifier();
    // An empty or otherwise unusable identifier falls back to a fixed name that passes the same
    // check, so suite() does not return null here.
    if (!isValidSuiteName(name))
        name = defaults_detail::kFallbackSuiteName;
    return suite(name);
}

Ref<UserDefaults> UserDefaults::suite(const std::string& name)
{
    if (!isValidSuiteName(name))
        return nullptr;
    auto& g = defaults_detail::globals();
    {
        std::lock_guard<std::mutex> lock(g.mutex);
        auto it = g.suites.find(name);
        if (it != g.suites.end())
            return it->second;
    }
    // Read the file outside the lock (it may log); the first instance to be
    // registered wins if two threads race.
    auto created = make<UserDefaults>(PassKey{}, name, preferencesDirectory() + "/" + name + ".json");
    created->load();
    std::lock_guard<std::mutex> lock(g.mutex);
    // emplace leaves an existing entry alone, so the thread that loses the race drops its own copy
    // and returns the registered instance. Both callers then share one values_ and one mutex_.
    return g.suites.emplace(name, created).first->second;
}

bool UserDefaults::isValidSuiteName(std::string_view name)
{
    // Refusing "/" keeps the file inside the preferences folder, and refusing a leading "." keeps
    // suite files apart from the hidden temporary files.
    return !name.empty() && name.size() <= defaults_detail::kMaxSuiteNameLength && name.front() != '.'
        && name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

void UserDefaults::resetForTesting()
{
    // What a process writes at its exit reaches the files before the next
    // use reads them again.
    writeUnsaved();
    auto& g = defaults_detail::globals();
    {
        std::lock_guard<std::mutex> lock(g.mutex);
        // Callers that still hold a suite keep a working object, but the next suite() call builds
        // a separate instance from the file.
        g.suites.clear();
        // Cleared after writeUnsaved has run, so pending changes still pass through a test's
        // replacement.
        g.fileOps.reset();
    }
    std::lock_guard<std::mutex> lock(g.registrationMutex);
    g.registration.clear();
}

void UserDefaults::setFileOpsForTesting(std::shared_ptr<UserDefaultsFileOps> ops)
{
    auto& g = defaults_detail::globals();
    std::lock_guard<std::mutex> lock(g.mutex);
    g.fileOps = std::move(ops);
}

// ---- storage ----

std::string UserDefaults::dataDirectory()
{
    return FileManager::dataDirectory();
}

std::string UserDefaults::preferencesDirectory() { return dataDirectory() + "/Preferences"; }

bool UserDefaults::parseDomain(std::string_view text, Dict& out, std::string* error)
{
    Value parsed;
    std::string why;
    if (!json::read(text, parsed, &why)) {
        if (error)
            *error = why;
        return false;
    }
    if (!parsed.isDict()) {
        if (error)
            *error = "not a JSON object";
        return false;
    }
    // out is assigned only after both checks pass; on failure the caller's dictionary is
    // unchanged.
    out = parsed.dictValue();
    return true;
}

UserDefaults::UserDefaults(PassKey, std::string suiteName, std::string path)
    : suiteName_(std::move(suiteName)), path_(std::move(path))
{
}

// Runs from suite() before the instance is in the shared table, so no other thread can see it and
// values_ is filled without taking mutex_.
void UserDefaults::load()
{
    defaults_detail::removeLeftoverTemporaries(path_);
    std::string error;
    auto text = defaults_detail::readWholeFile(path_, &error);
    if (!text) {
        // An empty error means the file does not exist: the suite starts empty and its first save
        // creates the file.
        if (!error.empty()) {
            // The file may hold good settings that merely could not be read now, so persistLocked
            // must refuse to replace it.
            blocked_ = true;
            Log::write(LogSeverity::Error, defaults_detail::kLogCategory,
                       path_ + " could not be read (" + error + "); the suite \"" + suiteName_
                           + "\" starts empty and will not be saved");
        }
        return;
    }
    Dict values;
    if (parseDomain(*text, values, &error)) {
        values_ = std::move(values);
        return;
    }
    std::string moveError;
    // Once the damaged file is out of the way blocked_ stays false, so later saves create a fresh
    // file at path_.
    if (auto aside = defaults_detail::moveAside(path_, &moveError)) {
        Log::write(LogSeverity::Error, defaults_detail::kLogCategory,
                   path_ + " is damaged (" + error + "); moved to " + *aside + " and starting empty");
        return;
    }
    blocked_ = true;
    Log::write(LogSeverity::Error, defaults_detail::kLogCategory,
               path_ + " is damaged (" + error + ") and could not be moved aside (" + moveError
                   + "); the suite starts empty and will not be saved");
}

// ---- registration domain ----

void UserDefaults::registerDefaults(const Dict& defaults)
{
    auto& g = defaults_detail::globals();
    std::lock_guard<std::mutex> lock(g.registrationMutex);
    for (const auto& [key, value] : defaults)
        g.registration.insert_or_assign(key, value);
}

// ---- reads ----

Value UserDefaults::objectForKey(std::string_view key) const
{
    {
        // The inner scope releases mutex_ before the registration lock is taken, so the two are
        // not held together.
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = values_.find(key);
        if (it != values_.end())
            return it->second;
    }
    auto& g = defaults_detail::globals();
    std::lock_guard<std::mutex> lock(g.registrationMutex);
    return valueFor(g.registration, key);
}

std::optional<std::string> UserDefaults::stringForKey(std::string_view key) const
{
    Value v = objectForKey(key);
    if (v.isString() || v.isNumber())
        return v.toString();
    return std::nullopt;
}

bool UserDefaults::boolForKey(std::string_view key) const
{
    Value v = objectForKey(key);
    if (v.isNumber())
        return v.toBool();
    if (!v.isString())
        return false;
    std::string lower = v.stringValue();
    // The cast matters for bytes above 127: tolower is undefined for negative values other than
    // EOF, and char may be signed.
    for (char& c : lower)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "yes" || lower == "true")
        return true;
    if (lower == "no" || lower == "false")
        return false;
    return v.toInt64() != 0;
}

int64_t UserDefaults::integerForKey(std::string_view key) const
{
    Value v = objectForKey(key);
    return v.isNumber() || v.isString() ? v.toInt64() : 0;
}

double UserDefaults::doubleForKey(std::string_view key) const
{
    Value v = objectForKey(key);
    return v.isNumber() || v.isString() ? v.toDouble() : 0;
}

std::optional<Array> UserDefaults::arrayForKey(std::string_view key) const
{
    Value v = objectForKey(key);
    return v.isArray() ? std::optional<Array>(v.arrayValue()) : std::nullopt;
}

std::optional<Dict> UserDefaults::dictionaryForKey(std::string_view key) const
{
    Value v = objectForKey(key);
    return v.isDict() ? std::optional<Dict>(v.dictValue()) : std::nullopt;
}

std::optional<Data> UserDefaults::dataForKey(std::string_view key) const
{
    Value v = objectForKey(key);
    return v.isData() ? std::optional<Data>(v.dataValue()) : std::nullopt;
}

std::optional<std::vector<std::string>> UserDefaults::stringArrayForKey(std::string_view key) const
{
    Value v = objectForKey(key);
    if (!v.isArray())
        return std::nullopt;
    std::vector<std::string> strings;
    // One element of another type rejects the whole array, so ["a", 1] gives nullopt, while an
    // empty array gives an empty vector.
    for (const Value& element : v.arrayValue()) {
        if (!element.isString())
            return std::nullopt;
        strings.push_back(element.stringValue());
    }
    return strings;
}

// Registered {a:1, b:2} with stored {b:3, c:4} gives {a:1, b:3, c:4}. The two locks are taken one
// after the other, so a change by another thread between them may show in only one half.
Dict UserDefaults::dictionaryRepresentation() const
{
    Dict result;
    {
        auto& g = defaults_detail::globals();
        std::lock_guard<std::mutex> lock(g.registrationMutex);
        result = g.registration;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& [key, value] : values_)
        result.insert_or_assign(key, value);
    return result;
}

// ---- writes ----

bool UserDefaults::setObject(const Value& value, std::string_view key)
{
    if (value.isNil()) {
        removeObjectForKey(key);
        return true;
    }
    std::string scratch;
    std::string error;
    // A trial encoding whose text is thrown away. Since persistLocked encodes the whole
    // dictionary, a single value that cannot be encoded would make later saves of the entire suite
    // fail, so it is turned away before values_ is touched.
    if (!json::write(value, scratch, &error, {.pretty = false})) {
        Log::write(LogSeverity::Error, defaults_detail::kLogCategory,
                   "\"" + std::string(key) + "\" not stored in \"" + suiteName_ + "\": " + error);
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = values_.find(key);
        // Storing what is already there neither writes the file nor posts a notification. Types
        // count, so replacing the integer 1 with true is a change.
        if (it != values_.end() && defaults_detail::sameStoredValue(it->second, value))
            return true;
        values_.insert_or_assign(std::string(key), value);
        persistSoonLocked();
    }
    // Posted after the block above has released mutex_; an observer reading this suite would
    // otherwise block on a mutex its own thread holds.
    postChange();
    return true;
}

void UserDefaults::removeObjectForKey(std::string_view key)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = values_.find(key);
        // Removing a key without a stored value is silent. A registered fallback for the key is
        // untouched, so reads may still return a value after a removal.
        if (it == values_.end())
            return;
        values_.erase(it);
        persistSoonLocked();
    }
    postChange();
}

bool UserDefaults::synchronize()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A suite with nothing pending returns true without touching the disk. A suite saved here may
    // still be queued; writeUnsaved then finds dirty_ false and skips the write.
    return !dirty_ || persistLocked();
}

// The caller must hold mutex_, which guards dirty_, waitsForSave_ and the values being saved.
void UserDefaults::persistSoonLocked()
{
    dirty_ = true;
    // Another thread's change has no end of pass to wait for.
    if (!Thread::isMainThread()) {
        // The result can be dropped because a failed save is logged and leaves dirty_ set for
        // synchronize() to retry.
        persistLocked();
        return;
    }
    auto& g = defaults_detail::globals();
    std::lock_guard<std::mutex> lock(g.mutex);
    // Queues the suite once however many changes a pass makes. The strong reference in the list
    // keeps it alive until it has been written.
    if (!waitsForSave_) {
        waitsForSave_ = true;
        g.unsaved.push_back(std::static_pointer_cast<UserDefaults>(self()));
    }
    g.anyUnsaved.store(true, std::memory_order_release);
    if (!g.endOfPassToken) {
        // Before the display cycle's flush (1000); a change made while
        // drawing waits for the next pass or the exit.
        g.endOfPassToken = RunLoop::main().addObserver(
            RunLoopActivity::EndOfPass, [](RunLoopActivity) { writeUnsaved(); }, 900);
    }
    if (!g.exitHookInstalled) {
        // Registered after the statics the write uses, so it runs before
        // they go.
        g.exitHookInstalled = true;
        std::atexit([] { writeUnsaved(); });
    }
}

void UserDefaults::writeUnsaved()
{
    auto& g = defaults_detail::globals();
    if (!g.anyUnsaved.load(std::memory_order_acquire))
        return;
    std::vector<Ref<UserDefaults>> unsaved;
    {
        // The list is swapped out so that this lock is released before a suite's mutex_ is taken.
        // Holding it through the loop would reverse the order used in persistSoonLocked, and
        // persistLocked itself needs it through fileOps().
        std::lock_guard<std::mutex> lock(g.mutex);
        unsaved.swap(g.unsaved);
        g.anyUnsaved.store(false, std::memory_order_release);
    }
    for (const auto& suite : unsaved) {
        std::lock_guard<std::mutex> lock(suite->mutex_);
        // Cleared whether or not the write succeeds. After a failure the suite is not queued again
        // by itself; the next main-thread change queues it, or synchronize() retries.
        suite->waitsForSave_ = false;
        if (suite->dirty_)
            suite->persistLocked();
    }
}

// Writes the suite's whole dictionary, not just the changed keys. The caller must hold mutex_,
// which stays held through the disk write, so other threads using this suite wait for it.
bool UserDefaults::persistLocked()
{
    // Set before anything can fail, so each early return leaves the suite marked as unsaved.
    dirty_ = true;
    // No message here, since load() logged the reason when it set the flag.
    if (blocked_)
        return false;
    std::string text;
    std::string error;
    // The encoding comes first, so a failure there leaves the disk untouched.
    if (!json::write(Value(values_), text, &error)
        || !defaults_detail::writeAtomically(path_, text, *defaults_detail::fileOps(), &error)) {
        Log::write(LogSeverity::Error, defaults_detail::kLogCategory, path_ + " not saved: " + error);
        return false;
    }
    dirty_ = false;
    return true;
}

// Must be called without mutex_ held, as observers may call back into the suite.
void UserDefaults::postChange()
{
    NotificationCenter::defaultCenter().postNotificationName(UserDefaultsDidChangeNotification, this);
}

} // namespace ns
