#pragma once
// The main-window module keeps its loader for the life of the process: a
// host loads the module once, and unloading the library is what takes the
// loader. Linked into a fuzz target, the library is never unloaded, so
// after the held check the loader goes as an unload would take it, and the
// next input meets a module loaded afresh rather than a dead loader.

#include "frame/KXLoader.h"

namespace modulefuzz {

inline void unloadPTModule()
{
    KXLoader::resetForTesting();
}

} // namespace modulefuzz
