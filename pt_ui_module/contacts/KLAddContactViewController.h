#pragma once
// KLAddContactViewController: the sheet in which the user adds a contact by
// the contact's user ID. The user manager owns one and shows its view as the
// main window's alert view (a dimmed overlay holding the 480 x 245 card);
// the sheet closes itself by clearing that alert view.
//
// Pages, selected by identifier in a tab view without tabs: the entry page
// ("AddContact") with the field, its red error line and Add, the spinner
// ("Loading"), the found contact ("ContactExist"), the invitation sent
// ("SendInvite"), the refused request ("Restrict"), and the question that
// comes before anything is sent ("ConfirmContact": a directory match to
// add, or an address to invite).
//
// The flow: Add asks the core to resolve the user ID to an e-mail address
// (answered by "kNoti_PT_AddContact"), then searches the directory by that
// key, the user's own buddies by e-mail, and the directory by e-mail. A
// contact request waits on the spinner for its result (30 s at most). A
// directory search by e-mail that fails with 406 locks the entry page for
// 900 s; the lock survives closing and reopening the sheet.
//
// Every search callback, listener and delayed call holds the sheet weakly;
// cleanUp (and the destructor) drops them. Main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/Date.h"
#include "ns/TextField.h"

#include <optional>
#include <string>
#include <vector>

namespace ns {
class ImageView;
class Notification;
class ProgressIndicator;
class TabView;
class Timer;
class View;
} // namespace ns
class KLBuddyAdapter;
class KLButton;
class KLIMAvatarView;
class KLTextField;

class KLAddContactViewController : public KLBaseViewController, public ns::TextFieldDelegate {
public:
    static constexpr double kViewWidth = 480;
    static constexpr double kViewHeight = 245;
    // The lock after a refused directory search, and its refresh.
    static constexpr double kLockSeconds = 900;
    static constexpr double kLockCheckInterval = 60;
    static constexpr int64_t kLockErrorCode = 406;
    static constexpr double kInvitationDelay = 5;
    // How long a contact request may go unanswered.
    static constexpr double kRequestTimeout = 30;
    static constexpr size_t kMaxNameLength = 30;

    // Page identifiers.
    static constexpr const char* kAddContactPage = "AddContact";
    static constexpr const char* kLoadingPage = "Loading";
    static constexpr const char* kContactExistPage = "ContactExist";
    static constexpr const char* kSendInvitePage = "SendInvite";
    static constexpr const char* kRestrictPage = "Restrict";
    static constexpr const char* kConfirmPage = "ConfirmContact";

    // Texts (localisation keys).
    static constexpr const char* kTitleKey = "Add a Contact";
    static constexpr const char* kPlaceholderKey = "Please enter your user ID";
    static constexpr const char* kAddKey = "Add";
    static constexpr const char* kInviteKey = "Invite";
    static constexpr const char* kCancelKey = "Cancel";
    static constexpr const char* kCopyInvitationKey = "Copy Invitation";
    static constexpr const char* kStartChatKey = "Start Chat";
    static constexpr const char* kOKKey = "OK";
    static constexpr const char* kBackKey = "Back";
    static constexpr const char* kCannotAddKey = "LN_Contact_CannotAdd_NewIM";
    static constexpr const char* kRestrictByMeKey = "LN_Contact_CannotAdd_RestrictByMe_NewIM";
    static constexpr const char* kTryAgainKey = "LN_TryAgain_in_%d_Min_46210";
    static constexpr const char* kNetworkErrorKey = "Network error, please try again";
    static constexpr const char* kAlreadyContactKey = "is already a contact.";
    static constexpr const char* kNowContactKey = "is now your contact.";
    static constexpr const char* kSendInvitationKey = "LN_Contact_SendInvitation_NewIM";
    static constexpr const char* kInvitationCopiedKey = "Email invitation copied to clipboard";
    static constexpr const char* kConfirmAddKey = "LN_AddContact_ConfirmAdd_NewIM";
    static constexpr const char* kConfirmInviteKey = "LN_AddContact_ConfirmInvite_NewIM";
    static constexpr const char* kSendInvitationImage = "NewUI_contact_sendInvitation";

