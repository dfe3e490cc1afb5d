#pragma once
// The minimal video window's bar: KLConfMiniVideoToolbarController owns the
// bar view KLConfMiniVideoToolbar (switch, audio, video and exit buttons)
// and the "Talking: " tip it shows in compact mode while the pointer is
// away; KLConfMiniComapctTrackingView is the compact panel's backdrop that
// reports the pointer. The manager is their sink, held unretained and
// cleared by cleanUp. Main thread only.

#include "KCommonUI/KLTrackingView.h"
#include "frame/layout/KXConfView.h"
#include "frame/layout/KXViewController.h"

class KLConfActiveSpeakerTipView;
class KLConfMiniVideoToolbarController;
class KLMinimalVideoMgrProtocol;

namespace ns {
class Image;
}

enum KLMiniToolbarButtonTag : int {
    kMiniToolbarSwitchTag = 101,
    kMiniToolbarAudioTag = 102,
    kMiniToolbarVideoTag = 103,
    kMiniToolbarExitTag = 104,
};

class KLConfMiniVideoToolbar : public KXConfView {
public:
    KLConfMiniVideoToolbar(KLConfMiniVideoToolbarController* controller, ns::Rect frame);
    // Called right after make: the four buttons.
    void addButtons();

    KLConfMiniVideoToolbarController* toolbarController() const { return controller_; }
    KLMouseDownCanMoveWindowButton* buttonWithTag(int tag) const;
    bool drawBackground() const { return drawBackground_; }

    void updateButtonAudio();
    void updateButtonVideo();
    void updateButtonSwitchUI(bool compact);
    void updateButtonExitMinimal();
    void updateButtons2CompactMode(bool compact);
    void showControlButtons(bool show);
    void showButtonWithTag(int tag, bool show);
    void cleanUp() override;

    void drawRect(ns::Rect dirtyRect) override;

private:
    KLConfMiniVideoToolbarController* controller_;
    bool drawBackground_ = true;
};

class KLConfMiniVideoToolbarController : public KXViewController {
public:
    static ns::Size getBaseViewSize() { return ns::Size(242, 40); }

    void initWithParentView(ns::View* parent, KLMinimalVideoMgrProtocol* sink);

    void showMinibar();
    void hideMinibar();
    void updateAudio();
    void updateVideo();
    void updateSpeakerName();
    void updateStyle2CompactMode(bool compact);
    void updateButtons2CompactMode(bool compact);
    void setIsCompactTracking(bool inside);
    void showActiveSpeakerStyle();
    void showControlUIStyle();
    void showActiveSpeakerIndicator(bool show);
    void updateToolbarButtons();
    bool isCompactMode() const;
    ns::Rect getActiveSpeakerNameRect() const;
    KLConfMiniVideoToolbar* toolbarView() const;
    KLConfActiveSpeakerTipView* speakerTip() const { return speakerTip_.get(); }
    void relayoutUI() override {}
    void cleanUp() override;

    void onSwitchUILayout();
    void onMuteAudio();
    void onMuteVideo();
    void onExitMinimalMode();

private:
    KLMinimalVideoMgrProtocol* videoMgrSink_ = nullptr;
    ns::Ref<KLConfActiveSpeakerTipView> speakerTip_;
};

class KLConfMiniComapctTrackingView : public KLTrackingView {
public:
    static ns::Size getBaseViewSize() { return ns::Size(242, 40); }

    KLConfMiniComapctTrackingView(ns::Rect frame, KLMinimalVideoMgrProtocol* sink);

    void setHovered(bool hovered) override;
    void drawRect(ns::Rect dirtyRect) override;
    void cleanUp() override;

private:
    KLMinimalVideoMgrProtocol* sinkMgr_;
    // Kept for the look's owner; the view paints a plain rounded backdrop.
    ns::Ref<ns::Image> bkImage_;
};
