// Plays random keys and directory answers at the chat list's search mode
// in the signed-in module (the Chats tab's real list over the simulated
// core): answers of random items (every kind, buddies and channels the core
// knows or not, fixed-entry ids, stray strings and numbers, missing data,
// duplicates), for the current key or another, with or without an error;
// the arrows and the open in between. Whatever arrives, nothing crashes
// and the list stays sound: a result row per session at most, each valid
// and with its id, the fixed entry after at most six rows, one highlight,
// a placeholder only in place of every result, and none outside search mode.
#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "channels/KLChannelModule.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/CCVPTUIModuleClient.h"
#include "frame/ModuleEntry.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "search/KLSearchResultItem.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/Error.h"
#include "ns/RunLoop.h"
#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

using MergeList = KLChatsMainListViewController;
using MergeRow = KLChatsSessionHeadInfo;

const char* const kMergeIds[] = {"ann@x", "anna@x", "bob@x", "team@conference.x", "stranger@x",
                                 "ContactRequestSessionID", "##new_chat##", ""};
const char* const kMergeKeys[] = {"a", "an", "ann", "anna", "con", "team", "zzz", ""};

std::string mergeKey(fuzzbytes::FuzzBytes& in)
{
    const uint8_t pick = in.byte();
    return pick < 220 ? kMergeKeys[pick % std::size(kMergeKeys)] : in.text();
}

std::string mergeId(fuzzbytes::FuzzBytes& in)
{
    const uint8_t pick = in.byte();
    return pick < 220 ? kMergeIds[pick % std::size(kMergeIds)] : in.text();
}

ns::Value mergeData(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 6) {
    case 0:
        if (KLUserModule* users = KLUserModule::shareInstance())
            if (ns::Ref<KLBuddyAdapter> buddy = users->getBuddyByJId(mergeId(in)))
                return ns::Value(buddy);
        return ns::Value();
    case 1: {
        // A record the core does not know, with any id.
        auto buddy = ns::make<KLBuddyAdapter>();
        buddy->m_jID = mergeId(in);
        return ns::Value(buddy);
    }
    case 2:
        if (KLChannelModule* channels = KLChannelModule::shareInstance())
            if (ns::Ref<KLSessionGroupAdapter> channel = channels->getChannelById(mergeId(in), false))
                return ns::Value(channel);
        return ns::Value();
    case 3:
        return ns::Value(mergeId(in));
    case 4:
        return ns::Value(int64_t(in.byte()));
    default:
        return ns::Value();
    }
}

MergeList::SearchItems mergeItems(fuzzbytes::FuzzBytes& in)
{
    MergeList::SearchItems items;
    const size_t count = in.byte() % 12;
    for (size_t i = 0; i < count && !in.empty(); ++i) {
        const uint8_t kind = in.byte();
        if (kind == 0) {
            items.push_back(nullptr);
            continue;
        }
        if (kind < 40 && !items.empty()) {
            items.push_back(items[in.byte() % items.size()]);
            continue;
        }
        const uint64_t type = uint64_t(kind % 6);
        items.push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind(type), mergeData(in), mergeKey(in)));
    }
    return items;
}

void checkSearchRows(MergeList* list)
{
    if (list->searchKey.empty()) {
        check(list->searchResult.empty());
        return;
    }
    std::set<std::string> seen;
    size_t placeholders = 0;
    size_t highlighted = 0;
    size_t index = 0;
    size_t entryAt = SIZE_MAX;
    for (const auto& node : list->searchResult) {
        const MergeRow* info = MergeList::infoOf(node.get());
        check(info != nullptr);
        if (info->isTempItem()) {
            ++placeholders;
            continue;
        }
        check(!info->isInvalid && !info->sessionID.empty());
        check(seen.insert(info->sessionID).second);
        if (info->isSelected)
            ++highlighted;
        if (info->sessionID == KLChatsSessionIDs::kContactRequest && entryAt == SIZE_MAX)
            entryAt = index;
        ++index;
    }
    // A placeholder stands alone, for no items at all.
    check(placeholders == 0 || (list->searchResult.size() == 1 && list->tempSearchData.empty()));
    check(highlighted <= 1);
    check(index == 0 || highlighted == 1);
    check(list->searchResultCount() == index);
    // At most six results precede the fixed entry.
    check(entryAt == SIZE_MAX || entryAt <= 6);
}

