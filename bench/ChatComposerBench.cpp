// One keystroke in the chat composer with a draft of 1,000, 10,000 and
// 100,000 characters (lines of 80), through the main-window module over the
// simulated core (signed in, virtual time): the character is typed at the
// end, the composer reports typing, measures the text's height and re-fonts
// the emoji where the edit went. It must stay nearly flat (at most N^0.2):
// the height comes from the layout's kept paragraphs, the emoji font only
// touches the edited range. Each size runs 5 times; read the medians.
#include "ComposerBenchModule.h"

#include "ns/AttributedString.h"
#include "ns/RunLoop.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class ComposerShown : public ComposerBenchModule {
public:
    explicit ComposerShown(long characters) : ComposerBenchModule("chat-composer-bench")
    {
        if (!ready())
            return;
        std::string draft;
        while (draft.size() < size_t(characters))
            draft += std::string(79, 'w') + "\n";
        draft.resize(size_t(characters));
        text()->changeTextInRange(ns::Range{0, text()->length()}, draft);
        ns::RunLoop::main().runUntilIdle();
    }
};

void BM_ComposerKeystroke(benchmark::State& state)
{
    ComposerShown shown(state.range(0));
    if (!shown.ready()) {
        state.SkipWithError("no composer");
        return;
    }
    KLChatsInputTextView* text = shown.text();
    for (auto _ : state) {
        text->setSelectedRange(ns::Range{text->length(), 0});
        text->insertText("x");
        benchmark::DoNotOptimize(text->length());
    }
    state.counters["chars"] = double(text->length());
}
BENCHMARK(BM_ComposerKeystroke)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
