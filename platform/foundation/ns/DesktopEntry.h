#pragma once
// ns::DesktopEntry: one installed application as its freedesktop desktop
// entry file ("org.example.Calendar.desktop") describes it: its name, icon,
// the MIME types it opens and the command line that opens a file.
//
// Entry files come from packages and from the user, so they are read
// defensively: a file that is too large, holds a NUL byte, repeats a key or
// a group, lacks the main group or a name or command, or whose command line
// is malformed is refused with the reason; nothing in it ever reaches a
// shell. The command line becomes an argument vector: the Exec value is
// split by its own quoting rules, its field codes are expanded each into its
// own argument or in place, and a field code the format does not define
// refuses the entry rather than passing it on.

#include "ns/Error.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

class DesktopEntry {
public:
    // Largest entry file read, in bytes.
    static constexpr size_t kMaxFileSize = 256 * 1024;

    // Reads and checks the file; id is its desktop file id
    // ("org.example.Calendar.desktop"). Nullopt with the reason otherwise.
    static std::optional<DesktopEntry> read(const std::string& path, const std::string& id, Error* error = nullptr);
    static std::optional<DesktopEntry> parse(std::string_view text, const std::string& path, const std::string& id,
                                             Error* error = nullptr);

    // Identity and what a person sees.
    const std::string& identifier() const { return id_; }
    // The identifier without ".desktop": the application's bundle identifier.
    std::string bundleIdentifier() const;
    const std::string& path() const { return path_; }
    const std::string& name() const { return name_; }
    const std::string& icon() const { return icon_; }

    // What it opens.
    const std::vector<std::string>& mimeTypes() const { return mimeTypes_; }
    // Compared without regard to case, as MIME types are.
    bool handlesMIMEType(std::string_view mimeType) const;
    // Hidden=true: the entry stands for a deleted application.
    bool isHidden() const { return hidden_; }
    // Not hidden, an application, and its TryExec program (when it names
    // one) is an executable on the search path.
    bool isInstalled() const;

    // The program, absolute: a bare name is found on PATH; empty when it is
    // not there.
    std::string executablePath() const;
    // The argument vector (argv[0] first, as written) that opens the file at
    // the absolute path `file`; nullopt with the reason when the command
    // takes no file or its line is malformed.
    std::optional<std::vector<std::string>> commandLineForFile(const std::string& file, Error* error = nullptr) const;

    // "file://" and the path, with every byte outside the unreserved set and
    // "/" written as %XX.
    static std::string fileURL(const std::string& path);
    // The executable named `program` on the search path (a name with a "/"
    // must itself be absolute and executable); empty when there is none.
    static std::string findExecutable(const std::string& program);

private:
    std::string id_;
    std::string path_;
    std::string name_;
    std::string icon_;
    std::string exec_;
    std::string tryExec_;
    std::string type_;
    std::vector<std::string> mimeTypes_;
    bool hidden_ = false;
};

} // namespace ns