    // What the question page asks before anything is sent.
    enum class PendingAction { None, ContactRequest, SameOrgAdd, EmailInvite };

    KLAddContactViewController();
    ~KLAddContactViewController() override;

    // --- Opening and closing --------------------------------------------------------------
    // Text put into the field when the sheet is shown; set by the opener.
    const std::string& addContactEmail() const { return addContactEmail_; }
    void setAddContactEmail(const std::string& email) { addContactEmail_ = email; }
    // The sheet came onto a window: the entry page, the lock resumed or
    // ended, the pre-filled text checked.
    void viewWillAppear();
    // The lock timer stops; the lock itself stays.
    void viewWillDisappear();
    // Resets the entry page and takes the sheet off its host window.
    void dismiss();
    void cleanUp() override;

    // --- Pages --------------------------------------------------------------------------------
    void showAddContactView();
    void showLoadingView();
    void stopLoading();
    void showExistContactView();
    void showSendInvitationView();
    void delayShowSendInvitationView();
    void cancelDelayShowSendInvitationView();
    void showRestrictView();
    // The question before a request, a same-organisation add or an e-mail
    // invitation: the person (avatar, name, address) or the address.
    void showConfirmView(PendingAction action, const std::string& jid);
    std::string selectedPage() const;

    // --- Error line and lock ---------------------------------------------------------------
    // nullopt keeps the line's text (the lock's minutes refresh it).
    void showAddContactError(const std::optional<std::string>& text);
    void hideAddContactError();
    void startTimeoutCheck();
    void stopTimeoutCheck();
    void checkTimeoutCallback();
    bool isLocked() const { return lockAddContactDate_.has_value(); }
    std::optional<ns::Date> lockAddContactDate() const { return lockAddContactDate_; }

    // --- Buttons ----------------------------------------------------------------------------------
    void cancleButtonClick(ns::Object* sender);
    void okButtonClick(ns::Object* sender);
    void backButtonClick(ns::Object* sender);
    void copyInvitationButtonClick(ns::Object* sender);
    void startChatButtonClick(ns::Object* sender);
    void cancelLoadingButtonClick(ns::Object* sender);
    void confirmButtonClick(ns::Object* sender);
    void cancelConfirmButtonClick(ns::Object* sender);
    // Puts the messenger's invitation text on the pasteboard; false when
    // there is none.
    bool copyToPasteboard();

