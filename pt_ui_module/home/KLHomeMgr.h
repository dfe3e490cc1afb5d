#pragma once
// KLHomeMgr: the controller of the main window's Home tab (tab type 1),
// made and owned by the main tabs manager, which shows its view as the
// Home tab and tells it when the window is compressed or expanded.
//
// It turns the core's call status into the faces of the large buttons (New
// Meeting / Back to Meeting, Join, Schedule, Share Screen / Stop Share,
// Call a Room Device) and their arrows, and their clicks into calls on the
// start-meeting helper, the join entry, the main window, the direct-share
// manager and the settings window. Beside the buttons stands the
// right-hand pane: the background picture and clock, and the upcoming
// meetings. It owns the new-version banner (shown on the Home tab once a
// new version is known) and offers a Touch Bar whose items follow the
// buttons. cleanUp (also run on destruction) leaves no listener, observer
// or banner behind.

#include "home/KLMettingPreferenceMenu.h"
#include "main_window/KLTabItemMgr.h"
#include "main_window/widgets/KLAccessibilityButtonCell.h"

#include "tb/TouchBar.h"

#include <cstdint>
#include <string>

namespace ns {
class TextField;
class View;
} // namespace ns
class KLBackgroundImageView;
class KLBannerItem;
class KLBaseView;
class KLButton;
class KLCustomBorderView;
class KLHomeButton;
class KLHomeUpcomingViewController;

inline constexpr char kKLHomeTouchBarSettingTouchBarItemIdentifier[] = "KLHomeTouchBarSettingTouchBarItemIdentifier";

