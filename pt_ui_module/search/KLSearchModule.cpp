/*
 * Answers searches over contacts, channels, messages and files and turns ids into result items.
 * Local searches collect ids from the messenger, have it put them in order, and then look each one
 * up among contacts and channels, leaving out those without a name. Directory searches go through
 * the user module; message and file searches are passed to a module made on first use, and their
 * answers return with the request's id. Several methods tell an absent list, where there was
 * nothing to search, from an empty one, where nothing matched. A host command also starts message
 * searches and gathers their output in hostResults_.
 */
#include "search/KLSearchModule.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelModule.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "search/KLChatSearchMessageInfo.h"
#include "search/KLMessageSearchModule.h"
#include "search/KLPTSearchCallBackModule.h"
#include "search/KLSearchFilter.h"
#include "search/KLSearchResultItem.h"

#include "KCommonUI/KLHostActions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Error.h"
#include "ns/String.h"
#include "ns/StringSortKey.h"

#include <algorithm>
#include <set>
#include <unordered_set>
#include <utility>

namespace {

using Items = KLSearchModule::Items;

ns::Ref<KLSearchResultItem> buddyItem(ns::Ref<KLBuddyAdapter> buddy, const std::string& key = {})
{
    return ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::Buddy, ns::Value(std::move(buddy)), key);
}

ns::Ref<KLSearchResultItem> channelItem(ns::Ref<KLSessionGroupAdapter> channel, const std::string& key = {})
{
    return ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::Channel, ns::Value(std::move(channel)), key);
}

// Type-2 items for the buddies with a name, sorted by name; nil for none.
std::optional<Items> namedBuddyItems(const std::vector<ns::Ref<KLBuddyAdapter>>& buddies)
{
    // No buddies at all give no value, but buddies that all lack a name give an empty list, so a
    // caller can tell the two apart.
    if (buddies.empty())
        return std::nullopt;
    Items items;
    items.reserve(buddies.size());
    for (const auto& buddy : buddies)
        if (buddy && !buddy->m_screenName.empty())
            items.push_back(buddyItem(buddy));
    KLSearchModule::sortSearchResultItemsByName(items);
    return items;
}

// The session's last message time in seconds since 1970; 0 without one.
double lastMessageTime(KLMessengerAdapter* messenger, const std::string& sessionId)
{
    ns::Ref<KLMessageSessionAdapter> session = messenger->findSessionByID(sessionId);
    ns::Ref<KLMessageAdapter> last = session ? session->getLastMessage() : nullptr;
    // A session that is unknown, has no last message or whose message has no time gives 0, which
    // puts it last in the newest-first order of getLastOpenSessionId.
    return last && last->getTime() ? last->getTime()->timeIntervalSince1970() : 0;
}

} // namespace

KLSearchModule::KLSearchModule()
{
    pttrace::record("new KLSearchModule");
    // No search window is built yet; the host searches as it will.
    KLHostActions::shared()->setAction(kHostActionSearch,
                                       [this](const std::vector<std::string>& arguments, std::string& error) {
                                           return runHostAction(arguments, error);
                                       });
}

KLSearchModule::~KLSearchModule()
{
    // The action captured a plain pointer to this module, so it has to be withdrawn before the
    // members it uses go away.
    KLHostActions::shared()->removeAction(kHostActionSearch);
    if (messageSearchModule_)
        messageSearchModule_->cleanUp();
    if (searchCallBackModule_)
        searchCallBackModule_->cleanUp();
    pttrace::record("delete KLSearchModule");
}

KLSearchModule* KLSearchModule::shareInstance()
{
    KLPTUIMgr* uiMgr = KLPTUIMgr::UIMgr();
    return uiMgr ? uiMgr->searchModule() : nullptr;
}

// The module stays usable afterwards: the callback module is made again when next asked for, and
// the message search module goes on with an empty state. Host lines that have not been fetched yet
// are lost.
void KLSearchModule::cleanUp()
{
    pttrace::record("KLSearchModule.cleanUp");
    // The message search module stays: it is only emptied.
    if (messageSearchModule_)
        messageSearchModule_->cleanUp();
    if (ns::Ref<KLPTSearchCallBackModule> callBacks = std::move(searchCallBackModule_))
        callBacks->cleanUp();
    hostResults_.clear();
}

