#pragma once
// KXLogUICommandAdapter: the core's user-interface command log.
// Created once by KXPTAppInterfaceAdapter and held for the process's life.

#include "adapters/KXAppAdapterBase.h"

class KXLogUICommandAdapter : public KXAppAdapterBase {
public:
    KXLogUICommandAdapter();
    ~KXLogUICommandAdapter() override;
};
