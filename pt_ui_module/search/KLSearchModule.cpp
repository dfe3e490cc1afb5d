#include "search/KLSearchModule.h"

#include "frame/KLPTUIMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "channels/KLChannelModule.h"
#include "contacts/KLUserModule.h"
#include "frame/KLCallbackImpl.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "search/KLChatFileItem.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "search/KLChatSearchFileInfo.h"
#include "search/KLChatSearchMessageInfo.h"
#include "search/KLSearchFilter.h"
#include "search/KLSearchResultItem.h"

#include "KCommonUI/KLHostActions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Error.h"
#include "ns/String.h"

#include <utility>

KLSearchModule::KLSearchModule() : fileQueries_(ns::make<KLCallbackImpl>())
{
    pttrace::record("new KLSearchModule");
    // No search window is built yet; the host searches as it will.
    KLHostActions::shared()->setAction(kHostActionSearch,
                                       [this](const std::vector<std::string>& arguments, std::string& error) {
                                           return runHostAction(arguments, error);
                                       });
}

KLSearchModule::~KLSearchModule()
{
    KLHostActions::shared()->removeAction(kHostActionSearch);
    pttrace::record("delete KLSearchModule");
}

void KLSearchModule::cleanUp()
{
    pttrace::record("KLSearchModule.cleanUp");
    messageSearches_.clear();
    fileSearches_.clear();
    hostResults_.clear();
    fileQueries_->cleanUp();
    fileQueryImageOnly_.clear();
}

// --- Message and file searches ---------------------------------------------------------

std::optional<std::string> KLSearchModule::searchMessagesByKey(const std::string& key, const std::string& sendId,
                                                               const std::string& sessionId,
                                                               const KLSearchFilter* filter,
                                                               MessageSearchCompletion completion)
{
    KLMessengerAdapter* messenger = key.empty() ? nullptr : KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    std::string requestId;
    if (!messenger || !messenger->searchMessagesByKey(key, sendId, sessionId, filter, &requestId) || requestId.empty())
        return std::nullopt;
    messageSearches_[requestId] = std::move(completion);
    return requestId;
}

std::optional<std::string> KLSearchModule::searchFilesByKey(const std::string& key, bool imageOnly,
                                                            const std::string& sendId, const std::string& sessionId,
                                                            FileSearchCompletion completion)
{
    KLMessengerAdapter* messenger = key.empty() ? nullptr : KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    std::string requestId;
    if (!messenger || !messenger->searchFilesByKey(key, imageOnly, sendId, sessionId, &requestId) ||
        requestId.empty())
        return std::nullopt;
    fileSearches_[requestId] = std::move(completion);
    return requestId;
}

void KLSearchModule::cancelSearchByRequestId(const std::string& requestId)
{
    messageSearches_.erase(requestId);
    fileSearches_.erase(requestId);
    if (!requestId.empty())
        fileQueries_->removeCallbakByKey(requestId);
    fileQueryImageOnly_.erase(requestId);
}

void KLSearchModule::didSearchMessages(uint32_t result, const std::string& requestId,
                                       const std::optional<std::vector<ns::Ref<KLChatSearchMessageInfo>>>& messages,
                                       const ns::Ref<KLSearchFilter>& filter)
{
    const auto it = messageSearches_.find(requestId);
    if (it == messageSearches_.end())
        return;
    MessageSearchCompletion completion = std::move(it->second);
    messageSearches_.erase(it);
    if (completion)
        completion(result, messages, filter);
}

void KLSearchModule::didSearchFiles(uint32_t result, const std::string& requestId,
                                    const std::optional<std::vector<ns::Ref<KLChatSearchFileInfo>>>& files)
{
    const auto it = fileSearches_.find(requestId);
    if (it == fileSearches_.end())
        return;
    FileSearchCompletion completion = std::move(it->second);
    fileSearches_.erase(it);
    if (completion)
        completion(result, files);
}

bool KLSearchModule::runHostAction(const std::vector<std::string>& arguments, std::string& error)
{
    KLHostActions* host = KLHostActions::shared();
    if (arguments.size() == 1 && arguments[0] == "results") {
        for (const std::string& line : std::exchange(hostResults_, {}))
            host->report(line);
        return true;
    }
    if (arguments.size() < 2 || arguments.size() > 3 || arguments[0] != "messages") {
        error = std::string(kHostActionSearch) + " takes \"messages KEY [SESSION]\" or \"results\"";
        return false;
    }
    const std::string key = arguments[1];
    ns::Weak<KLSearchModule> weakSelf = std::static_pointer_cast<KLSearchModule>(shared_from_this());
    const std::optional<std::string> requestId = searchMessagesByKey(
        key, std::string(), arguments.size() == 3 ? arguments[2] : std::string(), nullptr,
        [weakSelf, key](uint32_t result, const std::optional<std::vector<ns::Ref<KLChatSearchMessageInfo>>>& messages,
                        const ns::Ref<KLSearchFilter>& filter) {
            ns::Ref<KLSearchModule> self = weakSelf.lock();
            if (!self)
                return;
            self->hostResults_.push_back("\"" + key + "\": result " + std::to_string(result) + ", " +
                                         std::to_string(messages ? messages->size() : 0) + " messages, more " +
                                         (filter && filter->has_more ? "yes" : "no"));
            for (const auto& hit : messages.value_or(std::vector<ns::Ref<KLChatSearchMessageInfo>>{}))
                self->hostResults_.push_back(
                    "  " + hit->msgID + " in " + hit->sessionID + ": \"" +
                    ((hit->cutType & KLChatSearchMessageInfo::kCutFront) ? hit->cutPrefix : std::string()) +
                    hit->content + ((hit->cutType & KLChatSearchMessageInfo::kCutEnd) ? hit->cutSuffix : std::string()) +
                    "\"");
        });
    if (!requestId) {
        error = "the search for \"" + key + "\" did not start";
        return false;
    }
    host->report("request " + *requestId);
    return true;
}

