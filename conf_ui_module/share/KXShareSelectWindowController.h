#pragma once
// KXShareSelectWindowController: the window where the user picks what to
// share, owned by the share manager (its selectShareMgr, made on first use).
// So far it is the entry the screen-parameter change reaches; the window
// comes with sharing.

#include "ns/Object.h"

class KXShareSelectWindowController : public ns::Object {
public:
    // The screens changed: the window lays out again.
    virtual void screenResolutionDidChanged() {}
};