KLPTSearchCallBackModule* KLSearchModule::searchCallBackModule()
{
    if (!searchCallBackModule_)
        searchCallBackModule_ = ns::make<KLPTSearchCallBackModule>();
    return searchCallBackModule_.get();
}

KLMessageSearchModule* KLSearchModule::messageSearchModule()
{
    if (!messageSearchModule_)
        messageSearchModule_ = ns::make<KLMessageSearchModule>();
    return messageSearchModule_.get();
}

// --- Message and file searches -------------------------------------------------------------------

std::optional<std::string> KLSearchModule::searchMessagesByKey(const std::string& key, const std::string& sendId,
                                                               const std::string& sessionId,
                                                               const KLSearchFilter* filter,
                                                               SearchCompletion completion)
{
    // Returns the request's id, or no value when the search did not start, which is how
    // runHostAction reads it. Hits are delivered through completion. The three searches that
    // follow pass through in the same way.
    return messageSearchModule()->searchMessagesByKey(key, sendId, sessionId, filter, std::move(completion));
}

std::optional<std::string> KLSearchModule::searchLocalMessagesByKey(const std::string& key, const std::string& sendId,
                                                                    const std::string& sessionId,
                                                                    SearchCompletion completion)
{
    return messageSearchModule()->searchLocalMessagesByKey(key, sendId, sessionId, std::move(completion));
}

std::optional<std::string> KLSearchModule::searchFilesByKey(const std::string& key, bool imageOnly,
                                                            const std::string& sendId, const std::string& sessionId,
                                                            SearchCompletion completion)
{
    return messageSearchModule()->searchFilesByKey(key, imageOnly, sendId, sessionId, std::move(completion));
}

std::optional<std::string> KLSearchModule::searchLocalFilesByKey(const std::string& key, bool imageOnly,
                                                                 const std::string& sendId,
                                                                 const std::string& sessionId,
                                                                 SearchCompletion completion)
{
    return messageSearchModule()->searchLocalFilesByKey(key, imageOnly, sendId, sessionId, std::move(completion));
}

KLSearchModule::Items KLSearchModule::queryRecentFilesBySessionId(const std::string& sessionId,
                                                                  const std::string& sendId, int64_t count,
                                                                  bool imageOnly, int64_t timeStamp,
                                                                  std::string* requestId, FilesHandler completion)
{
    return messageSearchModule()->queryRecentFilesBySessionId(sessionId, sendId, count, imageOnly, timeStamp,
                                                              requestId, std::move(completion));
}

void KLSearchModule::cancelSearchByRequestId(const std::string& requestId)
{
    messageSearchModule()->cancelSearchByRequestId(requestId);
}

bool KLSearchModule::isFileQueryPending(const std::string& requestId) const
{
    // Reads the member directly, so asking does not create the message search module. Without one,
    // or for an empty id, nothing is pending.
    return messageSearchModule_ && !requestId.empty() && messageSearchModule_->isPending(requestId);
}

void KLSearchModule::didSearchMessages(uint32_t result, const std::string& requestId,
                                       const std::optional<std::vector<ns::Ref<KLChatSearchMessageInfo>>>& messages,
                                       const ns::Ref<KLSearchFilter>& filter)
{
    messageSearchModule()->didSearchMessages(result, requestId, messages, filter);
}

void KLSearchModule::didSearchFiles(uint32_t result, const std::string& requestId,
                                    const std::optional<std::vector<ns::Ref<KLChatSearchFileInfo>>>& files)
{
    messageSearchModule()->didSearchFiles(result, requestId, files);
}

void KLSearchModule::didQueryFiles(int32_t result, const std::string& requestId, const std::vector<std::string>& files,
                                   int64_t timeStamp)
{
    // Joins the ids with spaces for the trace, with none before the first: ids a and b for request
    // r1, with result 0 and time 5, are recorded as didQueryFiles(0, r1, [a b], 5).
    std::string ids;
    for (const std::string& id : files)
        ids += (ids.empty() ? "" : " ") + id;
    pttrace::record("KLSearchModule.didQueryFiles(" + std::to_string(result) + ", " + requestId + ", [" + ids +
                    "], " + std::to_string(timeStamp) + ")");
    messageSearchModule()->didQueryFiles(result, requestId, files, timeStamp);
}

