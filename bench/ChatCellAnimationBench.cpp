// The cell animation timer and transfer progress in a chat holding 1,000
// or 100,000 messages, shown in the main window (its newest rows on
// screen, the newest a file downloading), through the module's entry
// points over the simulated core in virtual time:
//   BM_CellTimerTick   one tick of the 0.1 s cell timer over E animating
//                      cells (E = 10, 100, 1,000; the row of each looked up
//                      by message id, the entry of a row not on screen
//                      dropped): grows with E, not with the messages
//   BM_ProgressUpdate  one progress notification of the shown file's
//                      download: its row found by message id and its cell
//                      moved; flat from 1,000 to 100,000 messages
// Each runs 5 times; read the medians.
#include "PTBenchModule.h"

#include "chats/KLChatsMgr.h"
#include "chats/message_view/KLChatMsgItemTextView.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLPTBaseTextAttachmentCell.h"

#include "ns/Date.h"
#include "ns/RunLoop.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr const char* kPeer = "ann@xmpp.corvane.example";
constexpr int64_t kStart = 1600000000000;  // ms
constexpr int64_t kSpacingMs = 86400000 / 50;

std::string messageId(size_t i) { return "m" + std::to_string(i); }
int64_t messageTime(size_t i) { return kStart + int64_t(i) * kSpacingMs; }

class AnimationBench : public PTBenchModule {
public:
    explicit AnimationBench(size_t count) : PTBenchModule("chat-animation-bench"), count_(count)
    {
        core().recorder().setLimit(1);
        simcore::SimChatSession& session = core().messenger().session(kPeer);
        session.data.peer = Rnx::CStringT<char>(kPeer);
        for (size_t i = 0; i < count; ++i) {
            simcore::SimMessage& m = session.message(messageId(i));
            m.data.sender = Rnx::CStringT<char>(kPeer);
            m.data.body = Rnx::CStringT<char>(isFile(i) ? "[File]" : "Message " + std::to_string(i));
            m.data.localTime = messageTime(i);
            m.data.serverTime = uint64_t(messageTime(i));
            m.data.state = 3;
            if (isFile(i)) {
                m.data.type = KLMessageAdapter::kTypeFile;
                m.data.file = std::make_pair(uint32_t(1 << 20), Rnx::CStringT<char>("report.pdf"));
                m.data.transferState = 0;
            }
        }
        start();
        chats_ = KLNewCommonAPI::chatMgr();
        if (!chats_)
            return;
        KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(chats_);
        ns::RunLoop::main().runFor(0.6);
        KLChatsSessionViewCtrl* ctrl = chats_->openSessionCtrl(kPeer);
        list_ = ctrl ? ctrl->msgContentViewCtrl() : nullptr;
        KLMasterWindow* window = KLPTMainWindowMgr::sharedMgr()->masterWindow();
        if (!list_ || !window)
            return;
        // The whole history in the tree, as if every page was loaded.
        for (size_t i = 0; i < count; ++i)
            list_->insertMessageUnderItsDay(message(i), false);
        ctrl->view()->setFrame(window->contentView()->bounds());
        window->contentView()->addSubview(ns::protect(ctrl->view()));
        window->makeKeyAndOrderFront();
        list_->scrollToEndOfDocument();
        ns::RunLoop::main().runFor(0.6);
    }
    bool isFile(size_t i) const { return i + 1 == count_; }
    ns::Ref<KLMessageAdapter> message(size_t i) const
    {
        auto m = ns::make<KLMessageAdapter>();
        m->m_msgID = messageId(i);
        m->m_msgType = isFile(i) ? KLMessageAdapter::kTypeFile : KLMessageAdapter::kTypeText;
        m->m_msgBody = isFile(i) ? "[File]" : "Message " + std::to_string(i);
        m->m_fileName = isFile(i) ? "report.pdf" : "";
        m->m_fileSize = isFile(i) ? 1u << 20 : 0;
        m->m_msgState = 3;
        m->m_isSupportedMessage = true;
        m->m_senderID = kPeer;
        m->sessionID = kPeer;
        m->svrSideTime = uint64_t(messageTime(i));
        m->internalTimeValue = messageTime(i);
        m->m_timeStamp = ns::Date::dateWithTimeIntervalSince1970(double(messageTime(i) / 1000));
        return m;
    }
    // The shown file's cell; null when its row is not on screen.
    KLPTFileCell* fileCell() const
    {
        ns::TreeNode* node = list_ ? list_->getNodeByMessageID(messageId(count_ - 1)) : nullptr;
        KLPTMessagesOutlineView* outline = list_ ? list_->messagesOutlineView() : nullptr;
        const long row = node && outline ? outline->rowForItem(node) : -1;
        auto* view = row >= 0 ? dynamic_cast<KLChatMsgItemView*>(outline->viewAtColumn(0, row, false)) : nullptr;
        KLChatMsgItemTextView* text = view ? view->msgTextView() : nullptr;
        return text ? dynamic_cast<KLPTFileCell*>(text->currentTextAttachmentCell()) : nullptr;
    }
    ns::Dict progress(int64_t ratio) const
    {
        return {{"sessionID", ns::Value(std::string(kPeer))}, {"messageID", ns::Value(messageId(count_ - 1))},
                {"ratio", ns::Value(ratio)}, {"completeSize", ns::Value(ratio * 1000)},
                {"bitPerSecond", ns::Value(int64_t(80000))}};
    }

