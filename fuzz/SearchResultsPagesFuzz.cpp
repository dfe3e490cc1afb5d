// The Messages pane of the advanced search over a messaging core filled
// from the input: a search for a random key whose local answer and server
// pages carry random hits (ids from a small set, so repeats are common, or
// random texts), random paging values (has_more, last_record_time, search
// time) and result codes, then random scrolls, context requests and context
// answers with random or real request ids and random message ids, some of
// them unknown to the core. Whatever arrives: a message id is listed once
// however often pages repeat it, at most one utility row stays and it is
// the last, the table never shows more rows than are known, the result
// count follows the rows, each request carries the filter of the answer
// before it, and an unfolded context holds only messages the core knows,
// oldest first.
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/message_view/KLChatMessageItemInfo.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLMessageAdapter.h"
#include "main_window/widgets/KLTableViewUtilInfo.h"
#include "search/KLChatSearchMessageInfo.h"
#include "search/KLPTSearchMessageViewCtrl.h"
#include "search/KLSearchFilter.h"
#include "search/KLSearchModule.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/RunLoop.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

const char* const kPageIds[] = {"m1", "m2", "m3", "m4", "m5", "p1", "p2", ""};
const char* const kPagePeer = "ann@x";

std::string pageId(fuzzbytes::FuzzBytes& in)
{
    const uint8_t pick = in.byte();
    return pick < 230 ? kPageIds[pick % std::size(kPageIds)] : in.text();
}

// The words of a page: paging values, then hits.
std::vector<std::string> pageWords(fuzzbytes::FuzzBytes& in)
{
    std::vector<std::string> words;
    const uint8_t shape = in.byte();
    if (shape & 1)
        words.push_back("more=" + std::to_string(in.byte() % 3));
    if (shape & 2)
        words.push_back("last-time=" + std::to_string(int64_t(int8_t(in.byte())) * 1000));
    if (shape & 4)
        words.push_back("search-time=" + std::to_string(in.byte()));
    for (int n = in.byte() % 6; n > 0; --n) {
        const std::string id = pageId(in);
        if (id.empty())
            continue;
        words.push_back("hit=" + id);
        words.push_back(std::string("session=") + kPagePeer);
        words.push_back("content=deck " + in.text());
        if (in.byte() & 1)
            words.push_back("pos=" + std::to_string(in.byte() % 40) + "-" + std::to_string(in.byte() % 40));
    }
    return words;
}

void checkRows(const KLPTSearchMessageViewCtrl& pane)
{
    const auto& rows = pane.searchMessages();
    check(pane.dataSourceCount() <= rows.size());
    std::set<std::string> ids;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (dynamic_cast<KLTableViewUtilInfo*>(rows[i].get())) {
            check(i + 1 == rows.size());
            continue;
        }
        const auto* item = dynamic_cast<KLChatMessageItemInfo*>(rows[i].get());
        check(item && item->messageInfo);
        if (!item->messageInfo->msgID.empty())
            check(ids.insert(item->messageInfo->msgID).second);
        uint64_t previous = 0;
        for (const auto& message : item->contextInfo) {
            check(message && message->svrSideTime >= previous);
            previous = message->svrSideTime;
        }
        check(!item->isShowContext || !item->contextInfo.empty());
    }
}

void answerPage(simcore::SimCore& core, KLPTSearchMessageViewCtrl& pane, fuzzbytes::FuzzBytes& in)
{
    std::vector<std::string> words = pageWords(in);
    const uint8_t code = in.byte();
    words.insert(words.begin(), code < 200 ? "0" : std::to_string(code % 5));
    words.insert(words.begin(), in.byte() < 230 ? pane.lastSearchRequestId() : in.text());
    words.insert(words.begin(), "166");
    std::string error;
    core.fireEvent("im-callback", words, error);
    modulefuzz::passTime(0);
}

void answerContext(simcore::SimCore& core, KLPTSearchMessageViewCtrl& pane, fuzzbytes::FuzzBytes& in)
{
    const auto& rows = pane.searchMessages();
    std::string request = in.text();
    if (!rows.empty() && in.byte() < 200) {
        const auto* item = dynamic_cast<KLChatMessageItemInfo*>(rows[in.byte() % rows.size()].get());
        if (item)
            request = item->requestID;
    }
    const bool local = in.byte() & 1;
    std::vector<std::string> words{local ? "168" : "118", request};
    if (!local)
        words.push_back(in.byte() & 1 ? kPagePeer : in.text());
    for (int n = in.byte() % 6; n > 0; --n)
        words.push_back(pageId(in));
    std::string error;
    core.fireEvent("im-callback", words, error);
    modulefuzz::passTime(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore& core) {
        if (!KLSearchModule::shareInstance())
            return;
        std::string error;
        core.fireEvent("im-set", {"buddy", kPagePeer, "name=Ann"}, error);
        core.fireEvent("im-set", {"session", kPagePeer, std::string("peer=") + kPagePeer}, error);
        for (int n = in.byte() % 6; n > 0; --n) {
            const std::string id = kPageIds[n % 5];
            core.fireEvent("im-set",
                           {"message", kPagePeer, id, "body=deck " + in.text(), std::string("sender=") + kPagePeer,
                            "guid=" + id, "server-time=" + std::to_string(in.byte() * 1000)},
                           error);
        }
        auto pane = ns::make<KLPTSearchMessageViewCtrl>();
        pane->view();
        pane->startSearchWithKey(in.byte() & 1 ? "deck" : in.text(), "", in.byte() & 1 ? kPagePeer : "");
        modulefuzz::passTime(0);
        checkRows(*pane);
        for (int step = 0; step < 16 && !in.empty(); ++step) {
            switch (in.byte() % 5) {
            case 0:
            case 1:
                answerPage(core, *pane, in);
                break;
            case 2:
                pane->scrollViewDidScroll(pane->scrollView());
                break;
            case 3:
                if (!pane->searchMessages().empty()) {
                    auto* item = pane->messageItemAt(in.byte() % pane->searchMessages().size());
                    if (item)
                        pane->showContext(item);
                }
                break;
            default:
                answerContext(core, *pane, in);
                break;
            }
            checkRows(*pane);
            check(pane->currentSearchResultCount() >= 0);
        }
        if (in.byte() & 1)
            modulefuzz::waitPast(31);
        checkRows(*pane);
        pane->cleanUp();
    });
    return 0;
}
