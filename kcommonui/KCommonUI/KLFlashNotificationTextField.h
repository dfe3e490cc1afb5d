#pragma once
// KLFlashNotificationTextField: a one-message line that flashes: `flash`
// shows it and hides it again once its display time has passed (a new
// flash restarts the time). Owned by its superview as any view; main
// thread only.

#include "ns/TextField.h"

class KLFlashNotificationTextField : public ns::TextField {
public:
    static constexpr double kDefaultDisplayTime = 3;

    explicit KLFlashNotificationTextField(ns::Rect frame = {});
    ~KLFlashNotificationTextField() override;

    double displayTime() const { return displayTime_; }
    void setDisplayTime(double seconds) { displayTime_ = seconds; }
    // Shows the line now and hides it after the display time.
    void flash();
    // Hides the line now and forgets a pending hide.
    void stopFlash();
    std::string className() const override { return "KLFlashNotificationTextField"; }

private:
    double displayTime_ = kDefaultDisplayTime;
};