    KLChatsMgr* chats_ = nullptr;
    KLChatSessionContentViewCtrl* list_ = nullptr;
    size_t count_;
};

void BM_CellTimerTick(benchmark::State& state)
{
    AnimationBench bench(size_t(state.range(0)));
    const size_t entries = size_t(state.range(1));
    if (!bench.list_ || !bench.fileCell()) {
        state.SkipWithError("the chat's newest row is not on screen");
        return;
    }
    KLIMCellAnimationMgr* animations = KLIMCellAnimationMgr::sharedInstance();
    // The shown file animates through every tick; the others are rows
    // spread over the older nine tenths of the history, dropped by the tick
    // that finds them off screen.
    bench.fileCell()->status = 6;
    for (auto _ : state) {
        state.PauseTiming();
        animations->addImageCellTimerWithSessionID(kPeer, messageId(bench.count_ - 1), false, false);
        for (size_t e = 1; e < entries; ++e)
            animations->addImageCellTimerWithSessionID(kPeer, messageId((e * 7919) % (bench.count_ * 9 / 10)), false,
                                                       false);
        state.ResumeTiming();
        animations->onNormalTimer();
    }
    // Left after the last tick: the shown file, and any other row on screen.
    state.counters["left"] = double(animations->registeredCount());
    if (!animations->isCellAnimation(messageId(bench.count_ - 1), kPeer, false, false))
        state.SkipWithError("the shown cell stopped animating");
    animations->cleanUp();
}

void BM_ProgressUpdate(benchmark::State& state)
{
    AnimationBench bench(size_t(state.range(0)));
    KLPTFileCell* cell = bench.fileCell();
    if (!bench.list_ || !cell) {
        state.SkipWithError("the chat's newest row is not on screen");
        return;
    }
    int64_t ratio = 1;
    for (auto _ : state) {
        bench.list_->onFileDownloadProgress(bench.progress(ratio));
        ratio = ratio % 99 + 1;
    }
    if (cell->ratio == 0 || cell->status != 6)
        state.SkipWithError("the progress did not reach the cell");
    KLIMCellAnimationMgr::sharedInstance()->cleanUp();
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_CellTimerTick)
    ->ArgNames({"messages", "entries"})
    ->Args({1000, 10})
    ->Args({1000, 100})
    ->Args({1000, 1000})
    ->Args({100000, 10})
    ->Args({100000, 100})
    ->Args({100000, 1000})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProgressUpdate)
    ->ArgName("messages")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
