#include "Audio/KLDialInPadMgr.h"
