#pragma once
// The module's one reset for tests: brings its singletons and module-wide
// state back to "just loaded" (loader, registry, leave confirmation, shared
// clocks' handlers, schema flags, the coalescers). The module object itself
// is the test's to terminate first.

void ResetConfUIModuleForTesting();
