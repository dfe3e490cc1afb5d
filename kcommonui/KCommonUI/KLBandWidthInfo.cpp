#include "KCommonUI/KLBandWidthInfo.h"

// Out of line so that the type's identity lives in the shared framework and
// both modules see the same one.
KLBandWidthInfo::~KLBandWidthInfo() = default;
