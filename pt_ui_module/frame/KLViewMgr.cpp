/*
 * Gives the view managers a clean-up that acts once, whether it is called or left to destruction,
 * and a main-window lookup that asks the UI manager afresh on each call.
 */
#include "frame/KLViewMgr.h"

#include "frame/KLPTUIMgr.h"

KLViewMgr::KLViewMgr() = default;

KLViewMgr::~KLViewMgr()
{
    // Not virtual dispatch: a subclass's part is gone by now.
    KLViewMgr::cleanUp();
}

void KLViewMgr::cleanUp()
{
    if (cleaned_)
        return;
    cleaned_ = true;
}

KLPTMainWindowMgr* KLViewMgr::mainWindowMgr() const
{
    // Both the UI manager and its main-window manager may be null, so callers must check the
    // result.
    KLPTUIMgr* uiMgr = KLPTUIMgr::UIMgr();
    return uiMgr ? uiMgr->ptMainWindowMgr() : nullptr;
}

void KLViewMgr::windowWillCompress(ns::Object*) {}
void KLViewMgr::windowDidCompress(ns::Object*) {}
void KLViewMgr::windowWillDecompress(ns::Object*) {}
void KLViewMgr::windowDidDecompress(ns::Object*) {}
