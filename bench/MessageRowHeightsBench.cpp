// A chat's message list in its window over 1,000, 10,000 and 100,000 text
// messages (fifty a day, so one date row per fifty), the list's real
// outline asking its data source for row heights:
//   BM_LoadMessages         the list takes all N messages at once: the day
//                           rows open one by one and every text row is
//                           measured once (O(N); each opened day shifts
//                           the rows below it, which the outline's row
//                           index logs rather than making itself anew)
//   BM_FirstHeightQuestion  every row unmeasured, the outline reloads: each
//                           text row is measured once, here (O(N))
//   BM_ReloadWithNewPage    twenty older messages join and the outline
//                           reloads: only they are measured ("measured"
//                           counter 20); the reload reads the N cached
//                           heights
//   BM_EditOneRow           one message's text changes and its row is
//                           measured again: one measurement, O(log N)
//   BM_RowLookup            the row at a point, its rectangle and the row of
//                           a node: O(log N)
//   BM_ScrollOnePage        the list moves by one page and lays it out: the
//                           cost of that page, flat in N
//   BM_WidthChangeShownRows the list becomes narrower or wider: the rows in
//                           view are measured again at once (flat in N)
//   BM_WidthChangeAllRows   the same change until every row has been
//                           measured again, a few hundred a pass: O(N)
//   BM_QueueHeightChanges   1,000 rows report new heights (each twice)
//                           during a live scroll, then the ticks note them
//                           one by one after it: per queued row O(log N)
//                           ("rows/s" counts queued rows; the shown ones
//                           are noted in full, the others dropped as their
//                           views are gone)
//   BM_NoteRowAboveTheTop   the row across the top of the view grows or
//                           shrinks through the queue without moving the
//                           text in view: O(log N)
// The module runs signed in over the simulated core, in virtual time.
//
// Under callgrind the look-ups alone are counted (instrumentation starts
// after the list is filled): the inclusive instructions of BM_RowLookup
// divided by the calls of ns::TableView::rowAtPoint, and the simulated
// last-level misses per look-up with --cache-sim=yes:
//   valgrind --tool=callgrind --instr-atstart=no --cache-sim=yes
//     ./MessageRowHeightsBench --benchmark_filter='BM_RowLookup/100000$' --benchmark_min_time=0.01
#include "MessageListInWindow.h"
#include "PTBenchModule.h"

#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLPTMessagesOutlineView.h"
#include "chats/message_view/KLPTMessagesScrollView.h"
#include "im_bridge/KLMessageAdapter.h"

#include "ns/ClipView.h"
#include "ns/Date.h"
#include "ns/Event.h"
#include "ns/IndexSet.h"
#include "ns/ScrollView.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kHeightsPeer = "ann@xmpp.corvane.example";
constexpr double kListHeight = 800;
constexpr size_t kPage = 20;

ns::Ref<KLMessageAdapter> heightsMessage(size_t i)
{
    // One to three lines at the list's widths.
    return benchTextMessage(i, kHeightsPeer, kHeightsPeer,
                            "Message " + std::to_string(i) + std::string(size_t(i % 3) * 60, 'x'));
}

class HeightsBench : public PTBenchModule {
public:
    // A list showing messages [kPage, kPage + count) in a window; messages
    // [0, kPage) are the older page that BM_ReloadWithNewPage brings in.
    explicit HeightsBench(size_t count) : PTBenchModule("message-heights-bench")
    {
        core().recorder().setLimit(1);
        core().messenger().session(kHeightsPeer).data.peer = Rnx::CStringT<char>(kHeightsPeer);
        start();
        onScreen_.emplace(kHeightsPeer, 600, kListHeight);
        list = onScreen_->list;
        window = onScreen_->window;
        onScreen_->loadMessages(kPage, kPage + count, heightsMessage);
        ns::RunLoop::main().runUntilIdle();
    }
    KLPTMessagesOutlineView* outline() const { return list->messagesOutlineView(); }
    // Every row model of the list, in row order.
    std::vector<KLChatMsgItemInfo*> rowModels() const
    {
        std::vector<KLChatMsgItemInfo*> models;
        for (long row = 0; row < outline()->numberOfRows(); ++row) {
            if (KLChatMsgItemInfo* model =
                    KLChatSessionContentViewCtrl::rowModelOf(dynamic_cast<ns::TreeNode*>(outline()->itemAtRow(row))))
                models.push_back(model);
        }
        return models;
    }
    // The list's view at this width (its height unchanged).
    void setWidth(double width) { list->view()->setFrame(ns::Rect{0, 0, width, kListHeight}); }
    bool ok(benchmark::State& state, size_t count) const
    {
        if (outline()->numberOfRows() < long(count)) {
            state.SkipWithError(("rows missing: " + std::to_string(outline()->numberOfRows())).c_str());
            return false;
        }
        return true;
    }

