// Gives random message file names to the download place finder. Whatever
// the name, the place is a plain file name directly inside the user's
// Downloads folder, never ".", ".." or hidden, and a refused name falls
// back to the default name rather than to none.
#include "im_bridge/KLNewCommonAPI.h"

#include "FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// A Downloads folder of the fuzz data folder, with a few names taken.
const std::string& downloads()
{
    static const std::string folder = [] {
        std::string path =
            fuzzfiles::folderWithTakenNames("Downloads", {"report.pdf", "report(1).pdf", "download", "a"});
        ::setenv("XDG_DOWNLOAD_DIR", path.c_str(), 1);
        return path;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = downloads();
    const std::string name(reinterpret_cast<const char*>(data), size);

    if (const auto plain = KLNewCommonAPI::plainFileName(name)) {
        check(!plain->empty() && plain->front() != '.');
        check(plain->find_first_of("/\\") == std::string::npos);
        for (const unsigned char c : *plain)
            check(c >= 0x20 && c != 0x7f);
        check(name.size() >= plain->size() && name.compare(name.size() - plain->size(), plain->size(), *plain) == 0);
    }

    const auto path = KLNewCommonAPI::localDownloadPathForFileName(name);
    check(path.has_value());
    check(path->size() > folder.size() + 1 && path->compare(0, folder.size() + 1, folder + "/") == 0);
    const std::string leaf = path->substr(folder.size() + 1);
    check(!leaf.empty() && leaf.front() != '.' && leaf.find_first_of("/\\") == std::string::npos);
    std::error_code ignored;
    check(!std::filesystem::exists(std::filesystem::symlink_status(*path, ignored)));
    if (!KLNewCommonAPI::plainFileName(name))
        check(leaf.rfind(KLNewCommonAPI::kDefaultDownloadName, 0) == 0);
    return 0;
}
