// The search manager's and the link crawler's answers with fuzzed records:
// pages of message hits (random texts, times and highlight positions),
// file matches and link records, fired at the module's real sink after a
// sign-in through the messenger's slots and the services' own callback
// objects. Whatever the records hold, each waiting search completes once,
// with one search result per hit only on success, local highlight ranges
// inside their text, files only when the messenger knows them, and a
// preview posted only for a link with an address, a title and a
// description.
#include "frame/CCVPTUIModuleClient.h"
#include "frame/KLPTUIMgr.h"
#include "frame/ModuleEntry.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "search/KLChatFileItem.h"
#include "search/KLChatSearchFileInfo.h"
#include "search/KLChatSearchMessageInfo.h"
#include "search/KLSearchFilter.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "core/IKeloMessengerUI.h"
#include "core/SearchMgrUICallBack.h"
#include "ns/Error.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Sends fuzzed answer records straight into the callback objects that the module registered with
// the simulated core, and checks what comes out. One input runs three parts in turn over one byte
// stream: a message search answered twice, a file search answered once, and a link crawl result.
// The searches must be started first, because their answers are matched by the request id they
// return. Results arrive through callbacks that write to locals of runInput, which are compared
// with the records sent.
void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

std::vector<ns_kelo_messager::HighlightPosItem_s> fuzzPositions(fuzzbytes::FuzzBytes& in)
{
    std::vector<ns_kelo_messager::HighlightPosItem_s> out;
    // Signed bytes make negative and oversized positions common: 200 becomes -56. Values in braces
    // are evaluated left to right, so an input always fills the two fields in the same order.
    for (int n = in.byte() % 5; n > 0; --n)
        out.push_back({int32_t(int8_t(in.byte())), int32_t(int8_t(in.byte()))});
    return out;
}

ns_kelo_messager::MessageSearchRecord_s fuzzPage(fuzzbytes::FuzzBytes& in)
{
    ns_kelo_messager::MessageSearchRecord_s page;
    page.cutPrefix = in.text();
    page.cutSuffix = in.text();
    // Shifted past 32 bits, so a time cut to 32 bits anywhere on its way would turn into 0; the
    // next field is zero or negative instead.
    page.searchTime = int64_t(in.byte()) << 32;
    page.lastRecordTime = -int64_t(in.byte());
    page.hasMore = in.byte() % 3;
    page.scope = in.byte() % 3;
    for (int n = in.byte() % 6; n > 0; --n) {
        ns_kelo_messager::MessageSearchResult_s hit;
        hit.messageId = in.text();
        hit.sessionId = in.text();
        hit.senderJid = in.text();
        hit.senderName = in.text();
        hit.sendTime = int64_t(int8_t(in.byte())) * 997;
        hit.key = in.text();
        hit.content = in.text();
        hit.positions = fuzzPositions(in);
        hit.cutType = int32_t(in.byte() % 5);
        page.hits.push_back(std::move(hit));
    }
    return page;
}

std::vector<ns_kelo_messager::FileMatchInfoResult_s> fuzzFiles(fuzzbytes::FuzzBytes& in)
{
    std::vector<ns_kelo_messager::FileMatchInfoResult_s> files;
    for (int n = in.byte() % 5; n > 0; --n) {
        ns_kelo_messager::FileMatchInfoResult_s file;
        file.webFileId = in.text();
        file.key = in.text();
        // A file may have no matches at all, or up to three, each with its own positions and text.
        for (int m = in.byte() % 4; m > 0; --m)
            file.items.push_back({int32_t(in.byte()), fuzzPositions(in), in.text(), 0});
        files.push_back(std::move(file));
    }
    return files;
}