    ns::Ref<KLChatSessionContentViewCtrl> list;
    ns::Ref<ns::Window> window;

private:
    std::optional<MessageListInWindow> onScreen_;
};

void setMeasuredCounter(benchmark::State& state, uint64_t before)
{
    state.counters["measured"] = benchmark::Counter(
        double(KLChatSessionContentViewCtrl::textMeasurementCount() - before), benchmark::Counter::kAvgIterations);
    state.SetComplexityN(state.range(0));
}

void BM_LoadMessages(benchmark::State& state)
{
    const auto count = size_t(state.range(0));
    for (auto _ : state) {
        std::optional<HeightsBench> bench;
        bench.emplace(count);
        // The list's teardown is not the load's.
        state.PauseTiming();
        const bool ok = bench->ok(state, count);
        bench.reset();
        state.ResumeTiming();
        if (!ok)
            return;
    }
    state.SetComplexityN(state.range(0));
}

void BM_FirstHeightQuestion(benchmark::State& state)
{
    const auto count = size_t(state.range(0));
    HeightsBench bench(count);
    if (!bench.ok(state, count))
        return;
    const std::vector<KLChatMsgItemInfo*> models = bench.rowModels();
    const uint64_t before = KLChatSessionContentViewCtrl::textMeasurementCount();
    for (auto _ : state) {
        state.PauseTiming();
        for (KLChatMsgItemInfo* model : models)
            model->setIsHeightReady(false);
        state.ResumeTiming();
        bench.outline()->reloadData();
    }
    setMeasuredCounter(state, before);
}

void BM_ReloadWithNewPage(benchmark::State& state)
{
    const auto count = size_t(state.range(0));
    HeightsBench bench(count);
    if (!bench.ok(state, count))
        return;
    std::vector<ns::Ref<KLMessageAdapter>> page;
    for (size_t i = 0; i < kPage; ++i)
        page.push_back(heightsMessage(i));
    const uint64_t before = KLChatSessionContentViewCtrl::textMeasurementCount();
    for (auto _ : state) {
        bench.list->loadMoreMessages(page);
        state.PauseTiming();
        for (const auto& message : page) {
            if (ns::TreeNode* node = bench.list->findDeleteMessageByMessageID(message->m_msgID, nullptr))
                bench.list->removeMessageWithMessageID(message->m_msgID, node->parentNode());
        }
        state.ResumeTiming();
    }
    setMeasuredCounter(state, before);
}

void BM_EditOneRow(benchmark::State& state)
{
    const auto count = size_t(state.range(0));
    HeightsBench bench(count);
    if (!bench.ok(state, count))
        return;
    const std::vector<KLChatMsgItemInfo*> models = bench.rowModels();
    KLChatMsgItemInfo* edited = nullptr;
    for (size_t i = models.size() / 2; i < models.size() && !edited; ++i)
        if (models[i]->infoType() == KLChatMsgItemInfo::kInfoTypeMessage)
            edited = models[i];
    if (!edited) {
        state.SkipWithError("no message row");
        return;
    }
    KLMessageAdapter* message = edited->messageInfo().get();
    const std::string shorter = message->m_msgBody;
    const std::string longer = shorter + std::string(200, 'y');
    bool grow = true;
    const uint64_t before = KLChatSessionContentViewCtrl::textMeasurementCount();
    for (auto _ : state) {
        message->m_msgBody = grow ? longer : shorter;
        grow = !grow;
        edited->setIsHeightReady(false);
        bench.list->applyRowHeightChange(edited);
    }
    setMeasuredCounter(state, before);
}

