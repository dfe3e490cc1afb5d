/*
 * Builds a fixed-size window with a name prompt and shows it centred on request. init must run
 * before showWindow, which otherwise does nothing, and the destructor takes the window off the
 * screen.
 */
#include "alerts/KXConfJoinByWebController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace {

constexpr double kJoinByWebWidth = 360;
constexpr double kJoinByWebHeight = 180;

} // namespace

KXConfJoinByWebController::~KXConfJoinByWebController()
{
    if (window_)
        window_->orderOut();
}

void KXConfJoinByWebController::init()
{
    window_ = ns::make<ns::Window>(ns::Rect(0, 0, kJoinByWebWidth, kJoinByWebHeight),
                                   ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    window_->setClassName("KXConfJoinByWebWindow");
    // Keeps the object alive when the user closes the window, so it can be shown again.
    window_->setReleasedWhenClosed(false);
    window_->setTitle(KXBundleHelper::localizedString("Join a Meeting"));
    auto label = ns::TextField::labelWithString(KXBundleHelper::localizedString("Your Name"));
    label->setFrame(ns::Rect(20, 110, kJoinByWebWidth - 40, 24));
    // Held only by the content view after this function; the class keeps no pointer to read the
    // name back.
    auto name = ns::TextField::textFieldWithString("");
    name->setFrame(ns::Rect(20, 76, kJoinByWebWidth - 40, 24));
    window_->contentView()->addSubview(label);
    window_->contentView()->addSubview(name);
}

void KXConfJoinByWebController::showWindow()
{
    if (!window_)
        return;
    window_->center();
    window_->makeKeyAndOrderFront();
}
