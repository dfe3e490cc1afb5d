// The search module over a messaging core filled from the input: contacts
// and channels with random ids and names (missing, duplicated, unknown to
// the core), conversations with random last-message times (equal, missing),
// random last-opened and starred lists with duplicates, recent search terms
// of random keys, types and times; then random keys through the local
// searches, the recent-session lists, and directory and message answers of
// random ids and result codes. Whatever arrives: every result names a
// buddy or channel with a name, a local search names each id once with the
// fixed entry after at most six, recent sessions come newest first, starred
// ones by name, every waiting caller hears once, and the recent terms come
// back newest first, each as stored.
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "search/KLChatSearchMessageInfo.h"
#include "search/KLMessageSearchModule.h"
#include "search/KLRecentSearchItem.h"
#include "search/KLSearchFilter.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "core/IKeloMessengerUI.h"
#include "core/SearchRecords.h"
#include "ns/Error.h"
#include "ns/RunLoop.h"
#include "ns/String.h"
#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

// Plays one input against the search module within a single module life over a simulated core. The
// core is filled first; then up to twelve steps, drawn from the same byte stream, search, list
// recent sessions, answer requests or fill the core further, so how a byte is read depends on the
// bytes used before it. Expected values come from the core's or the adapter's own lists, or from
// counts kept by the callbacks. A check that fails traps at once, which ends the run as a crash on
// that input.
void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

using Items = KLSearchModule::Items;

// The two ids holding "@conference" become groups in fill and all others buddies. Any of them may
// stay unset in one input and be set in the next, "ghost@x" included.
const char* const kIds[] = {"con1@x", "con2@x", "Con3@x", "ann@x", "team@conference.x", "room@conference.x",
                            "ContactRequestSessionID", "ghost@x"};
// "con", "CON" and "co" sit close to the "Con " that fill puts before some names; the empty key is
// there because a local search must give no list for it.
const char* const kKeys[] = {"con", "CON", "co", "ann", "team", "request", "", "zz"};

std::string fuzzId(fuzzbytes::FuzzBytes& in)
{
    const uint8_t pick = in.byte();
    // Bytes below 230 choose from the table, so ids repeat often: 9 gives 9 % 8 = 1, "con2@x". The
    // other 26 values take free text from the input.
    return pick < 230 ? kIds[pick % std::size(kIds)] : in.text();
}

std::string fuzzKey(fuzzbytes::FuzzBytes& in)
{
    const uint8_t pick = in.byte();
    // Bytes such as 6 and 14 land on the empty key, so it comes up regularly and not only when the
    // free text happens to be empty.
    return pick < 220 ? kKeys[pick % std::size(kKeys)] : in.text();
}

// Runs before the first step and again between steps, so later searches meet contacts, sessions
// and terms that changed after earlier answers.
void fill(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    std::string error;
    for (int n = in.byte() % 8; n > 0; --n) {
        const std::string id = fuzzId(in);
        // One byte carries all the flags: 1 prefixes the name, 2 is group membership, 4 the
        // buddy's room flag, 8 adds a session, 16 gives it a message, 32 stars it. So 41 (32 + 8 +
        // 1) is a "Con " name with a starred session and no message added.
        const uint8_t shape = in.byte();
        const std::string name = shape & 1 ? "Con " + in.text() : in.text();
        if (id.find("@conference") != std::string::npos)
            core.fireEvent("im-set", {"group", id, "name=" + name, shape & 2 ? "in-group=1" : "in-group=0"}, error);
        else
            core.fireEvent("im-set", {"buddy", id, "name=" + name, shape & 4 ? "room-contact=1" : "e2e=0"}, error);
        // An empty id gets no session, and a star needs one, so bits 16 and 32 have no effect
        // while bit 8 is clear.
        if (shape & 8 && !id.empty()) {
            simcore::SimChatSession& session = core.messenger().session(id);
            if (shape & 16) {
                // Few distinct times, so that equal ones are common.
                simcore::SimMessageData& data = session.message("m-" + id).data;
                // The time is 0, 1000, 2000 or 3000. The server time is set to the same value, so
                // the expected order does not depend on which of the two is read.
                data.localTime = int64_t(in.byte() % 4) * 1000;
                data.serverTime = uint64_t(data.localTime);
            }
            session.data.sessionStarred = shape & 32;
        }
    }
    // The first word tells the core which list is meant. With no id after it the event is not
    // sent, and the list is left as it was.
    std::vector<std::string> opened = {"opened"};
    for (int n = in.byte() % 6; n > 0; --n)
        opened.push_back(fuzzId(in));
    if (opened.size() > 1)
        core.fireEvent("im-set", opened, error);
    auto& terms = core.messenger().searchMgr().recentTerms;
    // Terms are added behind those of earlier fills. The signed byte gives times from -127616 to
    // 126619 in no order, so a term's place in the list, not its time, says how recent it is.
    for (int n = in.byte() % 5; n > 0; --n)
        terms.push_back({uint32_t(in.byte() % 4), Rnx::CStringT<char>(fuzzKey(in)), int64_t(int8_t(in.byte())) * 997});
}

