#pragma once
// KLMeetingListMgr: the Meetings tab's manager, owned by the UI manager.
//
// So far it is the tab's empty content; the tab's own views join with its
// feature.

#include "main_window/KLTabItemMgr.h"

class KLMeetingListMgr : public KLTabItemMgr {
public:
    unsigned type() const override { return KLTabType::Meetings; }
    std::string className() const override { return "KLMeetingListMgr"; }
};
