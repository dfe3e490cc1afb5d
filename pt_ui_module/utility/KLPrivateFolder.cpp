/*
 * Turns outside ids into folder names, makes or accepts folders that are private to the user, and
 * checks that a path names a direct entry of a folder. Failures are reported as false, never
 * thrown as an error code.
 */
#include "utility/KLPrivateFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace kl_private_folder {

std::string hexFolderName(std::string_view id)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(id.size() * 2);
    // The unsigned type keeps bytes from 0x80 up from giving a negative index; 0x4A becomes "4a".
    for (const unsigned char c : id) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 0xf];
    }
    return hex;
}

bool isPrivateFolder(const std::string& path)
{
    // lstat looks at the entry itself, so a link to a folder fails S_ISDIR.
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

bool makePrivateFolder(const std::string& path)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    // An existing entry is no failure yet: isPrivateFolder decides about it.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    return isPrivateFolder(path);
}

bool isDirectlyInside(const std::string& path, const std::string& folder)
{
    if (path.empty() || folder.empty() || path.find('\0') != std::string::npos ||
        folder.find('\0') != std::string::npos)
        return false;
    const std::filesystem::path base = std::filesystem::path(folder).lexically_normal();
    // Against /a/b, the path /a/b/c gives the single part "c"; /a/b/../c gives "../c", two parts,
    // and is refused.
    const std::filesystem::path relative = std::filesystem::path(path).lexically_normal().lexically_relative(base);
    if (relative.empty() || std::distance(relative.begin(), relative.end()) != 1)
        return false;
    const std::string name = relative.filename().string();
    return !name.empty() && name != "." && name != "..";
}

} // namespace kl_private_folder