// Every item names a buddy or channel with a name, or is the fixed entry.
void checkItems(const Items& items, const std::optional<std::string>& key)
{
    for (const auto& item : items) {
        check(item != nullptr);
        // The fixed entry is known by its result data alone, so the name, id and key checks below
        // are skipped for it.
        if (item->resultType() == 1) {
            check(item->resultData().stringValue() == KLSearchModule::kContactRequestSessionID);
            continue;
        }
        check(item->resultType() == 2 || item->resultType() == 3);
        check(!KLSearchModule::getResultItemName(item.get()).empty());
        check(!KLSearchModule::getResultItemId(item.get()).empty());
        // Recent lists are not made from a key and pass none; searches pass theirs, and each item
        // must carry it.
        if (key)
            check(item->searchKey() == *key);
    }
}

void checkLocalSearch(KLSearchModule& search, const std::string& key)
{
    const std::optional<Items> found = search.searchLocalBuddiesAndChannelsAndCustomSessionsByKey(key);
    // Only the empty key may give no list at all. A key that matches nothing, perhaps "zz", must
    // still give a list, though an empty one.
    check(key.empty() == !found.has_value());
    if (!found)
        return;
    checkItems(*found, key);
    std::set<std::string> ids;
    // The list's size stands for "no fixed entry seen", as no index can reach it.
    size_t fixedAt = found->size();
    for (size_t i = 0; i < found->size(); ++i) {
        const auto& item = (*found)[i];
        if (item->resultType() == 1) {
            fixedAt = std::min(fixedAt, i);
            continue;
        }
        check(ids.insert(KLSearchModule::getResultItemId(item.get())).second);
    }
    // The fixed entry follows the matches but never sits below index 6: with 3 ids it must be at
    // 3, with 9 ids at 6.
    if (fixedAt < found->size())
        check(fixedAt == std::min<size_t>(ids.size(), 6));
    // A filter may only narrow the combined search, so its result can't outnumber the ids found
    // above. An absent list counts as empty, which lets the empty key pass.
    for (const int64_t filter : {int64_t{1}, int64_t{2}, int64_t{3}}) {
        const std::optional<Items> filtered = search.searchLocalBuddiesAndChannelsByKey(key, filter);
        checkItems(filtered.value_or(Items{}), key);
        check(filtered.value_or(Items{}).size() <= ids.size());
    }
    checkItems(search.searchLocalBuddiesByKey(key, true).value_or(Items{}), key);
}

void checkRecent(KLSearchModule& search)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    // Larger than any real time, so the first session always passes.
    double previous = 1e300;
    for (const std::string& id : search.getLastOpenSessionId()) {
        // An id the messenger doesn't know, or a session without a last message, counts as time 0
        // and so belongs behind every session with a later time. Equal times pass in either order.
        ns::Ref<KLMessageSessionAdapter> session = id.empty() ? nullptr : messenger->findSessionByID(id);
        ns::Ref<KLMessageAdapter> last = session ? session->getLastMessage() : nullptr;
        const double time = last && last->getTime() ? last->getTime()->timeIntervalSince1970() : 0;
        check(time <= previous);
        previous = time;
    }
    checkItems(search.recentChatSessionItems(), std::nullopt);
    for (const auto& item : search.recentChatBuddiesItems())
        check(item && item->resultType() == 2);
    const Items both = search.recentChatAndStarredSessionItems();
    checkItems(both, std::nullopt);
    const std::vector<std::string> starred = messenger->getAllStarredSession(nullptr).value_or(std::vector<std::string>{});
    const std::set<std::string> starredSet(starred.begin(), starred.end());
    // The starred ones first, by name; the others after them.
    std::string previousName;
    // Turns false at the first item that isn't starred and stays so: starred, starred, plain
    // passes, while starred, plain, starred fails at the third.
    bool inStarred = true;
    for (const auto& item : both) {
        const bool isStarred = starredSet.count(KLSearchModule::getResultItemId(item.get())) != 0;
        check(!isStarred || inStarred);
        if (!isStarred) {
            inStarred = false;
            continue;
        }
        const std::string name = KLSearchModule::getResultItemName(item.get());
        // The empty starting name sorts before any other, and names equal apart from case may come
        // in either order.
        check(ns::str::caseInsensitiveCompare(previousName, name) != ns::OrderedDescending);
        previousName = name;
    }
}

void checkRecentTerms(simcore::SimCore& core)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    const auto& terms = core.messenger().searchMgr().recentTerms;
    const auto items = messenger->getAllRecentSearch();
    // With no stored terms the adapter must give no list, not an empty one.
    check(items.has_value() == !terms.empty());
    if (!items)
        return;
    check(items->size() == terms.size());
    for (size_t i = 0; i < terms.size(); ++i) {
        // The core appends, so the newest term is last: of three terms, item 0 is compared with
        // term 2 and item 2 with term 0.
        const auto& term = terms[terms.size() - 1 - i];
        check((*items)[i]->type == term.type && (*items)[i]->time == term.time);
    }
}

