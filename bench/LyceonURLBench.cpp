// Reading partner URL commands: a command URL of 1, 8 and 64 KB split into
// its parameters and each one decoded, with a parameter looked up as the
// handlers do; and a settings command of 10, 100 and 1,000 pairs decoded
// and checked. Both must grow linearly with the input (a fitted exponent of
// at most 1.1): every byte is read a fixed number of times and a repeated
// key is found through a set, not by walking the keys seen. Each size runs
// 5 times; read the median.
#include "home/KLLyceonInteractionMgr.h"
#include "home/KLLyceonURL.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A join command of about `bytes` bytes: escaped names and "+" spaces in
// values, distinct keys.
std::string lyceonBenchCommand(long bytes)
{
    std::string url = "lyceonmeeting://join?id=123456789&DisplayName=Ann+Lee%20B";
    for (long i = 0; long(url.size()) < bytes; ++i)
        url += "&key" + std::to_string(i) + "=value%20" + std::to_string(i) + "+more%2Ftext";
    return url;
}

// A settings command of `pairs` pairs; the allowlist's keys come first,
// then keys the allowlist refuses, so the whole query is read before the
// check answers.
std::string lyceonBenchSettings(long pairs)
{
    std::string query;
    for (long i = 0; i < pairs; ++i) {
        if (i > 0)
            query += '&';
        query += i < 5 ? std::string(lyceonurl::settingRows()[size_t(i)].key) + "=true"
                       : "option" + std::to_string(i) + "=On+" + std::to_string(i) + "%21";
    }
    return query;
}

void BM_ParseCommandURL(benchmark::State& state)
{
    const std::string url = lyceonBenchCommand(state.range(0) * 1024);
    for (auto _ : state) {
        auto command = lyceonurl::splitCommand(url);
        lyceonurl::Pairs pairs;
        benchmark::DoNotOptimize(lyceonurl::parseQuery(command->query, {"DisplayName", "username"}, pairs));
        benchmark::DoNotOptimize(KLLyceonInteractionMgr::getValueByKey("DisplayName=", url));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(url.size()));
    state.SetComplexityN(long(url.size()));
}

void BM_DecodeSettings(benchmark::State& state)
{
    const std::string query = lyceonBenchSettings(state.range(0));
    std::vector<lyceonurl::SettingChange> changes;
    std::string badKey;
    for (auto _ : state)
        benchmark::DoNotOptimize(lyceonurl::decodeSettings(query, "/home/bench", changes, badKey));
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ParseCommandURL)->Arg(1)->Arg(8)->Arg(64)->Repetitions(5)->Complexity(benchmark::oN);
BENCHMARK(BM_DecodeSettings)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->Complexity(benchmark::oN);
