#pragma once
// KLMessageSearchProtocal and KLMessageSearchCallback: the two halves of a
// message or file search. The requests go out through the first (the
// search module hands them to the message search module unchanged); the
// messaging core's answers come back through the second. A request is
// matched with its answer by the request id it returned. Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ns {
struct Error;
}
class KLChatSearchFileInfo;
class KLChatSearchMessageInfo;
class KLSearchFilter;
class KLSearchResultItem;

class KLMessageSearchProtocal {
public:
    using Items = std::vector<ns::Ref<KLSearchResultItem>>;
    // Runs once per request: (key, the hits as result items, the page's
    // filter, nil) on success, (key, nil, filter, error) on a failure, and
    // (key, nil, nil, error) when the request was refused or timed out.
    using SearchCompletion = std::function<void(const std::string& key, const std::optional<Items>& items,
                                                const ns::Ref<KLSearchFilter>& filter, const ns::Error* error)>;
    // A recent-files query: (its request id, the server's files, a filter
    // whose last_record_time is where the next page starts, nil), or no
    // files and the error.
    using FilesHandler = std::function<void(const std::string& requestKey, const Items& items,
                                            const ns::Ref<KLSearchFilter>& filter, const ns::Error* error)>;

    virtual ~KLMessageSearchProtocal() = default;

    // Each returns the request id, or nil for an empty key or a refusal
    // (a refusal completes at once with the error).
    virtual std::optional<std::string> searchMessagesByKey(const std::string& key, const std::string& sendId,
                                                           const std::string& sessionId, const KLSearchFilter* filter,
                                                           SearchCompletion completion) = 0;
    virtual std::optional<std::string> searchLocalMessagesByKey(const std::string& key, const std::string& sendId,
                                                                const std::string& sessionId,
                                                                SearchCompletion completion) = 0;
    virtual std::optional<std::string> searchFilesByKey(const std::string& key, bool imageOnly,
                                                        const std::string& sendId, const std::string& sessionId,
                                                        SearchCompletion completion) = 0;
    virtual std::optional<std::string> searchLocalFilesByKey(const std::string& key, bool imageOnly,
                                                             const std::string& sendId, const std::string& sessionId,
                                                             SearchCompletion completion) = 0;
    // The session's files the messenger already holds, at once; requestId
    // gets the id of the server query that follows ("" when none).
    virtual Items queryRecentFilesBySessionId(const std::string& sessionId, const std::string& sendId, int64_t count,
                                              bool imageOnly, int64_t timeStamp, std::string* requestId,
                                              FilesHandler completion) = 0;
    // The request's completion is dropped: it never runs.
    virtual void cancelSearchByRequestId(const std::string& requestId) = 0;
};

class KLMessageSearchCallback {
public:
    virtual ~KLMessageSearchCallback() = default;

    virtual void didSearchMessages(uint32_t result, const std::string& requestId,
                                   const std::optional<std::vector<ns::Ref<KLChatSearchMessageInfo>>>& messages,
                                   const ns::Ref<KLSearchFilter>& filter) = 0;
    virtual void didSearchFiles(uint32_t result, const std::string& requestId,
                                const std::optional<std::vector<ns::Ref<KLChatSearchFileInfo>>>& files) = 0;
    virtual void didQueryFiles(int32_t result, const std::string& requestId, const std::vector<std::string>& files,
                               int64_t timeStamp) = 0;
};
