#include "adapters/KXLogUICommandAdapter.h"

KXLogUICommandAdapter::KXLogUICommandAdapter() = default;

KXLogUICommandAdapter::~KXLogUICommandAdapter() = default;
