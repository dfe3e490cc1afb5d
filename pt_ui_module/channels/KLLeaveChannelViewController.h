#pragma once
// KLLeaveChannelViewController: the dialog that confirms leaving a channel
// or a group chat. A member leaves from it; an admin may not: the main
// button then opens the assign-admin sheet in its assign-then-leave mode
// and a red Delete button offers the disband confirmation, both on the
// window that holds the dialog. The channel panels manager makes one and
// reuses it for every channel, setting the channel id before each showing;
// every showing reads the channel again and forgets a pending request.
//
// Leave is disabled while the leave request is pending. Success closes
// the dialog; a failure (also one the core reports later, or no answer
// within the channel module's time-out) enables Leave again and shows the
// error in a red line, so that the user knows they are still a member.
// Closing the dialog drops the pending completion (the core still leaves).
// Main thread only.

#include "KCommonUI/KLBaseViews.h"

#include <string>

class KLButton;
namespace ns {
class TextField;
class Window;
}

class KLLeaveChannelViewController : public KLBaseViewController {
public:
    static constexpr double kWidth = 560;
    static constexpr double kHeight = 230;
    static constexpr double kSide = 32;
    static constexpr const char* kLeaveKey = "Leave";
    static constexpr const char* kLeaveChannelKey = "LN_Channel_Leave_Channel_NewIM";
    static constexpr const char* kLeaveDiscussionKey = "LN_Channel_Leave_Discussion_NewIM";
    static constexpr const char* kLeaveChannelInfoKey = "LN_Channel_Leave_Channel_Info_NewIM";
    static constexpr const char* kLeaveDiscussionAdminInfoKey = "LN_Channel_Leave_Discussion_Info_WithAdmin_NewIM";
    static constexpr const char* kLeavePublicInfoKey = "LN_Channel_Leave_PublicChannel_Info_NewIM";
    static constexpr const char* kLeavePrivateInfoKey = "LN_Channel_Leave_PrivateChannel_Info_NewIM";
    static constexpr const char* kLeaveDiscussionInfoKey = "LN_Channel_Leave_Discussion_Info_NewIM";
    static constexpr const char* kAssignNewAdminKey = "LN_Assign_ANewAmdin_42604";
    static constexpr const char* kDeleteChannelKey = "LN_Channel_Delete_Channel_NewIM";
    static constexpr const char* kDeleteDiscussionKey = "LN_Channel_Delete_Discussion_NewIM";

    KLLeaveChannelViewController();
    ~KLLeaveChannelViewController() override;

    // --- Channel -------------------------------------------------------------------------------
    void setChannelId(const std::string& channelId) { channelId_ = channelId; }
    const std::string& channelId() const { return channelId_; }
    bool isAdmin() const { return isAdmin_; }
    const std::string& lastRequestKey() const { return lastRequestKey_; }

    // --- Steps ---------------------------------------------------------------------------------
    // Forgets the pending key, reads the channel and writes the texts and
    // buttons for it; Leave takes the focus and is enabled.
    void showChannelInfo();
    // Leave is enabled exactly while no request is pending.
    void updateButtonEnabled();
    void leaveChannel();
    void leaveButtonClick(ns::Object* sender);
    void deleteButtonClick(ns::Object* sender);
    void cancelButtonClick(ns::Object* sender);
    // Takes the dialog off its window.
    void dismiss();
    // Drops the pending completion (the dialog leaves its window).
    void viewWillDisappear();
    void cleanUp() override;

    // --- Views (null before the view is loaded) -------------------------------------------------
    ns::TextField* titleTextField() const { return titleTextField_.get(); }
    ns::TextField* infoTextField() const { return infoTextField_.get(); }
    ns::TextField* errorTextField() const { return errorTextField_.get(); }
    KLButton* leaveButton() const { return leaveButton_.get(); }
    KLButton* cancelButton() const { return cancelButton_.get(); }
    KLButton* deleteButton() const { return deleteButton_.get(); }

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void showError(const std::string& text);
    // The window the dialog is on; the next sheets go there.
    ns::Window* hostingWindow();

    std::string channelId_;
    bool isAdmin_ = false;
    std::string lastRequestKey_;
    bool cleanedUp_ = false;
    ns::Ref<ns::TextField> titleTextField_;
    ns::Ref<ns::TextField> infoTextField_;
    ns::Ref<ns::TextField> errorTextField_;
    ns::Ref<KLButton> leaveButton_;
    ns::Ref<KLButton> cancelButton_;
    ns::Ref<KLButton> deleteButton_;
};