// Serves two commands: "messages" starts a search and reports its request id, and "results" hands
// over what has been gathered. They are separate because the hits can arrive after the first
// command has returned, through the completion that fills hostResults_.
bool KLSearchModule::runHostAction(const std::vector<std::string>& arguments, std::string& error)
{
    KLHostActions* host = KLHostActions::shared();
    if (arguments.size() == 1 && arguments[0] == "results") {
        // Takes the lines out as it reads them, so a second "results" reports just what arrived in
        // between. With nothing gathered it reports no line and still succeeds.
        for (const std::string& line : std::exchange(hostResults_, {}))
            host->report(line);
        return true;
    }
    if (arguments.size() < 2 || arguments.size() > 3 || arguments[0] != "messages") {
        error = std::string(kHostActionSearch) + " takes \"messages KEY [SESSION]\" or \"results\"";
        return false;
    }
    const std::string key = arguments[1];
    // The answer may come after the module is gone, so the completion holds it weakly.
    // shared_from_this needs an owning reference to exist already, which rules out running this
    // from the constructor.
    ns::Weak<KLSearchModule> weakSelf = std::static_pointer_cast<KLSearchModule>(shared_from_this());
    const std::optional<std::string> requestId = searchMessagesByKey(
        key, std::string(), arguments.size() == 3 ? arguments[2] : std::string(), nullptr,
        [weakSelf](const std::string& searched, const std::optional<Items>& items,
                   const ns::Ref<KLSearchFilter>& filter, const ns::Error* failure) {
            ns::Ref<KLSearchModule> self = weakSelf.lock();
            if (!self)
                return;
            if (failure) {
                self->hostResults_.push_back("\"" + searched + "\": failed (" + std::to_string(failure->code) +
                                             "): " + failure->message);
                return;
            }
            // One summary line goes before the hits, such as "ann": result 0, 2 messages, more
            // yes. An absent list counts as 0 messages, and an absent filter as no more to come.
            self->hostResults_.push_back("\"" + searched + "\": result 0, " +
                                         std::to_string(items ? items->size() : 0) + " messages, more " +
                                         (filter && filter->has_more ? "yes" : "no"));
            for (const auto& item : items.value_or(Items{})) {
                // Items that carry something other than a message are skipped, so fewer lines than
                // the count above may follow.
                const auto hit = item ? item->resultData().objectAs<KLChatSearchMessageInfo>() : nullptr;
                if (!hit)
                    continue;
                // cutType holds bit flags: the prefix is added when the front was cut and the
                // suffix when the end was, so a hit cut at both ends shows both and an uncut one
                // shows just its content.
                self->hostResults_.push_back(
                    "  " + hit->msgID + " in " + hit->sessionID + ": \"" +
                    ((hit->cutType & KLChatSearchMessageInfo::kCutFront) ? hit->cutPrefix : std::string()) +
                    hit->content + ((hit->cutType & KLChatSearchMessageInfo::kCutEnd) ? hit->cutSuffix : std::string()) +
                    "\"");
            }
        });
    if (!requestId) {
        error = "the search for \"" + key + "\" did not start";
        return false;
    }
    host->report("request " + *requestId);
    return true;
}

// --- Lists without a key ----------------------------------------------------------------------------

std::optional<Items> KLSearchModule::localBuddies() const
{
    KLUserModule* users = KLUserModule::shareInstance();
    return users ? namedBuddyItems(users->getLocalBuddies()) : std::nullopt;
}

std::optional<Items> KLSearchModule::localBuddiesWithLimit(int64_t count) const
{
    std::optional<Items> all = localBuddies();
    // Sorting comes before the cut, so the limit keeps the first names in order. A negative count
    // becomes 0 and gives an empty list, not an absent one; a count above the size changes
    // nothing.
    const auto limit = static_cast<uint64_t>(std::max<int64_t>(count, 0));
    if (all && all->size() > limit)
        all->resize(static_cast<size_t>(limit));
    return all;
}

