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
#include "ns/TextField.h"
#include "ns/Value.h"
#include "ns/Window.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ns {
class AttributedString;
class Button;
class Image;
class Menu;
class MenuItem;
class Notification;
class ScrollView;
class TextView;
class View;
}
class KLAudioCallInCountryButton;
class KLAudioCountryButton;
class KLAudioCountryInfo;
class KLAudioTelInfoTextView;
class KLPopupMenuButton;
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

class KLAudioInfoWindowController : public ns::Object, public ns::WindowDelegate, public ns::TextFieldDelegate {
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
    // The call-in country chosen last (standard defaults) and the call-me
    // country chosen last (module setting).
    static constexpr const char* kCountryIdKey = "KeloCountryIdKey";
    static constexpr const char* kCallMeCountryIdKey = "KeloCallMeCountryIdKey";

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
    // An edition's own touch to the call-me country button; this edition
    // has none.
    void setDefaultCountryButtonInfoOEX() {}

    // --- The pages' own refreshes -----------------------------------------------------------
    // The Computer Audio page: its join button by my audio type, the device
    // warning, the auto-join box, its tab and the already-joined button.
    void updateVoip();
    // The Dial In page: the chosen country's numbers, the meeting's and my
    // IDs (or the provider's rows) and the participant-ID hints on both
    // pages; the country button beside the first row.
    void updateTelephone();
    // The Call Me page by the meeting's call-me type and how I joined.
    void updateCallMe();
    // The call to my phone moved on: the page and the status bar follow
    // the status table; accepted and connected calls are remembered when
    // the remember box is on.
    void updateCalloutWithStatus(int status);
    void hideCallStatusTip();

    // --- The Dial In page (KLAudioInfoWindowCallIn.cpp) -------------------------------------
    static constexpr const char* kCountryFileName = "countrycode";
    static constexpr const char* kCountryFileType = "txt";
    static constexpr double kTelValueWidth = 250;
    static constexpr double kTelMinKeyWidth = 100;
    // The country button and the page's own controls.
    void buildCallInPage();
    // The countries of the country file, for their flags.
    void initCountryInfo();
    void addCountryWithId(const std::optional<std::string>& countryId, int64_t code,
                          const std::optional<std::string>& name, ns::Ref<ns::Image> flag);
    // The flag of the file's country with that id; the default flag for an
    // unknown id; nothing without a country file.
    ns::Ref<ns::Image> getCountryImageWithId(const std::optional<std::string>& countryId) const;
    // The call-in countries by name; the remembered one is chosen again.
    void initCallInCountryMenu();
    void onCallInCountryFlagButtonClicked();
    void onCallInMenuAction(ns::MenuItem* item);
    // The labels' column: the widest label, within two thirds of the
    // window and never below 100.
    double getTelephoneMaxKeyWidth();
    // The provider's rows: {label with ":", value}; empty for none.
    std::vector<std::pair<std::string, std::string>> getTspCallInInfo() const;
    // The meeting number grouped 3-3-3, 3-3-4 or 3-4-4; nothing for none.
    std::optional<std::string> getFormatMeetingNumber() const;
    static std::string formatMeetingNumber(const std::string& number);
    std::optional<std::string> getTeleUrlString() const;
    // Opens the meeting's international numbers page when it is a valid
    // https address, else the edition's own page.
    void onInternationalNumber();
    static std::string teleconferencePageForEdition();
    // Hides the window without the closing checks.
    void onCloseCallInTabButtonClicked();
    // The phone-binding page: built once, its text from my participant ID.
    void initSubview();
    void initTelBindView();
    void updateTelBindView();
    void onShowDailInNumBtnClick();
    // A menu title: the name, or with a code the name (cut to 180 points
    // plus "..." when wider than 190) padded with tabs to 195 points, "+"
    // and the code. shouldShowTooltip is set when the name was cut.
    static ns::Ref<ns::AttributedString> getMenuTitleWithCountryName(const std::string& name,
                                                                     const std::optional<std::string>& code,
                                                                     bool* shouldShowTooltip);
    // The name cut on a composed-character boundary from its end until it
    // is at most maxWidth points wide in the menu's font, plus "...".
    static std::string shortenCountryName(const std::string& name, double maxWidth);

