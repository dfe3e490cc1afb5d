#include "frame/entry/KLEventMonitorMgr.h"
