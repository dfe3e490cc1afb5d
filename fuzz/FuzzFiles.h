#pragma once
// Helpers of the fuzz targets that read outside files through the real
// loaders: a private data folder for the process, and whole-file writes.

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzzfiles {

// A fresh folder of this process, made once and set as the data folder.
inline const std::string& dataFolder()
{
    static const std::string folder = [] {
        std::string templ = "/tmp/corvane-fuzz-XXXXXX";
        const char* made = ::mkdtemp(templ.data());
        if (!made)
            std::abort();
        ::setenv("CORVANE_DATA_DIR", made, 1);
        return std::string(made);
    }();
    return folder;
}

inline void writeWholeFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace fuzzfiles
