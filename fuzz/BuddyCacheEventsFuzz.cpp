// The buddy cache's events from the messaging core's sink, with empty,
// huge and repeated JIDs and any result codes: buddy information, presence,
// connection results, searches by key and by e-mail, blocks, unblocks and
// profiles; and copies of cloud contacts whose records miss fields. The
// module runs through its real entry points (ModuleFuzzProcess.h), signed
// in, with searches, blocks and profiles waiting on the user module. Whatever
// the events hold: the cache never holds an empty JID nor two adapters for
// one, an adapter once cached stays the same object, a search completion
// runs at most once, a block completion runs only for its own set, and a
// cloud contact copy always has at least one phone dictionary.
#include "adapters/KXAppAdapterBase.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/ModuleEntry.h"
#include "phone/KLSipContactItem.h"
#include "phone/KLSipContactMgr.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "core/IKeloMessengerUI.h"
#include "ns/Error.h"
#include "simcore/SimContactsIntegration.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

using CoreText = Rnx::CStringT<char>;

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// A JID from a small pool (so that events repeat one), empty, huge or random.
std::string jidOf(fuzzbytes::FuzzBytes& in)
{
    static const char* const kPool[] = {"ann@x", "bo@x", "cy@x", "me@x", ""};
    // A spent input reads as zeros: it takes the first pooled id, not a
    // huge one that an input ending early would pay for at every id left.
    if (in.empty())
        return kPool[0];
    switch (in.byte() % 6) {
    case 0:
        return std::string(4096 + in.byte(), char('a' + in.byte() % 26));
    case 1:
        return in.text();
    default:
        return kPool[in.byte() % 5];
    }
}

std::vector<std::string> jidsOf(fuzzbytes::FuzzBytes& in)
{
    std::vector<std::string> jids(in.byte() % 5);
    for (std::string& jid : jids)
        jid = jidOf(in);
    return jids;
}

std::vector<CoreText> coreList(const std::vector<std::string>& jids)
{
    return std::vector<CoreText>(jids.begin(), jids.end());
}

// Four bytes as one number.
uint32_t numberOf(fuzzbytes::FuzzBytes& in)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | in.byte();
    return value;
}

// Often 0 (success), else any code.
uint32_t codeOf(fuzzbytes::FuzzBytes& in)
{
    return in.byte() % 2 ? 0 : numberOf(in);
}

struct Waiting {
    std::map<std::string, int> searchCalls;
    std::map<std::string, int> searchRequests;
    std::map<std::string, int> blockCalls;
    std::map<std::string, int> blockRequests;
};

