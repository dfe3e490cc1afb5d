// The contacts module's contact requests and custom groups (running
// through its entry points, signed in, in virtual time) over 1,000 and
// 10,000 contact requests with 500 custom groups:
// - a request event (a new request arrives through the messenger sink,
//   then the unread count is read as the badges read it);
// - a look-up of one JID's request;
// - a group result of this client's add, delivered to its completion and
//   the listeners;
// - the contact-requests pane on a window: a refresh (one pass over the
//   requests: rows, day headers and the JID index), and a buddy update of
//   one user, which redraws only that user's rows.
// A request event must cost at most N^0.2 in requests, the exponent being
// log(time at 10,000 / time at 1,000) / log(10); a refresh grows at most
// linearly (exponent near 1), a buddy update stays flat (near 0). Each size
// runs 5 times; read the median.
#include "PTBenchModule.h"

#include "contacts/KLContactsModule.h"
#include "contacts/KLRequestNotificationViewController.h"
#include "main_window/widgets/KLKeyDownTableView.h"
#include "contacts/KLSubscribeRequestAdapter.h"

#include "core/IKeloMessengerUI.h"
#include "core/MessengerUIRecords.h"
#include "ns/Date.h"
#include "ns/RunLoop.h"
#include "ns/Window.h"
#include "simcore/SimBuddyGroup.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimSubscribeRequest.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class RequestsModule : public PTBenchModule {
public:
    explicit RequestsModule(long requests) : PTBenchModule("contact-requests-bench")
    {
        simcore::SimMessenger& model = core().messenger();
        for (long i = 0; i < requests; ++i) {
            model.contact(jid(i)).screenName = "Person " + std::to_string(i);
            simcore::SimSubscribeRequest& request = model.addSubscribeRequest(jid(i), i % 2 == 0);
            request.type = i % 3 == 0 ? 1 : 0;
            // Eight requests an hour back from now: 10,000 span about 52 days.
            request.timeStamp = int64_t(ns::Date::now().timeIntervalSince1970()) - 450 * i;
        }
        for (long g = 0; g < 500; ++g) {
            simcore::SimBuddyGroup& group = model.buddyGroup("cg" + std::to_string(g));
            group.type = 500;
            group.name = "Group " + std::to_string(g);
            group.xmppId = "cg" + std::to_string(g) + "@groups";
        }
        start();
        std::string error;
        core().fireEvent("app-event", {"0", "0"}, error);
        core().fireEvent("im-connect", {"0"}, error);
        ns::RunLoop::main().runFor(0.1);
    }

    static std::string jid(long i) { return "person" + std::to_string(i) + "@xmpp.corvane.example"; }
};

void BM_RequestEvent(benchmark::State& state)
{
    RequestsModule module{long(state.range(0))};
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    ns_kelo_messager::IKeloMessengerUI* sink = module.core().messenger().uiSink();
    if (!contacts || !sink) {
        state.SkipWithError("no contacts module");
        return;
    }
    long next = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        const std::string jid = RequestsModule::jid(next++);
        module.core().messenger().contact(jid);
        module.core().messenger().addSubscribeRequest(jid);
        state.ResumeTiming();
        sink->OnSubscribeRequest(Rnx::CStringT<char>(jid));
        benchmark::DoNotOptimize(contacts->getUnreadSubscribeRequestCount());
    }
    state.SetComplexityN(state.range(0));
}

void BM_RequestLookUp(benchmark::State& state)
{
    RequestsModule module{long(state.range(0))};
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    if (!contacts) {
        state.SkipWithError("no contacts module");
        return;
    }
    long i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(contacts->getLastSubscribeByJid(RequestsModule::jid((i++ * 37) % state.range(0))));
    state.SetComplexityN(state.range(0));
}

void BM_GroupResult(benchmark::State& state)
{
    RequestsModule module{long(state.range(0))};
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    ns_kelo_messager::IKeloMessengerUI* sink = module.core().messenger().uiSink();
    if (!contacts || !sink) {
        state.SkipWithError("no contacts module");
        return;
    }
    size_t completed = 0;
    for (auto _ : state) {
        const std::optional<std::string> request = contacts->addContactsToCustomBuddyGroup(
            "cg7@groups", {RequestsModule::jid(1)},
            [&completed](const std::string&, const ns::Value&, const ns::Error*) { ++completed; });
        ns_kelo_messager::CustomGroupCallback_s record;
        record.nActionType = 4;
        record.strGroupID = "cg7@groups";
        record.strRequestID = Rnx::CStringT<char>(request.value_or(std::string()));
        record.memberIDs = {Rnx::CStringT<char>(RequestsModule::jid(1))};
        sink->OnCustomGroupCallback(record);
    }
    if (completed == 0)
        state.SkipWithError("no result was heard");
    state.SetComplexityN(state.range(0));
}

// The pane as the Chats tab holds it, on a shown window.
struct PaneOnWindow {
    PaneOnWindow()
    {
        window = ns::make<ns::Window>(ns::Rect(0, 0, 520, 600), ns::WindowStyleMask::Titled);
        pane = ns::make<KLRequestNotificationViewController>();
        pane->view()->setFrame(ns::Rect(0, 0, 520, 600));
        window->contentView()->addSubview(ns::protect(pane->view()));
        window->makeKeyAndOrderFront();
        ns::RunLoop::main().runFor(0.1);
    }
    ~PaneOnWindow()
    {
        pane->view()->removeFromSuperview();
        pane->cleanUp();
        window->close();
    }
    ns::Ref<ns::Window> window;
    ns::Ref<KLRequestNotificationViewController> pane;
};

void BM_PaneRefresh(benchmark::State& state)
{
    RequestsModule module{long(state.range(0))};
    PaneOnWindow shown;
    for (auto _ : state) {
        shown.pane->refreshAllRequestNotify();
        benchmark::DoNotOptimize(shown.pane->messageDatas().size());
    }
    if (shown.pane->messageDatas().size() < size_t(state.range(0)))
        state.SkipWithError("requests missing from the pane");
    state.SetComplexityN(state.range(0));
}

void BM_PaneBuddyUpdate(benchmark::State& state)
{
    RequestsModule module{long(state.range(0))};
    PaneOnWindow shown;
    shown.pane->refreshAllRequestNotify();
    shown.pane->tableView()->scrollRowToVisible(0);
    ns::RunLoop::main().runFor(0.1);
    // The newest request's user: its row is on screen at the top.
    const std::vector<std::string> jids{RequestsModule::jid(state.range(0) - 1)};
    const std::vector<long>& rows = shown.pane->rowsOfJid(jids[0]);
    if (rows.empty() || !shown.window->isVisible() || !shown.pane->itemViewAtRow(rows.front())) {
        state.SkipWithError("the user's row is not shown");
        return;
    }
    for (auto _ : state)
        shown.pane->updateBuddyInfoWithJids(jids);
    state.SetComplexityN(state.range(0));
}

} // namespace

#define CORVANE_CONTACT_REQUESTS_BENCH(name)                                                                           \
    BENCHMARK(name)->ArgName("requests")->Arg(1000)->Arg(10000)->Repetitions(5)->ReportAggregatesOnly(true)

CORVANE_CONTACT_REQUESTS_BENCH(BM_RequestEvent);
CORVANE_CONTACT_REQUESTS_BENCH(BM_RequestLookUp);
CORVANE_CONTACT_REQUESTS_BENCH(BM_GroupResult);
CORVANE_CONTACT_REQUESTS_BENCH(BM_PaneRefresh);
CORVANE_CONTACT_REQUESTS_BENCH(BM_PaneBuddyUpdate);
