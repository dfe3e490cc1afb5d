#pragma once
// ns::Workspace opens URLs and files with other applications, launches
// applications and finds running ones.
//
// shared() is the process's workspace. What it does to the outside world is
// decided by its backend, chosen at start-up: by default a
// RecordingWorkspaceBackend that only records (tests inspect it), and in the
// host a SystemWorkspaceBackend that starts real processes. The workspace
// itself validates every request before a backend sees it, so both backends
// refuse the same input:
// - a URL must start with a scheme ("https:", "mailto:");
// - a file must be an existing absolute path, so it can never be read as a
//   command-line option by the program that opens it;
// - an application is an absolute executable path or a bundle identifier
//   known to the registry (Linux has no bundles, so the host and tests map
//   identifiers to executables here).
// Every call is safe from any thread; failures return false or null with an
// ns::Error (POSIX domain), never an exception.

#include "ns/Error.h"
#include "ns/Object.h"
#include "ns/UTType.h"
#include "ns/RunningApplication.h"

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class Image;

// A validated launch: the application resolved to an executable.
struct LaunchRequest {
    ApplicationInfo application;
    std::vector<std::string> arguments;  // without argv[0]
    std::map<std::string, std::string> environment;  // added to the caller's, replacing equal names
};

// Finds the registered application of an executable path, for a backend
// that meets a process it did not start.
using ApplicationResolver = std::function<std::optional<ApplicationInfo>(const std::string& executablePath)>;

// The part of the workspace that touches the outside world.
class WorkspaceBackend : public Object {
public:
    virtual bool openURL(const std::string& url, Error* error) = 0;
    // application is null for "the default application for this file".
    virtual bool openFile(const std::string& path, const ApplicationInfo* application, Error* error) = 0;
    virtual Ref<RunningApplication> launchApplication(const LaunchRequest& request, Error* error) = 0;
    // Live applications with the identifier; application.executablePath is
    // empty when the registry does not know it.
    virtual std::vector<Ref<RunningApplication>> runningApplications(const ApplicationInfo& application) = 0;
    virtual Ref<RunningApplication> frontmostApplication() = 0;
    // The application of a running process; null when no process has the id
    // (or the backend does not know it).
    virtual Ref<RunningApplication> runningApplicationWithProcessIdentifier(int processIdentifier,
                                                                            const ApplicationResolver& resolve) = 0;
    // Shows folder in the file viewer with the files of `selection` (in
    // that folder) selected; none selects nothing.
    virtual bool showInFileViewer(const std::string& folder, const std::vector<std::string>& selection,
                                  Error* error) = 0;
    // The application that opens files of the MIME type by default;
    // nullopt when none does.
    virtual std::optional<ApplicationInfo> defaultApplicationForContentType(const std::string& mimeType) = 0;
    // An application the backend knows by an identifier the registry does
    // not (an installed desktop entry's id); nullopt when there is none.
    virtual std::optional<ApplicationInfo> applicationWithIdentifier(const std::string& identifier) = 0;
};

class Workspace : public Object {
public:
    static Workspace& shared();

    // Backend. makeSystemBackend() is the one the host installs at start-up.
    void setBackend(Ref<WorkspaceBackend> backend);
    Ref<WorkspaceBackend> backend() const;
    static Ref<WorkspaceBackend> makeSystemBackend();
    // A fresh recording backend and an empty registry.
    void resetForTesting();

    // Registry of bundle identifiers. Registering an identifier again
    // replaces its entry; a missing localized name becomes the executable's
    // file name.
    void registerApplication(ApplicationInfo info);
    void unregisterApplication(const std::string& bundleIdentifier);
    std::optional<ApplicationInfo> applicationForBundleIdentifier(const std::string& bundleIdentifier) const;
    // The executable registered for the identifier.
    std::optional<std::string> urlForApplicationWithBundleIdentifier(const std::string& bundleIdentifier) const;

