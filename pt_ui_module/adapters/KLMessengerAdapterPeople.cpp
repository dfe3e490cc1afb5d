// The messenger adapter's people operations: presence subscriptions, the
// availability alerts, contact sorting for pickers and mention lists, and
// the core's local and server searches of contacts, channels and sessions.
#include "adapters/KLMessengerAdapter.h"

#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "contacts/KXFriend.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLIMMessageHelper.h"
#include "im_bridge/KLIMMsgSinkWrapper.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"

#include "core/IKeloBuddy.h"
#include "core/IKeloBuddySearchData.h"
#include "core/IKeloMessenger.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <set>

namespace {

using CoreString = Rnx::CStringT<char>;

// Buddy types (buddy slot 47) that are the user's contacts.
constexpr int32_t kBuddyTypeContact = 0;
// getBuddySearchData() treats this type just like kBuddyTypeContact; buddies of other types take
// its call queue branch.
constexpr int32_t kBuddyTypeContactOther = 2;
// What the core's alert slots answer on success, and slot 38's yes.
constexpr int32_t kAlertDone = 1;

// A dictionary key written as a whole decimal number: a subscription kind.
bool subscriptionType(const std::string& key, int32_t& type)
{
    // Parsed with 64 bits, so a number too wide for the record is cut rather than refused:
    // 4294967297 comes out as 1.
    int64_t value = 0;
    const char* end = key.data() + key.size();
    // from_chars() accepts a leading minus but neither a plus sign nor a leading space, so "-1"
    // passes while "+1" and " 1" do not. stop must reach the end, which refuses "12ab", and a
    // number beyond 64 bits comes back as an error.
    const auto [stop, error] = std::from_chars(key.data(), end, value);
    if (key.empty() || error != std::errc() || stop != end)
        return false;
    // Cut to the record's width, as a number's int value is.
    type = static_cast<int32_t>(value);
    return true;
}

std::vector<CoreString> peopleCoreList(const std::vector<std::string>& items)
{
    std::vector<CoreString> list;
    list.reserve(items.size());
    for (const std::string& item : items)
        list.push_back(KXAppAdapterBase::toCoreString(item));
    return list;
}

// The local search of slot 64: the JIDs found, in ascending byte order;
// nullopt for an empty key, without a messenger or on a refusal.
std::optional<std::set<CoreString>> searchLocalJids(const std::string& key, uint32_t limit)
{
    IKeloMessenger* messenger = key.empty() ? nullptr : KLMessengerAdapter::getMessenger();
    if (!messenger)
        return std::nullopt;
    std::set<CoreString> found;
    CoreString unused;
    if (!messenger->SearchBuddyJidsWithLimit(KXAppAdapterBase::toCoreString(key), found, unused, limit))
        return std::nullopt;
    // A search that worked but found nothing returns an empty set, not nullopt, so callers can
    // tell it from a refusal.
    return found;
}

// The set's ascending order is carried over. It becomes the input order of sortBudddies() and so
// decides between conversations whose last messages have equal times.
std::vector<std::string> peopleNonEmpty(const std::set<CoreString>& jids)
{
    std::vector<std::string> out;
    out.reserve(jids.size());
    for (const CoreString& jid : jids) {
        // The core's own bytes: each is looked up in the core again.
        if (!jid.empty())
            out.push_back(jid);
    }
    return out;
}

// A recent entry: what it sorts by, in whole seconds since 1970 as the
// design compares them, and what it carries.
template <class Entry>
struct Recent {
    double time;
    Entry entry;
};

// Newest first; a stable sort keeps equal times in input order, which the
// design leaves open.
template <class Entry>
void sortNewestFirst(std::vector<Recent<Entry>>& recent)
{
    // The comparison must stay strict: with >= two equal times would each come before the other,
    // which the sort does not allow. Times 5, 9, 5 become 9, then the first 5, then the second.
    std::stable_sort(recent.begin(), recent.end(), [](const auto& a, const auto& b) { return a.time > b.time; });
}

} // namespace

// --- Presence subscriptions and availability alerts -------------------------------------------

int64_t KLMessengerAdapter::getContactsPresence_V2(const std::vector<std::string>& jids)
{
    IKeloMessenger* messenger = getMessenger();
    // An empty list or a missing messenger answers 1 without asking the core; otherwise the core's
    // own number is passed on unchanged.
    if (jids.empty() || !messenger)
        return 1;
    return messenger->GetContactsPresenceV2(peopleCoreList(jids));
}

