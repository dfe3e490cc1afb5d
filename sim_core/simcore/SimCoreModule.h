#pragma once
// SimCoreModule: one simulated core module as the message-queue service
// hands it out. It answers the interfaces registered with it by class name
// and records every interface look-up, so tests see the order in which a
// module binds the core.

#include "rnx/MessageQueue.h"

namespace simcore {

class CallRecorder;

class SimCoreModule final : public Rnx::CRnxMQModule {
public:
    static constexpr int kQueryInterfaceSlot = 7;

    SimCoreModule(const char* moduleName, CallRecorder& recorder);

    void* QueryInterface(const char* className) override;

private:
    CallRecorder& recorder_;
};

} // namespace simcore
