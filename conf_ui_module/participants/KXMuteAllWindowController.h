#pragma once
// KXMuteAllWindowController: the host's confirmation before muting everyone,
// turning mute on entry on, or changing who hears shared computer audio or
// spotlight mode. It offers whether participants may unmute themselves
// (ticked as the meeting allows it now for mute all and mute on entry).
// Nothing reaches the core before Continue. Created once by the alert
// manager (its muteAllAlert) and reused for every showing; the alert manager
// calls cleanUp before releasing it. Main thread only.

#include "alerts/KXConfirmWindowController.h"

class IRnxAudioAPI;
class IRnxConfMgrAPI;
class IRnxShareAPI;
class IRnxVideoAPI;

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
    static constexpr int kAudioSharingStartWarningType = 0;
    static constexpr int kAudioSharingStopWarningType = 1;
    static constexpr int kLeadModeStartWarningType = 2;
    static constexpr int kLeadModeStopWarningType = 3;
    static constexpr int kMuteAllWarningType = 4;
    static constexpr int kMuteOnEntryWarningType = 5;
    static constexpr const char* kMuteOnEntryTitle = "LN_Mute_On_Entry_Alert_Title_35357";
    static constexpr const char* kMuteOnEntryMessage = "LN_Mute_On_Entry_Alert_Content_35357";
    static constexpr const char* kStartWarning = "All attendees will be muted to hear the remote computer audio.";
    static constexpr const char* kStopWarning =
        "This action will allow all attendees to unmute themselves. Do you want to continue?";

    ~KXMuteAllWindowController() override;

    // After the confirmation's own set-up: the title, text, check box and
    // "Continue"; the window fits the check box.
    void windowDidLoad() override;
    // Fills the window for mute all, ticks the box when participants may
    // unmute themselves now, centres and shows it.
    void showMuteAllAlert();
    // The same for mute on entry: Continue turns it on, and never mutes all.
    void showMuteOnEntryAlert();
    // Shared computer audio starts (YES) or stops: the box cleared.
    void showAudioSharingWarning(bool start);
    // Spotlight mode starts or stops with that user leading: the box cleared.
    void showLeadModeWarningWithUserId(int32_t userId, bool isStart);
    // The box is read when the dialog is confirmed.
    void onCheckButtonClicked() {}
    // "Continue": with the meeting core, allows or forbids self-unmute by
    // the box; then for mute all mutes everyone (the participants panel
    // tells so when the core took it), for mute on entry turns it on; and
    // closes. Without the core nothing happens and the window stays.
    void onOKButtonClicked() override;
    // Clears the check box's action, then the confirmation's clean-up.
    void cleanUp() override;

    ns::TextField* messageTextField() const { return contentTextField(); }
    ns::Button* checkButton() const { return checkButton_.get(); }
    int warningType() const { return warningType_; }
    int32_t leaderId() const { return leaderId_; }

    // The module's meeting core and three of its sub-interfaces (null
    // without the core).
    IRnxConfMgrAPI* getConfAPI() const;
    IRnxShareAPI* getSharingAPI() const;
    IRnxAudioAPI* getAudioAPI() const;
    IRnxVideoAPI* getVideoAPI() const;

protected:
    std::string windowClassName() const override { return "KXMuteAllWindow"; }

private:
    void showWithWarning(int type, const char* title, const char* message, bool tickAsAllowed);

    ns::Ref<ns::Button> checkButton_;
    int warningType_ = kMuteAllWarningType;
    int32_t leaderId_ = 0;
};
