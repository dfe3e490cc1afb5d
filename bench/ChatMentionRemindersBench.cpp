// The mention reminder of a chat's message list in its window, over 1,000,
// 10,000 and 100,000 text messages of which P are unread mentions (500
// unless said), all older than the rows in view, the list at its end:
//   BM_MentionInsert   one more unread mention joins the pending ones (and
//                      leaves again): O(log P), flat in the list's length
//                      (the pending mentions are kept ordered by time, not
//                      sorted anew)
//   BM_ReminderCheck   the pill's check walks every pending mention, newest
//                      first, finds its row and asks whether it is in view:
//                      O(P) (each row's rectangle is the outline's O(log N)
//                      look-up, so the list's length hardly shows)
// Arguments: the list's length, then P. The module runs signed in over the
// simulated core, in virtual time.
#include "PTBenchModule.h"

#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "im_bridge/KLMessageAdapter.h"

#include "ns/Date.h"
#include "ns/Window.h"

#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr const char* kMentionPeer = "ann@xmpp.corvane.example";
constexpr int64_t kMentionStart = 1600000000000;  // ms
constexpr int64_t kMentionSpacingMs = 86400000 / 50;
constexpr double kMentionListHeight = 800;
constexpr size_t kSeenAtFirst = 50;

int64_t mentionTime(size_t i)
{
    return kMentionStart + int64_t(i) * kMentionSpacingMs;
}

ns::Ref<KLMessageAdapter> mentionMessage(size_t i, bool mention)
{
    const int64_t time = mentionTime(i);
    auto message = ns::make<KLMessageAdapter>();
    message->m_msgID = "m" + std::to_string(i);
    message->m_XMPPGuid = "g" + std::to_string(i);
    message->m_msgType = KLMessageAdapter::kTypeText;
    message->m_isSupportedMessage = true;
    message->m_senderID = kMentionPeer;
    message->sessionID = kMentionPeer;
    message->svrSideTime = uint64_t(time);
    message->internalTimeValue = time;
    message->m_timeStamp = ns::Date::dateWithTimeIntervalSince1970(double(time / 1000));
    message->m_msgBody = "Message " + std::to_string(i);
    message->m_isUnread = mention;
    message->m_atMe = mention;
    return message;
}

class MentionsBench : public PTBenchModule {
public:
    // A list of `count` messages whose first `mentions` spread over the
    // oldest part are unread mentions the core knows.
    MentionsBench(size_t count, size_t mentions) : PTBenchModule("mention-reminders-bench")
    {
        core().recorder().setLimit(1);
        simcore::SimChatSession& session = core().messenger().session(kMentionPeer);
        session.data.peer = Rnx::CStringT<char>(kMentionPeer);
        start();
        list = ns::make<KLChatSessionContentViewCtrl>(kMentionPeer);
        list->initWithSessionID();
        window = ns::make<ns::Window>(ns::Rect{0, 0, 600, kMentionListHeight}, ns::WindowStyleMask::Titled);
        ns::View* view = list->view();
        view->setFrame(ns::Rect{0, 0, 600, kMentionListHeight});
        window->contentView()->addSubview(ns::protect(view));
        window->makeKeyAndOrderFront();
        ns::RunLoop::main().runUntilIdle();
        // Mentions every `step` rows within the oldest half, past the rows
        // the list shows before it goes to its end (those count as seen).
        const size_t step = mentions ? std::max<size_t>(1, (count / 2 - kSeenAtFirst) / mentions) : count;
        KLChatSessionContentViewCtrl::Messages messages;
        messages.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            const bool mention =
                i >= kSeenAtFirst && (i - kSeenAtFirst) % step == 0 && (i - kSeenAtFirst) / step < mentions;
            messages.push_back(mentionMessage(i, mention));
            if (mention)
                know(session, *messages.back());
        }
        list->loadMoreMessages(messages);
        ns::RunLoop::main().runUntilIdle();
    }
    ~MentionsBench()
    {
        list->cleanUp();
        window->close();
    }
    // The core's record of a message, so that the list finds its row by id.
    void know(simcore::SimChatSession& session, const KLMessageAdapter& message)
    {
        simcore::SimMessage& stored = session.message(message.m_msgID);
        stored.data.serverTime = message.svrSideTime;
        stored.data.localTime = message.internalTimeValue;
        stored.data.sender = Rnx::CStringT<char>(kMentionPeer);
        stored.data.body = Rnx::CStringT<char>(message.m_msgBody);
        stored.data.unread = true;
        stored.data.atMe = true;
    }
    bool ok(benchmark::State& state, size_t mentions) const
    {
        if (list->atMessageArray().size() != mentions) {
            state.SkipWithError(("mentions pending: " + std::to_string(list->atMessageArray().size())).c_str());
            return false;
        }
        return true;
    }

    ns::Ref<KLChatSessionContentViewCtrl> list;
    ns::Ref<ns::Window> window;
};

void BM_MentionInsert(benchmark::State& state)
{
    const auto count = size_t(state.range(0));
    const auto mentions = size_t(state.range(1));
    MentionsBench bench(count, mentions);
    if (!bench.ok(state, mentions))
        return;
    // A new mention that falls among the pending ones by time.
    ns::Ref<KLMessageAdapter> message = mentionMessage(count / 4, true);
    message->m_msgID = "inserted";
    message->svrSideTime += kMentionSpacingMs / 2;
    auto row = ns::make<KLChatMsgItemInfo>();
    row->setMessageInfo(message);
    const std::string id = row->messageInfo()->m_msgID;
    // The list's own mentions, to take the added one out again: timing the
    // pair keeps the pending count fixed without pausing the clock.
    auto& pending = const_cast<KLChatAtMessageList&>(bench.list->atMessageArray());
    for (auto _ : state) {
        bench.list->addAtMessageInfo(row.get());
        benchmark::DoNotOptimize(pending.remove(id));
    }
    if (!bench.ok(state, mentions))
        return;
    state.SetComplexityN(state.range(1));
}

void BM_ReminderCheck(benchmark::State& state)
{
    const auto count = size_t(state.range(0));
    const auto mentions = size_t(state.range(1));
    MentionsBench bench(count, mentions);
    if (!bench.ok(state, mentions))
        return;
    for (auto _ : state) {
        bool up = false;
        benchmark::DoNotOptimize(bench.list->checkUnvisableAtMessagesWithDirection(&up));
    }
    if (!bench.ok(state, mentions))
        return;
    state.counters["pending"] = double(bench.list->atMessageArray().size());
    state.SetComplexityN(state.range(1));
}

} // namespace

BENCHMARK(BM_MentionInsert)
    ->Args({1000, 500})
    ->Args({10000, 500})
    ->Args({100000, 500})
    ->Args({10000, 50})
    ->Args({10000, 5000})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReminderCheck)
    ->Args({1000, 500})
    ->Args({10000, 500})
    ->Args({100000, 500})
    ->Args({10000, 50})
    ->Args({10000, 5000})
    ->Unit(benchmark::kMicrosecond);
