#pragma once
// KLConfTopbarView: the small bar of image buttons at the top right of the
// meeting window's video area, created and owned by the toolbar controller,
// which shows and hides it with the toolbar. So far it is the bar's frame
// and visibility; its four buttons come with the top bar itself.

#include "ns/View.h"

class KLConfTopbarView : public ns::View {
public:
    using ns::View::View;

    // Shows or hides the bar when it is in the other state.
    void showTopbar();
    void hideTopbar();
    // Least form: the bar has no buttons to refresh, size or place yet.
    virtual void updateUI() {}
    void onConfReady() { updateUI(); }
    void onUserUpdated() { updateUI(); }
    void onSwitchWallViewMode() { updateUI(); }
    // Least form: there are no buttons to clean up yet.
    void cleanup() {}
};
