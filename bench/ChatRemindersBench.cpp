// The chat list's unread reminders and floating headers with 1,000, 3,000
// and 10,000 recent chats (one in 50 unread, spread over the list) in the
// simulated messaging core, through the main-window module with the Chats
// tab shown (signed in, virtual time):
// - a scroll step: the clip view moves by a row, the list hears of it
//   (the floating headers move and show or hide at once, the hover follows)
//   and both reminder buttons are recounted, as the 0.2 s debounce would;
// - a jump: the up and the down button clicked in turn, each scrolling to
//   the first or last unread row of the whole list.
// Both must stay nearly flat (at most N^0.2): each group's unread rows are
// kept in row order with running sums, so a count or a target is a few
// look-ups, and the list is never reloaded for the floating headers.
// Each size runs 5 times; read the minimums on a noisy machine.
#include "ChatListOnScreen.h"
#include "PTBenchModule.h"

#include "chats/list/KLChatsMainListViewController.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"

#include "KCommonUI/KLIMTrackingScrollView.h"

#include "ns/ClipView.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int64_t kRemindersBenchEpochMs = 1700000000000;
// One chat in this many has unread messages.
constexpr size_t kRemindersBenchUnreadEvery = 50;

class ChatRemindersShown : public PTBenchModule {
public:
    explicit ChatRemindersShown(long rows) : PTBenchModule("chat-reminders-bench"), rows_(size_t(rows))
    {
        fillBenchChats(core().messenger(), rows_, kRemindersBenchEpochMs,
                       [](size_t s, simcore::SimChatSession& session) {
                           if (s % kRemindersBenchUnreadEvery == 7)
                               session.data.unread = 2;
                       });
        start();
        const ChatListOnScreen shown = showBenchChats(rows_);
        list_ = shown.list;
        outline_ = shown.outline;
        if (list_)
            list_->updateUnreadMessagesReminder();
    }
    bool ready() const { return outline_ != nullptr && size_t(outline_->numberOfRows()) > rows_; }
    void report(benchmark::State& state) const { reportChatListCells(state, outline_); }

    size_t rows_;
    KLChatsMainListViewController* list_ = nullptr;
    KLNOutlineView* outline_ = nullptr;
};

// The list scrolled a row further (back to the top past the end), then recounted.
void BM_ChatRemindersScrollStep(benchmark::State& state)
{
    ChatRemindersShown list{state.range(0)};
    if (!chatListShownOrSkip(state, list))
        return;
    ns::ClipView* clip = list.list_->scrollView()->contentView();
    const double height = list.outline_->frame().size.height - clip->bounds().size.height;
    // A prime step in rows visits every part of the list.
    const double step = 37 * KLChatsMainListViewController::kWideRowHeight;
    double y = 0;
    int64_t shown = 0;
    for (auto _ : state) {
        y = y + step > height ? y + step - height : y + step;
        clip->scrollToPoint({0, y});
        list.list_->updateUnreadMessagesReminder();
        shown += list.list_->remindButton()->isHidden() ? 0 : 1;
    }
    benchmark::DoNotOptimize(shown);
    if (shown == 0)
        state.SkipWithError("no unread rows above the view");
    list.report(state);
}

// The up and the down button clicked in turn.
void BM_ChatRemindersJump(benchmark::State& state)
{
    ChatRemindersShown list{state.range(0)};
    if (!chatListShownOrSkip(state, list))
        return;
    KLChatsNewMessageReminderButton* up = list.list_->remindButton();
    KLChatsNewMessageReminderButton* down = list.list_->downRemindButton();
    bool upward = false;
    for (auto _ : state) {
        if (upward)
            list.list_->showUnreadSession(up);
        else
            list.list_->showDownUnreadSession(down);
        upward = !upward;
    }
    // The last jump went down: the list's end is in view.
    const ns::Range shown = list.outline_->rowsInRect(list.outline_->visibleRect());
    if (upward && shown.location == 0)
        state.SkipWithError("the jump did not move the list");
    list.report(state);
}

} // namespace

BENCHMARK(BM_ChatRemindersScrollStep)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChatRemindersJump)->Arg(1000)->Arg(3000)->Arg(10000)->Repetitions(5)->Unit(benchmark::kMicrosecond);
