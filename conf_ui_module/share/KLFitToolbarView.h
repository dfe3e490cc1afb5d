#pragma once
// KLFitToolbarView: the floating meeting toolbar's strip, the content of
// KLFitToolbarWindow. Thirteen buttons found by tag mirror the meeting
// toolbar's (same tags where they do the same thing): every update re-reads
// the feature managers and the core and rewrites titles, images, badges,
// visibility and widths; the strip keeps nothing of its own but its four
// menus. Its width is the sum of its visible buttons. Mouse enter and exit
// bring the toolbar in or let it go. cleanUp before release.

#include "controls/KLMenu.h"

#include "KCommonUI/KLTrackingView.h"

#include <string>

class KLButton;
class KLFitMgr;
class KLMenuItem;

namespace ns {
class BezierPath;
class Event;
}

class KLFitToolbarView : public KLTrackingView, public KLMenuDelegate {
public:
    // Tags of the buttons (the meeting toolbar's where they act alike).
    static constexpr int kTagAudio = 501;
    static constexpr int kTagAudioMenu = 503;
    static constexpr int kTagVideo = 506;
    static constexpr int kTagVideoMenu = 507;
    static constexpr int kTagParticipants = 525;
    static constexpr int kTagQA = 518;
    static constexpr int kTagPolling = 519;
    static constexpr int kTagBroadcast = 106;
    static constexpr int kTagShare = 510;
    static constexpr int kTagPauseShare = 100;
    static constexpr int kTagAnnotate = 101;
    static constexpr int kTagRemoteControl = 102;
    static constexpr int kTagMore = 526;

    // A strip with its buttons made and updated.
    static ns::Ref<KLFitToolbarView> create(ns::Rect frame);
    explicit KLFitToolbarView(ns::Rect frame);
    ~KLFitToolbarView() override;
    // Makes the thirteen buttons, then updateUI.
    void initSubviews();
    std::string className() const override { return "KLFitToolbarView"; }

    KLButton* buttonWithTag(int tag) const;

    // --- Layout ------------------------------------------------------------------------

    // The visible buttons side by side from x 0, in layout order.
    void relayout();
    // The visible buttons' widths summed, the integer part made even.
    float getWidth() const;
    void resetButtonsSizeToFit();

    // --- Updates -----------------------------------------------------------------------

    void updateUI();
    void updateAudio();
    void updateAudioButton();
    void updateAudioOptionMenu();
    void updateVideo();
    void updateVideoOptionMenu();
    void updateParticipantButton();
    void updateShareButton();
    void updateRemoteControlButton();
    void updatePauseResumeShareButton();
    void updateAnnotateButton();
    void updateQA();
    void updateBroadcastButton();
    void updatePollingButton();
    void updateMoreButton();
    // The More button shows while sharing the meeting's own windows only
    // when it has something to offer there.
    bool canShowMoreButton() const;
    void becomeHost() {}
    void loseHost() {}
    // A phone call of the main window started or ended: the tip that it
    // holds the audio, over the audio button while I share.
    void onPTSIPCallStatusChanged();
    // Switching to phone audio is offered: call-me or dial-in.
    bool isSupportTelephonyOEX() const;

    // --- Microphone level ----------------------------------------------------------------

    // The audio button follows the microphone level every 0.1 s while
    // running.
    void startAudioTimer();
    void stopAudioTimer();
    void onAudioTimerTick();
    static constexpr const char* kAudioFlashTimerName = "kKLTimerFitbarAudioFlash";

    // --- Button actions ------------------------------------------------------------------

    void onAudioButtonClicked(ns::Object* sender);
    void onAudioWizardButtonClicked(ns::Object* sender);
    void onVideoButtonClicked(ns::Object* sender);
    void onVideoWizardButtonClicked(ns::Object* sender);
    void onParticipantButtonClicked(ns::Object* sender);
    void onStartShareButtonClicked(ns::Object* sender);
    void onStopShareButtonClicked(ns::Object* sender);
    void onPauseShareButtonClicked(ns::Object* sender);
    void onAnnotateButtonClicked(ns::Object* sender);
    void onRemoteControlButtonClicked(ns::Object* sender);
    void onChatButtonClicked(ns::Object* sender);
    void onRecordButtonClicked(ns::Object* sender);
    void onLeaveButtonClicked(ns::Object* sender);
    void onInviteButtonClicked(ns::Object* sender);
    void onMoreButtonClicked(ns::Object* sender);
    void onQAButtonClicked(ns::Object* sender);
    void onPollingButtonClicked(ns::Object* sender);
    void onBroadcastButtonClicked(ns::Object* sender);

