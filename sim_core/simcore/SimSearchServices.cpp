// The simulated search manager and link crawler (SimMessengerServices.h):
// what they record of each request, the recent search terms and the
// preview cache.
#include "simcore/SimMessengerServices.h"

#include "core/SearchMgrUICallBack.h"
#include "core/SearchRecords.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include "ns/RunLoop.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace simcore {

namespace {

using CoreText = Rnx::CStringT<char>;
using ns_im_crawler::LinkMetaInfo_s;

// Going through std::string turns the core's string class into text the recorder can hold.
ns::Value searchText(const CoreText& text)
{
    return ns::Value(std::string(text));
}

// Taking int64_t lets flags, counts and times of smaller widths share one conversion to ns::Value.
ns::Value searchNumber(int64_t value)
{
    return ns::Value(value);
}

ns::Dict recentFields(const ns_kelo_messager::RecentSearchItem_s& item)
{
    return {{"type", searchNumber(item.type)}, {"key", searchText(item.key)}, {"time", searchNumber(item.time)}};
}

// Shared by slots 9 and 10. Only the file search passes true for withImageFlag, so a slot 9 record
// has no imageOnly entry at all, rather than one holding 0.
ns::Dict localFields(const ns_kelo_messager::LocalSearchParam_s& param, bool withImageFlag)
{
    ns::Dict fields{{"key", searchText(param.key)},
                    {"count", searchNumber(param.count)},
                    {"value", searchNumber(param.value)},
                    {"session", searchText(param.sessionId)},
                    {"sender", searchText(param.senderJid)}};
    if (withImageFlag)
        fields["imageOnly"] = searchNumber(param.imageOnly);
    return fields;
}

std::string lowered(std::string text)
{
    // Works byte by byte, so the result keeps the length of the input; answerLocalMessages relies
    // on this when it uses offsets found in the lowered text for the original. The unsigned char
    // parameter keeps bytes above 127 from reaching tolower as negative values, which would be
    // undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The address as slot 5 compares it: lower case, without a trailing "/".
std::string looseAddress(std::string url)
{
    std::transform(url.begin(), url.end(), url.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Strips as many slashes as there are: "A/b//" ends as "a/b", and "/" alone becomes empty. The
    // empty test must come first, since back() on an empty string is undefined.
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

// Pairs a recorded name with a pointer to the member it stands for, so that listing, reading and
// writing the fields all go through one table.
struct LinkField {
    const char* name;
    CoreText LinkMetaInfo_s::*field;
};

// A row added here shows up in linkFieldNames, linkFields and setLinkField at once. The row order
// is the order of linkFieldNames, and setLinkField matches the names exactly, including case.
const LinkField kLinkFields[] = {
    {"url", &LinkMetaInfo_s::url},
    {"site", &LinkMetaInfo_s::siteName},
    {"title", &LinkMetaInfo_s::title},
    {"reserved4", &LinkMetaInfo_s::reserved4},
    {"desc", &LinkMetaInfo_s::desc},
    {"image", &LinkMetaInfo_s::imageUrl},
    {"reserved7", &LinkMetaInfo_s::reserved7},
    {"favicon", &LinkMetaInfo_s::faviconUrl},
    {"image-path", &LinkMetaInfo_s::imagePath},
    {"reserved10", &LinkMetaInfo_s::reserved10},
    {"favicon-path", &LinkMetaInfo_s::faviconPath},
};

} // namespace

// --- Search manager ---------------------------------------------------------------------

bool SimSearchMgr::accept(int slot, CoreText& requestId)
{
    // A request is accepted unless a test has set another answer for its slot. On refusal
    // requestId keeps the caller's value and no number is used up.
    if (!core_.answerFor(kInterface, 0, slot, ns::Value(true)).toBool())
        return false;
    // One counter serves all the slots that come through here, so a file search accepted after a
    // message search gets "sim-search-2" when the first got "sim-search-1".
    lastRequestId_ = "sim-search-" + std::to_string(++requests_);
    requestId = lastRequestId_;
    return true;
}

// Records the request and hands out an id, but computes no hits; of the searches here only
// SearchLocalMessages goes on to answer the sink. Recording comes before accept, so a refused
// request still leaves its record.
bool SimSearchMgr::SearchMessages(const ns_kelo_messager::MessageSearchParam_s& param, CoreText& requestId)
{
    // One entry per filter, in the caller's order; a request without filters is recorded with an
    // empty array.
    ns::Array filters;
    for (const auto& filter : param.sessionFilters)
        filters.emplace_back(ns::Dict{{"kind", searchNumber(filter.kind)},
                                      {"flag", searchNumber(filter.flag)},
                                      {"contact", searchText(filter.contactId)},
                                      {"channel", searchText(filter.channelId)}});
    core_.recorder().recordNamed(kInterface, 0, 2, "SearchMessages",
                                 {ns::Dict{{"key", searchText(param.key)},
                                           {"count", searchNumber(param.count)},
                                           {"value", searchNumber(param.value)},
                                           {"filters", ns::Value(std::move(filters))},
                                           {"sender", searchText(param.senderJid)},
                                           {"searchTime", searchNumber(param.searchTime)},
                                           {"lastRecordTime", searchNumber(param.lastRecordTime)},
                                           {"scope", searchNumber(param.scope)}}});
    return accept(2, requestId);
}

bool SimSearchMgr::SearchLocalMessageContext(CoreText& requestId, const CoreText& sessionId, int64_t timeStamp,
                                             int32_t maxCount)
{
    core_.recorder().recordNamed(kInterface, 0, 3, "SearchLocalMessageContext",
                                 {searchText(sessionId), searchNumber(timeStamp), searchNumber(maxCount)});
    return accept(3, requestId);
}

bool SimSearchMgr::SearchFiles(const ns_kelo_messager::FileSearchParam_s& param, CoreText& requestId)
{
    core_.recorder().recordNamed(kInterface, 0, 6, "SearchFiles",
                                 {ns::Dict{{"channel", searchText(param.channelId)},
                                           {"contact", searchText(param.contactId)},
                                           {"key", searchText(param.key)},
                                           {"count", searchNumber(param.count)},
                                           {"value", searchNumber(param.value)},
                                           {"imageOnly", searchNumber(param.imageOnly)},
                                           {"sessionKind", searchNumber(param.sessionKind)},
                                           {"value2", searchNumber(param.value2)},
                                           {"sender", searchText(param.senderJid)}}});
    return accept(6, requestId);
}

// The hits are computed during the call but delivered on a later run loop pass, so the caller has
// its request id before the callback that carries it arrives.
bool SimSearchMgr::SearchLocalMessages(const ns_kelo_messager::LocalSearchParam_s& param, CoreText& requestId)
{
    core_.recorder().recordNamed(kInterface, 0, 9, "SearchLocalMessages", {localFields(param, false)});
    if (!accept(9, requestId))
        return false;
    answerLocalMessages(param, requestId);
    return true;
}

// Scans the sessions in order for messages whose body contains the key, ignoring ASCII case, and
// gathers the hits of all sessions into one record for a single callback.
void SimSearchMgr::answerLocalMessages(const ns_kelo_messager::LocalSearchParam_s& param, const std::string& requestId)
{
    const std::string needle = lowered(std::string(param.key));
    // An empty key would match at offset 0, and the loop that collects positions would then
    // advance by nothing and never end. The sink hears nothing for such a request.
    if (needle.empty())
        return;
    const std::string onlySession = param.sessionId;
    const std::string onlySender = param.senderJid;
    // A count of zero or less means no limit.
    const size_t limit = param.count > 0 ? size_t(param.count) : SIZE_MAX;
    ns_kelo_messager::MessageSearchRecord_s record;
    for (SimChatSession* session : core_.messenger().sessionsInOrder()) {
        // An empty session id in the request searches each session; the sender filter below works
        // the same way.
        if (!onlySession.empty() && std::string(session->id) != onlySession)
            continue;
        for (const SimMessage* message : session->listedMessages()) {
            // Leaves only the inner loop. Later sessions are still visited, but with the record
            // full they stop at their first message.
            if (record.hits.size() >= limit)
                break;
            const std::string body = message->data.body;
            const std::string sender = message->data.sender;
            if (!onlySender.empty() && sender != onlySender)
                continue;
            const std::string haystack = lowered(body);
            size_t at = haystack.find(needle);
            if (at == std::string::npos)
                continue;
            ns_kelo_messager::MessageSearchResult_s hit;
            // Messages without a guid are reported under their model id, so a hit can still be
            // traced to its message.
            hit.messageId = message->data.guid.empty() ? message->id : message->data.guid;
            hit.sessionId = session->id;
            hit.senderJid = message->data.sender;
            hit.senderName = message->data.senderName;
            hit.sendTime = int64_t(message->data.serverTime);
            hit.key = param.key;
            hit.content = message->data.body;
            // Start and end are byte offsets with the end exclusive, and the search resumes after
            // each match, so matches don't overlap: key "aa" in "aaaa" gives {0, 2} and {2, 4}.
            // They index the original body too, because lowering keeps the length.
            for (; at != std::string::npos; at = haystack.find(needle, at + needle.size()))
                hit.positions.push_back({int32_t(at), int32_t(at + needle.size())});
            record.hits.push_back(std::move(hit));
        }
    }
    // The queued call may run after this manager is gone. The weak pointer tells it so without
    // touching this, which is why it is tested before sink_.
    std::weak_ptr<int> alive = alive_;
    // The record is moved into the call, so it shows the messages as they were at the request. It
    // is sent even without hits, which tells the caller that the search ended empty.
    ns::RunLoop::main().async([this, alive, requestId, record = std::move(record)] {
        if (alive.expired() || !sink_)
            return;
        sink_->OnLocalMessageSearchBack(CoreText(requestId), record);
    });
}

bool SimSearchMgr::SearchLocalFiles(const ns_kelo_messager::LocalSearchParam_s& param, CoreText& requestId)
{
    core_.recorder().recordNamed(kInterface, 0, 10, "SearchLocalFiles", {localFields(param, true)});
    return accept(10, requestId);
}

bool SimSearchMgr::AddRecentSearch(const ns_kelo_messager::RecentSearchItem_s& item)
{
    core_.recorder().recordNamed(kInterface, 0, 12, "AddRecentSearch", {recentFields(item)});
    // A refused add leaves the list as it was, though the request is already recorded.
    if (!core_.answerFor(kInterface, 0, 12, ns::Value(true)).toBool())
        return false;
    // Time is left out of the comparison, so searching a term again moves it to the end with its
    // new time instead of listing it twice: a@1, b@2 plus a@3 becomes b@2, a@3.
    std::erase_if(recentTerms, [&](const auto& term) { return term.type == item.type && term.key == item.key; });
    recentTerms.push_back(item);
    return true;
}

bool SimSearchMgr::GetAllRecentSearch(std::vector<ns_kelo_messager::RecentSearchItem_s>& items)
{
    core_.recorder().recordNamed(kInterface, 0, 13, "GetAllRecentSearch", {});
    // Filled before the answer is looked up, so the caller gets the terms, oldest addition first,
    // even when the slot is set to answer false.
    items = recentTerms;
    return core_.answerFor(kInterface, 0, 13, ns::Value(true)).toBool();
}

bool SimSearchMgr::RemoveRecentSearch(const ns_kelo_messager::RecentSearchItem_s& item)
{
    core_.recorder().recordNamed(kInterface, 0, 14, "RemoveRecentSearch", {recentFields(item)});
    const size_t before = recentTerms.size();
    // Unlike AddRecentSearch, the time must match as well: with a@3 stored, removing a@1 takes
    // nothing out and the model answers false. An answer set for the slot changes only the return
    // value, not the removal.
    std::erase_if(recentTerms, [&](const auto& term) {
        return term.type == item.type && term.key == item.key && term.time == item.time;
    });
    return core_.answerFor(kInterface, 0, 14, ns::Value(recentTerms.size() != before)).toBool();
}

bool SimSearchMgr::RemoveAllRecentSearch()
{
    core_.recorder().recordNamed(kInterface, 0, 15, "RemoveAllRecentSearch", {});
    // The terms are gone whatever the slot answers.
    recentTerms.clear();
    return core_.answerFor(kInterface, 0, 15, ns::Value(true)).toBool();
}

// --- Link crawler ---------------------------------------------------------------------------

const std::vector<std::string>& SimLinkCrawler::linkFieldNames()
{
    // Built on the first call and kept for the rest of the program, so callers may hold on to the
    // returned reference.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const LinkField& field : kLinkFields)
            out.emplace_back(field.name);
        return out;
    }();
    return names;
}

ns::Dict SimLinkCrawler::linkFields(const LinkMetaInfo_s& info)
{
    ns::Dict fields;
    for (const LinkField& field : kLinkFields) {
        // Empty fields are left out: a record with only url and title gives two entries, and an
        // untouched one gives an empty dictionary.
        if (!(info.*field.field).empty())
            fields[field.name] = searchText(info.*field.field);
    }
    return fields;
}

bool SimLinkCrawler::setLinkField(LinkMetaInfo_s& info, const std::string& name, const std::string& value)
{
    // An unknown name returns false and leaves info unchanged; a known one overwrites what the
    // field held.
    for (const LinkField& field : kLinkFields) {
        if (name == field.name) {
            info.*field.field = value;
            return true;
        }
    }
    return false;
}

bool SimLinkCrawler::CrawlLink(const ns_im_crawler::CrawlLinkRequest_s& request, CoreText& requestId)
{
    ns::Array urls;
    for (const CoreText& url : request.urls)
        urls.push_back(searchText(url));
    core_.recorder().record(
        {kInterface, 0, 3, "CrawlLink", {searchText(request.sessionId), searchText(request.messageId), ns::Value(urls)}});
    if (!core_.answerFor(kInterface, 0, 3, ns::Value(true)).toBool())
        return false;
    // The counter is shared with download, so the id after "sim-crawl-1" may be "sim-link-2". A
    // refused request uses no number.
    requestId = "sim-crawl-" + std::to_string(++requests_);
    return true;
}

bool SimLinkCrawler::GetLinkMetaInfo(const CoreText& url, LinkMetaInfo_s& info)
{
    core_.recorder().recordNamed(kInterface, 0, 4, "GetLinkMetaInfo", {searchText(url)});
    // Needs the exact address as it was cached. No set answer is consulted here: the cache alone
    // decides, and a miss leaves info untouched.
    const auto it = cache_.find(url);
    if (it == cache_.end())
        return false;
    info = it->second;
    return true;
}

bool SimLinkCrawler::FuzzyGetLinkMetaInfo(const CoreText& url, LinkMetaInfo_s& info)
{
    core_.recorder().recordNamed(kInterface, 0, 5, "FuzzyGetLinkMetaInfo", {searchText(url)});
    // Both sides are loosened at comparison time because the cache keeps addresses in their stored
    // form, which costs a pass over the whole cache. If two cached addresses loosen to the same
    // text, the first in the cache's own order wins.
    const std::string wanted = looseAddress(url);
    for (const auto& [address, cached] : cache_) {
        if (looseAddress(address) == wanted) {
            info = cached;
            return true;
        }
    }
    return false;
}

bool SimLinkCrawler::SendLinkMetaInfo(const ns_im_crawler::LinkMessageKey_s& key, const std::vector<LinkMetaInfo_s>& links,
                                      const CoreText& sessionId)
{
    // One dictionary per link, in order, without its empty fields. The session id is recorded
    // twice, from the message key and from the separate argument, so a test can see when they
    // differ.
    ns::Array records;
    for (const LinkMetaInfo_s& link : links)
        records.emplace_back(linkFields(link));
    core_.recorder().recordNamed(kInterface, 0, 6, "SendLinkMetaInfo",
                                 {searchText(key.sessionId), searchText(key.messageId), ns::Value(std::move(records)),
                                  searchText(sessionId)});
    return core_.answerFor(kInterface, 0, 6, ns::Value(true)).toBool();
}

bool SimLinkCrawler::download(int slot, const char* name, const LinkMetaInfo_s& info, const CoreText& path,
                              CoreText& requestId)
{
    // The two public methods differ only in slot and name. Nothing is fetched or written to path
    // here; the caller gets just an id.
    core_.recorder().recordNamed(kInterface, 0, slot, name, {ns::Value(linkFields(info)), searchText(path)});
    if (!core_.answerFor(kInterface, 0, slot, ns::Value(true)).toBool())
        return false;
    requestId = "sim-link-" + std::to_string(++requests_);
    return true;
}

bool SimLinkCrawler::DownloadLinkPreviewImage(const LinkMetaInfo_s& info, const CoreText& path, CoreText& requestId)
{
    return download(9, "DownloadLinkPreviewImage", info, path, requestId);
}

bool SimLinkCrawler::DownloadLinkPreviewFavicon(const LinkMetaInfo_s& info, const CoreText& path, CoreText& requestId)
{
    return download(10, "DownloadLinkPreviewFavicon", info, path, requestId);
}

// --- Messenger: the pages around a message ---------------------------------------------------

bool SimMessenger::SearchMessageContext(CoreText& requestId, const CoreText& sessionId, int64_t timeStamp,
                                        int32_t count)
{
    // Numbers its ids from listRequests_, as GetJumpToMessage does, so the two kinds of request
    // share one sequence. Only the id is returned; no page of messages is produced here.
    record(130, "SearchMessageContext", {searchText(sessionId), searchNumber(timeStamp), searchNumber(count)});
    if (!core_.answerFor(kInterface, 0, 130, ns::Value(true)).toBool())
        return false;
    requestId = "sim-ctx-" + std::to_string(++listRequests_);
    return true;
}

bool SimMessenger::GetJumpToMessage(CoreText& requestId, const ns_kelo_messager::JumpToMessageParam_s& param)
{
    record(131, "GetJumpToMessage",
           {ns::Dict{{"direction", searchNumber(param.direction)},
                     {"session", searchText(param.sessionId)},
                     {"timeStamp", searchNumber(param.timeStamp)},
                     {"reserved1", searchNumber(param.reserved1)},
                     {"maxCount", searchNumber(param.maxCount)},
                     {"reserved2", searchNumber(param.reserved2)}}});
    // The request is recorded by now, so a test that sets a refusal still sees its parameters;
    // requestId is then left alone.
    if (!core_.answerFor(kInterface, 0, 131, ns::Value(true)).toBool())
        return false;
    requestId = "sim-jump-" + std::to_string(++listRequests_);
    return true;
}

} // namespace simcore
