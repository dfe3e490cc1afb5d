// The messenger adapter's searches: recent search terms, server and local
// searches of messages and files, the messages around a hit and the page
// around a jump target. Conventions as in KLMessengerAdapter.h.
#include "adapters/KLMessengerAdapter.h"

#include "im_bridge/KLMessageSessionAdapter.h"
#include "search/KLRecentSearchItem.h"
#include "search/KLSearchFilter.h"

#include "core/IKeloMessenger.h"
#include "core/ISearchMgr.h"
#include "core/SearchRecords.h"
#include "rnx/Time.h"

#include <algorithm>
#include <limits>

namespace {

using CoreString = Rnx::CStringT<char>;
using ns_kelo_messager::RecentSearchItem_s;

CoreString searchCoreText(const std::string& text)
{
    return KXAppAdapterBase::toCoreString(text);
}

// Common last step of the searches: hands the core's request id to the caller and passes the
// answer through. The id is written even when the answer is false, so a caller must go by the
// return value and not by whether the string was filled. A null out drops the id. A search that is
// turned away before it reaches the core does not get here and leaves the caller's string as it
// was.
bool storeSearchRequest(bool answer, const CoreString& requestId, std::string* out)
{
    if (out)
        *out = KXAppAdapterBase::fromCoreString(requestId);
    return answer;
}

// A 64-bit count as the core's 32-bit one.
int32_t searchCount(int64_t count)
{
    // Both ends are clamped before the narrowing cast, which could otherwise lose the high bits:
    // -5 becomes 0, and 4294967297 becomes 2147483647 instead of 1.
    return int32_t(std::clamp<int64_t>(count, 0, std::numeric_limits<int32_t>::max()));
}

// Whether the conversation of that id is a channel or group chat; an id
// the messenger does not know counts as a one-to-one chat.
bool isGroupConversation(KLMessengerAdapter& messenger, const std::string& sessionId)
{
    ns::Ref<KLMessageSessionAdapter> session = messenger.getSessionByID(sessionId);
    return session && session->isGroup();
}

// Carries over type, key and time, the same three fields that getAllRecentSearch copies out, so
// that an item from that list can be handed back to the core for removal.
RecentSearchItem_s recentRecord(const KLRecentSearchItem& item)
{
    RecentSearchItem_s record;
    record.type = uint32_t(item.type);
    record.key = searchCoreText(item.key);
    record.time = item.time;
    return record;
}

} // namespace

// --- Recent search terms -----------------------------------------------------------------

bool KLMessengerAdapter::addRecentSearch(const std::string& key, uint32_t type)
{
    // Type 0 is refused just like an empty key, before the search manager is asked for.
    if (key.empty() || type == 0)
        return false;
    ISearchMgr* search = getSearchMgr();
    if (!search)
        return false;
    RecentSearchItem_s item;
    item.type = type;
    item.key = searchCoreText(key);
    // The entry is stamped with the moment of this call; the caller has no say in the time.
    item.time = int64_t(Rnx::Time::Now().ToTimeT());
    return search->AddRecentSearch(item);
}

// No value covers three cases alike: no search manager, a failed read and an empty history. A list
// that is returned therefore holds at least one item.
std::optional<std::vector<ns::Ref<KLRecentSearchItem>>> KLMessengerAdapter::getAllRecentSearch()
{
    ISearchMgr* search = getSearchMgr();
    std::vector<RecentSearchItem_s> records;
    if (!search || !search->GetAllRecentSearch(records) || records.empty())
        return std::nullopt;
    // The core keeps them oldest first; the list shows the newest first.
    std::vector<ns::Ref<KLRecentSearchItem>> items;
    items.reserve(records.size());
    // Walking backwards does the reversal: records A, B, C come out as C, B, A. Nothing is sorted
    // by time, so the result is only as well ordered as the core's own list.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        auto item = ns::make<KLRecentSearchItem>();
        item->type = it->type;
        item->key = fromCoreString(it->key);
        item->time = it->time;
        items.push_back(std::move(item));
    }
    return items;
}

