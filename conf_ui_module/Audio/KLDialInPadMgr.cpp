#include "Audio/KLDialInPadMgr.h"

#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "frame/second_window/KLAuxWindowMainViewController.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"

namespace {

// The keypad items of both meeting windows read as hiding (YES) or showing it.
void dialInPadResetKeypadTitles(bool shown)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    if (auto buttons = ns::protect(toolbar ? toolbar->buttonContainer() : nullptr))
        buttons->resetKeypadTitle(shown);
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    if (auto content = ns::protect(aux ? aux->mainViewController() : nullptr))
        content->resetKeypadTitle(shown);
}

} // namespace

void KLDialInPadMgr::showDialInPadWindow()
{
    auto protect = ns::protect(this);
    dialInPadResetKeypadTitles(true);
    visible_ = true;
}

void KLDialInPadMgr::closeDialInPadWindow()
{
    if (!visible_)
        return;
    auto protect = ns::protect(this);
    visible_ = false;
    dialInPadResetKeypadTitles(false);
}
