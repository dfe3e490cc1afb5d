// The contacts module's custom contact groups and contact requests, through
// the messaging core's sink and the module's own requests: group results
// and notifications with any action (also outside 1 to 6), empty and huge
// ids and JID lists and any result codes; requests for groups the core
// knows or not; request indexes in and out of range; the name check with
// non-ASCII names and "kl." rooms. The module runs through its real entry
// points (ModuleFuzzProcess.h), signed in. Whatever comes: a completion
// runs at most once, the request being delivered is named only while it
// is, a copy is seen only during its result, and the name check answers
// NO for an empty name.
#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLSubscribeRequestAdapter.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "core/IKeloMessengerUI.h"
#include "core/MessengerUIRecords.h"
#include "ns/Error.h"
#include "simcore/SimBuddyGroup.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimSubscribeRequest.h"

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

std::string idOf(fuzzbytes::FuzzBytes& in, const char* const* pool, size_t count)
{
    // A spent input reads as zeros: it takes the first pooled id, not a
    // huge one that an input ending early would pay for at every id left.
    if (in.empty())
        return pool[0];
    switch (in.byte() % 6) {
    case 0:
        return std::string(4096 + in.byte(), char('a' + in.byte() % 26));
    case 1:
        return in.text();
    default:
        return pool[in.byte() % count];
    }
}

std::string jidOf(fuzzbytes::FuzzBytes& in)
{
    static const char* const kPool[] = {"ann@x", "bo@x", "cy@x", ""};
    return idOf(in, kPool, 4);
}

std::string groupOf(fuzzbytes::FuzzBytes& in)
{
    static const char* const kPool[] = {"g1@x", "g2@x", "kl.room@x", ""};
    return idOf(in, kPool, 4);
}

std::vector<std::string> jidsOf(fuzzbytes::FuzzBytes& in)
{
    // Now and then a huge list (never for a spent input).
    std::vector<std::string> jids(!in.empty() && in.byte() % 8 == 0 ? 2000 : in.byte() % 5);
    for (std::string& jid : jids)
        jid = jidOf(in);
    return jids;
}

int32_t numberOf(fuzzbytes::FuzzBytes& in)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | in.byte();
    return static_cast<int32_t>(value);
}

struct Waiting {
    std::map<std::string, int> calls;
};

void event(simcore::SimCore& core, ns_kelo_messager::IKeloMessengerUI& sink, fuzzbytes::FuzzBytes& in,
           Waiting& waiting)
{
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    if (!contacts)
        return;
    const std::string group = groupOf(in);
    switch (in.byte() % 9) {
    case 0: {
        ns_kelo_messager::CustomGroupCallback_s record;
        record.nActionType = in.byte() % 10;
        record.strGroupID = CoreText(group);
        record.strTargetGroupID = CoreText(in.byte() % 2 ? group : groupOf(in));
        record.strSourceGroupID = CoreText(groupOf(in));
        record.strRequestID = CoreText(in.byte() % 2 ? "sim-cg-req-" + std::to_string(in.byte() % 8) : in.text());
        record.nResult = in.byte() % 3 ? 0 : (in.byte() % 2 ? 40 + in.byte() % 2 : numberOf(in));
        for (const std::string& jid : jidsOf(in))
            record.memberIDs.emplace_back(jid);
        record.nMaxCountFor40 = numberOf(in);
        record.nMaxCountFor41 = numberOf(in);
        sink.OnCustomGroupCallback(record);
        break;
    }
    case 1: {
        std::vector<CoreText> jids;
        for (const std::string& jid : jidsOf(in))
            jids.emplace_back(jid);
        sink.OnCustomGroupNotify(in.byte() % 10 - 2, CoreText(group), jids);
        break;
    }
    case 2: {
        // Any request the module sends; its completion must end once at most.
        const std::vector<std::string> jids = jidsOf(in);
        auto done = [&waiting, n = waiting.calls.size()](const std::string&, const ns::Value&, const ns::Error*) {
            ++waiting.calls[std::to_string(n)];
        };
        waiting.calls[std::to_string(waiting.calls.size())] = 0;
        switch (in.byte() % 7) {
        case 0:
            contacts->createCustomBuddyGroup(in.text(), jids, done);
            break;
        case 1:
            contacts->renameCustomBuddyGroup(group, in.text(), done);
            break;
        case 2:
            contacts->deleteCustomBuddyGroup(group, done);
            break;
        case 3:
            contacts->addContactsToCustomBuddyGroup(group, jids, done);
            break;
        case 4:
            contacts->copyContactsToCustomBuddyGroup(group, jids, done);
            break;
        case 5:
            contacts->moveContactsToCustomBuddyGroup(group, groupOf(in), jids, done);
            break;
        default:
            contacts->removeContactsFromCustomBuddyGroup(group, jids, done);
            break;
        }
        break;
    }
    case 3: {
        const std::string jid = jidOf(in);
        if (!jid.empty()) {
            simcore::SimSubscribeRequest& request = core.messenger().addSubscribeRequest(jid);
            request.status = numberOf(in) % 4;
            request.type = numberOf(in) % 3;
            core.messenger().setSubscribeRequestRead(request, in.byte() % 2);
        }
        sink.OnSubscribeRequest(CoreText(jid));
        break;
    }
    case 4:
        contacts->deleteSubscribeWithIndex(int64_t(numberOf(in)) % 12 - 2);
        contacts->ackBuddySubscribeWithJID(jidOf(in), in.byte() % 2);
        break;
    case 5: {
        std::vector<CoreText> jids;
        for (const std::string& jid : jidsOf(in))
            jids.emplace_back(jid);
        (in.byte() % 2 ? sink.OnBuddyGroupMembersAdded(CoreText(group), jids)
                       : sink.OnBuddyGroupMembersRemoved(CoreText(group), jids));
        break;
    }
    case 6: {
        const std::string jid = jidOf(in);
        contacts->removeBuddyByJID(jid);
        sink.OnRemoveBuddyResult(CoreText(jid), in.byte() % 2 ? 0 : numberOf(in), CoreText());
        break;
    }
    case 7: {
        // A group of the core with any type, name and XMPP id.
        const std::string id = "fz" + std::to_string(in.byte() % 6);
        simcore::SimBuddyGroup& made = core.messenger().buddyGroup(id);
        made.type = in.byte() % 2 ? 500 : numberOf(in) % 70;
        made.name = CoreText(in.text());
        made.xmppId = CoreText(groupOf(in));
        break;
    }
    default: {
        const std::string name = in.text();
        const bool taken = contacts->checkBuddyGroupNameDuplication(name);
        check(!name.empty() || !taken);
        break;
    }
    }
    check(contacts->currentRequestId().empty());
    check(contacts->currentOpeateType() == 0);
    contacts->getUnreadSubscribeRequestCount();
    contacts->getSubscribeRequestTypeByJid(jidOf(in));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runInLife(modulefuzz::ptModule(), modulefuzz::keepingNoCalls(modulefuzz::ptLifeStart(true)),
                          [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
                              Waiting waiting;
                              ns_kelo_messager::IKeloMessengerUI* sink = core.messenger().uiSink();
                              for (int round = 0; sink && round < 12 && !in.empty(); ++round) {
                                  event(core, *sink, in, waiting);
                                  if (in.byte() % 4 == 0)
                                      modulefuzz::waitPast(31);
                                  else
                                      modulefuzz::passTime(0);
                                  sink = core.messenger().uiSink();
                              }
                              for (const auto& [request, calls] : waiting.calls)
                                  check(calls <= 1);
                          });
    return 0;
}
