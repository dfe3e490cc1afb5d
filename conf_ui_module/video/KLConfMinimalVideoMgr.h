#pragma once
// KLConfMinimalVideoMgr: the small always-on-top window the meeting shrinks
// into (minimal video), owned by the main UI manager as its minimalVideoMgr.
// init builds the window (242 x 137, near the top left of the meeting
// window's screen, at the floating level, ordered out) with one video view
// filling it and the mini bar along its bottom (the speaker's name).
// While shown the window's video view shows the active speaker (my own
// video when the meeting names none) and follows the speaker, the video
// updates of its participant and the forced refreshes; hidden, it shows
// nobody. The mini bar stays visible when the user keeps the meeting
// controls shown, and is hidden otherwise. The owner calls cleanup before
// releasing it. Main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>

namespace ns {
class TextField;
class View;
class Window;
}

class KXConfVideoViewItem;

class KLConfMinimalVideoMgr : public ns::Object {
public:
    static ns::Size getMinimalVideoSize() { return ns::Size(242, 137); }
    // Distance of the window's left edge, and of its top, from the screen's.
    static constexpr double kScreenInset = 80;
    static constexpr double kMinibarHeight = 24;

    ~KLConfMinimalVideoMgr() override;

    // Called right after make: builds the window, ordered out.
    void init();
    // Releases the video view's renderer, orders the window out and
    // releases it.
    void cleanup();

    // Brings the window to the front, makes it key and shows the speaker.
    virtual void showMinimalVideo();
    // Orders the window out; its video view shows nobody.
    virtual void hideMinimalVideo();
    bool isMinimalVideoShowing() const;
    ns::Window* window() const { return window_.get(); }

    // --- The video shown (nothing while the window is hidden) ----------------------

    // The forced refreshes of every video reach the window's view.
    virtual void forceUpdateAllVideos(uint64_t flags);
    virtual void destroyAllRenders();
    // A participant's video changed: the view follows when it shows that
    // participant.
    virtual void updateVideoWithId(uint32_t userId, int type);
    // Shows the active speaker (my own video when none is named).
    virtual void updateMinimalVideoUser();
    // The speaker changed: the video and the mini bar's name follow.
    virtual void activeSpeakerChanged();
    // My video was started or stopped: the participant shown is chosen again.
    virtual void updateVideo();
    // The participant shown; 0 while none.
    uint32_t shownUserId() const;
    KXConfVideoViewItem* videoView() const { return videoView_.get(); }

    // --- The mini bar --------------------------------------------------------------

    // keepShown: the user keeps the meeting controls visible, so the mini bar
    // does not hide.
    virtual void updateMinibarShowing(bool keepShown);
    bool isMinibarAlwaysShowing() const { return minibarAlwaysShowing_; }
    ns::View* minibar() const { return minibar_.get(); }
    // The speaker's name in the mini bar.
    ns::TextField* nameLabel() const { return nameLabel_.get(); }

private:
    void buildContent();

    ns::Ref<ns::Window> window_;
    ns::Ref<KXConfVideoViewItem> videoView_;
    ns::Ref<ns::View> minibar_;
    ns::Ref<ns::TextField> nameLabel_;
    bool minibarAlwaysShowing_ = false;
};
