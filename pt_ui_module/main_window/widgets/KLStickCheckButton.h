#pragma once
// KLStickCheckButton: a wrapping check box (KLWarpButtonCell) that pins a
// small view, such as an unread badge, over a placeholder run of its title
// (targetSubstring) after every layout and frame change, and reads the
// pinned view's text in place of the placeholder to VoiceOver. The pinned
// view is added to the button's superview. Main thread only.

#include "KCommonUI/KLCheckButton.h"

#include <functional>
#include <string>

class KLWarpButtonCell;

class KLStickCheckButton : public KLCheckButton {
public:
    explicit KLStickCheckButton(ns::Rect frame = {});

    ns::View* stuckView() const { return stuckView_.get(); }
    void setStuckView(ns::Ref<ns::View> view) { stuckView_ = std::move(view); }
    const std::string& targetSubstring() const { return targetSubstring_; }
    void setTargetSubstring(std::string text) { targetSubstring_ = std::move(text); }

    // The owner may take key presses first (the block answers true to take one).
    void setInterceptKeyDownBlock(std::function<bool(ns::Event& event)> block) { interceptKeyDownBlock_ = std::move(block); }
    void keyDown(ns::Event& event) override;

    void layout() override;
    void setFrame(ns::Rect frame) override;
    // Centres the pinned view over the placeholder and updates the
    // accessibility description; nothing without a superview, a pinned view
    // or a placeholder.
    void updateStuckView();

    // The size a wrapping check box with that title needs inside
    // (0, 0, width, height): its title's right edge + 16 by its height.
    static ns::Size getCellSizeWithTitle(const std::string& title, double width, double height);

    // The pinned view's text: its title, else its string value, else its
    // string; empty when it shows none.
    static std::string textOfView(const ns::View* view);

private:
    ns::Ref<ns::View> stuckView_;
    std::string targetSubstring_;
    std::function<bool(ns::Event& event)> interceptKeyDownBlock_;
};
