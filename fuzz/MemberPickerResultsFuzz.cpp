// Feeds the member search picker of the signed-in module random result
// lists (people and channels the core knows or not, fixed entries, stray
// strings and numbers, missing data, duplicates, nulls) as local and as
// directory lists, with random filters, limits, keys, directory answers,
// exclusions and key presses in between. Whatever arrives, nothing
// crashes and the rows stay sound: one row per kept result, only people
// and channels, each passing the picker's rules, none excluded, a limited
// list no longer than its limit, and a selection only on an existing row.
#include "channels/KLChannelModule.h"
#include "channels/KLChannelSearchMemberInfo.h"
#include "channels/KLChannelSearchMembersViewController.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLKeyDownTableView.h"
#include "search/KLSearchResultItem.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/RunLoop.h"
#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The trap ends the process at the failed check, so the fuzzer keeps the input that led there.
// Unlike assert, it still fires in builds that define NDEBUG.
void memberPickerFuzzCheck(bool ok)
{
    if (!ok)
        __builtin_trap();
}

using PickerItems = KLChannelSearchMembersViewController::Items;

// The first seven ids are seeded into the core by the entry point below, so lookups can succeed.
// The last two are not seeded there.
const char* const kPickerFuzzIds[] = {"ann@x", "anna@x", "bob@x", "bot@x", "room@x", "team@conference.x",
                                      "stranger@x", "ContactRequestSessionID", ""};
// Mostly beginnings of the seeded names, plus a padded key, the empty key and "zzz", which occurs
// in no seeded id or name given below.
const char* const kPickerFuzzKeys[] = {"a", "an", "ann", " ann ", "anna", "bo", "team", "zzz", ""};

std::string pickerFuzzKey(fuzzbytes::FuzzBytes& in)
{
    const uint8_t pick = in.byte();
    // Bytes 0 to 219 choose from the table and 220 to 255 take free text, so most keys stay close
    // to the seeded names. Byte 10, for example, gives 10 % 9 = 1, which is "an".
    return pick < 220 ? kPickerFuzzKeys[pick % std::size(kPickerFuzzKeys)] : in.text();
}

std::string pickerFuzzId(fuzzbytes::FuzzBytes& in)
{
    const uint8_t pick = in.byte();
    return pick < 220 ? kPickerFuzzIds[pick % std::size(kPickerFuzzIds)] : in.text();
}

ns::Value pickerFuzzData(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 6) {
    case 0:
        if (KLUserModule* users = KLUserModule::shareInstance())
            if (ns::Ref<KLBuddyAdapter> buddy = users->getBuddyByJId(pickerFuzzId(in)))
                return ns::Value(buddy);
        // Reached when the module has no shared instance or the id is not found, so a failed
        // lookup turns into an item without data.
        return ns::Value();
    case 1: {
        // A record the core does not know, with any id and name.
        auto buddy = ns::make<KLBuddyAdapter>();
        buddy->m_jID = pickerFuzzId(in);
        buddy->m_screenName = in.byte() & 1 ? pickerFuzzKey(in) : std::string();
        buddy->isRobot = in.byte() & 1;
        buddy->isDeactivated = in.byte() & 1;
        return ns::Value(buddy);
    }
    case 2:
        if (KLChannelModule* channels = KLChannelModule::shareInstance())
            if (ns::Ref<KLSessionGroupAdapter> channel = channels->getChannelById(pickerFuzzId(in), false))
                return ns::Value(channel);
        return ns::Value();
    case 3:
        return ns::Value(pickerFuzzId(in));
    case 4:
        return ns::Value(int64_t(in.byte()));
    default:
        return ns::Value();
    }
}

PickerItems pickerFuzzItems(fuzzbytes::FuzzBytes& in)
{
    PickerItems items;
    // At most 13 items, and fewer when the input runs out first.
    const size_t count = in.byte() % 14;
    for (size_t i = 0; i < count && !in.empty(); ++i) {
        const uint8_t kind = in.byte();
        if (kind == 0) {
            items.push_back(nullptr);
            continue;
        }
        // Repeats the very same entry, which may itself be null. The empty test must come first,
        // since it also keeps the modulo below from dividing by zero.
        if (kind < 40 && !items.empty()) {
            items.push_back(items[in.byte() % items.size()]);
            continue;
        }
        // Kind and data are drawn independently, so an item may claim one kind and carry data of
        // another. The picker has to judge by both.
        items.push_back(ns::make<KLSearchResultItem>(KLSearchResultItem::Kind(kind % 6), pickerFuzzData(in),
                                                     pickerFuzzKey(in)));
    }
    return items;
}

