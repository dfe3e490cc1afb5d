#pragma once
// KLAudioShareMgr: the virtual audio device that sharing computer sound
// captures from. Owned by the meeting's audio manager (created with it,
// cleaned up in its cleanUp), which is its only caller. It asks the meeting
// core whether the device is installed and computer sound is on, installs
// the device with an administrator's rights when asked, and answers whether
// the user's audio service runs and was restarted a moment ago.
//
// Installing needs an administrator: every privileged step goes through
// KLAuthentication, which on this client refuses each one (-60005) and
// changes nothing, so a missing device answers kInstallRefused and the
// caller tells the user. The steps are ordered so that a refusal or a
// failure at any step leaves the installed device as it was: the new copy
// goes beside it under a fixed temporary name and replaces it only once
// every earlier step succeeded. Commands are argument vectors of fixed tools
// and fixed paths; the device comes only from the application's own
// plug-ins folder. Main thread; every command runs synchronously.

#include "ns/Date.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include "KCommonUI/KLAuthentication.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The administrator's tools the installer runs. The product uses
// KLAuthentication; tests hand in a recorder to reach the steps after a
// granted authorisation.
class KLAudioShareAdminTools {
public:
    virtual ~KLAudioShareAdminTools() = default;
    virtual void setDelegate(KLAuthenticationDelegate* delegate) = 0;
    // 0 when the tool may run as administrator.
    virtual int authenticate(const std::string& toolPath) = 0;
    // The tool's exit status as administrator; 0 on success.
    virtual int executeCommandSynced(const std::string& toolPath, const std::vector<std::string>& arguments) = 0;
};

class KLAudioShareMgr : public ns::Object, public KLAuthenticationDelegate {
public:
    // What an install answers.
    enum InstallResult : int64_t {
        kInstallDone = 0,
        kInstallSourceMissing = 1,
        kInstallRefused = 2,  // the user or the system refused administrator rights
        kInstallFailed = 4,   // a copy, removal, move, mode change or load failed
    };
    // The answers of an authorisation the user cancelled, and of one this
    // client never grants.
    static constexpr int kAuthorizationCanceled = -60006;
    static constexpr int kAuthorizationNotPermitted = kKLAuthenticationNotPermitted;

    // Keys of a process record.
    static constexpr const char* kProcessIDKey = "kKLAudioShareProcessID";
    static constexpr const char* kProcessNameKey = "kKLAudioShareProcessName";
    static constexpr const char* kProcessUserIdKey = "kKLAudioShareProcessUserId";
    static constexpr const char* kProcessUserNameKey = "kKLAudioShareProcessUserName";

    // Fixed installed paths and folders.
    static constexpr const char* kPluginName = "KeloAudioDevice.driver";
    static constexpr const char* kKextName = "KeloAudioDevice.kext";
    static constexpr const char* kPluginFolder = "/Library/Audio/Plug-Ins/HAL";
    static constexpr const char* kKextFolder = "/System/Library/Extensions";
    static constexpr const char* kInstalledPlugin = "/Library/Audio/Plug-Ins/HAL/KeloAudioDevice.driver";
    static constexpr const char* kInstalledKext = "/System/Library/Extensions/KeloAudioDevice.kext";
    // Where a new copy waits until it replaces the installed one.
    static constexpr const char* kStagedPlugin = "/Library/Audio/Plug-Ins/HAL/.KeloAudioDevice.driver.new";
    static constexpr const char* kStagedKext = "/System/Library/Extensions/.KeloAudioDevice.kext.new";

    // How long after a restart of the audio service it counts as just restarted.
    static constexpr double kJustKilledInterval = 3.0;

    // --- Lifecycle -------------------------------------------------------------------

    // Forgets the restart time and withdraws itself as KLAuthentication's delegate.
    void cleanUp();
    void setAdminTools(std::shared_ptr<KLAudioShareAdminTools> tools);

    // --- The meeting core's answers -----------------------------------------------------

    // Computer sound goes with my share; NO without the share interface.
    bool isAudioShareEnabled() const;
    // NO without the audio interface.
    bool isAudioDeviceInstalled() const;

    // --- Installing ---------------------------------------------------------------------

    // The plug-in (by script or by argument vectors, as the audio manager
    // says) where the system supports it, else the kernel extension.
    int64_t installAudioDevice();
    int64_t installAudioDevicePlugin();
    // Runs the same argument-vector steps as installAudioDevicePlugin: no
    // script is built, so no path or prompt text ever becomes a command.
    int64_t installAudioDevicePluginWithAppleScript();
    int64_t installAudioDeviceKext();
    std::string authenticationGetPromptText() override;

    // --- The audio service --------------------------------------------------------------

    // The user's own audio server ("pipewire", else "pulseaudio", owned by
    // the current account; names and owners compared in lower case) runs.
    bool isCoreAudioRunning() const;
    // Its process id; none when it does not run.
    std::optional<int> getCoreAudioProcessID() const;
    // The installer restarted it at most 3.0 s ago.
    bool isCoreAudioJustKilled() const;
    // One record per running process, in the table's order.
    ns::Array getProcessList() const;
    // The audio server among process records, as isCoreAudioRunning finds it.
    static std::optional<int> audioServiceProcessID(const ns::Array& records, const std::string& accountName);

    // --- Paths --------------------------------------------------------------------------

    std::string getAudioDevicePluginSourceFilePath() const;
    std::string getAudioDeviceKextSourceFilePath() const;
    std::string getAudioDevicePluginFile() const { return kInstalledPlugin; }
    std::string getAudioDeviceKextFile() const { return kInstalledKext; }

    std::optional<ns::Date> coreAudioKilledTime() const { return coreAudioKilledTime_; }

private:
    KLAudioShareAdminTools& tools();
    // Authorises the tool and runs it: 0, kInstallRefused or kInstallFailed.
    int64_t runAsAdministrator(const std::string& toolPath, const std::vector<std::string>& arguments);
    int64_t installPluginSteps(const std::string& source);
    void logStop(const std::string& toolPath, int64_t result);
    // Restarts the audio service so that it loads the new plug-in.
    void restartAudioService();

    std::shared_ptr<KLAudioShareAdminTools> tools_;
    std::optional<ns::Date> coreAudioKilledTime_;
};
