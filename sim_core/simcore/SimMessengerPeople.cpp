// The simulated messenger's people operations: presence subscriptions, the
// availability alert set, server searches by key, the core's orders of
// contacts and conversations, and the local channel search.
#include "simcore/SimMessenger.h"

#include "simcore/SimChat.h"
#include "simcore/SimCore.h"

#include "core/IKeloMessengerUI.h"
#include "ns/String.h"

#include <algorithm>
#include <tuple>

namespace simcore {

namespace {

using CoreText = Rnx::CStringT<char>;

// Answers the messenger's calls about people: presence subscriptions, contact searches, sorting of
// contacts and conversations, the channel search and the availability alerts. Calls are recorded
// with their arguments, directly or by way of startSearch. The sorts and the channel search read
// the contacts, channels and conversations the messenger holds and leave them unchanged. Alert
// changes go through setAvailableAlert, which keeps the alert set and the contact's own flag in
// step.
ns::Value peopleListValue(const std::vector<CoreText>& list)
{
    ns::Array values;
    values.reserve(list.size());
    for (const CoreText& item : list)
        values.emplace_back(std::string(item));
    return ns::Value(std::move(values));
}

// The needle must already be lower case, since only the text is lowered here. Callers lower it
// once and reuse it across their loop. An empty needle is found in every text, so an empty key
// matches everything.
bool peopleHolds(const std::string& text, const std::string& lowerNeedle)
{
    return ns::str::lowercase(text).find(lowerNeedle) != std::string::npos;
}

} // namespace

// Changes the alert set and the contact's flag together; changing only one would let the two
// disagree. A JID without a contact still enters the set. It records no call, so the im-alert line
// can use it silently.
void SimMessenger::setAvailableAlert(const std::string& jid, bool watched)
{
    if (watched)
        availableAlerts_.insert(CoreText(jid));
    else
        availableAlerts_.erase(CoreText(jid));
    if (SimBuddy* buddy = findContact(jid))
        buddy->availableAlert = watched;
}

int32_t SimMessenger::GetContactsPresenceV2(const std::vector<CoreText>& jids)
{
    record(17, "GetContactsPresenceV2", {peopleListValue(jids)});
    // Only the call is recorded; no contact's presence changes here. The default answer is 0.
    return int32_t(core_.answerFor(kInterface, 0, 17, ns::Value(int64_t{0})).toInt64());
}

int32_t SimMessenger::SubscribeContactsPresenceItems(const std::vector<PresenceSubscribeItem_s>& items)
{
    ns::Array recorded;
    recorded.reserve(items.size());
    // Each item becomes one text of JID, "#" and type, so JID a with type 2 is recorded as "a#2".
    for (const PresenceSubscribeItem_s& item : items)
        recorded.emplace_back(std::string(item.strJid) + "#" + std::to_string(item.nType));
    record(20, "SubscribeContactsPresenceItems", {ns::Value(std::move(recorded))});
    return int32_t(core_.answerFor(kInterface, 0, 20, ns::Value(int64_t{0})).toInt64());
}

int32_t SimMessenger::UnsubscribeContactsPresence(const std::vector<CoreText>& jids)
{
    record(21, "UnsubscribeContactsPresence", {peopleListValue(jids)});
    return int32_t(core_.answerFor(kInterface, 0, 21, ns::Value(int64_t{0})).toInt64());
}

int32_t SimMessenger::CanSubscribePresenceAlert(const CoreText& jid)
{
    record(38, "CanSubscribePresenceAlert", {ns::Value(std::string(jid))});
    const SimBuddy* buddy = findContact(jid);
    // The && binds tighter than ?:, so the default is 1 only for a known contact that is not the
    // user's own entry. An unknown JID and the user's own both give 0.
    const int64_t known = buddy && buddy != myself_.get() ? 1 : 0;
    return int32_t(core_.answerFor(kInterface, 0, 38, ns::Value(known)).toInt64());
}

bool SimMessenger::SearchBuddyByKeyV2(const BuddySearchRecord_s& searchRecord)
{
    // startSearch receives the key, the arguments to record and a function that delivers the
    // result. That function ties this search to OnSearchBuddyByKeyV2, where the plain search below
    // reports to OnSearchBuddyByKey.
    return startSearch(44, "SearchBuddyByKeyV2", searchRecord.strKey,
                       {ns::Value(std::string(searchRecord.strKey)), ns::Value(std::string(searchRecord.strContactTypes)),
                        ns::Value(std::string(searchRecord.strThird))},
                       [](ns_kelo_messager::IKeloMessengerUI& sink, const CoreText& searched, uint32_t result) {
                           sink.OnSearchBuddyByKeyV2(searched, result);
                       });
}

bool SimMessenger::SearchBuddyByKey(const CoreText& key)
{
    return startSearch(45, "SearchBuddyByKey", key, {ns::Value(std::string(key))},
                       [](ns_kelo_messager::IKeloMessengerUI& sink, const CoreText& searched, uint32_t result) {
                           sink.OnSearchBuddyByKey(searched, result);
                       });
}

// Orders known contacts by lower-cased screen name and then JID, with unknown JIDs last. The flag
// and extra arguments are recorded but do not affect the order.
bool SimMessenger::SortBuddies(const std::vector<CoreText>& jids, int32_t flag, std::vector<CoreText>& sorted,
                               const CoreText& extra)
{
    record(71, "SortBuddies", {peopleListValue(jids), ns::Value(int64_t{flag}), ns::Value(std::string(extra))});
    // One key per entry, made once: sorting 50,000 costs N log N compares.
    std::vector<std::tuple<bool, std::string, CoreText>> keyed;
    keyed.reserve(jids.size());
    for (const CoreText& jid : jids) {
        // The first part of the key is true for an unknown JID, which puts it after every known
        // contact.
        const auto found = contacts_.find(jid);
        if (found == contacts_.end())
            keyed.emplace_back(true, std::string(), jid);
        else
            keyed.emplace_back(false, ns::str::lowercase(found->second->screenName), jid);
    }
    // The sort must be stable: two unknown JIDs compare as equal, and only stability keeps them in
    // the caller's order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (std::get<0>(a) != std::get<0>(b))
            return !std::get<0>(a);
        if (std::get<0>(a))
            return false;
        // Equal names fall back to the JID. For u (unknown), c "bob", b "Alice", a "Bob" the
        // result is b, a, c, u.
        return std::tie(std::get<1>(a), std::get<2>(a)) < std::tie(std::get<1>(b), std::get<2>(b));
    });
    // All JIDs were copied into keyed before this point, so clearing the output loses nothing that
    // is still needed.
    sorted.clear();
    sorted.reserve(keyed.size());
    for (auto& entry : keyed)
        sorted.push_back(std::move(std::get<2>(entry)));
    return core_.answerFor(kInterface, 0, 71, ns::Value(true)).toBool();
}

