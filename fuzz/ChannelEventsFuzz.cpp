// The channel module through the messaging core's sink and its own
// requests: group events (created, renamed, flags, changed, left, members
// added and removed, deleted, disbanded, admins, info) with empty and huge
// ids, huge and repeated JID lists (the user's own among them), any result
// codes and flags; public-channel pages with hostile counts and first
// indexes, searches and joins; a channel list following it all. The module
// runs through its real entry points (ModuleFuzzProcess.h), signed in, and
// time passes past the requests' time-out now and then. Whatever comes: a
// completion runs at most once (an answer, a failure or the time-out), the
// cache stays within its limit, and the channel list holds channels only,
// each once, each found by its id.
#include "channels/KLChannelDataSource.h"
#include "channels/KLChannelInfo.h"
#include "channels/KLChannelModule.h"
#include "channels/KLPublicRoomInfo.h"
#include "im_bridge/KLSessionGroupAdapter.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "core/IKeloMessengerUI.h"
#include "core/MessengerUIRecords.h"
#include "ns/Cache.h"
#include "ns/Error.h"
#include "ns/TreeNode.h"
#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using CoreText = Rnx::CStringT<char>;

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

std::string pick(fuzzbytes::FuzzBytes& in, const char* const* pool, size_t count)
{
    // A spent input reads as zeros: it takes the first pooled id, not a
    // huge one that an input ending early would pay for at every id left.
    if (in.empty())
        return pool[0];
    switch (in.byte() % 8) {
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
    static const char* const kPool[] = {"ann@x", "bo@x", "cy@x", simcore::SimMessenger::kDemoJid, ""};
    return pick(in, kPool, std::size(kPool));
}

std::string channelOf(fuzzbytes::FuzzBytes& in)
{
    static const char* const kPool[] = {"c1@conf", "c2@conf", "c3@conf", "muc@conf", ""};
    return pick(in, kPool, std::size(kPool));
}

uint32_t numberOf(fuzzbytes::FuzzBytes& in)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | in.byte();
    return value;
}

int32_t resultOf(fuzzbytes::FuzzBytes& in)
{
    const uint8_t kind = in.byte() % 4;
    return kind < 2 ? 0 : kind == 2 ? 40 : int32_t(numberOf(in));
}

std::vector<ns_kelo_messager::GroupMember_s> membersOf(fuzzbytes::FuzzBytes& in)
{
    // Now and then a huge list, all of one JID or of many (never for a spent
    // input).
    const bool huge = !in.empty() && in.byte() % 8 == 0;
    std::vector<ns_kelo_messager::GroupMember_s> members(huge ? 3000 : in.byte() % 6);
    const std::string repeated = jidOf(in);
    const bool same = in.byte() % 2;
    for (size_t index = 0; index < members.size(); ++index) {
        members[index].strJID = CoreText(same ? repeated : huge ? "m" + std::to_string(index) + "@x" : jidOf(in));
        members[index].strName = CoreText(in.byte() % 2 ? std::string() : in.text());
    }
    return members;
}

ns_kelo_messager::GroupOperation_s operationOf(fuzzbytes::FuzzBytes& in, const std::string& group)
{
    ns_kelo_messager::GroupOperation_s operation;
    operation.nResult = resultOf(in);
    operation.strActorID = CoreText(jidOf(in));
    operation.strGroupID = CoreText(group);
    operation.strNewName = CoreText(in.text());
    operation.members = membersOf(in);
    operation.notAllowed = membersOf(in);
    operation.strRequestID = CoreText(in.byte() % 2 ? "sim-grp-" + std::to_string(in.byte() % 8) : in.text());
    operation.strMessageID = CoreText(in.text());
    operation.nMaxCount = numberOf(in);
    return operation;
}

// Each completion counts into the input's own table, held by the
// completion too: a public search has no time-out, so its completion may
// come in a later input of the same life.
struct Requests {
    std::shared_ptr<std::map<size_t, int>> calls = std::make_shared<std::map<size_t, int>>();
    size_t open()
    {
        const size_t number = calls->size();
        (*calls)[number] = 0;
        return number;
    }
    KLChannelModule::Completion track()
    {
        return [calls = calls, number = open()](const std::string&, const ns::Value&, const ns::Error*) {
            ++(*calls)[number];
        };
    }
};

void request(KLChannelModule& channels, fuzzbytes::FuzzBytes& in, Requests& requests)
{
    const std::string group = channelOf(in);
    std::vector<std::string> jids;
    for (const auto& member : membersOf(in))
        jids.emplace_back(member.strJID);
    switch (in.byte() % 11) {
    case 0:
        channels.createChannel(in.text(), jids, int64_t(numberOf(in) % 256), requests.track());
        break;
    case 1:
        channels.createMUC(in.text(), jids, requests.track());
        break;
    case 2:
        channels.leaveChannel(group, requests.track());
        break;
    case 3:
        (in.byte() % 2 ? channels.assignChannelAdminsV2(jids, group, requests.track())
                       : channels.assignChannelAdmins(jids, group, requests.track()));
        break;
    case 4:
        channels.disbandChannel(group, requests.track());
        break;
    case 5:
        channels.modifyChannelName(in.text(), uint64_t(numberOf(in)), group, requests.track());
        break;
    case 6:
        channels.addChannelMembers(jids, group, requests.track());
        break;
    case 7:
        channels.removeChannelMembers(jids, group, requests.track());
        break;
    case 8:
        channels.joinPublicChannel(group, requests.track());
        break;
    case 9:
        channels.searchPublicChannelByKey(in.text(), [calls = requests.calls, number = requests.open()](
                                                         const std::string&, const ns::Error*,
                                                         const std::optional<std::vector<ns::Ref<KLPublicRoomInfo>>>&) {
            ++(*calls)[number];
        });
        break;
    default:
        channels.cancelRequestByKey(KLChannelModule::keyOf(KLChannelModule::kJoin, group));
        break;
    }
}

