#pragma once
// KLDownloadMgr: downloads of add-on packages, owned by the UI manager (its
// downloadMgr). A package check asks the core and remembers the request id;
// the core's answer goes on with the download of that request only.
//
// So far it only recognises its own requests: the checks and downloads
// join with the updates feature, so every answer is ignored until then.
// The host sees the checks asked for ("module-action add-on-checks" reports
// each type, in order) while the downloader has no window of its own.

#include "frame/PTModuleTrace.h"
#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

inline constexpr const char* kHostActionAddonChecks = "add-on-checks";

class KLDownloadMgr : public ns::Object {
public:
    KLDownloadMgr();
    ~KLDownloadMgr() override;

    using OptionalText = std::optional<std::string>;

    // An answer to a check: ignored for an empty request id or one this
    // manager did not issue.
    virtual void checkUpdateReturn(const OptionalText& version, const OptionalText& downloadURL,
                                   const OptionalText& releaseNote, const OptionalText& requestId, int32_t result);
    // Checks for the package of that type (4: the high-resolution images)
    // and downloads it; an installed code editor (1) is not fetched again.
    // Least form: the request is only noted; the check and the download
    // join with the updates feature.
    virtual void checkUpdateForType(int type);
    const std::vector<int>& requestedTypes() const { return requestedTypes_; }

    // --- Installed add-ons ----------------------------------------------------------------------
    // Add-on types of isInstalledForType.
    static constexpr int kAddonCodeSnippetEditor = 1;
    static constexpr int kAddonRetinaImages = 2;
    static constexpr int kAddonCloudPhone = 3;
    // Whether the add-on of that type is installed: for the code editor
    // (1), its component and property file in the install, or copies of
    // them that the code-snippet manager would take from the user's own
    // plug-in folder (the shipped digests).
    // Least form: the retina images (2) and the cloud phone (3) answer NO
    // until their downloads are built; any other type answers NO.
    static bool isInstalledForType(int type);
    // The code editor's framework as the install carries it, and as a
    // download puts it.
    static std::string installedCodeSnippetBundlePath();
    static std::string downloadedCodeSnippetBundlePath();
    virtual void cleanUp();

private:
    std::set<std::string> issuedRequests_;
    std::vector<int> requestedTypes_;
};