    // --- Field delegate ----------------------------------------------------------------------------
    void controlTextDidChange(const ns::Notification& notification) override;
    bool controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* textView,
                                            const std::string& selector) override;

    // --- Entry and search flow ---------------------------------------------------------------------
    void registerNotification();
    void unRegisterNotification();
    void checkStatusWhenInputChange();
    // Exactly eleven decimal digits.
    static bool isValidPhoneNum(const std::string& text);
    void addContactButtonClick(ns::Object* sender);
    bool getContactEmailByContactID(const std::string& contactId);
    std::string getContactEmail();
    void handleAddContact(const ns::Notification& notification);
    void doSearchActionWithKey(const std::string& key);
    void searchBuddyByKey(const std::string& key);
    void searchBuddyByEmail(const std::string& email);
    void showUnRegisterView();
    void updateUIWithJids(const std::vector<std::string>& jids);
    void addContactCallBack(const std::string& jid, const ns::Value& param);
    // The name shown for a buddy: its screen name, else its address, cut
    // after kMaxNameLength characters (whole characters) with "...".
    static std::string displayNameOfBuddy(const KLBuddyAdapter* buddy);

    // --- Views and state ------------------------------------------------------------------------------
    ns::View* cardView() const { return cardView_.get(); }
    KLTextField* addContactTextField() const { return addContactTextField_.get(); }
    ns::TextField* addContactErrorTip() const { return addContactErrorTip_.get(); }
    KLButton* addContactAddButton() const { return addContactAddButton_.get(); }
    KLButton* addContactCancelButton() const { return addContactCancelButton_.get(); }
    KLButton* copyInvitationButton() const { return copyInvitationButton_.get(); }
    ns::TabView* tabView() const { return tabView_.get(); }
    ns::ProgressIndicator* progress() const { return progress_.get(); }
    ns::TextField* existContactInfoTextField() const { return existContactInfoTextField_.get(); }
    KLIMAvatarView* existContactAvatar() const { return existContactAvatar_.get(); }
    KLButton* existContactStartButton() const { return existContactStartButton_.get(); }
    ns::TextField* sendInvitationTextField() const { return sendInvitationTextField_.get(); }
    ns::TextField* restrictTitleTextField() const { return restrictTitleTextField_.get(); }
    ns::TextField* restrictEmailTextField() const { return restrictEmailTextField_.get(); }
    ns::TextField* confirmInfoTextField() const { return confirmInfoTextField_.get(); }
    KLIMAvatarView* confirmAvatar() const { return confirmAvatar_.get(); }
    KLButton* confirmButton() const { return confirmButton_.get(); }
    bool isAlreadyFriend() const { return isAlreadyFriend_; }
    bool isSearchingByKey() const { return isSearchingByKey_; }
    const std::string& currentSearchEmail() const { return currentSearchEmail_; }
    const std::string& existBuddyId() const { return existBuddyId_; }
    const std::string& addContactId() const { return addContactId_; }
    PendingAction pendingAction() const { return pendingAction_; }
    const std::string& pendingJid() const { return pendingJid_; }
    ns::Timer* checkTimeoutTimer() const { return checkTimeoutTimer_.get(); }

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void viewDidLoad();
    void setup();
    ns::Ref<ns::View> makeAddContactPage();
    ns::Ref<ns::View> makeLoadingPage();
    ns::Ref<ns::View> makeContactExistPage();
    ns::Ref<ns::View> makeSendInvitePage();
    ns::Ref<ns::View> makeRestrictPage();
    ns::Ref<ns::View> makeConfirmPage();
    void selectPage(const char* identifier);
    void setFieldBorderColor(uint32_t color, uint32_t activeColor);
    // Seconds since the lock began, fraction dropped.
    int64_t lockElapsedSeconds() const;
    bool isLockRunning() const;
    // The found-contact page for the buddy ("is already" or "is now").
    void showFoundContact(const std::string& jid, const ns::Ref<KLBuddyAdapter>& buddy, bool alreadyContact);
    // The contact request sent on confirmation: wait for its result.
    void sendContactRequest(const std::string& jid);
    void requestTimedOut(const std::string& jid);
    std::string trimmedFieldText() const;

    std::string addContactEmail_;
    ns::Ref<ns::View> cardView_;
    ns::Ref<KLTextField> addContactTextField_;
    ns::Ref<ns::TextField> addContactErrorTip_;
    ns::Ref<KLButton> addContactAddButton_;
    ns::Ref<KLButton> addContactCancelButton_;
    ns::Ref<KLButton> copyInvitationButton_;
    ns::Ref<ns::TabView> tabView_;
    ns::Ref<ns::TextField> existContactInfoTextField_;
    ns::Ref<KLIMAvatarView> existContactAvatar_;
    ns::Ref<KLButton> existContactStartButton_;
    ns::Ref<ns::ProgressIndicator> progress_;
    ns::Ref<ns::TextField> sendInvitationTextField_;
    ns::Ref<ns::TextField> restrictTitleTextField_;
    ns::Ref<ns::TextField> restrictEmailTextField_;
    ns::Ref<ns::TextField> confirmInfoTextField_;
    ns::Ref<KLIMAvatarView> confirmAvatar_;
    ns::Ref<ns::ImageView> confirmInviteImage_;
    ns::Ref<KLButton> confirmButton_;
    bool isAlreadyFriend_ = false;
    bool isSearchingByKey_ = false;
    bool registered_ = false;
    std::string currentSearchEmail_;
    std::string existBuddyId_;
    std::string addContactId_;
    PendingAction pendingAction_ = PendingAction::None;
    std::string pendingJid_;
    std::optional<ns::Date> lockAddContactDate_;
    ns::Ref<ns::Timer> checkTimeoutTimer_;
};
