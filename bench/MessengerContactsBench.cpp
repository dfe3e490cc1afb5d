// The messaging core's contacts at 1,000, 10,000 and 50,000: looking a
// contact up by JID, asking whether it is my contact, a presence change
// (the core's event, then the contacts cache's handling of it) and a look-up
// in the contacts cache must stay nearly flat as the list grows (maps by
// JID in the model and the cache: at most N^0.2), and the friend list
// sorted by name must grow as N log N. The main-window module runs through
// its entry points over the simulated core, signed in, in virtual time; the
// core's call record keeps only the latest calls so that it costs the same
// at every size.
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "contacts/KXFriend.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"
#include "frame/PTUIModuleTesting.h"

#include "core/MainboardMessages.h"
#include "ns/Clock.h"
#include "ns/RunLoop.h"
#include "rnx/MessageQueue.h"
#include "rnx/RnxMessage.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

// The module signed in over a core that knows `contacts` people.
class Contacts {
public:
    explicit Contacts(long contacts)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "contacts-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            dataDir_ = pattern;
        ::setenv("CORVANE_DATA_DIR", dataDir_.c_str(), 1);
        ns::RunLoop::main().resetForTesting(std::make_shared<ns::VirtualClock>());
        ResetPTUIModuleForTesting();
        core_ = std::make_unique<simcore::SimCore>();
        core_->attach();
        core_->recorder().setLimit(4096);
        simcore::SimMessenger& model = core_->messenger();
        for (long i = 0; i < contacts; ++i) {
            jids_.push_back("user" + std::to_string(i) + "@xmpp.corvane.example");
            model.change(model.contact(jids_.back()), [i](simcore::SimBuddy& b) {
                // Names in no particular order, some equal but for case.
                const long key = (i * 7919) % 100003;
                b.screenName = (key % 2 ? "User " : "user ") + std::to_string(key);
                b.email = "user" + std::to_string(i) + "@corvane.example";
                b.presence = int32_t(i % 5);
            });
        }
        client_ = InitModule();
        Rnx::CRnxMQServiceImp::GetImp()->RegisterModule(client_->GetClientName(), client_);
        send<CCVMBMessage_NotifyClientRegistry>(CCVPTUIModuleClient::kClientName);
        send<CCVMBMessage_NotifyAfterInit>("Corvane");
        // The demo account signs in on the first passes.
        ns::RunLoop::main().runFor(1.0);
    }
    ~Contacts()
    {
        Rnx::CRnxMQServiceImp::GetImp()->UnregisterModule(CCVPTUIModuleClient::kClientName);
        TermModule(client_);
        ResetPTUIModuleForTesting();
        core_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    Contacts(const Contacts&) = delete;
    Contacts& operator=(const Contacts&) = delete;

    simcore::SimCore& core() { return *core_; }
    static KLMessengerAdapter& messenger() { return *KXPTAppInterfaceAdapter::sharedMessengerAdapter(); }
    // Spread over the list, so no size gets only warm entries.
    const std::string& jid(size_t step) const { return jids_[(step * 104729) % jids_.size()]; }

private:
    template <class Message>
    void send(const char* value)
    {
        Message message;
        message.SetValue(value);
        std::unique_ptr<Rnx::IRnxMessage> encoded(message.Flatten(-1));
        client_->HandleMessage(Message::kMessageName, nullptr, encoded.get());
    }

    std::string dataDir_;
    std::unique_ptr<simcore::SimCore> core_;
    Rnx::IRnxMessageQueueClient* client_ = nullptr;
    std::vector<std::string> jids_;
};

void BM_GetBuddyByJID(benchmark::State& state)
{
    Contacts contacts(state.range(0));
    size_t step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Contacts::messenger().getBuddyByJID(contacts.jid(step++)));
    state.SetComplexityN(state.range(0));
}

void BM_IsMyContact(benchmark::State& state)
{
    Contacts contacts(state.range(0));
    size_t step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Contacts::messenger().isMyContact(contacts.jid(step++)));
    state.SetComplexityN(state.range(0));
}

// The core reports one contact's presence; the contacts cache, which holds
// every contact, handles it on the next pass.
void BM_PresenceEvent(benchmark::State& state)
{
    Contacts contacts(state.range(0));
    KLUserModule* users = KLUserModule::shareInstance();
    if (!users) {
        state.SkipWithError("not signed in");
        return;
    }
    for (long i = 0; i < state.range(0); ++i)
        users->getBuddyByJId(contacts.jid(size_t(i)));
    size_t step = 0;
    std::string error;
    for (auto _ : state) {
        const std::string& jid = contacts.jid(step);
        contacts.core().fireEvent("im-presence", {jid, std::to_string(step % 5)}, error);
        users->didBuddyPresenceUpdate(jid);
        ns::RunLoop::main().runFor(0);
        ++step;
    }
    state.SetComplexityN(state.range(0));
}

void BM_CacheLookup(benchmark::State& state)
{
    Contacts contacts(state.range(0));
    KLUserModule* users = KLUserModule::shareInstance();
    if (!users) {
        state.SkipWithError("not signed in");
        return;
    }
    for (long i = 0; i < state.range(0); ++i)
        users->getBuddyByJId(contacts.jid(size_t(i)));
    size_t step = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(users->getBuddyByJId(contacts.jid(step++)));
    state.counters["cached"] = double(users->cachedBuddyCount());
    state.SetComplexityN(state.range(0));
}

void BM_AllFriendsSortWithAlphabet(benchmark::State& state)
{
    Contacts contacts(state.range(0));
    size_t friends = 0;
    for (auto _ : state)
        friends = Contacts::messenger().getAllFriendsSortWithAlphabet().size();
    state.counters["friends"] = double(friends);
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_GetBuddyByJID)->Arg(1000)->Arg(10000)->Arg(50000)->Complexity(benchmark::oLogN);
BENCHMARK(BM_IsMyContact)->Arg(1000)->Arg(10000)->Arg(50000)->Complexity(benchmark::oLogN);
BENCHMARK(BM_PresenceEvent)->Arg(1000)->Arg(10000)->Arg(50000)->Complexity(benchmark::oLogN);
BENCHMARK(BM_CacheLookup)->Arg(1000)->Arg(10000)->Arg(50000)->Complexity(benchmark::oLogN);
BENCHMARK(BM_AllFriendsSortWithAlphabet)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);
