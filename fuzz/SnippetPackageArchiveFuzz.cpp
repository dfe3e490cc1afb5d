// Feeds arbitrary bytes to the snippet manager as a received package's
// archive (names, links, sizes, bombs). Whatever the bytes, unpacking either
// fails and leaves the folder holding only the archive, or succeeds with the
// package's regular files, each at most 4 MB, and nothing else beside it.
#include "FuzzFiles.h"

#include "chats/composer/KLCodeSnippetUploadDownloadMgr.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <sys/stat.h>

namespace {

void packageCheck(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(fuzzfiles::dataFolder()) / "snippet-package";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directory(folder);
    ::chmod(folder.c_str(), 0700);
    const std::string archive = (folder / "m1.zip").string();
    fuzzfiles::writeWholeFile(archive, std::string_view(reinterpret_cast<const char*>(data), size));

    const std::vector<std::string> names = KLCodeSnippetUploadDownloadMgr::packageFileNames("steps.py");
    const bool unpacked = KLCodeSnippetUploadDownloadMgr::unzipPackage(archive, "steps.py");
    size_t items = 0;
    for (const fs::directory_entry& item : fs::directory_iterator(folder)) {
        ++items;
        const std::string name = item.path().filename().string();
        if (name == "m1.zip")
            continue;
        packageCheck(unpacked);
        packageCheck(std::find(names.begin(), names.end(), name) != names.end());
        packageCheck(item.is_regular_file() && !item.is_symlink());
        packageCheck(item.file_size() <= KLCodeSnippetUploadDownloadMgr::kMaxPackageFile);
    }
    packageCheck(unpacked || items == 1);
    packageCheck(!fs::exists(folder.parent_path() / "escaped._rtf"));
    return 0;
}