    // URL schemes: which applications open a scheme, the default one first.
    // Setting a scheme again replaces its list; an empty list removes it.
    // Schemes compare without regard to case, as URLs do.
    void setHandlersForURLScheme(const std::string& scheme, std::vector<std::string> bundleIdentifiers);
    // The registered applications that can open the URL's scheme, default
    // first; identifiers the registry does not know are left out, so an
    // entry always names an application that exists. Empty for a URL
    // without a valid scheme.
    std::vector<ApplicationInfo> applicationsToOpenURL(const std::string& url) const;

    // Content types: which application opens a type or a file. A type is a
    // MIME type ("text/calendar"), a type identifier ("public.png") or a
    // file name extension ("ics"); nullopt when no application opens it or
    // the type is unknown.
    std::optional<ApplicationInfo> applicationToOpenContentType(const std::string& type) const;
    // By the file's type (its extension, else its contents); nullopt also
    // for a path that is not an existing absolute one.
    std::optional<ApplicationInfo> applicationToOpenFile(const std::string& path) const;
    // The MIME type of a type given as above, lowercased; empty when it is
    // not a well-formed MIME type or a known identifier or extension.
    static std::string MIMETypeForType(const std::string& type);

    // Whether the screen reader runs: the one state of ns::ScreenReader.
    bool isVoiceOverEnabled() const;

    // Opening.
    bool openURL(const std::string& url, Error* error = nullptr);
    bool openFile(const std::string& path, Error* error = nullptr);
    // application: an absolute executable path, a registered identifier or
    // an identifier the backend knows (an installed desktop entry). An
    // application with a desktop entry gets the file as its command line
    // says, as an argument vector, never through a shell; one without gets
    // the file as its only argument.
    bool openFile(const std::string& path, const std::string& application, Error* error = nullptr);

    // The file viewer. Each path must be an existing absolute path (else
    // false with an error, nothing shown); the files' folder opens with
    // them selected. Files in several folders show the first file's folder.
    bool activateFileViewerSelectingURLs(const std::vector<std::string>& paths, Error* error = nullptr);
    // Shows path selected in the viewer; with an empty path, the folder
    // rootedAtPath itself (which must then be an existing folder).
    bool selectFile(const std::string& path, const std::string& rootedAtPath, Error* error = nullptr);

    // Icons: a document icon of 32 by 32 points marked with the type's
    // family (folder, image, movie, audio, archive, text, other), one image
    // per family shared by every caller. A type is an identifier or a file
    // name extension; an unknown one gets the plain document icon.
    Ref<Image> iconForFileType(const std::string& type);
    // By the file's type (its extension, else its contents).
    Ref<Image> iconForFile(const std::string& path);

    // Starts a new instance of application (an absolute executable path or a
    // registered identifier) with arguments and environment additions.
    Ref<RunningApplication> launchApplication(const std::string& application,
                                              const std::vector<std::string>& arguments = {},
                                              const std::map<std::string, std::string>& environment = {},
                                              Error* error = nullptr);

    // Running applications.
    std::vector<Ref<RunningApplication>> runningApplicationsWithBundleIdentifier(const std::string& bundleIdentifier);
    // Null when there is none, or the backend cannot know.
    Ref<RunningApplication> frontmostApplication();
    // The application of the process with that id, the same object for as
    // long as the backend tracks it; null for an id of no running process.
    Ref<RunningApplication> runningApplicationWithProcessIdentifier(int processIdentifier);

    // True for "scheme:rest" with a scheme of a letter then letters, digits,
    // '+', '-' or '.', and no spaces or control characters anywhere.
    static bool isValidURL(const std::string& url);

private:
    std::optional<ApplicationInfo> resolveApplication(const std::string& application, Error* error) const;
    bool checkFile(const std::string& path, Error* error) const;

    mutable std::mutex mutex_;
    Ref<WorkspaceBackend> backend_;
    std::map<std::string, ApplicationInfo> registry_;
    std::map<std::string, std::vector<std::string>> schemeHandlers_;
};

} // namespace ns
