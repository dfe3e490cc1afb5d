#pragma once
// KLContactsMgr: the Contacts tab's manager, owned by the UI manager (made at
// sign-in when messaging is available).
//
// So far it is the tab's empty content; the tab's own views join with its
// feature.

#include "main_window/KLTabItemMgr.h"

class KLContactsMgr : public KLTabItemMgr {
public:
    static constexpr unsigned kType = KLTabType::Contacts;
    unsigned type() const override { return kType; }
    std::string className() const override { return "KLContactsMgr"; }
};
