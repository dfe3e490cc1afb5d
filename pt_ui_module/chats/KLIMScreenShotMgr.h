#pragma once
// KLIMScreenShotMgr: the chat screenshot manager, owned by the UI manager (its
// screenShotMgr); cleanUp releases its helper connection and stops its timer.
//
// So far it has neither; screenshots join with the chat input.

#include "ns/Object.h"

class KLIMScreenShotMgr : public ns::Object {
public:
    KLIMScreenShotMgr();
    ~KLIMScreenShotMgr() override;

    virtual void cleanUp();
};