int64_t KLMessengerAdapter::subscribeContactsPresence_v2WithInfoDict(const ns::Dict& info)
{
    IKeloMessenger* messenger = getMessenger();
    if (info.empty() || !messenger)
        return 1;
    // The dictionary is flattened to one item per pair of JID and kind: key "1" with a and b and
    // key "2" with a give three items, a with 1, b with 1 and a with 2. A JID may thus appear
    // under several kinds.
    std::vector<PresenceSubscribeItem_s> items;
    for (const auto& [key, value] : info) {
        // Keys are the kinds, written as numbers; other keys are not ours.
        int32_t type = 0;
        if (!subscriptionType(key, type) || !value.isArray())
            continue;
        for (const ns::Value& jid : value.arrayValue()) {
            if (jid.isString())
                items.push_back({toCoreString(jid.stringValue()), type});
        }
    }
    return messenger->SubscribeContactsPresenceItems(items);
}

bool KLMessengerAdapter::unsubscribeContactsPresence(const std::vector<std::string>& jids)
{
    IKeloMessenger* messenger = getMessenger();
    // Here 0 is the core's success answer, unlike the alert calls below, which compare with
    // kAlertDone.
    return !jids.empty() && messenger && messenger->UnsubscribeContactsPresence(peopleCoreList(jids)) == 0;
}

bool KLMessengerAdapter::canSubscribePresenceAlert(const std::string& jid)
{
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->CanSubscribePresenceAlert(toCoreString(jid)) == kAlertDone;
}

// True means that the core now watches the buddy. False covers a failure but also an alert raised
// at once, so callers must not read it as an error alone.
bool KLMessengerAdapter::addAvailableAlertBuddy(const std::string& jid)
{
    if (jid.empty())
        return false;
    ns::Ref<KLBuddyAdapter> buddy = KLNewCommonAPI::getBuddyInfo(jid);
    // All three must hold for the immediate alert. A buddy that is unknown, not online on a
    // desktop or in another presence state is handed to the core to watch.
    if (buddy && buddy->isDesktopOnline && buddy->imPresence == kPresenceAvailable) {
        // Available already: the alert is due now, and the core keeps none.
        KXLoader* loader = KXLoader::sharedInstance();
        // Any link of this chain may be null. The immediate alert is then left out, and the method
        // still returns without registering anything.
        KLIMMessageHelper* helper = loader ? loader->imMessageHelper() : nullptr;
        if (KLIMMsgSinkWrapper* wrapper = helper ? helper->imSinkWrapper() : nullptr)
            wrapper->onAvailableAlert(jid);
        return false;
    }
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->AddAvailableAlertBuddy(toCoreString(jid)) == kAlertDone;
}

bool KLMessengerAdapter::removeAvailableAlertBuddy(const std::string& jid)
{
    IKeloMessenger* messenger = getMessenger();
    return messenger && messenger->RemoveAvailableAlertBuddy(toCoreString(jid)) == kAlertDone;
}

// The answer tells whether the query worked, not whether anybody is watched.
bool KLMessengerAdapter::queryAvailableAlertBuddyAll(std::vector<std::string>* jids)
{
    IKeloMessenger* messenger = getMessenger();
    if (!jids || !messenger)
        return false;
    std::set<CoreString> watched;
    const bool answer = messenger->QueryAvailableAlertBuddyAll(watched);
    // The caller's list is replaced only when there is something to put in. On a refusal, or when
    // nobody is watched, it keeps its old content, so callers that reuse a list should clear it
    // first.
    if (answer && !watched.empty())
        *jids = peopleNonEmpty(watched);
    return answer;
}

// --- Sorting ---------------------------------------------------------------------------------

bool KLMessengerAdapter::isPassed(const KLBuddyAdapter* buddy, int64_t filter)
{
    // A missing buddy passes, so a caller that goes on to use the buddy must test for null itself,
    // as the filtering sortBudddies() does.
    if (!buddy || filter == 0)
        return true;
    // Each bit of the filter shuts out one kind, and bits add up: kFilterRobot together with
    // kFilterPending drops robots as well as pending contacts. One matching kind is enough to
    // fail.
    if ((filter & kFilterRoomDevice) && buddy->isRoomDevice)
        return false;
    if ((filter & kFilterKeloRoom) && buddy->isKeloRoom)
        return false;
    if ((filter & kFilterRobot) && buddy->isRobot)
        return false;
    if ((filter & kFilterPending) && buddy->isPending)
        return false;
    return true;
}

