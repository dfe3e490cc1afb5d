#pragma once
// KLEditChannelViewController: the sheet that renames a channel and sets its
// type, its organisation restriction and whether new members see the
// message history; for a plain group chat only its topic and the history
// option. The channel panels manager makes one per showing (501 high for a
// channel, 320 for a group chat), gives it the channel id and puts it on
// the window. Only an admin may change a channel's values. Save (or Return
// in the name field) sends one modify request with the trimmed name and
// the flag, nothing when both are unchanged; an error shows in the error
// line, success closes the sheet. Main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/TextField.h"

#include <cstdint>
#include <string>

class KLButton;
class KLSessionGroupAdapter;
class KLTextField;
namespace ns {
class Button;
class Matrix;
}

class KLEditChannelViewController : public KLBaseViewController, public ns::TextFieldDelegate {
public:
    static constexpr double kWidth = 560;
    static constexpr double kChannelHeight = 501;
    static constexpr double kGroupChatHeight = 320;
    // Distance of the history box from the sheet's bottom.
    static constexpr double kChannelHistoryBottom = 128;
    static constexpr double kGroupChatHistoryBottom = 112;
    static constexpr uint64_t kForceE2EBit = 0x1;
    static constexpr uint64_t kOrgOnlyBit = 0x4;
    static constexpr uint64_t kNoHistoryBit = 0x20;
    static constexpr uint64_t kPublicType = 14;
    static constexpr uint64_t kPrivateOrgType = 12;
    static constexpr uint64_t kPrivateType = 8;

    KLEditChannelViewController();
    ~KLEditChannelViewController() override;

    // Before the view is made: the sheet's height (the manager's choice).
    void setSheetHeight(double height) { sheetHeight_ = height; }
    // Stores the id, clears the request flag and fills the sheet.
    void setChannelId(const std::string& channelId);
    const std::string& channelId() const { return channelId_; }
    void showChannelInfo();
    void dismiss();
    void showError(const std::string& text);
    void updateEditStatus();
    uint64_t getGroupFlag() const;
    void saveButtonClick(ns::Object* sender);
    void cancelButtonClick(ns::Object* sender);
    void groupTypeChanged(ns::Object* sender);
    void sameOrgChanged(ns::Object* sender);
    void seeMessageHistoryChanged(ns::Object* sender);

    bool isMUC() const { return isMUC_; }
    bool isSendingRequest() const { return isSendingRequest_; }
    bool isPublicSelected() const;
    double seeHistoryBottomLayout() const { return seeHistoryBottom_; }
    ns::TextField* titleTextField() const { return titleTextField_.get(); }
    ns::TextField* groupNameTitleTextField() const { return groupNameTitleTextField_.get(); }
    KLTextField* groupNameTextField() const { return groupNameTextField_.get(); }
    ns::Matrix* groupTypeMatrix() const { return groupTypeMatrix_.get(); }
    ns::Button* memberInOrgButton() const { return memberInOrgButton_.get(); }
    ns::Button* memberSeeHistoryButton() const { return memberSeeHistoryButton_.get(); }
    ns::TextField* errorTextField() const { return errorTextField_.get(); }
    KLButton* saveButton() const { return saveButton_.get(); }
    KLButton* cancelButton() const { return cancelButton_.get(); }
    void cleanUp() override;

    // --- Name field --------------------------------------------------------------------------
    void controlTextDidChange(const ns::Notification& notification) override;
    bool controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* view,
                                            const std::string& selector) override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    ns::Ref<KLSessionGroupAdapter> channel() const;
    bool isAdmin() const;
    void layoutHistoryBox();

    std::string channelId_;
    double sheetHeight_ = kChannelHeight;
    double seeHistoryBottom_ = kChannelHistoryBottom;
    bool isMUC_ = false;
    bool isSendingRequest_ = false;
    bool cleanedUp_ = false;
    ns::Ref<ns::TextField> titleTextField_;
    ns::Ref<ns::TextField> groupNameTitleTextField_;
    ns::Ref<KLTextField> groupNameTextField_;
    ns::Ref<ns::TextField> groupTypeTitleTextField_;
    ns::Ref<ns::Matrix> groupTypeMatrix_;
    ns::Ref<ns::TextField> groupPrivacyTitleTextField_;
    ns::Ref<ns::Button> memberInOrgButton_;
    ns::Ref<ns::Button> memberSeeHistoryButton_;
    ns::Ref<ns::TextField> errorTextField_;
    ns::Ref<KLButton> saveButton_;
    ns::Ref<KLButton> cancelButton_;
};
