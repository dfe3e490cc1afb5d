#pragma once
// Helpers of the fuzz targets that read outside files through the real
// loaders: a private data folder for the process (in the temporary folder,
// removed at exit), and whole-file writes.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzzfiles {

namespace detail {

// Never destroyed, so that the exit handler still finds it.
inline std::string*& madeFolder()
{
    static std::string* folder = nullptr;
    return folder;
}

inline void removeMadeFolder()
{
    if (std::string* folder = madeFolder()) {
        std::error_code ignored;
        std::filesystem::remove_all(*folder, ignored);
    }
}

} // namespace detail

// A fresh folder of this process, made once and set as the data folder;
// removed with everything in it when the process exits normally. In memory
// where the system offers it: the defaults are written through to disk at
// every change, and a target writes them thousands of times a minute.
inline const std::string& dataFolder()
{
    static const std::string& folder = []() -> const std::string& {
        std::error_code noMemoryFolder;
        const std::filesystem::path memory("/dev/shm");
        const std::filesystem::path base =
            ::access(memory.c_str(), W_OK | X_OK) == 0 && std::filesystem::is_directory(memory, noMemoryFolder)
                ? memory
                : std::filesystem::temp_directory_path();
        std::string templ = base.string() + "/corvane-fuzz-XXXXXX";
        const char* made = ::mkdtemp(templ.data());
        if (!made)
            std::abort();
        ::setenv("CORVANE_DATA_DIR", made, 1);
        detail::madeFolder() = new std::string(made);
        std::atexit(detail::removeMadeFolder);
        return *detail::madeFolder();
    }();
    return folder;
}

// A folder of the data folder where the given names are taken, with a link
// that leads nowhere beside them: a Downloads folder for the download-name
// targets.
inline std::string folderWithTakenNames(const std::string& name, std::initializer_list<const char*> taken)
{
    std::string path = dataFolder() + "/" + name;
    std::filesystem::create_directories(path);
    for (const char* file : taken)
        std::ofstream(path + "/" + file) << "x";
    std::error_code ignored;
    std::filesystem::create_symlink("/nonexistent", path + "/link", ignored);
    return path;
}

inline void writeWholeFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace fuzzfiles