std::vector<ns::Ref<KLSearchResultItem>> KLSearchModule::recentChatBuddiesItems() const
{
    std::vector<ns::Ref<KLSearchResultItem>> items;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return items;
    // Least form: the core keeps conversations in the order they were made;
    // the order of last opening joins with the search feature's history.
    for (const auto& session : messenger->getChatSessions()) {
        if (!session || session->isGroup())
            continue;
        if (ns::Ref<KLBuddyAdapter> buddy = session->getSessionBuddy())
            items.push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::Buddy, ns::Value(std::move(buddy))));
    }
    return items;
}

void KLSearchModule::didQueryFiles(int32_t result, const std::string& requestId, const std::vector<std::string>& files,
                                   int64_t timeStamp)
{
    std::string ids;
    for (const std::string& id : files)
        ids += (ids.empty() ? "" : " ") + id;
    pttrace::record("KLSearchModule.didQueryFiles(" + std::to_string(result) + ", " + requestId + ", [" + ids +
                    "], " + std::to_string(timeStamp) + ")");
    if (requestId.empty() || !fileQueries_->hasTableKey(requestId))
        return;
    auto protect = ns::protect(this);
    const bool imageOnly = fileQueryImageOnly_[requestId];
    fileQueryImageOnly_.erase(requestId);
    if (result != 0) {
        const ns::Error failure{kFileSearchErrorDomain, int64_t{result}, KXBundleHelper::localizedString(kSearchFailKey)};
        fileQueries_->callBackByKey(requestId, requestId, nullptr, &failure);
        return;
    }
    ns::Array found;
    if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter()) {
        for (const std::string& id : files) {
            ns::Ref<KLChatFileItem> file = id.empty() ? nullptr : messenger->getFileWithWebFileID(id);
            if (isListedSearchFile(file.get(), imageOnly))
                found.push_back(ns::Value(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::File, ns::Value(file))));
        }
    }
    ns::Ref<KLSearchFilter> filter = KLSearchFilter::searchFilter();
    filter->setLast_record_time(timeStamp);
    fileQueries_->callBackByKey(requestId, requestId, ns::Dict{{"items", found}, {"filter", ns::Value(filter)}}, nullptr);
}

bool KLSearchModule::isListedSearchFile(const KLChatFileItem* file, bool imageOnly)
{
    return file && !file->owner.empty() && file->fileType != KLChatFileItem::kFileTypeRefused &&
           !(imageOnly && file->fileType == KLChatFileItem::kFileTypeIntegration);
}

KLSearchModule* KLSearchModule::shareInstance()
{
    KLPTUIMgr* uiMgr = KLPTUIMgr::UIMgr();
    return uiMgr ? uiMgr->searchModule() : nullptr;
}

KLSearchModule::Items KLSearchModule::queryRecentFilesBySessionId(const std::string& sessionId,
                                                                  const std::string& /*sendId*/, int32_t count,
                                                                  bool imageOnly, int64_t timeStamp,
                                                                  std::string* requestId, FilesHandler completion)
{
    Items items;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return items;
    std::string request;
    const std::optional<std::vector<ns::Ref<KLChatFileItem>>> local =
        messenger->queryFilesBySessionId(sessionId, count, imageOnly, timeStamp, &request);
    for (const auto& file : local.value_or(std::vector<ns::Ref<KLChatFileItem>>{}))
        if (isListedSearchFile(file.get(), imageOnly))
            items.push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::File, ns::Value(file)));
    if (requestId)
        *requestId = request;
    if (request.empty() || !completion)
        return items;
    fileQueryImageOnly_[request] = imageOnly;
    const ns::Error timeout{kFileSearchErrorDomain, 0, KXBundleHelper::localizedString(kSearchFailKey)};
    fileQueries_->addCallBackKey(
        request, request, kSearchTimeout, timeout,
        [completion = std::move(completion)](const std::string& key, const ns::Value& param, const ns::Error* error) {
            Items found;
            ns::Ref<KLSearchFilter> filter;
            if (!error && param.isDict()) {
                for (const ns::Value& item : ns::valueFor(param.dictValue(), "items").arrayValue())
                    if (ns::Ref<KLSearchResultItem> each = item.objectAs<KLSearchResultItem>())
                        found.push_back(each);
                filter = ns::valueFor(param.dictValue(), "filter").objectAs<KLSearchFilter>();
            }
            completion(key, found, filter, error);
        });
    return items;
}

