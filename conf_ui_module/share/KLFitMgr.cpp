#include "share/KLFitMgr.h"
