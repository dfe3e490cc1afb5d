// The member search picker (signed in, in virtual time) over 10,000 and
// 50,000 contacts. The picker's own work per list walks the list only
// until the limit is reached and tests "contains" with sets, so a list
// for the empty key (limit 100) costs the same at both sizes; a buddy
// update looks only at the rows in view, so its time must not grow with
// the list either (read the sizes side by side). The whole empty-key path,
// with the search module sorting every contact by name, is shown for
// comparison. Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "channels/KLChannelSearchMemberInfo.h"
#include "channels/KLChannelSearchMembersViewController.h"
#include "contacts/KLUserModule.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "ns/RunLoop.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class MemberPickerModule : public PTBenchModule {
public:
    explicit MemberPickerModule(long contacts) : PTBenchModule("member-picker-bench")
    {
        for (long i = 0; i < contacts; ++i)
            core().messenger().contact(jid(i)).screenName = "Person " + std::to_string((i * 7919) % contacts);
        start();
        std::string error;
        core().fireEvent("app-event", {"0", "0"}, error);
        core().fireEvent("im-connect", {"0"}, error);
        ns::RunLoop::main().runFor(0.1);
        window = ns::make<ns::Window>(ns::Rect{0, 0, 400, 600}, ns::WindowStyleMask::Titled);
        picker = ns::make<KLChannelSearchMembersViewController>();
        picker->view()->setFrame({0, 0, 400, 600});
        window->contentView()->addSubview(picker->viewRef());
        window->orderFront();
        if (KLSearchModule* search = KLSearchModule::shareInstance())
            everyone = search->localBuddies().value_or(KLSearchModule::Items{});
    }
    ~MemberPickerModule()
    {
        picker->cleanUp();
        window->close();
    }

    static std::string jid(long i) { return "c" + std::to_string(i) + "@xmpp.corvane.example"; }
    ns::Ref<ns::Window> window;
    ns::Ref<KLChannelSearchMembersViewController> picker;
    KLSearchModule::Items everyone;
};

void BM_MemberPickerLimitedList(benchmark::State& state)
{
    MemberPickerModule module{long(state.range(0))};
    for (auto _ : state) {
        module.picker->showSearchResult(module.everyone, false, KLChannelSearchMembersViewController::kDefaultListLimit);
        benchmark::DoNotOptimize(module.picker->currentShowMemberCount());
    }
    state.counters["listed"] = double(module.everyone.size());
}

void BM_MemberPickerBuddyUpdate(benchmark::State& state)
{
    MemberPickerModule module{long(state.range(0))};
    // Every contact a row: the update must still look at the rows in view only.
    module.picker->showSearchResult(module.everyone, false, 0);
    const std::vector<std::string> jids{module.picker->arrayOfMemberInfo().front()->buddyId(),
                                        MemberPickerModule::jid(state.range(0) - 1)};
    for (auto _ : state)
        module.picker->updateBuddiesWithJids(jids);
    state.counters["rows"] = double(module.picker->currentShowMemberCount());
}

void BM_MemberPickerEmptyKeyWholePath(benchmark::State& state)
{
    MemberPickerModule module{long(state.range(0))};
    for (auto _ : state) {
        module.picker->showSearchByKey("");
        benchmark::DoNotOptimize(module.picker->defaultResults().size());
    }
}

} // namespace

BENCHMARK(BM_MemberPickerLimitedList)
    ->ArgName("contacts")
    ->Arg(10000)
    ->Arg(50000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_MemberPickerBuddyUpdate)
    ->ArgName("contacts")
    ->Arg(10000)
    ->Arg(50000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_MemberPickerEmptyKeyWholePath)
    ->ArgName("contacts")
    ->Arg(10000)
    ->Arg(50000)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
