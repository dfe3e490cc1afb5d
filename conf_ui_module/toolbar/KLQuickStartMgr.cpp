#include "toolbar/KLQuickStartMgr.h"
