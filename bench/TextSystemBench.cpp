// The text system: typing one character into texts of N characters, in
// paragraphs of about 80, lays out only the paragraph typed into and maps
// the caret through the paragraph index, so the cost of a keystroke must
// not grow with N (at most N^0.2). Laying out N short messages from scratch
// is linear with a small constant. Laying out a text table of R rows and C
// columns is O(R x C): each cell is measured and laid out a fixed number of
// times, whatever the size of the table.
#include "ns/AttributedString.h"
#include "ns/Font.h"
#include "ns/String.h"
#include "ns/LayoutManager.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"
#include "ns/TextTable.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct Scene {
    ns::Ref<ns::TextStorage> storage;
    ns::Ref<ns::LayoutManager> manager;
    ns::Ref<ns::TextContainer> container;
};

Scene makeScene(const std::string& text)
{
    Scene scene;
    scene.storage = ns::TextStorage::create(text, {{ns::FontAttributeName, ns::Font::systemFont(13)}});
    scene.manager = ns::make<ns::LayoutManager>();
    scene.container = ns::make<ns::TextContainer>(ns::Size{320, 0});
    scene.manager->addTextContainer(scene.container);
    scene.storage->addLayoutManager(scene.manager);
    return scene;
}

// Paragraphs of 79 characters and a line break, a few words each.
std::string paragraphs(size_t characters)
{
    const std::string line = "the quick brown fox jumps over the lazy dog while typing a chat message here ok";
    std::string text;
    while (text.size() + line.size() + 1 <= characters)
        text += line + "\n";
    text.append(characters - text.size(), 'x');
    return text;
}

// Types a character in the middle of `text` and takes it back, asking
// where the caret is each time.
void typeInTheMiddle(benchmark::State& state, const std::string& text)
{
    Scene scene = makeScene(text);
    const size_t at = text.size() / 2;
    scene.manager->ensureLayout();
    for (auto _ : state) {
        scene.storage->replaceCharacters({at, 0}, "a");
        benchmark::DoNotOptimize(scene.manager->insertionPointRect(at + 1));
        scene.storage->deleteCharacters({at, 1});
        benchmark::DoNotOptimize(scene.manager->insertionPointRect(at));
    }
    state.SetComplexityN(state.range(0));
}

void BM_TypeOneCharacter(benchmark::State& state)
{
    typeInTheMiddle(state, paragraphs(size_t(state.range(0))));
}
BENCHMARK(BM_TypeOneCharacter)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity();

// One paragraph of prose-like words (a fixed pseudo-random sequence of
// lengths, so that line breaks do not repeat with a period).
std::string oneParagraph(size_t characters)
{
    static const char* const words[] = {"a", "to", "the", "meet", "quick", "agenda", "message", "tomorrow",
                                        "colleague", "conference", "of", "we", "notes", "slides", "shared"};
    std::string text;
    uint32_t seed = 12345;
    while (text.size() < characters) {
        seed = seed * 1103515245u + 12345u;
        text += words[(seed >> 16) % (sizeof words / sizeof words[0])];
        text += ' ';
    }
    text.resize(characters);
    return text;
}

// Typing into the middle of one long paragraph: only the lines from the
// edited one until the layout agrees with the old one again are laid out.
void BM_TypeIntoOneParagraph(benchmark::State& state)
{
    typeInTheMiddle(state, oneParagraph(size_t(state.range(0))));
}
BENCHMARK(BM_TypeIntoOneParagraph)->Arg(10000)->Arg(100000)->Arg(400000)->Complexity()->Unit(benchmark::kMicrosecond);

// A key pressed at the start, middle or end of one long paragraph (typing
// a character, deleting one, pressing Return) and the key that takes it
// back, each followed by a caret query: two keys per iteration, and
// "key" is the time of one. Only the pieces an edit changes are laid out
// again, so a key costs about the same at 4k, 40k and 400k characters
// wherever it is pressed (limit: 2 ms per key at 400k).
//
// Per key, in microseconds, at 4k / 40k / 400k characters (Release, clang,
// `taskset -c 0 TextSystemBench --benchmark_filter=BM_KeyInOneParagraph
// --benchmark_min_time=0.2`). Before an edit at the paragraph's start
// kept the rest of the paragraph's pieces, and a Return anywhere did:
//                    start                  middle             end
//   type      194 / 16331 / 17890      45 /  80 /   54     27 / 24 / 33
//   delete    161 /  1687 / 17298      38 /  82 /   52     36 / 22 / 34
//   Return    175 /  1716 / 18423     108 / 903 / 7880     36 / 23 / 33
// After:
//   type       38 /  43 /  61          40 /  81 /  48      32 / 23 / 32
//   delete     44 /  40 /  55          42 /  82 /  50      33 / 22 / 32
//   Return     41 /  50 /  99          47 / 556 /  71      30 / 24 / 25
// About 1,070 characters are laid out per key at the start and middle
// (a piece and the next), whatever the length; a Return in the middle of
// the 40k text lays out some 10,000 until its lines meet the old ones again.
enum class Where { Start, Middle, End };
enum class Key { Type, Delete, Return };

