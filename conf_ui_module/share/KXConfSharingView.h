#pragma once
// KXConfSharingView: the view the meeting core draws one received share
// into. It hands itself to the core as the render target (the core puts its
// own drawing views inside it), and holds the waiting indicator shown until
// the first picture arrives and, in meetings with a confidential watermark,
// the watermark. Every core call goes through its KXConfSharingRender.
//
// Created by the received-share view controller, one per meeting window,
// under the controller's transparent scroll view; the controller calls
// cleanUp before releasing it. Main thread only.

#include "ns/View.h"

#include <cstdint>

class KLConfSharingWaterMarkView;
class KXConfSharingMainViewController;
class KXConfSharingRender;
class KXStartViewSharingIndicator;

class KXConfSharingView : public ns::View {
public:
    // The name under which the core's renderer finds its command handler.
    static constexpr const char* kReceiveCommandAction = "receiveCommand:";

    using ns::View::View;
    std::string className() const override { return "KXConfSharingView"; }
    bool isFlipped() const override { return true; }

    // --- Lifecycle ---------------------------------------------------------------------
    // Called right after make: the render and the hidden waiting indicator.
    void initWithFrame(ns::Rect frame);
    void cleanUp();

    // --- The share shown (forwarded to the render) --------------------------------------
    uint32_t userID() const;
    void setUserID(uint32_t userId);
    void removeUser();
    bool everShownSharingContent() const;
    // YES: the picture or the waiting page, and the watermark where the
    // meeting has one; NO only hides the watermark.
    void showSharingView(bool show);
    void onUserReceivingStatusChanged(uint32_t userId);
    void setShareViewMode1(int32_t mode1, int32_t mode2);
    void setShareViewFrameRate(int32_t level);
    void onViewSizeChanged(ns::Rect rect);
    void onSharingWindowKeloing(ns::Rect rect);
    void destroyRender();
    KXConfSharingRender* sharingRender() const { return sharingRender_.get(); }

    // --- Geometry -----------------------------------------------------------------------
    // Every subview fills the view, and the core hears the new size.
    void setFrame(ns::Rect frame) override;
    void updateOpenGLViewRect(ns::Rect rect);

    // --- Waiting page, window and watermark -----------------------------------------------
    void startWaitingPage();
    void stopWaitingPage();
    KXStartViewSharingIndicator* waitingView() const { return waitingView_.get(); }
    // Only the main and the second-monitor meeting windows change.
    void enterFullScreen();
    void enterMaxWindow();
    void showWaterMarkView();
    void hideWaterMarkView();
    // Centres the watermark on the content size of the source viewed.
    void updateWaterMarkRect();
    KLConfSharingWaterMarkView* waterMarkView() const { return waterMarkView_.get(); }

    // --- The core's drawing views ------------------------------------------------------
    // Each subview that answers lockVideo / unlockVideo receives it.
    // Locks nest; the depth is what is held now.
    void lockVideo();
    void unlockVideo();
    int lockDepth() const { return lockDepth_; }
    // A command of the core's renderer, handed to the controller when it
    // comes as a mutable array (anything else is ignored there).
    void receiveCommand(const ns::Value& command);

    bool getIsRenderUsingRetina() const { return isRenderUsingRetina_; }
    void setIsRenderUsingRetina(bool on) { isRenderUsingRetina_ = on; }
    KXConfSharingMainViewController* shareMgr() const;
    void setShareMgr(KXConfSharingMainViewController* controller);

private:
    void forwardToSubviews(const char* action);

    ns::Ref<KXConfSharingRender> sharingRender_;
    ns::Ref<KXStartViewSharingIndicator> waitingView_;
    ns::Ref<KLConfSharingWaterMarkView> waterMarkView_;
    ns::Weak<ns::Object> shareMgr_;
    bool isRenderUsingRetina_ = false;
    int lockDepth_ = 0;
};
