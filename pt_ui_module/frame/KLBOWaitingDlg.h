#pragma once
// The two breakout transition windows the loader shows while the user
// joins (KLBOJoiningDlg) or leaves (KLBOLeavingDlg) a breakout room. Each
// is made on first use and closed and released by closeBOWaitingWindow.
// So far plain windows; their texts and progress join with the breakout
// feature.

#include "ns/Window.h"

class KLBOJoiningDlg : public ns::Window {
public:
    KLBOJoiningDlg() : ns::Window(ns::Rect(0, 0, 360, 160), ns::WindowStyleMask::Titled) {}
    std::string className() const override { return "KLBOJoiningDlg"; }
};

class KLBOLeavingDlg : public ns::Window {
public:
    KLBOLeavingDlg() : ns::Window(ns::Rect(0, 0, 360, 160), ns::WindowStyleMask::Titled) {}
    std::string className() const override { return "KLBOLeavingDlg"; }
};
