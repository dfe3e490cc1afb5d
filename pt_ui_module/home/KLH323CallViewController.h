#pragma once
// KLH323CallViewController: the room-system call dialog, made by the UI
// manager on first use; its view is shown as the main window's alert view.
// updateUI reloads the room devices.
//
// So far the view is empty and the devices are only counted as reloaded.

#include "KCommonUI/KLBaseViews.h"

class KLH323CallViewController : public KLBaseViewController {
public:
    KLH323CallViewController();
    ~KLH323CallViewController() override;

    // Reloads the room devices.
    void updateUI() { ++updates_; }
    int updateCount() const { return updates_; }

private:
    int updates_ = 0;
};
