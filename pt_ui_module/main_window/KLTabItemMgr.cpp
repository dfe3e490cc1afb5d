#include "main_window/KLTabItemMgr.h"

#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTMainWindowMgr.h"

void KLTabItemMgr::setVisible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    if (KLMainTabsMgr* tabs = mainTabsMgr())
        tabs->updateTabs();
}

KLTabItem* KLTabItemMgr::tabItem() const
{
    KLMainTabsMgr* tabs = mainTabsMgr();
    return tabs ? tabs->tabItemForAssociatedMgr(this) : nullptr;
}

KLMainTabsMgr* KLTabItemMgr::mainTabsMgr() const
{
    KLPTMainWindowMgr* windowMgr = mainWindowMgr();
    return windowMgr ? windowMgr->mainTabsMgr() : nullptr;
}
