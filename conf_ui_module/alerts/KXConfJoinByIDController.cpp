/*
 * Builds and drives a small titled window with one text field for a meeting number or personal
 * link name. init has to run first; until then the other methods do nothing or return an empty
 * string. Hiding the window keeps the typed text, so a blank entry needs updateUI before
 * showWindow.
 */
#include "alerts/KXConfJoinByIDController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace {

constexpr double kJoinByIDWidth = 400;
constexpr double kJoinByIDHeight = 160;

} // namespace

KXConfJoinByIDController::~KXConfJoinByIDController()
{
    if (window_)
        window_->orderOut();
}

void KXConfJoinByIDController::init()
{
    window_ = ns::make<ns::Window>(ns::Rect(0, 0, kJoinByIDWidth, kJoinByIDHeight),
                                   ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    window_->setClassName("KXConfJoinByIDWindow");
    // The window is owned by window_, so closing it from the title bar must not release it;
    // showWindow brings the same object back.
    window_->setReleasedWhenClosed(false);
    window_->setTitle(KXBundleHelper::localizedString("Join Meeting"));
    auto label = ns::TextField::labelWithString(KXBundleHelper::localizedString("Meeting ID or Personal Link Name"));
    label->setFrame(ns::Rect(20, 100, kJoinByIDWidth - 40, 24));
    numberField_ = ns::TextField::textFieldWithString("");
    numberField_->setFrame(ns::Rect(20, 66, kJoinByIDWidth - 40, 24));
    window_->contentView()->addSubview(label);
    window_->contentView()->addSubview(numberField_);
}

void KXConfJoinByIDController::updateUI()
{
    if (numberField_)
        numberField_->setStringValue("");
}

void KXConfJoinByIDController::showWindow()
{
    if (!window_)
        return;
    window_->center();
    window_->makeKeyAndOrderFront();
}

void KXConfJoinByIDController::cleanUp()
{
    // Only hides the window; the object and the typed number stay until the controller is
    // destroyed.
    if (window_)
        window_->orderOut();
}

std::string KXConfJoinByIDController::meetingNumber() const
{
    return numberField_ ? numberField_->stringValue() : std::string();
}

void KXConfJoinByIDController::setMeetingNumber(const std::string& number)
{
    if (numberField_)
        numberField_->setStringValue(number);
}
