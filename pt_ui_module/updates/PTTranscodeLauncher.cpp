/*
 * Hands recorded meeting files to the transcoder application and opens a recording's audio through
 * the desktop. Both launch methods end in launchTranscodeAppWithFilesArray, which makes the checks
 * and builds the argument vector. Audio takes a separate path: playAudioWithFile asks
 * audioFileInFolder for a resolved path and opens that one. No state is kept here, so whether a
 * transcoder runs is asked of the workspace at each launch.
 */
#include "updates/PTTranscodeLauncher.h"

#include "frame/KLPTUIMgr.h"

#include "ns/FileManager.h"
#include "ns/Workspace.h"

#include <filesystem>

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
    // The transcoder gets bare values without names, so their order is the contract and the paths
    // must come last. For a signed-in user, shouldPlay true, file id 7 and one file a.mp4, the
    // vector is 1, 1, 0, 7, 0, a.mp4.
    std::vector<std::string> arguments{transcodeFlagText(ui && ui->isLogin()), transcodeFlagText(shouldPlay),
                                       transcodeFlagText(!shouldPlay), std::to_string(fileID),
                                       transcodeFlagText(false)};
    arguments.insert(arguments.end(), files.begin(), files.end());
    workspace.launchApplication(kTranscodeBundleIdentifier, arguments);
}

void PTTranscodeLauncher::launchTranscodeAppWithFileName(const std::string& path, bool shouldPlay)
{
    if (path.empty())
        return;
    launchTranscodeAppWithFilesArray({path}, 0, shouldPlay);
}

std::string PTTranscodeLauncher::audioFileInFolder(const std::string& folder)
{
    namespace fs = std::filesystem;
    if (folder.empty())
        return {};
    std::error_code failed;
    // The root is resolved like the files are, because the comparison below is purely textual: a
    // link in the folder's own path would otherwise make its files look as if they lay outside.
    const fs::path root = fs::canonical(folder, failed);
    if (failed || !fs::is_directory(root, failed))
        return {};
    auto names = ns::FileManager::defaultManager().contentsOfDirectory(root.string());
    if (!names)
        return {};
    for (const std::string& name : *names) {
        if (name.size() <= 4 || !name.ends_with(".m4a"))
            continue;
        // The recording's name may be a link: where it leads must still be
        // inside the recording folder.
        const fs::path resolved = fs::canonical(root / name, failed);
        if (failed || !fs::is_regular_file(resolved, failed))
            continue;
        // With root /r/m, the target /r/m/a.m4a gives a.m4a and passes, while /r/x.m4a gives
        // ../x.m4a and is skipped for its leading "..".
        const fs::path relative = resolved.lexically_relative(root);
        if (relative.empty() || *relative.begin() == ".." || relative.is_absolute())
            continue;
        return resolved.string();
    }
    return {};
}

bool PTTranscodeLauncher::playAudioWithFile(const std::string& folder)
{
    const std::string audio = audioFileInFolder(folder);
    if (audio.empty())
        return false;
    return ns::Workspace::shared().openFile(audio);
}
