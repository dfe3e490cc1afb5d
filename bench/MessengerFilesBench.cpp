// The messenger's file callbacks and the conversation-list walks at the
// main-window module's real sink and messenger adapter (running through
// its entry points, signed in, in virtual time) over 1,000 and 10,000
// conversations with 10,000 and 100,000 web files and 1,000 and 10,000
// starred messages. Another user's deletion of a file (with its lines in
// two conversations) and a file's share confirmation must cost nearly the
// same at both sizes (at most N^0.2: the exponent is log10(time at the
// large size / time at the small one)). The unread conversations and the
// two star maps are one walk each: their time grows with what they walk,
// and the counters give the core calls per walk (the run fails when a
// walk asks the core for more). Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"

#include "core/IKeloMessengerUI.h"
#include "ns/RunLoop.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimChat.h"
#include "simcore/SimFileContentMgr.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The module signed in over a core with `sessions` conversations, ten web
// files per conversation (each shared in it) and one starred message per
// conversation; every tenth conversation is unread.
class FilesModule : public PTBenchModule {
public:
    explicit FilesModule(long sessions) : PTBenchModule("files-bench"), sessions_(sessions)
    {
        simcore::SimMessenger& model = core().messenger();
        model.change(model.contact("bo@xmpp.corvane.example"),
                     [](simcore::SimBuddy& b) { b.screenName = "Bo Lin"; });
        simcore::SimFileContentMgr& files = model.fileContentMgr();
        for (long s = 0; s < sessions; ++s) {
            simcore::SimChatSession& session = model.session(sessionId(s));
            session.data.unread = s % 10 == 0 ? 1 : 0;
            session.data.starred = {1000 + s};
            for (long f = 0; f < kFilesPerSession; ++f) {
                simcore::SimWebFile& file = files.file(fileId(s * kFilesPerSession + f));
                file.data.owner = simcore::SimMessenger::kDemoJid;
                file.data.name = "file.txt";
                file.data.shares = {{sessionId(s), "m" + std::to_string(f)}};
            }
        }
        start();
        std::string error;
        core().fireEvent("app-event", {"0", "0"}, error);
        core().fireEvent("im-connect", {"0"}, error);
        ns::RunLoop::main().runFor(0.1);
    }

    static constexpr long kFilesPerSession = 10;
    ns_kelo_messager::IKeloMessengerUI* sink() { return core().messenger().uiSink(); }
    long sessions() const { return sessions_; }
    // A working set of 64 files spread over all of them.
    std::string spreadFile(size_t step) const
    {
        const long files = sessions_ * kFilesPerSession;
        const long stride = std::max<long>(1, files / 64);
        return fileId(long(step % 64) * stride % files);
    }
    static std::string sessionId(long i) { return "peer" + std::to_string(i) + "@xmpp.corvane.example"; }
    static std::string fileId(long i) { return "web-" + std::to_string(i); }

private:
    long sessions_;
};

void BM_FileDeletedByOther(benchmark::State& state)
{
    FilesModule module{long(state.range(0))};
    auto* sink = module.sink();
    if (!sink) {
        state.SkipWithError("no messaging callbacks registered");
        return;
    }
    size_t step = 0;
    for (auto _ : state) {
        ns_kelo_messager::FileActionInfo_s action;
        action.nAction = 1;
        action.strFileID = module.spreadFile(step);
        action.strActionOwner = "bo@xmpp.corvane.example";
        action.strFileName = "file.txt";
        action.strMessageID = "line";
        action.sessionIDs = {FilesModule::sessionId(long(step % 64) * 7 % module.sessions()),
                             FilesModule::sessionId(long(step % 64) * 13 % module.sessions())};
        sink->OnFileAction(action);
        ++step;
    }
    state.SetComplexityN(state.range(0));
}

