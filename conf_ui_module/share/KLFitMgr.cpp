#include "share/KLFitMgr.h"

#include "share/KLFitStatusWindow.h"

#include "ns/Screen.h"

ns::Ref<ns::Screen> KLFitMgr::getFITScreen() const
{
    return statusWindow_ ? statusWindow_->screen() : nullptr;
}
