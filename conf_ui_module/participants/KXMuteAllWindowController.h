#pragma once
// KXMuteAllWindowController: the host's confirmation before muting everyone.
// It says that current and new participants will be muted and offers, ticked
// as the meeting allows it now, whether participants may unmute themselves.
// Nothing reaches the core before Continue. Created once by the alert
// manager (its muteAllAlert) and reused for every showing; the alert manager
// calls cleanUp before releasing it. Main thread only.

#include "alerts/KXConfirmWindowController.h"

namespace ns {
class Button;
class TextField;
}

class KXMuteAllWindowController : public KXConfirmWindowController {
public:
    static constexpr const char* kTitle = "Mute All";
    static constexpr const char* kMessage = "Current and new participants will be muted";
    static constexpr const char* kAllowUnmuteTitle = "Allow participants to unmute themselves";
    // What Continue confirms.
    static constexpr int kMuteAllWarningType = 4;
    static constexpr int kMuteOnEntryWarningType = 5;
    static constexpr const char* kMuteOnEntryTitle = "LN_Mute_On_Entry_Alert_Title_35357";
    static constexpr const char* kMuteOnEntryMessage = "LN_Mute_On_Entry_Alert_Content_35357";

    ~KXMuteAllWindowController() override;

    // After the confirmation's own set-up: the title, text, check box and
    // "Continue"; the window fits the check box.
    void windowDidLoad() override;
    // Fills the window for mute all, ticks the box when participants may
    // unmute themselves now, centres and shows it.
    void showMuteAllAlert();
    // The same for mute on entry: Continue turns it on, and never mutes all.
    void showMuteOnEntryAlert();
    // "Continue": with the meeting core, allows or forbids self-unmute by
    // the box, mutes everyone, tells the participants panel and closes;
    // without it nothing happens and the window stays.
    void onOKButtonClicked() override;
    // Clears the check box's action, then the confirmation's clean-up.
    void cleanUp() override;

    ns::TextField* messageTextField() const { return contentTextField(); }
    ns::Button* checkButton() const { return checkButton_.get(); }
    int warningType() const { return warningType_; }

protected:
    std::string windowClassName() const override { return "KXMuteAllWindow"; }

private:
    void showWithWarning(int type, const char* title, const char* message);

    ns::Ref<ns::Button> checkButton_;
    int warningType_ = kMuteAllWarningType;
};
