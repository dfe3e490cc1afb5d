// Where the sharing toolbar is, for the windows that open while I share.
#include "share/KLShareMgr.h"

#include "ns/Screen.h"

ns::Ref<ns::Screen> KLShareMgr::getFITScreen() const
{
    // The floating sharing toolbar is not built: it is on no screen.
    return nullptr;
}
