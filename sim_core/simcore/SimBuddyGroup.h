#pragma once
// SimBuddyGroup: one contact group of the simulated messenger's model, kept
// by SimMessenger (buddyGroup()); what its IKeloBuddyGroup slots answer.
// Members are the model's contacts, which live as long as the core, so a
// member handed out stays valid. Every slot call is recorded; the fields
// are changed by tests without being recorded. Main thread only.

#include "core/IKeloBuddyGroup.h"

#include <string>
#include <vector>

namespace simcore {

class SimBuddy;
class SimCore;

class SimBuddyGroup final : public IKeloBuddyGroup {
public:
    static constexpr const char* kInterface = "IKeloBuddyGroup";

    SimBuddyGroup(SimCore& core, std::string id);

    // --- What the group's slots answer ---------------------------------------------
    Rnx::CStringT<char> id, name, xmppId;
    int32_t type = 0;
    bool directoryGroup = false, canEdit = false;
    // Among the messenger's conference-room groups (slot 84).
    bool roomGroup = false;
    std::vector<SimBuddy*> members;

    // --- IKeloBuddyGroup (recorded) -------------------------------------------------
    const Rnx::CStringT<char>& GetID() override;
    const Rnx::CStringT<char>& GetName() override;
    const Rnx::CStringT<char>& GetXmppID() override;
    int32_t GetType() override;
    bool IsDirectoryGroup() override;
    uint32_t GetBuddyCount() override;
    IKeloBuddy* GetBuddyAt(uint32_t index) override;
    bool CanEdit() override;
    // 1 when the contact of that JID is a member, else 0.
    int32_t ContainsBuddy(const Rnx::CStringT<char>& jid) override;

private:
    template <class T>
    const T& answer(int slot, const char* slotName, const T& value);

    SimCore& core_;
};

} // namespace simcore
