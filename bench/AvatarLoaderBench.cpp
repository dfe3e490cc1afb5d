// The avatar loader's look-up of a cached picture with 2 and 200 pictures
// cached: one file-attributes read (the picture is served only while its
// file is unchanged) and one cache hit, whatever the number cached. Read
// the two sizes' times side by side; they must match within noise.
#include "contacts/KXAvatarLoader.h"

#include "ns/Image.h"
#include "ns/ImageCodec.h"
#include "ns/PixelBuffer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> writePictures(const std::filesystem::path& folder, int64_t count)
{
    std::filesystem::create_directories(folder);
    const std::string png = ns::ImageCodec::encodePNG(ns::PixelBuffer(32, 32, ns::Rgba{0, 128, 255, 255}));
    std::vector<std::string> paths;
    for (int64_t i = 0; i < count; ++i) {
        const std::string path = (folder / ("p" + std::to_string(i) + ".png")).string();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << png;
        paths.push_back(path);
    }
    return paths;
}

void BM_AvatarLookUp(benchmark::State& state)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "avatar-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::vector<std::string> paths = writePictures(pattern, state.range(0));
    KXAvatarLoader::releaseCache();
    for (const std::string& path : paths) {
        if (!KXAvatarLoader::imageWithPath(path)) {
            state.SkipWithError("a picture was not loaded");
            return;
        }
    }
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(KXAvatarLoader::imageWithPath(paths[i]));
        i = (i + 1) % paths.size();
    }
    if (KXAvatarLoader::cachedImageCount() != paths.size())
        state.SkipWithError("the cache lost pictures");
    KXAvatarLoader::releaseCache();
    std::filesystem::remove_all(pattern);
}

} // namespace

BENCHMARK(BM_AvatarLookUp)->ArgName("cached")->Arg(2)->Arg(200)->Repetitions(5)->ReportAggregatesOnly(true);