bool KLMessengerAdapter::removeRecentSearch(const KLRecentSearchItem* item)
{
    // A null item leads to a null manager, so the dereference in the next statement is reached
    // only with a real item.
    ISearchMgr* search = item ? getSearchMgr() : nullptr;
    return search && search->RemoveRecentSearch(recentRecord(*item));
}

bool KLMessengerAdapter::removeAllRecentSearch()
{
    ISearchMgr* search = getSearchMgr();
    return search && search->RemoveAllRecentSearch();
}

// --- Searches ---------------------------------------------------------------------------------

bool KLMessengerAdapter::searchMessagesByKey(const std::string& key, const std::string& sendId,
                                             const std::string& sessionId, const KLSearchFilter* filter,
                                             std::string* requestId)
{
    // An empty key yields a null manager, so one check below serves both refusals.
    ISearchMgr* search = key.empty() ? nullptr : getSearchMgr();
    if (!search)
        return false;
    ns_kelo_messager::MessageSearchParam_s param;
    param.key = searchCoreText(key);
    // The count that applies when there is no filter; a filter replaces it with kPagedSearchCount
    // below, together with its times and scope.
    param.count = kServerMessageSearchCount;
    if (filter) {
        param.searchTime = filter->search_time;
        param.lastRecordTime = filter->last_record_time;
        param.scope = filter->scope;
        param.count = kPagedSearchCount;
    }
    // An empty sessionId adds no session filter at all. A given one adds a single filter, in which
    // only the id field that fits the conversation's kind is set.
    if (!sessionId.empty()) {
        ns_kelo_messager::SearchSessionFilter_s only;
        if (isGroupConversation(*this, sessionId)) {
            // A group goes into channelId with kind 1 and flag 0, a one-to-one chat into contactId
            // with kind 2 and flag 1. Kind, flag and id field belong together and must be changed
            // together.
            only.kind = 1;
            only.flag = 0;
            only.channelId = searchCoreText(sessionId);
        } else {
            only.kind = 2;
            only.flag = 1;
            only.contactId = searchCoreText(sessionId);
        }
        param.sessionFilters.push_back(std::move(only));
    }
    if (!sendId.empty())
        param.senderJid = searchCoreText(sendId);
    CoreString request;
    // No hits come back from this call, only the core's answer and the request id it fills in.
    const bool answer = search->SearchMessages(param, request);
    return storeSearchRequest(answer, request, requestId);
}

bool KLMessengerAdapter::searchFilesByKey(const std::string& key, bool imageOnly, const std::string& sendId,
                                          const std::string& sessionId, std::string* requestId)
{
    // An empty key is not refused here, unlike in the other searches by key: it reaches the core
    // as an empty string.
    ISearchMgr* search = getSearchMgr();
    if (!search)
        return false;
    ns_kelo_messager::FileSearchParam_s param;
    param.key = searchCoreText(key);
    param.count = kPagedSearchCount;
    param.imageOnly = imageOnly ? 1 : 0;
    if (!sessionId.empty()) {
        // The numbers differ from those in searchMessagesByKey: here a group is 0 and a one-to-one
        // chat is 1, set directly in the parameter record, while the message search uses 1 and 2
        // in a separate filter record. They cannot be exchanged.
        if (isGroupConversation(*this, sessionId)) {
            param.channelId = searchCoreText(sessionId);
            param.sessionKind = 0;
        } else {
            param.contactId = searchCoreText(sessionId);
            param.sessionKind = 1;
        }
    }
    if (!sendId.empty())
        param.senderJid = searchCoreText(sendId);
    CoreString request;
    const bool answer = search->SearchFiles(param, request);
    return storeSearchRequest(answer, request, requestId);
}

bool KLMessengerAdapter::searchLocalMessagesByKey(const std::string& key, const std::string& sendId,
                                                  const std::string& sessionId, std::string* requestId)
{
    ISearchMgr* search = key.empty() ? nullptr : getSearchMgr();
    if (!search)
        return false;
    ns_kelo_messager::LocalSearchParam_s param;
    param.key = searchCoreText(key);
    param.count = kPagedSearchCount;
    // The local record has one sessionId field for both kinds of conversation, so no look-up of
    // the session is needed. An empty session or sender id is passed on as an empty string instead
    // of being left out.
    param.sessionId = searchCoreText(sessionId);
    param.senderJid = searchCoreText(sendId);
    CoreString request;
    const bool answer = search->SearchLocalMessages(param, request);
    return storeSearchRequest(answer, request, requestId);
}