class KLHomeMgr : public KLTabItemMgr,
                  public KLMettingPreferenceMenuDelegate,
                  public KLAccessibilityButtonCellDelegate,
                  public tb::TouchBarDelegate {
public:
    static constexpr unsigned kType = KLTabType::Home;
    // Labels are laid out at most this wide.
    static constexpr double kLabelMaxWidth = 140;
    // Wider than this, the space between the two blocks stays this wide.
    static constexpr double kMaxGap = 120;
    static constexpr double kSettingItemMaxWidth = 64;
    static constexpr double kAccessibilitySquare = 60;

    KLHomeMgr();
    ~KLHomeMgr() override;
    unsigned type() const override { return kType; }
    std::string className() const override { return "KLHomeMgr"; }

    // --- Lifecycle -------------------------------------------------------------------------
    void viewDidLoad();
    void viewWillAppear();
    void viewWillDisappear();
    void viewAppear(Completion completion) override;
    void viewDisappear(Completion completion) override;
    void cleanUp() override;
    void windowWillCompress(ns::Object* sender) override;
    void windowDidCompress(ns::Object* sender) override;
    void windowWillDecompress(ns::Object* sender) override;
    void windowDidDecompress(ns::Object* sender) override;

    // --- Actions (each takes the sender) -------------------------------------------------------
    void onStartMeeting(ns::Object* sender);
    void onMeetingSetting(ns::Object* sender);
    void onJoinMeeting(ns::Object* sender);
    void onScheduleMeeting(ns::Object* sender);
    void onShareScreen(ns::Object* sender);
    void onScreenShareSetting(ns::Object* sender);
    void onCallSip(ns::Object* sender);
    void onSetting(ns::Object* sender);
    // The new-version banner's action.
    void onUpdate(ns::Object* sender);
    // The Touch Bar's settings item: the general page.
    void showSettings(ns::Object* sender);

    // --- Callbacks ---------------------------------------------------------------------------------
    void meetingStateChange(int64_t status);
    void meetingTypeDidChanged() override;
    void handleStartMeetWithVideoUpdate();
    void newVersionReadyNotification();
    void menuWillClose(KLHMenu* menu) override;
    void viewFrameChanged(ns::View* view);
    bool cellAccessibilityIsIgnored(KLAccessibilityButtonCell* cell) override;
    ns::Rect cellAccessibilityAdjustedFrameInScreenCoordinate(KLAccessibilityButtonCell* cell,
                                                              ns::Rect proposedFrame) override;

    // --- States ----------------------------------------------------------------------------------------
    // The buttons' faces and enabled states for the call status, then the
    // labels laid out again.
    void updateButtonsByStatus(int64_t status);
    // The New Meeting face for the start-with-video default (not while in
    // a meeting).
    void showStartMeetingType();
    // The fixed grid, with or without Call a Room Device.
    void updateButtonCount();
    // The edition's adjustments (on-premises without scheduling).
    void initOEX();
    // The pane's border while a custom picture shows.
    void updateBorder();

    // --- Touch Bar -----------------------------------------------------------------------------------------
    ns::Ref<tb::TouchBar> makeTouchBar();
    ns::Ref<tb::TouchBarItem> makeItemForIdentifier(tb::TouchBar* touchBar, const std::string& identifier) override;

    // --- Outlets -------------------------------------------------------------------------------------------
    ns::View* startMeetingWrapView() const { return startMeetingWrapView_.get(); }
    KLHomeButton* startMeetingButton() const { return startMeetingButton_.get(); }
    ns::TextField* startMeetingTextField() const { return startMeetingTextField_.get(); }
    KLButton* meetingSettingTextButton() const { return meetingSettingTextButton_.get(); }
    KLHomeButton* joinMeetingButton() const { return joinMeetingButton_.get(); }
    ns::TextField* joinMeetingTextField() const { return joinMeetingTextField_.get(); }
    KLHomeButton* scheduleButton() const { return scheduleButton_.get(); }
    ns::TextField* scheduleTextField() const { return scheduleTextField_.get(); }
    KLHomeButton* shareScreenButton() const { return shareScreenButton_.get(); }
    ns::TextField* shareScreenTextField() const { return shareScreenTextField_.get(); }
    KLButton* shareScreenSettingButton() const { return shareScreenSettingButton_.get(); }
    KLHomeButton* callSipButton() const { return callSipButton_.get(); }
    ns::TextField* callSipTextField() const { return callSipTextField_.get(); }
    KLButton* settingButton() const { return settingButton_.get(); }
    ns::View* viewButtonsContainer() const { return viewButtonsContainer_.get(); }
    KLBaseView* expandView() const { return expandView_.get(); }
    KLBackgroundImageView* imageView() const { return imageView_.get(); }
    KLCustomBorderView* upcomingViewContainer() const { return upcomingViewContainer_.get(); }
    KLHomeUpcomingViewController* upcomingViewController() const { return upcomingViewController_.get(); }
    KLBannerItem* bannerItem() const { return bannerItem_.get(); }
    // Whether the meeting-state listener and the notifications are registered.
    bool isListening() const { return listening_; }

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void buildButtons(ns::View* view);
    void buildExpandView(ns::View* view);
    void buildBannerItem();
    ns::Ref<KLHomeButton> makeHomeButton(const char* identifier, ns::Rect frame, int tag,
                                         void (KLHomeMgr::*action)(ns::Object*));
    ns::Ref<KLButton> makeArrowButton(const char* identifier, ns::Rect frame, void (KLHomeMgr::*action)(ns::Object*));
    void addListenEvent();
    void removeListenEvent();
    void relayoutLabels();
    bool isWindowCompressed() const;

    ns::Ref<ns::View> startMeetingWrapView_;
    ns::Ref<KLHomeButton> startMeetingButton_;
    ns::Ref<ns::TextField> startMeetingTextField_;
    ns::Ref<KLButton> meetingSettingTextButton_;
    ns::Ref<KLHomeButton> joinMeetingButton_;
    ns::Ref<ns::TextField> joinMeetingTextField_;
    ns::Ref<KLHomeButton> scheduleButton_;
    ns::Ref<ns::TextField> scheduleTextField_;
    ns::Ref<KLHomeButton> shareScreenButton_;
    ns::Ref<ns::TextField> shareScreenTextField_;
    ns::Ref<KLButton> shareScreenSettingButton_;
    ns::Ref<KLHomeButton> callSipButton_;
    ns::Ref<ns::TextField> callSipTextField_;
    ns::Ref<KLButton> settingButton_;
    ns::Ref<ns::View> viewButtonsContainer_;
    ns::Ref<KLBaseView> expandView_;
    ns::Ref<KLBackgroundImageView> imageView_;
    ns::Ref<KLCustomBorderView> upcomingViewContainer_;
    ns::Ref<KLHomeUpcomingViewController> upcomingViewController_;
    ns::Ref<KLBannerItem> bannerItem_;
    bool listening_ = false;
    bool observingImage_ = false;
};
