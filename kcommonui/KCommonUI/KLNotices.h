#pragma once
// Short-lived notices of the framework:
// - KLToast: a one-line message (type 0 normal, 2 error) shown in a small
//   borderless child window centred near the bottom of a parent window.
//   An auto-disappearing toast fades out `duration` seconds after it was
//   shown (a delayed call on the main run loop) and then closes. A timing
//   toast instead asks a block for its text when shown and every minute
//   after, and carries an action button and a close button until closed.
// - KLToastCoordinator: the toasts of one window (held weakly); shows what
//   is added, finds toasts by identifier, and forgets each when it closes.
// - KLTooltipMgr: the one tooltip window of the application; shows a text
//   at a screen point or under a view, and closes on request or after a
//   scheduled delay.
// Main thread only.

#include "ns/Object.h"
#include "ns/Window.h"

#include <functional>
#include <string>
#include <vector>

class KLToast : public ns::Object {
public:
    enum Type : int { Normal = 0, Error = 2 };
    static constexpr double kDefaultDuration = 2.0;
    static constexpr double kFadeDuration = 0.25;

    // The timing block: gets the toast, a flag it sets to restart the count
    // and the minutes since the toast was shown (or last restarted); answers
    // the text.
    using InformationTiming = std::function<std::string(KLToast* toast, bool* restart, double minutes)>;
    using ToastAction = std::function<void(KLToast* toast)>;
    static constexpr double kTimingInterval = 60;

    KLToast(int type, std::string information);
    ~KLToast() override;
    static ns::Ref<KLToast> toastWithType(int type, std::string information);
    // A toast whose text comes from timing; it does not disappear by itself.
    static ns::Ref<KLToast> timingToastWithType(int type, InformationTiming timing);
    // A toast with a fixed text that fades out by itself.
    static ns::Ref<KLToast> temporaryToastWithType(int type, std::string information);

    int type() const { return type_; }
    const std::string& information() const { return information_; }
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    bool autoDisappear() const { return autoDisappear_; }
    void setAutoDisappear(bool on) { autoDisappear_ = on; }
    double duration() const { return duration_; }
    // Non-positive durations fall back to the default.
    void setDuration(double seconds);

    // Shows the toast over `parent` (nothing without one, or when shown).
    void showInWindow(ns::Window* parent);
    // Fades out and closes; the closed handler runs when it is gone.
    void dismiss();
    // Closes at once without fading.
    void close();
    bool isShowing() const { return static_cast<bool>(window_); }
    bool isTiming() const { return static_cast<bool>(timing_); }

    // --- Timing toasts --------------------------------------------------------
    // What the owner keeps on the toast (the shown contact is available).
    bool state() const { return state_; }
    void setState(bool state) { state_ = state; }
    // The action button's title.
    const std::string& actionName() const { return actionName_; }
    void setActionName(std::string name) { actionName_ = std::move(name); }
    // The action and close buttons; the close button also closes the toast
    // (after its action ran).
    void setAction(ToastAction action) { action_ = std::move(action); }
    void setCloseAction(ToastAction action) { closeAction_ = std::move(action); }
    // Shows the current text and action name again.
    void refresh();
    // A plain toast with a click action takes clicks: a click on it calls
    // the action (set before the toast is shown).
    void setClickAction(ToastAction action) { clickAction_ = std::move(action); }
    bool hasClickAction() const { return static_cast<bool>(clickAction_); }
    void performClick();
    // Presses the buttons as a click does.
    void performAction();
    void performClose();
    ns::Window* window() const { return window_.get(); }
    void setClosedHandler(std::function<void(KLToast*)> handler) { closed_ = std::move(handler); }

private:
    void buildWindow();
    void askTiming();
    void scheduleTick();

    int type_;
    std::string information_;
    InformationTiming timing_;
    ToastAction action_;
    ToastAction closeAction_;
    ToastAction clickAction_;
    std::string actionName_;
    bool state_ = false;
    double timingStart_ = 0;
    std::string identifier_;
    bool autoDisappear_ = true;
    double duration_ = kDefaultDuration;
    ns::Ref<ns::Window> window_;
    ns::Weak<ns::Window> parent_;
    std::function<void(KLToast*)> closed_;
};

class KLToastCoordinator : public ns::Object {
public:
    KLToastCoordinator() = default;
    ~KLToastCoordinator() override;
    void initWithWindow(ns::Window* window);
    ns::Window* window() const;

    // Shows the toast in the window and keeps it until it closes.
    void addToast(ns::Ref<KLToast> toast);
    // Shows a toast of this window again with its current text and action.
    void updateExistToast(KLToast* toast);
    // The first shown toast with that identifier; null when none.
    ns::Ref<KLToast> fetchToastWithIdentifier(const std::string& identifier) const;
    // Closes the toast at once and forgets it.
    void removeToast(KLToast* toast);
    const std::vector<ns::Ref<KLToast>>& toasts() const { return toasts_; }
    // Puts every shown toast back at the bottom centre of the window, after
    // the window changed size.
    void relayout();
    // relayout, for a window that has just become visible again.
    void relayoutIfNeededWhenWindowBecomeShowing();

private:
    void forget(KLToast* toast);

    ns::Weak<ns::Window> window_;
    std::vector<ns::Ref<KLToast>> toasts_;
};

class KLTooltipMgr : public ns::Object {
public:
    static constexpr double kCloseDelay = 2.0;

    static KLTooltipMgr& sharedMgr();

    // Shows `text` with the window's top-left corner at `location` (screen
    // coordinates); empty text closes the tooltip instead.
    void showTooltipWithString(const std::string& text, ns::Point location);
    // Shows `text` just below `view` (nothing when it is in no window).
    void showTooltipForView(ns::View* view, const std::string& text);
    // Closes the tooltip kCloseDelay seconds from now (a later call moves it).
    void scheduleToCloseToolTip();
    void closeToolTip();

    bool isShowing() const;
    // Whether the tooltip is up and shows exactly `text` (the owner that
    // showed it may close it; others leave it alone).
    bool isTooltipShowingWith(const std::string& text) const { return isShowing() && text_ == text; }
    const std::string& currentString() const { return text_; }
    ns::Window* tooltipWindow() const { return window_.get(); }

private:
    ns::Ref<ns::Window> window_;
    std::string text_;
};

// Posted on the default centre, with the tip window as the object, when the
// user clicks a tip window: whoever showed that tip closes it.
inline constexpr const char kKeloShouldCloseTipWindowNotification[] = "kKeloShouldCloseTipWindowNotification";
