#pragma once
// KLEditPMIMgr: the personal meeting ID page, where the signed-in user
// edits the meeting of the personal meeting ID: the ID, its password, video
// defaults and meeting options. One fixed-width (560-point) page that the
// main window shows as its alert view. Created once by the schedule window
// manager on the first opening and kept for later ones (startEditingPMI
// refills it); the manager's cleanUp sends cleanUp, which releases every
// view and observer.
//
// Saving: the page changes the ID first when the number was changed, then
// sends the meeting update; it waits on its "connecting" tab for the core's
// answers and closes on success or flashes the failure on its error line.
// A refused ID change saves nothing: the update is not sent, so nothing is
// ever stored under an ID the user did not ask for.
//
// The audio box offers the account's audio types (with the dial-in
// countries or the teleconference account of telephone audio, and the
// free text of 3rd-party audio); the advanced options hold the
// alternative hosts (a token field run by a KLAlternateHostController)
// and the account's tracking fields. Main thread only.

#include "schedule/KLAlternateHostOwner.h"

#include "KCommonUI/KLBaseViews.h"

#include "ns/TextField.h"
#include "ns/TextView.h"

#include <cstdint>
#include <string>
#include <vector>

class KLAlternateHostTextView;
class KLButton;
class KLCMenu;
class KLCMenuItem;
class KLEditCountriesWindowController;
class KLEditPMIMainView;
class KLScheduleRadioButton;
class klTrackingFieldsController;
class KLFlashNotificationTextField;
class KLLine;
class KLScheduleLoadingView;
class KLScheduleScrollView;
class KLSecureTextField;
class KLTextField;
class KXMeetingItemAdapter;
class KXPasswordFormatter;
namespace ns {
class Button;
class ScrollView;
class Matrix;
class Notification;
class TabView;
class TabViewItem;
class Window;
} // namespace ns

// Literals of the page.
inline constexpr char kEditPMITabMain[] = "main";
inline constexpr char kEditPMITabLoading[] = "loading";
inline constexpr char kEditPMIApplyIDFailedKey[] = "Failed to apply Personal Meeting ID. Unknown error.";
inline constexpr char kEditPMIInProgressKey[] = "Can not edit meeting ID while meeting is in progress.";
inline constexpr char kEditPMITakenKey[] = "This Meeting ID is taken. Please choose a different ID.";
inline constexpr char kEditPMINetworkKey[] =
    "Can't connect to our service, please check your network connection and try again.";
// What an invalid ID is told: the digits Save accepts.
inline constexpr char kEditPMIInvalidIDKey[] = "LN_Schedule_PMI_ID_Digits_Error";
inline constexpr char kEditPMISaveFailKey[] = "LN_Save_PMI_Setting_Fail_74350";
inline constexpr char kEditPMIError3068Key[] = "LN_Schedule_Error_3068_Msg_74350";
// The stored video defaults shared with the schedule form.
inline constexpr char kHostVideoOption[] = "HostVideoOption";
inline constexpr char kAttendeeVideoOption[] = "AttendeeVideoOption";
// The dial-in countries' summary texts, by how many are chosen.
inline constexpr char kLNSelectedOneDialinCountry[] = "LN_Schedule_Selected_One_DialinCountry_16058";
inline constexpr char kLNSelectedTwoDialinCountry[] = "LN_Schedule_Selected_Two_DialinCountry_16058";
inline constexpr char kLNSelectedMoreThanTwoDialinCountry[] = "LN_Schedule_Selected_Morethan_Two_DialinCountry_16058";
inline constexpr char kLNAccessibilityXOfM[] = "LN_Accessibility_X_Of_M_60995";
inline constexpr char kLNAudioTspBoth[] = "LN_Audio_Tsp_Both_45801";
// The teleconference account a meeting names for the second account.
inline constexpr char kEditPMISecondTspAccount[] = "tsp2";
inline constexpr char kEditPMIFirstTspAccount[] = "tsp1";

class KLEditPMIMgr : public KLBaseViewController, public ns::TextFieldDelegate, public KLAlternateHostOwner {
public:
    // Audio types: the tags of the four choices.
    enum AudioType : int64_t { kAudioTelephone = 0, kAudioVoIP = 1, kAudioBoth = 2, kAudio3rdParty = 3 };
    static constexpr double kAudioRowGap = 10;
    static constexpr double kTrackingRowHeight = 50;

