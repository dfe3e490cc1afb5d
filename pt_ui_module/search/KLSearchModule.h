#pragma once
// KLSearchModule: the search requests, owned by the UI manager (its
// searchModule); cleanUp releases its requests.
//
// So far it issues none; search joins with the search feature. It answers
// the recent one-to-one chats from the messenger's conversations.

#include "ns/Object.h"

#include <cstdint>
#include <string>
#include <vector>

class KLSearchResultItem;

class KLSearchModule : public ns::Object {
public:
    KLSearchModule();
    ~KLSearchModule() override;

    virtual void cleanUp();

    // The server's answer to a file query: completes the pending request.
    // Least form: no file query is pending yet (the file lists join with
    // the search feature); the answer is only traced
    // ("KLSearchModule.didQueryFiles(result, request, ids, time)").
    virtual void didQueryFiles(int32_t result, const std::string& requestId, const std::vector<std::string>& files,
                               int64_t timeStamp);

    // The one-to-one chats with buddies (channels left out), most recently
    // opened first, each as a buddy item; empty without a messenger.
    std::vector<ns::Ref<KLSearchResultItem>> recentChatBuddiesItems() const;
};
