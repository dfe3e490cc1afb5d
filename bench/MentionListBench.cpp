// One keystroke in the mention list of a group of 1,000, 10,000 and 50,000
// members (names of two words and e-mail addresses): after the first letter
// of a key typed after "@", each further letter (the second to the fourth)
// filters the members again, sizes the window and lays out the rows in
// view. It must stay nearly flat (at most N^0.2): the members are indexed
// by the lower-cased prefixes (up to four letters) of their names, the
// names' words and their addresses, a longer key filters only the last
// result, the rows are read from the index where they show, and row views
// exist only for the rows in view. The long-key run types letters 2 to 7,
// three of them past the index. Each size runs 5 times; read the medians.
#include "chats/composer/KLChatsAtListWindowCtrl.h"
#include "contacts/KLBuddyAdapter.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::string word(std::mt19937& random)
{
    static const char* const kSyllables[] = {"an", "be", "co", "da", "el", "fi", "go", "ha", "is", "jo", "ka",
                                             "li", "mo", "nu", "or", "pe", "qu", "ri", "sa", "to", "ul", "vi"};
    std::string out;
    for (int n = 2 + int(random() % 3); n > 0; --n)
        out += kSyllables[random() % (sizeof(kSyllables) / sizeof(kSyllables[0]))];
    out[0] = char(out[0] - 'a' + 'A');
    return out;
}

// Keys of keyLength letters; each iteration types letters 2 to keyLength.
void mentionKeystrokes(benchmark::State& state, size_t keyLength)
{
    std::mt19937 random(42);
    std::vector<ns::Ref<KLBuddyAdapter>> members;
    std::vector<std::string> keys;
    for (long i = 0; i < state.range(0); ++i) {
        auto buddy = ns::make<KLBuddyAdapter>();
        buddy->m_jID = "m" + std::to_string(i) + "@x";
        buddy->m_screenName = word(random) + " " + word(random);
        buddy->m_email = word(random) + "@corvane.example";
        if (keys.size() < 64)
            keys.push_back(buddy->m_screenName.substr(0, keyLength));
        members.push_back(buddy);
    }
    auto list = ns::make<KLChatsAtListWindowCtrl>();
    list->window();
    list->showWindow(nullptr);
    list->setAllMembers(members);
    size_t next = 0;
    size_t rows = 0;
    for (auto _ : state) {
        const std::string& key = keys[next++ % keys.size()];
        state.PauseTiming();
        list->updateWithKey(key.substr(0, 1));
        state.ResumeTiming();
        for (size_t length = 2; length <= key.size(); ++length)
            list->updateWithKey(key.substr(0, length));
        rows = list->rowCount();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["keystrokes"] = benchmark::Counter(double(state.iterations()) * double(keyLength - 1),
                                                      benchmark::Counter::kIsRate,
                                                      benchmark::Counter::OneK::kIs1000);
    state.counters["row_views"] = double(list->rowViews().size());
}
void BM_MentionKeystroke(benchmark::State& state)
{
    mentionKeystrokes(state, 4);
}
BENCHMARK(BM_MentionKeystroke)->Arg(1000)->Arg(10000)->Arg(50000)->Repetitions(5)->ReportAggregatesOnly(true);

// Letters past the indexed four narrow the last result.
void BM_MentionKeystrokeLongKey(benchmark::State& state)
{
    mentionKeystrokes(state, 7);
}
BENCHMARK(BM_MentionKeystrokeLongKey)->Arg(1000)->Arg(10000)->Arg(50000)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
