#pragma once
// KLIsTypingView: the line along the foot of a one-to-one chat's message
// list that says the other person is typing ("Ann Lee is typing..."). The
// list names the person, shows it on a typing event and hides it a while
// after the last one. Owned by the list's view; main thread only.

#include "ns/View.h"

#include <string>

namespace ns {
class TextField;
}

class KLIsTypingView : public ns::View {
public:
    static constexpr double kHeight = 16;
    static constexpr double kTextLeft = 16;
    static constexpr const char* kTypingKey = "LN_%@_Is_Typing_NewIM";

    explicit KLIsTypingView(ns::Rect frame = {}) : ns::View(frame) {}
    // Builds the text line; call once after make.
    void viewWillLoad();

    const std::string& name() const { return name_; }
    // The person who is typing; the text follows.
    void setName(const std::string& name);
    ns::TextField* textField() const { return text_.get(); }

    std::string className() const override { return "KLIsTypingView"; }

private:
    std::string name_;
    ns::Ref<ns::TextField> text_;
};