void BM_KeyInOneParagraph(benchmark::State& state)
{
    const std::string text = oneParagraph(size_t(state.range(0)));
    const auto where = Where(state.range(1));
    const auto key = Key(state.range(2));
    Scene scene = makeScene(text);
    const size_t at = where == Where::Start ? 0 : where == Where::Middle ? text.size() / 2 : text.size();
    scene.manager->ensureLayout();
    const size_t laidOutBefore = scene.manager->charactersLaidOut();
    for (auto _ : state) {
        switch (key) {
        case Key::Type:
        case Key::Return:
            scene.storage->replaceCharacters({at, 0}, key == Key::Type ? "a" : "\n");
            benchmark::DoNotOptimize(scene.manager->insertionPointRect(at + 1));
            scene.storage->deleteCharacters({at, 1});
            benchmark::DoNotOptimize(scene.manager->insertionPointRect(at));
            break;
        case Key::Delete: {
            // Forward delete at the start and middle, backspace at the end.
            const size_t gone = where == Where::End ? at - 1 : at;
            scene.storage->deleteCharacters({gone, 1});
            benchmark::DoNotOptimize(scene.manager->insertionPointRect(gone));
            scene.storage->replaceCharacters({gone, 0}, std::string(1, text[gone]));
            benchmark::DoNotOptimize(scene.manager->insertionPointRect(gone + 1));
            break;
        }
        }
    }
    state.counters["key"] =
        benchmark::Counter(2, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Characters laid out per key: what the time follows.
    state.counters["laid_out"] = benchmark::Counter(
        double(scene.manager->charactersLaidOut() - laidOutBefore) / 2, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_KeyInOneParagraph)
    ->ArgNames({"chars", "where", "key"})
    ->ArgsProduct({{4000, 40000, 400000}, {0, 1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

std::string messages(size_t n)
{
    std::string text;
    for (size_t i = 0; i < n; ++i)
        text += "message " + std::to_string(i) + ": see you at the meeting\n";
    return text;
}

// The parts of laying out messages, each linear on its own: making the
// storage from the text, then indexing its paragraphs.
void BM_CreateStorage(benchmark::State& state)
{
    const std::string text = messages(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ns::TextStorage::create(text, {{ns::FontAttributeName, ns::Font::systemFont(13)}}));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CreateStorage)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

void BM_IndexParagraphs(benchmark::State& state)
{
    const std::string text = messages(size_t(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        Scene scene = makeScene({});
        auto storage = ns::TextStorage::create(text, {{ns::FontAttributeName, ns::Font::systemFont(13)}});
        state.ResumeTiming();
        storage->addLayoutManager(scene.manager);
        benchmark::DoNotOptimize(scene.manager->numberOfGlyphs());
        state.PauseTiming();
        storage.reset();
        scene = {};
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IndexParagraphs)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

void BM_LayOutMessages(benchmark::State& state)
{
    const std::string text = messages(size_t(state.range(0)));
    for (auto _ : state) {
        Scene scene = makeScene(text);
        benchmark::DoNotOptimize(scene.manager->usedRectForTextContainer(scene.container.get()));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LayOutMessages)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

// Messages as a chat shows them: the sender in bold, the text in the body
// font and a link, so that the text has several attribute runs per line.
void BM_LayOutStyledMessages(benchmark::State& state)
{
    const auto n = size_t(state.range(0));
    const ns::Dict name{{ns::FontAttributeName, ns::Value(ns::Font::boldSystemFont(13))}};
    const ns::Dict body{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))}};
    ns::Dict link = body;
    link[ns::LinkAttributeName] = ns::Value("https://example.test/m");
    std::u16string characters;
    std::vector<std::pair<size_t, ns::Dict>> runs;
    auto add = [&](const std::string& piece, const ns::Dict& attributes) {
        const std::u16string units = ns::str::toUtf16(piece);
        characters += units;
        runs.emplace_back(units.size(), attributes);
    };
    for (size_t i = 0; i < n; ++i) {
        add("sender " + std::to_string(i % 7) + ": ", name);
        add("see you at the meeting ", body);
        add("here", link);
        add("\n", body);
    }
    auto text = ns::AttributedString::withRuns(std::move(characters), std::move(runs));
    for (auto _ : state) {
        Scene scene = makeScene({});
        scene.storage->setAttributedString(*text);
        benchmark::DoNotOptimize(scene.manager->usedRectForTextContainer(scene.container.get()));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LayOutStyledMessages)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

// A table of rows x columns cells of a few words each, laid out from
// scratch at the container's width; complexity counts cells.
void BM_LayOutTable(benchmark::State& state)
{
    const auto rows = size_t(state.range(0));
    const auto columns = size_t(state.range(1));
    auto table = ns::make<ns::TextTable>();
    table->setNumberOfColumns(columns);
    const ns::Dict font{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))}};
    std::u16string characters;
    std::vector<std::pair<size_t, ns::Dict>> runs;
    for (size_t r = 0; r < rows; ++r) {
        for (size_t c = 0; c < columns; ++c) {
            auto block = ns::TextTableBlock::create(table, r, c);
            block->setWidth(2, ns::TextBlockValueType::Absolute, ns::TextBlockLayer::Padding);
            auto style = ns::ParagraphStyle::defaultStyle();
            style->textBlocks = {block};
            ns::Dict attributes = font;
            attributes[ns::ParagraphStyleAttributeName] = ns::Value(style);
            const std::u16string units = ns::str::toUtf16("cell " + std::to_string(r) + " " + std::to_string(c) + " text\n");
            characters += units;
            runs.emplace_back(units.size(), attributes);
        }
    }
    auto text = ns::AttributedString::withRuns(std::move(characters), std::move(runs));
    for (auto _ : state) {
        Scene scene = makeScene({});
        scene.storage->setAttributedString(*text);
        benchmark::DoNotOptimize(scene.manager->usedRectForTextContainer(scene.container.get()));
    }
    state.SetComplexityN(int64_t(rows * columns));
    state.counters["cells"] = double(rows * columns);
}
BENCHMARK(BM_LayOutTable)
    ->ArgsProduct({{25, 50, 100, 200}, {3, 6}})
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);

} // namespace
