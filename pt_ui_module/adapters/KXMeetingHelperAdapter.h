#pragma once
// KXMeetingHelperAdapter: the core's meeting helper (meeting items, schedules).
// Created once by KXPTAppInterfaceAdapter and held for the process's life.

#include "adapters/KXAppAdapterBase.h"

class KXMeetingHelperAdapter : public KXAppAdapterBase {
public:
    KXMeetingHelperAdapter();
    ~KXMeetingHelperAdapter() override;
};
