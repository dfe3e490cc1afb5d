/*
 * Keeps the set of starred messages in two views that change together, a newest-first list across
 * sessions and a record per session, and serves message objects for them. A reload from the
 * messenger fills the set; star and unstar notifications or direct calls then alter it, and each
 * such change posts the count notification. A query hands out what the messenger holds and starts
 * a sync for the rest, filing a request under the sync's id. When the result comes back, that
 * request decides whether it goes to one listener, a waiting page or everyone.
 */
#include "chats/KLChatsStarredMessageMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLIMUserInfo.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "rnx/Logging.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>

namespace {

constexpr const char* kStarredLogSource = "KLChatsStarredMessageMgr";

ns::Value starredEntry(const std::string& sessionId, int64_t time)
{
    return ns::Value(ns::Dict{{KLChatsStarredMessageMgr::kSessionIDKey, ns::Value(sessionId)},
                              {KLChatsStarredMessageMgr::kTimestampKey, ns::Value(time)}});
}

// A time stamp of outside data: a whole number that fits 64 signed bits.
std::optional<int64_t> starredTime(const ns::Value& value)
{
    // Signed values pass as they are, negative ones included. An unsigned one passes up to
    // 9223372036854775807, as a larger one does not fit the cast. Other types give nullopt, and
    // callers skip the entry.
    switch (value.type()) {
    case ns::Value::Type::Int:
        return value.toInt64();
    case ns::Value::Type::UInt:
        if (value.toUInt64() > uint64_t(std::numeric_limits<int64_t>::max()))
            return std::nullopt;
        return int64_t(value.toUInt64());
    default:
        return std::nullopt;
    }
}

} // namespace

KLChatsStarredMessageMgr::KLChatsStarredMessageMgr()
{
    pttrace::record("new KLChatsStarredMessageMgr");
}

KLChatsStarredMessageMgr::~KLChatsStarredMessageMgr()
{
    pttrace::record("delete KLChatsStarredMessageMgr");
    // The observer lambdas capture a bare this, so they must be gone before the object is. Before
    // init nothing is registered.
    if (observing_)
        ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void KLChatsStarredMessageMgr::init()
{
    ns::NotificationCenter& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kIM_ChatsStarMessage, nullptr, [this](const ns::Notification& n) { starMessages(n); });
    center.addObserver(this, kIM_ChatsUnstarMessage, nullptr,
                       [this](const ns::Notification& n) { unstarMessages(n); });
    observing_ = true;
    updateAllStarredMessage();
}

KLChatsStarredMessageMgr* KLChatsStarredMessageMgr::shareInstance()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->starredMesssageMgr() : nullptr;
}

// --- Listeners -----------------------------------------------------------------------------

void KLChatsStarredMessageMgr::addListeningWithTarget(ns::Object* target)
{
    ns::Ref<ns::Object> held = ns::refOf(target);
    // Null, a target without the callback interface and a second registration are ignored, so a
    // listener stands once in the list and hears each broadcast once.
    if (!held || !dynamic_cast<KLChatsStarredMessageCallBack*>(target) || isListening(target))
        return;
    listeners_.push_back(std::move(held));
}

void KLChatsStarredMessageMgr::removeListeningWithTarget(ns::Object* target)
{
    if (!target)
        return;
    // Keeps the listener alive until its records are gone too.
    ns::Ref<ns::Object> leaving = ns::refOf(target);
    std::erase_if(listeners_, [target](const ns::Ref<ns::Object>& l) { return l.get() == target; });
    // With its requests gone, a late result finds no record and is dropped. Broadcast requests
    // have a null target and never match here.
    std::erase_if(requests_, [target](const auto& entry) { return entry.second.target.get() == target; });
}

bool KLChatsStarredMessageMgr::isListening(const ns::Object* target) const
{
    return target && std::any_of(listeners_.begin(), listeners_.end(),
                                 [target](const ns::Ref<ns::Object>& l) { return l.get() == target; });
}

// --- Queries -------------------------------------------------------------------------------

ns::Array KLChatsStarredMessageMgr::allStarredMessageInfo() const
{
    ns::Array entries;
    entries.reserve(list_.size());
    for (const auto& [place, sessionId] : list_)
        entries.push_back(starredEntry(sessionId, place.time));
    return entries;
}

