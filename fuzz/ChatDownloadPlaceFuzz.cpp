// Gives random sender file names to the meeting chat's download place
// builder. Whatever the name, the place claimed lies directly inside the
// Downloads folder, was free before (the builder made it, empty), is never
// ".", ".." or a path that climbs out, and a name that cleans to nothing
// gets no place at all.
#include "KCommonUI/KLDownloadNames.h"

#include "FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

const std::string& downloads()
{
    static const std::string folder =
        fuzzfiles::folderWithTakenNames("ChatDownloads", {"a.pdf", "a(1).pdf", "notes", "x"});
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = downloads();
    const std::string sent(reinterpret_cast<const char*>(data), size);
    const auto name = kl_download_names::sanitizedFileName(sent);
    if (!name)
        return 0;
    check(!name->empty() && *name != "." && *name != "..");
    check(name->find_first_of("/\\") == std::string::npos);
    for (const unsigned char c : *name)
        check(c >= 0x20 && c != 0x7f);
    std::string chosen;
    const auto path = kl_download_names::claimFreePlace(folder, *name, &chosen);
    if (!path)
        return 0;  // a name the file system refuses (too long)
    check(kl_download_names::isDirectlyInside(*path, folder));
    check(*path == folder + "/" + chosen);
    std::error_code error;
    check(std::filesystem::is_regular_file(std::filesystem::symlink_status(*path, error)));
    check(std::filesystem::file_size(*path, error) == 0);
    std::filesystem::remove(*path, error);
    return 0;
}
