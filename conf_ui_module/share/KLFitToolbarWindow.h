#pragma once
// KLFitToolbarWindow: the floating share toolbar, owned by the FIT manager.
// A borderless panel that stays in front of other windows while I share and
// answers the meeting's shared Touch Bar as its own (where the computer
// has one). Its buttons come with sharing.

#include "ns/Window.h"

class KLFitToolbarWindow : public ns::Window {
public:
    KLFitToolbarWindow();
    std::string className() const override { return "KLFitToolbarWindow"; }
};
