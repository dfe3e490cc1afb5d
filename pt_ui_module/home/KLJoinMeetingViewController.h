#pragma once
// KLJoinMeetingViewController: the join-meeting dialog, made by the UI
// manager on first use; its view is shown as a window's alert view.
//
// So far the view is empty; the dialog joins with the meetings feature.

#include "KCommonUI/KLBaseViews.h"

class KLJoinMeetingViewController : public KLBaseViewController {
public:
    KLJoinMeetingViewController();
    ~KLJoinMeetingViewController() override;
};
