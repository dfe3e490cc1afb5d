// The user's saved emoji through the signed-in module and the simulated
// core: random private-sticker records (file ids with "/", "..", NUL and
// 4 KB of text, statuses of any value, uploading paths of files there or
// not), their web files (downloaded, downloading, pending or unknown), the
// sticker sink's slots 2 to 8 in any order with any request ids, results
// and records, and the picker's saved page opened now and then. Whatever
// the input: every file the core is asked to download a sticker to is a
// new name with a picture's extension in a folder "stickerInfo" directly
// in the data folder or in one folder of it, nothing in the name leads
// out of it, and the saved grid never holds one file id twice.
#include "chats/KLChatEmojiToolbarView.h"
#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLCutomEmojiDataSrcMgr.h"
#include "chats/KLEmojiItemData.h"

#include "FuzzBytes.h"
#include "FuzzPictureFiles.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "rnx/CFileName.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

std::string fuzzFileId(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 10) {
    case 0:
        return "a/b";
    case 1:
        return "../../outside";
    case 2:
        return std::string("x\0y", 3);
    case 3:
        return std::string(4096, 'A');
    case 4:
        return "..";
    case 5:
        return "/";
    case 6:
        return in.text();
    case 7:
        return std::string();
    default:
        return "s" + std::to_string(in.byte() % 4);
    }
}

// A picture there, a file that is no picture, or a path of any text.
std::string fuzzUploadingPath(fuzzbytes::FuzzBytes& in)
{
    static const fuzzpictures::PictureFolder files = fuzzpictures::makePictureFolder("sticker-fuzz", "up.png");
    return files.anyPath(in);
}

// A word of a scenario line: "-" is an empty text there.
std::string word(const std::string& text)
{
    return text.empty() ? std::string("-") : text;
}

std::vector<std::string> recordWords(const kStickerInfo& info)
{
    return {std::to_string(info._status), word(std::string(info._file_id)), word(std::string(info._uploading_path))};
}

kStickerInfo fuzzRecord(fuzzbytes::FuzzBytes& in)
{
    kStickerInfo info;
    const uint8_t status = in.byte();
    info._status = status < 200 ? int32_t(status % 3) : int32_t(int8_t(status)) * 1000;
    info._file_id = Rnx::CStringT<char>(fuzzFileId(in));
    info._uploading_path = Rnx::CStringT<char>(fuzzUploadingPath(in));
    return info;
}