void BM_RowLookup(benchmark::State& state)
{
    const auto count = size_t(state.range(0));
    HeightsBench bench(count);
    if (!bench.ok(state, count))
        return;
    KLPTMessagesOutlineView* outline = bench.outline();
    const double height = outline->frame().size.height;
    uint64_t step = 0;
    // The list as it stands once used a while: every row looked up once
    // (the look-ups right after a load replay the shifts it logged, until
    // the row index is made anew), and the caches warm.
    for (long row = 0; row < outline->numberOfRows(); ++row)
        benchmark::DoNotOptimize(outline->rowForItem(outline->itemAtRow(row)));
    CALLGRIND_START_INSTRUMENTATION;
    for (auto _ : state) {
        // Points spread over the whole list.
        const double y = double((step++ * 7919) % 100003) / 100003.0 * height;
        const long row = outline->rowAtPoint(ns::Point{10, y});
        benchmark::DoNotOptimize(outline->rectOfRow(row));
        benchmark::DoNotOptimize(outline->rowForItem(outline->itemAtRow(row)));
    }
    CALLGRIND_STOP_INSTRUMENTATION;
    state.SetComplexityN(state.range(0));
}

void BM_ScrollOnePage(benchmark::State& state)
{
    const auto count = size_t(state.range(0));
    HeightsBench bench(count);
    if (!bench.ok(state, count))
        return;
    KLPTMessagesOutlineView* outline = bench.outline();
    ns::ClipView* clip = outline->enclosingScrollView()->contentView();
    ns::RunLoop::main().runFor(0.6);  // the first page's hold on the bottom ends
    const double page = clip->bounds().size.height;
    const double middle = outline->frame().size.height / 2;
    bool down = true;
    for (auto _ : state) {
        clip->scrollToPoint(ns::Point{0, down ? middle + page : middle});
        down = !down;
        ns::RunLoop::main().async([] {});
        ns::RunLoop::main().runUntilIdle();
    }
    state.counters["rows"] = double(outline->rowsInRect(outline->visibleRect()).length);
    state.SetComplexityN(state.range(0));
}

void BM_WidthChangeShownRows(benchmark::State& state)
{
    const auto count = size_t(state.range(0));
    HeightsBench bench(count);
    if (!bench.ok(state, count))
        return;
    bool narrow = true;
    uint64_t measured = 0;
    for (auto _ : state) {
        const uint64_t before = KLChatSessionContentViewCtrl::textMeasurementCount();
        bench.setWidth(narrow ? 480 : 600);
        narrow = !narrow;
        state.PauseTiming();
        measured += KLChatSessionContentViewCtrl::textMeasurementCount() - before;
        ns::RunLoop::main().runUntilIdle();  // the rest, not timed
        state.ResumeTiming();
    }
    state.counters["measured"] = benchmark::Counter(double(measured), benchmark::Counter::kAvgIterations);
    state.SetComplexityN(state.range(0));
}

void BM_WidthChangeAllRows(benchmark::State& state)
{
    const auto count = size_t(state.range(0));
    HeightsBench bench(count);
    if (!bench.ok(state, count))
        return;
    bool narrow = true;
    const uint64_t before = KLChatSessionContentViewCtrl::textMeasurementCount();
    for (auto _ : state) {
        bench.setWidth(narrow ? 480 : 600);
        narrow = !narrow;
        ns::RunLoop::main().runUntilIdle();
    }
    setMeasuredCounter(state, before);
}

// A live scroll of the list begins (Began) or ends (Ended).
void liveScroll(HeightsBench& bench, ns::EventPhase phase)
{
    ns::Ref<ns::Event> event = ns::Event::scrollEvent({10, 10}, bench.window.get(), 0, 0);
    event->setPreciseScrollingDeltas(true);
    event->setPhase(phase);
    bench.list->messagesContentScrollView()->scrollWheel(*event);
}

