#include "toolbar/KXConfMainTouchBar.h"

namespace {

ns::Ref<KXConfMainTouchBar>& sharedTouchBar()
{
    static ns::Ref<KXConfMainTouchBar> bar = ns::make<KXConfMainTouchBar>();
    return bar;
}

} // namespace

KXConfMainTouchBar* KXConfMainTouchBar::sharedMainTouchBar()
{
    return sharedTouchBar().get();
}

void KXConfMainTouchBar::resetForTesting()
{
    sharedTouchBar() = ns::make<KXConfMainTouchBar>();
}
