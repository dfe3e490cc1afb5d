#pragma once
// KXConfVideoActiveFrameViewController: the active-speaker region of a
// meeting window. So far it answers the base size the layout manager builds
// the window on; the frame and its video item come with the active speaker.

#include "frame/layout/KXViewController.h"

class KXConfVideoActiveFrameViewController : public KXViewController {
public:
    // The active video item's 880 by 495, widened by 2.
    static ns::Size getBaseViewSize() { return ns::Size(882, 495); }
};