// The list scrolled to its middle, the bottom let go.
void toMiddle(HeightsBench& bench)
{
    ns::ClipView* clip = bench.outline()->enclosingScrollView()->contentView();
    ns::RunLoop::main().runFor(0.6);
    clip->scrollToPoint(ns::Point{0, bench.outline()->frame().size.height / 2});
    ns::RunLoop::main().runFor(0.1);
}

void BM_QueueHeightChanges(benchmark::State& state)
{
    constexpr size_t kQueued = 1000;
    const auto count = size_t(state.range(0));
    HeightsBench bench(count);
    if (!bench.ok(state, count))
        return;
    toMiddle(bench);
    // The rows in view and the rest spread over the list: 1,000 of them.
    std::vector<KLChatMsgItemInfo*> models;
    const ns::Range shown = bench.outline()->rowsInRect(bench.outline()->visibleRect());
    std::vector<KLChatMsgItemInfo*> all = bench.rowModels();
    for (size_t row = shown.location; row < shown.location + shown.length && row < all.size(); ++row)
        if (all[row]->infoType() == KLChatMsgItemInfo::kInfoTypeMessage)
            models.push_back(all[row]);
    for (size_t i = 0; models.size() < kQueued && i < all.size(); i += std::max<size_t>(1, all.size() / kQueued))
        if (all[i]->infoType() == KLChatMsgItemInfo::kInfoTypeMessage &&
            std::find(models.begin(), models.end(), all[i]) == models.end())
            models.push_back(all[i]);
    bool grow = true;
    for (auto _ : state) {
        liveScroll(bench, ns::EventPhase::Began);
        for (int pass = 0; pass < 2; ++pass) {
            for (KLChatMsgItemInfo* model : models) {
                model->setHeight(model->height() + (grow ? 1.0f : -1.0f));
                bench.list->cellViewHeightDidChange(model);
            }
        }
        grow = !grow;
        liveScroll(bench, ns::EventPhase::Ended);
        // The ticks, one row each every 30 ms (virtual time).
        ns::RunLoop::main().runFor(0.03 * double(bench.list->needChangeHeightItems().size()) + 0.3);
        if (!bench.list->needChangeHeightItems().empty() || bench.list->isScrolling()) {
            state.SkipWithError("rows left in the queue");
            return;
        }
    }
    state.counters["rows/s"] = benchmark::Counter(double(models.size()) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
    state.counters["queued"] = double(models.size());
    state.SetComplexityN(state.range(0));
}

void BM_NoteRowAboveTheTop(benchmark::State& state)
{
    const auto count = size_t(state.range(0));
    HeightsBench bench(count);
    if (!bench.ok(state, count))
        return;
    toMiddle(bench);
    KLPTMessagesOutlineView* outline = bench.outline();
    const long row = outline->rowAtPoint(outline->visibleRect().origin);
    KLChatMsgItemInfo* model =
        KLChatSessionContentViewCtrl::rowModelOf(dynamic_cast<ns::TreeNode*>(outline->itemAtRow(row)));
    if (!model || !outline->viewAtColumn(0, row, false)) {
        state.SkipWithError("no shown row across the top");
        return;
    }
    const double next = outline->rectOfRow(row + 1).origin.y - outline->visibleRect().origin.y;
    bool grow = true;
    for (auto _ : state) {
        model->setHeight(model->height() + (grow ? 40.0f : -40.0f));
        grow = !grow;
        bench.list->cellViewHeightDidChange(model);
        bench.list->messageViewHeightChangeHandle();
    }
    const double moved = outline->rectOfRow(row + 1).origin.y - outline->visibleRect().origin.y - next;
    if (std::fabs(moved) > 0.5)
        state.SkipWithError(("the text in view moved by " + std::to_string(moved)).c_str());
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_LoadMessages)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FirstHeightQuestion)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReloadWithNewPage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EditOneRow)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RowLookup)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_ScrollOnePage)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WidthChangeShownRows)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Iterations(6);
BENCHMARK(BM_WidthChangeAllRows)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_QueueHeightChanges)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoteRowAboveTheTop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
