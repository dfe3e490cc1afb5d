// The link-preview registry's question (does this message show the preview
// of this link?) in a conversation whose records hold 100, 1,000 and 10,000
// links, each owned by a message of its own, through the main-window module
// (its entry points, signed in) over the simulated core. Each question is
// one look-up of the link's key and the two messages' times, so the time
// per question and the core calls per question must stay flat as the links
// grow (O(1); at most N^0.2). The questions cycle through the links, asked
// by their owners (granted) and by messages half an hour later (refused).
// Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "chats/message_view/KLLinkPreviewMgr.h"
#include "chats/message_view/KLLinkPreviewSessionMgr.h"

#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

constexpr const char* kPeer = "peer@xmpp.corvane.example";
constexpr int64_t kStart = 1700000000000;

class LinkRecords : public PTBenchModule {
public:
    explicit LinkRecords(size_t links) : PTBenchModule("link-preview-registry-bench")
    {
        simcore::SimMessenger& model = core().messenger();
        simcore::SimChatSession& session = model.session(kPeer);
        for (size_t i = 0; i < links; ++i) {
            session.message(owner(i)).data.localTime = kStart + int64_t(i) * 1000;
            session.message(later(i)).data.localTime = kStart + int64_t(i) * 1000 + 1800 * 1000;
        }
        start();
    }
    static std::string link(size_t i) { return "https://pages.corvane.example/page/" + std::to_string(i); }
    static std::string owner(size_t i) { return "owner-" + std::to_string(i); }
    static std::string later(size_t i) { return "later-" + std::to_string(i); }
    uint64_t coreCalls() { return core().recorder().firstNumber() + core().recorder().calls().size(); }
};

void BM_LinkPreviewQuestion(benchmark::State& state)
{
    const auto links = size_t(state.range(0));
    LinkRecords model{links};
    KLLinkPreviewMgr* registry = KLLinkPreviewMgr::sharedInstance();
    KLLinkPreviewSessionMgr* records = registry->linkPreviewSessionMgr(kPeer);
    for (size_t i = 0; i < links; ++i)
        records->updateLink(LinkRecords::link(i), LinkRecords::owner(i));
    if (records->recordCount() != links) {
        state.SkipWithError("the records were not filled");
        return;
    }
    // Spread over all the links.
    const size_t stride = std::max<size_t>(1, links / 64);
    size_t step = 0, granted = 0;
    const uint64_t before = model.coreCalls();
    for (auto _ : state) {
        const size_t i = ((step % 64) * stride) % links;
        const bool byOwner = (step++ & 1) == 0;
        const std::string message = byOwner ? LinkRecords::owner(i) : LinkRecords::later(i);
        granted += registry->isNeedShowLinkPreview(LinkRecords::link(i), kPeer, message) ? 1 : 0;
    }
    if (granted != (step + 1) / 2)
        state.SkipWithError("an owner was refused or a later message granted");
    state.counters["core calls/question"] = double(model.coreCalls() - before) / double(std::max<size_t>(step, 1));
    state.SetComplexityN(state.range(0));
    KLLinkPreviewMgr::releaseInstance();
}

} // namespace

BENCHMARK(BM_LinkPreviewQuestion)->Arg(100)->Arg(1000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond)->Complexity();
