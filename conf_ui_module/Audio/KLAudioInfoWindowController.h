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
#include "ns/Value.h"
#include "ns/Window.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ns {
class AttributedString;
class Button;
class Image;
class ScrollView;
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
class KLButton;
class KLHyperLinkTextFieldExtend;
class KLImageView;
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
    // The module setting that keeps the call-me number for next time.
    static constexpr const char* kRememberPhoneKey = "KeloRememberPhoneKey";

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
    // The Computer Audio page: its join button by my audio type, the device
    // warning, the auto-join box, its tab and the already-joined button.
    void updateVoip();
    // The Dial In page's numbers and the participant-ID hints on both pages.
    // Least form: the call-in countries are not built yet, so the page
    // lists the meeting's own call-in and toll-free numbers as plain rows.
    void updateTelephone();
    // Least form: the call-me page's controls are not built yet; it keeps
    // its tab as the meeting offers calling out.
    void updateCallMe();
    // Least form: the call-me page and its status bar are not built yet.
    void updateCalloutWithStatus(int) {}
    void hideCallStatusTip() {}

    // --- The Computer Audio page ---------------------------------------------------------------
    static constexpr const char* kJoinTitle = "LN_Join_With_Computer_Audio_38961";
    static constexpr const char* kNRVJoinTitle = "Join Audio Conference via Mic & Speaker";
    static constexpr const char* kLeaveTitle = "Leave Computer Audio";
    static constexpr const char* kNRVLeaveTitle = "Leave Audio Conference";
    static constexpr const char* kDisconnectedTitle = "Disconnected";
    static constexpr const char* kTestTitle = "LN_Tets_Speaker_And_Mic_38961";
    static constexpr const char* kTestLinkTitle = "Test Microphone & Speaker";
    static constexpr const char* kAutoJoinTitle = "Automatically join audio by computer when joining a meeting";
    static constexpr const char* kNRVAutoJoinTitle =
        "Automatically join audio conference via Mic & Speaker when Joining a meeting";
    static constexpr const char* kAlreadyJoinedTitle = "Already joined by phone";
    static constexpr const char* kEchoText = "Your computer audio is disconnected as we detected an echo.";
    static constexpr const char* kJoinTipText = "To hear others,\nclick the Join Audio button.";
    static constexpr const char* kAutoJoinNotification = "Noti_Auto_Join_Audio";
    // The hint to enter my participant ID on the phone.
    static constexpr const char* kEnterIdPrefix = "Already joined by phone? Enter ";
    static constexpr const char* kEnterIdSuffix = "on your phone.";

    // Joins computer audio, or leaves it when joined by it.
    void onVoip();
    // Starts the audio test (which closes this window).
    void onTestVoip();
    void onAutoJoinVoipButtonClicked(ns::Button* sender);
    // The phone-binding page.
    void onAlreadyJoinedByPhoneButtonClicked();
    // The warning line with the test link after it, in place of the test
    // button; nothing for an empty text.
    void showAudioWarning(const std::string& text, const ns::Dict& attributes, ns::Ref<ns::Image> image);
    void showAudioWarning(ns::Ref<ns::AttributedString> text, ns::Ref<ns::Image> image);
    void hideAudioWarning();
    // The page's buttons as wide as their titles within their limits.
    void resetControlsSizeToFit();
    // The join button beside the already-joined button or alone, the test
    // button under it.
    void relayoutAudioButtons();
    // The echo notice, shown while requested and my user object exists.
    void showFeedbackErrorInfo(const std::string& text);
    void hideFeedbackErrorInfo();
    void updateAudioType();
    bool isFeedbackErrorDetected() const { return feedbackErrorDetected_; }
    // The tip pointing at the join button while its page shows and I have
    // not joined.
    void showJoinIndicatorTip();
    void hideJoinIndicatorTip();
    void removeJoinIndicatorTip();
    bool shouldShowJoinIndicatorTip() const;
    bool isComputerTabSelect() const;
    // The join button in screen coordinates; zero without the layout.
    ns::Rect joinComputerButtonFrame() const;
    const ns::Dict& redWarningAttribute() const { return redWarningAttribute_; }
    const ns::Dict& orangeWarningAttribute() const { return orangeWarningAttribute_; }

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
    KLButton* computerAudioButton() const { return computerAudioButton_.get(); }
    KLButton* testComputerAudioButton() const { return testComputerAudioButton_.get(); }
    KLImageView* warningImageView() const { return warningImageView_.get(); }
    KLHyperLinkTextFieldExtend* warningTextField() const { return warningTextField_.get(); }
    ns::Button* autoJoinComputerAudioCheckBox() const { return autoJoinComputerAudioCheckBox_.get(); }
    KLButton* alreadyJoinedByPhoneButton() const { return alreadyJoinedByPhoneButton_.get(); }
    ns::TextField* participantIDTextFieldInComputerAudioTab() const
    {
        return pariticipantIDTextFieldInComputerAudioTab_.get();
    }
    KLBackgroundView* echoDetectView() const { return echoDetectView_.get(); }
    ns::TextField* echoDetectTextField() const { return echoDetectTextField_.get(); }
    ns::TextView* teleInfoTextField() const { return teleInfoTextField_.get(); }
    ns::TextField* pressParticipantIdTextField() const { return pressParticipantIdTextField_.get(); }

private:
    void buildWindow();
    void buildComputerAudioPage();
    void buildCallInPage();
    void styleComputerAudioPage();
    void setParticipantIdHint(ns::Ref<ns::AttributedString> hint);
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
    // The Computer Audio page.
    ns::Ref<KLButton> computerAudioButton_;
    ns::Ref<KLButton> testComputerAudioButton_;
    ns::Ref<KLImageView> warningImageView_;
    ns::Ref<KLHyperLinkTextFieldExtend> warningTextField_;
    ns::Ref<ns::Button> autoJoinComputerAudioCheckBox_;
    ns::Ref<KLBackgroundView> autoJoinComputerAudioCheckBoxView_;
    ns::Ref<KLButton> alreadyJoinedByPhoneButton_;
    ns::Ref<ns::TextField> pariticipantIDTextFieldInComputerAudioTab_;
    ns::Ref<KLBackgroundView> echoDetectView_;
    ns::Ref<ns::TextField> echoDetectTextField_;
    ns::Dict redWarningAttribute_;
    ns::Dict orangeWarningAttribute_;
    bool feedbackErrorDetected_ = false;
    // The Dial In page.
    ns::Ref<ns::ScrollView> teleInfoScrollView_;
    ns::Ref<ns::TextView> teleInfoTextField_;
    ns::Ref<ns::TextField> pressParticipantIdTextField_;
    bool shouldShowNoAudioWarning_ = false;
};
