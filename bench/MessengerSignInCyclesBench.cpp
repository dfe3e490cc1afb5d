// 1,000 sign-in and sign-out cycles of the main-window module over the
// simulated core: each a web sign-in (the main window back), the web
// sign-in result that binds the messaging callbacks, and the core's
// sign-out that withdraws them. Afterwards each of the six messaging
// services and the sticker manager must hold exactly the module's one
// callback object again after a last sign-in, and the notification centre
// as many observers as after the first cycle; a benchmark run that finds
// otherwise fails. Reported: the time of the 1,000 cycles and the observers
// left over (0).
#include "PTBenchModule.h"

#include "frame/KXLoader.h"
#include "im_bridge/KLIMMessageHelper.h"
#include "im_bridge/KLIMMessageSink.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLIMStickerUISink.h"

#include "ns/NotificationCenter.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

class SignInCyclesModule : public PTBenchModule {
public:
    SignInCyclesModule() : PTBenchModule("signin-cycles-bench") { start(); }

    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string ignored;
        core().fireEvent(event, std::move(words), ignored);
    }
    void cycle()
    {
        signIn();
        fire("signed-out", {});
        ns::RunLoop::main().runFor(0.05);
    }
    void signIn()
    {
        fire("app-event", {"7", "0"});
        ns::RunLoop::main().runFor(0.1);
        fire("app-event", {"0", "0"});
    }
    // Whether every service holds the module's own callback object.
    bool registeredOnce()
    {
        KLIMMessageHelper* helper = KXLoader::sharedInstance()->imMessageHelper();
        KLIMMessageSink* sink = helper && helper->imSinkWrapper() ? helper->imSinkWrapper()->getIMSink() : nullptr;
        if (!sink)
            return false;
        auto& m = core().messenger();
        return m.uiSink() == sink->messengerUI() && m.linkCrawler().uiSink() == sink->crawlerCallback() &&
               m.memberReader().uiSink() == sink->groupMemberCallback() &&
               m.unsupportService().uiSink() == sink->unsupportMessageCallback() &&
               m.commonAppService().uiSink() == sink->commonAppCallback() &&
               m.searchMgr().uiSink() == sink->searchMgrCallback() &&
               m.stickerMgr().uiSink() == helper->imStickerUISink();
    }
};

void BM_MessengerSignInCycles(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        SignInCyclesModule module;
        module.cycle();
        const size_t observers = ns::NotificationCenter::defaultCenter().observerCount();
        state.ResumeTiming();
        for (int i = 1; i < 1000; ++i)
            module.cycle();
        state.PauseTiming();
        const size_t left = ns::NotificationCenter::defaultCenter().observerCount();
        state.counters["observers_left"] = double(left) - double(observers);
        module.signIn();
        if (left != observers)
            state.SkipWithError("observers were left behind by the cycles");
        else if (!module.registeredOnce())
            state.SkipWithError("a service does not hold the module's one callback object");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MessengerSignInCycles)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

