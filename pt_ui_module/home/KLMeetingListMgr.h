#pragma once
// KLMeetingListMgr: the Meetings tab's manager (tab type 4), owned by the UI
// manager (its meetingListMgr): made at its construction, released at
// sign-out and made again at the next sign-in.
//
// So far it is the tab's empty content; the tab's own views join with the
// meetings feature.

#include "main_window/KLTabItemMgr.h"

class KLMeetingListMgr : public KLTabItemMgr {
public:
    static constexpr unsigned kType = KLTabType::Meetings;

    KLMeetingListMgr();
    ~KLMeetingListMgr() override;

    unsigned type() const override { return kType; }
    std::string className() const override { return "KLMeetingListMgr"; }
};
