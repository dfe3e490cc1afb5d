#include "adapters/KLUserServiceAdapter.h"

KLUserServiceAdapter::KLUserServiceAdapter() = default;

KLUserServiceAdapter::~KLUserServiceAdapter() = default;
