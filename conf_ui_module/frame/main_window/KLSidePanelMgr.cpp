#include "frame/main_window/KLSidePanelMgr.h"
