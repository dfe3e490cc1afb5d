#include "recording/KLLiveStreamMgr.h"
