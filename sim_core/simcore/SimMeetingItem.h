#pragma once
// SimMeetingItem: a meeting item of the simulated core, with the fields the
// modules read set directly by tests and events. Every item alive is known
// (isAlive), so the core can tell whether a module released an item it
// handed over, and release it itself otherwise. Main thread only.
//
// SimMeetingHelper: the simulated meeting helper; it clones and releases
// items and records both calls.
//
// SimUserProfile: the simulated user profile; it answers from the core's
// answer table ("ISCVPTUserProfile", base 0).

#include "core/ICVMeetingItem.h"
#include "core/ICVPTMeetingHelper.h"
#include "core/ISCVPTUserProfile.h"

#include <cstdint>
#include <string>

namespace simcore {

class SimCore;

class SimMeetingItem final : public ICVMeetingItem {
public:
    SimMeetingItem();
    SimMeetingItem(const SimMeetingItem& other);
    SimMeetingItem& operator=(const SimMeetingItem&) = delete;
    ~SimMeetingItem() override;

    static bool isAlive(const ICVMeetingItem* item);
    static size_t aliveCount();

    int64_t GetMeetingNumber() override { return meetingNumber; }
    int64_t GetOriginalMeetingNumber() override { return originalMeetingNumber; }
    Rnx::CStringT<char> GetMeetingHostID() override { return hostID; }
    int IsPersonalMeetingID() override { return personalMeetingID ? 1 : 0; }
    void SetMeetingNumber(int64_t number) override { meetingNumber = number; }
    void SetPassword(const Rnx::CStringT<char>& text) override { password = text; }
    void SetUserName(const Rnx::CStringT<char>& text) override { userName = text; }

    int64_t meetingNumber = 0;
    int64_t originalMeetingNumber = 0;
    std::string hostID;
    bool personalMeetingID = false;
    std::string userName;
    std::string password;
};

class SimMeetingHelper final : public ICVPTMeetingHelper {
public:
    static constexpr const char* kInterface = "ICVPTMeetingHelper";

    explicit SimMeetingHelper(SimCore& core) : core_(core) {}
    ~SimMeetingHelper() = default;

    // Slot 8: a new empty item, unless the answer for slot 8 is false.
    ICVMeetingItem* CreateMeetingItem(int32_t reserved1, int32_t reserved2) override;
    // Slot 9: deletes the item.
    void DestroyMeetingItem(ICVMeetingItem* pItem) override;
    // Slot 74: a copy of a simulated item; null for null or for an item the
    // simulated core did not make.
    ICVMeetingItem* CloneMeetingItem(ICVMeetingItem* pItem) override;

private:
    SimCore& core_;
};

class SimUserProfile final : public ISCVPTUserProfile {
public:
    static constexpr const char* kInterface = "ISCVPTUserProfile";

    explicit SimUserProfile(SimCore& core) : core_(core) {}
    ~SimUserProfile() = default;

    // Slot 37: the answer set for slot 37, else the empty text.
    Rnx::CStringT<char> GetUserID() override;

private:
    SimCore& core_;
};

} // namespace simcore
