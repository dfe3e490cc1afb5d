// Feeds arbitrary host messages to the main-window module's message handler,
// through its real entry point.
#include "frame/ModuleEntry.h"

#include "HostMessageFuzzBody.h"
