#include "updates/PTTranscodeLauncher.h"

#include "frame/KLPTUIMgr.h"

#include "ns/Workspace.h"

namespace {

std::string transcodeFlagText(bool flag)
{
    return flag ? "1" : "0";
}

} // namespace

bool PTTranscodeLauncher::isTranscodeAppRunning()
{
    return !ns::Workspace::shared().runningApplicationsWithBundleIdentifier(kTranscodeBundleIdentifier).empty();
}

void PTTranscodeLauncher::launchTranscodeAppWithFilesArray(const std::vector<std::string>& files, int64_t fileID,
                                                           bool shouldPlay)
{
    if (files.empty() || isTranscodeAppRunning())
        return;
    ns::Workspace& workspace = ns::Workspace::shared();
    if (!workspace.applicationForBundleIdentifier(kTranscodeBundleIdentifier))
        return;
    // Signed on while a user is signed in; sharing recordings stays off
    // until the account's setting is read.
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    std::vector<std::string> arguments{transcodeFlagText(ui && ui->isLogin()), transcodeFlagText(shouldPlay),
                                       transcodeFlagText(!shouldPlay), std::to_string(fileID),
                                       transcodeFlagText(false)};
    arguments.insert(arguments.end(), files.begin(), files.end());
    workspace.launchApplication(kTranscodeBundleIdentifier, arguments);
}
