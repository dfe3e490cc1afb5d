#pragma once
// Helpers of the fuzz targets that read outside files through the real
// loaders: a private data folder for the process (in the temporary folder,
// removed at exit), and whole-file writes.

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
// removed with everything in it when the process exits normally.
inline const std::string& dataFolder()
{
    static const std::string& folder = []() -> const std::string& {
        std::string templ = std::filesystem::temp_directory_path().string() + "/corvane-fuzz-XXXXXX";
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

inline void writeWholeFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace fuzzfiles
