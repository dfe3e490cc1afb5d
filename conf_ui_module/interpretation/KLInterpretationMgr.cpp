#include "interpretation/KLInterpretationMgr.h"
