#pragma once
// KLHomeMgr: the Home tab's manager, made and owned by the main tabs manager.
//
// So far it is the tab's empty content; the tab's own views join with its
// feature.

#include "main_window/KLTabItemMgr.h"

class KLHomeMgr : public KLTabItemMgr {
public:
    static constexpr unsigned kType = KLTabType::Home;
    unsigned type() const override { return kType; }
    std::string className() const override { return "KLHomeMgr"; }
};
