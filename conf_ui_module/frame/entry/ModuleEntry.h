#pragma once
// The module's only exported symbols: the two plain entry points the host
// looks up after loading it.

#include "core/IRnxMessageQueueClient.h"

#define CONFUI_MODULE_EXPORT __attribute__((visibility("default")))

extern "C" {

// Builds the module object, its seven coalescers, and publishes its callback
// part as g_pConfUI; answers the object as the host's message-queue client
// (null only when memory runs out). A second call logs
// "Assert failed: !g_pConfUI. " and the new object takes the earlier one's
// place.
CONFUI_MODULE_EXPORT Rnx::IRnxMessageQueueClient* InitModule();

// Destroys the module object InitModule made (nothing for null); a meeting
// user interface still standing is torn down and the loader released first.
// Always -1.
CONFUI_MODULE_EXPORT int TermModule(Rnx::IRnxMessageQueueClient* pModule);

}
