/*
 * Finds installed applications by desktop id or by MIME type from the XDG folders. The environment
 * gives the folders; from them come two ordered searches, one through the association lists and
 * one through the entry files, where what is found earlier takes precedence. A MIME type lookup
 * parses the lists, merges them into one ordered set of ids, adds entries that declare the type
 * themselves, and then loads the ids one by one. Trouble met on the way is collected in problems_,
 * which the lookups clear at their start, so it describes the latest lookup only.
 */
#include "ns/DesktopApplications.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace ns {

namespace xdgapps {

constexpr char kDesktopSuffix[] = ".desktop";
constexpr char kListName[] = "mimeapps.list";
// How deep below an applications folder entries are looked for.
constexpr int kMaxEntryDepth = 3;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool isAbsolute(const std::string& path)
{
    return !path.empty() && path.front() == '/' && path.find('\0') == std::string::npos;
}

// A ":"-separated list of absolute folders; relative ones are left out.
std::vector<std::string> folderList(const std::string& value, const std::vector<std::string>& fallback)
{
    // A relative or empty part is dropped, so "/a::b:/c" gives /a and /c. The fallback replaces
    // the value only when no part is left, which also covers an unset variable.
    std::vector<std::string> folders;
    size_t start = 0;
    while (start <= value.size()) {
        const auto colon = value.find(':', start);
        std::string folder = value.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (isAbsolute(folder))
            folders.push_back(std::move(folder));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return folders.empty() ? fallback : folders;
}

std::string lowercased(std::string text)
{
    // Changes ASCII letters only, so the result doesn't depend on the process locale.
    for (char& c : text)
        c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return text;
}

std::string trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return std::string(text);
}

// A desktop id as lists write it: a plain file name ending ".desktop".
std::optional<std::string> normalisedIdentifier(std::string id)
{
    // A slash is refused because ids name files in subfolders with "-" instead, as entryFiles()
    // builds them.
    if (id.empty() || id.find('/') != std::string::npos || id.find('\0') != std::string::npos)
        return std::nullopt;
    const std::string suffix = kDesktopSuffix;
    // "editor" becomes "editor.desktop", while "editor.desktop" stays as it is. A bare ".desktop"
    // has no name before the suffix and gets a second one.
    if (id.size() <= suffix.size() || id.compare(id.size() - suffix.size(), suffix.size(), suffix) != 0)
        id += suffix;
    return id;
}

std::vector<std::string> identifierList(std::string_view value)
{
    std::vector<std::string> ids;
    // Empty items fail normalisation and drop out, so the usual trailing semicolon adds nothing:
    // "a.desktop;b;" gives a.desktop and b.desktop.
    while (!value.empty()) {
        const auto semicolon = value.find(';');
        if (auto id = normalisedIdentifier(trimmed(value.substr(0, semicolon))))
            ids.push_back(std::move(*id));
        if (semicolon == std::string_view::npos)
            break;
        value.remove_prefix(semicolon + 1);
    }
    return ids;
}

bool contains(const std::vector<std::string>& list, const std::string& item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace xdgapps


// What one list file says about a single MIME type, with the ids in the order written. The files
// stay separate because a removal in one affects only those after it.
struct DesktopApplications::AssociationList {
    std::vector<std::string> defaults;
    std::vector<std::string> added;
    std::vector<std::string> removed;
};

DesktopApplications::Folders DesktopApplications::foldersFromEnvironment()
{
    Folders folders;
    const std::string home = xdgapps::environment("HOME");
    const std::string configHome = xdgapps::environment("XDG_CONFIG_HOME");
    const std::string dataHome = xdgapps::environment("XDG_DATA_HOME");
    const bool hasHome = xdgapps::isAbsolute(home);
    // An unset or relative variable falls back to the folder under HOME. Without a usable HOME the
    // folder stays empty, and the path builders below leave it out.
    folders.configHome = xdgapps::isAbsolute(configHome) ? configHome : hasHome ? home + "/.config" : std::string();
    folders.dataHome = xdgapps::isAbsolute(dataHome) ? dataHome : hasHome ? home + "/.local/share" : std::string();
    folders.configDirs = xdgapps::folderList(xdgapps::environment("XDG_CONFIG_DIRS"), {"/etc/xdg"});
    folders.dataDirs = xdgapps::folderList(xdgapps::environment("XDG_DATA_DIRS"), {"/usr/local/share", "/usr/share"});
    const std::string desktops = xdgapps::environment("XDG_CURRENT_DESKTOP");
    size_t start = 0;
    // The order of the names is kept, as it decides which desktop's list is read first. They are
    // lowercased to match the list file names.
    while (start < desktops.size()) {
        const auto colon = desktops.find(':', start);
        const size_t length = colon == std::string::npos ? std::string::npos : colon - start;
        std::string name = xdgapps::lowercased(desktops.substr(start, length));
        // A name is one file-name word; anything else could reach another folder.
        if (!name.empty() && name.find_first_of("/.") == std::string::npos && name.find('\0') == std::string::npos)
            folders.desktops.push_back(std::move(name));
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return folders;
}

std::vector<std::string> DesktopApplications::associationListPaths() const
{
    std::vector<std::string> paths;
    auto addFolder = [&](const std::string& folder) {
        if (folder.empty())
            return;
        // Within a folder the desktop-specific lists come before the plain one: with the desktop
        // "foo", foo-mimeapps.list precedes mimeapps.list.
        for (const auto& desktop : folders_.desktops)
            paths.push_back(folder + "/" + desktop + "-" + xdgapps::kListName);
        paths.push_back(folder + "/" + xdgapps::kListName);
    };
    // This order is the precedence used by the merge: the user's configuration, the system's
    // configuration, then the data folders in the same way.
    addFolder(folders_.configHome);
    for (const auto& folder : folders_.configDirs)
        addFolder(folder);
    // The empty case is checked before appending, since "/applications" alone would get past the
    // check in addFolder.
    addFolder(folders_.dataHome.empty() ? std::string() : folders_.dataHome + "/applications");
    for (const auto& folder : folders_.dataDirs)
        addFolder(folder + "/applications");
    return paths;
}

std::vector<std::string> DesktopApplications::applicationFolders() const
{
    // The user's folder goes first, so that in entryFiles() a user's entry hides a system entry
    // with the same id.
    std::vector<std::string> folders;
    if (!folders_.dataHome.empty())
        folders.push_back(folders_.dataHome + "/applications");
    for (const auto& folder : folders_.dataDirs)
        folders.push_back(folder + "/applications");
    return folders;
}

std::vector<DesktopApplications::AssociationList>
DesktopApplications::readAssociationLists(const std::string& mimeType) const
{
    std::vector<AssociationList> lists;
    for (const std::string& path : associationListPaths()) {
        std::ifstream in(path, std::ios::binary);
        // A list that can't be opened is normal and isn't reported. The result therefore has fewer
        // items than there are paths, but in the same order.
        if (!in)
            continue;
        // One byte more than the limit is requested, so a file that is too large shows itself by
        // filling the extra byte, and no more than that is read.
        std::string text(kMaxListSize + 1, '\0');
        in.read(text.data(), std::streamsize(text.size()));
        text.resize(size_t(in.gcount()));
        if (text.size() > kMaxListSize || text.find('\0') != std::string::npos) {
            problems_.push_back(path + ": skipped, larger than " + std::to_string(kMaxListSize) +
                                " bytes or holding a NUL byte");
            continue;
        }
        // Added and removed associations belong to the plain lists only.
        const bool desktopSpecific = path.compare(path.size() - std::string(xdgapps::kListName).size() - 1,
                                                  std::string::npos, std::string("/") + xdgapps::kListName) != 0;
        AssociationList list;
        // The group that keys currently go to. It is null before the first header, in groups of no
        // interest and after a malformed header, and keys are then ignored.
        std::vector<std::string>* group = nullptr;
        std::string_view rest = text;
        size_t lineNumber = 0;
        while (!rest.empty()) {
            ++lineNumber;
            const auto end = rest.find('\n');
            const std::string line = xdgapps::trimmed(rest.substr(0, end));
            // The line is removed before any of the checks below can continue the loop, so each
            // pass makes progress. A last line without a newline uses up the rest.
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            if (line.empty() || line.front() == '#')
                continue;
            if (line.front() == '[') {
                // This also catches a lone "[", so the name below is cut from at least two
                // characters.
                if (line.back() != ']') {
                    problems_.push_back(path + ":" + std::to_string(lineNumber) + ": a malformed group header");
                    group = nullptr;
                    continue;
                }
                const std::string name = line.substr(1, line.size() - 2);
                group = name == "Default Applications"                    ? &list.defaults
                        : name == "Added Associations" && !desktopSpecific   ? &list.added
                        : name == "Removed Associations" && !desktopSpecific ? &list.removed
                                                                             : nullptr;
                continue;
            }
            const auto equals = line.find('=');
            // Checked before the group, so such a line is reported even inside a group that is
            // otherwise ignored.
            if (equals == std::string::npos) {
                problems_.push_back(path + ":" + std::to_string(lineNumber) + ": neither a group nor a key");
                continue;
            }
            const std::string key = xdgapps::trimmed(std::string_view(line).substr(0, equals));
            // MIME types are compared without regard to ASCII case. A key that appears again adds
            // its ids after the earlier ones.
            if (!group || xdgapps::lowercased(key) != xdgapps::lowercased(mimeType))
                continue;
            for (auto& id : xdgapps::identifierList(std::string_view(line).substr(equals + 1)))
                group->push_back(std::move(id));
        }
        lists.push_back(std::move(list));
    }
    return lists;
}

std::vector<std::pair<std::string, std::string>> DesktopApplications::entryFiles() const
{
    std::vector<std::pair<std::string, std::string>> files;
    // Ids already taken, across all folders; a later file with the same id is dropped.
    std::set<std::string> seen;
    for (const std::string& folder : applicationFolders()) {
        std::error_code ec;
        std::vector<std::pair<std::string, std::string>> found;
        auto it = std::filesystem::recursive_directory_iterator(folder, ec);
        // Errors go to ec instead of being thrown. A folder that doesn't exist ends the loop at
        // once and contributes nothing.
        for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            // Files directly in the folder have depth 0, so entries up to three subfolders down
            // are found and folders at that level aren't entered.
            if (it.depth() >= xdgapps::kMaxEntryDepth)
                it.disable_recursion_pending();
            const auto& path = it->path();
            if (path.extension() != xdgapps::kDesktopSuffix || !it->is_regular_file(ec))
                continue;
            // The id is the path below the folder with dashes for slashes: tools/editor.desktop
            // has the id "tools-editor.desktop".
            std::string id = path.lexically_relative(folder).string();
            std::replace(id.begin(), id.end(), '/', '-');
            found.emplace_back(std::move(id), path.string());
            if (files.size() + found.size() >= kMaxEntries)
                break;
        }
        // Directory order is unspecified, so sorting makes the result repeatable. It also settles
        // clashes within a folder: a-b.desktop and a/b.desktop share an id, and the lower path,
        // a-b.desktop, wins.
        std::sort(found.begin(), found.end());
        for (auto& file : found)
            if (seen.insert(file.first).second)
                files.push_back(std::move(file));
        if (files.size() >= kMaxEntries) {
            problems_.push_back(folder + ": more than " + std::to_string(kMaxEntries) + " entries; the rest skipped");
            break;
        }
    }
    return files;
}

std::optional<DesktopEntry> DesktopApplications::load(const std::string& id) const
{
    // An id occurs once in the list, so its first match is final. If that file is unreadable or
    // not installed there is no result, even when a later folder holds a usable file of the same
    // name.
    for (const auto& [fileId, path] : entryFiles()) {
        if (fileId != id)
            continue;
        Error error;
        auto entry = DesktopEntry::read(path, fileId, &error);
        if (!entry) {
            problems_.push_back(error.message);
            return std::nullopt;
        }
        return entry->isInstalled() ? entry : std::nullopt;
    }
    return std::nullopt;
}

std::optional<DesktopEntry> DesktopApplications::applicationWithIdentifier(const std::string& id, Error* error) const
{
    problems_.clear();
    auto normalised = xdgapps::normalisedIdentifier(id);
    if (!normalised) {
        setError(error, Error::fromErrno(EINVAL, "Not a desktop application id: " + id));
        return std::nullopt;
    }
    auto entry = load(*normalised);
    // load() gives no reason itself, so the last recorded problem, if there is one, is added to
    // the message.
    if (!entry)
        setError(error, Error::fromErrno(ENOENT, "No installed application " + *normalised +
                                                     (problems_.empty() ? std::string() : " (" + problems_.back() + ")")));
    return entry;
}

std::vector<std::string> DesktopApplications::associatedIdentifiers(const std::string& mimeType,
                                                                    const std::vector<AssociationList>& lists) const
{
    std::vector<std::string> ids;
    std::vector<std::string> removed;
    // Goes from highest to lowest precedence. If the first list removes an id and the second adds
    // it, it stays out; if the first adds it and the second removes it, it stays in.
    for (const AssociationList& list : lists) {
        for (const auto* group : {&list.defaults, &list.added})
            for (const auto& id : *group)
                if (!xdgapps::contains(removed, id) && !xdgapps::contains(ids, id))
                    ids.push_back(id);
        // Joined only after this list's own ids were taken, so a removal works on later lists and
        // on the scan below.
        removed.insert(removed.end(), list.removed.begin(), list.removed.end());
    }
    size_t read = 0;
    for (const auto& [id, path] : entryFiles()) {
        // The counter comes last in the condition, so it counts only entries that would really be
        // opened, not those already settled by the lists.
        if (xdgapps::contains(ids, id) || xdgapps::contains(removed, id) || ++read > kMaxEntries)
            continue;
        // Entries that merely declare the type follow those named in the lists. One that can't be
        // read is passed over without a record, as no error is requested.
        auto entry = DesktopEntry::read(path, id);
        if (entry && entry->handlesMIMEType(mimeType))
            ids.push_back(id);
    }
    return ids;
}

std::vector<DesktopEntry> DesktopApplications::applicationsForMIMEType(const std::string& mimeType) const
{
    problems_.clear();
    std::vector<DesktopEntry> entries;
    // Ids in the lists may belong to applications that are gone; load() returns nothing for them
    // and they are left out.
    for (const auto& id : associatedIdentifiers(mimeType, readAssociationLists(mimeType)))
        if (auto entry = load(id))
            entries.push_back(std::move(*entry));
    return entries;
}

std::optional<DesktopEntry> DesktopApplications::defaultApplicationForMIMEType(const std::string& mimeType) const
{
    problems_.clear();
    const auto lists = readAssociationLists(mimeType);
    const auto associated = associatedIdentifiers(mimeType, lists);
    // A default counts only if it survived the merge: one named in a system list but removed in
    // the user's list is passed over. The first that loads wins, so a missing application gives
    // way to the next.
    for (const AssociationList& list : lists)
        for (const auto& id : list.defaults)
            if (xdgapps::contains(associated, id))
                if (auto entry = load(id))
                    return entry;
    // With no usable default, the first associated application that loads is taken, which may be
    // one that only declares the type in its own entry.
    for (const auto& id : associated)
        if (auto entry = load(id))
            return entry;
    return std::nullopt;
}

} // namespace ns
