#pragma once
// SimSubscribeRequest: one contact request of the simulated messenger's
// model, kept by SimMessenger (addSubscribeRequest()); what its
// IKeloSubscribeRequest slots answer. Every slot call is recorded; the
// fields are changed by tests without being recorded, except the read flag,
// which the messenger keeps (its unread count follows it). Main thread only.

#include "core/IKeloSubscribeRequest.h"

#include <string>

namespace simcore {

class SimCore;

class SimSubscribeRequest final : public IKeloSubscribeRequest {
public:
    static constexpr const char* kInterface = "IKeloSubscribeRequest";

    SimSubscribeRequest(SimCore& core, uint32_t index, std::string jid);

    // --- What the request's slots answer ---------------------------------------------
    uint32_t index = 0;
    Rnx::CStringT<char> jid, message;
    int32_t status = 0, type = 0;
    int64_t timeStamp = 0;
    // Set through SimMessenger::setSubscribeRequestRead, which counts it.
    bool read() const { return read_; }

    // --- IKeloSubscribeRequest (recorded) ----------------------------------------------
    uint32_t GetIndex() override;
    const Rnx::CStringT<char>& GetRequestJid() override;
    const Rnx::CStringT<char>& GetRequestMessage() override;
    int32_t GetRequestStatus() override;
    int32_t GetRequestType() override;
    int64_t GetTimeStamp() override;
    bool IsRead() override;

private:
    friend class SimMessenger;

    template <class T>
    const T& answer(int slot, const char* slotName, const T& value);

    SimCore& core_;
    bool read_ = false;
};

} // namespace simcore