namespace {

// The last message's time of the JID's conversation, as the sort reads it;
// nullopt when the conversation or its last message is missing.
std::optional<ns::Date> lastMessageTime(KLMessengerAdapter& messenger, const std::string& jid)
{
    ns::Ref<KLMessageSessionAdapter> session = messenger.findSessionByID(jid);
    ns::Ref<KLMessageAdapter> last = session ? session->getLastMessage() : nullptr;
    if (!last)
        return std::nullopt;
    // A last message without a time counts as time 0 rather than as missing, so its conversation
    // stays in the recent part and is not passed to the core's sort.
    return last->getTime().value_or(ns::Date(0));
}

// The core's order of the rest (slot 71).
std::vector<CoreString> coreOrder(IKeloMessenger& messenger, const std::vector<std::string>& rest)
{
    std::vector<CoreString> sorted;
    messenger.SortBuddies(peopleCoreList(rest), 0, sorted, CoreString());
    return sorted;
}

double wholeSeconds(const ns::Date& date)
{
    // Rounding down puts 12.2 and 12.9 both at 12, so messages within the same second compare as
    // equal and keep their input order.
    return std::floor(date.timeIntervalSince1970());
}

} // namespace

// The result has two parts: people with a last message, newest first, then the others in the
// core's order. isJID chooses between JID texts and KXFriend objects as entries.
ns::Array KLMessengerAdapter::sortBudddies(const std::vector<std::string>& jids, bool isJID)
{
    ns::Array result;
    IKeloMessenger* messenger = getMessenger();
    if (!messenger)
        return result;
    std::vector<Recent<ns::Ref<KXFriend>>> recent;
    std::vector<std::string> rest;
    for (const std::string& jid : jids) {
        const std::optional<ns::Date> time = lastMessageTime(*this, jid);
        // Only JIDs without a conversation or a last message go to the core's sort; the others are
        // ordered here by time.
        if (!time) {
            rest.push_back(jid);
            continue;
        }
        ns::Ref<KLBuddyAdapter> buddy = getBuddyByJID(jid);
        ns::Ref<KXFriend> person = buddy ? KXFriend::initWithBuddy(buddy.get()) : nullptr;
        // A JID that has a last message but no buddy is dropped here; it is not moved to the rest.
        if (!person)
            continue;
        // The person gets the full time; the whole seconds beside it serve the comparison only.
        person->setTime(std::make_shared<ns::Date>(*time));
        recent.push_back({wholeSeconds(*time), std::move(person)});
    }
    sortNewestFirst(recent);
    for (auto& [time, person] : recent)
        result.push_back(isJID ? person->valueForKey("JID") : ns::Value(ns::Ref<ns::Object>(person)));
    // The messenger is fetched anew instead of reusing the pointer from before the loop. If there
    // is none by now, the recent part is returned alone.
    messenger = getMessenger();
    if (!messenger)
        return result;
    for (const CoreString& jid : coreOrder(*messenger, rest)) {
        // JID texts from the core's order go out without a buddy lookup, while the object form
        // below drops a JID for which no person can be made.
        if (isJID) {
            if (!jid.empty())
                result.emplace_back(fromCoreString(jid));
            continue;
        }
        ns::Ref<KLBuddyAdapter> buddy = getBuddyByJID(jid);
        if (ns::Ref<KXFriend> person = buddy ? KXFriend::initWithBuddy(buddy.get()) : nullptr)
            result.emplace_back(ns::Ref<ns::Object>(std::move(person)));
    }
    return result;
}

