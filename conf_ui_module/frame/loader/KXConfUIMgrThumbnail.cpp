/*
 * Looks up the second window through its manager, if any.
 */
#include "frame/loader/KXConfUIMgr.h"

#include "frame/second_window/KLAuxUIMgr.h"

ns::Window* KXConfUIMgr::sharedAuxWindow()
{
    KLAuxUIMgr* aux = sharedAuxUIMgr();
    return aux ? aux->confWindow() : nullptr;
}
