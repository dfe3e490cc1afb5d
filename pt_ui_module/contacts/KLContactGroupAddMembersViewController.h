#pragma once
// KLContactGroupAddMembersViewController: the sheet that adds people to
// one of the user's own contact groups. The user panels manager owns one,
// sets the group's XMPP id and shows it on the main window. The member
// picker sits under the token field, always visible, and marks the
// group's members "Added" (they cannot be chosen). Add reads the count of
// chosen people and is disabled at none; the token field grows to three
// lines (40, 70, 96) and scrolls beyond. While a request is pending the
// field is read-only and picks are ignored; success closes the sheet, an
// error shows its text with the tokens kept. Leaving the window clears the
// tokens and the picker and drops the pending answer. Main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/Error.h"
#include "ns/TextView.h"

#include <string>
#include <vector>

namespace ns {
class TextField;
}
class KLButton;
class KLChannelSearchMembersViewController;
class KLSearchTextView;

class KLContactGroupAddMembersViewController : public KLBaseViewController, public ns::TextViewDelegate {
public:
    static constexpr double kWidth = 560;
    static constexpr double kHeight = 495;
    static constexpr double kOneLineHeight = 40;
    static constexpr double kTwoLinesHeight = 70;
    static constexpr double kThreeLinesHeight = 96;
    static constexpr const char* kTitleKey = "LN_Add_Contacts_43362";
    static constexpr const char* kSearchPlaceholderKey = "LN_Channel_Search_People_NewIM";
    static constexpr const char* kAddCountKey = "LN_Add_%ld_Contacts_43362";
    static constexpr const char* kAddKey = "Add";
    static constexpr const char* kAddedKey = "Added";

    KLContactGroupAddMembersViewController();
    ~KLContactGroupAddMembersViewController() override;

    const std::string& groupId() const { return groupId_; }
    void setGroupId(std::string groupId) { groupId_ = std::move(groupId); }

    // --- Lifecycle ------------------------------------------------------------------------------
    void viewWillAppear();
    void viewWillDisappear();
    void cleanUp() override;

    // --- Actions ---------------------------------------------------------------------------------
    void showInfo();
    void cleanTextView();
    void updateInviteStatus();
    void showError(const std::string& text);
    void selectSearchUserBuddy(ns::Object* buddy);
    void removeSelectedUserByJid(const std::string& jid);
    void dismiss();
    void cancelButtonClick(ns::Object* sender);
    void addButtonClick(ns::Object* sender);

    // --- Queries -------------------------------------------------------------------------------
    std::vector<std::string> getSelectedInvitedUserIds() const;
    bool isSelectedInvitedUsers() const;
    KLSearchTextView* invitedTextView() const { return invitedTextView_.get(); }
    KLChannelSearchMembersViewController* membersViewController() const { return picker_.get(); }
    KLButton* addButton() const { return addButton_.get(); }
    ns::TextField* errorTextField() const { return errorTextField_.get(); }
    const std::vector<std::string>& existIds() const { return existIds_; }
    // The token field's height: 40, 70 or 96.
    double inviteTextViewHeight() const;
    bool isSendingRequest() const { return isSendingRequest_; }
    const std::string& lastRequestKey() const { return lastRequestKey_; }

    // --- Delegates -----------------------------------------------------------------------------
    void textDidChange(const ns::Notification& notification) override;
    void textViewDidChangeSelection(const ns::Notification& notification) override;
    bool textViewDoCommandBySelector(ns::TextView* view, const std::string& selector) override;
    bool textViewShouldChangeTextInRange(ns::TextView* view, ns::Range range, const std::string& replacement) override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void setInviteTextViewHeight(double height);
    void requestDidFinish(const ns::Error* error);

    std::string groupId_;
    ns::Ref<KLSearchTextView> invitedTextView_;
    ns::Ref<KLChannelSearchMembersViewController> picker_;
    ns::Ref<KLButton> cancelButton_;
    ns::Ref<KLButton> addButton_;
    ns::Ref<ns::TextField> errorTextField_;
    std::vector<std::string> existIds_;
    bool isNeedSearch_ = false;
    bool isSendingRequest_ = false;
    std::string lastRequestKey_;
    double fieldTop_ = 0;
    bool cleanedUp_ = false;
};
