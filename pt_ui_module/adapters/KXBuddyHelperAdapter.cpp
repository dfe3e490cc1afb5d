#include "adapters/KXBuddyHelperAdapter.h"

KXBuddyHelperAdapter::KXBuddyHelperAdapter() = default;

KXBuddyHelperAdapter::~KXBuddyHelperAdapter() = default;