// The pure merge: fixed entries after at most six, nothing the items had twice.
void checkMerge(const MergeList::SearchItems& current, const MergeList::SearchItems& found,
                const MergeList::SearchItems& fixed, const std::string& key)
{
    const MergeList::SearchItems merged = MergeList::mergeDirectoryResults(current, found, fixed, key);
    check(merged.size() >= fixed.size());
    const size_t people = merged.size() - fixed.size();
    const size_t at = people < 7 ? people : 6;
    for (size_t i = 0; i < fixed.size(); ++i)
        check(merged[at + i] == fixed[i]);
    for (size_t i = 0; i < merged.size(); ++i) {
        if (i >= at && i < at + fixed.size())
            continue;
        check(merged[i] && merged[i]->kind() != KLSearchResultItem::Kind::FixedEntry);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    // The people, the channel and the Chats tab are there once a life: the
    // inputs only search, and each ends with the search mode left.
    modulefuzz::LifeStart start = modulefuzz::ptLifeStart(true);
    start.kind = 2;
    start.afterInit = [signIn = start.afterInit](simcore::SimCore& core, Rnx::IRnxMessageQueueClient* client) {
        signIn(core, client);
        std::string error;
        modulefuzz::addPeerChats(core, {"ann@x", "anna@x", "bob@x"});
        core.fireEvent("im-set", {"buddy", "stranger@x", "name=Annabel", "listed=0"}, error);
        core.fireEvent("im-set", {"group", "team@conference.x", "name=Team Anna", "in-group=yes"}, error);
        core.fireEvent("im-set", {"session", "team@conference.x", "group=yes"}, error);
        // The directory answers only when the input says so.
        core.setAnswer("IKeloMessenger", 0, 45, ns::Value(false));
        if (KLChatsMgr* chats = KLNewCommonAPI::chatMgr())
            chats->view();
        ns::RunLoop::main().runFor(0.6);
    };
    start = modulefuzz::keepingNoCalls(std::move(start));
    modulefuzz::runInLife(modulefuzz::ptModule(), start, [&](simcore::SimCore&, Rnx::IRnxMessageQueueClient*) {
        KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
        if (!chats)
            return;
        chats->view();
        KLChatsMainListViewController* list = chats->listViewCtrl();
        if (!list)
            return;
        for (int step = 0; step < 40 && !in.empty(); ++step) {
            const uint8_t kind = in.byte();
            if (kind < 60) {
                list->searchBykey(mergeKey(in));
            } else if (kind < 150) {
                const std::string key = in.byte() & 1 ? list->searchKey : mergeKey(in);
                const uint8_t shape = in.byte();
                std::optional<MergeList::SearchItems> items;
                if (shape % 4)
                    items = mergeItems(in);
                const ns::Error failure{"KLBuddySearchDomian", 5, "failed"};
                list->searchRemoteBuddyBackWithKey(key, items, shape % 5 == 0 ? &failure : nullptr);
            } else if (kind < 180) {
                const MergeList::SearchItems current = mergeItems(in);
                const MergeList::SearchItems found = mergeItems(in);
                MergeList::SearchItems fixed;
                for (size_t i = in.byte() % 3; i > 0; --i)
                    fixed.push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind::FixedEntry,
                                                                 ns::Value(std::string(KLChatsSessionIDs::kContactRequest))));
                checkMerge(current, found, fixed, mergeKey(in));
            } else if (kind < 210) {
                list->selectNextSearchNodeWithOrder(in.byte() & 1);
            } else if (kind < 220) {
                list->openSelectedSearchSession();
            } else {
                ns::RunLoop::main().runFor(double(in.byte() % 8) / 10);
            }
            checkSearchRows(list);
        }
        list->searchBykey("");
        ns::RunLoop::main().runFor(0.6);
        checkSearchRows(list);
    });
    return 0;
}
