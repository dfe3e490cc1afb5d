// The iPhone/iPad screen helper's outside input: version strings from
// installed copies and the core through the comparison (a strict order:
// each pair answers opposite ways round, a version equals itself);
// download addresses through the manual-package rule and the update-host
// check (only https on a shipped host, never with a user part); suggested
// file names of a download (the path never leaves the Downloads folder);
// expected lengths of -1, 0, huge and any text (the progress stays in 0...1
// and moves only for a length above 0); release tables of any shape; and
// archive bytes unpacked as the installation does (nothing is written
// outside the fresh folder).
#include "share/KLGliderDownloadWindowController.h"
#include "share/KLGliderMgr.h"
#include "share/KLGliderReleases.h"

#include "FuzzBytes.h"

#include "KCommonUI/KLUtil.h"
#include "ns/ArchiveReader.h"
#include "ns/ProgressIndicator.h"
#include "ns/URLDownload.h"
#include "ns/URLRequest.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A failed check stops the process at the trap, which the fuzzer records as a crash; unlike
// assert, it also works in builds with NDEBUG.
void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

// About half the versions are a known shape with fuzzed text behind it, so the comparison gets
// past the first digits; the others are raw text.
std::string version(fuzzbytes::FuzzBytes& in)
{
    // The last shape is larger than a 64-bit integer can hold. The count passed to pick below has
    // to follow this table.
    static const char* const kShapes[] = {"5.12.0", "5.12", "05.012.000", "5.12.0b2", "", "..", "999999999999999999999"};
    if (in.byte() % 2)
        return kShapes[in.pick(7)] + in.text();
    return in.text();
}

std::string address(fuzzbytes::FuzzBytes& in)
{
    // In the second shape the shipped host is only the user part, and the real host is
    // evil.example.
    static const char* const kShapes[] = {
        "https://download.corvane.example/glider/glider.zip", "https://download.corvane.example@evil.example/",
        "HTTPS://DOWNLOAD.CORVANE.EXAMPLE/", "http://download.corvane.example/", "https://download.corvane.example:444/",
        "glider.zip", ""};
    switch (in.byte() % 3) {
    case 0:
        return kShapes[in.pick(7)] + in.text();
    case 1:
        // Text on both sides of the file name exercises the cut in the manual-package rule.
        return in.text() + "glider.zip" + in.text();
    default:
        return in.text();
    }
}

void versions(fuzzbytes::FuzzBytes& in)
{
    const std::string a = version(in);
    const std::string b = version(in);
    const int ab = KLUtil::compareVersionString(a, b);
    check(ab >= -1 && ab <= 1);
    // Negating is safe because ab was just bounded: a result of 1 must come back as -1, and 0 as
    // 0.
    check(KLUtil::compareVersionString(b, a) == -ab);
    check(KLUtil::compareVersionString(a, a) == 0);
}

void addresses(fuzzbytes::FuzzBytes& in)
{
    const std::string url = address(in);
    const std::string manual = KLGliderMgr::manualDownloadURLFrom(url);
    const size_t cut = url.find("glider.zip");
    check(manual == (cut == std::string::npos ? url : url.substr(0, cut)) + "glider.pkg");
    KLGliderReleases releases;
    releases.hosts = {"download.corvane.example"};
    if (releases.isAllowedDownloadURL(url)) {
        std::string scheme = url.substr(0, 8);
        // A scheme may be written in any case, so it is lowered before comparing; the cast is
        // needed because tolower is undefined for negative char values.
        for (char& c : scheme)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        check(scheme == "https://");
        check(url.find('@') == std::string::npos);
        const auto parts = ns::parseURL(url);
        check(parts && parts->host == "download.corvane.example");
    }
}

void filenames(fuzzbytes::FuzzBytes& in)
{
    std::string name = in.text();
    if (in.byte() % 2)
        name = (in.byte() % 2 ? "../" : "/") + name;
    const std::string folder = "/home/ann/Downloads";
    if (const auto path = ns::URLDownload::pathInFolder(folder, name)) {
        // The prefix alone would also accept the folder followed by "/../x", so the remainder must
        // be a single plain name too.
        check(path->rfind(folder + "/", 0) == 0);
        const std::string rest = path->substr(folder.size() + 1);
        check(!rest.empty() && rest != "." && rest != ".." && rest.find('/') == std::string::npos);
    }
}

