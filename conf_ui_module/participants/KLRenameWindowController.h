#pragma once
// KLRenameWindowController: the confirmation that changes a participant's
// display name; the name is edited in the confirmation's content text. Made
// once by the alert manager and kept for the meeting; each request sets the
// user and shows his current name; Rename sends the new name, at most 64
// characters with the spaces and tabs around it trimmed, and a blank name
// is ignored with the dialog left open. Main thread only.

#include "alerts/KXConfirmWindowController.h"

#include <cstddef>
#include <cstdint>
#include <string>

class KLRenameWindowController : public KXConfirmWindowController {
public:
    static constexpr const char* kTitle = "Rename";
    static constexpr const char* kPrompt = "Enter new name here:";
    // The longest name, in UTF-16 units as the formatter counts.
    static constexpr size_t kMaxNameLength = 64;

    // The name as it goes to the core: within the limit (never splitting a
    // character), then without leading and trailing spaces and tabs.
    static std::string nameToSend(const std::string& text);

    ~KLRenameWindowController() override;

    void windowDidLoad() override;
    // Nothing for a user who is not in the meeting; otherwise the name
    // field gets his current name and the window shows.
    void showWindow() override;
    // The name keeps the size it was built with.
    void resetContentSizeToFit() override {}
    // "Rename": with the meeting core and a name that is not blank, sends
    // it for the user and closes; otherwise nothing happens.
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
