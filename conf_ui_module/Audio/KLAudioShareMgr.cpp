/*
 * Installs the virtual audio device through a replaceable tools object and finds the user's audio
 * server among the running processes. An install chooses between plug-in and kernel extension,
 * checks that the source exists, then runs an ordered list of privileged commands, where a failed
 * step normally ends the run and becomes the answer. A finished plug-in install asks for a restart
 * of the audio server and keeps the time, which isCoreAudioJustKilled reads. The installers
 * register this object as delegate before their first command, and cleanUp withdraws it from the
 * shared authentication object.
 */
#include "Audio/KLAudioShareMgr.h"

#include "Audio/KLAudioMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxAudioAPI.h"
#include "core/IRnxShareAPI.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/Log.h"
#include "ns/ProcessTable.h"
#include "ns/ServiceManager.h"

#include <algorithm>

namespace audio_share_mgr_detail {

// The user's audio servers, the preferred one first.
constexpr const char* kAudioServers[] = {"pipewire", "pulseaudio"};

// Changes the letters A to Z and leaves other bytes alone, so the result does not depend on the
// locale and UTF-8 text stays intact.
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return text;
}

// KLAuthentication, which refuses every privileged step on this client.
class AuthenticationTools : public KLAudioShareAdminTools {
public:
    void setDelegate(KLAuthenticationDelegate* delegate) override
    {
        KLAuthentication::sharedInstance()->setDelegate(delegate);
    }
    int authenticate(const std::string& toolPath) override
    {
        return KLAuthentication::sharedInstance()->authenticate(toolPath);
    }
    int executeCommandSynced(const std::string& toolPath, const std::vector<std::string>& arguments) override
    {
        return KLAuthentication::sharedInstance()->executeCommandSynced(toolPath, arguments);
    }
};

// Separates a declined authorisation from a tool that ran and failed, since both arrive as one
// integer status.
bool isRefusal(int result)
{
    return result == KLAudioShareMgr::kAuthorizationCanceled || result == KLAudioShareMgr::kAuthorizationNotPermitted;
}

// Null when there is no registry. Callers then decide by the system version instead.
KLAudioMgr* owningAudioMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->audioMgr() : nullptr;
}

} // namespace audio_share_mgr_detail

// --- Lifecycle ----------------------------------------------------------------------------

void KLAudioShareMgr::cleanUp()
{
    coreAudioKilledTime_.reset();
    KLAuthentication* authentication = KLAuthentication::sharedInstance();
    // Withdraws only its own registration; a delegate set by another object since then stays.
    // Without this step the shared instance could keep pointing at this object after cleanup.
    if (authentication->delegate() == static_cast<KLAuthenticationDelegate*>(this))
        authentication->setDelegate(nullptr);
}

void KLAudioShareMgr::setAdminTools(std::shared_ptr<KLAudioShareAdminTools> tools)
{
    tools_ = std::move(tools);
}

// Creates the KLAuthentication tools on first use unless setAdminTools supplied others. After a
// null is passed there, the next call creates the default again.
KLAudioShareAdminTools& KLAudioShareMgr::tools()
{
    if (!tools_)
        tools_ = std::make_shared<audio_share_mgr_detail::AuthenticationTools>();
    return *tools_;
}

// --- The meeting core's answers ---------------------------------------------------------------

bool KLAudioShareMgr::isAudioShareEnabled() const
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    return share && share->IsAudioShareEnabled() != 0;
}

bool KLAudioShareMgr::isAudioDeviceInstalled() const
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    return audio && audio->IsAudioDeviceInstalled() != 0;
}

// --- Installing -------------------------------------------------------------------------------

int64_t KLAudioShareMgr::installAudioDevice()
{
    // Without an audio manager the system version decides: 9 takes the kernel extension, 12 the
    // plug-in, and 15 the script entry point, which ends in the same plug-in steps.
    KLAudioMgr* audio = audio_share_mgr_detail::owningAudioMgr();
    const bool plugin = audio ? audio->isSupportAudioSharePlugin()
                              : KXConfHelper::sharedConfHelper()->getSystemVersion() > 9;
    if (!plugin)
        return installAudioDeviceKext();
    const bool script = audio ? audio->isUseAppleScriptInstallPlugin()
                              : KXConfHelper::sharedConfHelper()->getSystemVersion() > 14;
    return script ? installAudioDevicePluginWithAppleScript() : installAudioDevicePlugin();
}

// Each command is authorised on its own, so a refusal can come in the middle of an installation. A
// nonzero answer from authenticate counts as a refusal and the tool is not run. A nonzero status
// from the command is a refusal for the two authorisation codes and a failure otherwise: 1 from cp
// gives kInstallFailed, -60006 gives kInstallRefused.
int64_t KLAudioShareMgr::runAsAdministrator(const std::string& toolPath, const std::vector<std::string>& arguments)
{
    KLAudioShareAdminTools& admin = tools();
    if (admin.authenticate(toolPath) != 0) {
        logStop(toolPath, kInstallRefused);
        return kInstallRefused;
    }
    const int status = admin.executeCommandSynced(toolPath, arguments);
    if (status == 0)
        return kInstallDone;
    const int64_t result = audio_share_mgr_detail::isRefusal(status) ? kInstallRefused : kInstallFailed;
    logStop(toolPath, result);
    return result;
}

