#include "toolbar/KXConfToolbarTipsMgr.h"
