#pragma once
// KLCreateChannelViewController: the sheet in which the user names a new
// channel, chooses private or public, may keep it to the organisation and
// invites people. The channel panels manager makes a new one for every
// showing and puts it on the main window. Invitees are tokens of the
// invitee field; while the user types there, the member picker shows in a
// floating list window 8 points below the field (Up, Down and Return reach
// it). While the channel is kept to the organisation (the box ticked, or
// public) the picker offers company contacts only, outsiders' tokens are
// dropped, and Create checks every token again. Create sends the name, the
// tokens then my JID and the type (12, 8 or 14) to the channel module; an
// error shows in the error line, success closes the sheet and opens the
// new channel's chat. Main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/TextField.h"
#include "ns/TextView.h"

#include <cstdint>
#include <string>
#include <vector>

class KLButton;
class KLBuddyAdapter;
class KLChannelSearchMembersViewController;
class KLSearchScrollView;
class KLSearchTextView;
class KLTokenTextAttachmentCell;
class KLTextField;
namespace ns {
class Button;
class Matrix;
class Panel;
}

class KLCreateChannelViewController : public KLBaseViewController,
                                      public ns::TextFieldDelegate,
                                      public ns::TextViewDelegate {
public:
    static constexpr double kWidth = 560;
    static constexpr double kHeight = 560;
    // Channel types sent for each choice.
    static constexpr int64_t kPrivateOrgType = 12;
    static constexpr int64_t kPrivateType = 8;
    static constexpr int64_t kPublicType = 14;
    // Invitee field heights for one, two and three or more lines.
    static constexpr double kFieldHeights[3] = {40, 70, 96};
    static constexpr double kListRowHeight = 41;
    static constexpr long kListMaxRows = 5;
    static constexpr const char* kNameInUseText = "This name is already in use. Please choose another name.";
    static constexpr const char* kOutsiderText = "LN_Channel_Members_Not_In_Org_NewIM";

    KLCreateChannelViewController();
    ~KLCreateChannelViewController() override;

    void show() {}
    // Stops listening, closes the list, takes the sheet off its window, empties it.
    void dismiss();
    void cleanContent();
    std::vector<std::string> getSelectedInvitedUserIds() const;
    bool isSelectedInvitedUsers() const;
    void selectSearchUserBuddy(ns::Object* buddy);
    void removeSelectedUserByJid(const std::string& jid);
    void showSearchListWindow();
    void updateSearchListWindow();
    void closeSearchListWindow();
    void updateCreateStatus();
    void updateInviteTextViewHeight();
    void removeMembersNotInOrg();
    // Empty or nil hides the error line.
    void showError(const std::string& text);
    // Before each appearance: no request under way, the status again.
    void viewWillAppear();

    // --- Actions -----------------------------------------------------------------------------
    void closeButtonClick(ns::Object* sender);
    void createButtonClick(ns::Object* sender);
    void channelTypeChange(ns::Object* sender);
    void memberInOrgChange(ns::Object* sender);

    // --- State ---------------------------------------------------------------------------------
    bool isSendingRequest() const { return isSendingRequest_; }
    bool isPublicSelected() const;
    int64_t channelType() const;
    KLTextField* groupNameTextField() const { return groupNameTextField_.get(); }
    ns::Matrix* groupTypeMatrix() const { return groupTypeMatrix_.get(); }
    ns::Button* memberInOrgButton() const { return memberInOrgButton_.get(); }
    KLSearchTextView* invitedTextView() const { return invitedTextView_.get(); }
    KLSearchScrollView* inviteScrollView() const;
    // The JID of the token at index; empty for any other character.
    std::string tokenJidAt(size_t index) const;
    double inviteTextViewHeight() const { return inviteTextViewHeight_; }
    ns::TextField* errorTextField() const { return errorTextField_.get(); }
    KLButton* createButton() const { return createButton_.get(); }
    KLButton* cancelButton() const { return cancelButton_.get(); }
    KLChannelSearchMembersViewController* searchMembersViewController() const { return picker_.get(); }
    ns::Panel* membersListWindow() const { return membersListWindow_.get(); }
    bool isListening() const { return listening_; }
    void cleanUp() override;

    // --- Name field --------------------------------------------------------------------------
    void controlTextDidChange(const ns::Notification& notification) override;

    // --- Invitee field -----------------------------------------------------------------------
    void textDidChange(const ns::Notification& notification) override;
    void textViewDidChangeSelection(const ns::Notification& notification) override;
    bool textViewDoCommandBySelector(ns::TextView* view, const std::string& selector) override;
    bool textViewShouldChangeTextInRange(ns::TextView* view, ns::Range range, const std::string& replacement) override;
    void inviteFieldFocusChanged(bool focused);

protected:
    ns::Ref<ns::View> loadView() override;

private:
    KLChannelSearchMembersViewController* picker();
    ns::Panel* listWindow();
    void startEventListening();
    void stopEventListening();
    void layoutInviteField();
    bool keptToOrganisation() const;
    void markNameInUse();
    void resetNameBorder();

    ns::Ref<ns::TextField> titleTextField_;
    ns::Ref<ns::TextField> groupNameTitleTextField_;
    ns::Ref<KLTextField> groupNameTextField_;
    ns::Ref<ns::Matrix> groupTypeMatrix_;
    ns::Ref<ns::Button> memberInOrgButton_;
    ns::Ref<ns::TextField> inviteMemberTitleTextField_;
    ns::Ref<ns::TextField> inviteOptionalTextField_;
    ns::Ref<KLSearchTextView> invitedTextView_;
    double inviteTextViewHeight_ = 40;
    ns::Ref<ns::TextField> errorTextField_;
    ns::Ref<KLButton> cancelButton_;
    ns::Ref<KLButton> createButton_;
    ns::Ref<KLChannelSearchMembersViewController> picker_;
    ns::Ref<ns::Panel> membersListWindow_;
    bool isSendingRequest_ = false;
    bool listening_ = false;
    bool cleanedUp_ = false;
};
