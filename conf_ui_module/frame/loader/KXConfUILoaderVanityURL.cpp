// KXConfUILoader: the choice of the host's personal meeting link.
#include "frame/loader/KXConfUILoader.h"

void KXConfUILoader::onVanityURLSelect()
{
    auto protect = ns::protect(this);
    hideWaitingUIBeforeMeeting();
    showVanityURLSelectWindow();
}
