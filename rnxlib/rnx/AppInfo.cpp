/*
 * Works out where the library's folders and avatar files live, and holds the version shown to
 * users. Folder requests all end in rnxFolderUnderData, which asks for the data directory afresh,
 * so an empty root turns into an empty path that callers treat as failure. The version is one
 * shared string, read and written under one mutex.
 */
#include "rnx/AppInfo.h"

#include "rnx/CFileName.h"

#include "ns/FileManager.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace Rnx {

namespace {

std::mutex& rnxVersionMutex()
{
    static std::mutex m;
    return m;
}

std::string& rnxDisplayVersion()
{
    static std::string version;
    return version;
}

// FNV-1a: stable across runs and machines, unlike std::hash.
uint64_t rnxVCardHash(const std::string& text)
{
    uint64_t hash = 1469598103934665603ull;
    // The unsigned type matters: a signed char above 0x7F would sign-extend and change the hash.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// The extension of the path's last component when it is short and plain
// (letters and digits only), else empty.
std::string rnxVCardExtension(const std::string& path)
{
    // Only the last component counts, so the dot in "v1.2/photo" is not taken for an extension.
    const size_t slash = path.find_last_of("/\\");
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = last.find_last_of('.');
    // Allows one to five characters after the dot: "a.jpeg" has 6 - 1 - 1 = 4 and passes, while
    // "a.jpeg?x=1" has 8 and gives no extension.
    if (dot == std::string::npos || dot + 1 >= last.size() || last.size() - dot - 1 > 5)
        return {};
    const std::string ext = last.substr(dot + 1);
    for (char c : ext) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!plain)
            return {};
    }
    return ext;
}

CStringT<char> rnxFolderUnderData(const char* name, bool create)
{
    const std::string root = GetDataDirectory();
    if (root.empty())
        return {};
    const std::filesystem::path folder = std::filesystem::path(root) / name;
    if (create) {
        // With an error code the call does not throw on a file system error; the path is returned
        // either way.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
    return CStringT<char>(folder.string());
}

} // namespace

std::string GetDataDirectory()
{
    return ns::FileManager::dataDirectory();
}

CStringT<char> GetDisplayVersion()
{
    std::lock_guard<std::mutex> lock(rnxVersionMutex());
    return CStringT<char>(rnxDisplayVersion());
}

void SetDisplayVersion(const char* version)
{
    std::lock_guard<std::mutex> lock(rnxVersionMutex());
    rnxDisplayVersion() = version ? version : "";
}

int KLGetVCardFileName(int nLoginType, const CStringT<char>& path, int /*nFlags*/, CStringT<char>& fileName)
{
    fileName.erase();
    if (path.empty())
        return 0;
    const CStringT<char> folder = CFileName::GetSpecialDirectory(CFileName::kFolderUserData, 0);
    if (folder.empty())
        return 0;
    // Needs at most 29 bytes: 11 for the number with its sign, the underscore, 16 hex digits and
    // the terminator.
    char name[64];
    std::snprintf(name, sizeof(name), "%d_%016llx", nLoginType,
                  static_cast<unsigned long long>(rnxVCardHash(path)));
    std::string result = folder + "/vcards/" + name;
    const std::string ext = rnxVCardExtension(path);
    if (!ext.empty())
        result += "." + ext;
    fileName = std::move(result);
    return 1;
}

CStringT<char> CFileName::GetSpecialDirectory(int nFolder, int bCreate)
{
    switch (nFolder) {
    case kFolderAppData:
        return rnxFolderUnderData("AppData", bCreate != 0);
    case kFolderUserData:
        return rnxFolderUnderData("UserData", bCreate != 0);
    case kFolderCache:
        return rnxFolderUnderData("Cache", bCreate != 0);
    case kFolderTemp:
        return rnxFolderUnderData("tmp", bCreate != 0);
    default:
        return {};
    }
}

CStringT<char> CFileName::GetLogParentPath()
{
    return rnxFolderUnderData("Logs", true);
}

} // namespace Rnx
