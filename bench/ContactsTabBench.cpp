// The Contacts tab at the main-window module (through its entry points,
// signed in, in virtual time) over 10,000 and 50,000 company contacts,
// the company group open in a 600-point window:
// - a buddy update redraws only its rows' existing cells;
// - a scroll refreshes only the rows in view, once, 0.2 s after it;
// - opening a contact by JID (select, scroll, show) costs at most N^0.2:
//   log(time at 50,000 / time at 10,000) / log(5) at most 0.2, since the
//   tree finds the row by its index.
// Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "contacts/KLContactsDataSource.h"
#include "contacts/KLContactsMgr.h"
#include "frame/KLPTUIMgr.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"

#include "ns/RunLoop.h"
#include "ns/TreeNode.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class ContactsTabModule : public PTBenchModule {
public:
    explicit ContactsTabModule(long contacts) : PTBenchModule("contacts-tab-bench"), contacts_(contacts)
    {
        simcore::SimMessenger& model = core().messenger();
        for (long i = 0; i < contacts; ++i) {
            simcore::SimBuddy& buddy = model.contact(jid(i));
            buddy.screenName = "Person " + std::to_string((i * 7919) % contacts);
            buddy.companyContact = true;
        }
        start();
        std::string error;
        core().fireEvent("app-event", {"0", "0"}, error);
        core().fireEvent("im-connect", {"0"}, error);
        ns::RunLoop::main().runFor(0.1);
        KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
        tab_ = ui ? ui->contactsMgr() : nullptr;
        if (!tab_)
            return;
        window_ = ns::make<KLInvisiblePlainWindow>(ns::Rect(0, 0, 900, 600));
        tab_->view()->setFrame(window_->contentView()->bounds());
        window_->contentView()->addSubview(tab_->viewRef());
        tab_->viewAppear(nullptr);
        company_ = tab_->contactsDataSource()->getGroupNodeByID(KLContactsDataSource::kCompanyGroupID);
        if (company_)
            tab_->clickedGroupNode(company_);
        window_->layoutIfNeeded();
        ns::RunLoop::main().runFor(0.5);
    }
    ~ContactsTabModule()
    {
        if (window_)
            window_->close();
    }
    static std::string jid(long i) { return "person" + std::to_string(i) + "@xmpp.corvane.example"; }
    // 64 contacts spread over all of them.
    std::string spread(size_t step) const { return jid(long((step % 64) * size_t(contacts_ / 64)) % contacts_); }
    bool ready() const { return tab_ && company_ && company_->childCount() == size_t(contacts_); }

    long contacts_;
    KLContactsMgr* tab_ = nullptr;
    ns::TreeNode* company_ = nullptr;
    ns::Ref<KLInvisiblePlainWindow> window_;
};

void BM_ContactsTabBuddyUpdate(benchmark::State& state)
{
    ContactsTabModule module{long(state.range(0))};
    if (!module.ready()) {
        state.SkipWithError("no Contacts tab");
        return;
    }
    size_t step = 0;
    for (auto _ : state) {
        module.tab_->contactsDataSource()->updateBuddies({module.spread(step++)});
        ns::RunLoop::main().runFor(0);
    }
    state.SetComplexityN(state.range(0));
}

void BM_ContactsTabScrollRefresh(benchmark::State& state)
{
    ContactsTabModule module{long(state.range(0))};
    if (!module.ready()) {
        state.SkipWithError("no Contacts tab");
        return;
    }
    for (auto _ : state) {
        module.tab_->documentBoundsDidChange(module.tab_->contactsScrollView());
        ns::RunLoop::main().runFor(KLContactsMgr::kVisibleRefreshDelay + 0.01);
    }
    state.SetComplexityN(state.range(0));
}

void BM_ContactsTabOpenByJid(benchmark::State& state)
{
    ContactsTabModule module{long(state.range(0))};
    if (!module.ready()) {
        state.SkipWithError("no Contacts tab");
        return;
    }
    size_t step = 0, shown = 0;
    for (auto _ : state) {
        module.tab_->openContactDetailByUid(module.spread(step++));
        shown += module.tab_->lastSelectedContactNode() ? 1 : 0;
    }
    if (shown != step)
        state.SkipWithError("a contact was not shown");
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ContactsTabBuddyUpdate)->ArgName("contacts")->Arg(10000)->Arg(50000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContactsTabScrollRefresh)->ArgName("contacts")->Arg(10000)->Arg(50000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ContactsTabOpenByJid)->ArgName("contacts")->Arg(10000)->Arg(50000)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
