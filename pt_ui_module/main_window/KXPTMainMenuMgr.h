#pragma once
// KXPTMainMenuMgr: the application's main menu, made by the loader (its
// ptMainMenuMgr), which releases it without a message at teardown.
//
// So far it builds no menu; the menu joins with the main-menu feature.

#include "ns/Object.h"

class KXPTMainMenuMgr : public ns::Object {
public:
    KXPTMainMenuMgr();
    ~KXPTMainMenuMgr() override;
};
