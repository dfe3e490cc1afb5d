// The contacts tree through the registrations it makes: the contacts
// module's group, member, request and removal events and the buddy cache's
// updates, keyed by group identifiers of every kind (empty, "kl." and "KL."
// prefixes of rooms, the local identifiers, unknown and huge ones) and
// carrying parameters of any shape (JID lists with empty, repeated, huge
// and non-text elements, dictionaries without their keys, numbers, nil),
// with or without an error; the core's groups change type, name and
// members meanwhile, the directory settings flip, and time passes over the
// coalesced reloads. The module runs through its real entry points, signed
// in. Whatever comes, the tree keeps its shape: the root holds at most the
// two sections, a section only groups, every group with rows counts its
// rows (the cloud group's lone action item aside), and every row of a
// buddy is found again by its JID, in its group.
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactActionItem.h"
#include "contacts/KLContactsDataSource.h"
#include "contacts/KLContactsGroupInfo.h"
#include "contacts/KLContactsInfo.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserModule.h"

#include "FuzzBytes.h"
#include "ModuleFuzzProcess.h"
#include "PTModuleFuzz.h"

#include "ns/Error.h"
#include "ns/NotificationCenter.h"
#include "ns/TreeNode.h"
#include "simcore/SimBuddyGroup.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void treeCheck(bool holds)
{
    if (!holds)
        __builtin_trap();
}

std::string treePick(fuzzbytes::FuzzBytes& in, const char* const* pool, size_t count)
{
    // A spent input reads as zeros: it takes the first pooled id, not a
    // huge one that an input ending early would pay for at every id left.
    if (in.empty())
        return pool[0];
    switch (in.byte() % 8) {
    case 0:
        return std::string(2048 + in.byte(), char('a' + in.byte() % 26));
    case 1:
        return in.text();
    default:
        return pool[in.byte() % count];
    }
}

std::string treeGroupId(fuzzbytes::FuzzBytes& in)
{
    static const char* const kPool[] = {"",           "kl.lobby@x",          "KL.Rooms@x",          "Kl.",
                                        "kl",         "g1@x",                "g2@x",                "gid-1",
                                        "unknown@x",  "#CONTACTS_REQUEST#",  "#CONTACTS_STARRED#",  "#CONTACTS_EXTERNAL#",
                                        "#ROOMS#",    "#COMPANY_CONTACTS#",  "#Cloud_Contacts#",    "#ROOM_DEVICES#"};
    return treePick(in, kPool, std::size(kPool));
}

std::string treeJid(fuzzbytes::FuzzBytes& in)
{
    static const char* const kPool[] = {"ann@x", "bo@x", "cy@x", simcore::SimMessenger::kDemoJid, "", "ghost@x"};
    return treePick(in, kPool, std::size(kPool));
}

// A list of JIDs as an event carries it, of any shape.
ns::Value treeJids(fuzzbytes::FuzzBytes& in)
{
    switch (in.byte() % 6) {
    case 0:
        return ns::Value();
    case 1:
        return ns::Value(int64_t(in.byte()));
    case 2: {
        ns::Array huge;
        const std::string one = treeJid(in);
        const bool same = in.byte() % 2;
        for (size_t index = 0; index < 2000; ++index)
            huge.push_back(ns::Value(same ? one : "m" + std::to_string(index) + "@x"));
        return ns::Value(std::move(huge));
    }
    default: {
        ns::Array jids;
        for (size_t count = in.byte() % 6; count > 0; --count) {
            const uint8_t kind = in.byte() % 5;
            jids.push_back(kind == 0 ? ns::Value(int64_t(in.byte())) : kind == 1 ? ns::Value() : ns::Value(treeJid(in)));
        }
        return ns::Value(std::move(jids));
    }
    }
}

void treeEvent(KLContactsModule& contacts, KLUserModule& users, fuzzbytes::FuzzBytes& in)
{
    static const char* const kTypes[] = {
        KLContactsModule::kContactRemove,      KLContactsModule::kSubscribeRequest,
        KLContactsModule::kSubscribeAccepted,  KLContactsModule::kSubscribeUpdate,
        KLContactsModule::kBuddyAckSubscribe,  KLContactsModule::kGroupAdd,
        KLContactsModule::kGroupUpdate,        KLContactsModule::kGroupsRemove,
        KLContactsModule::kGroupMembersAdd,    KLContactsModule::kGroupMembersRemove,
        KLContactsModule::kGroupMembersMove,   KLContactsModule::kGroupMembersUpdate,
    };
    const uint8_t what = in.byte() % (std::size(kTypes) + 3);
    if (what == std::size(kTypes)) {
        std::vector<std::string> jids;
        const ns::Value list = treeJids(in);
        for (const ns::Value& jid : list.isArray() ? list.arrayValue() : ns::Array{})
            jids.push_back(jid.isString() ? jid.stringValue() : std::string());
        users.notifyBuddiesUpdate(jids);
        return;
    }
    if (what == std::size(kTypes) + 1) {
        users.didAllBuddyListUpdate();
        return;
    }
    if (what == std::size(kTypes) + 2) {
        ns::Dict info{{"sessionID", in.byte() % 4 ? ns::Value(treeJid(in)) : ns::Value(int64_t(7))}};
        if (in.byte() % 3)
            info["isStarred"] = ns::Value(bool(in.byte() % 2));
        ns::NotificationCenter::defaultCenter().postNotificationName(
            in.byte() % 2 ? "kIM_ChatsStarredSessions" : "kIM_ChatsUpdateStarredSessions", nullptr, std::move(info));
        return;
    }
    const std::string type = kTypes[what];
    const bool byGroup = what >= 5;
    const std::string key = byGroup ? treeGroupId(in) : treeJid(in);
    ns::Value param;
    switch (in.byte() % 4) {
    case 0:
        param = treeJids(in);
        break;
    case 1: {
        ns::Dict move;
        if (in.byte() % 3)
            move[KLContactsModule::kMoveJidsKey] = treeJids(in);
        if (in.byte() % 3)
            move[KLContactsModule::kMoveFromGroupKey] = in.byte() % 4 ? ns::Value(treeGroupId(in)) : ns::Value(int64_t(1));
        param = ns::Value(std::move(move));
        break;
    }
    case 2:
        param = ns::Value(in.byte() % 2 ? ns::Value(bool(in.byte() % 2)) : ns::Value(int64_t(in.byte()) - 128));
        break;
    default:
        break;
    }
    ns::Error error;
    error.message = "failed";
    contacts.notifyListeners(type, key, param, in.byte() % 4 == 0 ? &error : nullptr);
}

