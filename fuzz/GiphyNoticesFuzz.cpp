// The picker's animated-image page through the signed-in module and the
// simulated core: random image records (any text in every field, files
// present or not), searches, trending lists and message downloads, and the
// two notices the messenger's sink posts ("kIM_GiphyInfoGot",
// "kIM_GiphyDownloaded") with dictionaries of any shape: keys missing, of
// the wrong type, request ids awaited or not, results of any number.
// Whatever the input: the grid shows spinners or images of the last list
// used (known by their records' ids); a grid file is asked of the core at
// most twice (once more after a failure) per list; a message download is
// reported at most once, and every report names a download the page
// started.
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLCollectionView.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLEmojiItemData.h"
#include "chats/KLGiphyMgr.h"
#include "chats/message_view/KLGiphyInfo.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"

#include "FuzzBytes.h"
#include "FuzzPictureFiles.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/FileManager.h"
#include "ns/Image.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

constexpr const char* kIds[] = {"cat", "dog", "owl", "", "cat/../x", "e", "f", "g", "h", "i"};

// A picture on disk, one that is not a picture, or nothing there.
std::string fuzzPath(fuzzbytes::FuzzBytes& in)
{
    static const fuzzpictures::PictureFolder files = fuzzpictures::makePictureFolder("giphy-fuzz", "p.gif");
    return files.anyPath(in);
}

std::string fuzzId(fuzzbytes::FuzzBytes& in)
{
    const uint8_t which = in.byte();
    return which < 200 ? kIds[which % (sizeof kIds / sizeof kIds[0])] : in.text();
}

// A value of any of the types a notice's entry could have, or the one meant.
ns::Value fuzzValue(fuzzbytes::FuzzBytes& in, const ns::Value& meant)
{
    switch (in.byte() % 6) {
    case 0:
        return ns::Value();
    case 1:
        return ns::Value(int64_t(int32_t(uint32_t(in.byte()) << 24 | uint32_t(in.byte()) << 8 | in.byte())));
    case 2:
        return ns::Value(in.text());
    case 3: {
        ns::Array list;
        for (int n = in.byte() % 12; n > 0 && !in.empty(); --n)
            list.push_back(in.byte() % 4 == 0 ? ns::Value(int64_t(in.byte())) : ns::Value(fuzzId(in)));
        return ns::Value(std::move(list));
    }
    default:
        return meant;
    }
}

struct Page {
    KLGiphyMgr* giphy = nullptr;
    KLCollectionView* grid = nullptr;
    // How often each id stands in the list the page last showed.
    std::map<std::string, int> list;
    std::vector<std::string> startedRequests;
};

// Message downloads started and reported, over the process: a guid is
// never used twice, so a report from an earlier input is told apart.
std::set<std::string>& messageRequests()
{
    static std::set<std::string> started;
    return started;
}

std::set<std::string>& reported()
{
    static std::set<std::string> done;
    return done;
}

// A list's images are known by the ids their records give (which need not
// be the ids the list asked for); ids without a record show nothing.
void useList(Page& page, const std::vector<std::string>& ids)
{
    KLMessengerAdapter* adapter = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    page.list.clear();
    for (const std::string& id : ids)
        if (const auto record = adapter ? adapter->getGiphyInfo(id) : std::nullopt)
            ++page.list[ns::valueFor(*record, "_id").toString()];
}

void useShownList(Page& page, const std::vector<std::string>& recordIds)
{
    page.list.clear();
    for (const std::string& id : recordIds)
        ++page.list[id];
}

void checkGrid(const Page& page)
{
    if (!page.grid)
        return;
    for (const ns::Value& value : page.grid->content()) {
        auto* item = dynamic_cast<KLGiphyEmojiItemData*>(value.objectValue().get());
        check(item != nullptr);
        check(item->downloadStatus() <= 2);
        // A spinner, or an image of the list shown last.
        if (item->giphyInfo())
            check(page.list.count(std::string(item->giphyInfo()->gifID())) == 1);
    }
}

