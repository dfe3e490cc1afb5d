/*
 * Builds a small titled window with a fixed waiting message and a topic line, and shows or hides
 * it on demand. Until init has run, the null checks turn the other methods into no-ops and topic
 * returns an empty string. Hiding only orders the window out, so the same window and labels serve
 * the next showWindow.
 */
#include "alerts/KLJBHWindowController.h"

#include "frame/helpers/KXConfHelper.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace {

constexpr double kJBHWindowWidth = 420;
constexpr double kJBHWindowHeight = 160;

} // namespace

KLJBHWindowController::~KLJBHWindowController()
{
    if (window_)
        window_->orderOut();
}

void KLJBHWindowController::init()
{
    window_ = ns::make<ns::Window>(ns::Rect(0, 0, kJBHWindowWidth, kJBHWindowHeight),
                                   ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable);
    window_->setClassName("KLJBHWindow");
    // The controller keeps its reference and may show the window again, so the title bar's close
    // button must not release it.
    window_->setReleasedWhenClosed(false);
    window_->setTitle(KXBundleHelper::localizedString("Waiting for Host"));
    messageLabel_ =
        ns::TextField::labelWithString(KXBundleHelper::localizedString("Please wait for the host to start this meeting."));
    messageLabel_->setFrame(ns::Rect(20, 90, kJBHWindowWidth - 40, 24));
    // Stays blank until updateUI fills it.
    topicLabel_ = ns::TextField::labelWithString("");
    topicLabel_->setFrame(ns::Rect(20, 50, kJBHWindowWidth - 40, 24));
    window_->contentView()->addSubview(messageLabel_);
    window_->contentView()->addSubview(topicLabel_);
}

void KLJBHWindowController::updateUI()
{
    if (topicLabel_)
        topicLabel_->setStringValue(KXConfHelper::sharedConfHelper()->getMeetingTopic());
}

void KLJBHWindowController::showWindow()
{
    if (window_)
        window_->makeKeyAndOrderFront();
}

void KLJBHWindowController::close()
{
    if (window_)
        window_->orderOut();
}

std::string KLJBHWindowController::topic() const
{
    return topicLabel_ ? topicLabel_->stringValue() : std::string();
}