// Runs after every step, so a broken state is caught at the step that caused it. A limit of 0 or
// below means the row count has no cap to check.
void pickerFuzzCheckRows(KLChannelSearchMembersViewController& picker, long limit)
{
    const auto& rows = picker.arrayOfMemberInfo();
    memberPickerFuzzCheck(picker.currentShowMemberCount() == long(rows.size()));
    // The table's own count is compared as well, which catches rows that changed without the table
    // being told.
    memberPickerFuzzCheck(picker.tableView()->numberOfRows() == long(rows.size()));
    if (limit > 0)
        memberPickerFuzzCheck(rows.size() <= size_t(limit));
    const std::vector<std::string> excluded = picker.filterJIds().value_or(std::vector<std::string>{});
    for (const auto& info : rows) {
        // Must hold before the lines below dereference the row and its buddy.
        memberPickerFuzzCheck(info && info->buddy);
        const std::string id = info->buddyId();
        memberPickerFuzzCheck(std::find(excluded.begin(), excluded.end(), id) == excluded.end());
        // Only people and channels get rows, and only those the rules let through.
        const bool person = dynamic_cast<KLBuddyAdapter*>(info->buddy.get()) != nullptr;
        memberPickerFuzzCheck(person || dynamic_cast<KLSessionGroupAdapter*>(info->buddy.get()));
        // Wraps the row's buddy in a new item of the matching kind and asks the picker again. The
        // option flags are set once before the first step, so they are the same ones the row was
        // admitted under.
        const auto item = ns::make<KLSearchResultItem>(
            person ? KLSearchResultItem::Kind::Buddy : KLSearchResultItem::Kind::Channel, ns::Value(info->buddy));
        memberPickerFuzzCheck(picker.checkVaildItem(item.get(), false));
    }
    const long selected = picker.tableView()->selectedRow();
    // Only the upper bound is tested here; a negative row stands for no selection, and then the
    // next check demands a null buddy.
    memberPickerFuzzCheck(selected < long(rows.size()));
    memberPickerFuzzCheck((picker.getCurrentSelectedBuddy() != nullptr) == (selected >= 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::LifeStart start = modulefuzz::ptLifeStart(true);
    start.kind = 3;
    // The capture copies the earlier hook before the assignment replaces it. It has to run first,
    // so that the chats below are added after sign-in.
    start.afterInit = [signIn = start.afterInit](simcore::SimCore& core, Rnx::IRnxMessageQueueClient* client) {
        signIn(core, client);
        std::string error;
        modulefuzz::addPeerChats(core, {"ann@x", "anna@x", "bob@x"});
        // These names and the team's all contain "Ann", so one key can match a robot, a room, an
        // unlisted person and a channel, leaving the flags to tell them apart.
        core.fireEvent("im-set", {"buddy", "bot@x", "name=Ann Bot", "robot=1"}, error);
        core.fireEvent("im-set", {"buddy", "room@x", "name=Ann Room", "room=1"}, error);
        core.fireEvent("im-set", {"buddy", "stranger@x", "name=Annabel", "listed=0"}, error);
        core.fireEvent("im-set", {"group", "team@conference.x", "name=Team Anna", "in-group=yes", "channel=1",
                                  "members=ann@x,bob@x,bot@x"},
                       error);
        // The directory answers only when the input says so.
        core.setAnswer("IKeloMessenger", 0, 45, ns::Value(false));
    };
    start = modulefuzz::keepingNoCalls(std::move(start));
    modulefuzz::runInLife(modulefuzz::ptModule(), start, [&](simcore::SimCore&, Rnx::IRnxMessageQueueClient*) {
        auto picker = ns::make<KLChannelSearchMembersViewController>();
        picker->view();
        // One byte holds all options, a bit each. For example 69 is 64 + 4 + 1: filterSelf,
        // needSearchChannel and a group adapter, with onlyShowChannelMembers off. Bit 32 is
        // inverted, so here defaultSelectFirst is on.
        const uint8_t options = in.byte();
        picker->filterSelf = options & 1;
        picker->filterPending = options & 2;
        picker->needSearchChannel = options & 4;
        picker->filterE2E = options & 8;
        picker->filterBlock = options & 16;
        picker->defaultSelectFirst = !(options & 32);
        if (options & 64) {
            picker->onlyShowChannelMembers = options & 128;
            if (KLChannelModule* channels = KLChannelModule::shareInstance())
                picker->setGroupAdapter(channels->getChannelById("team@conference.x", false));
        }
        for (int step = 0; step < 40 && !in.empty(); ++step) {
            const uint8_t kind = in.byte();
            // Stays 0 for every step that does not show a local list, which turns the cap check
            // off.
            long limit = 0;
            if (kind < 50) {
                picker->showSearchByKey(pickerFuzzKey(in));
            } else if (kind < 110) {
                // Gives -1 to 3, so negative and zero limits reach the picker too; only 1 to 3 are
                // checked afterwards.
                limit = long(in.byte() % 5) - 1;
                const bool remote = in.byte() & 1;
                picker->showSearchResult(pickerFuzzItems(in), remote, limit);
                // A directory list adds up to the limit to what is shown already.
                if (remote)
                    limit = 0;
            } else if (kind < 140) {
                std::vector<std::string> jids;
                for (size_t i = in.byte() % 4; i > 0; --i)
                    jids.push_back(pickerFuzzId(in));
                // The answer goes through the user module, not straight to the picker, and carries
                // either the current key or another one, like a late reply to an earlier search.
                if (KLUserModule* users = KLUserModule::shareInstance())
                    users->didSearchBuddyKeyJids(0, in.byte() & 1 ? picker->currentSearchKey() : pickerFuzzKey(in),
                                                 jids);
            } else if (kind < 170) {
                // The id may already be excluded, or not be in the list at all. The check after
                // the step compares the rows with the new exclusions at once.
                if (in.byte() & 1)
                    picker->addFilterBuddyByJid(pickerFuzzId(in));
                else
                    picker->removeFilterBuddyByJid(pickerFuzzId(in));
            } else if (kind < 200) {
                if (in.byte() & 1)
                    picker->selectNextUser();
                else
                    picker->selectPreviousUser();
            } else if (kind < 215) {
                picker->tableCellClick(nullptr);
            } else {
                // Lets delayed work run for 0 to 0.7 seconds between steps. The cast comes before
                // the division, as 7 / 10 in integers would be 0.
                ns::RunLoop::main().runFor(double(in.byte() % 8) / 10);
            }
            pickerFuzzCheckRows(*picker, limit);
        }
        picker->cleanUp();
        // The picker is still referenced here, so work left pending runs after cleanUp while both
        // it and the module are alive.
        ns::RunLoop::main().runFor(0.6);
    });
    return 0;
}
