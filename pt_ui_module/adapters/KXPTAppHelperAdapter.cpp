/*
 * Defines the adapter's constructor and destructor out of line, adding no work to the base
 * class's.
 */
#include "adapters/KXPTAppHelperAdapter.h"

KXPTAppHelperAdapter::KXPTAppHelperAdapter() = default;

KXPTAppHelperAdapter::~KXPTAppHelperAdapter() = default;
