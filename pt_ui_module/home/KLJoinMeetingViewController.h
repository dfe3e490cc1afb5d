#pragma once
// KLJoinMeetingViewController: the join dialog, made by the UI manager on
// first use and kept; its view is shown as the responsible window's alert
// view (showJoinMeeting). The user types a meeting ID or a personal link
// name (or picks one of the meetings joined lately), the name to show,
// whether to remember it and the audio and video choices; Join hands them
// to the meeting core. Closing without a join tells the meeting module
// (bridge event 3, 11). Main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/TextField.h"

#include <string>
#include <vector>

namespace ns {
class Button;
class Menu;
class MenuItem;
} // namespace ns
class KLButton;
class KLCheckButton;
class KLJoinMeetingNumberTextField;
class KLTextField;

inline constexpr char kJoinTermsNoticeKey[] =
    "Join meetings indicates you have read and accpet this \n<Terms of Service>";
inline constexpr char kJoinTermsLinkWordsKey[] = "<Terms of Service>";
inline constexpr char kJoinTermsLeadInKey[] = "Join meetings indicates you have read and accpet this \n";

class KLJoinMeetingViewController : public KLBaseViewController, public ns::TextFieldDelegate {
public:
    static constexpr double kViewWidth = 400;
    static constexpr double kViewHeight = 365;
    static constexpr size_t kMaxScreenNameLength = 64;
    static constexpr long kHistoryMenuMaxCount = 10;

    struct HistoryEntry {
        std::string meetingID;
        std::string meetingTopic;
    };

    KLJoinMeetingViewController();
    ~KLJoinMeetingViewController() override;

    // --- The ID check, also for any text --------------------------------------------
    // Spaces removed: a text starting with a decimal digit needs more than
    // 8 digits, a personal link name 5 to 40 characters.
    static bool isKeloIDValid(const std::string& text);
    // What Join sends: the text without spaces, only its digits when it
    // starts with one.
    static std::string joinIDFromText(const std::string& text);

    // --- State ------------------------------------------------------------------------------
    bool isKeloIDValid();
    bool needRemeberScreenName() const;
    bool isMeeingIdAlreadyExitWithId(const std::string& meetingId) const;
    const std::vector<HistoryEntry>& historyMeetingListArray() const { return historyMeetingListArray_; }

    // --- Updates ------------------------------------------------------------------------------
    void updateUI();
    void updateJoinButtonStatus();
    void updateRememberNameCheckBox();
    void updateNotJoinAudioCheckBox();
    void updateNotTurnOnVideoCheckBox();
    void updateHistoryMeetingList();
    void updateSavedUserNameTextField();

    // --- Actions ---------------------------------------------------------------------------------
    void onJoinConference();
    void onHistoryMeetingListButtonClicked();
    void onMenuAction(ns::MenuItem* item);
    void onCleanHistory();
    void onCancel();
    void onRememberName();
    void dismiss();
    void cleanUp() override;

    // --- Views -----------------------------------------------------------------------------------
    KLJoinMeetingNumberTextField* meetingIdTextField() const { return meetingIdTextField_.get(); }
    KLTextField* screenNameTextField() const { return screenNameTextField_.get(); }
    KLButton* joinButton() const { return joinButton_.get(); }
    KLButton* cancelButton() const { return cancelButton_.get(); }
    KLCheckButton* rememberNameCheckBox() const { return rememberNameCheckBox_.get(); }
    KLCheckButton* notJoinAudioCheckBox() const { return notJoinAudioCheckBox_.get(); }
    KLCheckButton* notTurnOnVideoCheckBox() const { return notTurnOnVideoCheckBox_.get(); }
    ns::Button* historyMeetingListButton() const { return historyMeetingListButton_.get(); }
    ns::Menu* historyListMenu() const { return historyListMenu_.get(); }
    // The terms-of-service notice under Join.
    ns::TextField* termsTextField() const { return termsTextField_.get(); }
    // The dialog itself, centred in the view, which covers its host window.
    ns::View* panel() const;
    // The gap between the remember box and the audio box.
    double audioTopLayout() const { return audioTopLayout_; }
    bool needCancelMeeting() const { return needCancelMeeting_; }

    // --- Text delegate -----------------------------------------------------------------------------
    void controlTextDidChange(const ns::Notification& notification) override;
    bool controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* textView,
                                            const std::string& selector) override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void setup();
    // The edition's additions, last step of building the view: the terms
    // notice under Join, which is pinned 42 points above the bottom.
    void initOEX();
    void layoutChecks();
    void viewWillAppear();
    void viewWillDisappear();

    ns::Ref<ns::View> panel_;
    ns::Ref<KLJoinMeetingNumberTextField> meetingIdTextField_;
    ns::Ref<KLTextField> screenNameTextField_;
    ns::Ref<KLButton> joinButton_;
    ns::Ref<KLButton> cancelButton_;
    ns::Ref<KLCheckButton> rememberNameCheckBox_;
    ns::Ref<KLCheckButton> notJoinAudioCheckBox_;
    ns::Ref<KLCheckButton> notTurnOnVideoCheckBox_;
    ns::Ref<ns::Button> historyMeetingListButton_;
    ns::Ref<ns::Menu> historyListMenu_;
    ns::Ref<ns::TextField> termsTextField_;
    std::vector<HistoryEntry> historyMeetingListArray_;
    double audioTopLayout_ = 16;
    bool needCancelMeeting_ = false;
};
