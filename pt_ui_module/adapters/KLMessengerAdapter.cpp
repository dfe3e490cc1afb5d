#include "adapters/KLMessengerAdapter.h"

KLMessengerAdapter::KLMessengerAdapter() = default;

KLMessengerAdapter::~KLMessengerAdapter() = default;

void KLMessengerAdapter::cleanup()
{
    cachedMyUserId_.clear();
}
