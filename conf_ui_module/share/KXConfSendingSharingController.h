#pragma once
// KXConfSendingSharingController: the controller of this client's own share,
// created by the registry. So far it has the lifecycle the registry calls;
// starting and stopping a share come with sharing.

#include "ns/Object.h"

class KXConfSendingSharingController : public ns::Object {
public:
    // Whether this app's own windows are shared follows the setting.
    virtual void resetShareKeloWindowStatus() {}
    virtual void screenResolutionDidChanged() {}
    virtual void cleanUp() {}
};
