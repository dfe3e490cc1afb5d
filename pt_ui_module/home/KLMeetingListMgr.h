#pragma once
// KLMeetingListMgr: the Meetings tab's manager, owned by the UI manager.
//
// So far it is the tab's empty content; the tab's own views join with its
// feature.

#include "main_window/KLTabItemMgr.h"

class KLMeetingListMgr : public KLTabItemMgr {
public:
    static constexpr unsigned kType = KLTabType::Meetings;
    unsigned type() const override { return kType; }
    std::string className() const override { return "KLMeetingListMgr"; }
};
