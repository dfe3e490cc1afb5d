// Whether the meeting offers a participant ID that lets a phone caller be
// matched to this computer.
#include "participants/KLUserHelper.h"

#include "frame/helpers/KXConfHelper.h"

bool KLUserHelper::isEnableParticipantID()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    return !helper->isViewOnly() && !helper->isTspEnabled() && !helper->isNotSupportTelephony();
}
