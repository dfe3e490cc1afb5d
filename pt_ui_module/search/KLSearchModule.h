#pragma once
// KLSearchModule: the search facade of the main-window module, owned by the
// UI manager (its searchModule; shareInstance is null without one). It turns
// keys and session lists into search result items for every surface that
// searches: local searches over buddies, channels and the fixed entries,
// answered at once in the messaging core's key-and-time order; lists
// without a key (local buddies, channel members, recent and starred
// sessions); directory searches of people, answered later through the user
// module's registry (one registration per key, shared by its callers); and
// message and file searches, which go unchanged to the message search
// module, as do the core's answers to them. It keeps no search state of its
// own. cleanUp drops every pending message and file search. Main thread only.

#include "search/KLMessageSearchProtocal.h"

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ns {
struct Error;
}
class KLBuddyAdapter;
class KLMessageSearchModule;
class KLPTSearchCallBackModule;
class KLSearchResultItem;

// The host's way to the message search while no search window is built
// ("module-action search messages KEY [SESSION]" starts one and reports
// its request; "module-action search results" reports the pages that
// came back since, or the search's error).
inline constexpr const char* kHostActionSearch = "search";

class KLSearchModule : public ns::Object, public KLMessageSearchProtocal, public KLMessageSearchCallback {
public:
    using Items = KLMessageSearchProtocal::Items;

    KLSearchModule();
    ~KLSearchModule() override;
    // The UI manager's search module; null without one.
    static KLSearchModule* shareInstance();

    // Drops the pending message and file searches (their completions are
    // never called) and stops their time-out sweep; the module stays usable.
    // The search callback module is cleaned up and released.
    virtual void cleanUp();
    // Made on first use.
    KLMessageSearchModule* messageSearchModule();
    // Made on first read; cleanUp releases it, so the next read makes a
    // fresh one.
    KLPTSearchCallBackModule* searchCallBackModule();

    // --- Message and file searches (handed to the message search module) --------------------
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
    Items queryRecentFilesBySessionId(const std::string& sessionId, const std::string& sendId, int64_t count,
                                      bool imageOnly, int64_t timeStamp, std::string* requestId,
                                      FilesHandler completion) override;
    void cancelSearchByRequestId(const std::string& requestId) override;
    bool isFileQueryPending(const std::string& requestId) const;
    // The core's answers.
    void didSearchMessages(uint32_t result, const std::string& requestId,
                           const std::optional<std::vector<ns::Ref<KLChatSearchMessageInfo>>>& messages,
                           const ns::Ref<KLSearchFilter>& filter) override;
    void didSearchFiles(uint32_t result, const std::string& requestId,
                        const std::optional<std::vector<ns::Ref<KLChatSearchFileInfo>>>& files) override;
    // Traced as "KLSearchModule.didQueryFiles(result, request, ids, time)".
    void didQueryFiles(int32_t result, const std::string& requestId, const std::vector<std::string>& files,
                       int64_t timeStamp) override;

    // --- Constants ---------------------------------------------------------------------------
    // Session id and "LN_" name key of each fixed entry of the search.
    static constexpr const char* kContactRequestSessionID = "ContactRequestSessionID";
    static constexpr const char* kContactRequestNameKey = "LN_Contact_Request_NewIM";
    // Where fixed entries go among at least this many buddies and channels.
    static constexpr size_t kCustomEntriesIndex = 6;
    static constexpr size_t kCustomEntriesAppendBelow = 7;
    // Filter bits of searchLocalBuddiesAndChannelsByKey.
    static constexpr int64_t kFilterRoomContacts = 1;
    static constexpr int64_t kFilterE2E = 2;
    // The score of an item that is neither a buddy nor a channel.
    static constexpr int64_t kNoMatchScore = 9999;

    // --- Lists without a key -------------------------------------------------------------------
    // Local buddies with a name, sorted by name; nil when there are none.
    std::optional<Items> localBuddies() const;
    // The first count of localBuddies.
    std::optional<Items> localBuddiesWithLimit(int64_t count) const;
    // The channel's members with a name, sorted by name; nil for an unknown
    // channel or one without members.
    std::optional<Items> channelMembersByChannelId(const std::string& channelId) const;
    // The last-opened sessions, then the starred ones that have a last
    // message, newest last message first; equal times keep that order and
    // sessions without a last message go last.
    std::vector<std::string> getLastOpenSessionId() const;
    Items recentChatSessionItems() const;
    Items recentChatSessionItemsWithoutE2e() const;
    // The one-to-one sessions of recentChatSessionItems (channels left out).
    Items recentChatBuddiesItems() const;
    // The starred sessions by name, then the other recent ones by recency.
    Items recentChatAndStarredSessionItems() const;
    // My own buddy record as an item without a key; null before sign-in.
    ns::Ref<KLSearchResultItem> mySelfBuddyItem() const;

