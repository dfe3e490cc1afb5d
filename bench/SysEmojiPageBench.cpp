// The picker's system emoji page through the main-window module over the
// simulated core (signed in, the picker's window loaded with its system
// page). A search keystroke scans the fixed 1,295 entries once and reloads
// the two-row result outline, so a short, a long and an unmatched text
// cost about the same; a scroll tick (the bounds change, its coalesced
// bar update rescheduled, and the update itself) reads the outline's
// visible rows, at most 18, so it costs the same at the top, the middle
// and the end of the list. Each case runs 5 times; read the medians.
#include "ComposerBenchModule.h"

#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLEmojiView.h"
#include "chats/KLOutlineView.h"
#include "chats/KLSysEmojiMgr.h"

#include "ns/Perform.h"
#include "ns/SearchField.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class SysEmojiPage : public ComposerBenchModule {
public:
    SysEmojiPage() : ComposerBenchModule("sys-emoji-page-bench")
    {
        KLCustomEmojiMgr* custom = KLCustomEmojiMgr::sharedInstance();
        KLChatEmojiWindowController* picker = custom ? custom->emojiWindowController() : nullptr;
        if (picker && picker->window() && picker->sysEmojiMgr())
            view_ = picker->sysEmojiMgr()->emojiView();
    }
    KLEmojiView* view() const { return view_; }

private:
    KLEmojiView* view_ = nullptr;
};

void BM_SysEmojiSearchKeystroke(benchmark::State& state)
{
    SysEmojiPage page;
    KLEmojiView* view = page.view();
    if (!view) {
        state.SkipWithError("no system emoji page");
        return;
    }
    const char* const texts[] = {"sm", "thumbsup_tone3", "qqzzqq"};
    const std::string text = texts[state.range(0)];
    ns::SearchField* field = view->searchField();
    for (auto _ : state) {
        field->setStringValue(text);
        field->sendAction();
        benchmark::DoNotOptimize(view->emojiMgr()->searchResults().size());
    }
    state.counters["results"] = double(view->emojiMgr()->searchResults().size());
    ns::cancelPerforms(field);
}
// 0 short ("sm"), 1 long ("thumbsup_tone3"), 2 no match.
BENCHMARK(BM_SysEmojiSearchKeystroke)->Arg(0)->Arg(1)->Arg(2)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SysEmojiScrollTick(benchmark::State& state)
{
    SysEmojiPage page;
    KLEmojiView* view = page.view();
    if (!view) {
        state.SkipWithError("no system emoji page");
        return;
    }
    KLOutlineView* outline = view->emojiOutlineView();
    const double end = outline->frame().size.height - outline->visibleRect().size.height - 2;
    const double tops[] = {0, end / 2, end};
    const double y = tops[state.range(0)];
    bool odd = false;
    for (auto _ : state) {
        outline->scrollPoint({0, y + (odd ? 1 : 0)});
        odd = !odd;
        view->updateToolbarTag();
        benchmark::DoNotOptimize(view->toolbar()->selectedTag());
    }
    state.counters["rows"] = double(outline->numberOfRows());
    state.counters["tag"] = double(view->toolbar()->selectedTag());
    ns::cancelPerforms(view);
}
// 0 the top, 1 the middle, 2 the end of the list.
BENCHMARK(BM_SysEmojiScrollTick)->Arg(0)->Arg(1)->Arg(2)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
