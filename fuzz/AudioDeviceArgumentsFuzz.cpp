// The virtual audio device's installer with an application folder of a
// random name (spaces, quotes, ";", "$", "&&", newlines, non-ASCII bytes)
// and administrator tools that grant every step: every command is a fixed
// tool, and the device's source reaches the copy as one argument, exactly
// the shipped path, never split or quoted; no other argument holds the
// folder's path. A tool's refusal or failure at a random step stops the
// install with 2 or 4 and runs nothing after it.
#include "Audio/KLAudioShareMgr.h"

#include "FuzzBytes.h"

#include "ns/Bundle.h"
#include "ns/ProcessInfo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

struct Command {
    std::string tool;
    std::vector<std::string> arguments;
};

class FuzzAdminTools : public KLAudioShareAdminTools {
public:
    void setDelegate(KLAuthenticationDelegate*) override {}
    int authenticate(const std::string&) override
    {
        ++authorised;
        return authorised == refuseAt ? KLAudioShareMgr::kAuthorizationCanceled : 0;
    }
    int executeCommandSynced(const std::string& toolPath, const std::vector<std::string>& arguments) override
    {
        commands.push_back({toolPath, arguments});
        return commands.size() == failAt ? failStatus : 0;
    }
    std::vector<Command> commands;
    size_t authorised = 0;
    size_t refuseAt = 0;
    size_t failAt = 0;
    int failStatus = 1;
};

// A folder name of awkward characters; never empty, ".", ".." or holding "/".
std::string folderName(fuzzbytes::FuzzBytes& in)
{
    static const char* const kPieces[] = {" ", "'", "\"", ";", "$(rm -rf ~)", "&&", "\\", "\n", "`id`", "*", "-rf",
                                          "\xc3\xa9", "{}", "app"};
    std::string name;
    const size_t count = 1 + in.byte() % 8;
    for (size_t i = 0; i < count; ++i) {
        if (in.byte() % 3 == 0) {
            const char c = char(in.byte());
            if (c != '/' && c != '\0')
                name += c;
        } else {
            name += kPieces[in.pick(std::size(kPieces))];
        }
    }
    if (name.empty() || name == "." || name == "..")
        name = "app";
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    const std::string name = folderName(in);
    const bool kext = in.byte() % 2 == 1;
    auto tools = std::make_shared<FuzzAdminTools>();
    tools->refuseAt = in.byte() % 12;
    tools->failAt = in.byte() % 12;
    tools->failStatus = in.byte() % 2 ? 1 : KLAudioShareMgr::kAuthorizationNotPermitted;

    const std::filesystem::path base = std::filesystem::temp_directory_path() /
                                       ("audio-device-fuzz-" + std::to_string(ns::ProcessInfo::processInfo().processIdentifier()));
    const std::filesystem::path root = base / name;
    const char* device = kext ? KLAudioShareMgr::kKextName : KLAudioShareMgr::kPluginName;
    std::error_code error;
    std::filesystem::create_directories(root / "PlugIns" / device, error);
    if (error)
        return 0;  // a name the file system refuses
    ns::Bundle::setInstallRoot(root.string());
    const std::string source = (root / "PlugIns" / device).string();

    auto installer = ns::make<KLAudioShareMgr>();
    installer->setAdminTools(tools);
    const int64_t result = kext ? installer->installAudioDeviceKext() : installer->installAudioDevicePlugin();
    installer->cleanUp();
    ns::Bundle::setInstallRoot(std::nullopt);
    std::filesystem::remove_all(base, error);

    static const std::set<std::string> kTools = {"/bin/rm", "/bin/cp", "/bin/mv", "/usr/sbin/chown", "/bin/chmod",
                                                 "/usr/bin/find", "/sbin/kextunload", "/sbin/kextload"};
    size_t sources = 0;
    for (const Command& command : tools->commands) {
        check(kTools.count(command.tool) == 1);
        for (const std::string& argument : command.arguments) {
            if (argument == source)
                ++sources;
            else
                check(argument.find(root.string()) == std::string::npos);
        }
    }
    // The copy took the source as one argument, unless the install stopped before it.
    const bool copied = std::any_of(tools->commands.begin(), tools->commands.end(),
                                    [](const Command& c) { return c.tool == "/bin/cp"; });
    check(sources == (copied ? 1u : 0u));
    check(result == KLAudioShareMgr::kInstallDone || result == KLAudioShareMgr::kInstallRefused ||
          result == KLAudioShareMgr::kInstallFailed);
    if (result == KLAudioShareMgr::kInstallDone)
        check(tools->commands.size() == (kext ? 10u : 4u));
    return 0;
}
