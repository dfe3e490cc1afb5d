#pragma once
// KLSearchModule: the search requests, owned by the UI manager (its
// searchModule); cleanUp releases its requests.
//
// It starts message and file searches and completes them when the core
// answers, and answers the recent one-to-one chats from the messenger's
// conversations.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ns {
struct Error;
}
class KLCallbackImpl;
class KLChatFileItem;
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
    // The UI manager's search module; null without one.
    static KLSearchModule* shareInstance();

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

    // The server's answer to a file query: completes the pending request
    // (traced as "KLSearchModule.didQueryFiles(result, request, ids, time)").
    virtual void didQueryFiles(int32_t result, const std::string& requestId, const std::vector<std::string>& files,
                               int64_t timeStamp);

    // --- Local and directory searches of sessions ------------------------------------------
    // Session id and "LN_" name key of each fixed entry of the search.
    static constexpr const char* kContactRequestSessionID = "ContactRequestSessionID";
    static constexpr const char* kContactRequestNameKey = "LN_Contact_Request_NewIM";
    // Where fixed entries go among at least this many buddies and channels.
    static constexpr size_t kCustomEntriesIndex = 6;
    static constexpr size_t kCustomEntriesAppendBelow = 7;
    static constexpr float kSearchTimeout = 30;
    static constexpr const char* kSearchFailKey = "LN_Error_SearchFail_NewIM";
    static constexpr const char* kFileSearchErrorDomain = "KLFileSearchDomian";
    using Items = std::vector<ns::Ref<KLSearchResultItem>>;

    // New items for the buddies and channels among items, in the
    // messenger's order by key match and last message time; nil for none.
    static std::optional<Items> sortSessionByKeyAndMsgTimeWithItems(const Items& items, const std::string& key);
    // The fixed entries whose name contains the key (case-insensitive);
    // nil for an empty key or while chat is disabled.
    std::optional<Items> searchCustomSessionsByKey(const std::string& key) const;
    // Local buddies and channels for the key, with the fixed entries at the
    // end, or from position 6 when 7 or more precede them; nil for an
    // empty key.
    std::optional<Items> searchLocalBuddiesAndChannelsAndCustomSessionsByKey(const std::string& key) const;
    // The directory search of people: the handler gets the buddies found
    // and no error, or no items and the error (the search's, or nil when
    // it found nobody); without an answer it gets an error after 30 s.
    // Nothing for an empty key or a missing handler.
    using RemoteBuddyHandler =
        std::function<void(const std::string& key, const std::optional<Items>& items, const ns::Error* error)>;
    void searchRemoteBuddy(const std::string& key, RemoteBuddyHandler callBack);

    // --- Recent files of a session ----------------------------------------------------------
    // The session's files in the local store at once (files without an
    // owner, of type 6, and of type 7 when imageOnly, are left out). When
    // the messenger also asked the server, requestId gets that request and
    // the handler runs once with (request, the server's files, a filter
    // with the last record time, nil), or with an error when the server
    // failed or did not answer within 30 s. cancelSearchByRequestId drops
    // the handler.
    using FilesHandler = std::function<void(const std::string& requestKey, const Items& items,
                                            const ns::Ref<KLSearchFilter>& filter, const ns::Error* error)>;
    Items queryRecentFilesBySessionId(const std::string& sessionId, const std::string& sendId, int32_t count,
                                      bool imageOnly, int64_t timeStamp, std::string* requestId,
                                      FilesHandler completion);
    bool isFileQueryPending(const std::string& requestId) const;

    // The one-to-one chats with buddies (channels left out), most recently
    // opened first, each as a buddy item; empty without a messenger.
    std::vector<ns::Ref<KLSearchResultItem>> recentChatBuddiesItems() const;

private:
    static bool isListedSearchFile(const KLChatFileItem* file, bool imageOnly);
    bool runHostAction(const std::vector<std::string>& arguments, std::string& error);

    std::map<std::string, MessageSearchCompletion> messageSearches_;
    std::map<std::string, FileSearchCompletion> fileSearches_;
    // File queries waiting for the server, under their request ids.
    ns::Ref<KLCallbackImpl> fileQueries_;
    std::map<std::string, bool> fileQueryImageOnly_;
    // What the host's searches received, until it asks for them.
    std::vector<std::string> hostResults_;
};