    static constexpr double kPageWidth = 560;
    static constexpr double kBoxX = 32;
    static constexpr double kBoxWidth = 528;
    static constexpr double kContentWidth = 496;
    static constexpr double kBoxGap = 17;
    static constexpr double kFormBottom = 80;
    static constexpr int32_t kPasswordMaxLength = 10;
    static constexpr double kErrorDisplayTime = 5;
    static constexpr size_t kDomainListMaxLength = 256;
    static constexpr size_t kTextViewMaxLength = 2048;

    KLEditPMIMgr();
    ~KLEditPMIMgr() override;
    // Builds the whole page (the design's init); once, right after make.
    void init();

    // --- Lifecycle ----------------------------------------------------------------------------
    // Refills the page for that meeting and shows the form.
    void startEditingPMI(int64_t meetingNumber);
    // Takes the page off the main window.
    void close();
    void cleanUp() override;
    // The page came onto (left) a window.
    void viewDidAppear();
    void viewWillDisappear();

    // --- Layout ---------------------------------------------------------------------------------
    double EditPMIMaxHeight() const;
    void switchTabViewName(const std::string& name);
    // Re-stacks the boxes and sizes the page.
    void adjustMainContentView();
    void klScheduleRecalculateKeyViewLoop();
    void scrollToBeginning();
    void scrollToMeetingOptions();
    // The arrow keys of the form: whether the key moved the audio choice.
    bool setOptionFirstResponderByArrow(bool left);
    // Closes the alternative-host search list.
    void closeMenu();

    // --- Number, password, saving ---------------------------------------------------------------
    void updateControllersByNumber(int64_t meetingNumber);
    // Writes the controls into the editing item; null without one.
    ns::Ref<KXMeetingItemAdapter> updateMeetingItem();
    ns::Ref<KXMeetingItemAdapter> getEditingMeetingItem() const;
    void savePMIInfoEditingPM();
    void cancelEditingPMInfo();
    bool startApplyingNewID();
    void startUpdatingPMIInfo();
    void sinkApplyingNewPMID(const ns::Notification& notification);
    void sinkPMInfoUpdated(const ns::Notification& notification);
    void onApplyMeetingIDSucceeded(int64_t newNumber);
    void onApplyMeetingIDFailed(int32_t code, const std::string& errorMessage);
    void udpateApplyIDFailedStringByResult(int32_t code, const std::string& errorMessage);
    void onUpdateMeetingInfoSucceeded();
    void onUpdateMeetingInfoFailed(int32_t code, const std::string& errorMessage);
    void flashErrorTip(const std::string& message);
    // Save enabling: the first runs the second, then its own checks.
    void checkScheduleButtonStatus();
    void updateEditButtonStatus();
    void checkShouldShowPasswordHelp();
    void clickNeedPasswordButton();
    void checkIfPasswordRequiredWhenJBHStateChange();
    // The password rules of the account, applied after loading.
    void applyPasswordRulesOfAccount();
    // The password shown in clear (or masked again).
    void setPasswordRevealed(bool revealed);
    bool isPasswordRevealed() const { return passwordRevealed_; }
    static std::string stripNonDigits(const std::string& text);
    int64_t getCurrentMeetingNumber() const;
    std::string passwordText() const;

    // --- Meeting options ------------------------------------------------------------------------
    void clickHostVideoOptionButton();
    void clickAttendeeVideoOptionButton();
    static void setDefaultHostVideoOption(bool on);
    static void setDefaultAttendeeVideoOption(bool on);
    void clickEnableJoinBeforeHost();
    void clickAdvanceOptionsButton();
    void updateAdvancedOption();
    std::string adjustAdvanceOptionButtonVoiceOverString() const;
    double requiredMeetingBoxHeight() const;
    void rearrangeMeetingOptionsSubItems();
    void rearrangeMeetingOptionsSubItemsResponder();
    void adjustMeetingOptionBoxForRearrangeSubItems();
    void checkIfButtonLocked();
    void initSignedInUserJoinOption();
    // The edition's hook, run last: this edition offers no join restriction
    // choice of its own.
    void initSignedInUserJoinOptionOEX();
    void initAutoRecordingOption();
    void clickOnlySignedInUserJoin();
    void clickOnlySpecifiedDomainsJoin();
    void adjustToSpecifiedDomainsMeetingOnModel(bool on);
    void updateAudioWaterMark();
    void clickAudioWaterMarkOption() {}
    void clickAutoRecordingButton();
    // Whether the domain list (when shown) holds only valid domains.
    bool isDomainListValid() const;

    // --- Audio options --------------------------------------------------------------------------
    // Hides the audio box for good when the account offers no audio choice.
    void updateAudioOptionBoxAvailability();
    // Which choices the account offers.
    void initAudioOption();
    // The tag of the first selected choice (telephone, both, VoIP, 3rd
    // party); telephone when none.
    int64_t currentAudioType() const;
    // The choice's action: selects it and follows with the dependent controls.
    void clickAudioButton(ns::Button* sender);
    void updateBothButtonStateByDisable();
    void showEditCountriesOption(int64_t audioType);
    void showTSPAccountOption(int64_t audioType);
    void adjustTo3rdPartyModel(bool on);
    void initEditCountriesOption();
    // The chosen countries' summary beside the Edit button.
    void updateSelectedCountriesDesField();
    void clickEditCountriesButton();
    void onSelectedCountriesChanged();
    // The teleconference accounts' menu (with two or more accounts).
    void updateTSPAccounts();
    void selectedTSPAccountChanged(KLCMenuItem* item);
    void clickAudioTSPButton();
    // Lays the choices out in one or two rows.
    void adjustAudioOptionBoxFrameSize();
    // The audio box's height from what it shows, then the page re-stacked.
    void adjustAudioOptionsBox();
    void audioOptionsStateChanged();
    void removeAudioButtonsPreferKeyViews();
    void initAudioOptionButtonAccessibility();
    // The meeting's audio into the choices, and back.
    void loadAudioOptionFromItem(KXMeetingItemAdapter* item);
    void fillAudioOptionIntoItem(KXMeetingItemAdapter* item);
    // The administrator's audio-type lock.
    void applyAudioTypeLock();

    // --- Alternative hosts and tracking fields ----------------------------------------------------
    void initTrackingFields();
    void initTrackingFieldBoxFrame();
    void showRequiredTrackingFieldsUI();
    void showAllTrackingFieldsUI();
    void hideAllTrackingFieldsItems();
    void onTrackingFieldValueChanged();
    // Takes the hosts the core refused (its error text) out of the meeting.
    void restoreMeetingItemForAlternateHostError(const std::string& coreError);
    // The message naming the hosts the core refused; the meeting loses them.
    std::string alternateHostErrorMessage(const std::string& coreError);
    // The alternative-host list is offered by the account.
    bool isAlternateHostShown() const;

    // --- KLAlternateHostOwner -------------------------------------------------------------------
    ns::Window* alternateHostOwnerWindow() const override;
    void alternateHostFieldDidRearrange() override;

    // --- State, for the page's users and tests ---------------------------------------------------
    int64_t oldMeetingNumber() const { return oldMeetingNumber_; }
    const std::string& editPMIErrorString() const { return editPMIErrorString_; }
    bool advanceUIMode() const { return advanceUIMode_; }
    std::string selectedTabName() const;

    // Controls.
    KLTextField* meetingNumberTextField() const { return meetingNumberTextField_.get(); }
    ns::Button* needPasswordButton() const { return needPasswordButton_.get(); }
    KLSecureTextField* passwordTextField() const { return passwordTextField_.get(); }
    KLTextField* revealedPasswordTextField() const { return revealedPasswordTextField_.get(); }
    ns::Button* revealPasswordButton() const { return revealPasswordButton_.get(); }
    ns::Button* passwordHelpButton() const { return passwordHelpButton_.get(); }
    KLButton* saveButton() const { return saveButton_.get(); }
    KLButton* cancelButton() const { return cancelButton_.get(); }
    KLFlashNotificationTextField* errorTip() const { return errorTip_.get(); }
    ns::Matrix* hostVideoMatrix() const { return hostMatrix_.get(); }
    ns::Matrix* attendeeVideoMatrix() const { return attendeeMatrix_.get(); }
    KLButton* advanceOptionsButton() const { return advanceOptionsButton_.get(); }
    ns::Button* joinBeforeHostButton() const { return joinBeforeHostButton_.get(); }
    ns::Button* muteUponEntryButton() const { return muteUponEntryButton_.get(); }
    ns::Button* hostInChinaButton() const { return hostInChinaButton_.get(); }
    ns::Button* onlySignedInButton() const { return onlySignedInButton_.get(); }
    ns::Button* specifiedDomainsButton() const { return specifiedDomainsButton_.get(); }
    ns::ScrollView* domainListScrollView() const { return domainsScrollView_.get(); }
    ns::TextView* domainListTextView() const { return domainsTextView_.get(); }
    ns::Button* watermarkButton() const { return watermarkButton_.get(); }
    ns::Button* autoRecordingButton() const { return autoRecordingButton_.get(); }
    ns::Matrix* recordingMatrix() const { return recordingMatrix_.get(); }
    ns::View* contentView() const { return contentView_.get(); }
    ns::View* pmiBox() const { return pmiBox_.get(); }
    ns::View* passwordBox() const { return passwordBox_.get(); }
    ns::View* videoBox() const { return videoBox_.get(); }
    ns::View* audioBox() const { return audioBox_.get(); }
    ns::View* meetingOptionsBox() const { return meetingOptionsBox_.get(); }
    KLScheduleScrollView* scrollView() const { return scrollView_.get(); }
    KLScheduleLoadingView* loadingView() const { return loadingView_.get(); }
    // Audio box.
    ns::View* audioButtonBox() const { return audioButtonBox_.get(); }
    ns::TextField* audioTitle() const { return audioTitle_.get(); }
    KLScheduleRadioButton* telephonyButton() const { return telephonyButton_.get(); }
    KLScheduleRadioButton* voipButton() const { return voipButton_.get(); }
    KLScheduleRadioButton* bothButton() const { return bothButton_.get(); }
    KLScheduleRadioButton* thirdPartyButton() const { return thirdPartyButton_.get(); }
    ns::ScrollView* thirdPartyScrollView() const { return thirdPartyScrollView_.get(); }
    ns::TextView* thirdPartyTextView() const { return thirdPartyTextView_.get(); }
    KLButton* tspButton() const { return tspButton_.get(); }
    KLButton* tspArrowButton() const { return tspArrowButton_.get(); }
    KLCMenu* tspMenu() const { return tspMenu_.get(); }
    ns::TextField* countriesTextField() const { return countriesTextField_.get(); }
    KLButton* editCountriesButton() const { return editCountriesButton_.get(); }
    KLEditCountriesWindowController* editCountriesWindowController() const { return editCountriesWindowController_.get(); }
    bool isTspSite() const { return isTspSite_; }
    bool isMoreThanOne() const { return isMoreThanOne_; }
    bool hasResized4AudioOption() const { return hasResized4AudioOption_; }
    // Alternative hosts and tracking fields.
    KLAlternateHostTextView* alternateHostField() const { return alternateHostTextView_.get(); }
    klTrackingFieldsController* trackingFieldsController() const { return trackingFieldsController_.get(); }
    ns::View* trackingFieldBox() const { return trackingFieldBox_.get(); }

    // TextFieldDelegate.
    void controlTextDidChange(const ns::Notification& notification) override;
    // TextViewDelegate: the length limits, and Save follows every change.
    bool textViewShouldChangeTextInRange(ns::TextView* textView, ns::Range range,
                                         const std::string& replacement) override;
    void textDidChange(const ns::Notification& notification) override;
    // Tab moves on to the next control and types nothing; the host list
    // adds its own keys.
    bool textViewDoCommandBySelector(ns::TextView* textView, const std::string& selector) override;
    void textViewDidChangeSelection(const ns::Notification& notification) override;

    std::string className() const override { return "KLEditPMIMgr"; }

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void buildForm();
    void buildPMIBox();
    void buildPasswordBox();
    void buildVideoBox();
    void buildMeetingOptionsBox();
    void buildAudioBox();
    void buildAlternateHostField();
    void layoutAudioEditRow();
    std::vector<KLScheduleRadioButton*> visibleAudioButtons() const;
    std::vector<KLScheduleRadioButton*> audioButtons() const;
    void selectAudioButton(int64_t audioType);
    ns::View* audioNextKeyView() const;
    void styleAlternateHostText();
    void loadAlternateHostsFromItem(KXMeetingItemAdapter* item);
    void loadTrackingFieldsFromItem(KXMeetingItemAdapter* item);
    void fillTrackingFieldsIntoItem(KXMeetingItemAdapter* item);
    bool isTrackingFieldBoxVisible() const;
    bool isThirdPartyAudioValid() const;
    bool areTrackingFieldsValid() const;
    void layoutVideoRow();
    void initComponents();
    void initMeetingOption();
    void registerObservers();
    void stackBoxes(double gap);
    void placePageWindow();
    void makeNumberFieldEditable();
    void layoutPasswordRow();
    void finishSaving();
    ns::Window* mainWindow() const;

    ns::Ref<KLBaseView> pageView_;
    ns::Ref<ns::TabView> tabView_;
    ns::Ref<ns::TabViewItem> mainItem_;
    ns::Ref<ns::TabViewItem> loadingItem_;
    ns::Ref<KLEditPMIMainView> mainView_;
    ns::Ref<KLScheduleLoadingView> loadingView_;
    ns::Ref<KLScheduleScrollView> scrollView_;
    ns::Ref<ns::View> contentView_;
    ns::Ref<KLButton> cancelButton_;
    ns::Ref<KLButton> saveButton_;
    ns::Ref<KLFlashNotificationTextField> errorTip_;

    ns::Ref<ns::View> pmiBox_;
    ns::Ref<ns::TextField> pmiTitle_;
    ns::Ref<ns::TextField> pmiTopic_;
    ns::Ref<KLTextField> meetingNumberTextField_;
    ns::Ref<KLLine> pmiLine_;

    ns::Ref<ns::View> passwordBox_;
    ns::Ref<ns::TextField> passwordTitle_;
    ns::Ref<ns::Button> needPasswordButton_;
    ns::Ref<KXPasswordFormatter> passwordFormatter_;
    ns::Ref<KLSecureTextField> passwordTextField_;
    ns::Ref<KLTextField> revealedPasswordTextField_;
    ns::Ref<ns::Button> revealPasswordButton_;
    ns::Ref<ns::Button> passwordHelpButton_;
    ns::Ref<KLLine> passwordLine_;

    ns::Ref<ns::View> videoBox_;
    ns::Ref<ns::TextField> videoTitle_;
    ns::Ref<ns::TextField> hostLabel_;
    ns::Ref<ns::Matrix> hostMatrix_;
    ns::Ref<ns::TextField> attendeeLabel_;
    ns::Ref<ns::Matrix> attendeeMatrix_;
    ns::Ref<KLLine> videoLine_;

    ns::Ref<ns::View> audioBox_;
    ns::Ref<ns::View> audioButtonBox_;
    ns::Ref<ns::TextField> audioTitle_;
    ns::Ref<KLScheduleRadioButton> telephonyButton_;
    ns::Ref<KLScheduleRadioButton> voipButton_;
    ns::Ref<KLScheduleRadioButton> bothButton_;
    ns::Ref<KLScheduleRadioButton> thirdPartyButton_;
    ns::Ref<ns::ScrollView> thirdPartyScrollView_;
    ns::Ref<ns::TextView> thirdPartyTextView_;
    ns::Ref<KLButton> tspButton_;
    ns::Ref<KLButton> tspArrowButton_;
    ns::Ref<KLCMenu> tspMenu_;
    ns::Ref<ns::TextField> countriesTextField_;
    ns::Ref<KLButton> editCountriesButton_;
    ns::Ref<KLLine> audioLine_;
    ns::Ref<KLEditCountriesWindowController> editCountriesWindowController_;

    ns::Ref<ns::View> meetingOptionsBox_;
    ns::Ref<KLButton> advanceOptionsButton_;
    ns::Ref<ns::Button> joinBeforeHostButton_;
    ns::Ref<ns::Button> muteUponEntryButton_;
    ns::Ref<ns::Button> hostInChinaButton_;
    ns::Ref<ns::Button> onlySignedInButton_;
    ns::Ref<ns::Button> specifiedDomainsButton_;
    ns::Ref<ns::ScrollView> domainsScrollView_;
    ns::Ref<ns::TextView> domainsTextView_;
    ns::Ref<ns::Button> watermarkButton_;
    ns::Ref<ns::Button> autoRecordingButton_;
    ns::Ref<ns::Matrix> recordingMatrix_;
    ns::Ref<ns::TextField> alternateHostLabel_;
    ns::Ref<ns::ScrollView> alternateHostScrollView_;
    ns::Ref<KLAlternateHostTextView> alternateHostTextView_;
    ns::Ref<ns::View> trackingFieldBox_;
    ns::Ref<klTrackingFieldsController> trackingFieldsController_;

    int64_t oldMeetingNumber_ = 0;
    bool isTspSite_ = false;
    bool isMoreThanOne_ = false;
    bool hasResized4AudioOption_ = false;
    // The account offers alternative hosts (decided at creation).
    bool alternateHostSupported_ = false;
    std::string editPMIErrorString_;
    bool advanceUIMode_ = false;
    bool isSignedInUserMeetingOn_ = false;
    bool isSpecifiedDomainsMeetingOn_ = false;
    // The join restrictions stay in the box while it is collapsed.
    bool isSignedInUserOrSpecifiedDomainsShowAdvanced_ = false;
    bool passwordRevealed_ = false;
    bool observingMainWindow_ = false;
    bool cleanedUp_ = false;
};
