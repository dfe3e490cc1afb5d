#include "KCommonUI/KLTouchBarSupport.h"

namespace {

bool g_touchBarAvailable = false;

} // namespace

bool NSTouchBarAvaliable()
{
    return g_touchBarAvailable;
}

void SetTouchBarAvailableForTesting(bool available)
{
    g_touchBarAvailable = available;
}
