#pragma once
// KXConfSharingMainViewController: the received-share area of a meeting
// window. It keeps the area's root view (hidden while no share is shown)
// with the share view inside (the key of the share's annotation manager),
// whose share it shows and its remote-control manager, and answers whether
// this client is remote-controlling that share. The core draws nothing into
// the share view yet: what it holds is the area's place and state.
//
// Created by a meeting window's UI manager; the owner calls cleanUp before
// releasing it. Main thread only.

#include "frame/layout/KXViewController.h"

#include <cstdint>
#include <optional>

class KLFitBar;
class KLFitStatusWindow;
class KLRemoteControlMgr;
class KXConfSharingContent;

namespace ns {
class View;
class Window;
}

class KXConfSharingMainViewController : public KXViewController {
public:
    // The identifier of the area's root view.
    static constexpr const char* kSharingViewID = "sharingView";

    // Called right after make: creates the remote-control manager.
    void init();
    // init, then the area's views, hidden, inside the parent (when given).
    void initWithParentView(ns::View* parent);
    void cleanUp() override;

    // Shows the share offered for viewing: the last user shown when that
    // user still shares, else the share manager's offer.
    void startSharingView();
    // Shows that user's share (nothing when the same user is shown).
    void startSharingViewWithUserId(uint32_t userId);
    // Remembers the shown user as the last one, shows none and hides.
    void stopSharingView();
    // The status window of this window's received-share bar while a share
    // is shown; null otherwise.
    KLFitStatusWindow* getCurrentFitStatusWindow() const;
    // The bar's status window attaches while a share is shown and detaches
    // when none is.
    void updateAttachOrDetachFitWindow();
    // The user whose share is shown; 0 when none.
    uint32_t getShareViewUserId() const { return shownUserId_; }
    uint32_t lastSubscribedUserId() const { return lastSubscribedUserId_; }
    // The share view (null before initWithParentView).
    ns::View* sharingVideo() const { return sharingVideo_.get(); }
    // The surface over the share view that takes first responder (null
    // before initWithParentView).
    KXConfSharingContent* sharingContent() const { return sharingContent_.get(); }

    KLRemoteControlMgr* remoteControlMgr() const { return remoteControlMgr_.get(); }
    void setRemoteControlMgr(ns::Ref<KLRemoteControlMgr> mgr) { remoteControlMgr_ = std::move(mgr); }
    void setSharingVideo(ns::Ref<ns::View> view) { sharingVideo_ = std::move(view); }

    // YES when this client holds remote-control privilege over the shown
    // share and receives it.
    bool isInRemoteControllingOther() const;

    // --- Following the window's layout ----------------------------------------------

    // The area fills the split view's share pane when it sits there, else
    // the layout manager's share rectangle for its window.
    void relayoutUI() override;
    // The window shows the share (YES) or the videos (NO).
    virtual void switch2Sharing(bool share) { isShowingSharing_ = share; }
    bool isShowingSharing() const { return isShowingSharing_; }
    // Drawing is held while the view moves between panes; nests.
    virtual void lockVideo() { ++lockCount_; }
    virtual void unlockVideo()
    {
        if (lockCount_ > 0)
            --lockCount_;
    }
    bool isVideoLocked() const { return lockCount_ > 0; }
    virtual void updateShareViewFrameRate() {}
    // The area's rectangle: the split view's share pane when it sits there,
    // else the layout manager's for its window; none without a view.
    std::optional<ns::Rect> getSharingViewRect() const;
    // The main view switched between full-window and below-the-strip sizes:
    // outside full screen the area lays out again when its size is not its
    // rectangle's.
    virtual void adjustSharingViewSize(bool fullWindow);
    virtual void updateSharingContentSize() { relayoutUI(); }
    // The core's reports on the share shown here: its size changed (the
    // view lays out again), its first content arrived, its sender's status
    // changed. Least form: the first content's indicator and the sender
    // status come with viewing a received share; they change nothing yet.
    void shareContentSizeChangedWithUserId(uint32_t) { updateSharingContentSize(); }
    virtual void shareContentReceivedWithUserId(uint32_t) {}
    virtual void userSendingShareStatusDidChanged() {}
    // The meeting window is about to move or resize. Least form: the share
    // view has no drawing of its own to hold while the window moves.
    virtual void windowWillMove() {}
    virtual void windowWillResize(ns::Window*, ns::Size) {}
    // The meeting window moved: the area lays out again while the strip
    // can be shown beside it.
    virtual void windowDidMove();
    // Full screen entered: the area fits the screen-sized window.
    virtual void windowDidEnterFullScreen() { relayoutUI(); }
    // Full screen is about to be left: the share view has no scroll bars of
    // its own to turn off yet.
    virtual void windowWillExitFullScreen() {}
    // The meeting controls may hide themselves: the share's status tips go
    // (they come with the share view).
    virtual void hideStatusTips() {}

    // --- The second-monitor window's events (the share view draws nothing
    // of its own yet, so only the size is followed) ----------------------------------
    virtual void destroyRender() {}
    void windowDidResize(ns::Size) { relayoutUI(); }

private:
    void showUser(uint32_t userId);
    KLFitBar* currentFitBar() const;

    uint32_t shownUserId_ = 0;
    uint32_t lastSubscribedUserId_ = 0;
    int lockCount_ = 0;
    bool isShowingSharing_ = false;
    ns::Ref<KLRemoteControlMgr> remoteControlMgr_;
    ns::Ref<ns::View> sharingVideo_;
    ns::Ref<KXConfSharingContent> sharingContent_;
};
