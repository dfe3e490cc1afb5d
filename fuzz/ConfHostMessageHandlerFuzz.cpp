// Feeds arbitrary host messages to the meeting module's message handler,
// through its real entry point.
#include "frame/entry/ModuleEntry.h"

#include "HostMessageFuzzBody.h"