    // --- Button rectangles on screen (zero when missing or hidden) ------------------------

    ns::Rect shareButtonFrame() const;
    ns::Rect remoteControlButtonFrame() const;
    ns::Rect moreControlFrame() const;
    ns::Rect audioOptionButtonFrame() const;
    ns::Rect audioOptionMenuButtonFrame() const;
    ns::Rect videoOptionMenuButtonFrame() const;

    // --- Menus ------------------------------------------------------------------------

    KLMenu* remoteControlMenu() const { return remoteControlMenu_.get(); }
    KLMenu* moreControlMenu() const { return moreControlMenu_.get(); }
    KLMenu* videoOptionMenu() const { return videoOptionMenu_.get(); }
    KLMenu* audioOptionMenu() const { return audioOptionMenu_.get(); }
    bool isMenuShowing() const;
    void closeAllMenu();
    void closeMoreControlMenu();
    void closeRemoteControlMenu();
    void closeAudioOptionMenu();
    void closeVideoOptionMenu();
    void closeRemoteControlList();
    // Escape in one of the strip's menus.
    void requestCloseMenu(KLMenu* menu) override;
    // A mouse-down outside an open menu and its button closes it.
    void receiveEvent(ns::Event& event);
    // The More menu, built from the meeting at each opening: everything
    // the strip has no button for, or with the meeting's own windows shared
    // (normal mode) the share-related groups only.
    ns::Ref<KLMenu> getMoreControlsMenu();
    // The More menu's items with a shortcut hint; null when not offered.
    ns::Ref<KLMenuItem> getRecordMenuItem();
    ns::Ref<KLMenuItem> getPauseResumeRecordMenuItem();
    ns::Ref<KLMenuItem> getCMRMenuItem();
    ns::Ref<KLMenuItem> getShowMeetingControlsMenuItem();
    void onMenuAction(ns::Object* sender);
    void onLiveStreamMenuAction(ns::Object* sender);
    // The audio and video device menus (null: nothing to offer).
    ns::Ref<KLMenu> getAudioOptionMenu();
    ns::Ref<KLMenu> getVideoOptionMenu();
    void onAudioMenuAction(ns::Object* sender);
    void onVideoMenuAction(ns::Object* sender);
    void onMicListMenuAction(ns::Object* sender);
    void onSpeakerListMenuAction(ns::Object* sender);
    void onCamListMenuAction(ns::Object* sender);

    // --- Tips, badges and flashes -------------------------------------------------------

    void closeTips();
    void showChatBadgeWithNumber(int number);
    void flashChatButtonWithTimerTicket(int tick);
    void flashParticipantButtonWithTimerTicket(int tick);

    // --- Tracking, drawing and teardown -------------------------------------------------

    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    void drawRect(ns::Rect dirtyRect) override;
    // 22: rounded all round (floating); 23: only the two corners at y 0
    // (docked).
    ns::Ref<ns::BezierPath> getBackgroundPathWithRoundRectType(int type) const;

    KLFitMgr* getFitMgr() const;
    void cleanUp() override;

private:
    void registerButtonActions();
    // The button's width: the larger of minWidth and what its title and
    // image need; origin and height kept.
    void fitButton(KLButton* button, double minWidth) const;
    ns::Rect screenRectOfButton(int tag) const;
    // Menu toggling of the strip's buttons.
    // An open menu is closed (answers 0); else a new one opens (1) or the
    // builder had none (-1).
    int toggleMenu(ns::Ref<KLMenu>& slot, ns::Ref<KLMenu> (KLFitToolbarView::*build)(), ns::Rect anchor,
                    bool fullScreenAuxiliary);
    void closeMenuIn(ns::Ref<KLMenu>& slot);
    void paintFlash(KLButton* button, int tick) const;
    void registerMenuActions();
    // The arrow's background while its menu is open, cleared after.
    void setArrowHighlighted(int tag, bool on);

    ns::Ref<KLMenu> remoteControlMenu_;
    ns::Ref<KLMenu> moreControlMenu_;
    ns::Ref<KLMenu> videoOptionMenu_;
    ns::Ref<KLMenu> audioOptionMenu_;
};
