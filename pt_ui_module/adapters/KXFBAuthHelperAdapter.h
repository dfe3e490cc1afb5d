#pragma once
// KXFBAuthHelperAdapter: the core's social sign-in helper.
// Created once by KXPTAppInterfaceAdapter and held for the process's life.

#include "adapters/KXAppAdapterBase.h"

class KXFBAuthHelperAdapter : public KXAppAdapterBase {
public:
    KXFBAuthHelperAdapter();
    ~KXFBAuthHelperAdapter() override;
};
