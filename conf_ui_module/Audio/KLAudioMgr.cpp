/*
 * Forwards a change of the phone call's status to the toolbar's view, held during the call;
 * nothing happens when the main UI manager, the toolbar or its view is missing.
 */
#include "Audio/KLAudioMgr.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"

void KLAudioMgr::onPTSIPStatusChanged()
{
    // The toolbar's cannot-join-audio tip follows the phone call.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    if (auto view = ns::protect(toolbar ? toolbar->toolbarView() : nullptr))
        view->onPTSIPCallStatusChanged();
}

void KLAudioMgr::lowSpeakerVolumeDetected() {}