std::optional<std::vector<int64_t>> KLChatsStarredMessageMgr::starredTimesInSession(const std::string& sessionId) const
{
    // A session whose stars were all removed one by one still has a record and gives an empty
    // vector; an unknown session gives nullopt.
    const auto found = sessions_.find(sessionId);
    if (found == sessions_.end())
        return std::nullopt;
    std::vector<int64_t> times;
    times.reserve(found->second.order.size());
    // Sequences grow with every append, so the walk gives insertion order, not time order: 30 and
    // 10 loaded, then 20 starred, come back as 30, 10, 20.
    for (const auto& [sequence, time] : found->second.order)
        times.push_back(time);
    return times;
}

std::optional<KLStarredMessages> KLChatsStarredMessageMgr::requestToGetStarredMessageInSession(
    const std::string& sessionId, ns::Object* target)
{
    const auto found = sessions_.find(sessionId);
    if (!isListening(target) || found == sessions_.end() || found->second.order.empty())
        return std::nullopt;
    KLStarredMessages held;
    std::map<std::string, std::vector<int64_t>> missing;
    for (const auto& [sequence, time] : found->second.order) {
        if (ns::Ref<KLMessageAdapter> message = heldMessage(sessionId, time))
            held.push_back(std::move(message));
        else
            missing[sessionId].push_back(time);
    }
    // A sync that did not start gives an empty id, which record ignores; the caller then has the
    // held messages and gets no later callback.
    if (!missing.empty())
        record(startSync(missing), ns::refOf(target), kActionRequester);
    return held;
}

std::optional<KLStarredMessages> KLChatsStarredMessageMgr::requestToGetAllStarredMessageByInfo(const ns::Dict* anchor,
                                                                                             ns::Object* target,
                                                                                             bool* more)
{
    if (more)
        *more = false;
    if (!isListening(target))
        return std::nullopt;
    // The page starts after the anchor's entry, or at the newest.
    auto start = list_.begin();
    if (anchor) {
        const std::optional<std::string> sessionId = KLIMUserInfo::string(*anchor, kSessionIDKey);
        const std::optional<int64_t> time = starredTime(ns::valueFor(*anchor, kTimestampKey));
        // An anchor that cannot be read, or whose message is no longer starred, gives no page
        // rather than starting over at the newest.
        if (!sessionId || !time)
            return std::nullopt;
        const std::optional<Place> place = firstPlaceOf(*sessionId, *time);
        if (!place)
            return std::nullopt;
        // The place comes from placeIndex_, and find needs that exact time and rank in list_. The
        // two must stay in step: a missing place would give end(), which std::next must not
        // advance.
        start = std::next(list_.find(*place));
    }
    if (start == list_.end())
        return std::nullopt;
    // Says that this page has entries, not that another follows. With 45 entries, anchoring on the
    // last entry of each page gives 20, 20 and 5; the next call starts at the end and returns
    // above with more still false.
    if (more)
        *more = true;
    const bool firstPage = start == list_.begin();

    tempMessages_.clear();
    std::map<std::string, std::vector<int64_t>> missing;
    size_t taken = 0;
    for (auto it = start; it != list_.end() && taken < kPageSize; ++it, ++taken) {
        if (ns::Ref<KLMessageAdapter> message = heldMessage(it->second, it->first.time))
            tempMessages_.push_back(std::move(message));
        else
            missing[it->second].push_back(it->first.time);
    }
    if (missing.empty())
        return tempMessages_;
    // Without a started sync nothing would arrive later, so the held messages are the whole
    // answer, for a later page too.
    const std::string requestId = startSync(missing);
    if (requestId.empty())
        return tempMessages_;
    if (firstPage) {
        record(requestId, ns::refOf(target), kActionRequester);
        return tempMessages_;
    }
    // The request takes its own copy of the held messages, because another page call clears
    // tempMessages_ while this one waits. The nullopt below comes with more set to true, which
    // tells a page on its way from no page at all.
    record(requestId, ns::refOf(target), kActionLaterPage, tempMessages_);
    return std::nullopt;
}

void KLChatsStarredMessageMgr::requestToSyncMessage(const ns::Dict& info, ns::Object* target)
{
    if (!isListening(target))
        return;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // Without a messenger, or when it gives no id, the call ends silently and the listener gets no
    // failure callback.
    const std::optional<std::string> requestId = messenger ? messenger->starMessageSyncWithInfo(info) : std::nullopt;
    if (requestId)
        record(*requestId, ns::refOf(target), kActionRequester);
}

// --- Changes -------------------------------------------------------------------------------

