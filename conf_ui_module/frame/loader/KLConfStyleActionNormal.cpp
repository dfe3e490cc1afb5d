#include "frame/loader/KLConfStyleActionNormal.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "ns/Application.h"

void KLConfStyleActionNormal::showUI(bool show)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (show) {
        if (ns::Application* app = ns::Application::sharedIfExists())
            app->activateIgnoringOtherApps(true);
    }
    if (main)
        main->showMainWindow(show);
}

bool KLConfStyleActionNormal::isAble2ShowVideosInMeeting() const
{
    // The display strategies' "all floating videos disabled" comes with the
    // floating videos.
    return !KXConfHelper::sharedConfHelper()->isNoVideoMeeting();
}

void KLConfStyleActionNormal::onConfReady()
{
    if (KXConfVideoThumbnailViewBarController* strip = KXConfUIMgr::sharedThumbnailController())
        strip->onConfReady();
}
