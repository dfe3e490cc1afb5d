#include "toolbar/KLStatusBarMenuMgr.h"

#include "ns/StatusBar.h"
#include "ns/StatusItem.h"

KLStatusBarMenuMgr::~KLStatusBarMenuMgr()
{
    removeStatusMenu();
}

void KLStatusBarMenuMgr::addStatusMenu()
{
    if (item_)
        return;
    item_ = ns::StatusBar::systemStatusBar().statusItemWithLength(ns::StatusItemLength::Variable);
}

void KLStatusBarMenuMgr::removeStatusMenu()
{
    if (!item_)
        return;
    ns::StatusBar::systemStatusBar().removeStatusItem(item_.get());
    item_.reset();
}
