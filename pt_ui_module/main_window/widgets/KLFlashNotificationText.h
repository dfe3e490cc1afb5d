#pragma once
// KLFlashNotificationText: a text field drawn as a small yellow note that
// hides itself elapsedSeconds (3 by default) after it was last shown; a
// new show restarts the time. Owned by its superview; main thread only.

#include "ns/TextField.h"

namespace ns {
class Timer;
}

class KLFlashNotificationText : public ns::TextField {
public:
    static constexpr float kDefaultElapsedSeconds = 3.0f;

    explicit KLFlashNotificationText(ns::Rect frame = {});
    ~KLFlashNotificationText() override;

    float elapsedSeconds() const { return elapsedSeconds_; }
    void setElapsedSeconds(float seconds) { elapsedSeconds_ = seconds; }

    // Shows the field and (re)starts the hide timer.
    void showInfoText();
    // The timer's action: hides the field.
    void onTimer(ns::Timer* timer);
    void destroyTimer();
    void cleanup() { destroyTimer(); }
    bool hasPendingHide() const { return static_cast<bool>(timer_); }

    // A yellow note with a darker border and the text centred.
    void drawRect(ns::Rect dirtyRect) override;

private:
    float elapsedSeconds_ = kDefaultElapsedSeconds;
    ns::Ref<ns::Timer> timer_;
};
