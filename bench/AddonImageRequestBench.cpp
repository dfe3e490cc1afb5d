// The Chats tab's add-on pictures (main-window module signed in over the
// simulated core, virtual time) with 100, 1,000 and 10,000 downloads
// pending. A download's result must find its pending record at nearly flat
// cost as the number grows (at most N^0.2): records are indexed by request
// id. Each iteration delivers one failed result (the record is dropped, so
// the table shrinks by one); after a batch the used addresses are requested
// again under new names outside the timing. Each size runs 5 times; read
// the median and compare sizes: exponent = log(t2 / t1) / log(N2 / N1).
#include "PTBenchModule.h"

#include "chats/KLChatsMgr.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/Notification.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

class PendingPictures : public PTBenchModule {
public:
    explicit PendingPictures(long pending) : PTBenchModule("addon-image-bench")
    {
        start();
        chats_ = KLNewCommonAPI::chatMgr();
        for (long i = 0; i < pending; ++i)
            request();
    }
    bool ready(long pending) const { return chats_ && long(chats_->pendingWebAddonImageCount()) == pending; }
    // One more pending address; its request id.
    std::string request()
    {
        const std::string url = "https://img.corvane.example/p/" + std::to_string(next_++) + ".png";
        chats_->requestToGetWebAddonImageWithURL(url, "bot@x", "m" + std::to_string(next_), true);
        return core().messenger().lastUrlDownloadRequest;
    }

    KLChatsMgr* chats_ = nullptr;
    long next_ = 0;
};

void BM_AddonImageResultFindsItsRecord(benchmark::State& state)
{
    const long pending = state.range(0);
    PendingPictures pictures{pending};
    if (!pictures.ready(pending)) {
        state.SkipWithError("the pending downloads did not fill");
        return;
    }
    constexpr size_t kBatch = 32;
    std::vector<ns::Notification> results;
    auto refill = [&] {
        results.clear();
        for (size_t i = 0; i < kBatch; ++i)
            results.emplace_back("kIM_DownloadWebAddonImageBack", nullptr,
                                 ns::Dict{{"requestID", ns::Value(pictures.request())}, {"result", ns::Value(int64_t{5})}});
    };
    refill();
    size_t used = 0;
    for (auto _ : state) {
        pictures.chats_->onWebAddonImageDownloaded(results[used++]);
        if (used < kBatch)
            continue;
        state.PauseTiming();
        refill();
        used = 0;
        state.ResumeTiming();
    }
    state.counters["pending"] = double(pictures.chats_->pendingWebAddonImageCount());
}

} // namespace

BENCHMARK(BM_AddonImageResultFindsItsRecord)->Arg(100)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
