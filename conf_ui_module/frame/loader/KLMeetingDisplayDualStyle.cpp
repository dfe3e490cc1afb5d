#include "frame/loader/KLMeetingDisplayDualStyle.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"

void KLMeetingDisplayDualStyle::initUI()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (!registry)
        return;
    registry->initMainUI();
    registry->initAuxUI();
}

void KLMeetingDisplayDualStyle::onConfReady()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (main && KXConfHelper::sharedConfHelper()->isAutoFullscreenWhenStartingConferenceVideo()) {
        const bool wasFullScreen = main->isFullScreen();
        main->toggleFullScreen();
        if (KLUserMeetingPreferences* preferences = registry ? registry->userMeetingPreferences() : nullptr)
            preferences->setMeetingMainWindowFullscreenStatusByUser(!wasFullScreen);
    }
    if (main)
        main->onConfReady();
    shouldAutoEnterWallView_ = true;
}

void KLMeetingDisplayDualStyle::destroyAllRenders()
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->destroyAllRenders();
    if (auto aux = ns::protect(KXConfUIMgr::sharedAuxUIMgr()))
        aux->destroyAllRenders();
}
