#pragma once
// KLInviteChannelMembersViewController: the sheet that adds people, in two
// modes. With a channel id the chosen people join that channel or group
// chat; with only a contact's JID the contact is the first token and
// inviting makes a new group chat of the contact, the chosen people and
// me. People are tokens of a search field; the member picker sits below
// it, always visible, marking the channel's members, who cannot be chosen.
// Invite needs one token (channel) or two (contact); while a request runs
// the field is read-only and further choices and clicks are ignored. An
// error shows under the picker and keeps the tokens; success closes the
// sheet and opens the chat. The channel's deletion closes the sheet. The
// channel panels manager makes one for every showing. Main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/TextView.h"

#include <string>
#include <vector>

class KLButton;
class KLChannelSearchMembersViewController;
class KLSearchScrollView;
class KLSearchTextView;
class KLSessionGroupAdapter;
namespace ns {
class TextField;
}

class KLInviteChannelMembersViewController : public KLBaseViewController, public ns::TextViewDelegate {
public:
    static constexpr double kWidth = 560;
    static constexpr double kHeight = 500;
    // Token field heights for one, two and three or more lines.
    static constexpr double kFieldHeights[3] = {40, 70, 96};
    static constexpr const char* kInviteToKey = "LN_Channel_Invite_Other_To_NewIM";
    static constexpr const char* kInviteOthersKey = "Invite others";
    static constexpr const char* kPlaceholderKey = "LN_Channel_Search_People_NewIM";
    static constexpr const char* kTwoPeopleNameFormat = "%@, %@ & %@";

    KLInviteChannelMembersViewController();
    ~KLInviteChannelMembersViewController() override;

    // Set by the panel manager before the sheet is shown.
    void setChannelId(const std::string& channelId) { channelId_ = channelId; }
    const std::string& channelId() const { return channelId_; }
    void setBuddyId(const std::string& buddyId) { buddyId_ = buddyId; }
    const std::string& buddyId() const { return buddyId_; }
    bool isContactMode() const { return channelId_.empty(); }

    // Before every appearance: the channel read again, the title, the
    // contact's token or the picker's default list, the status.
    void showInfo();
    // Cancel, success or the channel deleted: empties the sheet and takes
    // it off its window.
    void dismiss();
    void cleanTextView();
    void updateInviteStatus();
    // Empty hides the error line.
    void showError(const std::string& text);
    void selectSearchUserBuddy(ns::Object* buddy);
    void removeSelectedUserByJid(const std::string& jid);
    // The tokens' JIDs in text order, each once.
    std::vector<std::string> getSelectedInvitedUserIds() const;
    bool isSelectedInvitedUsers() const;
    void updateInviteTextViewHeight();
    void cleanUp() override;

    // --- Actions -----------------------------------------------------------------------------
    void inviteButtonClick(ns::Object* sender);
    void cancelButtonClick(ns::Object* sender);

    // --- State ---------------------------------------------------------------------------------
    bool isSendingRequest() const { return isSendingRequest_; }
    bool isNeedSearch() const { return isNeedSearch_; }
    KLSessionGroupAdapter* groupAdapter() const { return groupAdapter_.get(); }
    const std::vector<std::string>& channelExistIds() const { return channelExistIds_; }
    ns::TextField* titleTextField() const { return titleTextField_.get(); }
    ns::TextField* errorTextField() const { return errorTextField_.get(); }
    KLButton* inviteButton() const { return inviteButton_.get(); }
    KLButton* cancelButton() const { return cancelButton_.get(); }
    KLSearchTextView* invitedTextView() const { return invitedTextView_.get(); }
    KLSearchScrollView* inviteScrollView() const;
    double inviteTextViewHeight() const { return inviteTextViewHeight_; }
    KLChannelSearchMembersViewController* membersViewController() const { return picker_.get(); }
    // The JID of the token at index; empty for any other character.
    std::string tokenJidAt(size_t index) const;

    // --- Token field ---------------------------------------------------------------------------
    void textDidChange(const ns::Notification& notification) override;
    void textViewDidChangeSelection(const ns::Notification& notification) override;
    bool textViewDoCommandBySelector(ns::TextView* view, const std::string& selector) override;
    bool textViewShouldChangeTextInRange(ns::TextView* view, ns::Range range, const std::string& replacement) override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    KLChannelSearchMembersViewController* picker();
    void registerListeners();
    void layoutFieldAndPicker();
    void searchByKey(const std::string& key);
    // The name of the group chat a contact's invitation makes.
    std::string groupChatName(const std::vector<std::string>& jids) const;
    void requestFinished(const std::string& channelId, const std::string* errorText);

    std::string channelId_;
    std::string buddyId_;
    ns::Ref<KLSessionGroupAdapter> groupAdapter_;
    std::vector<std::string> channelExistIds_;
    bool isNeedSearch_ = false;
    bool isSendingRequest_ = false;
    // The picker has not searched since it was emptied: any key is new.
    bool pickerKeyUnset_ = true;
    double inviteTextViewHeight_ = 40;
    ns::Ref<ns::TextField> titleTextField_;
    ns::Ref<ns::TextField> errorTextField_;
    ns::Ref<KLButton> inviteButton_;
    ns::Ref<KLButton> cancelButton_;
    ns::Ref<KLSearchTextView> invitedTextView_;
    ns::Ref<KLChannelSearchMembersViewController> picker_;
    bool cleanedUp_ = false;
};
