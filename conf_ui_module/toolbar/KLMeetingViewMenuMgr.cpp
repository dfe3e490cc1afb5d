#include "toolbar/KLMeetingViewMenuMgr.h"
