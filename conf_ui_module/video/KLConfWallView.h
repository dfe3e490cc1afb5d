#pragma once
// KLConfWallView: the gallery's view. It asks its controller which users
// the current page shows and where each cell goes, keeps one cell per shown
// user (a user who stays keeps the same cell object, moved without
// restarting its video), reuses cells through its pool, marks the active
// speaker's cell, and carries the page buttons: side buttons, or up and
// down triangles beside a share. Black behind the cells.
//
// Made hidden and stopped by KLConfWallViewController, which it holds
// weakly (KXConfView); cleanUp before release ends every cell. Main thread.

#include "frame/layout/KXConfView.h"

#include <cstdint>
#include <vector>

class KLButton;
class KLConfWallVideoView;
class KLConfWallViewController;

class KLConfWallView : public KXConfView {
public:
    // Tags of the page buttons.
    static constexpr int kNextSideButtonTag = 213;
    static constexpr int kPreviousSideButtonTag = 241;
    static constexpr int kPreviousTriangleButtonTag = 242;
    static constexpr int kNextTriangleButtonTag = 243;
    static constexpr double kSideButtonWidth = 60;
    static constexpr double kSideButtonHeight = 90;

    using KXConfView::KXConfView;
    ~KLConfWallView() override;
    // Called right after make: the controller, stopped, the page buttons.
    void initWithController(KLConfWallViewController* controller);
    std::string className() const override { return "KLConfWallView"; }
    KLConfWallViewController* wallViewController() const;

    // --- Lifecycle ---------------------------------------------------------------------
    void relayoutUI();
    void startWallViewVideo();
    // Every cell goes back to the pool.
    void stopWallViewVideo();
    bool isWallModeStopped() const { return isWallModeStopped_; }
    // Cancels performs, ends the cells and the pool, removes the buttons.
    void cleanUp() override;

    // --- Cells ----------------------------------------------------------------------------
    // Keeps the cells of users still on the page, recycles the others and
    // places a cell for every id of the page; nothing while stopped or
    // when ids and rectangles disagree.
    void resetVideoViews();
    const std::vector<ns::Ref<KLConfWallVideoView>>& videoViews() const { return videoViews_; }
    size_t videoViewPoolCount() const { return videoViewReusePool_.size(); }
    KLConfWallVideoView* getVideoByUserId(uint32_t userId) const;
    std::vector<uint32_t> getUserIDsForReceive() const;
    // The user's cells become active, the others that were stop being.
    void updateActiveVideoView(uint32_t userId);

    // --- Passed to every cell, or to one user's ---------------------------------------------
    void lockVideo();
    void unlockVideo();
    bool isVideoLocked() const;
    void destroyAllRenders();
    void forceUpdateAllVideos(uint64_t flags);
    void updateVideoWithId(uint32_t userId, int type);
    void userRaiseHandById(uint32_t userId);
    void userLowerHandById(uint32_t userId);
    void lowerAllUsersHand();
    void updateKubiStatusWithUserId(uint32_t userId);

    // --- Page buttons ---------------------------------------------------------------------
    void onPreviousButtonClicked();
    void onNextButtonClicked();
    // Shown, enabled, placed and titled for more than one page; else hidden.
    void updatePageButton();
    void showPageButton();
    void hidePageButton();
    void updatePageButtonImage();
    void updatePageButtonTitle();
    KLButton* pageButton(int tag) const;

    // --- Drawing and mouse ---------------------------------------------------------------------
    // A double click toggles full screen (recorded on the meeting window).
    void mouseDown(ns::Event& event) override;
    void drawRect(ns::Rect dirty) override;
    // "cells=N page=I/C first=ID last=ID": what the page shows.
    std::string dumpSummary() const override;

private:
    void initView();
    ns::Ref<KLConfWallVideoView> getNewVideoView();
    void recyclingVideoView(const ns::Ref<KLConfWallVideoView>& cell);
    void recyclingAllVideoViews();
    void cleanUpVideoViewPool();
    void removeAllVideoViews();
    void switchFullscreen();

    std::vector<ns::Ref<KLConfWallVideoView>> videoViews_;
    std::vector<ns::Ref<KLConfWallVideoView>> videoViewReusePool_;
    bool isWallModeStopped_ = true;
    bool isInCallTo_resetVideoViews_ = false;
};