// Orders in the same two parts as the overload above but returns the buddies themselves, looked up
// through KLUserModule, and applies the filter to both parts.
std::vector<ns::Ref<KLBuddyAdapter>> KLMessengerAdapter::sortBudddies(const std::vector<std::string>& jids,
                                                                       int64_t filter)
{
    std::vector<ns::Ref<KLBuddyAdapter>> result;
    IKeloMessenger* messenger = getMessenger();
    KLUserModule* users = KLUserModule::shareInstance();
    if (!messenger || !users)
        return result;
    std::vector<Recent<ns::Ref<KLBuddyAdapter>>> recent;
    std::vector<std::string> rest;
    for (const std::string& jid : jids) {
        const std::optional<ns::Date> time = lastMessageTime(*this, jid);
        if (!time) {
            rest.push_back(jid);
            continue;
        }
        ns::Ref<KLBuddyAdapter> buddy = users->getBuddyByJId(jid);
        // A buddy that the filter shuts out is dropped for good; putting it into rest would only
        // have it looked up and refused again below.
        if (!buddy || !isPassed(buddy.get(), filter))
            continue;
        // Set for the recent part only: a buddy that comes from the core's order keeps whatever
        // time it already had.
        buddy->lastMessageTime = std::make_shared<ns::Date>(*time);
        recent.push_back({wholeSeconds(*time), std::move(buddy)});
    }
    sortNewestFirst(recent);
    result.reserve(jids.size());
    for (auto& [time, buddy] : recent)
        result.push_back(std::move(buddy));
    messenger = getMessenger();
    if (!messenger)
        return result;
    for (const CoreString& jid : coreOrder(*messenger, rest)) {
        // The core's JID is used for the lookup as it stands, without fromCoreString(), just as
        // peopleNonEmpty() keeps the core's bytes.
        ns::Ref<KLBuddyAdapter> buddy = users->getBuddyByJId(jid);
        if (buddy && isPassed(buddy.get(), filter))
            result.push_back(std::move(buddy));
    }
    return result;
}

// --- Local searches --------------------------------------------------------------------------

std::vector<ns::Ref<KLBuddyAdapter>> KLMessengerAdapter::getMatchedBuddiesByKey(const std::string& key)
{
    const std::optional<std::set<CoreString>> found = searchLocalJids(key, kLocalSearchLimit);
    // The type of the second argument picks the overload: int64_t{0} is the filter form with
    // nothing shut out. A bare 0 would convert equally well to bool and be ambiguous.
    return found ? sortBudddies(peopleNonEmpty(*found), int64_t{0}) : std::vector<ns::Ref<KLBuddyAdapter>>();
}

std::vector<ns::Ref<KLBuddyAdapter>> KLMessengerAdapter::getMatchedBuddiesByKey(const std::string& key,
                                                                                 int64_t filter)
{
    // The limit goes to the search and the filter runs afterwards on what was found, so buddies
    // that are filtered out still use up places.
    const std::optional<std::set<CoreString>> found = searchLocalJids(key, kFilteredSearchLimit);
    return found ? sortBudddies(peopleNonEmpty(*found), filter) : std::vector<ns::Ref<KLBuddyAdapter>>();
}

std::optional<std::vector<std::string>> KLMessengerAdapter::searchLocalBuddyByKey(const std::string& key)
{
    const std::optional<std::set<CoreString>> found = searchLocalJids(key, kLocalSearchLimit);
    // A refusal and an empty result are one answer here. The JIDs returned keep the search's byte
    // order and are not sorted by last message.
    if (!found || found->empty())
        return std::nullopt;
    return peopleNonEmpty(*found);
}

std::vector<ns::Ref<KXFriend>> KLMessengerAdapter::getMatchedFriendsByKey(const std::string& key)
{
    std::vector<ns::Ref<KXFriend>> friends;
    const std::optional<std::set<CoreString>> found = searchLocalJids(key, kLocalSearchLimit);
    if (!found)
        return friends;
    // Passing false, a bool, picks the overload that returns an array of values, and asks it for
    // KXFriend objects instead of JID texts.
    for (const ns::Value& entry : sortBudddies(peopleNonEmpty(*found), false)) {
        // The array holds its entries as plain objects, so each is cast back; an entry of another
        // class would be skipped.
        if (auto person = std::dynamic_pointer_cast<KXFriend>(entry.objectValue()))
            friends.push_back(std::move(person));
    }
    return friends;
}

