#include "frame/second_window/KLCompanionMgr.h"
