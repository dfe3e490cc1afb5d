#include "frame/loader/KLConfStyleActionShareOnly.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"

void KLConfStyleActionShareOnly::showUI(bool)
{
    if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
        main->showMainWindow(false);
}
