#pragma once
// ns::PlugInLibrary: a code library the product loads on demand (an editor
// component, a downloaded add-on), opened only from where the product
// keeps such code:
//   - the install root's frameworks folder (Bundle::privateFrameworksPath()),
//     installed with the product, whose package signature covers it; and
//   - the downloaded plug-ins folder (downloadedPlugInsFolder()), whose
//     libraries load only when the product key verifies their detached
//     signature (SignatureVerifier, "<library>.sig" beside the library).
// The path is resolved first (every link followed) and must then lie inside
// one of the two folders, so a link cannot lead out of them. The file must
// be a regular file owned by this user or by root and writable by no one
// else. It is opened once, checked through that open file, and that same
// file is what the dynamic loader maps, so it cannot be swapped between the
// check and the load. A caller that ships the digest of the library it
// expects names it (openWithDigest): the same open file must then have that
// SHA-256, which for a download takes the place of its signature (the
// digest came with the signed install). Any refusal is an Error of kPlugInErrorDomain that
// names the path and the reason; nothing is loaded then.
//
// The host's own modules are loaded by its module loader, not here. The
// library stays loaded while the object lives (and longer when it asks to).

#include "ns/Error.h"
#include "ns/Object.h"

#include <string>
#include <string_view>

namespace ns {

inline constexpr std::string_view kPlugInErrorDomain = "PlugInLoadingErrorDomain";

// Codes of kPlugInErrorDomain.
enum class PlugInError : int64_t {
    NotConfined = 1,        // not an absolute path, or it resolves outside both folders
    NotAFile = 2,           // nothing there, or not a regular file
    UnsafePermissions = 3,  // owned by another user, or writable by others
    SignatureRefused = 4,   // a downloaded library whose signature is missing or does not verify
    LoadFailed = 5,         // the dynamic loader refused it
    DigestMismatch = 6,     // its SHA-256 is not the one the caller expects
};

class PlugInLibrary : public Object {
public:
    // The folder downloaded plug-ins are installed into: "Plugins" in the
    // user's application-support folder.
    static std::string downloadedPlugInsFolder();
    static constexpr const char* kDownloadedPlugInsName = "Plugins";

    // Opens the library at path (absolute) after the checks above; null with
    // the reason in *error when any fails.
    static Ref<PlugInLibrary> open(const std::string& path, Error* error = nullptr);
    // The same, but the file's SHA-256 (64 hexadecimal digits, any case)
    // must be expectedSHA256, and a download needs no signature; an empty
    // expected digest matches no file.
    static Ref<PlugInLibrary> openWithDigest(const std::string& path, std::string_view expectedSHA256,
                                             Error* error = nullptr);

    PlugInLibrary(void* handle, std::string path, bool downloaded);
    ~PlugInLibrary() override;

    // The address of an exported symbol; null when there is none.
    void* symbol(const char* name) const;
    // The library's resolved path.
    const std::string& path() const { return path_; }
    // Whether it came from the downloaded plug-ins folder (and so was
    // signature-checked).
    bool isDownloaded() const { return downloaded_; }

private:
    void* handle_;
    std::string path_;
    bool downloaded_;
};

} // namespace ns
