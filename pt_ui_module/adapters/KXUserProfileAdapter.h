#pragma once
// KXUserProfileAdapter: the signed-in user's profile as the core keeps it.
// Created once by KXPTAppInterfaceAdapter and held for the process's life.

#include "adapters/KXAppAdapterBase.h"

class KXUserProfileAdapter : public KXAppAdapterBase {
public:
    KXUserProfileAdapter();
    ~KXUserProfileAdapter() override;
};
