#pragma once
// KLConfTopbarView: the small bar of image buttons at the top right of the
// meeting window's video area (self view, gallery or speaker view, full
// screen, swap shared screen and video), created and owned by the toolbar
// controller, which shows and hides it with the toolbar. The buttons are
// subviews found by tag; the bar hugs the visible ones. Main thread only.

#include "ns/View.h"

#include <cstdint>

class KLComImageButton;
class KLButton;

class KLConfTopbarView : public ns::View {
public:
    enum Tag : int64_t {
        kGalleryButtonTag = 101,
        kShowSelfViewButtonTag = 102,
        kFullscreenButtonTag = 103,
        kSwapButtonTag = 104,
    };

    explicit KLConfTopbarView(ns::Rect frame = {});
    // Sets the frame and adds the four buttons; once, after make.
    void initWithFrame(ns::Rect frame);

    // Shows or hides the bar when it is in the other state.
    void showTopbar();
    void hideTopbar();
    // Frame, every button's look and visibility, widths, then placement.
    // In a meeting event's relayout batch the update waits for the batch's
    // close and runs once, however many of the event's paths asked for it.
    virtual void updateUI();
    // Runs a waiting update now, for a reader of the bar's frame.
    void updateIfKept();
    // How many updates ran, for the tests.
    uint64_t updateCount() const { return updateCount_; }
    void onConfReady() { updateUI(); }
    void onUserUpdated() { updateUI(); }
    void onSwitchWallViewMode() { updateUI(); }

    void resetViewSize();
    void resetControlSizeToFit();
    void relayout();
    void updateButtonShowSelfView();
    void updateButtonWallView();
    void updateButtonFullscreen();
    void updateButtonShowVideoWhenSharing();

    // --- Actions -----------------------------------------------------------------------
    void onSwitchShowMyselfView(ns::Object* sender);
    void onSwitchWallView(ns::Object* sender);
    void onSwitchFullscreen(ns::Object* sender);
    void onSwitchShowVideoWhenSharing(ns::Object* sender);

    ns::Window* getCurrentWindow() const { return window(); }
    KLButton* buttonWithTag(int64_t tag);
    // The buttons receive cleanUp and leave the bar.
    void cleanup();

private:
    void addTopbarButtons();
    void updateUINow();

    uint64_t updateCount_ = 0;
    bool updateKept_ = false;
};
