// The messaging line of a channel changed by someone else, as the core
// meets it: its record changes first, then the change is reported.
//
//   im-group-members GID add|remove ACTOR JID...
//                                    ACTOR adds or removes the members:
//                                    the group's member list changes (my
//                                    own JID also sets whether I am in
//                                    it, and an addition of mine opens
//                                    the group's conversation; contacts
//                                    made when new), then
//                                    slot 43 or 44 reports it with the
//                                    actor's and members' names
//
// A bad line fails with a reason and changes nothing.
#include "simcore/SimMessengerCallbackSlots.h"

#include "simcore/SimChat.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

#include "core/IKeloMessengerUI.h"
#include "ns/Date.h"

#include <algorithm>
#include <string>
#include <vector>

namespace simcore {

namespace {

using CoreText = Rnx::CStringT<char>;

bool imGroupMembers(SimCore& core, const std::vector<std::string>& words, std::string& error)
{
    SimMessenger& messenger = core.messenger();
    if (words.size() < 4 || (words[1] != "add" && words[1] != "remove") || words[0].empty() || words[2].empty()) {
        error = "expected \"im-group-members GID add|remove ACTOR JID...\"";
        return false;
    }
    SimGroup* group = messenger.findGroup(words[0]);
    if (!group) {
        error = "no group " + words[0] + " (make it with im-set group)";
        return false;
    }
    ns_kelo_messager::IKeloMessengerUI* sink = messenger.uiSink();
    if (!sink) {
        error = "no messaging callbacks registered";
        return false;
    }
    for (size_t index = 3; index < words.size(); ++index) {
        if (words[index].empty()) {
            error = "an empty JID";
            return false;
        }
    }
    const bool adding = words[1] == "add";
    SimBuddy& actor = messenger.contact(words[2]);
    ns_kelo_messager::GroupOperation_s operation;
    operation.strActorID = actor.jid;
    operation.strActorName = actor.screenName;
    operation.strGroupID = CoreText(words[0]);
    auto& members = group->data.members;
    for (size_t index = 3; index < words.size(); ++index) {
        SimBuddy& member = messenger.contact(words[index]);
        const auto at = std::find(members.begin(), members.end(), &member);
        if (adding && at == members.end())
            members.push_back(&member);
        if (!adding && at != members.end())
            members.erase(at);
        if (&member == &messenger.myself()) {
            group->data.inGroup = adding;
            // The core opens the group's conversation for a new member;
            // a removed one keeps it.
            if (adding)
                messenger.session(words[0]).data.group = true;
        }
        operation.members.push_back({member.jid, member.screenName});
    }
    operation.time = Rnx::Time(int64_t(ns::Date::now().timeIntervalSince1970() * 1000));
    operation.nServerSideTime = uint64_t(operation.time.GetValue());
    operation.strMessageID = CoreText("sim-members-" + std::to_string(operation.nServerSideTime) + "-" +
                                      std::to_string(members.size()));
    if (adding)
        sink->OnGroupMembersAdded(operation);
    else
        sink->OnGroupMembersRemoved(operation);
    return true;
}

} // namespace

void installChannelEvents(SimCore& core)
{
    core.addEvent("im-group-members", &imGroupMembers);
}

std::vector<std::string> channelEventUsage()
{
    return {"im-group-members GID add|remove ACTOR JID... (someone changes a group's members: its record, "
            "then slot 43 or 44)"};
}

} // namespace simcore
