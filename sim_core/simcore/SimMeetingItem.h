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

    int64_t meetingNumber = 0;
    int64_t originalMeetingNumber = 0;
    std::string hostID;
    bool personalMeetingID = false;
};

class SimMeetingHelper final : public ICVPTMeetingHelper {
public:
    static constexpr const char* kInterface = "ICVPTMeetingHelper";

    explicit SimMeetingHelper(SimCore& core) : core_(core) {}
    ~SimMeetingHelper() = default;

    // Slot 9: deletes the item.
    void DestroyMeetingItem(ICVMeetingItem* pItem) override;
    // Slot 74: a copy of a simulated item; null for null or for an item the
    // simulated core did not make.
    ICVMeetingItem* CloneMeetingItem(ICVMeetingItem* pItem) override;
    // Slots 37, 38: the always-use-PMI choice, kept as set (off at first);
    // an answer set for slot 37 overrides it.
    int ShouldAlwaysUsePMI() override;
    void EnableAlwaysUsePMI(int32_t enable) override;

private:
    SimCore& core_;
    int32_t alwaysUsePMI_ = 0;
};

class SimUserProfile final : public ISCVPTUserProfile {
public:
    static constexpr const char* kInterface = "ISCVPTUserProfile";

    explicit SimUserProfile(SimCore& core) : core_(core) {}
    ~SimUserProfile() = default;

    // Slot 37: the answer set for slot 37, else the empty text.
    Rnx::CStringT<char> GetUserID() override;
    // Slot 34: default kDemoUserName.
    Rnx::CStringT<char> GetUserName() override;
    // Slot 60: default 0 (every meeting feature allowed).
    uint32_t GetMeetingFeatureBits() override;
    // Slot 79: default 0.
    int IsAlwaysUsePMIEnabledOnWeb() override;

    static constexpr const char* kDemoUserName = "Demo User";

private:
    SimCore& core_;
};

} // namespace simcore
