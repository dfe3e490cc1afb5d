/*
 * Turns a suggested name into a bare file name and finds a path for it in a folder. freePlace
 * tries the name itself, then numbered copies, and leaves it to a callback to accept or refuse
 * each path. claimFreePlace passes a callback that creates the file, so finding a free name and
 * taking it are one step.
 */
#include "KCommonUI/KLDownloadNames.h"

#include "ns/Value.h"
#include "ns/FileManager.h"
#include "ns/Format.h"

#include <cerrno>

namespace kl_download_names {

namespace {

// Bounded so that a folder full of copies cannot hold the caller forever.
constexpr int kMaxCopies = 100000;

bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

} // namespace

// The text after the last dot, so "a.tar.gz" gives "gz", while ".profile" and "name." have none.
// The result points into the name and must not outlive it.
std::string_view extensionOf(std::string_view name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size())
        return {};
    return name.substr(dot + 1);
}

// The number goes before the extension: "a.tar.gz" with 2 becomes "a.tar(2).gz", and "README"
// becomes "README(2)".
std::string numberedName(std::string_view name, int n)
{
    const std::string_view extension = extensionOf(name);
    if (extension.empty())
        return ns::str::formatv("%@(%d)", std::string(name), n);
    const std::string stem(name.substr(0, name.size() - extension.size() - 1));
    return ns::str::formatv("%@(%d).%@", stem, n, std::string(extension));
}

// Compares text only and expects the folder without a final slash: for "/d", "/d/a" passes, while
// "/d/", "/dx/a" and "/d/a/b" do not.
bool isDirectlyInside(const std::string& path, const std::string& folder)
{
    return !folder.empty() && path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/' && path.find('/', folder.size() + 1) == std::string::npos;
}

std::optional<std::string> sanitizedFileName(std::string_view name)
{
    const size_t slash = name.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    std::string out;
    out.reserve(last.size());
    for (const char c : last) {
        // Where char is signed, UTF-8 bytes above 0x7f would be negative and be dropped as control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\')
            continue;
        out.push_back(c);
    }
    // Checked after the filtering, which can itself leave a bad name: a dot, a backslash and a dot
    // shrink to "..".
    if (out.empty() || out == "." || out == "..")
        return std::nullopt;
    return out;
}

std::optional<std::string> freePlace(const std::string& folder, const std::string& name, const TakePlace& take,
                                     std::string* chosenName)
{
    if (folder.empty() || !isPlainName(name) || !take)
        return std::nullopt;
    const std::string base = folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
    for (int n = 0; n <= kMaxCopies; ++n) {
        const std::string candidate = n == 0 ? name : numberedName(name, n);
        const std::string path = base + "/" + candidate;
        if (!isDirectlyInside(path, base) || !take(path))
            continue;
        // Written only on success; after a failure the caller's string is unchanged.
        if (chosenName)
            *chosenName = candidate;
        return path;
    }
    return std::nullopt;
}

std::optional<std::string> claimFreePlace(const std::string& folder, const std::string& name,
                                          std::string* chosenName)
{
    bool folderFailed = false;
    auto claim = [&folderFailed](const std::string& path) {
        // freePlace keeps trying names after a refusal, so this spares the disk up to kMaxCopies
        // pointless attempts.
        if (folderFailed)
            return false;
        ns::Error error;
        if (ns::FileManager::defaultManager().createFileExclusively(path, ns::Data(), std::nullopt, &error))
            return true;
        // Only a taken name is worth another try; a missing or read-only
        // folder fails for every name.
        if (!error.isPOSIX(EEXIST))
            folderFailed = true;
        return false;
    };
    std::optional<std::string> path = freePlace(folder, name, claim, chosenName);
    return folderFailed ? std::nullopt : path;
}

} // namespace kl_download_names
