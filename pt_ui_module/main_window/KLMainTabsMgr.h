#pragma once
// KLMainTabsMgr: provisional (replaced with the tab bar).

#include "main_window/KLMasterViewMgr.h"

class KLTabItem;
class KLTabItemMgr;

class KLMainTabsMgr : public KLMasterViewMgr {
public:
    void updateTabs() {}
    void selectNextTab() {}
    KLTabItemMgr* currentMgr() const { return nullptr; }
    unsigned currentType() const { return 0; }
    KLTabItem* tabItemForAssociatedMgr(const KLTabItemMgr*) const { return nullptr; }
    ns::View* tabItemViewForAssociatedMgr(const KLTabItemMgr*) const { return nullptr; }
    void forceUpdateUIImage() {}
};
