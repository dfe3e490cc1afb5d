#pragma once
// KLChannelManager: the channel panels, owned by the UI manager (its
// channelManager); cleanUp releases its panels.
//
// So far it has no panel; they join with the channels feature.

#include "ns/Object.h"

class KLChannelManager : public ns::Object {
public:
    KLChannelManager();
    ~KLChannelManager() override;

    virtual void cleanUp();
};
