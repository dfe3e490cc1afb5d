#pragma once
// KXSettingHelperAdapter: the core's setting helper.
// Created once by KXPTAppInterfaceAdapter and held for the process's life.

#include "adapters/KXAppAdapterBase.h"

class KXSettingHelperAdapter : public KXAppAdapterBase {
public:
    KXSettingHelperAdapter();
    ~KXSettingHelperAdapter() override;
};