// Each grid file asked of the core since the list was shown: at most twice
// an item, and only for images of that list.
void checkDownloadsAsked(simcore::SimCore& core, const Page& page)
{
    std::map<std::pair<std::string, int64_t>, int> asked;
    for (const simcore::RecordedCall& call : core.recorder().callsTo("IKeloMessenger", 0, 242)) {
        const ns::Value& request = call.arguments[0];
        if (!request["strSessionID"].toString().empty())
            continue;
        const std::string id = request["strGiphyID"].toString();
        const auto listed = page.list.find(id);
        check(listed != page.list.end());
        check(++asked[{id, request["nIsBigPic"].toInt64()}] <= 2 * listed->second);
    }
}

// The cached trending list is shown when it has 8 ids, each with a record
// whose two files are on disk.
bool cachedListUsable()
{
    KLMessengerAdapter* adapter = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const auto ids = adapter ? adapter->getCachedHotGiphyInfoList() : std::nullopt;
    if (!ids || ids->size() != 8)
        return false;
    bool isDirectory = false;
    auto onDisk = [&](const ns::Value& path) {
        return path.isString() && !path.stringValue().empty() &&
               ns::FileManager::defaultManager().fileExists(path.stringValue(), &isDirectory) && !isDirectory;
    };
    for (const std::string& id : *ids) {
        const auto record = id.empty() ? std::nullopt : adapter->getGiphyInfo(id);
        if (!record || !onDisk(ns::valueFor(*record, "_localPath")) || !onDisk(ns::valueFor(*record, "_bigLocalPath")))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLife(true, [&](simcore::SimCore& core) {
        KLChatEmojiWindowController* picker = KLCustomEmojiMgr::sharedInstance()->emojiWindowController();
        Page page;
        // Its window loaded, the page's grid is attached.
        if (picker)
            picker->window();
        page.giphy = picker ? picker->giphyMgr() : nullptr;
        page.grid = page.giphy ? page.giphy->gridView() : nullptr;
        check(page.giphy != nullptr && page.grid != nullptr);
        simcore::SimMessenger& model = core.messenger();
        // The input starts on the spinners of a trending list asked for.
        model.giphies.clear();
        model.cachedHotGiphies.clear();
        page.giphy->initDefaultHotEmojis();
        // The list of the input before stays behind the spinners: a late
        // download of it shows it again.
        std::vector<std::string> behind;
        for (const auto& item : page.giphy->gifsArray())
            if (auto* giphy = dynamic_cast<KLGiphyEmojiItemData*>(item.get()); giphy && giphy->giphyInfo())
                behind.emplace_back(giphy->giphyInfo()->gifID());
        useShownList(page, behind);
        core.recorder().clear();
        static int guids = 0;
        const ns::Ref<ns::Object> observer = ns::make<ns::Object>();
        ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
        center.addObserver(observer.get(), KLChatsMgrNotes::kUpdateGiphyMsg, nullptr, [&](const ns::Notification& n) {
            const std::string guid = n["msgID"].isString() ? n["msgID"].stringValue() : std::string();
            check(messageRequests().count(guid) == 1);
            check(reported().insert(guid).second);
        });
        for (int step = 0; step < 40 && !in.empty(); ++step) {
            switch (in.byte() % 9) {
            case 0: { // an image record
                ns_kelo_messager::GiphyInfo_s info;
                const std::string id = fuzzId(in);
                info.strID = in.byte() % 2 ? id : in.text();
                info.strUrl = in.byte() % 4 ? "https://g.example/" + id + "-s.gif" : in.text();
                info.strBigUrl = in.byte() % 4 ? "https://g.example/" + id + "-b.gif" : in.text();
                info.strLocalPath = fuzzPath(in);
                info.strBigLocalPath = fuzzPath(in);
                model.giphies[id] = info;
                break;
            }
            case 1: { // the core's cached trending ids, then the page's trending list
                model.cachedHotGiphies.clear();
                for (int n = in.byte() % 10; n > 0; --n)
                    model.cachedHotGiphies.push_back(fuzzId(in));
                const bool kept = page.grid && page.grid->content().size() == 8 && page.giphy->isDefaultView();
                const bool cached = cachedListUsable();
                if (cached && !kept) {
                    useList(page, model.cachedHotGiphies);
                    core.recorder().clear();
                }
                page.giphy->initDefaultHotEmojis();
                break;
            }
            case 2: // a search typed and Return pressed
                page.giphy->loadGiphyDataByString(in.byte() % 2 ? "cat" : in.text(), 8);
                break;
            case 3: { // a list answer
                const std::string awaited = page.giphy->requestID().value_or("");
                ns::Array ids;
                for (int n = in.byte() % 12; n > 0; --n)
                    ids.push_back(ns::Value(fuzzId(in)));
                const std::pair<const char*, ns::Value> entries[] = {
                    {"_req_id", ns::Value(in.byte() % 4 ? awaited : in.text())},
                    {"_result", ns::Value(int64_t{0})},
                    {"_giphy_id_list_size", ns::Value(int64_t(ids.size()))},
                    {"_giphy_id_list", ns::Value(ids)},
                };
                ns::Dict notice;
                for (const auto& [key, meant] : entries)
                    if (ns::Value value = fuzzValue(in, meant); !value.isNil())
                        notice[key] = value;
                // Used as the page uses it: the awaited request, no error,
                // not an empty answer, and some ids.
                const ns::Value requestId = ns::valueFor(notice, "_req_id");
                const ns::Value result = ns::valueFor(notice, "_result");
                const ns::Value size = ns::valueFor(notice, "_giphy_id_list_size");
                const ns::Value list = ns::valueFor(notice, "_giphy_id_list");
                std::vector<std::string> used;
                if (list.isArray())
                    for (const ns::Value& id : list.arrayValue())
                        if (id.isString() && !id.stringValue().empty())
                            used.push_back(id.stringValue());
                if (requestId.isString() && !requestId.stringValue().empty() && page.giphy->requestID() &&
                    requestId.stringValue() == *page.giphy->requestID() &&
                    (result.isNil() || (result.isNumber() && result.toInt64() == 0)) &&
                    !(size.isNumber() && size.toInt64() == 0) && !used.empty()) {
                    useList(page, used);
                    core.recorder().clear();
                }
                center.postNotificationName(kIM_GiphyInfoGot, nullptr, notice);
                break;
            }
            case 4: { // a download's end
                const std::vector<std::string>& pending = page.giphy->downloadingRequestIDs();
                std::string requestId = in.text();
                if (in.byte() % 4 && !pending.empty())
                    requestId = pending[in.byte() % pending.size()];
                else if (in.byte() % 2 && !page.startedRequests.empty())
                    requestId = page.startedRequests[in.byte() % page.startedRequests.size()];
                const std::pair<const char*, ns::Value> entries[] = {
                    {"_req_id", ns::Value(requestId)},
                    {"_giphy_id", ns::Value(fuzzId(in))},
                    {"_result", ns::Value(int64_t{in.byte() % 3 ? 0 : 5061})},
                    {"_session_id", ns::Value(in.byte() % 3 ? std::string() : "ann@x")},
                    {"_local_path", ns::Value(fuzzPath(in))},
                };
                ns::Dict notice;
                for (const auto& [key, meant] : entries)
                    if (ns::Value value = fuzzValue(in, meant); !value.isNil())
                        notice[key] = value;
                center.postNotificationName(kIM_GiphyDownloaded, nullptr, notice);
                break;
            }
            case 5: { // a chat message's animated image downloads
                const std::string guid = "guid-" + std::to_string(++guids);
                const size_t before = core.recorder().callsTo("IKeloMessenger", 0, 242).size();
                const std::string id = fuzzId(in);
                if (page.giphy->downloadGiphy(id, guid, in.byte() % 4 ? "ann@x" : std::string())) {
                    messageRequests().insert(guid);
                    check(core.recorder().callsTo("IKeloMessenger", 0, 242).size() == before + 1);
                }
                break;
            }
            case 6: // the core refuses requests, or takes them again
                core.setAnswer("IKeloMessenger", 0, 239 + int(in.byte() % 4), ns::Value(int64_t(in.byte() % 3)));
                break;
            case 7: // the grid's coalesced redraw, or past a message's time-out
                if (in.byte() % 2)
                    modulefuzz::passTime(0.25);
                else
                    modulefuzz::waitPast(31.0);
                break;
            default:
                page.giphy->cancelDownload();
                break;
            }
            for (const std::string& id : page.giphy->downloadingRequestIDs())
                page.startedRequests.push_back(id);
            checkGrid(page);
            checkDownloadsAsked(core, page);
        }
        modulefuzz::passTime(0.3);
        checkGrid(page);
        center.removeObserver(observer.get());
        for (int slot = 239; slot <= 242; ++slot)
            core.setAnswer("IKeloMessenger", 0, slot, ns::Value(int64_t{1}));
    });
    return 0;
}
