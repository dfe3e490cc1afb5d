#pragma once
// KLRenameWindowController: the confirmation that changes a participant's
// display name; the name is edited in the confirmation's content text. Made
// once by the alert manager and kept for the meeting; each request sets the
// user and shows his current name. Main thread only.

#include "alerts/KXConfirmWindowController.h"

#include <cstdint>

class KLRenameWindowController : public KXConfirmWindowController {
public:
    static constexpr const char* kTitle = "Rename";
    static constexpr const char* kPrompt = "Enter new name here:";

    ~KLRenameWindowController() override;

    void windowDidLoad() override;
    // Nothing for a user who is not in the meeting; otherwise the name
    // field gets his current name and the window shows.
    void showWindow() override;
    // The name keeps the size it was built with.
    void resetContentSizeToFit() override {}
    // Least form: the new name does not reach the core yet (the dialog's
    // own issue sends it); OK closes the window.
    void onOKButtonClicked() override;

    int32_t userId() const { return userId_; }
    void setUserId(int32_t userId) { userId_ = userId; }
    ns::TextField* enterNewNameTextField() const { return enterNewNameTextField_.get(); }

protected:
    std::string windowClassName() const override { return "KLRenameWindow"; }

private:
    int32_t userId_ = 0;
    ns::Ref<ns::TextField> enterNewNameTextField_;
};
