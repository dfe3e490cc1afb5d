#pragma once
// KLShareScreenMgr: the share-screen dialog, in which the user types the
// sharing key a room shows or a meeting ID to send the screen straight to a
// room system. It formats the input while it is typed ("######" for a key,
// "###-###-####" and its longer forms for an ID), tells the two apart, and
// asks the core to start the share; a loading page stands while the core
// works, and errors come back as a line under the input, spoken after a
// pause. Its view is the alert view of the UI manager's responsible window.
// The direct-share manager owns the one dialog and drives its pages from
// the core's direct-share status; the dialog starts a share only by Join
// and stops one only by its cancel actions. Main thread only.

#include "frame/KLViewMgr.h"

#include "ns/TextField.h"

#include <optional>
#include <string>

namespace ns {
class Button;
class ProgressIndicator;
class TextView;
} // namespace ns
class KLShareScreenMeettingIdTextField;

// Allowed characters of the input's formats.
inline constexpr char kShareScreenDigits[] = "1234567890";
inline constexpr char kShareScreenLettersAndDigits[] =
    "1234567890qwertyuiopasdfghjklzxcvbnmQWERTYUIOPASDFGHJKLZXCVBNM";

class KLShareScreenMgr : public KLViewMgr, public ns::TextFieldDelegate {
public:
    static constexpr double kSpeakErrorDelay = 5.0;
    static constexpr double kPlaceholderFontSize = 22;

    KLShareScreenMgr();
    ~KLShareScreenMgr() override;

    // --- Pages, driven by the direct-share manager -------------------------------------
    // Puts the dialog up as the responsible window's alert view.
    void show();
    // The loading page (the dialog comes up first when it is not on screen),
    // or away with it.
    void showLoading(bool show);
    // The key page with the input focused, or away with it.
    void showLogin(bool show);
    // The key page with the error line; a pending spoken error is replaced
    // by one 5 s later. Nothing hides the line.
    void showError(const std::optional<std::string>& error);
    // Asks for a new sharing key: the input is emptied and says so.
    void showInputNewKey();
    // Takes the dialog off its window.
    void dismiss();
    void clearMeetingNumber();
    // Whether the last Join sent a meeting ID rather than a sharing key.
    bool isJoinMeeting() const { return isJoinMeeting_; }

    // --- User actions ----------------------------------------------------------------------
    void onJoin();
    void onCancel();
    void onCancelLoading();
    // Reformats the input by what it holds and enables Join; hides the error.
    void textFieldValueChanged();

    // --- Views ---------------------------------------------------------------------------------
    ns::View* loadingView() const { return loadingView_.get(); }
    ns::View* loginView() const { return loginView_.get(); }
    ns::ProgressIndicator* indicator() const { return indicator_.get(); }
    KLShareScreenMeettingIdTextField* txtInput() const { return txtInput_.get(); }
    ns::Button* joinButton() const { return joinButton_.get(); }
    ns::TextField* errorTextField() const { return errorTextField_.get(); }
    bool hadShowLogin() const { return hadShowLogin_; }

    bool controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* textView,
                                            const std::string& selector) override;

    void cleanUp() override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void setupView();
    void viewDidAppear();
    void viewWillDisappear();
    void delaySpeakError();
    void resetPlaceholder();
    bool isShowing();

    ns::Ref<ns::View> loadingView_;
    ns::Ref<ns::View> loginView_;
    ns::Ref<ns::ProgressIndicator> indicator_;
    ns::Ref<KLShareScreenMeettingIdTextField> txtInput_;
    ns::Ref<ns::Button> joinButton_;
    ns::Ref<ns::Button> cancelButton_;
    ns::Ref<ns::Button> cancelLoadingButton_;
    ns::Ref<ns::TextField> errorTextField_;
    bool isJoinMeeting_ = false;
    bool hadShowLogin_ = false;
    bool observing_ = false;
};
