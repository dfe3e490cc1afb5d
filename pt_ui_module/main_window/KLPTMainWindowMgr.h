#pragma once
// KLPTMainWindowMgr: the main window's manager, owned by the UI manager
// (its ptMainWindowMgr). It exists from the UI manager's construction; its
// window is shown at sign-in and closed at sign-out.
//
// So far the window is a plain titled window; its content, forms and
// animations join with the main window.

#include "frame/KLWindowMgr.h"

class KLPTMainWindowMgr : public KLWindowMgr {
public:
    static constexpr const char* kWindowClassName = "KLPTMasterWindow";

    KLPTMainWindowMgr();
    ~KLPTMainWindowMgr() override;

    void manualLoadWindow() override;
};
