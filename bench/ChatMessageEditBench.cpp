// The in-place edit of one's own message in a chat's list in its window over
// 1,000, 10,000 and 100,000 text messages (fifty a day), all sent by the
// signed-in user and held by the simulated core:
//   BM_PlaceEditor  the editor is placed over the newest message's row, as
//                   scrolling and resizing ask: it looks at that row only,
//                   flat in N (it must follow the rows in view, not N)
//   BM_EditAnswer   the core accepts the edit: the row is unmarked, the
//                   editor closes, the selection is cleared over the rows
//                   in view, and the message and its header are refreshed,
//                   each found through an index: O(log N), so at most N^0.2
//                   from 1,000 to 100,000 (the editor is opened again,
//                   untimed, before each answer)
// The module runs signed in over the simulated core, in virtual time. Each
// size runs 5 times; read the medians.
#include "MessageListInWindow.h"
#include "PTBenchModule.h"

#include "chats/composer/KLChatEditMessageViewController.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "im_bridge/KLMessageAdapter.h"

#include "ns/TreeNode.h"

#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <string>

namespace {

constexpr const char* kEditBenchPeer = "ann@xmpp.corvane.example";
constexpr const char* kEditBenchMe = "demo.user@xmpp.corvane.example";
constexpr double kEditBenchHeight = 800;

std::string editBenchId(size_t i) { return "m" + std::to_string(i); }
std::string editBenchGuid(size_t i) { return "g" + std::to_string(i); }
std::string editBenchBody(size_t i) { return "Message " + std::to_string(i) + std::string(size_t(i % 3) * 60, 'x'); }

ns::Ref<KLMessageAdapter> editBenchMessage(size_t i)
{
    ns::Ref<KLMessageAdapter> message = benchTextMessage(i, kEditBenchPeer, kEditBenchMe, editBenchBody(i));
    message->m_msgState = 3;
    return message;
}

class EditBench : public PTBenchModule {
public:
    explicit EditBench(size_t count) : PTBenchModule("message-edit-bench"), count_(count)
    {
        core().recorder().setLimit(1);
        simcore::SimChatSession& session = core().messenger().session(kEditBenchPeer);
        session.data.peer = Rnx::CStringT<char>(kEditBenchPeer);
        for (size_t i = 0; i < count; ++i) {
            simcore::SimMessage& m = session.message(editBenchId(i));
            m.data.sender = Rnx::CStringT<char>(kEditBenchMe);
            m.data.guid = Rnx::CStringT<char>(editBenchGuid(i));
            m.data.body = Rnx::CStringT<char>(editBenchBody(i));
            m.data.localTime = benchMessageTime(i);
            m.data.serverTime = uint64_t(benchMessageTime(i));
            m.data.state = 3;
        }
        start();
        onScreen_.emplace(kEditBenchPeer, 600, kEditBenchHeight);
        list = onScreen_->list;
        onScreen_->loadMessages(0, count, editBenchMessage);
        ns::RunLoop::main().runUntilIdle();
        // The newest message in view.
        KLPTMessagesOutlineView* outline = list->messagesOutlineView();
        outline->scrollRowToVisible(outline->numberOfRows() - 1);
        ns::RunLoop::main().runUntilIdle();
    }
    std::string newest() const { return editBenchId(count_ - 1); }
    // Opens the editor over the newest message and lets it show.
    bool openEditor()
    {
        list->beginEditMessage(newest());
        ns::RunLoop::main().runFor(0.1);
        KLChatEditMessageViewController* editor = list->editView();
        return editor && editor->view() && !editor->view()->isHidden() && list->editingMessageID() == newest();
    }
    bool ok(benchmark::State& state)
    {
        if (list->messagesOutlineView()->numberOfRows() < long(count_)) {
            state.SkipWithError("rows missing");
            return false;
        }
        if (!openEditor()) {
            state.SkipWithError("the editor did not open over the newest message");
            return false;
        }
        return true;
    }

    ns::Ref<KLChatSessionContentViewCtrl> list;
    size_t count_;

private:
    std::optional<MessageListInWindow> onScreen_;
};

void BM_PlaceEditor(benchmark::State& state)
{
    EditBench bench(size_t(state.range(0)));
    if (!bench.ok(state))
        return;
    for (auto _ : state)
        bench.list->updateCellEditViewLocation();
    if (bench.list->editView()->view()->frame().size.height < 86)
        state.SkipWithError("the editor is lower than its least height");
    state.SetComplexityN(state.range(0));
}

void BM_EditAnswer(benchmark::State& state)
{
    EditBench bench(size_t(state.range(0)));
    if (!bench.ok(state))
        return;
    const ns::Dict answer{{"result", ns::Value(int64_t(1))},
                          {"xmppGuid", ns::Value(editBenchGuid(bench.count_ - 1))}};
    for (auto _ : state) {
        bench.list->onMessageEditedBack(answer);
        state.PauseTiming();
        const bool closed = bench.list->editingMessageID().empty() && bench.list->editView()->view()->isHidden();
        if (!closed || !bench.openEditor()) {
            state.SkipWithError("the answer did not close the editor, or it did not open again");
            break;
        }
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_PlaceEditor)->ArgName("messages")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_EditAnswer)->ArgName("messages")->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);
