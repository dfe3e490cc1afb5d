// The contacts tree at the main-window module (running through its entry
// points, signed in, in virtual time) over 1,000, 10,000 and 50,000
// company contacts and 500 custom groups of ten members each:
// - the full rebuild must grow as N log N (read the fit);
// - a buddy update (its rows reloaded on the next pass), a removal and an
//   insertion (the contact leaves every group, then goes back by name into
//   the company contacts), and a look-up by JID and by group id must each
//   cost at most N^0.2: log(time at 50,000 / time at 1,000) / log(50) at
//   most 0.2.
// Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsDataSource.h"
#include "contacts/KLUserModule.h"

#include "ns/RunLoop.h"
#include "ns/TreeNode.h"
#include "simcore/SimBuddyGroup.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr long kTreeGroups = 500;

// The module signed in over a core with `contacts` company contacts, named
// in a scattered order, and kTreeGroups custom groups of ten of them each.
class ContactsTreeModule : public PTBenchModule {
public:
    explicit ContactsTreeModule(long contacts) : PTBenchModule("contacts-tree-bench"), contacts_(contacts)
    {
        simcore::SimMessenger& model = core().messenger();
        for (long i = 0; i < contacts; ++i) {
            simcore::SimBuddy& buddy = model.contact(jid(i));
            buddy.screenName = "Person " + std::to_string((i * 7919) % contacts);
            buddy.companyContact = true;
        }
        for (long g = 0; g < kTreeGroups; ++g) {
            simcore::SimBuddyGroup& group = model.buddyGroup("gid-" + std::to_string(g));
            group.type = 500;
            group.name = "Group " + std::to_string((g * 31) % kTreeGroups);
            group.xmppId = groupXmpp(g);
            for (long m = 0; m < 10; ++m)
                group.members.push_back(&model.contact(jid((g * 10 + m) % contacts)));
        }
        start();
        std::string error;
        core().fireEvent("app-event", {"0", "0"}, error);
        core().fireEvent("im-connect", {"0"}, error);
        ns::RunLoop::main().runFor(0.1);
    }

    static std::string jid(long i) { return "person" + std::to_string(i) + "@xmpp.corvane.example"; }
    static std::string groupXmpp(long g) { return "group" + std::to_string(g) + "@xmpp.corvane.example"; }
    long contacts() const { return contacts_; }

private:
    long contacts_;
};

ns::Ref<KLContactsDataSource> builtTree()
{
    auto tree = ns::make<KLContactsDataSource>();
    tree->init();
    return tree;
}

size_t companyRows(KLContactsDataSource& tree)
{
    ns::TreeNode* company = tree.getGroupNodeByID(KLContactsDataSource::kCompanyGroupID);
    return company ? company->childCount() : 0;
}

void BM_ContactsTreeRebuild(benchmark::State& state)
{
    ContactsTreeModule module{long(state.range(0))};
    const ns::Ref<KLContactsDataSource> tree = builtTree();
    for (auto _ : state)
        tree->reloadAllContacts();
    if (long(companyRows(*tree)) != module.contacts())
        state.SkipWithError("contacts were lost");
    tree->cleanUp();
    state.SetComplexityN(state.range(0));
}

void BM_ContactsTreeBuddyUpdate(benchmark::State& state)
{
    ContactsTreeModule module{long(state.range(0))};
    const ns::Ref<KLContactsDataSource> tree = builtTree();
    size_t reloaded = 0;
    tree->reloadContacts = [&reloaded](ns::TreeNode*) { ++reloaded; };
    long step = 0;
    for (auto _ : state) {
        tree->updateBuddies({ContactsTreeModule::jid((step++ * 61) % module.contacts())});
        ns::RunLoop::main().runFor(0);
    }
    if (reloaded == 0)
        state.SkipWithError("no row reloaded");
    tree->cleanUp();
    state.SetComplexityN(state.range(0));
}

void BM_ContactsTreeRemoveInsert(benchmark::State& state)
{
    ContactsTreeModule module{long(state.range(0))};
    const ns::Ref<KLContactsDataSource> tree = builtTree();
    ns::TreeNode* company = tree->getGroupNodeByID(KLContactsDataSource::kCompanyGroupID);
    KLUserModule* users = KLUserModule::shareInstance();
    long step = 0;
    for (auto _ : state) {
        const std::string jid = ContactsTreeModule::jid((step++ * 61) % module.contacts());
        tree->removeBuddy(jid, 1);
        tree->addContact(users->getBuddyByJId(jid), company, 0);
    }
    if (long(company->childCount()) != module.contacts())
        state.SkipWithError("the company contacts changed");
    tree->cleanUp();
    state.SetComplexityN(state.range(0));
}

void BM_ContactsTreeLookup(benchmark::State& state)
{
    ContactsTreeModule module{long(state.range(0))};
    const ns::Ref<KLContactsDataSource> tree = builtTree();
    long step = 0;
    ns::TreeNode* row = nullptr;
    ns::TreeNode* group = nullptr;
    for (auto _ : state) {
        row = tree->getContactNodeByID(ContactsTreeModule::jid((step * 61) % module.contacts()));
        group = tree->getGroupNodeByID(ContactsTreeModule::groupXmpp(step++ % kTreeGroups));
        benchmark::DoNotOptimize(row);
        benchmark::DoNotOptimize(group);
    }
    if (!row || !group)
        state.SkipWithError("not found");
    tree->cleanUp();
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ContactsTreeRebuild)
    ->ArgName("contacts")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
BENCHMARK(BM_ContactsTreeBuddyUpdate)->ArgName("contacts")->Arg(1000)->Arg(10000)->Arg(50000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ContactsTreeRemoveInsert)->ArgName("contacts")->Arg(1000)->Arg(10000)->Arg(50000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ContactsTreeLookup)->ArgName("contacts")->Arg(1000)->Arg(10000)->Arg(50000)->Repetitions(5)->ReportAggregatesOnly(true);
