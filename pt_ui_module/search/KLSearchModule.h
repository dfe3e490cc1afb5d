#pragma once
// KLSearchModule: the search requests, owned by the UI manager (its
// searchModule); cleanUp releases its requests.
//
// So far it issues none; search joins with the search feature. It answers
// the recent one-to-one chats from the messenger's conversations.

#include "ns/Object.h"

#include <vector>

class KLSearchResultItem;

class KLSearchModule : public ns::Object {
public:
    KLSearchModule();
    ~KLSearchModule() override;

    virtual void cleanUp();

    // The one-to-one chats with buddies (channels left out), most recently
    // opened first, each as a buddy item; empty without a messenger.
    std::vector<ns::Ref<KLSearchResultItem>> recentChatBuddiesItems() const;
};
