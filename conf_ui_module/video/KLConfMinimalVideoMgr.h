#pragma once
// KLConfMinimalVideoMgr: the small always-on-top window the meeting shrinks
// into (minimal video), owned by the main UI manager as its minimalVideoMgr.
// init builds the window (242 x 137, near the top left of the meeting
// window's screen, at the floating level, ordered out);
// showMinimalVideo / hideMinimalVideo bring it forward or order it out. The
// video and mini toolbar inside it come with the minimal-video window's own
// views, so the refreshes the meeting's events ask for change nothing yet. The owner calls cleanup before releasing it. Main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>

namespace ns {
class Window;
}

class KLConfMinimalVideoMgr : public ns::Object {
public:
    static ns::Size getMinimalVideoSize() { return ns::Size(242, 137); }
    // Distance of the window's left edge, and of its top, from the screen's.
    static constexpr double kScreenInset = 80;

    ~KLConfMinimalVideoMgr() override;

    // Called right after make: builds the window, ordered out.
    void init();
    // Orders the window out and releases it.
    void cleanup();

    // Brings the window to the front and makes it key.
    virtual void showMinimalVideo();
    // Orders the window out.
    virtual void hideMinimalVideo();
    bool isMinimalVideoShowing() const;
    ns::Window* window() const { return window_.get(); }

    // Every video again, and the end of drawing; the window draws no video
    // of its own yet.
    virtual void forceUpdateAllVideos(uint64_t) {}
    virtual void destroyAllRenders() {}
    // What the meeting's events refresh in the window: a user's video, the
    // speaker shown and named, my video button, the mini bar's visibility.
    virtual void updateVideoWithId(uint32_t, int) {}
    virtual void updateMinimalVideoUser() {}
    virtual void activeSpeakerChanged() {}
    virtual void updateVideo() {}
    virtual void updateMinibarShowing(bool) {}

private:
    ns::Ref<ns::Window> window_;
};
