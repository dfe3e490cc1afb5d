/*
 * Construction, cleanUp and destruction each only leave a trace record; no state changes.
 */
#include "settings/KLPTShortcut.h"

#include "frame/PTModuleTrace.h"

KLPTShortcut::KLPTShortcut()
{
    pttrace::record("new KLPTShortcut");
}

KLPTShortcut::~KLPTShortcut()
{
    pttrace::record("delete KLPTShortcut");
}

void KLPTShortcut::cleanUp()
{
    pttrace::record("KLPTShortcut.cleanUp");
}
