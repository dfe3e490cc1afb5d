#pragma once
// The module's exported symbols: the two plain entry points the host looks
// up after loading it, and the commands it offers the host's scenarios.

#include "core/IRnxMessageQueueClient.h"

#define PTUI_MODULE_EXPORT __attribute__((visibility("default")))

extern "C" {

// Builds the module object (and the loader) and answers it as the host's
// message-queue client; null only when memory runs out.
PTUI_MODULE_EXPORT Rnx::IRnxMessageQueueClient* InitModule();

// Deletes the module object InitModule made (nothing for null); always -1.
PTUI_MODULE_EXPORT int TermModule(Rnx::IRnxMessageQueueClient* pModule);

}
