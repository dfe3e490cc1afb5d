#pragma once
// FeedBackWindowController: the after-meeting feedback window, made by the
// loader on first use. It carries a text from the meeting process.
//
// So far a plain window with its text; the reasons and sending join with
// the feedback feature.

#include "ns/Object.h"

#include <string>

namespace ns {
class Window;
}

class FeedBackWindowController : public ns::Object {
public:
    FeedBackWindowController();
    ~FeedBackWindowController() override;

    ns::Window* window() const { return window_.get(); }
    void setFeedbackString(std::string text) { feedbackString_ = std::move(text); }
    const std::string& feedbackString() const { return feedbackString_; }
    // Clears the reason check boxes.
    void resetCheckBoxes() {}
    void showWindow();
    void close();

private:
    ns::Ref<ns::Window> window_;
    std::string feedbackString_;
};
