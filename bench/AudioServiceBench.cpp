// The audio-service question (is the user's own audio server running, and
// which process is it) over process tables of 100, 1,000 and 10,000
// processes with the server last: one pass over the table, so the time per
// process stays flat as the table grows.
#include "Audio/KLAudioShareMgr.h"

#include "ns/Object.h"
#include "ns/ProcessTable.h"
#include "ns/SimulatedProcessTableBackend.h"

#include <benchmark/benchmark.h>

namespace {

void fillAudioServiceTable(int64_t count)
{
    auto& table = ns::ProcessTable::shared();
    table.resetForTesting();
    auto* sim = table.simulated();
    for (int64_t i = 0; i < count - 1; ++i) {
        ns::ProcessEntry entry;
        entry.processIdentifier = int(1000 + i);
        entry.name = i % 2 ? "worker" : "PipeWire-pulse";
        entry.userIdentifier = 501;
        sim->addProcess(entry);
    }
    ns::ProcessEntry server;
    server.processIdentifier = int(1000 + count);
    server.name = "pipewire";
    server.userIdentifier = 501;
    sim->addProcess(server);
}

void BM_AudioServiceQuestion(benchmark::State& state)
{
    fillAudioServiceTable(state.range(0));
    auto installer = ns::make<KLAudioShareMgr>();
    for (auto _ : state)
        benchmark::DoNotOptimize(installer->getCoreAudioProcessID());
    state.SetItemsProcessed(state.iterations() * state.range(0));
    if (!installer->isCoreAudioRunning())
        state.SkipWithError("the audio server was not found");
    ns::ProcessTable::shared().resetForTesting();
}
BENCHMARK(BM_AudioServiceQuestion)->Arg(100)->Arg(1000)->Arg(10000);

} // namespace
