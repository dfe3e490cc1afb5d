#include "search/KLSearchModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "search/KLSearchResultItem.h"

KLSearchModule::KLSearchModule()
{
    pttrace::record("new KLSearchModule");
}

KLSearchModule::~KLSearchModule()
{
    pttrace::record("delete KLSearchModule");
}

void KLSearchModule::cleanUp()
{
    pttrace::record("KLSearchModule.cleanUp");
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
