// Progress events of the meeting chat's file transfers over 1,000, 10,000
// and 100,000 messages shown with 1,000 received files among them (spread
// evenly), the module running through its entry points over the simulated
// core, the chat in its own window:
//   BM_FileProgress  one transfer's progress: its cell found through the
//                    index by message id and the visible rectangle
//                    redrawn; growing by at most N^0.2 from 1,000 to
//                    100,000 messages
#include "ConfBenchModule.h"

#include "chat/KXChatInMeetingMessageTextView.h"
#include "chat/KXChatInMeetingWindowCtrl.h"
#include "chat/KXConfChatMgr.h"
#include "frame/loader/KXConfUIMgr.h"

#include "KCommonUI/KLPTSendFileCell.h"
#include "KCommonUI/KLSpeecher.h"
#include "ns/RunLoop.h"
#include "ns/TextStorage.h"
#include "simcore/SimMeetingChat.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int kTransfers = 1000;

// The meeting is started and its chat opened before the first message is sent, so each message is
// announced to a list that is already showing. Setup runs in the constructor, outside the timed
// loop.
class TransfersMeeting : public ConfBenchModule {
public:
    explicit TransfersMeeting(int messages) : ConfBenchModule("chat-transfers-bench")
    {
        core().recorder().setLimit(1);
        auto& conf = core().confApp();
        // User 1 is the local user; the messages come from 100 and 101, so the files count as
        // received ones.
        conf.addUser(1, "Me");
        conf.setMyUserId(1);
        conf.addUser(100, "Ann");
        conf.addUser(101, "Bo");
        startReadyMeeting();
        ns::RunLoop::main().runFor(1.5);
        if (KXChatInMeetingWindowCtrl* list = controller())
            list->showChat();
        // The spacing keeps the number of files at 1,000 while the history grows: 1,000 messages
        // give 1, so every message is a file, and 100,000 give 100, so files fall at 0, 100, up to
        // 99,900.
        const int every = messages / kTransfers > 0 ? messages / kTransfers : 1;
        // The second condition carries on past a count below 1,000 until all the files exist.
        for (int i = 0; i < messages || int(files_.size()) < kTransfers; ++i) {
            simcore::SimMeetingChatMessage message;
            message.senderId = 100 + i % 2;
            message.time = 1'800'000'000 + i;
            if (i % every == 0 && int(files_.size()) < kTransfers) {
                message.isFile = true;
                message.fileName = "file " + std::to_string(i) + ".pdf";
                message.fileSize = 1 << 20;
            } else {
                message.text = "Message " + std::to_string(i);
            }
            simcore::SimMeetingChat& chat = core().confApp().chatSim();
            // Read before the move below, which may leave the message's fields unspecified.
            const bool file = message.isFile;
            const std::string id = chat.add(std::move(message)).id;
            if (file)
                files_.push_back(id);
            std::string error;
            chat.announce(id, error);
        }
        KLSpeecher::resetForTesting();
    }
    ~TransfersMeeting() { KLSpeecher::resetForTesting(); }
    // Null when the UI manager or its chat manager is absent, so callers must check.
    KXChatInMeetingWindowCtrl* controller() const
    {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        KXConfChatMgr* chat = registry ? registry->chatMgr() : nullptr;
        return chat ? chat->chatInMeetingWindowController() : nullptr;
    }
    const std::vector<std::string>& files() const { return files_; }

private:
    std::vector<std::string> files_;
};

void BM_FileProgress(benchmark::State& state)
{
    TransfersMeeting meeting(int(state.range(0)));
    KXChatInMeetingWindowCtrl* list = meeting.controller();
    // The size test comes before back(), which needs a non-empty list.
    if (!list || meeting.files().size() != size_t(kTransfers) ||
        !list->findCellWithMessageID(meeting.files().back())) {
        state.SkipWithError("the transfers were not listed");
        return;
    }
    uint32_t i = 0;
    for (auto _ : state) {
        ++i;
        // 7 shares no factor with 1,000, so 1,000 consecutive steps touch each file once: index 7,
        // 14, and so on, with step 143 landing on 1. The percentage stays within 0 to 99.
        list->updateFileProgressWithMessageID(meeting.files()[(i * 7) % kTransfers], i % 100, i, 8000);
    }
    state.counters["chars"] = double(list->textView()->textStorage().length());
}

BENCHMARK(BM_FileProgress)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);

} // namespace
