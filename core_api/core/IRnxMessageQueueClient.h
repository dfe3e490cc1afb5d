#pragma once
// The message-queue client: what the host holds of a plug-in module. The
// host registers it with its message-queue service, sends it the four
// "mainboard" messages through slot 3 and asks for its name through slot 4.
// It adds nothing to the common library's module interface, whose slot
// layout it is, so a module object can be registered directly.

#include "rnx/MessageQueue.h"

namespace Rnx {

class IRnxMessageQueueClient : public IRnxMQModule {
};

} // namespace Rnx

// The plain entry points every plug-in module exports. InitModule answers the
// new module object; TermModule destroys it and answers -1.
extern "C" {
using PFN_InitModule = Rnx::IRnxMessageQueueClient* (*)();
using PFN_TermModule = int (*)(Rnx::IRnxMessageQueueClient*);
}