std::optional<Items> KLSearchModule::channelMembersByChannelId(const std::string& channelId) const
{
    KLChannelModule* channels = KLChannelModule::shareInstance();
    // Passes false where searchChannelMembersByKey passes true, so this list is made without
    // asking for a refresh of the members. An empty or unknown id gives no value.
    ns::Ref<KLSessionGroupAdapter> channel = channels && !channelId.empty() ? channels->getChannelById(channelId, false)
                                                                            : nullptr;
    return channel ? namedBuddyItems(channel->getBuddies()) : std::nullopt;
}

std::vector<std::string> KLSearchModule::getLastOpenSessionId() const
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return {};
    std::vector<std::string> ids = messenger->getLastOpenedSessionsID().value_or(std::vector<std::string>{});
    // The opened sessions are all taken; a starred one is added if it is not listed yet and has a
    // last message. An opened session without messages thus stays, at the end of the order, while
    // one that is merely starred does not appear.
    std::unordered_set<std::string> listed(ids.begin(), ids.end());
    for (const std::string& starred : messenger->getAllStarredSession(nullptr).value_or(std::vector<std::string>{})) {
        if (listed.count(starred))
            continue;
        ns::Ref<KLMessageSessionAdapter> session = messenger->findSessionByID(starred);
        if (session && session->getLastMessage()) {
            ids.push_back(starred);
            listed.insert(starred);
        }
    }
    // Each session is asked for its time once. The design's rule (b before
    // a only when a is older) is no strict ordering for equal times: a
    // stable sort newest first keeps them in the order they came.
    std::vector<std::pair<double, std::string>> timed;
    timed.reserve(ids.size());
    // lastMessageTime still sees the id although std::move stands beside it: the move is a mere
    // cast here, and the string is emptied when the pair is built, after both arguments have been
    // evaluated.
    for (std::string& id : ids)
        timed.emplace_back(lastMessageTime(messenger, id), std::move(id));
    // With a time of 100 for a, 300 for b and none for c, the order becomes b, a, c.
    std::stable_sort(timed.begin(), timed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> sorted;
    sorted.reserve(timed.size());
    for (auto& entry : timed)
        sorted.push_back(std::move(entry.second));
    return sorted;
}

KLSearchModule::Items KLSearchModule::recentChatSessionItems() const
{
    // The two flags leave out end-to-end encrypted sessions and channels, in that order; neither
    // is set here. The two methods below differ just in the flag they set, and all three turn an
    // absent list into an empty one.
    return getResultItemsBySessionIds(getLastOpenSessionId(), false, false).value_or(Items{});
}

KLSearchModule::Items KLSearchModule::recentChatSessionItemsWithoutE2e() const
{
    return getResultItemsBySessionIds(getLastOpenSessionId(), true, false).value_or(Items{});
}

KLSearchModule::Items KLSearchModule::recentChatBuddiesItems() const
{
    return getResultItemsBySessionIds(getLastOpenSessionId(), false, true).value_or(Items{});
}

// Starred sessions come first, by name, then the other recent ones, newest first. With x and a
// starred and a recent order of x, m, k, the result is a, x, m, k; x is taken out of the recent
// part so that it is not listed twice.
KLSearchModule::Items KLSearchModule::recentChatAndStarredSessionItems() const
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return {};
    const std::vector<std::string> starredIds =
        messenger->getAllStarredSession(nullptr).value_or(std::vector<std::string>{});
    Items items = getResultItemsBySessionIds(starredIds, false, false).value_or(Items{});
    sortSearchResultItemsByName(items);
    const std::unordered_set<std::string> starred(starredIds.begin(), starredIds.end());
    std::vector<std::string> others;
    for (std::string& id : getLastOpenSessionId())
        if (!starred.count(id))
            others.push_back(std::move(id));
    const Items recent = getResultItemsBySessionIds(others, false, false).value_or(Items{});
    items.insert(items.end(), recent.begin(), recent.end());
    return items;
}

// Null when the messenger gives no id for the user or the user module does not know that id, so a
// caller must check before adding the item to a list.
ns::Ref<KLSearchResultItem> KLSearchModule::mySelfBuddyItem() const
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    KLUserModule* users = KLUserModule::shareInstance();
    if (!messenger || !users || messenger->getMySelfJID().empty())
        return nullptr;
    ns::Ref<KLBuddyAdapter> me = users->getBuddyByJId(messenger->getMySelfJID());
    return me ? buddyItem(std::move(me)) : nullptr;
}

