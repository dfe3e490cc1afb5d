#pragma once
// ISearchMgr: the core's server search manager (messages and files),
// handed out by operation 31 of the app interface's first base (null when
// none). Owned by the core. One slot per line.

#include "core/CoreSlots.h"

namespace ns_kelo_messager {
class SearchMgrUICallBack;
}

class ISearchMgr {
public:
    CV_RESERVED_SLOTS_10()
    CV_RESERVED_SLOT(10)
    // Slot 11: the callback object; null withdraws it.
    virtual void RegisterUISink(ns_kelo_messager::SearchMgrUICallBack* sink) = 0;

protected:
    ~ISearchMgr() = default;
};
