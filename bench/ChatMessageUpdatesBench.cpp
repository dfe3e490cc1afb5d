// Changes to shown messages with 20 chats open in the chats controller, one
// of them holding 1,000, 10,000 or 100,000 messages (the others 20 each),
// every message stored in the simulated core. Each event goes through the
// controller's routing by session id to its container and list:
//   BM_RefreshEvent  a transfer result refreshing one row
//   BM_RecallEvent   a recall for everyone: the row found through the id
//                    index and removed (put back untimed)
//   BM_DeleteByID    the list's delete by id alone
// Each must grow by at most N^0.2 from 1,000 to 100,000 (log N), and the
// other 19 lists must not be touched (the "others" counter stays 0). The
// module runs through its entry points in virtual time; the lists have no
// window, so no row views are made. Each size runs 5 times; read the median.
#include "PTBenchModule.h"

#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "ns/Date.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/TreeNode.h"

#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kSessions = 20;
constexpr size_t kOthersHold = 20;
constexpr int64_t kStart = 1600000000000;  // ms
constexpr int64_t kSpacingMs = 86400000 / 50;

std::string peer(int s) { return "peer" + std::to_string(s) + "@xmpp.corvane.example"; }
std::string messageId(size_t i) { return "m" + std::to_string(i); }
int64_t messageTime(size_t i) { return kStart + int64_t(i) * kSpacingMs; }

class UpdatesBench : public PTBenchModule {
public:
    explicit UpdatesBench(size_t count) : PTBenchModule("chat-updates-bench"), count_(count)
    {
        core().recorder().setLimit(1);
        for (int s = 0; s < kSessions; ++s) {
            simcore::SimChatSession& session = core().messenger().session(peer(s));
            session.data.peer = Rnx::CStringT<char>(peer(s));
            for (size_t i = 0; i < (s == 0 ? count : kOthersHold); ++i)
                store(session, s, i);
        }
        start();
        chats_ = KLNewCommonAPI::chatMgr();
        // The Chats tab's view, which starts its routing of notifications.
        if (chats_)
            KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(chats_);
        ns::RunLoop::main().runFor(0.6);
        for (int s = 0; chats_ && s < kSessions; ++s) {
            KLChatsSessionViewCtrl* ctrl = chats_->openSessionCtrl(peer(s));
            KLChatSessionContentViewCtrl* list = ctrl ? ctrl->msgContentViewCtrl() : nullptr;
            if (!list)
                continue;
            lists_.push_back(list);
            // The whole history in the tree, as if every page was loaded.
            if (s == 0) {
                for (size_t i = 0; i < count; ++i)
                    list->insertMessageUnderItsDay(message(s, i), false);
            }
        }
    }
    void store(simcore::SimChatSession& session, int s, size_t i)
    {
        simcore::SimMessage& m = session.message(messageId(i));
        m.data.sender = Rnx::CStringT<char>(peer(s));
        m.data.guid = Rnx::CStringT<char>("g" + std::to_string(i));
        m.data.body = Rnx::CStringT<char>("Message " + std::to_string(i));
        m.data.localTime = messageTime(i);
        m.data.serverTime = uint64_t(messageTime(i));
        m.data.state = 3;
    }
    ns::Ref<KLMessageAdapter> message(int s, size_t i) const
    {
        auto m = ns::make<KLMessageAdapter>();
        m->m_msgID = messageId(i);
        m->m_XMPPGuid = "g" + std::to_string(i);
        m->m_msgType = KLMessageAdapter::kTypeText;
        m->m_msgState = 3;
        m->m_isSupportedMessage = true;
        m->m_senderID = peer(s);
        m->sessionID = peer(s);
        m->svrSideTime = uint64_t(messageTime(i));
        m->internalTimeValue = messageTime(i);
        m->m_timeStamp = ns::Date::dateWithTimeIntervalSince1970(double(messageTime(i) / 1000));
        return m;
    }
    bool ready() const { return chats_ && lists_.size() == size_t(kSessions) && own()->getMessageCount() >= int64_t(count_); }
    KLChatSessionContentViewCtrl* own() const { return lists_.front(); }
    // The calls the other lists took.
    size_t othersCalls() const
    {
        size_t n = 0;
        for (size_t s = 1; s < lists_.size(); ++s)
            n += lists_[s]->calls().lines().size();
        return n;
    }
    // A working set of 64 messages spread over the whole history.
    size_t sample(size_t step) const { return ((step % 64) * std::max<size_t>(1, count_ / 64)) % count_; }

    KLChatsMgr* chats_ = nullptr;
    std::vector<KLChatSessionContentViewCtrl*> lists_;
    size_t count_;
};

void BM_RefreshEvent(benchmark::State& state)
{
    UpdatesBench bench(size_t(state.range(0)));
    if (!bench.ready()) {
        state.SkipWithError("the chats were not opened");
        return;
    }
    const size_t before = bench.othersCalls();
    KLChatsSessionViewCtrl* ctrl = bench.chats_->getSessionCtrlByID(peer(0));
    size_t step = 0;
    for (auto _ : state)
        ctrl->updateMessage(messageId(bench.sample(step++)), 0, false);
    state.counters["others"] = double(bench.othersCalls() - before);
    state.SetComplexityN(state.range(0));
}

void BM_RecallEvent(benchmark::State& state)
{
    UpdatesBench bench(size_t(state.range(0)));
    if (!bench.ready()) {
        state.SkipWithError("the chats were not opened");
        return;
    }
    const size_t before = bench.othersCalls();
    const int64_t held = bench.own()->getMessageCount();
    auto& center = ns::NotificationCenter::defaultCenter();
    size_t step = 0;
    for (auto _ : state) {
        const size_t i = bench.sample(step++);
        center.postNotificationName("kIM_RecallMessage", nullptr,
                                    {{"sessionID", ns::Value(peer(0))}, {"owner", ns::Value(peer(0))},
                                     {"xmppGuid", ns::Value("g" + std::to_string(i))},
                                     {"result", ns::Value(int64_t(1))}});
        state.PauseTiming();
        if (bench.own()->getMessageCount() != held - 1) {
            state.SkipWithError("a recall removed nothing or too much");
            break;
        }
        bench.own()->insertMessageUnderItsDay(bench.message(0, i), false);
        state.ResumeTiming();
    }
    state.counters["others"] = double(bench.othersCalls() - before);
    state.SetComplexityN(state.range(0));
}

void BM_DeleteByID(benchmark::State& state)
{
    UpdatesBench bench(size_t(state.range(0)));
    if (!bench.ready()) {
        state.SkipWithError("the chats were not opened");
        return;
    }
    const int64_t held = bench.own()->getMessageCount();
    size_t step = 0;
    for (auto _ : state) {
        const size_t i = bench.sample(step++);
        bench.own()->deleteMessageWithID(messageId(i));
        state.PauseTiming();
        if (bench.own()->getMessageCount() != held - 1) {
            state.SkipWithError("a delete removed nothing or too much");
            break;
        }
        bench.own()->insertMessageUnderItsDay(bench.message(0, i), false);
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_RefreshEvent)->ArgName("messages")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RecallEvent)->ArgName("messages")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DeleteByID)->ArgName("messages")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