// --- Local searches by key ---------------------------------------------------------------------------

std::optional<Items> KLSearchModule::searchLocalBuddiesByKey(const std::string& key) const
{
    return searchLocalBuddiesByKey(key, false);
}

std::optional<Items> KLSearchModule::searchLocalBuddiesByKey(const std::string& key, bool containMySelf) const
{
    KLMessengerAdapter* messenger = key.empty() ? nullptr : KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return std::nullopt;
    std::vector<std::string> jids = messenger->searchLocalBuddyByKey(key).value_or(std::vector<std::string>{});
    if (containMySelf) {
        // The user's own id joins the list when its name matches the key by the rule of match();
        // the messenger then places it among the others.
        const std::string& me = messenger->getMySelfJID();
        // The messenger takes the ids as a set, so me twice is me once.
        if (!me.empty() && matchJid(key, me))
            jids.push_back(me);
    }
    return sortSessionByKeyAndMsgTimeWithSessionIds(jids, key);
}

std::optional<Items> KLSearchModule::searchLocalBuddiesAndChannelsByKey(const std::string& key) const
{
    return searchLocalBuddiesAndChannelsByKey(key, 0);
}

std::optional<Items> KLSearchModule::searchLocalBuddiesAndChannelsByKey(const std::string& key, int64_t filter) const
{
    KLMessengerAdapter* messenger = key.empty() ? nullptr : KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return std::nullopt;
    // The bits can be combined, and 0 filters nothing. The room test applies to contacts alone,
    // the encryption test to contacts and channels.
    const bool noRooms = (filter & kFilterRoomContacts) != 0;
    const bool noE2E = (filter & kFilterE2E) != 0;
    std::vector<std::string> ids;
    for (std::string& jid : messenger->searchLocalBuddyByKey(key).value_or(std::vector<std::string>{})) {
        if ((noRooms && messenger->isKeloRoomContact(jid)) || (noE2E && KLNewCommonAPI::isEnableE2EWithSessionID(jid)))
            continue;
        ids.push_back(std::move(jid));
    }
    for (std::string& id : messenger->searchLocalChannelByKey(key).value_or(std::vector<std::string>{})) {
        if (noE2E && KLNewCommonAPI::isEnableE2EWithSessionID(id))
            continue;
        ids.push_back(std::move(id));
    }
    return sortSessionByKeyAndMsgTimeWithSessionIds(ids, key);
}

std::optional<Items> KLSearchModule::searchLocalBuddiesAndChannelsWithoutE2eByKey(const std::string& key) const
{
    KLMessengerAdapter* messenger = key.empty() ? nullptr : KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return std::nullopt;
    std::vector<std::string> ids;
    // Both searches run before the loop starts, and an absent answer from either counts as empty.
    // Unlike the search with kFilterE2E, this one also drops empty ids before sorting.
    for (const auto& found : {messenger->searchLocalBuddyByKey(key), messenger->searchLocalChannelByKey(key)})
        for (const std::string& id : found.value_or(std::vector<std::string>{}))
            if (!id.empty() && !KLNewCommonAPI::isEnableE2EWithSessionID(id))
                ids.push_back(id);
    return sortSessionByKeyAndMsgTimeWithSessionIds(ids, key);
}

std::optional<Items> KLSearchModule::searchCustomSessionsByKey(const std::string& key) const
{
    if (key.empty() || KLNewCommonAPI::chatDisable())
        return std::nullopt;
    // Each row pairs the localization key of a name with the session id that its result carries,
    // so a further fixed entry needs just another row.
    static constexpr std::pair<const char*, const char*> kCustomEntries[] = {
        {kContactRequestNameKey, kContactRequestSessionID},
    };
    const std::string wanted = ns::str::lowercase(key);
    Items items;
    for (const auto& [nameKey, sessionId] : kCustomEntries) {
        // The key is compared with the localized name, so what finds an entry depends on the
        // language in use. Case is ignored, and a match anywhere in the name counts.
        if (ns::str::lowercase(KXBundleHelper::localizedString(nameKey)).find(wanted) != std::string::npos)
            items.push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::FixedEntry,
                                                         ns::Value(std::string(sessionId)), key));
    }
    return items;
}

