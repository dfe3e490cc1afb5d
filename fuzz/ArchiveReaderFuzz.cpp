// Feeds arbitrary bytes to the archive reader as a downloaded zip archive:
// lists it, then extracts it into a fresh folder (merging into an existing one
// on every other input). Whatever the bytes, an extraction either fails and
// leaves the work folder as it was, or succeeds with everything inside the
// destination: no link that resolves outside it, nothing beside it.
#include "FuzzFiles.h"

#include "ns/ArchiveReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace {

void archiveCheck(bool ok)
{
    if (!ok)
        std::abort();
}

size_t itemsIn(const std::filesystem::path& folder)
{
    std::error_code ec;
    size_t count = 0;
    for (auto it = std::filesystem::directory_iterator(folder, ec); it != std::filesystem::directory_iterator();
         it.increment(ec))
        ++count;
    return count;
}

// Every item under out, links followed as far as they lead, stays in out.
void checkConfined(const std::filesystem::path& out)
{
    std::error_code ec;
    const std::filesystem::path root = std::filesystem::canonical(out, ec);
    archiveCheck(!ec);
    const std::string prefix = root.string() + "/";
    for (auto it = std::filesystem::recursive_directory_iterator(out, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code resolve;
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(it->path(), resolve);
        // A loop of links inside cannot be resolved, and leads nowhere.
        if (resolve)
            continue;
        const std::string path = resolved.string();
        archiveCheck(path == root.string() || path.compare(0, prefix.size(), prefix) == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path work = std::filesystem::path(fuzzfiles::dataFolder()) / "archive";
    const std::filesystem::path out = work / "out";
    std::error_code ec;
    std::filesystem::remove_all(work, ec);
    std::filesystem::create_directories(work, ec);
    const bool merge = size % 2 == 1;
    if (merge) {
        std::filesystem::create_directories(out / "kept", ec);
        fuzzfiles::writeWholeFile((out / "kept.txt").string(), "kept");
    }
    const size_t before = itemsIn(work);

    auto reader = ns::ArchiveReader::readerWithData(ns::Data(data, data + size));
    // Small limits, so that a run spends its time on the parsing.
    ns::ArchiveLimits limits;
    limits.maxEntries = 64;
    limits.maxEntrySize = 256 * 1024;
    limits.maxTotalSize = 1024 * 1024;
    limits.ratioFloor = 64 * 1024;
    reader->setLimits(limits);

    ns::Error error;
    const auto entries = reader->entries(&error);
    archiveCheck(entries.has_value() == error.message.empty());
    const bool extracted = reader->extractTo(
        out.string(), merge ? ns::ArchiveDestination::MergeIntoFolder : ns::ArchiveDestination::NewFolder, &error);
    // Extraction lists first, so it never passes what listing refused.
    archiveCheck(!extracted || entries.has_value());
    archiveCheck(itemsIn(work) == (merge || extracted ? size_t(1) : size_t(0)));
    archiveCheck(itemsIn(work) == before || (!merge && extracted));
    if (extracted)
        checkConfined(out);
    if (merge) {
        archiveCheck(std::filesystem::is_directory(out / "kept"));
        std::ifstream kept(out / "kept.txt");
        const std::string text((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
        archiveCheck(extracted || text == "kept");
    }
    return 0;
}