std::optional<std::vector<std::string>> KLMessengerAdapter::searchLocalChannelByKey(const std::string& key)
{
    IKeloMessenger* messenger = key.empty() ? nullptr : getMessenger();
    if (!messenger)
        return std::nullopt;
    // The title goes along with the key as a further argument of the core's search; with chat
    // disabled an empty one is sent.
    const std::string title = KLNewCommonAPI::chatDisable() ? std::string() : KLNewCommonAPI::myNoteTitle();
    std::vector<CoreString> found;
    if (!messenger->SearchLocalChannels(toCoreString(key), found, toCoreString(title)) || found.empty())
        return std::nullopt;
    std::vector<std::string> ids;
    for (const CoreString& id : found) {
        if (!id.empty())
            ids.push_back(fromCoreString(id));
    }
    // The list can be empty although the core found something, if all the ids it gave were empty;
    // nullopt means a refusal or no result.
    return ids;
}

std::optional<std::vector<std::string>> KLMessengerAdapter::sortSessionsByKeyAndMsgTime(
    const std::string& key, const std::vector<std::string>& sessionIds)
{
    // Only the list of conversations is required. An empty key is passed on, unlike in the
    // searches above, which refuse it.
    IKeloMessenger* messenger = sessionIds.empty() ? nullptr : getMessenger();
    if (!messenger)
        return std::nullopt;
    // The set removes duplicates and gives up the caller's order, so the order of the result comes
    // from the core alone.
    std::set<CoreString> ids;
    for (const std::string& id : sessionIds)
        ids.insert(toCoreString(id));
    std::vector<CoreString> sorted;
    messenger->SortSessionsByKeyAndMsgTime(toCoreString(key), ids, sorted);
    std::vector<std::string> out;
    for (const CoreString& id : sorted) {
        if (!id.empty())
            out.push_back(fromCoreString(id));
    }
    return out;
}

// --- Server searches -------------------------------------------------------------------------

bool KLMessengerAdapter::searchBuddy(const std::string& key)
{
    IKeloMessenger* messenger = getMessenger();
    // The answer tells only whether the core took the search; what it found is not returned here.
    return !key.empty() && messenger && messenger->SearchBuddy(toCoreString(key));
}

bool KLMessengerAdapter::searchBuddyByKey(const std::optional<std::string>& key)
{
    IKeloMessenger* messenger = getMessenger();
    // Only an absent key is refused. An empty one still goes to the core, where searchBuddy()
    // would stop it.
    return key && messenger && messenger->SearchBuddyByKey(toCoreString(*key));
}

bool KLMessengerAdapter::searchBuddyByKey_v2(const std::optional<std::string>& key)
{
    IKeloMessenger* messenger = getMessenger();
    if (!key || !messenger)
        return false;
    // This form sends a record instead of the bare key, so that the search can also name its
    // contact types, fixed here to kSearchContactTypes.
    BuddySearchRecord_s record;
    record.strKey = toCoreString(*key);
    record.strContactTypes = kSearchContactTypes;
    return messenger->SearchBuddyByKeyV2(record);
}

// Turns the search data held by the core into adapters. If coreJids is given, one JID is appended
// for each adapter; the list is not cleared first, so the indexes of the two match only if it came
// in empty.
std::vector<ns::Ref<KLBuddyAdapter>> KLMessengerAdapter::getBuddySearchData(std::vector<std::string>* coreJids)
{
    std::vector<ns::Ref<KLBuddyAdapter>> found;
    IKeloMessenger* messenger = getMessenger();
    IKeloBuddySearchData* data = messenger ? messenger->GetBuddySearchData() : nullptr;
    KLUserModule* users = KLUserModule::shareInstance();
    if (!data || !users)
        return found;
    const uint32_t count = data->GetCount();
    for (uint32_t index = 0; index < count; ++index) {
        IKeloBuddy* buddy = data->GetBuddyAt(index);
        if (!buddy)
            continue;
        const int32_t type = buddy->GetBuddyType();
        ns::Ref<KLBuddyAdapter> adapter;
        // Contacts come from the user module's ordinary lookup and are refreshed with update()
        // before they are handed out. Buddies of any other type go through the call queue lookup
        // and are not refreshed here.
        if (type == kBuddyTypeContact || type == kBuddyTypeContactOther) {
            adapter = users->getBuddyByKeloBuddy(buddy);
            if (adapter)
                adapter->update();
        } else {
            adapter = users->getCallQueueBuddyByKeloBuddy(buddy);
        }
        if (!adapter)
            continue;
        found.push_back(std::move(adapter));
        // Added only after the adapter was accepted, which keeps both lists in step: of three
        // buddies with no adapter for the second, each list gets two entries.
        if (coreJids)
            coreJids->push_back(buddy->GetJid());
    }
    return found;
}
