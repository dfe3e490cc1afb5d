#pragma once
// KLShortcuts: the meeting's keyboard shortcuts, created by the registry. So
// far it has the lifecycle the registry calls; the shortcut table comes with
// the toolbar and menus.

#include "ns/Object.h"

class KLShortcuts : public ns::Object {
public:
    virtual void onConfReady() {}
    virtual void cleanUp() {}
};
