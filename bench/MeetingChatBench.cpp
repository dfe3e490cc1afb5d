// The meeting chat manager's incoming message over 10,000 and 100,000
// messages already arrived from 1,000 senders, the module running through
// its entry points over the simulated core, chat hidden:
//   BM_IncomingMessage  one more message from a sender seen before: the
//                       record appended, the sender's count found by id and
//                       raised, the tip and the spoken line; its time at
//                       100,000 stays within 10^0.2 of that at 10,000
// The spoken lines the stand-in keeps are dropped outside the timed loop,
// and a few messages follow each drop untimed: freeing hundreds of
// thousands of lines leaves the allocator to sort them on its next request,
// a one-off bill of the drop that would otherwise land on one timed message
// (tens of milliseconds at 100,000, which a short run reports as the
// message's cost).
#include "ConfBenchModule.h"

#include "chat/KXConfChatMgr.h"
#include "frame/loader/KXConfUIMgr.h"

#include "KCommonUI/KLSpeecher.h"
#include "ns/RunLoop.h"
#include "simcore/SimMeetingChat.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

constexpr int kMeetingChatBenchSenders = 1000;
// Messages that arrive untimed after the spoken lines are dropped.
constexpr int kMeetingChatBenchSettle = 8;

class ChatMeeting : public ConfBenchModule {
public:
    explicit ChatMeeting(int messages) : ConfBenchModule("meeting-chat-bench")
    {
        core().recorder().setLimit(1);
        auto& conf = core().confApp();
        conf.addUser(1, "Me");
        conf.setMyUserId(1);
        for (int i = 0; i < kMeetingChatBenchSenders; ++i)
            conf.addUser(uint32_t(100 + i), "User " + std::to_string(i));
        startReadyMeeting();
        ns::RunLoop::main().runFor(1.5);
        for (int i = 0; i < messages; ++i)
            arrive(i);
        next_ = messages;
        dropSpokenLines();
    }
    ~ChatMeeting() { KLSpeecher::resetForTesting(); }

    // Forgets what was spoken so far and lets the allocator settle.
    void dropSpokenLines()
    {
        KLSpeecher::resetForTesting();
        for (int i = 0; i < kMeetingChatBenchSettle; ++i)
            arrive(next_++);
    }
    void arriveNext() { arrive(next_++); }

    void arrive(int i)
    {
        simcore::SimMeetingChatMessage message;
        message.text = "Message " + std::to_string(i);
        message.type = i % 4 == 0 ? 3 : 0;
        message.senderId = 100 + i % kMeetingChatBenchSenders;
        message.receiverId = message.type == 3 ? 1 : 0;
        simcore::SimMeetingChat& chat = core().confApp().chatSim();
        std::string error;
        chat.announce(chat.add(std::move(message)).id, error);
    }
    KXConfChatMgr* chat() const
    {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        return registry ? registry->chatMgr() : nullptr;
    }
    int arrived() const { return next_; }

private:
    int next_ = 0;
};

void BM_IncomingMessage(benchmark::State& state)
{
    const int count = int(state.range(0));
    ChatMeeting meeting(count);
    KXConfChatMgr* chat = meeting.chat();
    if (!chat || int(chat->chats().size()) != meeting.arrived()) {
        state.SkipWithError("the messages did not arrive");
        return;
    }
    int timed = 0;
    for (auto _ : state) {
        meeting.arriveNext();
        if (++timed % 1024 == 0) {
            state.PauseTiming();
            meeting.dropSpokenLines();
            state.ResumeTiming();
        }
    }
    state.counters["senders"] = double(chat->unreadDic().size());
    state.counters["unread"] = double(chat->unread());
}

BENCHMARK(BM_IncomingMessage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace
