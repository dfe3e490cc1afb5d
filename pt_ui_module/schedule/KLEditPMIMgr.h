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
// The audio box's choices, the alternative hosts and the tracking fields
// join later; until then the audio box stays hidden and the Save checks
// that depend on them pass. Main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/TextField.h"
#include "ns/TextView.h"

#include <cstdint>
#include <string>

class KLButton;
class KLEditPMIMainView;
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

class KLEditPMIMgr : public KLBaseViewController, public ns::TextFieldDelegate, public ns::TextViewDelegate {
public:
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

    // TextFieldDelegate.
    void controlTextDidChange(const ns::Notification& notification) override;
    // TextViewDelegate: the length limits, and Save follows every change.
    bool textViewShouldChangeTextInRange(ns::TextView* textView, ns::Range range,
                                         const std::string& replacement) override;
    void textDidChange(const ns::Notification& notification) override;
    // Tab moves on to the next control and types nothing.
    bool textViewDoCommandBySelector(ns::TextView* textView, const std::string& selector) override;

    std::string className() const override { return "KLEditPMIMgr"; }

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void buildForm();
    void buildPMIBox();
    void buildPasswordBox();
    void buildVideoBox();
    void buildMeetingOptionsBox();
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

    // The audio choices fill it when they are built; hidden until then.
    ns::Ref<ns::View> audioBox_;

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

    int64_t oldMeetingNumber_ = 0;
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
