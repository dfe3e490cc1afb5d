#pragma once
// ns::FileWrapper: a regular file held in memory, as attachments carry
// them: its contents, the name it prefers when written out, the name it
// was last known by and, when it was read from disk, the full path it came
// from. Reading takes regular files only (a link is followed to its file,
// a folder or device is refused) and at most 256 MB; nothing is written
// back to the path.

#include "ns/Object.h"
#include "ns/Value.h"

#include <string>

namespace ns {

class FileWrapper : public Object {
public:
    // A wrapper of contents that never lived on disk.
    static Ref<FileWrapper> regularFile(Data contents, std::string preferredFilename = {});
    // Reads the file at path; null, with the reason, when it is not a
    // readable regular file within the limit.
    static Ref<FileWrapper> fromPath(const std::string& path, std::string* error = nullptr);

    const Data& regularFileContents() const { return contents_; }
    // The name to write the file under, as given: whoever writes it out
    // confines it to its folder.
    const std::string& preferredFilename() const { return preferredFilename_; }
    void setPreferredFilename(std::string name) { preferredFilename_ = std::move(name); }
    // The name the file was last known by; the preferred name until one is
    // read from disk.
    const std::string& filename() const { return filename_.empty() ? preferredFilename_ : filename_; }
    void setFilename(std::string name) { filename_ = std::move(name); }
    // The full path it was read from; empty for contents made in memory.
    const std::string& path() const { return path_; }

    bool isRegularFile() const { return true; }

private:
    Data contents_;
    std::string preferredFilename_;
    std::string filename_;
    std::string path_;
};

} // namespace ns
