#pragma once
// KLMeetingListMgr: the Meetings tab's manager (tab type 4), owned by the UI
// manager (its meetingListMgr): made at its construction, released at
// sign-out and made again at the next sign-in.
//
// So far its view is empty; the tab joins with the main tabs and the
// meetings feature.

#include "frame/KLViewMgr.h"

class KLMeetingListMgr : public KLViewMgr {
public:
    static constexpr int kType = 4;

    KLMeetingListMgr();
    ~KLMeetingListMgr() override;

    int type() const { return kType; }
};
