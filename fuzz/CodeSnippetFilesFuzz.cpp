// Gives the snippet manager received snippets of any make, with the
// module loaded through its real entry points: packages with any of their
// files missing, property data of any bytes or with odd "total_lines"
// (negative, fractional, text, out of range), and message file names of
// any shape. The property reader leaves its answers untouched when it
// refuses; a file dictionary comes only for a complete package whose
// property data parse, names files that are there, inside the package's
// folder, and has a line count in range; the cell's hidden lines are never
// negative and are the lines beyond five.
#include "chats/composer/KLCodeSnippetUploadDownloadMgr.h"
#include "chats/message_view/KLChatMsgItemTextView.h"

#include "FuzzBytes.h"
#include "PTModuleFuzz.h"

#include "ns/FileManager.h"
#include "ns/RunLoop.h"
#include "simcore/SimCore.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace {

void checkSnippet(bool ok)
{
    if (!ok)
        __builtin_trap();
}

constexpr const char* kSnippetFuzzPeer = "ann@x";

// "total_lines" values a sender's property file may carry.
std::string oddTotalLine(fuzzbytes::FuzzBytes& in)
{
    switch (in.pick(8)) {
    case 0: return std::to_string(in.byte());
    case 1: return "-" + std::to_string(in.byte());
    case 2: return "4294967295";
    case 3: return "4294967296";
    case 4: return "1.5";
    case 5: return "\"12\"";
    case 6: return "null";
    default: return "1e40";
    }
}

std::string propertyData(fuzzbytes::FuzzBytes& in)
{
    switch (in.pick(4)) {
    case 0: return in.text();
    case 1: return R"({"description":"","total_lines":)" + oddTotalLine(in) + R"(,"type":")" + in.text() + "\"}";
    case 2: return "[" + oddTotalLine(in) + "]";
    default: return R"({"type":)" + oddTotalLine(in) + "}";
    }
}

std::string messageFileName(fuzzbytes::FuzzBytes& in)
{
    switch (in.pick(5)) {
    case 0: return "code.py.zip";
    case 1: return "code.PY.ZIP";
    case 2: return "../code.py.zip";
    case 3: return "";
    default: return in.text();
    }
}

bool isInside(const std::string& path, const std::filesystem::path& folder)
{
    const std::string prefix = folder.string() + "/";
    return path.compare(0, prefix.size(), prefix) == 0 && path.find("/..") == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("snippet-files-fuzz-" + std::to_string(::getpid()));
    modulefuzz::runPTModuleLifeKeepingNoCalls(false, [&](simcore::SimCore& core) {
        ns::RunLoop::main().runFor(0);
        modulefuzz::addPeerChats(core, {kSnippetFuzzPeer});
        KLCodeSnippetUploadDownloadMgr* snippets = KLCodeSnippetUploadDownloadMgr::sharedInstance();
        for (int round = 0; round < 6 && !in.empty(); ++round) {
            // The property reader alone, on raw bytes.
            std::string codeType = "untouched";
            uint32_t totalLine = 77;
            const std::string raw = in.text();
            if (!KLCodeSnippetUploadDownloadMgr::parseCodeSnippetProperty(raw, &codeType, &totalLine))
                checkSnippet(codeType == "untouched" && totalLine == 77);

            // A package with some of its files.
            std::filesystem::remove_all(folder);
            std::filesystem::create_directories(folder);
            const uint8_t present = in.byte();
            const std::string archive = (folder / "code.py.zip").string();
            if (present & 1)
                std::ofstream(archive) << "PK";
            if (present & 2)
                std::ofstream((folder / "code.py").string()) << "x";
            if (present & 4)
                std::ofstream((folder / "code._rtf").string()) << R"({\rtf1 x})";
            if (present & 8)
                std::ofstream((folder / "code._properties").string()) << propertyData(in);
            const std::string id = "m" + std::to_string(round);
            std::string error;
            core.fireEvent("im-set",
                           {"message", kSnippetFuzzPeer, id, "type=13", "file=99:" + messageFileName(in),
                            "local-path=" + ((present & 16) ? archive : std::string())},
                           error);

            const std::optional<ns::Dict> dict = snippets->getCodeSnippetFileDict(kSnippetFuzzPeer, id);
            if (!(present & 1) || !(present & 16))
                checkSnippet(!dict);
            if (dict) {
                checkSnippet(snippets->isCodeSnippetFilesReady(kSnippetFuzzPeer, id));
                for (const char* key : {KLCodeSnippetUploadDownloadMgr::kRTFFilePathKey,
                                        KLCodeSnippetUploadDownloadMgr::kCodeFilePathKey}) {
                    const std::string path = ns::valueFor(*dict, key).toString();
                    checkSnippet(isInside(path, folder) && ns::FileManager::defaultManager().fileExists(path));
                }
                const ns::Value& lines = ns::valueFor(*dict, KLCodeSnippetUploadDownloadMgr::kTotalLineKey);
                checkSnippet(lines.isNumber() && lines.toUInt64() <= std::numeric_limits<uint32_t>::max());
                const int64_t hidden = KLChatMsgItemTextView::codeSnippetHiddenLines(lines);
                checkSnippet(hidden == (lines.toUInt64() > 5 ? int64_t(lines.toUInt64() - 5) : 0));
            }
            // Hidden lines of any value a dictionary may hold.
            const ns::Value odd = in.byte() % 2 ? ns::Value(int64_t(int8_t(in.byte()))) : ns::Value(in.text());
            checkSnippet(KLChatMsgItemTextView::codeSnippetHiddenLines(odd) >= 0);
            ns::RunLoop::main().runFor(0.05);
        }
        ns::RunLoop::main().runFor(0.1);
    });
    std::filesystem::remove_all(folder);
    return 0;
}
