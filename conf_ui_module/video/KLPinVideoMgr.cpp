#include "video/KLPinVideoMgr.h"