std::optional<Items> KLSearchModule::searchLocalBuddiesAndChannelsAndCustomSessionsByKey(const std::string& key) const
{
    if (key.empty())
        return std::nullopt;
    Items list = searchLocalBuddiesAndChannelsByKey(key, 0).value_or(Items{});
    const Items custom = searchCustomSessionsByKey(key).value_or(Items{});
    if (custom.empty())
        return list;
    // A short list gets the fixed entries at its end, a longer one at a set position. The
    // insertion stays within the list as long as kCustomEntriesIndex is not above
    // kCustomEntriesAppendBelow, which must hold when either is changed.
    const size_t at = list.size() < kCustomEntriesAppendBelow ? list.size() : kCustomEntriesIndex;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), custom.begin(), custom.end());
    return list;
}

// No value means an unknown channel or one without members; an empty list means that no member
// matched.
std::optional<Items> KLSearchModule::searchChannelMembersByKey(const std::string& key,
                                                               const std::string& channelId) const
{
    KLChannelModule* channels = KLChannelModule::shareInstance();
    // The members are refreshed from the core as they are read.
    ns::Ref<KLSessionGroupAdapter> channel = channels && !channelId.empty() ? channels->getChannelById(channelId, true)
                                                                            : nullptr;
    if (!channel || channel->getBuddies().empty())
        return std::nullopt;
    Items items;
    // As match(), with the key lowered once for all the members.
    const std::string lowered = ns::str::lowercase(key);
    // An empty key has to be refused here, as find would report it at the start of each name and
    // so match everyone. Members without an id are left out too, which namedBuddyItems does not
    // do.
    for (const auto& member : channel->getBuddies())
        if (member && !member->m_jID.empty() && !member->m_screenName.empty() && !lowered.empty() &&
            ns::str::lowercase(member->m_screenName).find(lowered) != std::string::npos)
            items.push_back(buddyItem(member, key));
    sortSearchResultItemsByName(items);
    return items;
}

// --- The directory -------------------------------------------------------------------------------------

void KLSearchModule::searchRemoteBuddy(const std::string& key, RemoteBuddyHandler callBack)
{
    startRemoteSearch(key, std::move(callBack), false);
}

void KLSearchModule::searchRemoteBuddy_V2(const std::string& key, RemoteBuddyHandler callBack)
{
    startRemoteSearch(key, std::move(callBack), true);
}

// Both directory searches meet here and differ in the user module call they end in. The reply
// holds callBack and no pointer to this module, so it may arrive after the module is gone.
void KLSearchModule::startRemoteSearch(const std::string& key, RemoteBuddyHandler callBack, bool secondCall)
{
    KLUserModule* users = KLUserModule::shareInstance();
    // Returns without calling back when there is nothing to ask or nobody to answer, so a caller
    // must not wait for a reply in these cases.
    if (key.empty() || !callBack || !users)
        return;
    // The user module hands a time-out the key that was asked for, not its
    // registry's key, so every caller hears its own key.
    auto answer = [callBack = std::move(callBack)](const std::string& searched, const std::vector<std::string>& jids,
                                                   const ns::Error* error) {
        // The outcomes differ in the last two arguments: a failure gives no items and an error,
        // nobody found gives neither, and hits give a list that is not empty and no error.
        if (error || jids.empty()) {
            callBack(searched, std::nullopt, error);
            return;
        }
        // Found people the module cannot name give no items, as nobody found does.
        Items items = getResultItemsByBuddyIds(jids, searched);
        if (items.empty())
            callBack(searched, std::nullopt, nullptr);
        else
            callBack(searched, std::move(items), nullptr);
    };
    if (secondCall)
        users->searchBuddy_V2(key, std::move(answer));
    else
        users->searchBuddy(key, std::move(answer));
}

void KLSearchModule::cancelSearchRemoteBuddyByKey(const std::string& key)
{
    if (KLUserModule* users = KLUserModule::shareInstance())
        users->cancleSearchBuddyByKey(key);
}

// --- Class methods and item builders ------------------------------------------------------------------

