#pragma once
// KLChatToolTipWindowCtrl: the one dark text tooltip of the module (the
// custom-emoji tips). It places a bubble of one line of text above a
// screen point, kept inside the screen horizontally with its arrow over
// the point. Its owners attach it to and detach it from their windows and
// close it themselves. Main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <string>

namespace ns {
class Screen;
}
class KLChatToolTipView;
class KLChatToolTipWindow;

class KLChatToolTipWindowCtrl : public ns::Object {
public:
    static constexpr double kHeight = 36;
    static constexpr double kHorizontalPadding = 40;
    static constexpr double kGapAbovePoint = 6;

    static KLChatToolTipWindowCtrl* sharedController();
    // Drops the shared controller (closing its window); the module's
    // termination.
    static void releaseShared();
    static void resetForTesting() { releaseShared(); }

    KLChatToolTipWindowCtrl();

    // At the window's current screen.
    void showWindowAtPoint(ns::Point point, const std::string& text);
    // Nothing for an empty text. Otherwise the bubble is text width + 40
    // wide and 36 high, 6 points above the point, inside the screen's
    // horizontal extent (the given one, else the window's, else none).
    void showWindowAtPoint(ns::Point point, const std::string& text, ns::Screen* screen);
    void close();

    KLChatToolTipWindow* window() const { return window_.get(); }
    KLChatToolTipView* view() const { return view_.get(); }

private:
    ns::Ref<KLChatToolTipWindow> window_;
    ns::Ref<KLChatToolTipView> view_;
};
