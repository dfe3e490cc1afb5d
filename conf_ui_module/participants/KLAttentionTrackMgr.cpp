#include "participants/KLAttentionTrackMgr.h"
