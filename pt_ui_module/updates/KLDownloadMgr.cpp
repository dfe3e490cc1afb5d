#include "updates/KLDownloadMgr.h"

#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/PlugInLibrary.h"

namespace {

constexpr const char* kCodeEditorFramework = "/" CORVANE_CODE_EDITOR_NAME ".framework";

bool isFolder(const std::string& path)
{
    bool folder = false;
    return ns::FileManager::defaultManager().fileExists(path, &folder) && folder;
}

} // namespace

std::string KLDownloadMgr::installedCodeSnippetBundlePath()
{
    return ns::Bundle::mainBundle()->privateFrameworksPath() + kCodeEditorFramework;
}

std::string KLDownloadMgr::downloadedCodeSnippetBundlePath()
{
    return ns::PlugInLibrary::downloadedPlugInsFolder() + kCodeEditorFramework;
}

bool KLDownloadMgr::isInstalledForType(int type)
{
    if (type != kAddonCodeSnippetEditor)
        return false;
    return isFolder(installedCodeSnippetBundlePath()) || isFolder(downloadedCodeSnippetBundlePath());
}

void KLDownloadMgr::checkUpdateReturn(const OptionalText&, const OptionalText&, const OptionalText&,
                                      const OptionalText& requestId, int32_t)
{
    if (!requestId || requestId->empty() || issuedRequests_.count(*requestId) == 0)
        return;
    issuedRequests_.erase(*requestId);
}
