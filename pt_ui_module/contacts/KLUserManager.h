#pragma once
// KLUserManager: the profile panels, owned by the UI manager (its
// userManager); cleanUp releases its panels.
//
// So far it has no panel; they join with the contacts feature.

#include "ns/Object.h"

class KLUserManager : public ns::Object {
public:
    KLUserManager();
    ~KLUserManager() override;

    virtual void cleanUp();
};