void KLAudioShareMgr::logStop(const std::string& toolPath, int64_t result)
{
    // What the administrator would have been asked, for whoever reads why
    // the device is missing.
    ns::Log::write(ns::LogSeverity::Warning, "KLAudioShareMgr",
                   "Installing the audio device stopped at " + toolPath + " (" +
                       (result == kInstallRefused ? "refused" : "failed") + "); the request read: " +
                       authenticationGetPromptText());
}

// The first rm clears a staged copy left by an interrupted run, because cp -R into an existing
// folder would put the source inside it. The third step removes the kernel extension as well, so
// the plug-in replaces either kind of device. The staged copy sits in the target's own folder,
// which lets mv finish with a rename instead of another copy.
int64_t KLAudioShareMgr::installPluginSteps(const std::string& source)
{
    // Nothing installed changes until the new copy is complete beside it.
    const std::vector<std::pair<const char*, std::vector<std::string>>> steps = {
        {"/bin/rm", {"-rf", kStagedPlugin}},
        {"/bin/cp", {"-R", source, kStagedPlugin}},
        {"/bin/rm", {"-rf", kInstalledKext, kInstalledPlugin}},
        {"/bin/mv", {kStagedPlugin, kInstalledPlugin}},
    };
    tools().setDelegate(this);
    for (const auto& [tool, arguments] : steps)
        if (const int64_t result = runAsAdministrator(tool, arguments); result != kInstallDone)
            return result;
    // Reached once all four steps have succeeded. A restart that fails is logged but does not
    // change the answer, since the plug-in is already in place.
    restartAudioService();
    return kInstallDone;
}

int64_t KLAudioShareMgr::installAudioDevicePlugin()
{
    const std::string source = getAudioDevicePluginSourceFilePath();
    // Checked before the first privileged command, so a missing source asks for no rights and
    // touches nothing installed.
    if (source.empty() || !ns::FileManager::defaultManager().fileExists(source))
        return kInstallSourceMissing;
    return installPluginSteps(source);
}

int64_t KLAudioShareMgr::installAudioDevicePluginWithAppleScript()
{
    // A script would put paths and the prompt text inside a shell command;
    // the argument vectors do the same steps without that risk.
    return installAudioDevicePlugin();
}

// Stages the extension, sets its owner and modes, unloads the old one, then swaps and loads the
// new one. Unlike the plug-in path, it does not restart the audio service or record a restart
// time.
int64_t KLAudioShareMgr::installAudioDeviceKext()
{
    const std::string source = getAudioDeviceKextSourceFilePath();
    if (source.empty() || !ns::FileManager::defaultManager().fileExists(source))
        return kInstallSourceMissing;
    tools().setDelegate(this);
    // macOS refuses to load an extension that is not owned by root:wheel or that others can write,
    // so both are settled on the staged copy before the swap. Folders get 0755 because they need
    // the execute bit to be entered; files get 0644. The semicolon that ends find's -exec is
    // unescaped because it is one element of an argument vector, not shell text.
    const std::vector<std::pair<const char*, std::vector<std::string>>> staging = {
        {"/bin/rm", {"-rf", kStagedKext}},
        {"/bin/cp", {"-R", source, kStagedKext}},
        {"/usr/sbin/chown", {"-R", "root:wheel", kStagedKext}},
        {"/bin/chmod", {"0755", kStagedKext}},
        {"/usr/bin/find", {kStagedKext, "-type", "d", "-exec", "/bin/chmod", "0755", "{}", ";"}},
        {"/usr/bin/find", {kStagedKext, "-type", "f", "-exec", "/bin/chmod", "0644", "{}", ";"}},
    };
    for (const auto& [tool, arguments] : staging)
        if (const int64_t result = runAsAdministrator(tool, arguments); result != kInstallDone)
            return result;
    // An extension that is not loaded cannot be unloaded: only a refusal stops here.
    if (runAsAdministrator("/sbin/kextunload", {kInstalledKext}) == kInstallRefused)
        return kInstallRefused;
    // The old extension must be gone before mv runs, otherwise mv would place the staged folder
    // inside it. Loading comes last because it reads the installed path.
    const std::vector<std::pair<const char*, std::vector<std::string>>> swap = {
        {"/bin/rm", {"-rf", kInstalledKext}},
        {"/bin/mv", {kStagedKext, kInstalledKext}},
        {"/sbin/kextload", {kInstalledKext}},
    };
    for (const auto& [tool, arguments] : swap)
        if (const int64_t result = runAsAdministrator(tool, arguments); result != kInstallDone)
            return result;
    return kInstallDone;
}

