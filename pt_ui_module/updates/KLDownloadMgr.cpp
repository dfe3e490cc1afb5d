/*
 * Records which add-on types were asked for and tells whether the code snippet editor is already
 * in place. A host action registered by the constructor reports the requested types, one line for
 * each. Its handler captures this object, so the action must be removed before the object goes.
 */
#include "updates/KLDownloadMgr.h"

#include "chats/code_snippet/KLCodeEditMgr.h"

#include "KCommonUI/KLHostActions.h"
#include "ns/Bundle.h"
#include "ns/FileManager.h"
#include "ns/PlugInLibrary.h"

namespace {

// The leading slash lets the name be appended directly to a folder path.
constexpr const char* kCodeEditorFramework = "/" CORVANE_CODE_EDITOR_NAME ".framework";

} // namespace

KLDownloadMgr::KLDownloadMgr()
{
    pttrace::record("new KLDownloadMgr");
    // Removed again by cleanUp or, at the latest, the destructor.
    KLHostActions::shared()->setAction(
        kHostActionAddonChecks, [this](const std::vector<std::string>& arguments, std::string& error) {
            if (!arguments.empty()) {
                error = std::string(kHostActionAddonChecks) + " takes no arguments";
                return false;
            }
            for (int type : requestedTypes())
                KLHostActions::shared()->report("type " + std::to_string(type));
            return true;
        });
}

KLDownloadMgr::~KLDownloadMgr()
{
    // Covers an object destroyed without cleanUp, whose handler would otherwise be left with a
    // dangling pointer.
    KLHostActions::shared()->removeAction(kHostActionAddonChecks);
}

void KLDownloadMgr::cleanUp()
{
    pttrace::record("KLDownloadMgr.cleanUp");
    // With the ids forgotten, an answer that arrives after the clean-up is ignored by
    // checkUpdateReturn.
    issuedRequests_.clear();
    KLHostActions::shared()->removeAction(kHostActionAddonChecks);
}

void KLDownloadMgr::checkUpdateForType(int type)
{
    // A package already in place is not fetched again, nor replaced.
    if (type == kAddonCodeSnippetEditor && isInstalledForType(type))
        return;
    // Appended without looking for duplicates, so asking twice for a type that is not installed
    // lists it twice.
    requestedTypes_.push_back(type);
}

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
    // Both files are needed: a framework without its property file counts as not installed, and
    // checkUpdateForType then still records the request.
    return !KLCodeEditMgr::scintillaFrameworkFilePath().empty() && !KLCodeEditMgr::scintillaPropertyFilePath().empty();
}

void KLDownloadMgr::checkUpdateReturn(const OptionalText&, const OptionalText&, const OptionalText&,
                                      const OptionalText& requestId, int32_t)
{
    // Only an id still waiting for its answer is accepted. Erasing it below means a second answer
    // with the same id is dropped here.
    if (!requestId || requestId->empty() || issuedRequests_.count(*requestId) == 0)
        return;
    issuedRequests_.erase(*requestId);
}
