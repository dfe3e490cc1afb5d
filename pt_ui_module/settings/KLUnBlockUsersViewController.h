#pragma once
// KLUnBlockUsersViewController: the blocked-users sheet that the user
// panels manager makes once and shows with a window's setAlertView.
// Least form: a card with its title, a line of text and a Close button; the
// list of blocked users and unblocking join with the settings pages.
// Main thread only.

#include "KCommonUI/KLBaseViews.h"

class KLUnBlockUsersViewController : public KLBaseViewController {
public:
    static constexpr double kWidth = 480;
    static constexpr double kHeight = 200;
    static constexpr const char* kTitleKey = "LN_Blocked_Users_Title_83121";
    static constexpr const char* kInfoKey = "LN_Blocked_Users_Info_83121";

    // Takes the sheet off its window.
    void dismiss();

protected:
    ns::Ref<ns::View> loadView() override;
};
