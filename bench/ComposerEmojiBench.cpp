// The composer's emoji parsers over texts of 1,000, 10,000 and 100,000
// characters of which one in ten is the private code of a built-in emoji,
// through the main-window module over the simulated core (signed in, the
// picker's tables behind the composer). A shortcode check at a keystroke
// looks back no further than the longest shortcode and its colons, so its
// time must not grow with the text; the private-code pass walks the text
// once and changes the storage once, so it must grow linearly (exponent at
// most 1.1 between the sizes). Building the tables is measured on its own:
// the catalogue's entry strings are made once per process, each table
// object filters them once. Each size runs 5 times; read the medians.
#include "ComposerBenchModule.h"

#include "chats/KLEmojiUnicodeData.h"

#include "ns/AttributedString.h"
#include "ns/Perform.h"
#include "ns/String.h"
#include "ns/TextStorage.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// n characters, one in ten a private code (which is two UTF-16 units), the
// rest words and spaces; then the text ends with a typed shortcode.
std::string codedText(long characters, const char* ending)
{
    std::string text;
    for (long i = 0; i < characters; ++i) {
        if (i % 10 == 9)
            ns::str::appendUtf8(text, char32_t(0x100000 + (i / 10) % 20));
        else
            text += i % 7 == 6 ? ' ' : 'w';
    }
    return text + ending;
}

class EmojiComposer : public ComposerBenchModule {
public:
    EmojiComposer() : ComposerBenchModule("composer-emoji-bench") {}
};

void BM_ComposerShortcodeKeystroke(benchmark::State& state)
{
    EmojiComposer shown;
    if (!shown.ready()) {
        state.SkipWithError("no composer");
        return;
    }
    KLChatsInputTextView* text = shown.text();
    // No such shortcode: nothing changes, so every round checks the same text.
    text->setString(codedText(state.range(0), " and :nosuchcode:"));
    text->setSelectedRange(ns::Range{text->length(), 0});
    for (auto _ : state) {
        text->setShouldParseEmoji(true);
        text->parseEmoji();
        benchmark::DoNotOptimize(text->shouldParseEmoji());
    }
    ns::cancelPerforms(text);
    state.counters["units"] = double(text->length());
}
BENCHMARK(BM_ComposerShortcodeKeystroke)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ComposerPrivateCodes(benchmark::State& state)
{
    EmojiComposer shown;
    if (!shown.ready()) {
        state.SkipWithError("no composer");
        return;
    }
    KLChatsInputTextView* text = shown.text();
    const ns::AttributedString pasted(codedText(state.range(0), ""));
    size_t cells = 0;
    for (auto _ : state) {
        state.PauseTiming();
        text->textStorage().setAttributedString(pasted);
        state.ResumeTiming();
        text->parseEmojiUsingEmojiCode();
        cells = text->length();
    }
    ns::cancelPerforms(text);
    state.counters["units_after"] = double(cells);
}
BENCHMARK(BM_ComposerPrivateCodes)->Arg(1000)->Arg(10000)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_EmojiTablesBuild(benchmark::State& state)
{
    // The catalogue's entry strings: made at the first use in the process.
    benchmark::DoNotOptimize(KLEmojiUnicodeData::catalogueEntries(KLEmojiTable::Category::People).size());
    for (auto _ : state) {
        auto data = ns::make<KLEmojiUnicodeData>();
        benchmark::DoNotOptimize(data->key2EmojiDict()->size());
    }
}
BENCHMARK(BM_EmojiTablesBuild)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
