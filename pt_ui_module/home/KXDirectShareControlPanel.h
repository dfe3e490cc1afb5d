#pragma once
// KXDirectShareControlPanel: the floating bar shown while the screen goes
// straight to a room system: what is shared and to which room, whether the
// computer's sound goes along (with a drop-down to change it) and a red
// Stop Share button. It sits under the menu bar, can be dragged sideways
// only, and hides its parts after five one-second samples in which the
// mouse did not move, showing them again on any movement; the window stays
// up (transparent) so that the mouse is still tracked over it.
//
// Made by the direct-share manager on first need (make, then init) and
// released in its clean-up. The mouse sampling is a chain of delayed calls
// on the main run loop, at most one pending. Main thread only.

#include "home/KLShareScreenPreferenceMenu.h"

#include "ns/Menu.h"
#include "ns/Window.h"

class KLButton;
class KLDirectShareBgView;
class KLTrackingBaseView;
namespace ns {
class ImageView;
class TextField;
}

class KXDirectShareControlPanel : public ns::Window,
                                  public KLShareScreenPreferenceMenuDelegate,
                                  public ns::MenuDelegate {
public:
    static constexpr double kSampleInterval = 1.0;
    static constexpr int kStillSamplesBeforeHiding = 5;
    static constexpr double kHeight = 28;
    static constexpr double kMaxInfoWidth = 600;
    static constexpr double kRightMargin = 10;
    static constexpr int kWindowLevel = 27;

    KXDirectShareControlPanel();
    ~KXDirectShareControlPanel() override;
    // Builds the bar's views, leaves it ordered out and takes the shared
    // option menu's delegate roles.
    void init();

    // --- Called by the direct-share manager -------------------------------------------------
    // YES: lays the bar out centred, brings it front and starts sampling;
    // NO: closes the option menu and orders the bar out.
    void showWindow(bool show);
    // The accessibility option for hiding controls changed.
    void updateControlPanelStatus();
    // The manager lets the bar go: the sampling stops, the option menu is
    // given back and the window closes, so nothing keeps the bar alive.
    void cleanUp();

    // --- The views' and menu's events ---------------------------------------------------------
    void mouseEnteredView();
    void mouseExitedView();
    void requestShowViews();
    void requestAutoHideViews();
    void timerDetectMouseMovement();
    void autoHideViews();
    bool shouldAutoHideViews();
    void updateUIWithAutoCenter(bool autoCenter);
    void onStopButtonClicked();
    void onAudioSetting(ns::Object* sender);
    void shareComputerSoundDidChanged() override;
    void menuDidClose(ns::Menu*) override;
    bool canBecomeKeyWindow() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    // Marks the bar as one of the client's floating windows, which the
    // meeting module's remote control leaves alone.
    void invisibleInSharing() {}

    // --- Views ------------------------------------------------------------------------------
    KLDirectShareBgView* backView() const { return backView_.get(); }
    ns::TextField* infoView() const { return infoView_.get(); }
    KLButton* stopButton() const { return stopButton_.get(); }
    KLTrackingBaseView* trackView() const { return trackView_.get(); }
    ns::ImageView* audioStatusImageView() const { return audioStatusImageView_.get(); }
    KLButton* audioSettingButton() const { return audioSettingButton_.get(); }
    int staySameLocationCount() const { return staySameLocationCount_; }
    // How far into its field the status text is drawn.
    double infoLeftOffset() const { return infoLeftOffset_; }
    // The background and Stop Share are shown.
    bool viewsShown() const;

    // Forgets the module's last-seen mouse position, as at start-up.
    static void resetMouseSamplingForTesting();

private:
    void scheduleSample();
    void setViewsShown(bool shown);
    void releaseMenuRoles();

    ns::Ref<KLDirectShareBgView> backView_;
    ns::Ref<ns::TextField> infoView_;
    ns::Ref<KLButton> stopButton_;
    ns::Ref<KLTrackingBaseView> trackView_;
    ns::Ref<ns::ImageView> audioStatusImageView_;
    ns::Ref<KLButton> audioSettingButton_;
    int staySameLocationCount_ = 0;
    double infoLeftOffset_ = 8.0;
};