bool KLSearchModule::isFileQueryPending(const std::string& requestId) const
{
    return !requestId.empty() && fileQueries_->callbackCount(requestId) > 0;
}

// --- Local and directory searches of sessions --------------------------------------------------

std::optional<KLSearchModule::Items> KLSearchModule::sortSessionByKeyAndMsgTimeWithItems(const Items& items,
                                                                                        const std::string& key)
{
    std::vector<std::string> ids;
    for (const auto& item : items)
        if (item && !item->resultId().empty())
            ids.push_back(item->resultId());
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (ids.empty() || !messenger)
        return std::nullopt;
    const std::optional<std::vector<std::string>> ordered = messenger->sortSessionsByKeyAndMsgTime(key, ids);
    if (!ordered)
        return std::nullopt;
    KLUserModule* users = KLUserModule::shareInstance();
    KLChannelModule* channels = KLChannelModule::shareInstance();
    Items sorted;
    for (const std::string& id : *ordered) {
        if (ns::Ref<KLBuddyAdapter> buddy = users && !id.empty() ? users->getBuddyByJId(id) : nullptr)
            sorted.push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::Buddy, ns::Value(buddy), key));
        else if (ns::Ref<KLSessionGroupAdapter> channel = channels && !id.empty() ? channels->getChannelById(id, false) : nullptr)
            sorted.push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::Channel, ns::Value(channel), key));
    }
    return sorted;
}

std::optional<KLSearchModule::Items> KLSearchModule::searchCustomSessionsByKey(const std::string& key) const
{
    if (key.empty() || KLNewCommonAPI::chatDisable())
        return std::nullopt;
    static constexpr std::pair<const char*, const char*> kCustomEntries[] = {
        {kContactRequestNameKey, kContactRequestSessionID},
    };
    const std::string wanted = ns::str::lowercase(key);
    Items items;
    for (const auto& [nameKey, sessionId] : kCustomEntries) {
        if (ns::str::lowercase(KXBundleHelper::localizedString(nameKey)).find(wanted) != std::string::npos)
            items.push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::FixedEntry,
                                                         ns::Value(std::string(sessionId)), key));
    }
    return items;
}

std::optional<KLSearchModule::Items>
KLSearchModule::searchLocalBuddiesAndChannelsAndCustomSessionsByKey(const std::string& key) const
{
    if (key.empty())
        return std::nullopt;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    Items found;
    if (messenger) {
        KLUserModule* users = KLUserModule::shareInstance();
        KLChannelModule* channels = KLChannelModule::shareInstance();
        for (const std::string& jid : messenger->searchLocalBuddyByKey(key).value_or(std::vector<std::string>{}))
            if (ns::Ref<KLBuddyAdapter> buddy = users && !jid.empty() ? users->getBuddyByJId(jid) : nullptr)
                found.push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::Buddy, ns::Value(buddy), key));
        for (const std::string& id : messenger->searchLocalChannelByKey(key).value_or(std::vector<std::string>{}))
            if (ns::Ref<KLSessionGroupAdapter> channel = channels && !id.empty() ? channels->getChannelById(id, false) : nullptr)
                found.push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::Channel, ns::Value(channel), key));
    }
    Items list = sortSessionByKeyAndMsgTimeWithItems(found, key).value_or(Items{});
    const Items custom = searchCustomSessionsByKey(key).value_or(Items{});
    if (custom.empty())
        return list;
    const size_t at = list.size() < kCustomEntriesAppendBelow ? list.size() : kCustomEntriesIndex;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), custom.begin(), custom.end());
    return list;
}

void KLSearchModule::searchRemoteBuddy(const std::string& key, RemoteBuddyHandler callBack)
{
    KLUserModule* users = KLUserModule::shareInstance();
    if (key.empty() || !callBack || !users)
        return;
    // A time-out reports the registry's key: the caller hears its own.
    users->searchBuddy(key, [callBack = std::move(callBack), searched = key](const std::string&,
                                                                             const std::vector<std::string>& jids,
                                                                             const ns::Error* error) {
        KLUserModule* owner = KLUserModule::shareInstance();
        if (error || jids.empty() || !owner) {
            callBack(searched, std::nullopt, error);
            return;
        }
        Items items;
        for (const std::string& jid : jids)
            if (ns::Ref<KLBuddyAdapter> buddy = jid.empty() ? nullptr : owner->getBuddyByJId(jid))
                items.push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::Buddy, ns::Value(buddy), searched));
        callBack(searched, items, nullptr);
    });
}
