// A whole sync of the saved-emoji list through the main-window module over
// the simulated core (signed in, the picker's window loaded with its grid):
// the core's update fills the list, which asks for every sticker's file,
// then the downloads arrive one at a time (each its own sticker-sink
// answer, in a random order of dates) before the main loop turns once,
// reloading the grid and reporting the progress. Through a file-id index,
// date order kept on insert, one reload and one progress report per turn,
// it costs at most N log N: t10k / t1k stays near 10 x log(10k) / log(1k),
// about 13, where N squared would give 100. The files are written, and the
// last sync's items dropped, outside the timing. Each size runs 5 times;
// read the medians.
#include "ComposerBenchModule.h"

#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLCollectionView.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLCutomEmojiDataSrcMgr.h"

#include "core/IPrivateStickerMgr.h"
#include "ns/ImageCodec.h"
#include "ns/PixelBuffer.h"
#include "ns/RunLoop.h"
#include "simcore/SimFileContentMgr.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

class StickerSync : public ComposerBenchModule {
public:
    explicit StickerSync(int64_t count) : ComposerBenchModule("custom-emoji-sync-bench")
    {
        manager_ = KLCustomEmojiMgr::sharedInstance();
        KLChatEmojiWindowController* picker = manager_ ? manager_->emojiWindowController() : nullptr;
        if (picker && picker->window())
            grid_ = picker->customEmojiGridView();
        simcore::SimMessenger& messenger = core().messenger();
        std::mt19937 random(7);
        for (int64_t i = 0; i < count; ++i) {
            const std::string id = "sticker-" + std::to_string(i);
            messenger.stickerMgr().stickers.push_back(kStickerInfo{0, id, ""});
            simcore::SimWebFileData& file = messenger.fileContentMgr().file(id).data;
            file.type = 4;
            file.time = int64_t(random() % 1000000) * 1000;
            ids_.push_back(id);
        }
        picture_ = ns::ImageCodec::encodePNG(ns::PixelBuffer(3, 3, ns::Rgba{10, 20, 30, 255}));
    }
    bool ready() const { return manager_ && grid_; }
    KLCustomEmojiMgr* manager() const { return manager_; }
    KLCollectionView* grid() const { return grid_; }

    // Back to signed in with nothing downloaded (untimed).
    void reset()
    {
        manager_->onPrepareRegister();
        ns::RunLoop::main().runFor(0.01);
        simcore::SimMessenger& messenger = core().messenger();
        for (const std::string& id : ids_) {
            simcore::SimWebFileData& file = messenger.fileContentMgr().file(id).data;
            file.downloaded = file.downloading = false;
        }
        std::error_code ec;
        for (const std::string& path : written_)
            std::filesystem::remove(path, ec);
        written_.clear();
        messenger.stickerMgr().downloadRequests.clear();
        core().recorder().clear();
    }
    // The core wrote every asked-for file where it was asked to (untimed).
    bool writeDownloads()
    {
        simcore::SimMessenger& messenger = core().messenger();
        for (const std::string& id : ids_) {
            simcore::SimWebFileData& file = messenger.fileContentMgr().file(id).data;
            if (!file.downloading)
                continue;
            const std::string path(file.localPath);
            std::ofstream(path, std::ios::binary) << picture_;
            written_.push_back(path);
            file.downloaded = true;
            file.downloading = false;
        }
        return written_.size() == ids_.size();
    }

private:
    KLCustomEmojiMgr* manager_ = nullptr;
    KLCollectionView* grid_ = nullptr;
    std::vector<std::string> ids_;
    std::vector<std::string> written_;
    std::string picture_;
};

void BM_CustomEmojiWholeSync(benchmark::State& state)
{
    StickerSync sync(state.range(0));
    if (!sync.ready()) {
        state.SkipWithError("no saved-emoji grid");
        return;
    }
    KLCustomEmojiMgr* manager = sync.manager();
    for (auto _ : state) {
        state.PauseTiming();
        sync.reset();
        state.ResumeTiming();
        manager->onPrivateStickersUpdated();
        state.PauseTiming();
        if (!sync.writeDownloads()) {
            state.SkipWithError("not every sticker was asked for");
            return;
        }
        const std::vector<std::string> requests = sync.core().messenger().stickerMgr().downloadRequests;
        state.ResumeTiming();
        for (const std::string& request : requests)
            manager->onStickerDownloaded(request, 0);
        ns::RunLoop::main().runFor(0.001);
    }
    if (sync.grid()->gridItemCount() != size_t(state.range(0)))
        state.SkipWithError("the grid does not show every sticker");
    state.counters["stickers"] = double(sync.grid()->gridItemCount());
}
BENCHMARK(BM_CustomEmojiWholeSync)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(2)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace
