#pragma once
// KLAudioInfoWindowController: the join-audio window, in which I choose how
// to join the meeting's audio. A tab strip sits over one page at a time:
// Dial In (123), Computer Audio (124), Call Me (125), and the phone-binding
// page (126) that has no tab of its own. Over the pages it shows a spinner
// while the meeting's extended information is missing, and an overlay when
// an outside provider runs the meeting's audio. The audio manager makes
// exactly one per meeting (initWithMgr), opens, places, refreshes and
// closes it, and calls cleanUp before dropping it; the window is built in
// code, floating over the meeting. Closing while the no-audio warning is
// armed asks first, once, unless I am the host. Main thread only.

#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/Window.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ns {
class TextField;
class TextView;
class View;
}
class IRnxAudioAPI;
class IRnxConfContext;
class IRnxConfMgrAPI;
class IRnxConfStatus;
class KLAudioMgr;
class KLAudioTabView;
class KLBackgroundView;
class KLProgressIndicatorView;

class KLAudioInfoWindowController : public ns::Object, public ns::WindowDelegate {
public:
    static constexpr int kTabDialIn = 123;
    static constexpr int kTabComputerAudio = 124;
    static constexpr int kTabCallMe = 125;
    static constexpr int kTabTelBind = 126;

    // The three tabs: their tag, title key and images (normal, selected).
    struct TabRow {
        int tag;
        const char* title;
        const char* normalImage;
        const char* selectedImage;
    };
    static constexpr TabRow kTabRows[] = {
        {kTabDialIn, "Dial In", "audio_callin_normal", "audio_callin_press"},
        {kTabComputerAudio, "Computer Audio", "audio_computer_normal", "audio_computer_press"},
        {kTabCallMe, "Call Me", "audio_callout_normal", "audio_callout_press"},
    };

    static constexpr const char* kWindowClassName = "KLAudioInfoWindow";
    static constexpr const char* kTitle = "Choose ONE of the audio conference options";
    static constexpr const char* kNRVTitle = "Audio Conference";
    static constexpr const char* kSingleOptionTitle = "LN_Join_Audio_33542";
    static constexpr const char* kPhoneCallTitle = "Phone Call";
    static constexpr const char* kConnected = "Connected";
    static constexpr const char* kProviderTitle = "Follow the instructions below to join audio conference.";
    static constexpr const char* kNoProviderInfo = "No 3rd-party telephony info.";
    // The command that asks the core for the meeting's extended information,
    // sent only in these two conference states.
    static constexpr int32_t kRequestExtInfoCommand = 156;

    ~KLAudioInfoWindowController() override;

    // --- Lifecycle ----------------------------------------------------------------------
    // Builds the controller and its window (ordered out) for the manager.
    static ns::Ref<KLAudioInfoWindowController> initWithMgr(KLAudioMgr* mgr);
    // Level, title, the strip's controller, the status bar's and overlay's
    // colours and texts.
    void windowDidLoad();
    // The meeting is ready: the title names the one option when the meeting
    // offers exactly one way to join audio.
    void onConfReady();
    // The spinner while the extended information is missing, then every
    // page, the tab titles and the layout.
    void update();
    // Forgets the manager, cancels its delayed calls, clears the strip and
    // the spinner and closes the window; harmless twice.
    void cleanUp();

    // --- The window -----------------------------------------------------------------------
    ns::Window* window() const { return window_.get(); }
    bool isWindowLoaded() const { return window_ != nullptr; }
    // Puts the window in front, as it is.
    void showWindow();
    void close();

    // --- Pages and tabs -------------------------------------------------------------------
    // Shows a tag's page and selects the strip's tab (126 keeps 123 selected).
    void selecteAudioTabWithTag(int tag);
    // Back to Dial In when its tab is selected (leaves the binding page).
    void reSelecteAudioTabIfNeed();
    // The tag of the page shown: 124 also for the binding page.
    int getSelectedTab() const;
    void showComputerAudioView();
    void hideComputerAudioView();
    void showCallInView();
    void hideCallInView();
    void showCallOutView();
    void hideCallOutView();
    void showTelBindView();
    void hideTelBindView();
    void addTelephonyTab();
    void removeTelephonyTab();
    void addVoipTab();
    void removeVoipTab();
    void addCallMeTab();
    void removeCallMeTab();
    // The tab titles by how I joined.
    void updateTabButtons();
    // Nothing more to lay out: the pages fill the container.
    void relayout() {}

