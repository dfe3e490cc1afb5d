#pragma once
// KLPopupTipWindow: a small borderless window that shows one line of text
// (its title) centred, used to confirm an action such as a copy. It is
// attached to the window it confirms as a child window by its owner, which
// keeps it and places it. Main thread only.

#include "ns/Window.h"

namespace ns {
class TextField;
}

class KLPopupTipWindow : public ns::Window {
public:
    explicit KLPopupTipWindow(ns::Rect frame);
    ~KLPopupTipWindow() override;

    // The text shown; the window's title is the same text.
    void setTipText(const std::string& text);
    const std::string& tipText() const;
    ns::TextField* label() const { return label_.get(); }

private:
    ns::Ref<ns::TextField> label_;
};