// The sticker-download rule: GUID-named pictures in "stickerInfo", which is
// directly in the per-user data folder or in one folder of it.
void checkDownloadPlace(const std::string& path)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::path(std::string(Rnx::CFileName::GetSpecialDirectory(Rnx::CFileName::kFolderUserData, 0)))
                              .lexically_normal();
    check(path.find('\0') == std::string::npos);
    const fs::path place = fs::path(path).lexically_normal();
    check(place.is_absolute());
    check(place.string() == path);
    for (const fs::path& part : place)
        check(part != "..");
    const fs::path folder = place.parent_path();
    check(folder.filename() == "stickerInfo");
    check(folder.parent_path() == root || folder.parent_path().parent_path() == root);
    const std::string extension = place.extension().string();
    check(extension == ".jpg" || extension == ".gif" || extension == ".png");
    check(place.stem().string().size() >= 8);
    // A file of that name already there would be overwritten.
    std::error_code error;
    check(!fs::exists(place, error));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLife(true, [&](simcore::SimCore& core) {
        simcore::SimPrivateStickerMgr& stickers = core.messenger().stickerMgr();
        stickers.stickers.clear();
        core.recorder().clear();
        std::vector<kStickerInfo> made;
        auto fire = [&](std::vector<std::string> words) {
            std::string error;
            core.fireEvent("im-service-callback", words, error);
        };
        auto someRecord = [&]() {
            return !made.empty() && in.byte() % 2 ? made[in.byte() % made.size()] : fuzzRecord(in);
        };
        // The core names its downloads "sticker-download-N", counting over the life.
        size_t asked = 0;
        auto someRequest = [&]() -> std::string {
            if (in.byte() % 3)
                return "sticker-download-" + std::to_string(1 + in.byte() % (asked + 4));
            return word(in.text());
        };
        auto someResult = [&]() {
            static const int32_t kResults[] = {0, 1, 2, 4, 5061, -1, 3};
            return std::to_string(kResults[in.byte() % 7]);
        };
        for (int step = 0; step < 40 && !in.empty(); ++step) {
            switch (in.byte() % 12) {
            case 0: { // a sticker in the core's list
                if (stickers.stickers.size() < 16) {
                    made.push_back(fuzzRecord(in));
                    stickers.stickers.push_back(made.back());
                }
                break;
            }
            case 1: { // the web file of a sticker, in some state
                const std::string id = made.empty() ? fuzzFileId(in) : std::string(made[in.byte() % made.size()]._file_id);
                if (id.empty())
                    break;
                static const char* const kTypes[] = {"type=1", "type=5", "type=4", "type=0"};
                std::vector<std::string> line{"set", id, kTypes[in.byte() % 4]};
                const uint8_t state = in.byte();
                line.push_back(std::string("downloaded=") + (state & 1 ? "1" : "0"));
                line.push_back(std::string("downloading=") + (state & 2 ? "1" : "0"));
                if (state & 4)
                    line.push_back("local-path=" + word(fuzzUploadingPath(in)));
                if (state & 8)
                    line.push_back("preview=" + word(fuzzUploadingPath(in)));
                std::string error;
                core.fireEvent("im-file", line, error);
                break;
            }
            case 2: { // slot 2: an upload ended
                std::vector<std::string> words{"sticker", "2", word(in.text()), someResult()};
                for (std::string& w : recordWords(someRecord()))
                    words.push_back(std::move(w));
                fire(words);
                break;
            }
            case 3: { // slot 3: made from a web file
                std::vector<std::string> words{"sticker", "3", someResult()};
                for (std::string& w : recordWords(someRecord()))
                    words.push_back(std::move(w));
                fire(words);
                break;
            }
            case 4: { // slot 4: discarded
                std::vector<std::string> words{"sticker", "4", someResult()};
                for (std::string& w : recordWords(someRecord()))
                    words.push_back(std::move(w));
                fire(words);
                break;
            }
            case 5: // slot 5: a sent sticker
                fire({"sticker", "5", someResult(), in.byte() % 2 ? "ann@x" : word(in.text()), word(in.text())});
                break;
            case 6: // slot 6: the list changed
                fire({"sticker", "6"});
                break;
            case 7: // slot 7: a download ended
                fire({"sticker", "7", someRequest(), someResult()});
                break;
            case 8: // slot 8: a sent sticker's message joined its session
                fire({"sticker", "8", in.byte() % 2 ? "ann@x" : word(in.text()), word(in.text())});
                break;
            case 9: // the core refuses the list, downloads or sends, or takes them again
                core.setAnswer("IPrivateStickerMgr", 0, 3 + int(in.byte() % 7), ns::Value(int64_t(in.byte() % 3)));
                break;
            case 10: { // the picker's saved page opened
                KLChatEmojiWindowController* picker = KLCustomEmojiMgr::sharedInstance()->emojiWindowController();
                if (picker)
                    picker->buttonClicked(KLChatEmojiToolbarView::kSavedEmojiTag);
                break;
            }
            default: // the grid's reloads on a later turn of the run loop
                modulefuzz::passTime(0.05);
                break;
            }
            const auto downloads = core.recorder().callsTo("IPrivateStickerMgr", 0, 7);
            asked += downloads.size();
            for (const simcore::RecordedCall& call : downloads)
                checkDownloadPlace(call.arguments.size() > 1 ? call.arguments[1].toString() : std::string());
            std::set<std::string> shown;
            if (KLCutomEmojiDataSrcMgr* grid = KLCustomEmojiMgr::sharedInstance()->customEmojiDataSrcMgr())
                for (const auto& item : grid->emojiItemArray())
                    if (auto* emoji = dynamic_cast<KLCustomEmojiItemData*>(item.get()); emoji && !emoji->stickerFiledId().empty())
                        check(shown.insert(emoji->stickerFiledId()).second);
            // Each place is checked once, before anything could be written there.
            core.recorder().clear();
        }
        modulefuzz::passTime(0.1);
        for (int slot = 3; slot <= 9; ++slot)
            core.setAnswer("IPrivateStickerMgr", 0, slot, ns::Value(int64_t{1}));
        stickers.stickers.clear();
    });
    return 0;
}
