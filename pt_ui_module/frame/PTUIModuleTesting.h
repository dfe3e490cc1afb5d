#pragma once
// The module's one reset for tests: brings its singletons and module-wide
// state back to "just loaded" (loader, sink wrapper, schema flags, the
// host's service pointer, the in-module registry). The module object itself
// is the test's to terminate first.

void ResetPTUIModuleForTesting();

// The per-class schema-registered flags of the host messages.
void ResetMainboardSchemaFlagsForTesting();
