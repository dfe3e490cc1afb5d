#pragma once
// KLPinVideoMgr: pinned and spotlighted videos, created by the registry and
// released at teardown without a clean-up call. So far it only exists;
// pinning comes with the video views.

#include "ns/Object.h"

class KLPinVideoMgr : public ns::Object {
};