    // --- The Call Me page (KLAudioInfoWindowCallMe.cpp) ----------------------------------------
    static constexpr const char* kPhoneNumberCharacters = "1234567890*#()-+";
    static constexpr const char* kFailToStartCall = "Fail to start call";
    static constexpr int kClearHistoryTag = 11;
    // One row of the call status table.
    struct CalloutStatusRow {
        int code;
        const char* text;
        // 0 black, 1 green, 2 red.
        int colour;
        bool hangUpView;
        bool statusShown;
        bool save;
    };
    static const CalloutStatusRow* calloutStatusRow(int code);
    void buildCallOutPage();
    // The first country of the call-me country button.
    void initCountryButton();
    void initCallOutCountryMenu();
    void onCountryFlagButtonClicked();
    void onCallMeMenuAction(ns::MenuItem* item);
    void onCallMeButtonClicked();
    void onHangUp();
    void onRememberNumberButtonClicked();
    void onCallMeHistoryNumberButtonClicked();
    void onCallMeHistoryMenuAction(ns::MenuItem* item);
    void controlTextDidChange(const ns::Notification& notification) override;
    void updateCallMeButton();
    void updateCallMeHistoryButton();
    void updateCallMeHistoryMenu();
    void onSaveCallMeCountryInfo();
    void resetSavedPhoneInfo();
    void showHangoutView();
    void hideHangoutView();
    // Only the characters of a phone number stay, wherever they stood.
    static std::string filterPhoneNumber(const std::string& text);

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
    ns::TextView* teleInfoTextField() const;
    ns::TextField* pressParticipantIdTextField() const { return pressParticipantIdTextField_.get(); }
    KLAudioCallInCountryButton* callInCountryFlagButton() const { return callInCountryFlagButton_.get(); }
    // The country menus are made when first opened or asked for.
    ns::Menu* callInMenu();
    const std::vector<ns::Ref<KLAudioCountryInfo>>& countryArray() const { return countryArray_; }
    KLAudioCountryInfo* selectCallInCountry() const { return selectCallInCountry_.get(); }
    bool isCallInCountryChanged() const { return isCallInCountryChanged_; }
    ns::TextView* telBindingTextView() const { return telBindingTextView_.get(); }
    KLButton* showDialInNumberButton() const { return showDialInNumberButton_.get(); }
    KLAudioCountryButton* countryFlagButton() const { return countryFlagButton_.get(); }
    ns::TextField* phoneNumberTextField() const { return phoneNumberTextField_.get(); }
    ns::Button* rememberNumberCheckBox() const { return rememberNumberCheckBox_.get(); }
    KLButton* callMeButton() const { return callMeButton_.get(); }
    KLButton* hangupButton() const { return hangupButton_.get(); }
    ns::TextField* callMeTeleTextField() const { return callMeTeleTextField_.get(); }
    KLPopupMenuButton* callMeHistoryCountryButton() const { return callMeHistoryCountryButton_.get(); }
    ns::View* callMeView() const { return callMeView_.get(); }
    ns::View* hangUpView() const { return hangUpView_.get(); }
    ns::View* countryNumberView() const { return countryNumberView_.get(); }
    ns::Menu* callOutMenu();
    ns::Menu* callMeHistoryMenu() const { return callMeHistoryMenu_.get(); }
    KLBackgroundView* statusView() const { return statusView_.get(); }
    ns::TextField* statusTextField() const { return statusTextField_.get(); }

private:
    void buildWindow();
    void buildComputerAudioPage();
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
    ns::Ref<KLAudioTelInfoTextView> teleInfoTextField_;
    ns::Ref<ns::TextField> pressParticipantIdTextField_;
    ns::Ref<KLAudioCallInCountryButton> callInCountryFlagButton_;
    ns::Ref<KLButton> internationalNumberButton_;
    ns::Ref<KLButton> closeCallInTabButton_;
    ns::Ref<ns::Menu> callInMenu_;
    // The countries the menu lists, in its order, kept from the last ready
    // meeting until the menu is made: the window mostly stays hidden, and
    // the meeting readies again for every change of role.
    std::vector<ns::Ref<KLAudioCountryInfo>> callInMenuCountries_;
    bool callInMenuDue_ = false;
    std::vector<ns::Ref<KLAudioCountryInfo>> countryArray_;
    ns::Ref<KLAudioCountryInfo> selectCallInCountry_;
    bool isCallInCountryChanged_ = false;
    ns::Ref<ns::TextView> telBindingTextView_;
    ns::Ref<KLButton> showDialInNumberButton_;
    // The Call Me page.
    ns::Ref<ns::View> callMeView_;
    ns::Ref<ns::View> hangUpView_;
    ns::Ref<ns::View> countryNumberView_;
    ns::Ref<KLAudioCountryButton> countryFlagButton_;
    ns::Ref<ns::TextField> phoneNumberTextField_;
    ns::Ref<ns::Button> rememberNumberCheckBox_;
    ns::Ref<KLButton> callMeButton_;
    ns::Ref<KLButton> hangupButton_;
    ns::Ref<ns::TextField> callMeTeleTextField_;
    ns::Ref<KLPopupMenuButton> callMeHistoryCountryButton_;
    ns::Ref<ns::Menu> callOutMenu_;
    std::vector<ns::Ref<KLAudioCountryInfo>> callOutMenuCountries_;
    bool callOutMenuDue_ = false;
    ns::Ref<ns::Menu> callMeHistoryMenu_;
    bool shouldShowNoAudioWarning_ = false;
};
