// The group records the messaging core hands the module's sink, filled with
// random texts, member lists and counts: group operations (made, renamed,
// members added or removed, administrators made; slots 38, 39, 43, 44, 47)
// and group changes (slot 41) about known and unknown groups, channels and
// group chats; and public-channel search results with random names, JIDs
// and pages read back with random counts and first indexes. The module runs
// signed in through its real entry points. Whatever the records hold: an
// operation writes at most one line (at most one per named administrator),
// none for a failure or (but for administrators) an unknown group, and every line belongs to its
// group; a page holds at most count channels, each with a JID.
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXAppAdapterBase.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLPublicRoomInfo.h"

#include "FuzzBytes.h"
#include "PTModuleFuzz.h"

#include "core/IKeloMessenger.h"
#include "core/IKeloMessengerUI.h"
#include "ns/RunLoop.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using CoreText = Rnx::CStringT<char>;

void groupCheck(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// Mostly one of a few known people and groups, sometimes anything.
CoreText groupPerson(fuzzbytes::FuzzBytes& in)
{
    static const char* const people[] = {"", simcore::SimMessenger::kDemoJid, "ann@x", "bo@x"};
    const uint8_t pick = in.byte();
    return pick % 5 < 4 ? CoreText(people[pick % 4]) : CoreText(in.text());
}

CoreText groupId(fuzzbytes::FuzzBytes& in)
{
    static const char* const groups[] = {"", "chan@conference.x", "muc@conference.x", "gone@conference.x"};
    const uint8_t pick = in.byte();
    return pick % 5 < 4 ? CoreText(groups[pick % 4]) : CoreText(in.text());
}

std::vector<ns_kelo_messager::GroupMember_s> groupMembers(fuzzbytes::FuzzBytes& in)
{
    std::vector<ns_kelo_messager::GroupMember_s> members(in.byte() % 5);
    for (auto& member : members) {
        member.strJID = groupPerson(in);
        member.strName = in.byte() % 3 == 0 ? CoreText() : CoreText(in.text());
    }
    return members;
}

uint64_t groupNumber(fuzzbytes::FuzzBytes& in)
{
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = value << 8 | in.byte();
    return value;
}

ns_kelo_messager::GroupOperation_s groupOperation(fuzzbytes::FuzzBytes& in)
{
    ns_kelo_messager::GroupOperation_s operation;
    operation.nResult = in.byte() % 3 == 0 ? int32_t(groupNumber(in)) : 0;
    operation.strActorID = groupPerson(in);
    operation.strActorName = in.byte() % 2 ? CoreText(in.text()) : CoreText();
    operation.strGroupID = groupId(in);
    operation.strNewName = in.byte() % 2 ? CoreText(in.text()) : CoreText();
    operation.members = groupMembers(in);
    operation.time = Rnx::Time(int64_t(groupNumber(in) % 4000000000000ULL));
    operation.notAllowed = groupMembers(in);
    operation.strRequestID = in.byte() % 2 ? CoreText(in.text()) : CoreText();
    operation.strMessageID = in.byte() % 2 ? CoreText(in.text()) : CoreText();
    operation.nServerSideTime = groupNumber(in);
    operation.nPrevMsgTime = groupNumber(in);
    operation.nMaxCount = uint32_t(groupNumber(in));
    return operation;
}

// The lines stored since the last look, checked to belong to group as the
// module reads and passes on its id: a text that is not UTF-8 is repaired,
// and crosses back to the core whole, NULs included.
size_t storedLines(simcore::SimCore& core, const CoreText& group)
{
    size_t count = 0;
    for (const simcore::RecordedCall& call : core.recorder().calls()) {
        if (call.name != "InsertSystemMessage")
            continue;
        groupCheck(call.arguments.at(0).stringValue() == KXAppAdapterBase::fromCoreString(group));
        ++count;
    }
    core.recorder().clear();
    return count;
}

void fireOperation(simcore::SimCore& core, ns_kelo_messager::IKeloMessengerUI& sink, fuzzbytes::FuzzBytes& in)
{
    const ns_kelo_messager::GroupOperation_s operation = groupOperation(in);
    const bool known = core.messenger().findGroup(operation.strGroupID) != nullptr;
    core.recorder().clear();
    size_t limit = 1;
    bool admins = false;
    switch (in.byte() % 6) {
    case 0:
        sink.OnGroupCreated(operation);
        break;
    case 1:
        sink.OnGroupRenamed(operation);
        break;
    case 2:
        sink.OnGroupMembersAdded(operation);
        break;
    case 3:
        sink.OnGroupMembersRemoved(operation);
        break;
    case 4:
        sink.OnGroupAdminsAssigned(operation);
        limit = operation.members.size();
        admins = true;
        break;
    default: {
        ns_kelo_messager::GroupModify_s modify;
        modify.strActorID = operation.strActorID;
        modify.strActorName = operation.strActorName;
        modify.strGroupID = operation.strGroupID;
        modify.strMessageID = operation.strMessageID;
        modify.strNewName = operation.strNewName;
        modify.strRequestID = operation.strRequestID;
        modify.time = operation.time;
        modify.nFlag = int64_t(groupNumber(in));
        modify.bNameChanged = in.byte() % 2;
        sink.OnGroupModified(operation.nResult, modify);
        break;
    }
    }
    const size_t lines = storedLines(core, operation.strGroupID);
    groupCheck(lines <= limit);
    // Administrators of a group the module does not know are still named,
    // worded for a group chat.
    if (operation.nResult != 0 || (!known && !admins))
        groupCheck(lines == 0);
}

void readRooms(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    simcore::SimPublicRoomSearch& search = core.messenger().publicRoomSearch();
    search.catalogue.clear();
    const size_t rooms = in.byte() % 40;
    for (size_t i = 0; i < rooms; ++i) {
        PublicRoom_s room;
        room.strName = in.text();
        room.strJid = in.byte() % 4 == 0 ? CoreText() : CoreText(in.text());
        room.nMemberCount = int64_t(groupNumber(in));
        search.catalogue.push_back(room);
    }
    search.busy = in.byte() % 8 == 0 ? 1 : 0;
    const std::string key = in.byte() % 2 ? std::string() : in.text();
    messenger->searchPublicRoom(key);
    if (in.byte() % 2)
        messenger->getNextPageOfPublicRooms();
    const int64_t count = int64_t(in.byte()) - 8;
    const int64_t from = int64_t(in.byte()) - 8;
    const auto page = messenger->getPublicRoomsWithKey(in.byte() % 4 ? key : in.text(), count, from);
    if (!page)
        return;
    groupCheck(count > 0 && from >= 0 && int64_t(page->size()) <= count);
    for (const auto& room : *page)
        groupCheck(room && !room->jid.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runPTModuleLife(true, [&](simcore::SimCore& core) {
        ns::RunLoop::main().runFor(0);
        simcore::SimMessenger& model = core.messenger();
        simcore::SimGroup& channel = model.group("chan@conference.x");
        channel.data.name = "Channel";
        channel.data.flag = 8;
        channel.data.members = {&model.myself(), &model.contact("ann@x")};
        simcore::SimGroup& chat = model.group("muc@conference.x");
        chat.data.name = "Chat";
        chat.data.flag = 16;
        chat.data.members = {&model.contact("bo@x")};
        ns_kelo_messager::IKeloMessengerUI* sink = model.uiSink();
        if (!sink)
            return;
        for (int step = 0; step < 24 && !in.empty(); ++step) {
            if (in.byte() % 4 == 0)
                readRooms(core, in);
            else
                fireOperation(core, *sink, in);
        }
        ns::RunLoop::main().runFor(0.1);
    });
    return 0;
}