bool KLMessengerAdapter::searchLocalFilesByKey(const std::string& key, bool imageOnly, const std::string& sendId,
                                               const std::string& sessionId, std::string* requestId)
{
    ISearchMgr* search = key.empty() ? nullptr : getSearchMgr();
    if (!search)
        return false;
    // The same record type as in the local message search; imageOnly is the one field that is set
    // here and not there.
    ns_kelo_messager::LocalSearchParam_s param;
    param.key = searchCoreText(key);
    param.count = kPagedSearchCount;
    param.sessionId = searchCoreText(sessionId);
    param.senderJid = searchCoreText(sendId);
    param.imageOnly = imageOnly ? 1 : 0;
    CoreString request;
    const bool answer = search->SearchLocalFiles(param, request);
    return storeSearchRequest(answer, request, requestId);
}

// --- Around a message ------------------------------------------------------------------------

bool KLMessengerAdapter::searchLocalMessageContextWith(const std::string& sessionId, std::string* requestId,
                                                       int64_t timeStamp, int64_t maxNumber)
{
    // The conversation is required here, whereas the searches by key accept an empty sessionId.
    ISearchMgr* search = sessionId.empty() ? nullptr : getSearchMgr();
    if (!search)
        return false;
    CoreString request;
    const bool answer =
        search->SearchLocalMessageContext(request, searchCoreText(sessionId), timeStamp, searchCount(maxNumber));
    return storeSearchRequest(answer, request, requestId);
}

bool KLMessengerAdapter::searchMessageContextWith(const std::string& sessionId, std::string* requestId,
                                                  int64_t timeStamp, int64_t maxNumber)
{
    // This request goes to the messenger itself, while its local counterpart above goes to the
    // search manager. The check of the id and the clamping of the count are the same in both.
    IKeloMessenger* messenger = sessionId.empty() ? nullptr : getMessenger();
    if (!messenger)
        return false;
    // The caller's count is asked for: a fixed count would hand a view
    // asking for a page more or fewer messages than it laid out.
    CoreString request;
    const bool answer =
        messenger->SearchMessageContext(request, searchCoreText(sessionId), timeStamp, searchCount(maxNumber));
    return storeSearchRequest(answer, request, requestId);
}

bool KLMessengerAdapter::getJumpToMessageWithInfo(const ns::Dict* info, std::string* requestId)
{
    IKeloMessenger* messenger = info ? getMessenger() : nullptr;
    if (!messenger)
        return false;
    // Gives a pointer to the entry's value, or null for an absent key, so that a missing entry and
    // one of the wrong type can both be caught below. The pointers lead into the caller's
    // dictionary, which is not changed here.
    const auto value = [info](const char* key) -> const ns::Value* {
        const auto it = info->find(key);
        return it == info->end() ? nullptr : &it->second;
    };
    const ns::Value* session = value("sessionID");
    const ns::Value* timeStamp = value("timeStamp");
    const ns::Value* maxCount = value("maxCount");
    const ns::Value* isBack = value("isBack");
    // All four entries are required and checked before a record is built: the session id as a
    // non-empty string, the others, isBack included, as numbers. Each null test stands before the
    // type test on the same pointer, and that order is what keeps a missing key from being
    // dereferenced.
    if (!session || !session->isString() || session->stringValue().empty() || !timeStamp ||
        !timeStamp->isNumber() || !maxCount || !maxCount->isNumber() || !isBack || !isBack->isNumber())
        return false;
    ns_kelo_messager::JumpToMessageParam_s param;
    // The direction is 3 when isBack is true and 2 when it is false.
    param.direction = isBack->toBool() ? 3 : 2;
    param.sessionId = searchCoreText(session->stringValue());
    param.timeStamp = timeStamp->toInt64();
    param.maxCount = int32_t(maxCount->toInt64());
    CoreString request;
    const bool answer = messenger->GetJumpToMessage(request, param);
    return storeSearchRequest(answer, request, requestId);
}