void KLChatsStarredMessageMgr::updateAllStarredMessage()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::optional<ns::Dict> all = messenger ? messenger->getAllStarredSessionMessages() : std::nullopt;
    // The old set goes even when the messenger is absent or answers nothing; the set is then empty
    // and the count change is still posted. Pending requests are left alone.
    sessions_.clear();
    clearList();
    if (all) {
        // Equal times keep the messenger's order: earlier ones get higher ranks.
        int64_t rank = 0;
        for (const auto& [sessionId, times] : *all) {
            if (sessionId.empty() || !times.isArray())
                continue;
            SessionTimes& session = sessions_[sessionId];
            for (const ns::Value& value : times.arrayValue()) {
                const std::optional<int64_t> time = starredTime(value);
                if (!time)
                    continue;
                appendTime(session, *time);
                // Ranks count down from -1 here while new stars count up from 1, so the two ranges
                // never meet. Three loaded entries with time 50 get -1, -2 and -3 and list in that
                // order; a later star at time 50 gets a positive rank and goes ahead of them.
                insertEntry(sessionId, *time, --rank);
            }
        }
    }
    starredMessageCountChanged();
}

void KLChatsStarredMessageMgr::onStarMessageDataUpdate()
{
    pttrace::record("KLChatsStarredMessageMgr.onStarMessageDataUpdate()");
    auto protect = ns::protect(this);
    // The reload must come first, since the broadcast builds its entries from list_.
    updateAllStarredMessage();
    performActionForStarredMessagesUpdate();
}

void KLChatsStarredMessageMgr::unstartMessagesInSession(const std::string& sessionId)
{
    auto protect = ns::protect(this);
    const auto found = sessionId.empty() ? sessions_.end() : sessions_.find(sessionId);
    if (found == sessions_.end() || found->second.order.empty())
        return;
    const ns::Ref<KLMessageSessionAdapter> session = KLNewCommonAPI::chatSessionWithID(sessionId);
    if (!session)
        return;
    // The session's entries in list order.
    std::vector<Place> places;
    // The index is ordered by session id and then time, so the smallest possible time finds the
    // session's first key and the walk stops at the next session. It yields times ascending, say 5
    // then 9, and the sort below turns them into 9, 5.
    for (auto it = placeIndex_.lower_bound({sessionId, std::numeric_limits<int64_t>::min()});
         it != placeIndex_.end() && it->first.first == sessionId; ++it) {
        for (int64_t rank : it->second)
            places.push_back({it->first.second, rank});
    }
    std::sort(places.begin(), places.end(), NewestFirst());
    ns::Array entries;
    for (const Place& place : places) {
        entries.push_back(starredEntry(sessionId, place.time));
        session->unstarMessage(place.time);
    }
    // Listeners hear of them before the lists change.
    performActionForUnstarredMessages(entries);
    // Removal goes by key and by the copied places, not by the iterator found earlier, since a
    // listener may have changed the maps in its callback. eraseEntry tolerates a place already
    // gone.
    sessions_.erase(sessionId);
    for (const Place& place : places)
        eraseEntry(sessionId, place);
    starredMessageCountChanged();
}

bool KLChatsStarredMessageMgr::addDataWithSessionID(const std::string& sessionId, int64_t timeStamp)
{
    // The lookup makes a record for a session seen for the first time. The early return cannot
    // leave a fresh one behind, because a fresh record has no times to match.
    SessionTimes& session = sessions_[sessionId];
    if (session.sequences.count(timeStamp) > 0)
        return false;
    appendTime(session, timeStamp);
    insertEntry(sessionId, timeStamp, ++topRank_);
    starredMessageCountChanged();
    return true;
}

bool KLChatsStarredMessageMgr::removeDataWithSessionID(const std::string& sessionId, int64_t timeStamp)
{
    const auto found = sessions_.find(sessionId);
    if (found == sessions_.end())
        return false;
    SessionTimes& session = found->second;
    const auto [first, last] = session.sequences.equal_range(timeStamp);
    if (first == last)
        return false;
    for (auto it = first; it != last; ++it)
        session.order.erase(it->second);
    session.sequences.erase(first, last);
    // An emptied session keeps its (empty) record.
    if (const std::optional<Place> place = firstPlaceOf(sessionId, timeStamp))
        eraseEntry(sessionId, *place);
    starredMessageCountChanged();
    return true;
}

