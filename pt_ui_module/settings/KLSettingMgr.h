#pragma once
// KLSettingMgr: the settings window manager, owned by the UI manager (its
// settingMgr) from its construction to its teardown. Sign-in, sign-out and
// teardown close the window.
//
// So far the window is a plain titled window without pages; the pages join
// with the settings feature.

#include "frame/KLWindowMgr.h"

class KLSettingMgr : public KLWindowMgr {
public:
    KLSettingMgr();
    ~KLSettingMgr() override;

    void manualLoadWindow() override;
    void close() override;
};
