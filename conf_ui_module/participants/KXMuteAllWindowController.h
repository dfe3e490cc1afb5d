#pragma once
// KXMuteAllWindowController: the host's confirmation before muting everyone.
// It says that current and new participants will be muted and offers, ticked
// as the meeting allows it now, whether participants may unmute themselves.
// Nothing reaches the core before Continue. Created once by the alert
// manager (its muteAllAlert) and reused for every showing; the alert manager
// calls cleanUp before releasing it. Main thread only.

#include "ns/Object.h"

namespace ns {
class Button;
class TextField;
class Window;
}

class KXMuteAllWindowController : public ns::Object {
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

    // Called right after make: builds the window, ordered out.
    void init();
    // Fills the window for mute all, ticks the box when participants may
    // unmute themselves now, centres and shows it.
    void showMuteAllAlert();
    // The same for mute on entry: Continue turns it on, and never mutes all.
    void showMuteOnEntryAlert();
    // "Continue": with the meeting core, allows or forbids self-unmute by
    // the box, mutes everyone, tells the participants panel and closes;
    // without it nothing happens and the window stays.
    void onOKButtonClicked();
    void onCancelButtonClicked();
    void close();
    // Clears the buttons' actions and closes the window.
    void cleanUp();

    ns::Window* window() const { return window_.get(); }
    ns::TextField* messageTextField() const { return messageTextField_.get(); }
    ns::Button* checkButton() const { return checkButton_.get(); }
    ns::Button* okButton() const { return okButton_.get(); }
    ns::Button* cancelButton() const { return cancelButton_.get(); }
    int warningType() const { return warningType_; }

private:
    ns::Ref<ns::Window> window_;
    ns::Ref<ns::TextField> messageTextField_;
    ns::Ref<ns::Button> checkButton_;
    ns::Ref<ns::Button> okButton_;
    ns::Ref<ns::Button> cancelButton_;
    int warningType_ = kMuteAllWarningType;
};
