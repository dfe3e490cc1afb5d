#pragma once
// KLJoinMeetingWindowController: the join window shown before the meeting is
// ready, owned by the loader. One window, one view at a time: loading, the
// meeting's details (with the passcode and its error), name and passcode,
// name, passcode, or phone verification (with its error). Showing a view
// replaces the one before; close orders the window out; cleanUp closes it
// for good.

#include "ns/Object.h"

#include <string>

namespace ns {
class TextField;
class Window;
}

class KLJoinMeetingWindowController : public ns::Object {
public:
    enum class View {
        None,
        Loading,
        MeetingInfo,
        NameAndPassword,
        Name,
        Password,
        VerifyPhone,
    };

    ~KLJoinMeetingWindowController() override;
    // Called right after make: builds the (hidden) window.
    void init();

    // --- Views ----------------------------------------------------------------------

    void showLoadingView();
    // The meeting's details; with a passcode needed, its field, and the
    // error when the passcode given was wrong.
    void showJoinMeetingInfoView(bool needPassword, bool passwordValid);
    void showNameAndPasswordView();
    void showNameView();
    void showPasswordView();
    void showVerifyPhoneView();
    // A fresh count of verification attempts.
    void resetVerifyCount() { verifyCount_ = 0; }
    // The verification error of the type (123 to 129); other types show none.
    void showVerifyErrorWithType(int type);

    // --- Window ------------------------------------------------------------------------

    void showWindow();
    void close();
    void cleanUp();
    ns::Window* window() const { return window_.get(); }

    // --- What the user sees -------------------------------------------------------------

    View currentView() const { return view_; }
    // The view's text, and the error line ("" when none).
    std::string message() const;
    std::string errorText() const;
    int verifyCount() const { return verifyCount_; }

private:
    void show(View view, const std::string& text);
    void setError(const std::string& text);

    ns::Ref<ns::Window> window_;
    ns::Ref<ns::TextField> messageLabel_;
    ns::Ref<ns::TextField> errorLabel_;
    View view_ = View::None;
    int verifyCount_ = 0;
};
