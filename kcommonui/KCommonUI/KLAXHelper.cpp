/*
 * Passes the modules' accessibility questions straight to the shared screen reader and control
 * settings, keeping no copy itself.
 */
#include "KCommonUI/KLAXHelper.h"

#include "ns/Control.h"
#include "ns/ScreenReader.h"

bool KLAXHelper::isVoiceOverOn()
{
    return ns::ScreenReader::shared().isRunning();
}

void KLAXHelper::setVoiceOverOn(bool on)
{
    ns::ScreenReader::shared().setRunning(on);
}

bool KLAXHelper::isTabToAllControlOptionOn()
{
    return ns::Control::isFullKeyboardAccessEnabled();
}
