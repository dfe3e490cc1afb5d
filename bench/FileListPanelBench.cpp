// A conversation's file panel holding 10,000 and 100,000 files of one chat
// (the signed-in module over the simulated core; the rows are put in by a
// search answer before timing):
// - a page of 30 files merged into the file tab (web ids looked up in the
//   tab's index, each row inserted at its place, the table told of each
//   new row, the place in the list kept) must cost about 30 x log N: the
//   time at 100,000 stays within about 1.5 times the time at 10,000;
// - removing one file from both tabs (by web id) and a pointer move over
//   the grid (the item found from the grid's measures) cost log N or less.
//   The removal takes the file's item out of the grid too, whose items
//   after it move up a place: read that bench on the file tab's list (the
//   grid holds 300 pictures), where the table's row index is what grows.
// Each size runs 5 times; read the medians.
// Measured (gcc, optimised, medians of CPU time) at 10,000 / 100,000:
//   MergePage    1,329 / 9,155 us while the rows sat in a sorted vector and
//                the table summed every row height below an inserted row
//                again; with the rows in a counted tree and the heights in
//                runs, 296 / 307 us
//   RemoveFile   47.0 / 489 us, then 12.8 / 16.1 us
//   PointerMove  0.82 / 0.70 us
#include "PTBenchModule.h"

#include "search/KLChatFileItem.h"
#include "search/KLFileListViewController.h"
#include "search/KLFileManager.h"
#include "search/KLPTSearchImageCollectionView.h"
#include "search/KLSearchResultItem.h"

#include "KCommonUI/KLSegmentedControl.h"
#include "ns/Event.h"
#include "ns/RunLoop.h"
#include "ns/TableView.h"
#include "ns/View.h"
#include "simcore/SimCore.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kFileListBenchGroup = "files@conference.xmpp.corvane.example";
constexpr int64_t kFileListBenchEpoch = 1700000000;

// A file of the chat shared at that second after the epoch.
ns::Ref<KLSearchResultItem> fileListBenchItem(const std::string& id, int64_t second, bool image)
{
    auto file = ns::make<KLChatFileItem>();
    file->webID = id;
    file->fileName = id;
    file->owner = "owner@xmpp.corvane.example";
    file->fileType = image ? 1 : 0;
    auto share = ns::make<KLChatFileShareAction>();
    share->sharee = kFileListBenchGroup;
    share->date = kFileListBenchEpoch + second;
    file->shareActions.push_back(share);
    return ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::File, ns::Value(file));
}

class FileListPanelShown : public PTBenchModule {
public:
    FileListPanelShown(long files, long images) : PTBenchModule("file-list-bench")
    {
        start();
        std::string error;
        core().fireEvent("im-set", {"group", kFileListBenchGroup, "name=Files", "in-group=1"}, error);
        core().fireEvent("im-set", {"session", kFileListBenchGroup, "group=1"}, error);
        KLFileManager::showFileListPanelBySessionId(kFileListBenchGroup, false, nullptr);
        KLFileManager* manager = KLFileManager::shareInstance();
        panel = manager ? manager->fileListViewController() : nullptr;
        if (!panel)
            return;
        // Every other second holds a file, so later pages fall between them.
        KLFileListViewController::Items rows;
        for (long i = 0; i < files; ++i)
            rows.push_back(fileListBenchItem("f" + std::to_string(i), 2 * i, false));
        panel->showNewFileDatas(rows, false);
        KLFileListViewController::Items pictures;
        for (long i = 0; i < images; ++i)
            pictures.push_back(fileListBenchItem("f" + std::to_string(i), 2 * i, true));
        panel->showNewFileDatas(pictures, true);
        ns::RunLoop::main().runUntilIdle();
    }

    KLFileListViewController* panel = nullptr;
};

bool fileListReadyOrSkip(benchmark::State& state, FileListPanelShown& shown, size_t rows)
{
    if (!shown.panel || shown.panel->fileDatas().size() != rows) {
        state.SkipWithError("the panel did not fill");
        return false;
    }
    return true;
}

// A page of 30 files the tab lacks, spread over the whole list, merged.
void BM_FileListMergePage(benchmark::State& state)
{
    const long files = state.range(0);
    FileListPanelShown shown{files, 0};
    if (!fileListReadyOrSkip(state, shown, size_t(files)))
        return;
    long round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KLFileListViewController::Items page;
        for (long k = 0; k < 30; ++k) {
            const long at = (k * files / 30 + round) % files;
            page.push_back(fileListBenchItem("p" + std::to_string(round) + "-" + std::to_string(k), 2 * at + 1, false));
        }
        state.ResumeTiming();
        shown.panel->mergeFileDatas(page);
        state.PauseTiming();
        for (const auto& item : page)
            shown.panel->deleteFromUIByFileID(item->resultData().objectAs<KLChatFileItem>()->webID);
        ++round;
        state.ResumeTiming();
    }
    if (shown.panel->fileDatas().size() != size_t(files))
        state.SkipWithError("the page did not come and go");
}

// One file taken from both tabs by its web id (put back untimed).
void BM_FileListRemoveFile(benchmark::State& state)
{
    const long files = state.range(0);
    FileListPanelShown shown{files, 300};
    if (!fileListReadyOrSkip(state, shown, size_t(files)))
        return;
    long round = 0;
    for (auto _ : state) {
        const long at = (round * 7919) % files;
        const std::string id = "f" + std::to_string(at);
        shown.panel->deleteFromUIByFileID(id);
        state.PauseTiming();
        shown.panel->mergeFileDatas({fileListBenchItem(id, 2 * at, false)});
        ++round;
        state.ResumeTiming();
    }
    if (shown.panel->fileDatas().size() != size_t(files))
        state.SkipWithError("the file did not come back");
}

// The pointer moving from picture to picture over the image tab's grid.
void BM_FileListPointerMove(benchmark::State& state)
{
    const long images = state.range(0);
    FileListPanelShown shown{0, images};
    if (!shown.panel || shown.panel->imageDatas().size() != size_t(images)) {
        state.SkipWithError("the grid did not fill");
        return;
    }
    shown.panel->segmentView()->setSelectedIndex(0);
    shown.panel->onSegmented(shown.panel->segmentView());
    // The switch reloaded the tab from the core, which holds none of them.
    KLFileListViewController::Items pictures;
    for (long i = 0; i < images; ++i)
        pictures.push_back(fileListBenchItem("f" + std::to_string(i), 2 * i, true));
    shown.panel->showNewFileDatas(pictures, true);
    KLPTSearchImageCollectionView* grid = shown.panel->imageCollectionView();
    std::vector<ns::Ref<ns::Event>> moves;
    for (long i = 0; i < 64; ++i) {
        const ns::Rect frame = grid->frameForItemAtIndex(size_t((i * 7919) % images));
        const ns::Point inGrid{frame.origin.x + 5, frame.origin.y + 5};
        moves.push_back(ns::Event::mouseEvent(ns::EventType::MouseMoved, grid->convertPointToView(inGrid, nullptr),
                                              grid->window()));
    }
    size_t next = 0;
    for (auto _ : state) {
        shown.panel->updateWhenMouseMove(moves[next++ % moves.size()].get());
    }
    if (shown.panel->lastSelectedImageIndex() < 0)
        state.SkipWithError("no item took the hover");
}

} // namespace

BENCHMARK(BM_FileListMergePage)->Arg(10000)->Arg(100000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FileListRemoveFile)->Arg(10000)->Arg(100000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FileListPointerMove)->Arg(10000)->Arg(100000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
