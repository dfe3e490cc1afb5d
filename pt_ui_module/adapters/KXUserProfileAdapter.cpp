#include "adapters/KXUserProfileAdapter.h"

KXUserProfileAdapter::KXUserProfileAdapter() = default;

KXUserProfileAdapter::~KXUserProfileAdapter() = default;