void lengths(fuzzbytes::FuzzBytes& in)
{
    static const char* const kLengths[] = {"-1", "0", "18446744073709551615", "9223372036854775807", "2000000", "1"};
    auto window = ns::make<KLGliderDownloadWindowController>();
    window->init();
    ns::URLResponse response;
    response.statusCode = 200;
    response.headers["Content-Length"] = in.byte() % 2 ? std::string(kLengths[in.pick(6)]) : in.text();
    // The response goes in before any data, since it carries the length that progress is measured
    // against.
    window->downloadDidReceiveResponse(nullptr, response);
    const int64_t expected = response.expectedContentLength();
    for (int i = 0, n = in.byte() % 8; i < n; ++i) {
        // The shift is at most 55, so one piece stays below 2^63, but several together can pass 64
        // bits.
        const uint64_t length = in.byte() % 2 ? uint64_t(in.byte()) << (in.byte() % 56) : in.byte();
        window->downloadDidReceiveDataOfLength(nullptr, length);
        const double progress = window->progressIndicator()->doubleValue();
        check(std::isfinite(progress) && progress >= 0 && progress <= 1);
        if (expected <= 0)
            check(progress == 0);
    }
    window->cleanUp();
}

void releaseTables(fuzzbytes::FuzzBytes& in)
{
    // The fuzzed text is not escaped, so a quote in it can end a string early and change the
    // table's shape.
    std::string text = "{\"hosts\": [\"" + in.text() + "\"], \"releases\": [{\"version\": \"" + in.text() +
                       "\", \"archiveSHA256\": \"" + in.text() + "\", \"executableSHA256\": \"" + in.text() + "\"}]}";
    if (in.byte() % 2)
        text = in.text();
    if (const auto releases = KLGliderReleases::parse(text)) {
        // A rejected table is fine; an accepted one must have a version and two 64-character
        // hashes in each release.
        for (const KLGliderRelease& release : releases->releases) {
            check(!release.version.empty());
            check(release.archiveSHA256.size() == 64 && release.executableSHA256.size() == 64);
        }
    }
}

void archives(fuzzbytes::FuzzBytes& in)
{
    std::string bytes;
    while (!in.empty())
        bytes += char(in.byte());
    std::error_code ignored;
    // The process ID keeps fuzzers running side by side out of each other's folders.
    const auto root = std::filesystem::temp_directory_path() / ("glider-fuzz-" + std::to_string(::getpid()));
    // A run that trapped never reached the removal at the end, so leftovers under the same ID are
    // cleared first.
    std::filesystem::remove_all(root, ignored);
    std::filesystem::create_directories(root / "fresh", ignored);
    auto reader = ns::ArchiveReader::readerWithData(ns::Data(bytes.begin(), bytes.end()));
    // The outcome of unpacking is not examined, as broken archives may fail; only where files land
    // matters.
    reader->extractTo((root / "fresh").string(), ns::ArchiveDestination::MergeIntoFolder);
    size_t entries = 0;
    // An entry such as "../x" would land beside "fresh" and be seen here.
    for (const auto& entry : std::filesystem::directory_iterator(root, ignored)) {
        check(entry.path().filename() == "fresh");
        ++entries;
    }
    // This also catches a "fresh" folder that vanished or was never created, as the errors above
    // are ignored.
    check(entries == 1);
    std::filesystem::remove_all(root, ignored);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    // The first byte chooses the scenario, so reordering the cases changes what saved inputs test.
    switch (in.byte() % 6) {
    case 0:
        versions(in);
        break;
    case 1:
        addresses(in);
        break;
    case 2:
        filenames(in);
        break;
    case 3:
        lengths(in);
        break;
    case 4:
        releaseTables(in);
        break;
    default:
        archives(in);
        break;
    }
    return 0;
}
