#pragma once
// The simulated meeting core's Q&A component and poll interface. Every call
// is recorded and answered from the SimCore answer table (interface as named
// by kInterface, base 0). The polls are scripted as the answer of poll slot
// 16: an array of [id, state] pairs, one per poll, in the meeting's order;
// slot 15 counts them unless answered itself. SimRnxConfMgrAPI owns both.
// Main thread only.

#include "simcore/SimConfObjects.h"

#include "core/IKeloQAComponent.h"
#include "core/IRnxPollAPI.h"

#include <memory>
#include <vector>

namespace simcore {

class SimQAComponent final : public IKeloQAComponent {
public:
    static constexpr const char* kInterface = "IKeloQAComponent";
    explicit SimQAComponent(SimCore& core) : site_(core, kInterface) {}

    // Default "2" (a current webinar).
    Rnx::CStringT<char> GetWebinarQAVersion() override;
    // Recorded; the unread count (slot 27) is 0 afterwards unless answered.
    void MarkAllQARead() override;
    // Defaults 0.
    int IsWebinarAttendee() override;
    int32_t GetOpenQuestionCount() override;
    int32_t GetUnreadCount() override;
    int IsStreamConflict() override;

private:
    SimAnswerSite site_;
};

class SimPollingDoc final : public IKeloPollingDoc {
public:
    SimPollingDoc(SimCore& core, std::string id, int32_t state)
        : site_(core, "IKeloPollingDoc"), id_(std::move(id)), state_(state)
    {
    }

    Rnx::CStringT<char> GetPollingID() override;
    int32_t GetPollingState() override;

private:
    SimAnswerSite site_;
    std::string id_;
    int32_t state_;
};

class SimPollAPI final : public IRnxPollAPI {
public:
    static constexpr const char* kInterface = "IRnxPollAPI";
    explicit SimPollAPI(SimCore& core) : site_(core, kInterface) {}

    // Defaults 0.
    int IsWebinarHost() override;
    int HasPollCapability() override;
    int32_t GetPollingCount() override;
    // Null outside the scripted polls or for an entry that is not a pair.
    IKeloPollingDoc* GetPollingByIndex(int32_t index) override;

private:
    SimAnswerSite site_;
    // The documents handed out, kept for the simulated meeting's life.
    std::vector<std::unique_ptr<SimPollingDoc>> docs_;
};

} // namespace simcore
