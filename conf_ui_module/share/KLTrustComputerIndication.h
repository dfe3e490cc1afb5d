#pragma once
// KLTrustComputerIndication: the instructions for sharing an iPhone or iPad
// by cable (trust this computer on the device), owned by the share manager
// from its first show to its cleanUp.

#include "ns/Object.h"

namespace ns {
class Window;
}

class KLTrustComputerIndication : public ns::Object {
public:
    // The instruction window. Least form: null; the window and its
    // instructions come with the cable share.
    virtual ns::Window* window() const { return nullptr; }
    virtual void close() {}
    virtual void cleanUp() {}
};
