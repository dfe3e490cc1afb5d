#pragma once
// KLLeaveBOWindowController: the window a participant inside a breakout
// room sees when asking to leave (leave command, close box, headset): return
// to the main session, leave the whole meeting, or cancel. For the
// participant who controls the rooms the leave-meeting button opens a menu
// instead: keep the meeting running for the others, or end it for all.
// Created once by the alert manager (its leaveBOAlert), refreshed with
// updateUI before every showing and reused; the alert manager calls cleanUp
// before releasing it. Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <string>

namespace ns {
class Button;
class Menu;
class TextField;
class View;
class Window;
}

class KLLeaveBOWindowController : public ns::Object {
public:
    static constexpr const char* kTitle = "Leave Breakout Room";
    static constexpr const char* kMessage = "Do you want to leave this Breakout Room and return to the main session?";
    static constexpr const char* kNoReturnMessage =
        "LN_KELO-62295_Do you want to leave this Breakout Room? If you leave, you cannot return to the main meeting.";
    // Tags of the leave menu's items.
    static constexpr int64_t kKeepMeetingRunningTag = 29;
    static constexpr int64_t kEndMeetingForAllTag = 34;
    static constexpr double kBottomBandHeight = 50;
    static constexpr double kLeaveButtonHeight = 25;

    ~KLLeaveBOWindowController() override;

    // Called right after make: builds the window with its texts and buttons,
    // ordered out.
    void init();
    // Prepares one showing for the local user's role: the floating level,
    // the leave-meeting button's arrow for the rooms' controller, the text
    // without a way back when returning is not allowed; then the sizes.
    void updateUI();
    // Places the window centred on the meeting window (or its screen) and
    // shows it in front at the pop-up level.
    void showWindow();
    void close();
    // Clears the buttons' actions and closes the window.
    void cleanUp();

    // --- The buttons ----------------------------------------------------------------

    // "Return to Main Session": the room is left, the window closes.
    void onOKButtonClicked();
    void onCancelButtonClicked();
    // "Leave Meeting": the meeting is left (the window closes), or for the
    // rooms' controller the leave menu opens.
    void onLeaveMeetingButtonClicked();
    // A leave menu item: 29 leaves the meeting, 34 ends it for all; the
    // window closes whatever the tag.
    void onMenuAction(int64_t tag);
    ns::Ref<ns::Menu> getLeaveMenu();
    bool isLeaveMeetingShowing() const { return isLeaveMenuShowing_; }

    // --- What it shows --------------------------------------------------------------

    ns::Window* window() const { return window_.get(); }
    ns::TextField* contentTextField() const { return contentTextField_.get(); }
    ns::Button* okButton() const { return okButton_.get(); }
    ns::Button* cancelButton() const { return cancelButton_.get(); }
    ns::Button* leaveMeetingButton() const { return leaveMeetingButton_.get(); }
    ns::View* buttonContainer() const { return buttonContainer_.get(); }

private:
    void resetContentSizeToFit();
    void resetButtonSizeToFit();
    double getLeaveButtonWidth() const;

    ns::Ref<ns::Window> window_;
    ns::Ref<ns::TextField> contentTextField_;
    ns::Ref<ns::Button> okButton_;
    ns::Ref<ns::Button> cancelButton_;
    ns::Ref<ns::Button> leaveMeetingButton_;
    ns::Ref<ns::View> buttonContainer_;
    bool isLeaveMenuShowing_ = false;
};