    // --- Local searches by key (nil for an empty key) -------------------------------------------
    std::optional<Items> searchLocalBuddiesByKey(const std::string& key) const;
    // With containMySelf, me too when my name contains the key; once only.
    std::optional<Items> searchLocalBuddiesByKey(const std::string& key, bool containMySelf) const;
    std::optional<Items> searchLocalBuddiesAndChannelsByKey(const std::string& key) const;
    // filter: kFilterRoomContacts leaves out room contacts, kFilterE2E the
    // buddies and channels whose session is end-to-end encrypted.
    std::optional<Items> searchLocalBuddiesAndChannelsByKey(const std::string& key, int64_t filter) const;
    std::optional<Items> searchLocalBuddiesAndChannelsWithoutE2eByKey(const std::string& key) const;
    // The fixed entries whose name contains the key (case-insensitive);
    // nil for an empty key or while chat is disabled.
    std::optional<Items> searchCustomSessionsByKey(const std::string& key) const;
    // Local buddies and channels for the key, with the fixed entries at the
    // end, or from position 6 when 7 or more precede them.
    std::optional<Items> searchLocalBuddiesAndChannelsAndCustomSessionsByKey(const std::string& key) const;
    // The channel's members (refreshed from the core) whose name contains
    // the key, sorted by name; nil for an empty channel id or no members.
    std::optional<Items> searchChannelMembersByKey(const std::string& key, const std::string& channelId) const;

    // --- The directory --------------------------------------------------------------------------
    // The handler gets (key, the buddies found, nil), or (key, nil, the
    // error or nil when the search found nobody); without an answer it gets
    // the time-out error after 30 s, also with the key it asked for.
    // Nothing for an empty key or a missing handler.
    using RemoteBuddyHandler =
        std::function<void(const std::string& key, const std::optional<Items>& items, const ns::Error* error)>;
    void searchRemoteBuddy(const std::string& key, RemoteBuddyHandler callBack);
    // The same through the core's second directory search call.
    void searchRemoteBuddy_V2(const std::string& key, RemoteBuddyHandler callBack);
    // Every caller waiting for the key hears nothing more.
    void cancelSearchRemoteBuddyByKey(const std::string& key);

    // --- Class methods and item builders ---------------------------------------------------------
    // Name, id and score of an item's buddy or channel ("", "", 9999 for
    // anything else).
    static std::string getResultItemName(const KLSearchResultItem* item);
    static std::string getResultItemId(const KLSearchResultItem* item);
    static int64_t getResultItemScore(const KLSearchResultItem* item);
    // In place, by name, ignoring case (stable).
    static void sortSearchResultItemsByName(Items& items);
    // New items for the buddies and channels among items, in the
    // messenger's order by key match and last message time; nil for none.
    static std::optional<Items> sortSessionByKeyAndMsgTimeWithItems(const Items& items, const std::string& key);
    static std::optional<Items> sortSessionByKeyAndMsgTimeWithSessionIds(const std::vector<std::string>& ids,
                                                                         const std::string& key);
    // Whether the buddy's name contains the key, ignoring case.
    static bool match(const std::string& key, const ns::Object* buddy);
    static bool matchJid(const std::string& key, const std::string& jid);
    // Items for session ids, in order, without a key; nil for no ids.
    static std::optional<Items> getResultItemsBySessionIds(const std::vector<std::string>& ids, bool filterE2E,
                                                           bool filterChannel);
    static Items getResultItemsByBuddyIds(const std::vector<std::string>& jids, const std::string& searchKey);
    Items getResultItemsByChannelIds(const std::vector<std::string>& ids, const std::string& searchKey) const;
    static std::optional<Items> getResultItemsByBuddies(const std::vector<ns::Ref<KLBuddyAdapter>>& buddies);

private:
    void startRemoteSearch(const std::string& key, RemoteBuddyHandler callBack, bool secondCall);
    bool runHostAction(const std::vector<std::string>& arguments, std::string& error);

    ns::Ref<KLMessageSearchModule> messageSearchModule_;
    ns::Ref<KLPTSearchCallBackModule> searchCallBackModule_;
    // What the host's searches received, until it asks for them.
    std::vector<std::string> hostResults_;
};
