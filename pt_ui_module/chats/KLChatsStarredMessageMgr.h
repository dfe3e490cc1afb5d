#pragma once
// KLChatsStarredMessageMgr: the user's starred messages for the whole
// main-window module. The UI manager makes one at sign-in (its
// starredMesssageMgr, init right after make) and releases it at sign-out;
// main thread only.
//
// It keeps which messages are starred, known by session id and server time
// only: one list of entries {"sessionID", "timestamp"} newest first (equal
// times: the later star first) and each session's times. Message objects
// come from the messenger; those it does not hold locally are fetched by a
// star-message sync whose result the messenger sink hands back with its
// request id, and the manager routes them to the listener that asked.
//
// Listeners adopt KLChatsStarredMessageCallBack (and, for pages of the
// all-starred list, KLChatsStarredAllMessageCallBack). They are retained
// while registered; one that leaves hears nothing more, not even from the
// syncs it started. Every sync record is dropped when its result arrives;
// a failed sync (non-zero result) tells its requester through the failure
// callbacks and delivers no messages.
//
// The list is kept ordered by (time, star order) with an index from
// (session, time) to its place, so a star, an unstar and a page's anchor
// cost a logarithm of the list's size.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class KLMessageAdapter;
namespace ns {
class Notification;
} // namespace ns

using KLStarredMessages = std::vector<ns::Ref<KLMessageAdapter>>;

// Told what changed in the starred set; adopted by the session information
// panel and by the message views.
class KLChatsStarredMessageCallBack {
public:
    virtual ~KLChatsStarredMessageCallBack() = default;
    // Entries {"sessionID", "timestamp"} that were unstarred.
    virtual void messagesUnstarred(const ns::Array& entries) = 0;
    // The whole list (newest first) after a reload.
    virtual void starredMesagesUpdate(const ns::Array& allEntries) = 0;
    // Messages newly starred, or fetched for a request of this listener.
    virtual void messagesStarred(const KLStarredMessages& messages) = 0;
    // A sync this listener started failed with the core's result code; the
    // messages it was fetching will not come.
    virtual void starredMessagesSyncFailed(const std::string& requestId, int32_t result) = 0;
};

// Paging through every starred message (the all-starred-messages view).
class KLChatsStarredAllMessageCallBack {
public:
    virtual ~KLChatsStarredAllMessageCallBack() = default;
    // A later page whose missing messages were fetched: the held ones first,
    // then the fetched ones.
    virtual void loadMoreStarredMessages(const KLStarredMessages& messages) = 0;
    // Fetching a later page failed with the core's result code; the page
    // will not come.
    virtual void loadMoreStarredMessagesFailed(int32_t result) = 0;
};

class KLChatsStarredMessageMgr : public ns::Object {
public:
    static constexpr size_t kPageSize = 20;
    // Record action types of a pending sync.
    static constexpr int64_t kActionStarred = 0; // a star whose message is not held: broadcast
    static constexpr int64_t kActionLaterPage = 2;
    static constexpr int64_t kActionRequester = 3; // first page, one session, or requestToSyncMessage
    // Entry and notification keys.
    static constexpr const char* kSessionIDKey = "sessionID";
    static constexpr const char* kTimestampKey = "timestamp";
    static constexpr const char* kMessagesKey = "messages";
    static constexpr const char* kIM_ChatsStarMessageCountChanged = "kIM_ChatsStarMessageCountChanged";

    KLChatsStarredMessageMgr();
    ~KLChatsStarredMessageMgr() override;

    // --- Lifecycle ----------------------------------------------------------------------
    // Observes the star and unstar notifications and loads the set (which
    // posts the count change once).
    void init();
    // The UI manager's; null while nobody is signed in.
    static KLChatsStarredMessageMgr* shareInstance();

    // --- Listeners ----------------------------------------------------------------------
    // Appends a listener that adopts KLChatsStarredMessageCallBack unless
    // it is registered already; it is retained until it leaves.
    void addListeningWithTarget(ns::Object* target);
    // Removes it and every pending sync it started.
    void removeListeningWithTarget(ns::Object* target);
    bool isListening(const ns::Object* target) const;

