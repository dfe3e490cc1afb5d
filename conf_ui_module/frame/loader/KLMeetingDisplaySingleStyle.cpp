#include "frame/loader/KLMeetingDisplaySingleStyle.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"

#include "ns/Perform.h"

void KLMeetingDisplaySingleStyle::initUI()
{
    if (KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr())
        registry->initMainUI();
}

void KLMeetingDisplaySingleStyle::onConfReady()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (!main)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isAutoFullscreenWhenStartingConferenceVideo() && !helper->isInSilentMode()) {
        ns::perform(main, "toggleFullScreen", 0.1, [weak = main->weakSelf()] {
            if (auto target = std::static_pointer_cast<KLMainUIMgr>(weak.lock()))
                target->toggleFullScreen();
        });
    }
    main->onConfReady();
}

void KLMeetingDisplaySingleStyle::destroyAllRenders()
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->destroyAllRenders();
}
