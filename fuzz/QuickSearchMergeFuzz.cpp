// The quick search drop-down's merge of directory hits into the local
// results, over a messaging core filled from the input: contacts and
// channels with random ids and names (missing, duplicated, unknown to the
// core, empty), items of every kind with missing or foreign data, the same
// record twice, and random keys. Whatever arrives: no identity is listed
// twice, fixed entries from the current results never survive the merge,
// and the fixed entries for the key stand at the end below seven items or
// from index six otherwise.
#include "frame/KLPTUIMgr.h"
#include "search/KLPTSearchWindowController.h"
#include "search/KLSearchModule.h"
#include "search/KLSearchResultItem.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "contacts/KLUserModule.h"
#include "simcore/SimCore.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

using Items = KLSearchModule::Items;
using Kind = KLSearchResultItem::Kind;

const char* const kIds[] = {"con1@x", "con2@x", "Con3@x", "ann@x",   "team@conference.x", "room@conference.x",
                            "ContactRequestSessionID", "ghost@x", ""};
const char* const kKeys[] = {"con", "CON", "co", "ann", "team", "request", "", "zz", "Contact"};

std::string fuzzId(fuzzbytes::FuzzBytes& in)
{
    const uint8_t pick = in.byte();
    return pick < 230 ? kIds[pick % std::size(kIds)] : in.text();
}

void fill(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    std::string error;
    for (int n = in.byte() % 10; n > 0; --n) {
        const std::string id = fuzzId(in);
        const std::string name = in.byte() & 1 ? "Con " + in.text() : in.text();
        if (id.find("@conference") != std::string::npos)
            core.fireEvent("im-set", {"group", id, "name=" + name, "in-group=1"}, error);
        else
            core.fireEvent("im-set", {"buddy", id, "name=" + name}, error);
    }
}

// Items of any kind: the module's own for known ids, foreign data, empty data.
Items fuzzItems(fuzzbytes::FuzzBytes& in, const std::string& key)
{
    Items items;
    for (int n = in.byte() % 14; n > 0; --n) {
        const uint8_t shape = in.byte();
        const std::string id = fuzzId(in);
        switch (shape % 5) {
        case 0: {
            Items known = KLSearchModule::getResultItemsByBuddyIds({id}, key);
            items.insert(items.end(), known.begin(), known.end());
            break;
        }
        case 1:
            items.push_back(ns::make<KLSearchResultItem>(Kind::FixedEntry, ns::Value(id), key));
            break;
        case 2:
            items.push_back(ns::make<KLSearchResultItem>(Kind(1 + shape / 5 % 5), ns::Value(), key));
            break;
        case 3:
            items.push_back(ns::make<KLSearchResultItem>(Kind(1 + shape / 5 % 5), ns::Value(id), key));
            break;
        default:
            if (!items.empty())
                items.push_back(items[in.byte() % items.size()]);
            break;
        }
    }
    return items;
}

std::string identity(const KLSearchResultItem& item)
{
    return std::to_string(item.resultType()) + ":" + item.resultId();
}

void checkMerge(const Items& current, const Items& hits, const std::string& key)
{
    const Items merged = KLPTSearchWindowController::mergeRemoteResults(current, hits, key);
    std::set<std::string> seen;
    size_t firstFixed = merged.size();
    size_t fixed = 0;
    for (size_t i = 0; i < merged.size(); ++i) {
        check(merged[i] != nullptr);
        if (!merged[i]->resultId().empty())
            check(seen.insert(identity(*merged[i])).second);
        if (merged[i]->kind() == Kind::FixedEntry) {
            firstFixed = std::min(firstFixed, i);
            ++fixed;
        }
    }
    KLSearchModule* module = KLSearchModule::shareInstance();
    const auto custom = module ? module->searchCustomSessionsByKey(key) : std::nullopt;
    const size_t expected = custom ? custom->size() : 0;
    check(fixed == expected);
    if (fixed == 0)
        return;
    const size_t others = merged.size() - fixed;
    check(firstFixed == (others < KLSearchModule::kCustomEntriesAppendBelow ? others
                                                                              : KLSearchModule::kCustomEntriesIndex));
    for (size_t i = firstFixed; i < firstFixed + fixed; ++i)
        check(merged[i]->kind() == Kind::FixedEntry);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLifeKeepingNoCalls(true, [&](simcore::SimCore& core) {
        if (!KLSearchModule::shareInstance() || !KLUserModule::shareInstance())
            return;
        fill(core, in);
        for (int step = 0; step < 8 && !in.empty(); ++step) {
            const uint8_t pick = in.byte();
            const std::string key = pick < 220 ? kKeys[pick % std::size(kKeys)] : in.text();
            const Items current = fuzzItems(in, key);
            const Items hits = fuzzItems(in, key);
            checkMerge(current, hits, key);
        }
    });
    return 0;
}
