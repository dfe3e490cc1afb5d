/*
 * Deletes a list of paths one by one, each only if it lies in an allowed folder, and records an
 * outcome for each. removeItems turns the allowed folders into component lists; removeOne splits
 * the path likewise, finds a list that begins it, then goes down through open descriptors, one
 * openStep per folder. The last component is removed relative to the descriptor of the folder
 * holding it, so renaming a folder on the way meanwhile does not redirect the removal. A refused
 * or failed path does not stop the ones after it.
 */
#include "ns/ConfinedRemover.h"

#include "ns/FileManager.h"
#include "ns/FileSystemInternal.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ns {

namespace removal_detail {

using fm_detail::FdGuard;

// The components of an absolute path, empty ones dropped; nullopt when one is
// "." or "..".
std::optional<std::vector<std::string>> plainComponents(std::string_view path)
{
    // The scan begins after the first character, so the caller must have checked that it is a
    // slash. Doubled and trailing slashes vanish: "/a//b/" gives a and b, and "/" gives an empty
    // list.
    std::vector<std::string> parts;
    size_t at = 1;
    while (at <= path.size()) {
        size_t end = path.find('/', at);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view part = path.substr(at, end - at);
        if (part == "." || part == "..")
            return std::nullopt;
        if (!part.empty())
            parts.emplace_back(part);
        at = end + 1;
    }
    return parts;
}

// A root's components with "." and ".." taken by their words (the platform
// names the roots; they need not be plain).
std::vector<std::string> rootComponents(std::string_view root)
{
    std::vector<std::string> parts;
    size_t at = 1;
    while (at <= root.size()) {
        size_t end = root.find('/', at);
        if (end == std::string_view::npos)
            end = root.size();
        const std::string_view part = root.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".")
            continue;
        // "/data/x/../app" gives data and app. A ".." at the top has nothing to drop and is
        // ignored, as "/.." is "/" on POSIX.
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.emplace_back(part);
    }
    return parts;
}

// Joins the first count components. A count of zero gives "/", the folder above a root that has a
// single component.
std::string joined(const std::vector<std::string>& parts, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += "/" + parts[i];
    return out.empty() ? "/" : out;
}

RemovalResult refused(const std::string& path, RemovalRefusal why, const std::string& reason)
{
    RemovalResult result{path, RemovalOutcome::Refused, {}};
    result.error = Error{std::string(kConfinedRemovalErrorDomain), int64_t(why),
                         "Refused to remove \"" + path + "\": " + reason};
    return result;
}

// Takes the errno value as an argument, so building the message cannot overwrite it.
RemovalResult failed(const std::string& path, int code)
{
    return RemovalResult{path, RemovalOutcome::Failed, Error::fromErrno(code, "Cannot remove " + path)};
}

