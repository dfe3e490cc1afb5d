#pragma once
// KLCloseAudioWithoutJoinWindowController: the sheet asking whether to go on
// without audio, shown on the join-audio window when someone who has not
// joined audio closes it while its warning is armed. "Join Audio" ends the
// sheet and leaves the join-audio window in front; "Continue" closes both.
// Made once by the alert manager and reused, each showing with its own
// parent. Main thread only.

#include "alerts/KXConfirmWindowController.h"

namespace ns {
class TextField;
class Window;
}

class KLCloseAudioWithoutJoinWindowController : public KXConfirmWindowController {
public:
    static constexpr const char* kTitle = "No Audio";
    static constexpr const char* kMessage =
        "You won't be able to hear other participants in the meeting, nor will they hear you.";
    static constexpr const char* kQuestion = "Do you want to continue without audio?";
    static constexpr const char* kJoinAudio = "Join Audio";
    static constexpr const char* kContinue = "Continue";

    ~KLCloseAudioWithoutJoinWindowController() override;

    // The texts, the question line and, except in the maker's own edition, the partner logo.
    void windowDidLoad() override;
    // The parent the sheet is attached to (not owned).
    void setParentWindow(ns::Window* parent);
    ns::Window* parentWindow() const { return parentWindow_.lock().get(); }
    // Without a parent an ordinary window; with one, a sheet on it.
    void showWindowWithParentWindow(ns::Window* parent);
    // Join Audio: the sheet ends and goes; the parent stays.
    void onOKButtonClicked() override;
    // Continue: the sheet ends and the parent closes without asking again.
    void onCancelButtonClicked() override;
    // Ends a running sheet and forgets the parent, then the confirmation's clean-up.
    void cleanUp() override;

    ns::TextField* informTextField() const { return informTextField_.get(); }

protected:
    ns::Size contentSize() const override { return ns::Size(440, 150); }
    std::string windowClassName() const override { return "KLCloseAudioWithoutJoinWindow"; }

private:
    // The sheet's end: nothing to do, each button acts itself.
    void sheetDidEnded() {}
    void endSheetOnParent();

    ns::Ref<ns::TextField> informTextField_;
    ns::Weak<ns::Window> parentWindow_;
};
