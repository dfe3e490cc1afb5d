/*
 * Answers a contact group's slots straight from its public fields, recording each call with the
 * core's recorder first, so a change a test makes to a field shows in the next answer.
 */
#include "simcore/SimBuddyGroup.h"

#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"

namespace simcore {

SimBuddyGroup::SimBuddyGroup(SimCore& core, std::string identifier) : id(std::move(identifier)), core_(core) {}

// Hands back the very reference it was given, so a getter returning a reference must pass a field,
// not a local or temporary.
template <class T>
const T& SimBuddyGroup::answer(int slot, const char* slotName, const T& value)
{
    core_.recorder().recordNamed(kInterface, 0, slot, slotName, {});
    return value;
}

const Rnx::CStringT<char>& SimBuddyGroup::GetID() { return answer(0, "GetID", id); }
const Rnx::CStringT<char>& SimBuddyGroup::GetName() { return answer(1, "GetName", name); }
const Rnx::CStringT<char>& SimBuddyGroup::GetXmppID() { return answer(2, "GetXmppID", xmppId); }
int32_t SimBuddyGroup::GetType() { return answer(3, "GetType", type); }
bool SimBuddyGroup::IsDirectoryGroup() { return answer(4, "IsDirectoryGroup", directoryGroup); }

uint32_t SimBuddyGroup::GetBuddyCount()
{
    // A local is enough here because the count is returned by value, copied before the local dies.
    const uint32_t count = static_cast<uint32_t>(members.size());
    return answer(5, "GetBuddyCount", count);
}

IKeloBuddy* SimBuddyGroup::GetBuddyAt(uint32_t index)
{
    core_.recorder().recordNamed(kInterface, 0, 6, "GetBuddyAt", {index});
    // With three members, index 2 gives the last and 3 gives null.
    return index < members.size() ? members[index] : nullptr;
}

bool SimBuddyGroup::CanEdit() { return answer(7, "CanEdit", canEdit); }

int32_t SimBuddyGroup::ContainsBuddy(const Rnx::CStringT<char>& jid)
{
    core_.recorder().recordNamed(kInterface, 0, 9, "ContainsBuddy", {std::string(jid)});
    for (SimBuddy* member : members) {
        // Members are dereferenced unchecked, so the list must hold no null.
        if (member->jid == jid)
            return 1;
    }
    return 0;
}

} // namespace simcore
