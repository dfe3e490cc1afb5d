// The code editor's property store at 1,000, 10,000 and 100,000 keys: the
// look-ups of a language change (one language's style keys, in the middle
// of the store), which grow as N^0.2 at most (logarithmic); look-ups of keys
// from anywhere in the store, which add the memory's cost of reaching nodes
// no recent look-up touched; a wildcard look-up whose base has the same 20
// keys at every size (flat: the walk visits only keys with the base, not the
// many keys sorted right after them); and reading the property file
// (linear: about the same cost per key at every size).
#include "chats/code_snippet/PropSetFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLexerKeys = 20;

std::string styleKey(int i)
{
    return "style.lang" + std::to_string(i / 256) + "." + std::to_string(i % 256);
}

// A property file of n keys like the editor's: a fixed set of lexer
// patterns, styles grouped by language (style number within it), and keys
// that sort just after the lexer keys.
std::string propertyFile(int n)
{
    std::string text = "# generated settings\nif PLAT_MAC\n  tabsize=4\n";
    for (int i = 0; i < kLexerKeys; ++i)
        text += "lexer.*.ext" + std::to_string(i) + "=lang" + std::to_string(i) + "\n";
    for (int i = kLexerKeys; i < n; ++i) {
        if (i % 4 == 0)
            text += "lexes." + std::to_string(i) + "=after the lexer keys\n";
        else
            text += styleKey(i) + "=fore:#102030,back:#FFFFFF\n";
    }
    return text;
}

PropSetFile storeOf(int n)
{
    PropSetFile store;
    store.SetProperty("PLAT_MAC", "1");
    store.ReadProperties(propertyFile(n));
    return store;
}

// The style keys of the language in the middle of the store, as a language
// change reads them.
std::vector<std::string> languageKeys(int n)
{
    std::vector<std::string> keys;
    const int first = std::max(kLexerKeys, (n / 2) / 256 * 256);
    for (int i = first; i < std::min(n, first + 256); ++i) {
        if (i % 4 != 0)
            keys.push_back(styleKey(i));
    }
    return keys;
}

// Keys of the whole store in a random order.
std::vector<std::string> spreadKeys(int n)
{
    std::vector<std::string> keys;
    for (int i = kLexerKeys; i < n; ++i) {
        if (i % 4 != 0)
            keys.push_back(styleKey(i));
    }
    std::shuffle(keys.begin(), keys.end(), std::mt19937(7));
    keys.resize(std::min<std::size_t>(keys.size(), 4096));
    return keys;
}

void lookUp(benchmark::State& state, const std::vector<std::string>& keys, const PropSetFile& store)
{
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.LookupProperty(keys[next]));
        next = (next + 1) % keys.size();
    }
    state.counters["keys"] = double(store.Count());
}

void BM_LookupProperty(benchmark::State& state)
{
    const int n = int(state.range(0));
    lookUp(state, languageKeys(n), storeOf(n));
}

void BM_LookupPropertySpread(benchmark::State& state)
{
    const int n = int(state.range(0));
    lookUp(state, spreadKeys(n), storeOf(n));
}

void BM_LookupWildcard(benchmark::State& state)
{
    const int n = int(state.range(0));
    const PropSetFile store = storeOf(n);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.LookupWildcard("lexer.", "main.EXT19"));
    state.counters["keys"] = double(store.Count());
}

void BM_LoadPropertyFile(benchmark::State& state)
{
    const int n = int(state.range(0));
    char folder[] = "/tmp/corvane-bench-XXXXXX";
    if (!::mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string path = std::string(folder) + "/Embedded.properties";
    std::ofstream(path, std::ios::binary) << propertyFile(n);
    std::size_t loaded = 0;
    for (auto _ : state) {
        PropSetFile store;
        store.SetProperty("PLAT_MAC", "1");
        store.LoadPropertyFile(path);
        loaded = store.Count();
        benchmark::DoNotOptimize(loaded);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
    state.counters["keys"] = double(loaded);
}

BENCHMARK(BM_LookupProperty)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_LookupPropertySpread)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_LookupWildcard)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_LoadPropertyFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
