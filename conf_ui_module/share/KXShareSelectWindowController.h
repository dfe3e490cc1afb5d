#pragma once
// KXShareSelectWindowController: the window where the user picks what to
// share, owned by the share manager (its selectShareMgr, made on first use).
// It shows and hides its window and answers whether a share may start; the
// items to pick and starting the share come with sharing.

#include "ns/Object.h"

namespace ns {
class Window;
}

class KXShareSelectWindowController : public ns::Object {
public:
    ~KXShareSelectWindowController() override;

    // The screens changed: the window lays out again.
    virtual void screenResolutionDidChanged() {}

    // Shows the window on the tab given (0: the basic choices).
    virtual void showSelections(int tab);
    // Orders the window out.
    virtual void hideSelections();
    // The window is loaded and visible.
    bool isWindowShowing() const;
    // YES when a share may start now: NO while screen sharing is disabled
    // or the share setting type lets only the host share and I am not.
    // Least form: the checks of a running share and the alert about a
    // refusal come with the selection window's items.
    virtual bool checkCanSendShare(bool showAlert) const;
    int selectedTab() const { return selectedTab_; }

private:
    ns::Ref<ns::Window> window_;
    int selectedTab_ = 0;
};
