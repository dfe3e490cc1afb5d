#pragma once
// KLContactGroupRenameViewController: the sheet that renames one of the
// user's own contact groups. The user panels manager owns one, sets the
// group's XMPP id and shows it on the main window; showing fills in the
// current name. Save is enabled while the trimmed name differs from the
// current one and no rename is pending; a taken name turns the field red
// and sends nothing; a sent rename makes the field read-only until the
// contacts module answers: success closes the sheet, an error shows its
// text and lets the user try again. Leaving the window drops the pending
// answer and empties the field. Main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/Error.h"
#include "ns/TextField.h"

#include <string>

class KLButton;
class KLContactGroupSheetView;

class KLContactGroupRenameViewController : public KLBaseViewController, public ns::TextFieldDelegate {
public:
    static constexpr double kWidth = 560;
    static constexpr double kHeight = 293;
    static constexpr const char* kTitleKey = "LN_Rename_Group_43362";
    static constexpr const char* kNameLabelKey = "LN_Group_Name_43362";
    static constexpr const char* kPlaceholderKey = "LN_Rename_group_name_43362";
    static constexpr const char* kDuplicateKey = "LN_Duplicate_ContactGroupName_43362";

    KLContactGroupRenameViewController();
    ~KLContactGroupRenameViewController() override;

    const std::string& groupId() const { return groupId_; }
    void setGroupId(std::string groupId) { groupId_ = std::move(groupId); }

    // --- Lifecycle ------------------------------------------------------------------------------
    void viewWillAppear();
    void viewWillDisappear();
    void cleanUp() override;

    // --- Actions ---------------------------------------------------------------------------------
    void showInfo();
    void updateSaveStatus();
    void showError(const std::string& text);
    void cleanContent();
    void dismiss();
    void cancelButtonClick(ns::Object* sender);
    void confirmButtonClick(ns::Object* sender);
    void controlTextDidChange(const ns::Notification& notification) override;

    // --- Queries -------------------------------------------------------------------------------
    ns::TextField* groupNameTextField() const { return groupNameTextField_.get(); }
    KLButton* confirmButton() const { return confirmButton_.get(); }
    ns::TextField* errorTextField() const { return errorTextField_.get(); }
    const std::string& lastRequestId() const { return lastRequestId_; }

protected:
    ns::Ref<ns::View> loadView() override;

private:
    // The group's name as the contacts module holds it now; empty without one.
    std::string currentGroupName() const;
    void requestDidFinish(const ns::Error* error);

    std::string groupId_;
    ns::Ref<ns::TextField> groupNameTextField_;
    ns::Ref<KLButton> confirmButton_;
    ns::Ref<ns::TextField> errorTextField_;
    std::string lastRequestId_;
    bool cleanedUp_ = false;
};