// Repeats the choice made in installAudioDevice, so the text fits the kind of device being
// installed. logStop uses it too, which means that it can be called without a prompt being shown.
std::string KLAudioShareMgr::authenticationGetPromptText()
{
    KLAudioMgr* audio = audio_share_mgr_detail::owningAudioMgr();
    const bool plugin = audio ? audio->isSupportAudioSharePlugin()
                              : KXConfHelper::sharedConfHelper()->getSystemVersion() > 9;
    return KXBundleHelper::localizedString(
        plugin ? "LN_Audio_Plugin_Restart_Audio_App"
               : "To share your computer audio, please install the Kelo audio device.\n\n");
}

void KLAudioShareMgr::restartAudioService()
{
    // The user's own audio server loads new plug-ins when it starts; it
    // restarts without any privilege.
    ns::Error error;
    // Failure can show up in two places: a request that is not accepted returns false and fills
    // error, while a later failure reaches the callback. The callback captures nothing, so it does
    // not need this object to be alive.
    const bool asked = ns::ServiceManager::shared().restartUserAudioService(
        [](std::optional<ns::Error> failure) {
            if (failure)
                ns::Log::write(ns::LogSeverity::Warning, "KLAudioShareMgr",
                               "Restarting the audio service failed: " + failure->message);
        },
        &error);
    if (!asked) {
        ns::Log::write(ns::LogSeverity::Warning, "KLAudioShareMgr",
                       "Restarting the audio service failed: " + error.message);
        return;
    }
    // Marks the accepted request, not the completed restart. A failure reported to the callback
    // does not clear it.
    coreAudioKilledTime_ = ns::Date::now();
}

// --- The audio service ------------------------------------------------------------------------

ns::Array KLAudioShareMgr::getProcessList() const
{
    ns::Array list;
    for (const ns::ProcessEntry& process : ns::ProcessTable::shared().processes()) {
        ns::Dict record{{kProcessIDKey, int32_t(process.processIdentifier)}, {kProcessNameKey, process.name}};
        // User id and name are stored together or not at all. A bare id of 0 would read as root,
        // so an unknown owner leaves both keys out.
        if (!process.userName.empty()) {
            record[kProcessUserIdKey] = ns::Value(uint64_t(process.userIdentifier));
            record[kProcessUserNameKey] = process.userName;
        }
        list.push_back(ns::Value(std::move(record)));
    }
    return list;
}

// Names must match in full after lowering, so "pipewire-pulse" is not taken for "pipewire". If the
// account owns pulseaudio with id 10 and, later in the list, pipewire with id 20, the slots hold
// 20 and 10 and the answer is 20.
std::optional<int> KLAudioShareMgr::audioServiceProcessID(const ns::Array& records, const std::string& accountName)
{
    using namespace audio_share_mgr_detail;
    const std::string owner = lowered(accountName);
    // An empty owner would otherwise match records whose user name is an empty text.
    if (owner.empty())
        return std::nullopt;
    // One pass; the preferred server wins when both run.
    std::optional<int> found[std::size(kAudioServers)];
    for (const ns::Value& record : records) {
        const ns::Value& user = record[kProcessUserNameKey];
        const ns::Value& name = record[kProcessNameKey];
        if (!user.isString() || !name.isString() || lowered(user.toString()) != owner)
            continue;
        const std::string process = lowered(name.toString());
        // The first usable record fills a server's slot. One without a numeric id leaves it open
        // for a later record.
        for (size_t i = 0; i < std::size(kAudioServers); ++i)
            if (!found[i] && process == kAudioServers[i] && record[kProcessIDKey].isNumber())
                found[i] = record[kProcessIDKey].toInt32();
    }
    // Slots follow the order of kAudioServers, so preference decides here and not the position in
    // the process list.
    for (const auto& id : found)
        if (id)
            return id;
    return std::nullopt;
}

std::optional<int> KLAudioShareMgr::getCoreAudioProcessID() const
{
    const auto account = ns::ProcessTable::shared().currentAccount();
    if (!account)
        return std::nullopt;
    return audioServiceProcessID(getProcessList(), account->name);
}

bool KLAudioShareMgr::isCoreAudioRunning() const
{
    return getCoreAudioProcessID().has_value();
}

bool KLAudioShareMgr::isCoreAudioJustKilled() const
{
    // False before any restart and after cleanUp. At 3.0 seconds the answer is still true; at 3.5
    // it is false.
    return coreAudioKilledTime_ && ns::Date::now().timeIntervalSinceDate(*coreAudioKilledTime_) <= kJustKilledInterval;
}

// --- Paths ------------------------------------------------------------------------------------

std::string KLAudioShareMgr::getAudioDevicePluginSourceFilePath() const
{
    // Without a main bundle the path is empty, which the installer reports as
    // kInstallSourceMissing.
    auto bundle = ns::Bundle::mainBundle();
    return bundle ? bundle->builtInPlugInsPath() + "/" + kPluginName : std::string();
}

std::string KLAudioShareMgr::getAudioDeviceKextSourceFilePath() const
{
    // Only the application's own copy: a folder the user can write is no
    // source for something installed with an administrator's rights.
    auto bundle = ns::Bundle::mainBundle();
    return bundle ? bundle->builtInPlugInsPath() + "/" + kKextName : std::string();
}
