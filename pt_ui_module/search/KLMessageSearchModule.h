#pragma once
// KLMessageSearchModule: runs the message and file searches of the search
// module (which owns it and hands it every request and every answer of the
// messaging core unchanged). Each request asks the messenger adapter and
// keeps its completion under the request id the core named; the core's
// answer completes it once, as result items (messages type 4, files type 5).
// A request the core refused completes at once with an error; one that has
// waited 30 seconds or more completes with the same error when the
// once-a-second sweep finds it. cleanUp drops every completion uncalled and
// stops the sweep. Main thread only.

#include "search/KLMessageSearchProtocal.h"

#include "ns/Object.h"

#include <map>

namespace ns {
class Timer;
}
class KLChatFileItem;

class KLMessageSearchModule : public ns::Object, public KLMessageSearchProtocal, public KLMessageSearchCallback {
public:
    static constexpr const char* kErrorDomain = "KLMessageSearchDomian";
    static constexpr const char* kSearchFailKey = "LN_Error_SearchFail_NewIM";
    static constexpr double kSearchTimeout = 30;
    static constexpr double kTimeoutCheckInterval = 1;

    KLMessageSearchModule() = default;
    ~KLMessageSearchModule() override;

    // --- Requests (KLMessageSearchProtocal) ---------------------------------------------------
    std::optional<std::string> searchMessagesByKey(const std::string& key, const std::string& sendId,
                                                   const std::string& sessionId, const KLSearchFilter* filter,
                                                   SearchCompletion completion) override;
    std::optional<std::string> searchLocalMessagesByKey(const std::string& key, const std::string& sendId,
                                                        const std::string& sessionId,
                                                        SearchCompletion completion) override;
    std::optional<std::string> searchFilesByKey(const std::string& key, bool imageOnly, const std::string& sendId,
                                                const std::string& sessionId, SearchCompletion completion) override;
    std::optional<std::string> searchLocalFilesByKey(const std::string& key, bool imageOnly,
                                                     const std::string& sendId, const std::string& sessionId,
                                                     SearchCompletion completion) override;
    // Files without an owner, of type 6, and of type 7 when imageOnly, are
    // left out of both the local items and the server's answer.
    Items queryRecentFilesBySessionId(const std::string& sessionId, const std::string& sendId, int64_t count,
                                      bool imageOnly, int64_t timeStamp, std::string* requestId,
                                      FilesHandler completion) override;
    void cancelSearchByRequestId(const std::string& requestId) override;

    // --- Answers (KLMessageSearchCallback) -----------------------------------------------------
    // An answer nobody waits for is dropped.
    void didSearchMessages(uint32_t result, const std::string& requestId,
                           const std::optional<std::vector<ns::Ref<KLChatSearchMessageInfo>>>& messages,
                           const ns::Ref<KLSearchFilter>& filter) override;
    void didSearchFiles(uint32_t result, const std::string& requestId,
                        const std::optional<std::vector<ns::Ref<KLChatSearchFileInfo>>>& files) override;
    void didQueryFiles(int32_t result, const std::string& requestId, const std::vector<std::string>& files,
                       int64_t timeStamp) override;

    // --- Lifecycle and queries ------------------------------------------------------------------
    void cleanUp();
    // One sweep: completes every request that has waited kSearchTimeout
    // seconds or more with the time-out error.
    void checkTimeout();
    size_t pendingCount() const { return pending_.size(); }
    bool isPending(const std::string& requestId) const { return pending_.count(requestId) != 0; }
    bool isTimeoutCheckRunning() const { return static_cast<bool>(timer_); }
    static bool isListedSearchFile(const KLChatFileItem* file, bool imageOnly);

private:
    struct Pending {
        std::string key;
        std::string sessionId;
        std::string sendId;
        bool imageOnly = false;
        double started = 0;
        SearchCompletion completion;
        // Set instead of completion for a recent-files query.
        FilesHandler filesHandler;
        // A file search: only a file answer completes it.
        bool files = false;
    };
    std::optional<std::string> keep(bool accepted, const std::string& requestId, Pending pending);
    // The search a message or file answer completes, taken off the list;
    // none when nobody waits for that kind of answer or without a completion.
    // A failed result is answered here, with no items, and gives none too.
    std::optional<Pending> takeAnswered(const std::string& requestId, bool fileAnswer, uint32_t result,
                                        const ns::Ref<KLSearchFilter>& filter);
    static ns::Error searchError(int64_t code);
    void startTimeoutCheck();
    void stopTimeoutCheck();

    std::map<std::string, Pending> pending_;
    ns::Ref<ns::Timer> timer_;
};