void KLChatsStarredMessageMgr::onStarMessagesDataSyncBackWithResult(int32_t result, const ns::Array& messages,
                                                                    const std::string& requestId)
{
    pttrace::record("KLChatsStarredMessageMgr.onStarMessagesDataSyncBackWithResult(" + std::to_string(result) + ", " +
                    ns::Value(messages).description() + ", " + requestId + ")");
    auto protect = ns::protect(this);
    // An unknown id is ignored: its listener may have left, or its result was already handled.
    const auto found = requestId.empty() ? requests_.end() : requests_.find(requestId);
    if (found == requests_.end())
        return;
    // The core answers each request once.
    Request request = std::move(found->second);
    // The record leaves the map before any callback runs, so a listener may start a sync or leave
    // from inside one. The moved-out request still holds its target and keeps the listener alive
    // through the call.
    requests_.erase(found);

    auto* requester = dynamic_cast<KLChatsStarredMessageCallBack*>(request.target.get());
    auto* pager = dynamic_cast<KLChatsStarredAllMessageCallBack*>(request.target.get());
    if (result != 0) {
        // Whatever the core sent with a failure is not what was asked for.
        logging::LogMessage(kStarredLogSource, __LINE__, logging::LOG_WARNING)
            << "star-message sync " << requestId << " failed: " << result;
        // A failed sync for a broadcast is logged and no listener is told; the message stays in
        // the starred list.
        if (request.actionType == kActionRequester && requester)
            requester->starredMessagesSyncFailed(requestId, result);
        else if (request.actionType == kActionLaterPage && pager)
            pager->loadMoreStarredMessagesFailed(result);
        return;
    }
    KLStarredMessages fetched = collectSyncedMessages(messages);
    switch (request.actionType) {
    case kActionStarred:
        performActionForStarredMessages(fetched);
        break;
    case kActionRequester:
        if (requester)
            requester->messagesStarred(fetched);
        break;
    case kActionLaterPage:
        // The page's own held messages, whatever other page was asked meanwhile.
        tempMessages_ = std::move(request.heldPage);
        // Fetched messages go to the end, not back into their place by time: a page of 9, 8, 7
        // with 8 missing is delivered as 9, 7, 8.
        tempMessages_.insert(tempMessages_.end(), fetched.begin(), fetched.end());
        if (pager)
            pager->loadMoreStarredMessages(tempMessages_);
        break;
    default:
        break;
    }
}

void KLChatsStarredMessageMgr::starredMessageCountChanged()
{
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_ChatsStarMessageCountChanged, nullptr);
}

// --- Broadcasts ----------------------------------------------------------------------------

void KLChatsStarredMessageMgr::performActionForStarredMessages(const KLStarredMessages& messages)
{
    auto protect = ns::protect(this);
    // The loop runs over a copy, so listeners may join or leave during a callback. One that left
    // is skipped by the check; one that joined waits for the next broadcast.
    for (const ns::Ref<ns::Object>& listener : listenersSnapshot()) {
        if (!isListening(listener.get()))
            continue;
        if (auto* callback = dynamic_cast<KLChatsStarredMessageCallBack*>(listener.get()))
            callback->messagesStarred(messages);
    }
}

void KLChatsStarredMessageMgr::performActionForUnstarredMessages(const ns::Array& entries)
{
    auto protect = ns::protect(this);
    for (const ns::Ref<ns::Object>& listener : listenersSnapshot()) {
        if (!isListening(listener.get()))
            continue;
        if (auto* callback = dynamic_cast<KLChatsStarredMessageCallBack*>(listener.get()))
            callback->messagesUnstarred(entries);
    }
}

void KLChatsStarredMessageMgr::performActionForStarredMessagesUpdate()
{
    auto protect = ns::protect(this);
    const ns::Array all = allStarredMessageInfo();
    for (const ns::Ref<ns::Object>& listener : listenersSnapshot()) {
        if (!isListening(listener.get()))
            continue;
        if (auto* callback = dynamic_cast<KLChatsStarredMessageCallBack*>(listener.get()))
            callback->starredMesagesUpdate(all);
    }
}

// --- Notifications -------------------------------------------------------------------------

void KLChatsStarredMessageMgr::starMessages(const ns::Notification& notification)
{
    auto protect = ns::protect(this);
    const std::optional<std::string> sessionId = KLIMUserInfo::identifier(notification.userInfo(), kSessionIDKey);
    const std::optional<int64_t> time = starredTime(ns::valueFor(notification.userInfo(), kTimestampKey));
    if (!sessionId || !time || !addDataWithSessionID(*sessionId, *time))
        return;
    if (ns::Ref<KLMessageAdapter> message = heldMessage(*sessionId, *time)) {
        performActionForStarredMessages({message});
        return;
    }
    // The request has no target, so its result goes to the listeners registered when it arrives.
    record(startSync({{*sessionId, {*time}}}), nullptr, kActionStarred);
}

