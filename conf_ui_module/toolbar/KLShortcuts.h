#pragma once
// KLShortcuts: the meeting's keyboard shortcuts, created by the registry. So
// far it has the lifecycle the registry calls; the shortcut table comes with
// the toolbar and menus.

#include "ns/Object.h"

class KLShortcuts : public ns::Object {
public:
    // The shortcut settings changed in the main-window module.
    virtual void resetShortcutRegistration() {}
    virtual void onConfReady() {}
    virtual void cleanUp() {}
};
