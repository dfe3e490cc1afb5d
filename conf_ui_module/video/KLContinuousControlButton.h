#pragma once
// KLContinuousControlButton: a button that acts for as long as it is held.
// Mouse-down sends its action with actionType 0 (start), then every 330 ms
// while held with 1 (continue), and mouse-up sends it once more with 2
// (stop); a hold always ends with a stop. It shows its pressed image for
// as long as it is held. Owned by its superview, which calls cleanUp before
// dropping it. Main thread only.

#include "controls/KLComImageButton.h"

namespace ns {
class Timer;
}

class KLContinuousControlButton : public KLComImageButton {
public:
    enum ActionType : int32_t { Start = 0, Continue = 1, Stop = 2 };

    using KLComImageButton::KLComImageButton;
    ~KLContinuousControlButton() override;

    int32_t actionType() const { return actionType_; }
    bool isPressing() const { return pressing_; }

    void mouseDown(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;
    // Ends a hold in progress with a stop; nothing otherwise.
    void stopAction();
    // Each sets actionType and sends the action with the button as sender.
    void onActionStart();
    void onActionContinue();
    void onActionStop();
    void cleanUp();

private:
    void startControllerTimer();
    void stopControllerTimer();
    void resendTargetAction();

    int32_t actionType_ = Start;
    bool pressing_ = false;
    ns::Ref<ns::Timer> timer_;
};
