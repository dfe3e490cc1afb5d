#include "video/KLBandWidthLimitMgr.h"
