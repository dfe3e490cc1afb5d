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

    // Esc hides the floating share controls while they are hidden from the
    // meeting window (registered when they hide, withdrawn when they show).
    // Least form: the global hot key itself comes with the shortcut table;
    // so far only whether it is wanted is kept.
    virtual void registerEscHKForFitWindows() { escHKForFitWindows_ = true; }
    virtual void unregisterEscHKForFitWindows() { escHKForFitWindows_ = false; }
    bool isEscHKForFitWindowsRegistered() const { return escHKForFitWindows_; }

private:
    bool escHKForFitWindows_ = false;
};
