#pragma once
// KLAssignChannelAdminViewController: the sheet where a channel admin picks
// one other member and makes that member an admin. In its plain mode it
// only assigns; in the assign-then-leave mode (reached from the leave
// dialog) it assigns and then leaves the channel, and closes only once the
// leave succeeded. The member picker lists the channel's members without
// the user and marks the selected row; Up and Down in the search field move
// through it; Escape and Return are left to the window.
//
// The channel panels manager makes one sheet and reuses it for every
// channel and mode. Assign is enabled exactly while a member is selected
// and no request is pending. A failure (also one the core reports later, or
// no answer within the channel module's time-out) keeps the sheet open and
// shows its error in a red line; Assign comes back with the next selection
// or search change. Closing drops the pending completion (the core still
// goes on). Main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/TextField.h"

#include <string>

class KLButton;
class KLChannelSearchMembersViewController;
class KLCSearchTextField;
class KLSessionGroupAdapter;
namespace ns {
struct Error;
}

class KLAssignChannelAdminViewController : public KLBaseViewController, public ns::TextFieldDelegate {
public:
    static constexpr double kWidth = 600;
    static constexpr double kHeight = 500;
    static constexpr double kSide = 32;
    static constexpr const char* kTitleKey = "LN_Channel_Assign_New_Admnin_NewIM";
    static constexpr const char* kSearchKey = "LN_Channel_Search_members_NewIM";
    static constexpr const char* kAssignKey = "Assign";

    KLAssignChannelAdminViewController();
    ~KLAssignChannelAdminViewController() override;

    // --- Channel and mode (set by the manager before showing) ---------------------------------
    void setChannelId(const std::string& channelId) { channelId_ = channelId; }
    const std::string& channelId() const { return channelId_; }
    void setAssignAndLeave(bool assignAndLeave) { assignAndLeave_ = assignAndLeave; }
    bool assignAndLeave() const { return assignAndLeave_; }
    KLSessionGroupAdapter* groupAdapter() const { return groupAdapter_.get(); }
    const std::string& lastRequestKey() const { return lastRequestKey_; }

    // --- Steps -----------------------------------------------------------------------------------
    // Reads the channel, lists its members but the user, focuses the
    // field, disables Assign and forgets a pending key.
    void showInfo();
    void assignButtonClick(ns::Object* sender);
    void leaveChannel();
    void updateAssignButtonStatus();
    void cancelButtonClick(ns::Object* sender);
    // Empties the field and the picker's filter, then leaves the window.
    void dismiss();
    void cleanTextView();
    // Drops the pending completion (the sheet leaves its window).
    void viewWillDisappear();
    void cleanUp() override;

    // --- Views (null before the view is loaded) -----------------------------------------------------
    ns::TextField* titleTextField() const { return titleTextField_.get(); }
    KLCSearchTextField* searchTextField() const { return searchTextField_.get(); }
    ns::TextField* errorTextField() const { return errorTextField_.get(); }
    KLButton* assignButton() const { return assignButton_.get(); }
    KLButton* cancelButton() const { return cancelButton_.get(); }
    KLChannelSearchMembersViewController* membersViewController() const { return picker_.get(); }

    // --- Search field ------------------------------------------------------------------------------
    void controlTextDidChange(const ns::Notification& notification) override;
    bool controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* view,
                                            const std::string& selector) override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void showError(const std::string& text);
    // The completion of a request: clears the key, then runs next on
    // success or shows the error.
    void finishRequest(const ns::Error* error, void (KLAssignChannelAdminViewController::*next)());

    std::string channelId_;
    bool assignAndLeave_ = false;
    ns::Ref<KLSessionGroupAdapter> groupAdapter_;
    std::string lastRequestKey_;
    bool cleanedUp_ = false;
    ns::Ref<ns::TextField> titleTextField_;
    ns::Ref<KLCSearchTextField> searchTextField_;
    ns::Ref<ns::TextField> errorTextField_;
    ns::Ref<KLButton> assignButton_;
    ns::Ref<KLButton> cancelButton_;
    ns::Ref<KLChannelSearchMembersViewController> picker_;
};
