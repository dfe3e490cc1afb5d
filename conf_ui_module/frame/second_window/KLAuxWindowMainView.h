#pragma once
// KLAuxWindowMainView: the one content view of the second-monitor window,
// made by KLAuxWindowMainViewController. The second-monitor UI manager puts
// its video, share, gallery and companion views into it; the view itself
// fills its background and floats two buttons above that content, top
// right: full screen (or maximise) and, while I send a share, gallery or
// speaker. The buttons are made at meeting ready and found again by their
// tags; the view keeps no other state. Main thread only.

#include "frame/layout/KXConfView.h"

#include <cstdint>

namespace ns {
class Object;
}

class KLButton;

class KLAuxWindowMainView : public KXConfView {
public:
    static constexpr int64_t kFullscreenButtonTag = 101;
    static constexpr int64_t kGalleryViewButtonTag = 103;

    explicit KLAuxWindowMainView(ns::Rect frame = {});

    // --- Lifecycle -------------------------------------------------------------------

    // Makes the full-screen button, then the hidden gallery button.
    void onConfReady();
    // Refreshes both buttons' look, visibility and place.
    void relayoutUI();

    // --- Geometry (flipped: from the top-right corner) -----------------------------

    // 30 x 27, 10 points from the top and right edges, 15 in full screen.
    ns::Rect getFullscreenButtonRect() const;
    // Left of the full-screen button, 5 points apart.
    ns::Rect getGalleryViewButtonRect() const;

    // --- Actions -----------------------------------------------------------------------

    void onSwitchFullscreen(ns::Object* sender);
    void onSwitchGalleyView();

    // --- Buttons -------------------------------------------------------------------------

    void addFullscreenButton();
    void addGalleryViewButton();
    // Nothing happens while the button does not exist.
    void updateButtonFullscreen();
    void updateButtonGalleryView();

    // The look every floating button of the second window shares: a
    // translucent dark background, grey when hovered, darker when pressed,
    // corners of 4.
    static void applyButtonStyle(KLButton& button);

    void drawRect(ns::Rect dirtyRect) override;

private:
    KLButton* buttonWithTag(int64_t tag);
};
