#pragma once
// KLCreateContactGroupViewController: the sheet that creates one of the
// user's own contact groups, with a name and, optionally, people chosen
// with the member picker as tokens. The user panels manager owns one, sets
// buddyJid (a contact chosen when the sheet opens) and
// removeFromBuddyGroupId (a group that contact leaves once the new group
// exists, while its token remains) and shows it on the main window.
//
// Create is enabled while the trimmed name is not empty; a taken name
// turns the field red and sends nothing; sending makes both fields
// read-only until the contacts module answers: success closes the sheet,
// an error shows its text and lets the user retry. The picker's results
// hang in a floating panel 8 points under the token field and close on a
// click elsewhere or when the application resigns active. Leaving the
// window drops the pending answer and clears the sheet. Main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/Error.h"
#include "ns/TextField.h"
#include "ns/TextView.h"

#include <string>
#include <vector>

namespace ns {
class Panel;
}
class KLButton;
class KLChannelSearchMembersViewController;
class KLSearchTextView;

class KLCreateContactGroupViewController : public KLBaseViewController,
                                           public ns::TextFieldDelegate,
                                           public ns::TextViewDelegate {
public:
    static constexpr double kWidth = 560;
    static constexpr double kHeight = 357;
    static constexpr double kListWidth = 552;
    static constexpr double kListHeight = 210;
    static constexpr double kListGap = 8;
    static constexpr long kListRows = 5;
    static constexpr double kListRowHeight = 41;
    static constexpr int kListWindowLevel = 3;
    static constexpr const char* kTitleKey = "LN_Create_a_Contact_Group_43362";
    static constexpr const char* kNameLabelKey = "LN_Group_Name_43362";
    static constexpr const char* kPlaceholderKey = "LN_Add_a_group_name_43362";
    static constexpr const char* kContactsLabelKey = "LN_Add_Contacts_43362";
    static constexpr const char* kOptionalKey = "Optional";
    static constexpr const char* kSearchPlaceholderKey = "LN_Channel_Search_ByName_NewIM";
    static constexpr const char* kCreateKey = "LN_Create_Group_43362";
    static constexpr const char* kDuplicateKey = "LN_Duplicate_ContactGroupName_43362";

    KLCreateContactGroupViewController();
    ~KLCreateContactGroupViewController() override;

    const std::string& buddyJid() const { return buddyJid_; }
    void setBuddyJid(std::string jid) { buddyJid_ = std::move(jid); }
    const std::string& removeFromBuddyGroupId() const { return removeFromBuddyGroupId_; }
    void setRemoveFromBuddyGroupId(std::string groupId) { removeFromBuddyGroupId_ = std::move(groupId); }

    // --- Lifecycle ------------------------------------------------------------------------------
    void viewWillAppear();
    void viewWillDisappear();
    void cleanUp() override;

    // --- Actions ---------------------------------------------------------------------------------
    void show();
    void dismiss();
    void cancelButtonClick(ns::Object* sender);
    void confirmButtonClick(ns::Object* sender);
    void updateCreateStatus();
    // Turns the person (a buddy answering m_jID and m_screenName) into a
    // token in place of the query around the caret.
    void selectSearchUserBuddy(ns::Object* buddy);
    void removeSelectedUserByJid(const std::string& jid);
    void showError(const std::string& text);
    void cleanContent();

    // --- Result list -----------------------------------------------------------------------------
    void showSearchListWindow();
    void updateSearchListWindow();
    void closeSearchListWindow();
    void addListenEvent();
    void removeListenEvent();
    bool isSearchListShown() const;

    // --- Queries -------------------------------------------------------------------------------
    std::vector<std::string> getSelectedInvitedUserIds() const;
    bool isSelectedInvitedUsers() const;
    ns::TextField* groupNameTextField() const { return groupNameTextField_.get(); }
    KLSearchTextView* invitedTextView() const { return invitedTextView_.get(); }
    KLButton* confirmButton() const { return confirmButton_.get(); }
    ns::TextField* errorTextField() const { return errorTextField_.get(); }
    KLChannelSearchMembersViewController* searchMembersViewController() const { return picker_.get(); }
    ns::Panel* membersListWindow() const { return listWindow_.get(); }
    const std::string& lastRequestId() const { return lastRequestId_; }

    // --- Delegates -----------------------------------------------------------------------------
    void controlTextDidChange(const ns::Notification& notification) override;
    void textDidChange(const ns::Notification& notification) override;
    void textViewDidChangeSelection(const ns::Notification& notification) override;
    bool textViewDoCommandBySelector(ns::TextView* view, const std::string& selector) override;
    bool textViewShouldChangeTextInRange(ns::TextView* view, ns::Range range, const std::string& replacement) override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void makePicker();
    void requestDidFinish(const ns::Error* error);
    void setFieldsEditable(bool editable);

    std::string buddyJid_;
    std::string removeFromBuddyGroupId_;
    ns::Ref<ns::TextField> groupNameTextField_;
    ns::Ref<KLSearchTextView> invitedTextView_;
    ns::Ref<ns::TextField> errorTextField_;
    ns::Ref<KLButton> confirmButton_;
    ns::Ref<ns::Panel> listWindow_;
    ns::Ref<KLChannelSearchMembersViewController> picker_;
    std::string lastRequestId_;
    ns::Ref<ns::Object> lostFocusObserver_;
    bool monitoring_ = false;
    bool cleanedUp_ = false;
};
