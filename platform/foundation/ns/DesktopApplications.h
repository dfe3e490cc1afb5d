#pragma once
// ns::DesktopApplications: which installed application opens a MIME type,
// as the freedesktop association lists and desktop entries of this machine
// say.
//
// The folders come from the XDG base-directory variables (XDG_CONFIG_HOME,
// XDG_CONFIG_DIRS, XDG_DATA_HOME, XDG_DATA_DIRS, with their documented
// defaults under HOME; relative folders are ignored) and the desktop's names
// from XDG_CURRENT_DESKTOP. Association lists are read in their precedence
// order: the user's configuration, the system's configuration, the user's
// data and the system's data, each desktop-specific file before the plain
// "mimeapps.list". Applications are the desktop entries under each data
// folder's "applications", the user's first; an entry in a subfolder has
// the folder in its id ("kde/app.desktop" is "kde-app.desktop").
//
// The default for a type is the first installed entry a [Default
// Applications] line names that is associated with the type; failing that,
// the most preferred associated application. Association follows the
// lists' order: defaults and [Added Associations] of each list in turn,
// less what that list or an earlier one put under [Removed Associations],
// then the entries that name the type themselves. A list or entry that is
// too large or malformed is skipped (its reason is kept in problems()), so
// one bad file never hides the others. Only the exact type is looked up:
// types a type specialises are not walked.
//
// Every answer reads the files afresh; an object only fixes the folders.

#include "ns/DesktopEntry.h"

#include <optional>
#include <string>
#include <vector>

namespace ns {

class DesktopApplications {
public:
    // Largest association list read, and how many entries a scan reads.
    static constexpr size_t kMaxListSize = 1024 * 1024;
    static constexpr size_t kMaxEntries = 10000;

    struct Folders {
        std::string configHome;
        std::vector<std::string> configDirs;
        std::string dataHome;
        std::vector<std::string> dataDirs;
        // Lowercased, in the order the desktop gives them.
        std::vector<std::string> desktops;
    };
    // The folders the environment names now.
    static Folders foldersFromEnvironment();

    DesktopApplications() : DesktopApplications(foldersFromEnvironment()) {}
    explicit DesktopApplications(Folders folders) : folders_(std::move(folders)) {}

    // The association lists, highest precedence first, whether or not they
    // exist.
    std::vector<std::string> associationListPaths() const;
    // The folders of desktop entries, highest precedence first.
    std::vector<std::string> applicationFolders() const;

    // The installed entry with this id ("org.example.Calendar.desktop"; the
    // ".desktop" may be left out); nullopt with the reason otherwise.
    std::optional<DesktopEntry> applicationWithIdentifier(const std::string& id, Error* error = nullptr) const;
    // The installed applications associated with the type, most preferred
    // first.
    std::vector<DesktopEntry> applicationsForMIMEType(const std::string& mimeType) const;
    std::optional<DesktopEntry> defaultApplicationForMIMEType(const std::string& mimeType) const;

    // What was skipped by the last answer, one line a file.
    const std::vector<std::string>& problems() const { return problems_; }

private:
    struct AssociationList;
    std::vector<AssociationList> readAssociationLists(const std::string& mimeType) const;
    // Desktop ids and paths of every entry file, highest precedence first,
    // each id once.
    std::vector<std::pair<std::string, std::string>> entryFiles() const;
    std::optional<DesktopEntry> load(const std::string& id) const;
    std::vector<std::string> associatedIdentifiers(const std::string& mimeType,
                                                   const std::vector<AssociationList>& lists) const;

    Folders folders_;
    mutable std::vector<std::string> problems_;
};

} // namespace ns