void KLChatsStarredMessageMgr::unstarMessages(const ns::Notification& notification)
{
    const std::optional<std::string> sessionId = KLIMUserInfo::identifier(notification.userInfo(), kSessionIDKey);
    const std::optional<int64_t> time = starredTime(ns::valueFor(notification.userInfo(), kTimestampKey));
    // The entry sent on is the notification's own dictionary, with whatever further keys it
    // carries. Unlike in unstartMessagesInSession, the set has already shrunk when listeners hear
    // of it.
    if (sessionId && time && removeDataWithSessionID(*sessionId, *time))
        performActionForUnstarredMessages({ns::Value(notification.userInfo())});
}

// --- The list and its index ----------------------------------------------------------------

void KLChatsStarredMessageMgr::appendTime(SessionTimes& times, int64_t time)
{
    // Numbers are not reused, not even after a reload. Both maps must get the pair: order keeps
    // the sequence, and sequences finds a time without a scan.
    const uint64_t sequence = ++nextSequence_;
    times.order.emplace(sequence, time);
    times.sequences.emplace(time, sequence);
}

void KLChatsStarredMessageMgr::insertEntry(const std::string& sessionId, int64_t time, int64_t rank)
{
    // Callers must pass a fresh rank: with a time and rank already in use, list_ would keep its
    // old entry while the index still took the new one.
    list_.emplace(Place{time, rank}, sessionId);
    placeIndex_[{sessionId, time}].insert(rank);
}

std::optional<KLChatsStarredMessageMgr::Place> KLChatsStarredMessageMgr::firstPlaceOf(const std::string& sessionId,
                                                                                      int64_t time) const
{
    const auto found = placeIndex_.find({sessionId, time});
    if (found == placeIndex_.end() || found->second.empty())
        return std::nullopt;
    // The highest rank comes first among equal times.
    return Place{time, *found->second.rbegin()};
}

void KLChatsStarredMessageMgr::eraseEntry(const std::string& sessionId, const Place& place)
{
    list_.erase(place);
    const auto found = placeIndex_.find({sessionId, place.time});
    if (found == placeIndex_.end())
        return;
    found->second.erase(place.rank);
    if (found->second.empty())
        placeIndex_.erase(found);
}

void KLChatsStarredMessageMgr::clearList()
{
    list_.clear();
    placeIndex_.clear();
}

// --- The messenger -------------------------------------------------------------------------

ns::Ref<KLMessageAdapter> KLChatsStarredMessageMgr::heldMessage(const std::string& sessionId, int64_t time)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger ? messenger->getMessageInSessoin(sessionId, time) : nullptr;
}

std::string KLChatsStarredMessageMgr::startSync(const std::map<std::string, std::vector<int64_t>>& missing)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || missing.empty())
        return std::string();
    ns::Dict info;
    for (const auto& [sessionId, times] : missing) {
        ns::Array values;
        values.reserve(times.size());
        for (int64_t time : times)
            values.emplace_back(time);
        info[sessionId] = ns::Value(std::move(values));
    }
    return messenger->starMessageSyncWithInfo(info).value_or(std::string());
}

void KLChatsStarredMessageMgr::record(const std::string& requestId, ns::Ref<ns::Object> target, int64_t actionType,
                                      KLStarredMessages heldPage)
{
    // A request under an empty id could never be matched, since results with an empty id are
    // dropped, and its target would stay retained.
    if (requestId.empty())
        return;
    requests_[requestId] = Request{std::move(target), actionType, std::move(heldPage)};
}

KLStarredMessages KLChatsStarredMessageMgr::collectSyncedMessages(const ns::Array& results)
{
    KLStarredMessages messages;
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return messages;
    // Malformed entries are skipped one by one, so the rest of the result still counts. Messages
    // come in the result's order, which need not be the list's.
    for (const ns::Value& result : results) {
        if (!result.isDict())
            continue;
        const std::optional<std::string> sessionId = KLIMUserInfo::identifier(result.dictValue(), kSessionIDKey);
        const ns::Value& ids = result[kMessagesKey];
        if (!sessionId || !ids.isArray())
            continue;
        const ns::Ref<KLMessageSessionAdapter> session = messenger->getSessionByID(*sessionId);
        if (!session)
            continue;
        // Ids the session no longer holds are skipped.
        for (const ns::Value& id : ids.arrayValue()) {
            // Syncs ask for messages by time, but results name them by string id, so the lookup
            // goes through the session instead of heldMessage.
            if (!id.isString() || id.stringValue().empty())
                continue;
            if (ns::Ref<KLMessageAdapter> message = session->getMessageByID(id.stringValue()))
                messages.push_back(std::move(message));
        }
    }
    return messages;
}
