// The meeting chat's message list over 1,000, 10,000 and 100,000 messages
// already shown (senders taking turns, so most messages head a run of
// their own), the module running through its entry points over the
// simulated core, the chat in its own window:
//   BM_AppendMessage  one more message arrives: the header step, the text
//                     and its links, the append and the scroll to the end;
//                     it costs its own text and layout, growing by at most
//                     N^0.2 from 1,000 to 100,000
//   BM_RebuildList    the empty list is filled again with every message the
//                     core holds (the first message's rebuild): O(N)
#include "ConfBenchModule.h"

#include "chat/KXChatInMeetingMessageTextView.h"
#include "chat/KXChatInMeetingWindowCtrl.h"
#include "chat/KXConfChatMgr.h"
#include "frame/loader/KXConfUIMgr.h"

#include "KCommonUI/KLSpeecher.h"
#include "ns/RunLoop.h"
#include "ns/TextStorage.h"
#include "simcore/SimMeetingChat.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

constexpr int kChatListBenchSenders = 50;

class ChatListMeeting : public ConfBenchModule {
public:
    explicit ChatListMeeting(int messages) : ConfBenchModule("chat-list-bench")
    {
        core().recorder().setLimit(1);
        auto& conf = core().confApp();
        conf.addUser(1, "Me");
        conf.setMyUserId(1);
        for (int i = 0; i < kChatListBenchSenders; ++i)
            conf.addUser(uint32_t(100 + i), "User " + std::to_string(i));
        startReadyMeeting();
        ns::RunLoop::main().runFor(1.5);
        if (KXChatInMeetingWindowCtrl* list = controller())
            list->showChat();
        for (int i = 0; i < messages; ++i)
            arrive();
        KLSpeecher::resetForTesting();
    }
    ~ChatListMeeting() { KLSpeecher::resetForTesting(); }

    void arrive()
    {
        const int i = next_++;
        simcore::SimMeetingChatMessage message;
        message.text = "Message " + std::to_string(i) + (i % 5 == 0 ? " see https://example.org/page" : "");
        message.senderId = 100 + (i / 2) % kChatListBenchSenders;
        message.time = 1'800'000'000 + i;
        simcore::SimMeetingChat& chat = core().confApp().chatSim();
        std::string error;
        chat.announce(chat.add(std::move(message)).id, error);
    }
    KXChatInMeetingWindowCtrl* controller() const
    {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        KXConfChatMgr* chat = registry ? registry->chatMgr() : nullptr;
        return chat ? chat->chatInMeetingWindowController() : nullptr;
    }

private:
    int next_ = 0;
};

void BM_AppendMessage(benchmark::State& state)
{
    ChatListMeeting meeting(int(state.range(0)));
    KXChatInMeetingWindowCtrl* list = meeting.controller();
    if (!list || list->textView()->textStorage().length() == 0) {
        state.SkipWithError("the messages did not arrive");
        return;
    }
    int timed = 0;
    for (auto _ : state) {
        meeting.arrive();
        if (++timed % 1024 == 0) {
            state.PauseTiming();
            KLSpeecher::resetForTesting();
            state.ResumeTiming();
        }
    }
    state.counters["chars"] = double(list->textView()->textStorage().length());
}

void BM_RebuildList(benchmark::State& state)
{
    ChatListMeeting meeting(int(state.range(0)));
    KXChatInMeetingWindowCtrl* list = meeting.controller();
    if (!list || list->textView()->textStorage().length() == 0) {
        state.SkipWithError("the messages did not arrive");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        list->textView()->setString("");
        state.ResumeTiming();
        list->reloadMessages();
    }
    state.counters["chars"] = double(list->textView()->textStorage().length());
}

BENCHMARK(BM_AppendMessage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildList)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
