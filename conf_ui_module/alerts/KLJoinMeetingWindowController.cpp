/*
 * Runs one join window whose message and error labels are rewritten for each step of joining. The
 * view methods go through show, which records the view, sets the message and clears the error, so
 * an error has to be set after the view it belongs to. Choosing a view does not bring the window
 * up; showWindow does that separately. The labels exist only after init, but the current view and
 * the verification count are kept even without them.
 */
#include "alerts/KLJoinMeetingWindowController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace {

constexpr double kJoinWindowWidth = 360;
constexpr double kJoinWindowHeight = 200;

struct VerifyError {
    int type;
    const char* key;
};

// Types 125 and 126 share one text. A type without a row here leaves the error line as it was.
constexpr VerifyError kVerifyErrors[] = {
    {123, "LN_Verify_Error_Identify_Code_109148"}, {124, "LN_Verify_Error_Expired_109148"},
    {125, "LN_Verify_Error_Send_Failed_109148"},   {126, "LN_Verify_Error_Send_Failed_109148"},
    {127, "LN_Verify_Error_Invalid_Number_109148"}, {128, "LN_Verify_Error_Already_Bound_109148"},
    {129, "LN_Verify_Error_Too_Frequent_109148"},
};

std::string joinText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

} // namespace

KLJoinMeetingWindowController::~KLJoinMeetingWindowController()
{
    if (window_)
        window_->orderOut();
}

void KLJoinMeetingWindowController::init()
{
    window_ = ns::make<ns::Window>(ns::Rect(0, 0, kJoinWindowWidth, kJoinWindowHeight),
                                   ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    window_->setClassName("KLJoinMeetingWindow");
    window_->setReleasedWhenClosed(false);
    window_->setTitle(joinText("Join Meeting"));
    messageLabel_ = ns::TextField::labelWithString("");
    messageLabel_->setFrame(ns::Rect(20, 120, kJoinWindowWidth - 40, 24));
    errorLabel_ = ns::TextField::labelWithString("");
    errorLabel_->setFrame(ns::Rect(20, 80, kJoinWindowWidth - 40, 24));
    // Hidden while it has no text; setError keeps the two in step.
    errorLabel_->setHidden(true);
    window_->contentView()->addSubview(messageLabel_);
    window_->contentView()->addSubview(errorLabel_);
}

void KLJoinMeetingWindowController::show(View view, const std::string& message)
{
    view_ = view;
    if (messageLabel_)
        messageLabel_->setStringValue(message);
    setError("");
}

void KLJoinMeetingWindowController::setError(const std::string& error)
{
    if (!errorLabel_)
        return;
    errorLabel_->setStringValue(error);
    errorLabel_->setHidden(error.empty());
}

void KLJoinMeetingWindowController::showLoadingView()
{
    show(View::Loading, joinText("Connecting..."));
}

void KLJoinMeetingWindowController::showJoinMeetingInfoView(bool needPassword, bool passwordValid)
{
    show(View::MeetingInfo, needPassword ? joinText("Please enter the meeting passcode") : joinText("Join Meeting"));
    // Must come after show, which clears the error line. A wrong passcode counts only when one is
    // needed: (true, false) shows the error, (false, false) does not.
    if (needPassword && !passwordValid)
        setError(joinText("Incorrect meeting passcode"));
}

void KLJoinMeetingWindowController::showNameAndPasswordView()
{
    show(View::NameAndPassword, joinText("Please enter your name and the meeting passcode"));
}

void KLJoinMeetingWindowController::showNameView()
{
    show(View::Name, joinText("Please enter your name"));
}

void KLJoinMeetingWindowController::showPasswordView()
{
    show(View::Password, joinText("Please enter the meeting passcode"));
}

void KLJoinMeetingWindowController::showVerifyPhoneView()
{
    show(View::VerifyPhone, joinText("Verify your phone number"));
}

// Puts the error on whatever view is current, without switching to VerifyPhone. Only a type found
// in the table counts as an attempt: 124 adds one and shows its text, 130 changes nothing.
void KLJoinMeetingWindowController::showVerifyErrorWithType(int type)
{
    for (const VerifyError& error : kVerifyErrors) {
        if (error.type == type) {
            ++verifyCount_;
            setError(joinText(error.key));
            return;
        }
    }
}

void KLJoinMeetingWindowController::showWindow()
{
    if (!window_)
        return;
    // Centred only when coming up from hidden, so a visible window stays where the user moved it.
    if (!window_->isVisible())
        window_->center();
    window_->makeKeyAndOrderFront();
}

void KLJoinMeetingWindowController::close()
{
    if (window_)
        window_->orderOut();
}

void KLJoinMeetingWindowController::cleanUp()
{
    close();
    // The window, its texts and verifyCount_ are kept; only the current view is forgotten.
    view_ = View::None;
}

std::string KLJoinMeetingWindowController::message() const
{
    return messageLabel_ ? messageLabel_->stringValue() : std::string();
}

std::string KLJoinMeetingWindowController::errorText() const
{
    return errorLabel_ && !errorLabel_->isHidden() ? errorLabel_->stringValue() : std::string();
}
