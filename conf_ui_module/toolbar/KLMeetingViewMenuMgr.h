#pragma once
// KLMeetingViewMenuMgr: the application's meeting and view menus, created by
// the registry. So far it has the lifecycle the registry calls; the menus
// come with the toolbar and menus.

#include "ns/Object.h"

class KLMeetingViewMenuMgr : public ns::Object {
public:
    virtual void onConfReady() {}
    virtual void cleanup() {}
};
