#pragma once
// KLFileManager: the files panel, owned by the UI manager (its
// fileManager); cleanUp releases the panel.
//
// So far it has no panel; it joins with the files feature.

#include "ns/Object.h"

class KLFileManager : public ns::Object {
public:
    KLFileManager();
    ~KLFileManager() override;

    virtual void cleanUp();
};
