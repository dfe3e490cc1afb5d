#pragma once
// KLGliderMgr: the helper application ("glider.app") that receives iPhone
// and iPad screens by AirPlay, one per meeting, made and cleaned up by the
// registry. It finds the copy to use (the one inside the install's private
// frameworks or the user's in the plug-ins folder), decides whether a newer
// one must be fetched, asks the core for the download address, installs
// the archive its download window fetched, and once the helper is in place
// starts the AirPlay share through the selection window.
//
// Nothing downloaded runs unchecked: only an https address on a host the
// client ships (KLGliderReleases) is fetched; the archive must have the
// digest shipped for the version the core announced; it is unpacked in
// process into a fresh private folder (absolute paths, ".." and links
// refused); the unpacked helper must match its release before it is copied
// beside the working one and swapped in. A copy is used or launched only
// when its executable matches the release of its version. Any failing step
// shows the failure strip and starts nothing. Main thread only.

#include "KCommonUI/KLAuthentication.h"
#include "ns/Object.h"
#include "ns/PeerCredentials.h"

#include <optional>
#include <string>

class KLGliderDownloadWindowController;

class KLGliderMgr : public ns::Object, public KLAuthenticationDelegate {
public:
    static constexpr const char* kGliderAppName = "glider.app";
    // Inside a copy: its info dictionary (with "CFBundleVersion") and its executable.
    static constexpr const char* kGliderInfoFile = "Contents/Info.json";
    static constexpr const char* kGliderExecutable = "Contents/MacOS/glider";
    static constexpr const char* kArchiveName = "glider.zip";
    static constexpr const char* kPackageName = "glider.pkg";
    static constexpr const char* kAdminPromptKey = "LN_Install_Glider_With_AdminPrivileges_43112";

    ~KLGliderMgr() override;

    // --- Which copy ----------------------------------------------------------------
    // A verified copy is at getGliderPath.
    virtual bool isGliderInstalled() const;
    // The copy to use: the user's when it verifies and is newer than the
    // in-app one (or the in-app one is missing), else the in-app path
    // (whether or not it exists).
    std::string getGliderPath() const;
    // The user plug-ins folder (made when missing), else the private frameworks folder.
    std::string getGliderInstallFolder() const;
    // YES when the helper is missing (or unverified) or older than the
    // latest version; never for an administrator-deployed package that has it.
    virtual bool needDownloadGlider() const;
    std::optional<std::string> getLatestGliderVersion() const;
    std::optional<std::string> getCurrentGliderVersion() const;
    // Whether the copy at appPath matches the shipped release of its version.
    static bool isVerifiedGliderCopy(const std::string& appPath);
    // "CFBundleVersion" of the copy at appPath; nullopt when unreadable.
    static std::optional<std::string> versionOfGliderCopy(const std::string& appPath);

    // --- Download and installation -------------------------------------------------
    // Shows the download window: a sheet of the selection window when it is
    // visible, else centred on its own.
    virtual void installGlider();
    // Asks the core for the latest version and its address; NO when refused.
    bool checkGliderUpdate();
    // The core's answer (texts absent when empty); starts the download or
    // shows "Get URL failed". Answers 0 to the core.
    virtual int checkUpdateReceivedWithLatestVersion(const std::optional<std::string>& latestVersion,
                                                     const std::optional<std::string>& downloadUrl);
    std::string getAutoDownloadGliderURLString() const { return downloadURL_; }
    // The package page: the address cut before "glider.zip", then "glider.pkg".
    std::string getMunualDownloadGliderURLString() const;
    static std::string manualDownloadURLFrom(const std::string& downloadURL);
    // The SHA-256 the archive announced by the core must have; empty when
    // the client knows no such release.
    std::string expectedArchiveSHA256() const;
    // Checks, unpacks and installs the downloaded archive at path, then
    // continues the share; on any failure the window shows its failure strip.
    virtual void downloadDidFinish(const std::string& path);
    // After installation: only while the selection window shows, the
    // download window goes and, unless I receive a share under setting type
    // 0, 1 or 2, the AirPlay share starts.
    virtual void gliderDidInstalled();
    // The installation-finished notice from sender: honoured only from this
    // user's own helper executable while an installation is pending.
    void installationFinishedNotice(const std::optional<ns::PeerCredentials>& sender);
    // Fills user and password with the core's proxy credentials for the address.
    bool getProxyName(std::string& user, std::string& password) const;

    // --- Administrator rights ----------------------------------------------------
    // NO when a path is empty or the source is missing; otherwise what
    // KLAuthentication answers (it refuses).
    bool authRemovePath(const std::string& path);
    bool authCopyPath(const std::string& path, const std::string& toPath);
    std::string authenticationGetPromptText() override;

    // --- The window and the helper -------------------------------------------------
    // Launches a verified helper, else shows the download window.
    void launchGlider();
    // The download window is open.
    virtual bool isDownloadWindowVisible() const;
    virtual void closeWindow();
    KLGliderDownloadWindowController* downloadWindowController() const { return downloadWindowController_.get(); }

    // --- Lifecycle the registry calls ----------------------------------------------
    virtual void cleanUp();

private:
    // Why installing failed, logged; the window shows its failure strip.
    void installationFailed(const std::string& why, const std::string& extractionFolder);
    // Puts the unpacked copy at source in place of destination, beside it
    // first; false with the reason.
    bool swapInCopy(const std::string& source, const std::string& destination, std::string& why);

    ns::Ref<KLGliderDownloadWindowController> downloadWindowController_;
    std::string downloadURL_;
    std::string announcedVersion_;  // the latest version the core answered with
};
