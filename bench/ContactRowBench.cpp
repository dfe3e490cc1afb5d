// A contact row's updateUI (signed in, in virtual time) with 100 and 10,000
// contacts known to the core: the row reads its own buddy, the blocked
// list and the account's switches, never the whole list, so the time must
// not grow with the number of contacts (read the two sizes side by side;
// they must match within noise). Hovered, so the tool buttons are chosen
// and laid out too. Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLChatContactsCellView.h"
#include "contacts/KLContactsInfo.h"
#include "contacts/KLUserModule.h"

#include "ns/RunLoop.h"
#include "ns/Value.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class ContactRowModule : public PTBenchModule {
public:
    explicit ContactRowModule(long contacts) : PTBenchModule("contact-row-bench")
    {
        simcore::SimMessenger& model = core().messenger();
        for (long i = 0; i < contacts; ++i) {
            simcore::SimBuddy& buddy = model.contact(jid(i));
            buddy.screenName = "Person " + std::to_string(i);
            buddy.statusText = "Around";
        }
        start();
        std::string error;
        core().fireEvent("app-event", {"0", "0"}, error);
        core().fireEvent("im-connect", {"0"}, error);
        ns::RunLoop::main().runFor(0.1);
    }

    static std::string jid(long i) { return "person" + std::to_string(i) + "@xmpp.corvane.example"; }
};

void BM_ContactRowUpdate(benchmark::State& state)
{
    ContactRowModule module{long(state.range(0))};
    KLUserModule* users = KLUserModule::shareInstance();
    ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(ContactRowModule::jid(0)) : nullptr;
    if (!buddy) {
        state.SkipWithError("no contact");
        return;
    }
    auto info = ns::make<KLContactsInfo>();
    info->initWithBuddy(buddy);
    info->isHoverSelected = true;
    auto row = ns::make<KLChatContactsCellView>(ns::Rect(0, 0, 400, 48));
    row->setNeedShowToolButtons(true);
    row->setObjectValue(ns::Value(ns::Ref<ns::Object>(info)));
    for (auto _ : state) {
        row->updateUI();
        benchmark::DoNotOptimize(row->nameTrailingConstraint());
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ContactRowUpdate)->ArgName("contacts")->Arg(100)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true);