// Opens the folder `name` of `dirfd` without following a link; on failure
// the result is the outcome for the path (missing, refused or failed).
std::optional<RemovalResult> openStep(int dirfd, const std::string& name, const std::string& path, FdGuard* out)
{
    FdGuard next(::openat(dirfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (next.valid()) {
        *out = std::move(next);
        return std::nullopt;
    }
    // Saved first, because the fstatat below may change errno.
    const int code = errno;
    struct stat st {};
    // openat has already declined to follow the link; this look only picks the outcome, since the
    // error code alone does not reliably tell a link from a plain file.
    if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        return refused(path, RemovalRefusal::ThroughLink, "\"" + name + "\" on its way is a link");
    // Nothing can be under a name that is missing or is not a folder.
    if (code == ENOENT || code == ENOTDIR)
        return RemovalResult{path, RemovalOutcome::Missing, {}};
    return failed(path, code);
}

RemovalResult removeOne(const std::string& path, const std::vector<std::vector<std::string>>& roots)
{
    if (path.empty() || path.front() != '/')
        return refused(path, RemovalRefusal::NotAbsolute, "the path is not absolute");
    const std::optional<std::vector<std::string>> parts = plainComponents(path);
    if (!parts)
        return refused(path, RemovalRefusal::NotPlain, "the path has a \".\" or \"..\" component");
    // Whole components are compared, so the root /data/app does not match /data/apple/x. An empty
    // candidate would match every path and make size() - 1 below wrap, so it is passed over.
    // Finding a root also proves that parts is not empty, which back() needs.
    const std::vector<std::string>* root = nullptr;
    for (const std::vector<std::string>& candidate : roots) {
        if (!candidate.empty() && candidate.size() <= parts->size() &&
            std::equal(candidate.begin(), candidate.end(), parts->begin()))
            root = &candidate;
    }
    if (!root)
        return refused(path, RemovalRefusal::OutsideAllowed, "it is not in one of the application's own folders");

    // The folder holding the root is the platform's own; from the root on,
    // no link is followed.
    FdGuard folder(::open(joined(*root, root->size() - 1).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid())
        return errno == ENOENT ? RemovalResult{path, RemovalOutcome::Missing, {}} : failed(path, errno);
    // Starts at the root's own name, so the root too is opened without following a link, and stops
    // before the last component. With root /a/b and path /a/b/c/d, /a is opened by path, b and c
    // by openStep, and d is left to remove. For the path /a/b itself the loop does not run, and b
    // is removed from /a.
    for (size_t i = root->size() - 1; i + 1 < parts->size(); ++i) {
        FdGuard next;
        if (std::optional<RemovalResult> stop = openStep(folder.get(), (*parts)[i], path, &next))
            return *stop;
        folder = std::move(next);
    }
    const std::string& name = parts->back();
    struct stat st {};
    // Looks at the entry itself, so a link whose target is gone still counts as present.
    if (::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? RemovalResult{path, RemovalOutcome::Missing, {}} : failed(path, errno);
    if (!fm_detail::removeAt(folder.get(), name.c_str()))
        return failed(path, errno);
    return RemovalResult{path, RemovalOutcome::Removed, {}};
}

} // namespace removal_detail

std::vector<std::string> RemovalReport::removed() const
{
    std::vector<std::string> paths;
    for (const RemovalResult& result : results) {
        if (result.outcome == RemovalOutcome::Removed)
            paths.push_back(result.path);
    }
    return paths;
}

std::vector<std::string> RemovalReport::remaining() const
{
    std::vector<std::string> paths;
    for (const RemovalResult& result : results) {
        // Missing paths appear in neither this list nor removed().
        if (result.outcome == RemovalOutcome::Refused || result.outcome == RemovalOutcome::Failed)
            paths.push_back(result.path);
    }
    return paths;
}

std::vector<std::string> ConfinedRemover::allowedRoots()
{
    std::vector<std::string> roots;
    for (SearchPathDirectory directory : {SearchPathDirectory::ApplicationSupport, SearchPathDirectory::Caches,
                                          SearchPathDirectory::Preferences, SearchPathDirectory::Logs}) {
        // A directory without a path is left out, so nothing in it can be removed.
        if (std::optional<std::string> path = FileManager::defaultManager().urlForDirectory(directory, false))
            roots.push_back(std::move(*path));
    }
    return roots;
}

RemovalReport ConfinedRemover::removeItems(const std::vector<std::string>& paths)
{
    // Asked once per call: the data folder may change between calls (tests).
    std::vector<std::vector<std::string>> roots;
    for (const std::string& root : allowedRoots()) {
        // rootComponents skips the first character unread, so a root that does not begin with a
        // slash must not reach it.
        if (!root.empty() && root.front() == '/')
            roots.push_back(removal_detail::rootComponents(root));
    }
    RemovalReport report;
    report.results.reserve(paths.size());
    // Order matters: a path listed twice is Removed the first time and Missing the second, as is a
    // child listed after its removed folder.
    for (const std::string& path : paths)
        report.results.push_back(removal_detail::removeOne(path, roots));
    return report;
}

} // namespace ns
