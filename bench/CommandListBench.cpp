// One keystroke in the bot command list of a group chat with 10, 30 and 100
// bots of 50 commands each, through the main-window module over the
// simulated core (signed in, virtual time): after "/" the user types the
// start of a command ("/b", "/bo", "/bot", "/bot7", "/bot7 ") and each
// keystroke narrows the session's rows again, sizes the window and lays out
// its rows. The session's rows are read from the core once and kept until
// the list is reset or the bots change; the narrowing is one pass over the
// kept rows. Each size runs 5 times; read the medians.
#include "PTBenchModule.h"

#include "chats/KLChatsMgr.h"
#include "chats/composer/KLChatsCommandListWindowCtrl.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLNewCommonAPI.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr const char* kTeam = "team@conference.x";

class BotsShown : public PTBenchModule {
public:
    explicit BotsShown(long bots) : PTBenchModule("command-list-bench")
    {
        std::string error;
        core().fireEvent("im-set", {"group", kTeam, "name=Team", "in-group=1"}, error);
        core().fireEvent("im-set", {"session", kTeam, "group=1"}, error);
        std::vector<std::string> session{"bots", kTeam};
        for (long b = 0; b < bots; ++b) {
            const std::string jid = "bot" + std::to_string(b) + "@x";
            core().fireEvent("im-set", {"buddy", jid, "name=Bot " + std::to_string(b), "robot=1",
                                        "prefix=/bot" + std::to_string(b)},
                             error);
            std::vector<std::string> commands{"commands", jid};
            for (int c = 0; c < 50; ++c)
                commands.push_back("cmd" + std::to_string(c) + ":Does thing " + std::to_string(c));
            core().fireEvent("im-content", commands, error);
            session.push_back(jid);
        }
        core().fireEvent("im-content", session, error);
        core().fireEvent("im-content", {"last-command", "-"}, error);
        start();
        KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
        KLChatsSessionViewCtrl* ctrl = chats ? chats->openSessionCtrl(kTeam) : nullptr;
        composer_ = ctrl ? ctrl->inputViewCtrl() : nullptr;
        if (composer_)
            composer_->view();
    }
    KLChatsInputContainerViewCtrl* composer() const { return composer_; }

private:
    KLChatsInputContainerViewCtrl* composer_ = nullptr;
};

void BM_CommandListKeystroke(benchmark::State& state)
{
    BotsShown shown(state.range(0));
    KLChatsInputContainerViewCtrl* composer = shown.composer();
    if (!composer || !composer->showCommandListWithKey("/")) {
        state.SkipWithError("no command list");
        return;
    }
    const std::vector<std::string> keys{"/b", "/bo", "/bot", "/bot7", "/bot7 "};
    size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        composer->showCommandListWithKey("/");
        state.ResumeTiming();
        for (const std::string& key : keys)
            composer->showCommandListWithKey(key);
        rows = KLChatsCommandListWindowCtrl::defaultWindowController()->resultData().size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
    state.counters["keystrokes"] = benchmark::Counter(double(state.iterations()) * double(keys.size()),
                                                      benchmark::Counter::kIsRate, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_CommandListKeystroke)->Arg(10)->Arg(30)->Arg(100)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
