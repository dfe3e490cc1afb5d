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