// The core's groups and the directory settings change under the tree.
void treeCoreChange(simcore::SimCore& core, fuzzbytes::FuzzBytes& in)
{
    static const int32_t kCoreTypes[] = {0, 1, 2, 3, 4, 5, 7, 50, 60, 61, 500};
    if (in.byte() % 4 == 0) {
        core.setAnswer("ICVPTAppAPI", 7, 600, ns::Value(bool(in.byte() % 2)));
        core.setAnswer("ICVPTAppAPI", 7, 601, ns::Value(bool(in.byte() % 2)));
        return;
    }
    simcore::SimMessenger& messenger = core.messenger();
    simcore::SimBuddyGroup& group = messenger.buddyGroup(in.byte() % 2 ? "gid-" + std::to_string(in.byte() % 4) : treeGroupId(in));
    group.type = kCoreTypes[in.byte() % std::size(kCoreTypes)];
    group.xmppId = Rnx::CStringT<char>(treeGroupId(in));
    group.name = Rnx::CStringT<char>(in.byte() % 4 ? in.text() : std::string());
    group.roomGroup = in.byte() % 4 == 0;
    group.members.clear();
    for (size_t count = in.byte() % 4; count > 0; --count) {
        const std::string jid = treeJid(in);
        if (!jid.empty())
            group.members.push_back(&messenger.contact(jid));
    }
}

void treeCheckShape(KLContactsDataSource& tree)
{
    ns::TreeNode* root = tree.rootContactsNode();
    treeCheck(root->childCount() <= 2);
    for (ns::TreeNode* section : root->childNodes()) {
        const KLContactsGroupInfo* sectionInfo = KLContactsDataSource::groupInfoOf(section);
        treeCheck(sectionInfo && sectionInfo->isGroupSection);
        for (ns::TreeNode* group : section->childNodes()) {
            const KLContactsGroupInfo* info = KLContactsDataSource::groupInfoOf(group);
            treeCheck(info && !info->isGroupSection);
            const bool actionOnly = info->type == KLContactsDataSource::kTypeCloud && group->childCount() == 1 &&
                                    dynamic_cast<const KLContactActionItem*>(group->childObjects().front());
            // A group placed without rows yet shows the core's count of it.
            if (!group->isLeaf())
                treeCheck(info->contactsCount == (actionOnly ? 0 : int64_t(group->childCount())));
            for (ns::TreeNode* row : group->childNodes()) {
                const auto* shown = dynamic_cast<const KLContactsInfo*>(row->representedObject().objectValue().get());
                if (!shown || !shown->buddy())
                    continue;
                treeCheck(tree.groupContainBuddy(group, shown->buddy()->m_jID));
                treeCheck(tree.getContactNodeByID(shown->buddy()->m_jID) != nullptr);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    modulefuzz::runInLife(modulefuzz::ptModule(), modulefuzz::keepingNoCalls(modulefuzz::ptLifeStart(true)),
                          [&](simcore::SimCore& core, Rnx::IRnxMessageQueueClient*) {
                              KLContactsModule* contacts = KLContactsModule::shareInstance();
                              KLUserModule* users = KLUserModule::shareInstance();
                              if (!contacts || !users)
                                  return;
                              auto tree = ns::make<KLContactsDataSource>();
                              tree->init();
                              for (int round = 0; round < 16 && !in.empty(); ++round) {
                                  if (in.byte() % 3 == 0)
                                      treeCoreChange(core, in);
                                  else
                                      treeEvent(*contacts, *users, in);
                                  modulefuzz::passTime(in.byte() % 4 == 0 ? 2.5 : 0);
                                  treeCheckShape(*tree);
                                  if (KLContactsModule::shareInstance() != contacts || KLUserModule::shareInstance() != users)
                                      break;
                              }
                              tree->cleanUp();
                              // Nothing it queued runs after its clean-up.
                              modulefuzz::passTime(3);
                          });
    return 0;
}