// The same record carried in no conversation: the file look-up alone.
void BM_FileActionCarriedNowhere(benchmark::State& state)
{
    FilesModule module{long(state.range(0))};
    auto* sink = module.sink();
    if (!sink) {
        state.SkipWithError("no messaging callbacks registered");
        return;
    }
    size_t step = 0;
    for (auto _ : state) {
        ns_kelo_messager::FileActionInfo_s action;
        action.nAction = 1;
        action.strFileID = module.spreadFile(step);
        action.strActionOwner = "bo@xmpp.corvane.example";
        action.strFileName = "file.txt";
        sink->OnFileAction(action);
        ++step;
    }
    state.SetComplexityN(state.range(0));
}

void BM_FileShareConfirmed(benchmark::State& state)
{
    FilesModule module{long(state.range(0))};
    auto* sink = module.sink();
    if (!sink) {
        state.SkipWithError("no messaging callbacks registered");
        return;
    }
    size_t step = 0;
    const Rnx::CStringT<char> none;
    for (auto _ : state) {
        const Rnx::CStringT<char> file(module.spreadFile(step));
        sink->OnWebFileShared(none, file, none, Rnx::CStringT<char>(FilesModule::sessionId(0)), "m0", 0);
        ++step;
    }
    ns::RunLoop::main().runFor(0.01);
    state.SetComplexityN(state.range(0));
}

// One walk: the count, then each conversation once.
void BM_UnreadSessions(benchmark::State& state)
{
    FilesModule module{long(state.range(0))};
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    size_t found = 0;
    for (auto _ : state)
        found = messenger->getAllUnreadSessionsID().value_or(std::vector<std::string>{}).size();
    // Every call of the counting walk is kept.
    module.core().recorder().setLimit(size_t(module.sessions()) * 4 + 64);
    module.core().recorder().clear();
    messenger->getAllUnreadSessionsID();
    const size_t asked = module.core().recorder().callsTo(simcore::SimMessenger::kInterface, 0, 112).size() +
                         module.core().recorder().callsTo(simcore::SimMessenger::kInterface, 0, 111).size();
    if (found != size_t(module.sessions() / 10) || asked != size_t(module.sessions() + 1))
        state.SkipWithError("the walk did not find every unread conversation in one pass");
    state.counters["unread"] = double(found);
    state.counters["messenger-calls-per-walk"] = double(asked);
    state.SetComplexityN(state.range(0));
}

// Each star map is one call of the core and one pass over what it gives.
void BM_StarMaps(benchmark::State& state)
{
    FilesModule module{long(state.range(0))};
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    size_t entries = 0;
    for (auto _ : state) {
        entries = messenger->getAllStarredMessage().value_or(std::vector<ns::Dict>{}).size();
        entries += messenger->getAllStarredSessionMessages().value_or(ns::Dict{}).size();
    }
    module.core().recorder().clear();
    messenger->getAllStarredMessage();
    messenger->getAllStarredSessionMessages();
    size_t asked = 0;
    for (const simcore::RecordedCall& call : module.core().recorder().calls())
        asked += call.interface == simcore::SimMessenger::kInterface ? 1 : 0;
    const size_t maps = module.core().recorder().callsTo(simcore::SimMessenger::kInterface, 0, 124).size();
    if (entries != size_t(2 * module.sessions()) || asked != 2 || maps != 2)
        state.SkipWithError("the star maps did not come in one call each");
    state.counters["starred"] = double(module.sessions());
    state.counters["messenger-calls-for-both"] = double(asked);
    state.SetComplexityN(state.range(0));
}

} // namespace

#define CORVANE_FILES_BENCH(name)                                                                                      \
    BENCHMARK(name)->ArgName("sessions")->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true)

CORVANE_FILES_BENCH(BM_FileDeletedByOther);
CORVANE_FILES_BENCH(BM_FileActionCarriedNowhere);
CORVANE_FILES_BENCH(BM_FileShareConfirmed);
CORVANE_FILES_BENCH(BM_UnreadSessions);
CORVANE_FILES_BENCH(BM_StarMaps);