void event(simcore::SimCore& core, ns_kelo_messager::IKeloMessengerUI& sink, fuzzbytes::FuzzBytes& in,
           Waiting& waiting)
{
    KLUserModule* users = KLUserModule::shareInstance();
    if (!users)
        return;
    const std::string jid = jidOf(in);
    switch (in.byte() % 10) {
    case 0:
        if (!jid.empty())
            core.messenger().contact(jid).screenName = CoreText(in.text());
        sink.OnBuddyInfoUpdated(CoreText(jid));
        break;
    case 1:
        sink.OnLargeBuddyInfoUpdated(coreList(jidsOf(in)));
        break;
    case 2:
        if (simcore::SimBuddy* buddy = core.messenger().findContact(jid))
            buddy->presence = static_cast<int32_t>(numberOf(in));
        sink.OnBuddyPresenceUpdated(CoreText(jid));
        break;
    case 3:
        sink.OnConnectReturn(static_cast<int32_t>(codeOf(in)));
        break;
    case 4: {
        const std::string key = in.text();
        users->searchBuddy(key, [&waiting, key](const std::string&, const std::vector<std::string>&,
                                                const ns::Error*) { ++waiting.searchCalls[key]; });
        // An empty key asks nothing. One answer completes every search still
        // waiting for its key, each once.
        waiting.searchRequests[key] += key.empty() ? 0 : 1;
        core.messenger().setSearchResult(jidsOf(in));
        sink.OnSearchBuddyByKey(CoreText(key), codeOf(in));
        sink.OnSearchBuddyByKey(CoreText(key), codeOf(in));
        check(waiting.searchCalls[key] <= waiting.searchRequests[key]);
        break;
    }
    case 5:
        core.messenger().setSearchResult(jidsOf(in));
        sink.OnSearchBuddy(CoreText(in.text()), codeOf(in));
        break;
    case 6: {
        const std::vector<std::string> asked = jidsOf(in);
        const std::string key = KLUserModule::blockIdentifierOfJids(asked);
        waiting.blockRequests[key] += asked.empty() ? 0 : 1;
        users->blockUsers(asked, [&waiting, key](const std::vector<std::string>& confirmed, const ns::Error*) {
            check(KLUserModule::blockIdentifierOfJids(confirmed) == key);
            ++waiting.blockCalls[key];
        });
        std::vector<std::string> confirmed = in.byte() % 2 ? asked : jidsOf(in);
        std::reverse(confirmed.begin(), confirmed.end());
        (in.byte() % 2 ? sink.OnUsersBlocked(coreList(confirmed)) : sink.OnUsersUnblocked(coreList(confirmed)));
        break;
    }
    case 7:
        sink.OnBlockUsersUpdated();
        break;
    case 8: {
        ns_kelo_messager::UserProfileResult_s record;
        record.nResult = static_cast<int32_t>(codeOf(in));
        record.strPeerJID = CoreText(jid);
        record.strName = CoreText(in.text());
        users->getUserProfileInfoByJid(jid, [](const ns::Ref<KLUserProfileInfo>&) {});
        sink.OnProfileFetched(record);
        break;
    }
    default: {
        // A cloud contact with any of its fields missing.
        CloudContact_s record;
        record.strID = CoreText(in.byte() % 4 ? in.text() : std::string());
        record.nContactType = static_cast<int32_t>(numberOf(in));
        if (in.byte() % 2)
            record.strFirstName = CoreText(in.text());
        if (in.byte() % 2)
            record.strEmail = CoreText(in.text());
        for (size_t i = in.byte() % 4; i > 0; --i)
            record.phones[static_cast<int32_t>(numberOf(in) % 40) - 10] = CoreText(in.text());
        for (size_t i = in.byte() % 3; i > 0; --i)
            record.customPhones.emplace_back(CoreText(in.text()), CoreText(in.byte() % 2 ? in.text() : ""));
        core.contactsIntegration().setContact(record);
        const ns::Ref<KLSipContactItem> item =
            KLSipContactMgr::shareCloudContactMgr()->getCloudBuddyByID(std::string(record.strID));
        check(record.strID.empty() == !item);
        if (item) {
            check(!item->phoneArray.empty());
            check(item->customPhoneTypeArray.size() == record.customPhones.size());
            for (const ns::Value& phone : item->customPhoneTypeArray)
                check(phone[KLSipContactItem::kCustomPhoneTypeKey].isString());
        }
        check(KLSipContactMgr::getPhoneTypeWithType(numberOf(in)).size() < 64);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runInLife(modulefuzz::ptModule(), modulefuzz::keepingNoCalls(modulefuzz::ptLifeStart(true)),
                          [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
                              Waiting waiting;
                              std::map<std::string, const KLBuddyAdapter*> seen;
                              ns_kelo_messager::IKeloMessengerUI* sink = core.messenger().uiSink();
                              for (int round = 0; sink && round < 12 && !in.empty(); ++round) {
                                  event(core, *sink, in, waiting);
                                  if (in.byte() % 4 == 0)
                                      modulefuzz::waitPast(31);
                                  else
                                      modulefuzz::passTime(0);
                                  KLUserModule* users = KLUserModule::shareInstance();
                                  for (const char* jid : {"ann@x", "bo@x", "cy@x", "me@x"}) {
                                      if (!users)
                                          break;
                                      ns::Ref<KLBuddyAdapter> cached = users->getBuddyByJId(jid);
                                      if (!cached)
                                          continue;
                                      check(cached->m_jID == jid);
                                      // Once cached, always the same adapter.
                                      auto [at, fresh] = seen.emplace(jid, cached.get());
                                      check(fresh || at->second == cached.get());
                                  }
                                  check(!users || !users->getBuddyByJId(""));
                                  sink = core.messenger().uiSink();
                              }
                              for (const auto& [key, calls] : waiting.blockCalls)
                                  check(calls <= waiting.blockRequests[key]);
                          });
    return 0;
}
