// A plain main for the fuzz targets, for builds without libFuzzer: the first
// argument names the target, and every file named after it (or found in a
// folder named, or below it) is fed to that target once, in name order, so that CI
// replays the seed corpus with the normal compiler and its sanitisers. A
// target that fails at start, on an input or at exit fails the run.
#include "replay/FuzzReplayTargets.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const FuzzReplayTarget* findTarget(const std::string& name)
{
    for (size_t i = 0; i < kFuzzReplayTargetCount; ++i) {
        if (name == kFuzzReplayTargets[i].name)
            return &kFuzzReplayTargets[i];
    }
    return nullptr;
}

bool replayFile(const FuzzReplayTarget& target, const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "fuzz replay: cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so over-reads are caught.
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    target.testOneInput(data.empty() ? nullptr : data.data(), data.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const FuzzReplayTarget* target = argc > 1 ? findTarget(argv[1]) : nullptr;
    if (!target) {
        std::fprintf(stderr, "fuzz replay: %s %s\nusage: %s TARGET FILE-OR-FOLDER...\ntargets:",
            argc > 1 ? "unknown target" : "no target", argc > 1 ? argv[1] : "", argv[0]);
        for (size_t i = 0; i < kFuzzReplayTargetCount; ++i)
            std::fprintf(stderr, " %s", kFuzzReplayTargets[i].name);
        std::fprintf(stderr, "\n");
        return 2;
    }
    std::vector<std::filesystem::path> inputs;
    for (int i = 2; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        std::error_code ec;
        if (std::filesystem::is_directory(arg, ec)) {
            // Sub-folders too: a target keeps the reproducers of what it
            // found under its corpus's regressions/.
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg, ec)) {
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
            }
        } else {
            inputs.push_back(arg);
        }
        if (ec) {
            std::fprintf(stderr, "fuzz replay: cannot read %s: %s\n", argv[i], ec.message().c_str());
            return 1;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "fuzz replay: no inputs\n");
        return 1;
    }
    for (const auto& path : inputs) {
        if (!replayFile(*target, path))
            return 1;
    }
    std::printf("fuzz replay: %s: %zu inputs\n", target->name, inputs.size());
    return 0;
}
