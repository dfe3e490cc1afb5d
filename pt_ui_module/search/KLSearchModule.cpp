#include "search/KLSearchModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "search/KLChatSearchFileInfo.h"
#include "search/KLChatSearchMessageInfo.h"
#include "search/KLSearchFilter.h"
#include "search/KLSearchResultItem.h"

#include "KCommonUI/KLHostActions.h"

#include <utility>

KLSearchModule::KLSearchModule()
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
            items.push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::Buddy, std::move(buddy)));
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
}