void event(simcore::SimCore& core, ns_kelo_messager::IKeloMessengerUI& sink, fuzzbytes::FuzzBytes& in)
{
    const std::string group = channelOf(in);
    const Rnx::Time time(int64_t(numberOf(in)));
    switch (in.byte() % 13) {
    case 0:
        sink.OnGroupCreated(operationOf(in, group));
        break;
    case 1:
        sink.OnGroupRenamed(operationOf(in, group));
        break;
    case 2:
        sink.OnGroupFlagModified(resultOf(in), CoreText(jidOf(in)), CoreText(group),
                                 int64_t(uint64_t(numberOf(in)) << (in.byte() % 33)), time);
        break;
    case 3: {
        ns_kelo_messager::GroupModify_s modify;
        modify.strGroupID = CoreText(group);
        modify.strNewName = CoreText(in.text());
        modify.strRequestID = CoreText(in.byte() % 2 ? "sim-grp-" + std::to_string(in.byte() % 8) : in.text());
        modify.nFlag = int64_t(numberOf(in));
        modify.bNameChanged = in.byte() % 2;
        sink.OnGroupModified(resultOf(in), modify);
        break;
    }
    case 4:
        sink.OnGroupLeft(resultOf(in), CoreText(jidOf(in)), CoreText(group), time);
        break;
    case 5:
        sink.OnGroupMembersAdded(operationOf(in, group));
        break;
    case 6:
        sink.OnGroupMembersRemoved(operationOf(in, group));
        break;
    case 7:
        sink.OnGroupDeleted(CoreText(group), CoreText(in.text()), time);
        break;
    case 8:
        sink.OnGroupDisbanded(resultOf(in), CoreText(jidOf(in)), CoreText(group), int32_t(numberOf(in)), time);
        break;
    case 9:
        sink.OnGroupAdminsAssigned(operationOf(in, group));
        break;
    case 10:
        (in.byte() % 2 ? sink.OnGroupInfoUpdated(CoreText(group)) : sink.OnGroupInfoUpdated174(CoreText(group)));
        break;
    case 11:
        // A page of public channels with any count and first index.
        sink.OnPublicRoomSearchResult(in.byte() % 3 ? 0 : numberOf(in), numberOf(in), numberOf(in));
        sink.OnPublicRoomJoined(CoreText(group), resultOf(in));
        break;
    default: {
        // The core's own record of a channel changes: any flag, name,
        // membership and members.
        simcore::SimGroup& made = core.messenger().group(in.byte() % 2 ? "c" + std::to_string(in.byte() % 4) + "@conf"
                                                                       : std::string("muc@conf"));
        made.data.name = CoreText(in.byte() % 4 ? in.text() : std::string());
        made.data.flag = in.byte() % 2 ? 80 : uint64_t(numberOf(in)) << (in.byte() % 33);
        made.data.inGroup = in.byte() % 4 != 0;
        made.data.owner = CoreText(jidOf(in));
        break;
    }
    }
}

// Channels only, each once, every node in the table's section.
void checkList(KLChannelDataSource& list)
{
    std::set<std::string> seen;
    for (ns::TreeNode* section : {list.starredSectionNode(), list.otherSectionNode()}) {
        if (!section)
            continue;
        for (ns::TreeNode* node : section->childNodes()) {
            const KLChannelInfo* info = KLChannelDataSource::channelInfoOf(node);
            check(info && info->buddy && info->buddy->isRoom());
            check(seen.insert(info->buddy->m_gID).second);
            check(list.getNodeByGroupId(info->buddy->m_gID) == node);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runInLife(modulefuzz::ptModule(), modulefuzz::keepingNoCalls(modulefuzz::ptLifeStart(true)),
                          [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
                              KLChannelModule* channels = KLChannelModule::shareInstance();
                              if (!channels)
                                  return;
                              Requests requests;
                              auto list = ns::make<KLChannelDataSource>();
                              list->init();
                              list->buildNode();
                              ns_kelo_messager::IKeloMessengerUI* sink = core.messenger().uiSink();
                              for (int round = 0; sink && round < 16 && !in.empty(); ++round) {
                                  if (in.byte() % 2)
                                      request(*channels, in, requests);
                                  else
                                      event(core, *sink, in);
                                  if (in.byte() % 4 == 0)
                                      modulefuzz::waitPast(31);
                                  else
                                      modulefuzz::passTime(0);
                                  check(channels->channelCache().count() <= KLChannelModule::kCacheCountLimit);
                                  checkList(*list);
                                  sink = core.messenger().uiSink();
                                  channels = KLChannelModule::shareInstance();
                                  if (!channels)
                                      break;
                              }
                              // Past the time-out nothing more is called.
                              modulefuzz::waitPast(31);
                              for (const auto& [number, calls] : *requests.calls)
                                  check(calls <= 1);
                              list->cleanUp();
                          });
    return 0;
}
