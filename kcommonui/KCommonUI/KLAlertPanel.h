#pragma once
// KLAlertPanel: a free-standing alert panel whose buttons run closures: an
// optional icon, a message, an informative text and buttons laid out from
// the right edge (layout direction 1) or from the left (0), first added
// outermost. Escape runs the escape action. Actions decide whether to
// close; closeFlag records that one asked to. layoutPanel builds the
// content again from what was set; cleanUp closes it and drops the actions.

#include "ns/Window.h"

#include <functional>
#include <string>
#include <vector>

namespace ns {
class Button;
class Image;
}

class KLAlertPanel : public ns::Panel {
public:
    using Action = std::function<void(KLAlertPanel* panel)>;
    static constexpr double kWidth = 420;

    KLAlertPanel();

    void setImageIcon(ns::Ref<ns::Image> image) { icon_ = std::move(image); }
    ns::Image* imageIcon() const { return icon_.get(); }
    void setMessageText(std::string text) { message_ = std::move(text); }
    const std::string& messageText() const { return message_; }
    void setInformativeText(std::string text) { informative_ = std::move(text); }
    const std::string& informativeText() const { return informative_; }
    void addButton(std::string title, bool isDefault, int layoutDirection, Action action);
    void setEscapeAction(Action action) { escapeAction_ = std::move(action); }

    // Builds the content view from the texts and buttons.
    void layoutPanel();
    // Puts the panel's centre at the point.
    void setFrameCenter(ns::Point center);
    bool canBecomeKeyWindow() const override { return true; }

    bool closeFlag() const { return closeFlag_; }
    void setCloseFlag(bool flag) { closeFlag_ = flag; }
    // The button with that title in the laid-out panel; null when none.
    ns::Button* buttonWithTitle(const std::string& title) const;
    void cleanUp();

private:
    struct Entry {
        std::string title;
        bool isDefault = false;
        int layoutDirection = 1;
        Action action;
    };
    void run(const Action& action);

    ns::Ref<ns::Image> icon_;
    std::string message_;
    std::string informative_;
    std::vector<Entry> buttons_;
    Action escapeAction_;
    bool closeFlag_ = false;
};
