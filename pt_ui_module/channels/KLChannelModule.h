#pragma once
// KLChannelModule: the channels data module, owned by the UI manager (its
// channelModule); made at start, again at sign-in with messaging, released
// at sign-out and teardown.
//
// So far it holds no channels; they join with the channels feature.

#include "ns/Object.h"

class KLChannelModule : public ns::Object {
public:
    KLChannelModule();
    ~KLChannelModule() override;
};
