#pragma once
// KLConfWallViewController: the gallery (wall) of a meeting window, owned by
// the main UI manager as its wallViewController. So far it answers what the
// gallery's geometry is built from (its base size and the window its view
// sits in) and is the entry the meeting's participant events reach; the
// gallery view, its pages and videos come with the gallery itself, so its
// operations change nothing the user sees.

#include "frame/layout/KXViewController.h"

#include <cstdint>
#include <vector>

namespace ns {
class Notification;
class View;
class Window;
}

class KLConfWallViewController : public KXViewController {
public:
    // The identifier of the gallery's root view.
    static constexpr const char* kGalleryViewID = "galleryView";
    // The meeting window's base content size.
    static ns::Size getBaseViewSize();
    // The window of the controller's view; null while the view is in none.
    ns::Window* getCurrentWindow() const;

    virtual void updateKubiStatusWithUserId(uint32_t) {}
    virtual void lowerAllUsersHand() {}
    virtual void updateWallViewAfterDelay() {}
    virtual void updateWallViewTopCount(bool) {}
    virtual void onActiveAudioForWallView(const ns::Notification&) {}
    virtual bool isWallViewMode() const;
    // The page buttons show and hide with the toolbar. Least form: the
    // gallery's page buttons come with the gallery view; until then there
    // are none to show or hide.
    void showPageButton() {}
    void hidePageButton() {}

    // --- The gallery shown and hidden by the view modes (its pages and videos
    // come with the gallery view) --------------------------------------------------
    // Creates the gallery's view in the parent, hidden.
    void initWithParentView(ns::View* parent);
    void cleanUp() override;
    // Shows / hides the gallery's view, with the video locked around it.
    virtual void startWallViewVideo();
    virtual void stopWallViewVideo();
    // The user's gallery preference, kept by the meeting core's video
    // interface; NO and nothing without it.
    virtual bool isShowVideoAsWallView() const;
    virtual void setShowVideoAsWallView(bool wall);
    void lockVideo() { ++videoLocks_; }
    void unlockVideo()
    {
        if (videoLocks_ > 0)
            --videoLocks_;
    }
    bool isVideoLocked() const { return videoLocks_ > 0; }
    // The gallery's view follows the layout manager's rectangle.
    void relayoutUI() override;
    // The meeting window resizes: the gallery follows its new size.
    virtual void windowWillResize(ns::Window*, ns::Size) {}
    virtual void windowDidResize(ns::Size) { relayoutUI(); }
    virtual void forceUpdateAllVideos(uint64_t) {}
    virtual void destroyAllRenders() {}
    // Registry video updates and toggles (the gallery's videos come with the
    // gallery): one participant's video changed, the list changed, users
    // without video were hidden or shown, and the active speaker to keep.
    virtual void updateVideoWithId(uint32_t, int) {}
    virtual void updateWallViewList() {}
    virtual void toggleNoVideoUser() {}
    virtual void resetNoVideoViewActiveSpeakerId(int32_t) {}
    // A share is shown in the window (YES) or the videos are (NO): the
    // gallery keeps its pages either way, so nothing changes here.
    virtual void switch2Sharing(bool) {}
    // The user ids shown on the gallery's current page. Least form: the
    // gallery's pages are not built yet, so no page shows anybody.
    virtual std::vector<uint32_t> getVideoViewIDs() const { return {}; }

private:
    int videoLocks_ = 0;
};
