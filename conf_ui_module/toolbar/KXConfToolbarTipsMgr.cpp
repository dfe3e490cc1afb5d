#include "toolbar/KXConfToolbarTipsMgr.h"

#include <algorithm>

void KXConfToolbarTipsMgr::showManualCloseTip(const std::string& tip, ns::Font*, ns::Screen*)
{
    // One tip per text: showing it again while it is up adds nothing.
    if (std::find(manualCloseTips_.begin(), manualCloseTips_.end(), tip) == manualCloseTips_.end())
        manualCloseTips_.push_back(tip);
}
