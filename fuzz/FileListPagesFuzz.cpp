// A conversation's file panel fed fuzzed recent-file pages and search
// answers: the model holds files with random web ids, owners, kinds (the
// refused kind 6 and the integration kind 7 among them) and times shared in
// the conversation; the panel opens on either tab, and the core answers its
// recent-files queries and key searches with random ids, repeated ids,
// unknown ids, errors and next-page stamps, or the user switches tabs,
// types a key, deletes a row or pulls up. The module runs through its real
// entry points (ModuleFuzzProcess.h). Whatever comes, each tab lists a file
// once, newest first, never the refused kind, never an integration among
// the images, and the table and grid show exactly the tab's rows.
#include "main_window/widgets/KLCSearchTextField.h"
#include "search/KLChatFileItem.h"
#include "search/KLFileListViewController.h"
#include "search/KLFileManager.h"
#include "search/KLPTSearchImageCollectionView.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "KCommonUI/KLSegmentedControl.h"
#include "ns/Notification.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "simcore/SimCore.h"
#include "simcore/SimFileContentMgr.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kFileListFuzzSession = "team@conf";

void fileListCheck(bool holds)
{
    if (!holds)
        __builtin_trap();
}

void fileListCheckTab(const KLChatFileRowList& rows, bool images)
{
    std::set<std::string> seen;
    int64_t previous = INT64_MAX;
    long index = 0;
    for (const auto& row : rows.rows()) {
        fileListCheck(row && row->fileItem);
        const KLChatFileItem& file = *row->fileItem;
        fileListCheck(file.fileType != KLChatFileItem::kFileTypeRefused);
        fileListCheck(!(images && file.fileType == KLChatFileItem::kFileTypeIntegration));
        fileListCheck(file.webID.empty() || seen.insert(file.webID).second);
        fileListCheck(file.timestamp <= previous);
        previous = file.timestamp;
        // The web id index points at the row itself.
        fileListCheck(file.webID.empty() || rows.indexOfWebId(file.webID) == index);
        ++index;
    }
}

std::string fileListFuzzId(fuzzbytes::FuzzBytes& in)
{
    return in.byte() & 1 ? "f" + std::to_string(in.byte() % 10) : in.text();
}

void runInput(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    simcore::SimMessenger& model = core.messenger();
    std::string error;
    core.fireEvent("im-set", {"group", kFileListFuzzSession, "name=Team", "in-group=1"}, error);
    core.fireEvent("im-set", {"session", kFileListFuzzSession, "group=1"}, error);
    simcore::SimFileContentMgr& files = model.fileContentMgr();
    const std::vector<std::string> owners = {simcore::SimMessenger::kDemoJid, "ann@x", ""};
    model.contact("ann@x");
    for (int n = in.byte() % 16; n > 0 && !in.empty(); --n) {
        const std::string id = fileListFuzzId(in);
        if (id.empty())
            continue;
        simcore::SimWebFile& file = files.file(id);
        file.data.owner = Rnx::CStringT<char>(owners[in.pick(uint32_t(owners.size()))]);
        file.data.name = in.text();
        file.data.type = int32_t(in.byte() % 8);
        file.data.image = file.data.type == 1 || (in.byte() & 1);
        file.data.time = int64_t(in.byte()) * 1000;
        file.data.shares.clear();
        file.data.shares.emplace_back(kFileListFuzzSession, "m" + id);
    }
    files.queryRequestSent = in.byte() & 1;
    KLFileManager::showFileListPanelBySessionId(kFileListFuzzSession, in.byte() & 1, nullptr);
    KLFileManager* manager = KLFileManager::shareInstance();
    KLFileListViewController* panel = manager ? manager->fileListViewController() : nullptr;
    if (!panel)
        return;
    for (int step = 0; step < 24 && !in.empty(); ++step) {
        switch (in.byte() % 7) {
        case 0: { // a recent page
            std::vector<std::string> words{"103", in.byte() & 1 ? panel->lastSearchRequestId() : in.text(),
                                           std::to_string(in.byte() % 3 == 0 ? 1 : 0),
                                           std::to_string(int64_t(in.byte() % 4) * 1000)};
            for (int k = in.byte() % 8; k > 0; --k)
                words.push_back(fileListFuzzId(in));
            core.fireEvent("im-callback", std::move(words), error);
            break;
        }
        case 1: { // a search answer
            std::vector<std::string> words{"search", "4", in.byte() & 1 ? model.searchMgr().lastRequestId() : in.text(),
                                           std::to_string(in.byte() % 3 == 0 ? 2 : 0)};
            for (int k = in.byte() % 8; k > 0; --k)
                words.push_back("file=" + fileListFuzzId(in));
            core.fireEvent("im-service-callback", std::move(words), error);
            break;
        }
        case 2: // the other tab
            panel->segmentView()->setSelectedIndex(panel->showImage() ? 1 : 0);
            panel->onSegmented(panel->segmentView());
            break;
        case 3: // the user types a key (or spaces)
            panel->searchTextField()->setStringValue(in.byte() & 1 ? in.text() : std::string("  "));
            panel->controlTextDidChange(
                ns::Notification(ns::ControlTextDidChangeNotification, panel->searchTextField()));
            break;
        case 4:
            panel->deleteFromUIByFileID(fileListFuzzId(in));
            break;
        case 5:
            panel->deleteFileByID(fileListFuzzId(in));
            break;
        default:
            panel->loadMoreRecentFiles();
            break;
        }
        fileListCheckTab(panel->imageDatas(), true);
        fileListCheckTab(panel->fileDatas(), false);
        fileListCheck(panel->fileTableView()->numberOfRows() == long(panel->fileDatas().size()));
        fileListCheck(panel->imageCollectionView()->items().size() == panel->imageDatas().size());
    }
    panel->dismiss();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore& core) {
        runInput(core, in);
    });
    return 0;
}
