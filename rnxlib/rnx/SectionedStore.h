#pragma once
// A key/value store with named sections and a global area, kept in one JSON
// file of the data directory. Every write goes to disk at once, atomically
// (temporary file, fsync, rename); a write that cannot be stored is undone
// and reported as failed. A file that cannot be read as a store is renamed
// aside ("<file>.damaged-<time>") and logged, and the store starts empty; if
// it cannot even be moved aside, the store refuses writes so the file is
// never overwritten. Entries of types the store does not use are kept as
// they are.
//
// Loaded on first use; Reload() forgets the memory copy so the next use reads
// the file again (from the data directory in force at that moment).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Json {
class Value;
}

namespace Rnx {

class CSectionedStore {
public:
    // The file name within the data directory.
    explicit CSectionedStore(std::string fileName);
    ~CSectionedStore();
    CSectionedStore(const CSectionedStore&) = delete;
    CSectionedStore& operator=(const CSectionedStore&) = delete;

    // A null section means the global area. Empty keys and empty section
    // names never match and are never written.
    bool GetString(const char* section, const std::string& key, std::string& value);
    // Integers in the 32-bit range (JSON booleans count as 0 and 1).
    bool GetInt(const char* section, const std::string& key, int32_t& value);
    bool Has(const char* section, const std::string& key);

    bool SetString(const char* section, const std::string& key, const std::string& value);
    bool SetInt(const char* section, const std::string& key, int32_t value);
    bool Remove(const char* section, const std::string& key);

    void Reload();
    // Where the file lives; empty when there is no data directory.
    std::string FilePath() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace Rnx
