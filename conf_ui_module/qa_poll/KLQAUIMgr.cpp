#include "qa_poll/KLQAUIMgr.h"
