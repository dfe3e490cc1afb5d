#pragma once
// ns::DownloadStorage: where a download's bytes go on their way to disk.
//
// A download never writes its destination directly. create() opens a
// temporary file beside the destination (same folder, so the final rename
// stays on one volume); the bytes go there; commit() syncs it and renames it
// into place, and discard() removes it. So a transfer that fails or is
// cancelled part-way leaves nothing at the destination, and a reader of the
// destination only ever sees a complete file.
//
// shared() is the process's storage: the POSIX one unless a test installs a
// twin (for a full disk or a refused folder) with setShared().

#include "ns/Error.h"
#include "ns/Object.h"

#include <cstddef>
#include <memory>
#include <string>

namespace ns {

class DownloadFile {
public:
    virtual ~DownloadFile() = default;
    // Appends bytes; false (with the system's error) when they could not all
    // be written.
    virtual bool write(const char* bytes, size_t length, Error* error) = 0;
    // Makes the written bytes the destination. Without allowOverwrite an
    // existing destination is an error (EEXIST) and is left alone.
    virtual bool commit(Error* error) = 0;
    // Removes the temporary file; commit and write do nothing afterwards.
    virtual void discard() = 0;
    // The temporary file's path (empty once committed or discarded).
    virtual std::string temporaryPath() const = 0;
};

class DownloadStorage : public Object {
public:
    static Ref<DownloadStorage> shared();
    // Null puts the POSIX storage back.
    static void setShared(Ref<DownloadStorage> storage);
    static Ref<DownloadStorage> makePosix();

    // Opens a temporary file for destination; null with the error when the
    // folder is missing or cannot be written.
    virtual std::unique_ptr<DownloadFile> create(const std::string& destination, bool allowOverwrite, Error* error) = 0;
};

} // namespace ns