void runInput(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    ns_kelo_messager::IKeloMessengerUI* sink = core.messenger().uiSink();
    // Local answers enter through this second callback object, server answers through the
    // messenger's; both can complete the same search.
    ns_kelo_messager::SearchMgrUICallBack* search = core.messenger().searchMgr().uiSink();
    KLSearchModule* module = KLPTUIMgr::UIMgr() ? KLPTUIMgr::UIMgr()->searchModule() : nullptr;
    if (!sink || !search || !module)
        return;
    int completions = 0;
    size_t delivered = 0;
    // Gathered over all local hits and checked once after the answers.
    bool rangesInside = true;
    const auto onMessages = [&](const std::string& key, const std::optional<KLSearchModule::Items>& items,
                                const ns::Ref<KLSearchFilter>& filter, const ns::Error* error) {
        ++completions;
        check(key == "key");
        // Holds for failures as well, since it is checked before the error is looked at.
        check(filter != nullptr);
        check(!error || !items);
        delivered = items ? items->size() : 0;
        for (const auto& item : items.value_or(KLSearchModule::Items{})) {
            const auto hit = item->resultData().objectAs<KLChatSearchMessageInfo>();
            check(item->resultType() == 4 && hit != nullptr);
            // Ranges are checked only for hits marked as local; those of server hits are left
            // alone.
            if (!hit->isLocalSearchMessage())
                continue;
            // Measured in UTF-16 units, as the ranges are: in a text of 5 units, location 3 with
            // length 2 fits, 4 with length 2 does not.
            for (const ns::Range& range : hit->positionArray)
                rangesInside = rangesInside && range.location + range.length <= ns::str::utf16Length(hit->content);
        }
    };
    const std::optional<std::string> request = module->searchMessagesByKey("key", "", "", nullptr, onMessages);
    check(request.has_value());
    // Read even when the local path is taken, because the second answer below goes through the
    // server path and needs it.
    const uint32_t result = in.byte() % 3;
    const bool local = in.byte() & 1;
    const ns_kelo_messager::MessageSearchRecord_s page = fuzzPage(in);
    const Rnx::CStringT<char> id(*request);
    if (local)
        search->OnLocalMessageSearchBack(id, page);
    else
        sink->OnMessageSearchBack(id, result, page);
    // The search has ended by now, so this repeated answer must find nobody waiting and leave the
    // count and the delivered items as they were.
    sink->OnMessageSearchBack(id, result, page);
    check(completions == 1);
    // A local answer has no result code and always delivers its hits: 4 hits with result 2 give 4
    // items locally but none from the server.
    check(delivered == ((local || result == 0) ? page.hits.size() : 0));
    check(rangesInside);

    int fileCompletions = 0;
    const std::optional<std::string> fileRequest = module->searchFilesByKey(
        "key", false, "", "",
        [&](const std::string&, const std::optional<KLSearchModule::Items>& found, const ns::Ref<KLSearchFilter>&,
            const ns::Error* error) {
            ++fileCompletions;
            check(!error || !found);
            // Only files the messenger knows, with an owner, come back.
            for (const auto& item : found.value_or(KLSearchModule::Items{})) {
                const auto file = item->resultData().objectAs<KLChatFileItem>();
                // The number of items isn't compared with the records sent, as a match is dropped
                // when the messenger doesn't know its file.
                check(item->resultType() == 5 && file && !file->owner.empty());
            }
        });
    check(fileRequest.has_value());
    const std::vector<ns_kelo_messager::FileMatchInfoResult_s> files = fuzzFiles(in);
    if (in.byte() & 1)
        search->OnLocalFileSearchBack(Rnx::CStringT<char>(*fileRequest), files);
    else
        sink->OnFileSearchBack(Rnx::CStringT<char>(*fileRequest), in.byte() % 2, files);
    // Must hold on both paths and for either result code, even when no file is left to report.
    check(fileCompletions == 1);

    ns_im_crawler::CrawlLinkResult_s crawl;
    crawl.sessionId = in.text();
    crawl.messageId = in.text();
    size_t complete = 0;
    for (int n = in.byte() % 5; n > 0; --n) {
        ns_im_crawler::LinkMetaInfo_s link;
        link.url = in.text();
        link.title = in.text();
        link.desc = in.text();
        link.imageUrl = in.text();
        link.faviconPath = in.text();
        // Adds 1 for a link with all three texts. The image and icon may be empty without changing
        // the count.
        complete += !link.url.empty() && !link.title.empty() && !link.desc.empty();
        crawl.links.push_back(std::move(link));
    }
    int posts = 0;
    // Registered before the crawl result is sent, because a post reaches only observers already
    // present.
    ns::Ref<ns::Object> token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kIM_CrawlURLBack, nullptr, [&](const ns::Notification& n) {
            ++posts;
            // Incomplete links are left out of the array: of three links, one without a title, two
            // remain.
            const ns::Value& array = n.userInfo().at("array");
            check(array.isArray() && array.arrayValue().size() == complete);
        });
    sink->OnCrawlLinkBack(crawl);
    // The observer holds references to locals of this function, so it must be gone before they
    // are.
    ns::NotificationCenter::defaultCenter().removeObserver(token.get());
    // Missing ids or an empty link list suppress the post. Links that are all incomplete do not:
    // one post still comes, with an empty array.
    check(posts == (crawl.sessionId.empty() || crawl.messageId.empty() || crawl.links.empty() ? 0 : 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    // The core and its callback objects are used only inside this call, while the module is alive.
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore& core) {
        runInput(core, in);
    });
    return 0;
}