    // --- The pages' own refreshes -----------------------------------------------------------
    // Least form: the pages' controls are not built yet; each keeps its tab
    // as the meeting offers the way of joining.
    void updateVoip();
    void updateTelephone();
    void updateCallMe();
    // Least form: the call-me page and its status bar are not built yet.
    void updateCalloutWithStatus(int) {}
    void hideCallStatusTip() {}
    // Least form: the computer-audio page's feedback line, join button and
    // its tip are not built yet.
    void showFeedbackErrorInfo(const std::string&) {}
    void hideFeedbackErrorInfo() {}
    void showJoinIndicatorTip() {}
    void removeJoinIndicatorTip() {}
    ns::Rect joinComputerButtonFrame() const { return {}; }

    // --- Loading ------------------------------------------------------------------------------
    void showLoadingView();
    void hideLoadingView();
    // Asks the core for the extended information (conference states 1, 4).
    void requestGetMeetingExtInfo();
    KLProgressIndicatorView* loadingView() const { return loadingView_.get(); }

    // --- The outside provider's overlay -------------------------------------------------------
    void show3rdParyTeleView();
    void hide3rdPartyTeleView();
    bool is3rdPartyTeleViewShowing() const;
    // The provider's instructions; a fallback text for none.
    void update3rdPartyWithInfo(const std::optional<std::string>& info);

    // --- Closing --------------------------------------------------------------------------------
    bool shouldShowNoAudioWarning() const { return shouldShowNoAudioWarning_; }
    void setShouldShowNoAudioWarning(bool on) { shouldShowNoAudioWarning_ = on; }
    bool windowShouldClose(ns::Window* window) override;
    void windowWillClose(ns::Window* window) override;

    // --- The meeting core -----------------------------------------------------------------------
    static IRnxConfMgrAPI* getConfApi();
    static IRnxConfContext* getConfContext();
    static IRnxAudioAPI* getAudioApi();
    static IRnxConfStatus* getConfStatusObject();
    // 2 (not connected) without the audio interface.
    static int getAudioType();

    // --- Views, for the pages and tests -----------------------------------------------------------
    KLAudioTabView* tabView() const { return tabView_.get(); }
    ns::View* viewContainer() const { return viewContainer_.get(); }
    ns::View* computerAudioView() const { return computerAudioView_.get(); }
    ns::View* callInView() const { return callInView_.get(); }
    ns::View* callOutView() const { return callOutView_.get(); }
    ns::View* telBindView() const { return telBindView_.get(); }
    ns::View* thirdPartyTeleContainer() const;
    ns::TextView* thirdPartyTeleInfoView() const { return thirdPartyTeleInfoView_.get(); }
    KLAudioMgr* audioMgr() const { return audioMgr_.lock().get(); }

private:
    void buildWindow();
    void showPage(ns::View* page);
    static void hidePage(ns::View* page);

    ns::Weak<KLAudioMgr> audioMgr_;
    ns::Ref<ns::Window> window_;
    ns::Ref<KLAudioTabView> tabView_;
    ns::Ref<ns::View> viewContainer_;
    ns::Ref<ns::View> computerAudioView_;
    ns::Ref<ns::View> callInView_;
    ns::Ref<ns::View> callOutView_;
    ns::Ref<ns::View> telBindView_;
    ns::Ref<KLBackgroundView> statusView_;
    ns::Ref<ns::TextField> statusTextField_;
    ns::Ref<KLBackgroundView> thirdPartyTeleContainer_;
    ns::Ref<KLBackgroundView> thirdPartyTeleTitleView_;
    ns::Ref<ns::TextField> thirdPartyTeleTitleTextField_;
    ns::Ref<ns::TextView> thirdPartyTeleInfoView_;
    ns::Ref<KLProgressIndicatorView> loadingView_;
    bool shouldShowNoAudioWarning_ = false;
};
