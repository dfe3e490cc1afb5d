#pragma once
// ns::UserDefaults: small typed settings that survive restarts.
//
// One instance per suite name, shared by every module of the process:
// standardUserDefaults() is the suite named after the main bundle's
// identifier, suite(name) any other. A read looks at the suite's own values
// first, then at the registration domain (registerDefaults), which is shared
// by all suites of the process and never stored.
//
// Each suite is kept in <data>/Preferences/<suite>.json, where <data> is the
// folder named by the environment variable CORVANE_DATA_DIR, else
// $HOME/.local/share/corvane. The file is read when the suite is first used
// and rewritten after changes, atomically (a temporary file in the same
// folder, written, flushed to disk, renamed over the old one), so a failed
// write never replaces the last good file; the value stays in memory, the
// failure is logged, and synchronize() retries and reports it. A change made
// on the main thread is written once for its whole run-loop pass, at the
// pass's end (and at synchronize(), resetForTesting() or the process's
// exit, whichever comes first), so a window that stores ten choices writes
// its file once; a change on another thread is written at once. Reads see
// every change at once either way. A file that
// is not a JSON object of storable values is renamed aside
// ("<suite>.json.damaged-<UTC time>[-n]"), never deleted, the failure is
// logged, and the suite starts empty. When the file cannot be read or moved
// aside, the suite works in memory and does not write over it. The JSON
// encoding is the one of ns/Json.h, so every value type except objects
// round-trips; objects are refused.
//
// Every change of a stored value posts UserDefaultsDidChangeNotification on
// the default notification centre, with the suite as sender, after the
// change is made and outside any lock. Methods are safe to call from any
// thread.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

inline constexpr const char* UserDefaultsDidChangeNotification = "NSUserDefaultsDidChangeNotification";

// The file operations behind a suite's atomic write, replaceable so tests
// can make a write fail part way. The defaults call POSIX.
class UserDefaultsFileOps {
public:
    virtual ~UserDefaultsFileOps();
    // As ::write: bytes written, or -1 with errno set.
    virtual long write(int fd, const void* data, size_t size);
    // As ::fsync and ::rename: 0, or -1 with errno set.
    virtual int fsync(int fd);
    virtual int rename(const char* from, const char* to);
};

class UserDefaults : public Object {
    struct PassKey {};

public:
    // ---- instances ----
    static Ref<UserDefaults> standardUserDefaults();
    // The suite of that name; null when the name cannot name a file (empty,
    // containing "/" or NUL, starting with ".", longer than 200 bytes).
    static Ref<UserDefaults> suite(const std::string& name);
    static bool isValidSuiteName(std::string_view name);
    // Drops every instance, the registration domain and any file-ops
    // override; the next use reads the environment and the files again.
    static void resetForTesting();
    static void setFileOpsForTesting(std::shared_ptr<UserDefaultsFileOps> ops);

    // ---- storage ----
    static std::string dataDirectory();
    static std::string preferencesDirectory();
    // The reader of suite files: true and the values when text is a JSON
    // object in the ns/Json.h encoding; false and why otherwise.
    static bool parseDomain(std::string_view text, Dict& out, std::string* error = nullptr);

    UserDefaults(PassKey, std::string suiteName, std::string path);

    const std::string& suiteName() const { return suiteName_; }
    const std::string& filePath() const { return path_; }

    // ---- registration domain ----
    // Adds (or replaces) fallback values for keys that have no stored value.
    void registerDefaults(const Dict& defaults);

    // ---- reads ----
    // The stored value, else the registered one, else nil.
    Value objectForKey(std::string_view key) const;
    // A string as is; a number as its text ("1" for YES); nullopt otherwise.
    std::optional<std::string> stringForKey(std::string_view key) const;
    // Numbers are true when non-zero. Strings: "YES"/"true" (any case) are
    // true, "NO"/"false" false, others true when their leading integer is
    // non-zero. Anything else, or a missing key, is false.
    bool boolForKey(std::string_view key) const;
    // Numbers (doubles truncated); strings by their leading number; else 0.
    int64_t integerForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    // The value when it has that type; nullopt otherwise.
    std::optional<Array> arrayForKey(std::string_view key) const;
    std::optional<Dict> dictionaryForKey(std::string_view key) const;
    std::optional<Data> dataForKey(std::string_view key) const;
    // An array of strings only; nullopt when any element is not a string.
    std::optional<std::vector<std::string>> stringArrayForKey(std::string_view key) const;
    // Registered values overlaid with stored ones.
    Dict dictionaryRepresentation() const;

    // ---- writes ----
    // Stores value (a nil value removes the key). Returns false, logs and
    // changes nothing when the value cannot be stored (it holds an object or
    // nests too deep). A failed file write still returns true: the value is
    // set in memory and synchronize() reports the write.
    bool setObject(const Value& value, std::string_view key);
    void setBool(bool value, std::string_view key) { setObject(Value(value), key); }
    void setInteger(int64_t value, std::string_view key) { setObject(Value(value), key); }
    void setDouble(double value, std::string_view key) { setObject(Value(value), key); }
    void removeObjectForKey(std::string_view key);
    // Writes any change not written yet (one waiting for the end of the
    // pass, or left by a failed write). True when the file holds every
    // stored value.
    bool synchronize();

private:
    void load();
    // Marks the file out of date and has it written at the end of the main
    // run loop's pass (at once off the main thread).
    void persistSoonLocked();
    // Writes every file a main-thread change left out of date.
    static void writeUnsaved();
    bool persistLocked();
    void postChange();

    const std::string suiteName_;
    const std::string path_;
    mutable std::mutex mutex_;
    Dict values_;
    bool dirty_ = false;
    bool waitsForSave_ = false;  // in the list writeUnsaved() writes
    bool blocked_ = false;  // the file on disk could not be read or moved aside
};

} // namespace ns