    // --- Queries ------------------------------------------------------------------------
    size_t starredMessageCount() const { return list_.size(); }
    // The list as entries, newest first.
    ns::Array allStarredMessageInfo() const;
    // One session's times in the messenger's order (new stars appended);
    // nullopt when the session has none recorded.
    std::optional<std::vector<int64_t>> starredTimesInSession(const std::string& sessionId) const;
    size_t pendingRequestCount() const { return requests_.size(); }
    // The session's starred messages the messenger holds, in the session's
    // order; the missing ones are fetched and reach the listener by
    // messagesStarred. nullopt for a listener not registered or a session
    // without stars.
    std::optional<KLStarredMessages> requestToGetStarredMessageInSession(const std::string& sessionId,
                                                                         ns::Object* target);
    // A page of at most kPageSize entries after the anchor entry (from the
    // newest without one). more is YES when a page was found. The first page
    // answers the held messages at once (the fetched rest arrives by
    // messagesStarred); a later page with missing messages answers nullopt
    // and arrives whole by loadMoreStarredMessages.
    std::optional<KLStarredMessages> requestToGetAllStarredMessageByInfo(const ns::Dict* anchor, ns::Object* target,
                                                                         bool* more);
    // Session id -> array of times to fetch for a registered listener.
    void requestToSyncMessage(const ns::Dict& info, ns::Object* target);

    // --- Changes ------------------------------------------------------------------------
    // Reloads everything from the messenger and posts the count change.
    void updateAllStarredMessage();
    // The core says the starred set changed: reload, then tell the listeners.
    virtual void onStarMessageDataUpdate();
    // Unstars every starred message of the session in the core, tells the
    // listeners once with all of them, then drops them and posts the count
    // change once.
    void unstartMessagesInSession(const std::string& sessionId);
    // NO when the message is already starred (nothing changes).
    bool addDataWithSessionID(const std::string& sessionId, int64_t timeStamp);
    // NO when it is not starred.
    bool removeDataWithSessionID(const std::string& sessionId, int64_t timeStamp);
    // A sync ended: messages is an array of {"sessionID", "messages": [ids]}.
    virtual void onStarMessagesDataSyncBackWithResult(int32_t result, const ns::Array& messages,
                                                      const std::string& requestId);
    void starredMessageCountChanged();

    // --- Broadcasts to every listener, in registration order ----------------------------
    void performActionForStarredMessages(const KLStarredMessages& messages);
    void performActionForUnstarredMessages(const ns::Array& entries);
    void performActionForStarredMessagesUpdate();

private:
    // A place in the list: newer times first; among equal times the greater
    // rank first (a new star takes a rank above all others).
    struct Place {
        int64_t time = 0;
        int64_t rank = 0;
    };
    struct NewestFirst {
        bool operator()(const Place& a, const Place& b) const
        {
            return a.time != b.time ? a.time > b.time : a.rank > b.rank;
        }
    };
    // One session's times in order, and where each time is in that order.
    struct SessionTimes {
        std::map<uint64_t, int64_t> order;          // sequence -> time
        std::multimap<int64_t, uint64_t> sequences; // time -> sequences
    };
    struct Request {
        ns::Ref<ns::Object> target; // none for a broadcast
        int64_t actionType = kActionRequester;
        KLStarredMessages heldPage; // a later page's held messages
    };
    using EntryKey = std::pair<std::string, int64_t>;

    void starMessages(const ns::Notification& notification);
    void unstarMessages(const ns::Notification& notification);

    void appendTime(SessionTimes& times, int64_t time);
    void insertEntry(const std::string& sessionId, int64_t time, int64_t rank);
    // The list's first entry for the message, if any.
    std::optional<Place> firstPlaceOf(const std::string& sessionId, int64_t time) const;
    void eraseEntry(const std::string& sessionId, const Place& place);
    void clearList();
    // The messenger's held message for the entry; null when not held.
    static ns::Ref<KLMessageAdapter> heldMessage(const std::string& sessionId, int64_t time);
    // Starts a sync; the request id, empty when none started.
    static std::string startSync(const std::map<std::string, std::vector<int64_t>>& missing);
    void record(const std::string& requestId, ns::Ref<ns::Object> target, int64_t actionType,
                KLStarredMessages heldPage = {});
    static KLStarredMessages collectSyncedMessages(const ns::Array& results);
    std::vector<ns::Ref<ns::Object>> listenersSnapshot() const { return listeners_; }

    std::map<Place, std::string, NewestFirst> list_;   // allStarredMessageInfo
    std::map<EntryKey, std::set<int64_t>> placeIndex_; // (session, time) -> ranks in list_
    std::map<std::string, SessionTimes> sessions_;     // allStarredSessionMessages
    std::vector<ns::Ref<ns::Object>> listeners_;       // alltagets
    std::map<std::string, Request> requests_;          // allTargetRequestInfo
    KLStarredMessages tempMessages_;
    int64_t topRank_ = 0;
    uint64_t nextSequence_ = 0;
    bool observing_ = false;
};
