#pragma once
// KLPTShortcut: the module's global hot keys, made by the loader (its
// shortcutMgr); cleanUp releases them.
//
// So far it registers no key: the common framework's hot-key centre it
// builds on joins with the settings feature.

#include "ns/Object.h"

class KLPTShortcut : public ns::Object {
public:
    KLPTShortcut();
    ~KLPTShortcut() override;

    virtual void cleanUp();
};
