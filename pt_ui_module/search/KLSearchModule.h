#pragma once
// KLSearchModule: the search requests, owned by the UI manager (its
// searchModule); cleanUp releases its requests.
//
// It starts message and file searches and completes them when the core
// answers, and answers the recent one-to-one chats from the messenger's
// conversations.

#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class KLChatSearchFileInfo;
class KLChatSearchMessageInfo;
class KLSearchFilter;
class KLSearchResultItem;

// The host's way to the message search while no search window is built
// ("module-action search messages KEY [SESSION]" starts one and reports
// its request; "module-action search results" reports the pages that
// came back since).
inline constexpr const char* kHostActionSearch = "search";

class KLSearchModule : public ns::Object {
public:
    KLSearchModule();
    ~KLSearchModule() override;

    // Drops the pending searches: their completions are never called.
    virtual void cleanUp();

    // --- Message and file searches ------------------------------------------------
    // A completion gets the core's result (0: found), the hits (nil for a
    // failure or none) and, for messages, the page's paging filter.
    using MessageSearchCompletion =
        std::function<void(uint32_t result, const std::optional<std::vector<ns::Ref<KLChatSearchMessageInfo>>>& messages,
                           const ns::Ref<KLSearchFilter>& filter)>;
    using FileSearchCompletion =
        std::function<void(uint32_t result, const std::optional<std::vector<ns::Ref<KLChatSearchFileInfo>>>& files)>;
    // Starts a server message search (filter: the next page of an earlier
    // one) and keeps the completion under its request id; nil when the key
    // is empty or the core refused (the completion is not called).
    // Least form: the message search module, with its result items and its
    // 30-second time-out, is not built; the facade keeps the completions
    // itself and a search without an answer waits until cleanUp.
    std::optional<std::string> searchMessagesByKey(const std::string& key, const std::string& sendId,
                                                   const std::string& sessionId, const KLSearchFilter* filter,
                                                   MessageSearchCompletion completion);
    std::optional<std::string> searchFilesByKey(const std::string& key, bool imageOnly, const std::string& sendId,
                                                const std::string& sessionId, FileSearchCompletion completion);
    void cancelSearchByRequestId(const std::string& requestId);
    // The core's answers: each completes its pending request once; an
    // answer nobody waits for is dropped.
    virtual void didSearchMessages(uint32_t result, const std::string& requestId,
                                   const std::optional<std::vector<ns::Ref<KLChatSearchMessageInfo>>>& messages,
                                   const ns::Ref<KLSearchFilter>& filter);
    virtual void didSearchFiles(uint32_t result, const std::string& requestId,
                                const std::optional<std::vector<ns::Ref<KLChatSearchFileInfo>>>& files);
    size_t pendingSearchCount() const { return messageSearches_.size() + fileSearches_.size(); }

    // The server's answer to a file query: completes the pending request.
    // Least form: no file query is pending yet (the file lists join with
    // the search feature); the answer is only traced
    // ("KLSearchModule.didQueryFiles(result, request, ids, time)").
    virtual void didQueryFiles(int32_t result, const std::string& requestId, const std::vector<std::string>& files,
                               int64_t timeStamp);

    // The one-to-one chats with buddies (channels left out), most recently
    // opened first, each as a buddy item; empty without a messenger.
    std::vector<ns::Ref<KLSearchResultItem>> recentChatBuddiesItems() const;

private:
    bool runHostAction(const std::vector<std::string>& arguments, std::string& error);

    std::map<std::string, MessageSearchCompletion> messageSearches_;
    std::map<std::string, FileSearchCompletion> fileSearches_;
    // What the host's searches received, until it asks for them.
    std::vector<std::string> hostResults_;
};
