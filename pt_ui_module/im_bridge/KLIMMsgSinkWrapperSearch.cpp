// The wrapper's search answers: pages of hits and files to the search
// module, the messages around a hit to their observers and the search
// callback module.
#include "im_bridge/KLIMMsgSinkWrapper.h"

#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "search/KLChatSearchFileInfo.h"
#include "search/KLChatSearchMessageInfo.h"
#include "search/KLPTSearchCallBackModule.h"
#include "search/KLSearchFilter.h"
#include "search/KLSearchModule.h"

#include "KCommonUI/KLUtil.h"
#include "ns/NotificationCenter.h"

namespace {

KLSearchModule* wrapperSearchModule()
{
    // Looked up anew for each answer, and null when the loader or its UI manager is missing; the
    // answer is then dropped.
    KXLoader* loader = KXLoader::sharedInstance();
    KLPTUIMgr* ui = loader ? loader->ptUIMgr() : nullptr;
    return ui ? ui->searchModule() : nullptr;
}

ns::Array contextIds(const std::vector<std::string>& messageIds)
{
    // Keeps the order and any duplicates of the ids, so observers see the same sequence as the
    // callback module.
    ns::Array ids;
    ids.reserve(messageIds.size());
    for (const std::string& id : messageIds)
        ids.emplace_back(id);
    return ids;
}

} // namespace

// The hits stay optional all the way, so the module can tell an absent list from an empty one.
// Result and request id trade places in its call.
void KLIMMsgSinkWrapper::onMessageSearchBackWithRequestID(
    const std::string& requestId, uint32_t result,
    const std::optional<std::vector<ns::Ref<KLChatSearchMessageInfo>>>& messages, const ns::Ref<KLSearchFilter>& filter)
{
    if (KLSearchModule* search = wrapperSearchModule())
        search->didSearchMessages(result, requestId, messages, filter);
}

// Files follow the same path as messages, with the list still optional, but no filter comes with
// them.
void KLIMMsgSinkWrapper::onFileSearchBackWithRequestID(
    const std::string& requestId, uint32_t result, const std::optional<std::vector<ns::Ref<KLChatSearchFileInfo>>>& files)
{
    if (KLSearchModule* search = wrapperSearchModule())
        search->didSearchFiles(result, requestId, files);
}

void KLIMMsgSinkWrapper::onMessageContextBackWithRequestID(const std::string& requestId,
                                                           const std::vector<std::string>& messageIds,
                                                           const std::string& sessionId)
{
    // Held to the end of the method, over both the post and the callback. The request id is not
    // tested here, unlike in the local variant below.
    auto protect = ns::protect(this);
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_MessageContext_back, this,
                                                                 {{"requestID", ns::Value(requestId)},
                                                                  {"sessionID", ns::Value(sessionId)},
                                                                  {"array", ns::Value(contextIds(messageIds))},
                                                                  {"isLocalSearch", ns::Value(false)}});
    // The module gets the ids as the original vector, independent of the array made for the
    // observers, and is told after them.
    if (KLPTSearchCallBackModule* callBacks = KLPTSearchCallBackModule::shareInstance())
        callBacks->onMessageContextBackWithRequestID(requestId, messageIds, sessionId);
}

void KLIMMsgSinkWrapper::onLocalMessageContextBackWithRequestID(const std::string& requestId,
                                                                const std::vector<std::string>& messageIds)
{
    // A local answer without a request id is dropped before either receiver hears of it.
    if (KLUtil::isEmptyString(requestId))
        return;
    auto protect = ns::protect(this);
    // Local answers share the notification name with the others and differ by isLocalSearch. They
    // carry no sessionID entry, so an observer has to check the flag before it relies on one.
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_MessageContext_back, this,
                                                                 {{"requestID", ns::Value(requestId)},
                                                                  {"array", ns::Value(contextIds(messageIds))},
                                                                  {"isLocalSearch", ns::Value(true)}});
    if (KLPTSearchCallBackModule* callBacks = KLPTSearchCallBackModule::shareInstance())
        callBacks->onLocalMessageContextBackWithRequestID(requestId, messageIds);
}