void answerDirectory(simcore::SimCore& core, KLSearchModule& search, fuzzbytes::FuzzBytes& in)
{
    const std::string key = fuzzKey(in);
    int heard = 0;
    // Both searches share this caller. It counts through a reference to a local, so no search may
    // still hold it after the return; the cancel at the end ensures that. A search without matches
    // must report no list, never an empty one.
    const auto caller = [&heard, key](const std::string& got, const std::optional<Items>& items, const ns::Error* error) {
        ++heard;
        check(got == key);
        check(!(items && error));
        check(!items || !items->empty());
        checkItems(items.value_or(Items{}), key);
    };
    search.searchRemoteBuddy(key, caller);
    search.searchRemoteBuddy_V2(key, caller);
    const bool cancel = in.byte() % 5 == 0;
    if (cancel)
        search.cancelSearchRemoteBuddyByKey(key);
    std::string error;
    std::vector<std::string> found;
    for (int n = in.byte() % 5; n > 0; --n)
        found.push_back(fuzzId(in));
    // The people go in before the answer is fired, because the callback event carries only the key
    // and a result code.
    core.fireEvent("im-people-found", found, error);
    core.fireEvent("im-callback", {"26", key, std::to_string(in.byte() % 3)}, error);
    // Half of the byte values let a long wait follow the answer; a caller already told must not be
    // told again by anything that falls due meanwhile.
    if (in.byte() & 1)
        modulefuzz::waitPast(31);
    // One answer serves both searches under the key, so either both callers hear or neither does.
    // After a cancel, or with an empty key, it must be neither.
    check(heard == 0 || heard == 2);
    check(!(cancel && heard));
    check(!key.empty() || heard == 0);
    // Whatever happened, nobody is left waiting.
    search.cancelSearchRemoteBuddyByKey(key);
}

void answerMessages(simcore::SimCore& core, KLSearchModule& search, fuzzbytes::FuzzBytes& in)
{
    ns_kelo_messager::IKeloMessengerUI* sink = core.messenger().uiSink();
    if (!sink)
        return;
    int heard = 0;
    size_t delivered = 0;
    const std::optional<std::string> request = search.searchMessagesByKey(
        "key", "", "", nullptr,
        [&](const std::string&, const std::optional<Items>& items, const ns::Ref<KLSearchFilter>&, const ns::Error* error) {
            ++heard;
            check(!(items && error));
            delivered = items ? items->size() : 0;
            for (const auto& item : items.value_or(Items{}))
                check(item->resultType() == 4 && item->resultData().objectAs<KLChatSearchMessageInfo>());
        });
    if (!request)
        return;
    ns_kelo_messager::MessageSearchRecord_s page;
    for (int n = in.byte() % 4; n > 0; --n) {
        ns_kelo_messager::MessageSearchResult_s hit;
        hit.messageId = in.text();
        hit.sessionId = fuzzId(in);
        hit.content = in.text();
        page.hits.push_back(std::move(hit));
    }
    const uint32_t result = in.byte() % 3;
    // Chooses how the search ends first: 0 by an answer, 1 by waiting until it times out, 2 by a
    // cancel.
    const uint8_t when = in.byte() % 3;
    if (when == 0)
        sink->OnMessageSearchBack(Rnx::CStringT<char>(*request), result, page);
    else if (when == 1)
        modulefuzz::waitPast(30.5);
    else
        search.cancelSearchByRequestId(*request);
    // The same answer comes once more for a request that has already ended. It must be ignored, so
    // the count stays at 1, or at 0 after a cancel.
    sink->OnMessageSearchBack(Rnx::CStringT<char>(*request), result, page);
    check(heard == (when == 2 ? 0 : 1));
    // Applies only to an answered search: three hits with result 0 deliver 3 items, the same page
    // with result 2 delivers none.
    check(when != 0 || delivered == (result == 0 ? page.hits.size() : 0));
    check(!search.messageSearchModule()->isPending(*request));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore& core) {
        KLSearchModule* search = KLPTUIMgr::UIMgr() ? KLPTUIMgr::UIMgr()->searchModule() : nullptr;
        if (!search)
            return;
        // Both answers are set before the fill and the first search, so all steps run under the
        // same ones.
        core.setAnswer("IKeloMessenger", 0, 45, ns::Value(false));
        core.setAnswer("IKeloMessenger", 0, 44, ns::Value(false));
        fill(core, in);
        checkRecentTerms(core);
        // The step limit also bounds the time spent, since a single step may wait more than 30
        // seconds of module time.
        for (int step = 0; step < 12 && !in.empty(); ++step) {
            switch (in.byte() % 5) {
            case 0:
                checkLocalSearch(*search, fuzzKey(in));
                break;
            case 1:
                checkRecent(*search);
                break;
            case 2:
                answerDirectory(core, *search, in);
                break;
            case 3:
                answerMessages(core, *search, in);
                break;
            default:
                fill(core, in);
                checkRecentTerms(core);
                break;
            }
        }
    });
    return 0;
}