std::string KLSearchModule::getResultItemName(const KLSearchResultItem* item)
{
    // Contacts give m_screenName and channels m_gName. A fixed entry holds a string and not one of
    // these objects, so it falls through to the empty name, and getResultItemId gives it an empty
    // id in the same way.
    if (!item)
        return std::string();
    if (const auto buddy = item->resultData().objectAs<KLBuddyAdapter>())
        return buddy->m_screenName;
    if (const auto channel = item->resultData().objectAs<KLSessionGroupAdapter>())
        return channel->m_gName;
    return std::string();
}

std::string KLSearchModule::getResultItemId(const KLSearchResultItem* item)
{
    if (!item)
        return std::string();
    if (const auto buddy = item->resultData().objectAs<KLBuddyAdapter>())
        return buddy->m_jID;
    if (const auto channel = item->resultData().objectAs<KLSessionGroupAdapter>())
        return channel->m_gID;
    return std::string();
}

// The score sits on the contact or channel record, not on the item, so items that share a record
// share its score, and a later change to the record shows in items made earlier.
int64_t KLSearchModule::getResultItemScore(const KLSearchResultItem* item)
{
    if (!item)
        return kNoMatchScore;
    if (const auto buddy = item->resultData().objectAs<KLBuddyAdapter>())
        return buddy->lastMatchScore;
    if (const auto channel = item->resultData().objectAs<KLSessionGroupAdapter>())
        return channel->lastMatchScore;
    return kNoMatchScore;
}

void KLSearchModule::sortSearchResultItemsByName(Items& items)
{
    // Each name is folded once into a key that orders by plain comparison,
    // and the sort moves (key, position) pairs, not the items: folding both
    // names at every comparison was a third of a large channel's search.
    std::vector<std::pair<std::u16string, size_t>> keys;
    keys.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        keys.emplace_back(ns::str::caseInsensitiveSortKey(getResultItemName(items[i].get())), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Items sorted;
    sorted.reserve(items.size());
    // Each position occurs once in keys, so each item is moved out once before the emptied list is
    // replaced. Equal names keep their order: bob, Anna, BOB becomes Anna, bob, BOB.
    for (const auto& [key, position] : keys)
        sorted.push_back(std::move(items[position]));
    items = std::move(sorted);
}

// The items serve just as a source of ids: the result holds new items made with key, and those
// without an id, such as fixed entries, are not in it.
std::optional<Items> KLSearchModule::sortSessionByKeyAndMsgTimeWithItems(const Items& items, const std::string& key)
{
    std::vector<std::string> ids;
    ids.reserve(items.size());
    for (const auto& item : items) {
        std::string id = getResultItemId(item.get());
        if (!id.empty())
            ids.push_back(std::move(id));
    }
    return sortSessionByKeyAndMsgTimeWithSessionIds(ids, key);
}

std::optional<Items> KLSearchModule::sortSessionByKeyAndMsgTimeWithSessionIds(const std::vector<std::string>& ids,
                                                                             const std::string& key)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    // No value means no ids, no messenger or no order from it. Ids that lead to nobody give a
    // shorter or empty list instead.
    if (ids.empty() || !messenger)
        return std::nullopt;
    const std::optional<std::vector<std::string>> ordered = messenger->sortSessionsByKeyAndMsgTime(key, ids);
    if (!ordered)
        return std::nullopt;
    KLUserModule* users = KLUserModule::shareInstance();
    KLChannelModule* channels = KLChannelModule::shareInstance();
    Items sorted;
    sorted.reserve(ordered->size());
    // The core is trusted with the order, not with naming each id once. It
    // matches addresses too, so a buddy or channel without a name may come:
    // it would be a blank row, and is left out as the other result lists do.
    std::unordered_set<std::string> seen;
    for (const std::string& id : *ordered) {
        if (id.empty() || !seen.insert(id).second)
            continue;
        // Contacts are tried before channels, the reverse of getResultItemsBySessionIds. An id
        // known as a contact is settled there: if its name is empty it is left out and not looked
        // up as a channel.
        if (ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(id) : nullptr) {
            if (!buddy->m_screenName.empty())
                sorted.push_back(buddyItem(std::move(buddy), key));
        } else if (ns::Ref<KLSessionGroupAdapter> channel = channels ? channels->getChannelById(id, false) : nullptr) {
            if (!channel->m_gName.empty())
                sorted.push_back(channelItem(std::move(channel), key));
        }
    }
    return sorted;
}

