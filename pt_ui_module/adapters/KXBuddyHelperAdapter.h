#pragma once
// KXBuddyHelperAdapter: the core's buddy helper.
// Created once by KXPTAppInterfaceAdapter and held for the process's life.

#include "adapters/KXAppAdapterBase.h"

class KXBuddyHelperAdapter : public KXAppAdapterBase {
public:
    KXBuddyHelperAdapter();
    ~KXBuddyHelperAdapter() override;
};
