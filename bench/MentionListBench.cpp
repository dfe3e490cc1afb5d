// One keystroke in the mention list of a group of 1,000, 10,000 and 50,000
// members (names of two words and e-mail addresses): after the first letter
// of a key typed after "@", each further letter (the second to the fourth)
// filters the members again, sizes the window and lays out the rows in
// view. It must stay nearly flat (at most N^0.2): the members are indexed
// by the first letters of their names' words and addresses, a longer key
// filters only the last result, and row views exist only for the rows in
// view. Each size runs 5 times; read the medians.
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

void BM_MentionKeystroke(benchmark::State& state)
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
            keys.push_back(buddy->m_screenName.substr(0, 4));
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
        rows = list->getData().size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["keystrokes"] = benchmark::Counter(double(state.iterations()) * 3, benchmark::Counter::kIsRate,
                                                      benchmark::Counter::OneK::kIs1000);
    state.counters["row_views"] = double(list->rowViews().size());
}
BENCHMARK(BM_MentionKeystroke)->Arg(1000)->Arg(10000)->Arg(50000)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
