#pragma once
// KXConfVideoMainViewController: the meeting window's video area. It owns the
// root view every other region is added into, sizes it from the layout
// manager, switches the active-speaker and share regions between their
// full-window and below-the-strip sizes when the thumbnail list comes and
// goes, and hands the meeting's video manager to whoever asks for it.
//
// Created by the main UI manager, which calls initUI at once and cleanUp
// before releasing it. Main thread only.

#include "frame/layout/KXViewController.h"

namespace ns {
class Window;
}

class KXConfVideoMgr;

class KXConfVideoMainViewController : public KXViewController {
public:
    static constexpr const char* kNotiUserLeft = "Noti_User_Left";
    static constexpr const char* kNotiMainWindowLayoutChanged = "Noti_MainWindow_Layout_Changed";
    // isFullSizeVideo values.
    static constexpr int kSizeUndecided = 0;
    static constexpr int kSizeFullWindow = 1;
    static constexpr int kSizeWithThumbnails = 2;

    ~KXConfVideoMainViewController() override;

    // --- Lifecycle -----------------------------------------------------------------

    void initUI();
    void createView() override;
    void cleanUp() override;

    // --- Content ------------------------------------------------------------------

    // Resizes the active and share regions when whether the thumbnail list
    // shows changed (and on the first call).
    void updateMainViewContents();
    void updateWhenUserVideoStatusChanged();
    // The event hub: the room-system keypad button follows the active video
    // (the button comes with the keypad).
    virtual void updateH323Keypad() {}
    void relayoutUI() override;
    ns::Size windowWillResize(ns::Window*, ns::Size size) { return size; }
    void windowDidResize(ns::Size) { relayoutUI(); }

    int isFullSizeVideo() const { return isFullSizeVideo_; }
    // The meeting's video manager, made by initUI.
    KXConfVideoMgr* videoMgr() const { return videoMgr_.get(); }

private:
    ns::Ref<KXConfVideoMgr> videoMgr_;
    int isFullSizeVideo_ = kSizeUndecided;
};
