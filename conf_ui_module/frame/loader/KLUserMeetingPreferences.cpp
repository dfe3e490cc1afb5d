#include "frame/loader/KLUserMeetingPreferences.h"