bool SimMessenger::SortSessionsByKeyAndMsgTime(const CoreText& key, const std::set<CoreText>& sessionIds,
                                               std::vector<CoreText>& sorted)
{
    ns::Array ids;
    for (const CoreText& id : sessionIds)
        ids.emplace_back(std::string(id));
    record(74, "SortSessionsByKeyAndMsgTime", {ns::Value(std::string(key)), ns::Value(std::move(ids))});
    const std::string needle = ns::str::lowercase(key);
    std::vector<std::pair<int64_t, CoreText>> found;
    for (const CoreText& id : sessionIds) {
        // A contact or a channel ranks without a conversation too (no
        // message: time 0); the key is matched against the id and the name.
        const SimChatSession* session = findSession(id);
        // Each lookup may fail on its own. An id is dropped only when it is neither a
        // conversation, a contact nor a channel.
        const SimBuddy* contact = findContact(id);
        const auto group = chatGroups_.find(id);
        const bool isGroup = group != chatGroups_.end();
        if (!session && !contact && !isGroup)
            continue;
        // One match among id, contact name and channel name is enough. A conversation with neither
        // contact nor channel can match by its id alone.
        if (!peopleHolds(id, needle) && !(contact && peopleHolds(contact->screenName, needle)) &&
            !(isGroup && peopleHolds(group->second->data.name, needle)))
            continue;
        // Both the conversation and its newest message may be absent, and either case ranks as
        // time 0.
        const SimMessage* last = session ? session->newestMessage() : nullptr;
        found.emplace_back(last ? last->data.localTime : 0, id);
    }
    // Newest first, with equal times ordered by id. Ids from a set are unique, so no two entries
    // tie and a plain sort gives one fixed order. With a at 50, b at 90 and c without messages the
    // result is b, a, c.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    sorted.clear();
    for (auto& entry : found)
        sorted.push_back(std::move(entry.second));
    return core_.answerFor(kInterface, 0, 74, ns::Value(true)).toBool();
}

int32_t SimMessenger::SearchLocalChannels(const CoreText& key, std::vector<CoreText>& groupIds,
                                          const CoreText& myNotesTitle)
{
    record(133, "SearchLocalChannels", {ns::Value(std::string(key)), ns::Value(std::string(myNotesTitle))});
    const std::string needle = ns::str::lowercase(key);
    std::vector<CoreText> found;
    // Only channel names are searched, not their ids, unlike SortSessionsByKeyAndMsgTime.
    for (const auto& [id, group] : chatGroups_) {
        if (peopleHolds(group->data.name, needle))
            found.emplace_back(id);
    }
    // Sorting by id makes the result independent of the order in which chatGroups_ is walked.
    std::sort(found.begin(), found.end());
    // The user's own JID stands for the notes conversation and is added after the sort, so it
    // comes last. An empty title leaves it out even when the key is empty and matches everything.
    if (!myNotesTitle.empty() && peopleHolds(myNotesTitle, needle))
        found.push_back(myself_->jid);
    groupIds = std::move(found);
    return int32_t(core_.answerFor(kInterface, 0, 133, ns::Value(int64_t{1})).toInt64());
}

int32_t SimMessenger::AddAvailableAlertBuddy(const CoreText& jid)
{
    record(264, "AddAvailableAlertBuddy", {ns::Value(std::string(jid))});
    const int64_t answer = core_.answerFor(kInterface, 0, 264, ns::Value(int64_t{1})).toInt64();
    // Only the answer 1 changes the set. Any other answer goes back to the caller with the alerts
    // left as they were.
    if (answer == 1)
        setAvailableAlert(jid, true);
    return int32_t(answer);
}

int32_t SimMessenger::RemoveAvailableAlertBuddy(const CoreText& jid)
{
    record(265, "RemoveAvailableAlertBuddy", {ns::Value(std::string(jid))});
    // Presence is read before anything is erased, so the default answer is 1 for a watched JID and
    // 0 for one that was not watched.
    const bool present = availableAlerts_.count(jid) != 0;
    const int64_t answer = core_.answerFor(kInterface, 0, 265, ns::Value(int64_t{present ? 1 : 0})).toInt64();
    if (answer == 1)
        setAvailableAlert(jid, false);
    return int32_t(answer);
}

bool SimMessenger::QueryAvailableAlertBuddyAll(std::set<CoreText>& jids)
{
    record(266, "QueryAvailableAlertBuddyAll");
    // The caller gets a copy that replaces its set, whatever the answer below is.
    jids = availableAlerts_;
    return core_.answerFor(kInterface, 0, 266, ns::Value(true)).toBool();
}

} // namespace simcore
