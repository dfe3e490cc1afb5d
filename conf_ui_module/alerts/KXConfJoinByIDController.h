#pragma once
// KXConfJoinByIDController: the window that asks for a meeting number to
// join, created by the loader with itself. updateUI empties the number for
// a fresh entry; cleanUp closes the window for good. Joining from it comes
// with the join windows' actions.

#include "ns/Object.h"

#include <string>

namespace ns {
class TextField;
class Window;
}

class KXConfJoinByIDController : public ns::Object {
public:
    ~KXConfJoinByIDController() override;
    // Called right after make: builds the (hidden) window.
    void init();

    void updateUI();
    void showWindow();
    void cleanUp();
    ns::Window* window() const { return window_.get(); }
    // The number as typed.
    std::string meetingNumber() const;
    void setMeetingNumber(const std::string& number);

private:
    ns::Ref<ns::Window> window_;
    ns::Ref<ns::TextField> numberField_;
};
