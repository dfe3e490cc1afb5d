#pragma once
// A private folder for one test, removed with everything in it when the test
// ends. Files are made with plain POSIX calls so that tests of the file
// manager do not check it with itself.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace testsupport {

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-tmp-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempFolder()
    {
        if (path_.empty())
            return;
        std::error_code ec;
        // Folders a test made read-only must be writable again to be emptied.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        }
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Writes text to name (relative to the folder) and returns its path.
    std::string write(const std::string& name, const std::string& text) const
    {
        std::string full = *this / name;
        std::ofstream(full, std::ios::binary) << text;
        return full;
    }

    static std::string read(const std::string& path)
    {
        // One read of the whole size: a character at a time is slow under
        // the sanitisers for the large files tests read (shared objects).
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        const std::streamoff size = in ? std::streamoff(in.tellg()) : 0;
        std::string text(size_t(size > 0 ? size : 0), '\0');
        in.seekg(0);
        in.read(text.data(), std::streamsize(text.size()));
        text.resize(size_t(in.gcount()));
        return text;
    }

private:
    std::string path_;
};

} // namespace testsupport
