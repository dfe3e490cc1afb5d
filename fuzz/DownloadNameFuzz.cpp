// Gives random message file names to the download place finder. Whatever
// the name, the place is a plain file name directly inside the user's
// Downloads folder, never ".", ".." or hidden, and a refused name falls
// back to the default name rather than to none. The place a download
// claims is a new empty file there, never one that was there before. The
// same bytes, cut in two, make a cell animation key whose parts come back
// as they went in.
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "FuzzFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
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

    // The claimed place: new, empty, directly inside Downloads.
    std::set<std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        before.insert(entry.path().filename().string());
    const auto claimed = KLNewCommonAPI::reserveLocalDownloadPathForFileName(name);
    check(claimed.has_value());
    check(claimed->compare(0, folder.size() + 1, folder + "/") == 0);
    const std::string claimedLeaf = claimed->substr(folder.size() + 1);
    check(claimedLeaf.find('/') == std::string::npos && !before.count(claimedLeaf));
    check(std::filesystem::is_regular_file(std::filesystem::symlink_status(*claimed, ignored)));
    check(std::filesystem::file_size(*claimed, ignored) == 0);
    std::filesystem::remove(*claimed, ignored);

    // The animation key: the parts stay apart whatever they hold.
    const size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    const std::string msgId = name.substr(0, cut);
    const std::string sessionId = name.substr(cut);
    const bool search = size > 1 && (data[1] & 1);
    const bool panel = size > 1 && (data[1] & 2);
    const auto key = KLIMCellAnimationMgr::keyValueWithMsgId(msgId, sessionId, search, panel);
    check(key.has_value() == (!msgId.empty() && !sessionId.empty()));
    if (key) {
        check(KLIMCellAnimationMgr::msgIdFromKeyValue(*key) == msgId);
        check(KLIMCellAnimationMgr::sessionIdFromKeyValue(*key) == sessionId);
        check(key->isSearchMode == search && key->isInfoPanel == panel);
        const auto other = KLIMCellAnimationMgr::keyValueWithMsgId(sessionId, msgId, search, panel);
        check(other.has_value() && (msgId == sessionId || *other != *key));
    }
    return 0;
}