// Looks for the key anywhere in the name, ignoring case: "ann" matches "Joanna". A null object,
// one that is not a buddy and an empty key match nothing.
bool KLSearchModule::match(const std::string& key, const ns::Object* buddy)
{
    const auto* record = dynamic_cast<const KLBuddyAdapter*>(buddy);
    if (key.empty() || !record)
        return false;
    return ns::str::lowercase(record->m_screenName).find(ns::str::lowercase(key)) != std::string::npos;
}

bool KLSearchModule::matchJid(const std::string& key, const std::string& jid)
{
    KLUserModule* users = KLUserModule::shareInstance();
    ns::Ref<KLBuddyAdapter> buddy = users && !jid.empty() ? users->getBuddyByJId(jid) : nullptr;
    return match(key, buddy.get());
}

// Keeps the order of ids and does not drop repeats, so a caller that wants one row for each
// session must pass distinct ids.
std::optional<Items> KLSearchModule::getResultItemsBySessionIds(const std::vector<std::string>& ids, bool filterE2E,
                                                                bool filterChannel)
{
    if (ids.empty())
        return std::nullopt;
    KLUserModule* users = KLUserModule::shareInstance();
    KLChannelModule* channels = KLChannelModule::shareInstance();
    Items items;
    for (const std::string& id : ids) {
        if (id.empty() || (filterE2E && KLNewCommonAPI::isEnableE2EWithSessionID(id)))
            continue;
        // An id that names a channel is done with here, even when the channel is filtered out or
        // has no name, and is not tried as a contact.
        if (ns::Ref<KLSessionGroupAdapter> channel = channels ? channels->getChannelById(id, false) : nullptr) {
            if (!filterChannel && !channel->m_gName.empty())
                items.push_back(channelItem(std::move(channel)));
            continue;
        }
        ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(id) : nullptr;
        if (buddy && !buddy->m_screenName.empty())
            items.push_back(buddyItem(std::move(buddy)));
    }
    return items;
}

KLSearchModule::Items KLSearchModule::getResultItemsByBuddyIds(const std::vector<std::string>& jids,
                                                               const std::string& searchKey)
{
    Items items;
    KLUserModule* users = KLUserModule::shareInstance();
    if (!users)
        return items;
    // Unknown ids and contacts without a name are skipped, so the list can be shorter than jids or
    // empty, which startRemoteSearch passes on as nobody found.
    for (const std::string& jid : jids) {
        ns::Ref<KLBuddyAdapter> buddy = jid.empty() ? nullptr : users->getBuddyByJId(jid);
        if (buddy && !buddy->m_screenName.empty())
            items.push_back(buddyItem(std::move(buddy), searchKey));
    }
    return items;
}

KLSearchModule::Items KLSearchModule::getResultItemsByChannelIds(const std::vector<std::string>& ids,
                                                                 const std::string& searchKey) const
{
    Items items;
    KLChannelModule* channels = KLChannelModule::shareInstance();
    for (const std::string& id : ids) {
        ns::Ref<KLSessionGroupAdapter> channel = channels && !id.empty() ? channels->getChannelById(id, false) : nullptr;
        // A channel counts just while the user is in it. Any other id is kept in one case, when it
        // is the user's own, and that item comes from mySelfBuddyItem and so carries no search
        // key.
        if (channel && !channel->m_gName.empty() && channel->amIInGroup()) {
            items.push_back(channelItem(std::move(channel), searchKey));
            continue;
        }
        if (!id.empty() && KLNewCommonAPI::isMyJid(id))
            if (ns::Ref<KLSearchResultItem> me = mySelfBuddyItem())
                items.push_back(std::move(me));
    }
    return items;
}

// Picks buddies as namedBuddyItems does but without the sort, so the order given is kept.
std::optional<Items> KLSearchModule::getResultItemsByBuddies(const std::vector<ns::Ref<KLBuddyAdapter>>& buddies)
{
    if (buddies.empty())
        return std::nullopt;
    Items items;
    for (const auto& buddy : buddies)
        if (buddy && !buddy->m_screenName.empty())
            items.push_back(buddyItem(buddy));
    return items;
}
