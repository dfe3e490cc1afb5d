#pragma once
// KLFloatingWindowTrackingView: the floating video window's root view,
// which tells its window when the pointer comes over it (at once) and when
// it has left (0.6 s later, unless it came back meanwhile), so that the
// control bar does not flicker on a pointer that only grazes the edge. The
// window is asked by name ("onmouseEntered", "onmouseExited") and only
// when it answers. The exit timer runs in the default, modal-panel and
// event-tracking modes. Main thread only.

#include "video/MacThumbnailTrackingView.h"

namespace ns {
class Timer;
}

inline constexpr const char kFloatingWindowOnMouseEntered[] = "onmouseEntered";
inline constexpr const char kFloatingWindowOnMouseExited[] = "onmouseExited";

class KLFloatingWindowTrackingView : public MacThumbnailTrackingView {
public:
    static constexpr double kExitDelay = 0.6;

    explicit KLFloatingWindowTrackingView(ns::Rect frame) : MacThumbnailTrackingView(frame) {}
    ~KLFloatingWindowTrackingView() override;
    std::string className() const override { return "KLFloatingWindowTrackingView"; }
    // The tracking area and a pending exit both go.
    void cleanUp() override;

    bool ismouseExited() const { return ismouseExited_; }
    // An exit is waiting to be reported.
    bool isExitPending() const;

    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;

private:
    void tellWindow(const char* operation);
    void invalidateTimer();

    ns::Ref<ns::Timer> timer_;
    bool ismouseExited_ = false;
};
