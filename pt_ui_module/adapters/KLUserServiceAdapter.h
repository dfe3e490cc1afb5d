#pragma once
// KLUserServiceAdapter: the core's user service.
// Created once by KXPTAppInterfaceAdapter and held for the process's life.

#include "adapters/KXAppAdapterBase.h"

class KLUserServiceAdapter : public KXAppAdapterBase {
public:
    KLUserServiceAdapter();
    ~KLUserServiceAdapter() override;
};
