#pragma once
// A private data directory for one test: made under the run's one (or the
// temporary folder), installed as CORVANE_DATA_DIR while alive, and removed
// with its contents afterwards, when the previous value is put back.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace testsupport {

class FreshDataDir {
public:
    FreshDataDir()
    {
        const char* parent = std::getenv("CORVANE_DATA_DIR");
        hadPrevious_ = parent != nullptr;
        previous_ = parent ? parent : "";
        const std::filesystem::path base = parent ? std::filesystem::path(parent) : std::filesystem::temp_directory_path();
        std::string pattern = (base / "d-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
        if (!path_.empty())
            ::setenv("CORVANE_DATA_DIR", path_.c_str(), 1);
    }
    ~FreshDataDir()
    {
        if (hadPrevious_)
            ::setenv("CORVANE_DATA_DIR", previous_.c_str(), 1);
        else
            ::unsetenv("CORVANE_DATA_DIR");
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    FreshDataDir(const FreshDataDir&) = delete;
    FreshDataDir& operator=(const FreshDataDir&) = delete;

    // Empty when the directory could not be made.
    const std::string& path() const { return path_; }

private:
    bool hadPrevious_ = false;
    std::string previous_;
    std::string path_;
};

} // namespace testsupport
