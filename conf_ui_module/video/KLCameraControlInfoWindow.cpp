/*
 * Shows the messages of far-end camera control in two ways. A request for my camera opens a small
 * window with two buttons, while the progress of my own requests, and the end of someone's control
 * over my camera, appear as tips through the action delegate. showReceivedControlUI stores the
 * type and user that the button handlers later read to tell the delegate whom to approve or
 * decline. initWithActionDelegate must come first, and cleanup cuts the ties to the delegate and
 * the buttons.
 */
#include "video/KLCameraControlInfoWindow.h"

#include "StringExtensions.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "video/KLRemoteCameraControlActionProtocol.h"
#include "video/KXConfVideoActiveFrameViewController.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/Format.h"
#include "ns/TextField.h"
#include "ns/Window.h"

namespace {

// These strings are keys for localizedString, and the "%@" in the localised text takes the name:
// for "Ann", the second reads "Ann requested to control your camera" in English.
constexpr const char* kCamInfoWaiting = "Waiting for %@ to approve your request";
constexpr const char* kCamInfoRequested = "%@ requested to control your camera";
constexpr const char* kCamInfoApproved = "Request approved. You can now control %@'s camera.";
constexpr const char* kCamInfoDeclined = "%@ declined your request of camera control";
constexpr const char* kCamInfoGaveUp = "%@ no longer controls your camera";
constexpr const char* kCamInfoApprove = "LN_Approve_37969";
constexpr const char* kCamInfoDecline = "LN_Decline_37969";

std::string camInfoUserName(uint32_t userId)
{
    return KXConfHelper::sharedConfHelper()->getUserNameByID(int(userId));
}

std::string camInfoText(const char* key, const std::string& name)
{
    return ns::str::formatv(KXBundleHelper::localizedString(key), name);
}

} // namespace

KLCameraControlInfoWindow::~KLCameraControlInfoWindow()
{
    if (window_)
        window_->orderOut();
}

void KLCameraControlInfoWindow::initWithActionDelegate(KLRemoteCameraControlActionProtocol* delegate)
{
    // A plain pointer that does not keep the delegate alive, so the owner must call cleanup before
    // the delegate goes away.
    actionDelegate_ = delegate;
    window_ = ns::make<ns::Window>(ns::Rect(0, 0, 360, 120), ns::WindowStyleMask::Titled);
    window_->setClassName("KLCameraControlInfoWindow");
    // window_ holds the reference, so closing must not release the window as well.
    window_->setReleasedWhenClosed(false);
    window_->setLevel(KLUtil::getFloatingWindowLevel());
    ns::View* content = window_->contentView();
    infoContent_ = ns::TextField::wrappingLabelWithString("");
    infoContent_->setFrame(ns::Rect(20, 56, 320, 44));
    infoContent_->setIdentifier("infoContent");
    // The handlers capture a plain this, which is why cleanup replaces them with empty ones.
    confirmButton_ = ns::Button::buttonWithTitle(KXBundleHelper::localizedString(kCamInfoApprove),
                                                 [this](ns::Object*) { onConfirmedButtonClicked(); });
    confirmButton_->setFrame(ns::Rect(240, 14, 100, 28));
    confirmButton_->setIdentifier("confirmButton");
    // Return presses this button while the window is key, which showReceivedControlUI makes it.
    confirmButton_->setKeyEquivalent("\r");
    cancelButton_ = ns::Button::buttonWithTitle(KXBundleHelper::localizedString(kCamInfoDecline),
                                                [this](ns::Object*) { onCanceledButtonClicked(); });
    cancelButton_->setFrame(ns::Rect(130, 14, 100, 28));
    cancelButton_->setIdentifier("cancelButton");
    if (content) {
        content->addSubview(infoContent_);
        content->addSubview(confirmButton_);
        content->addSubview(cancelButton_);
    }
}

void KLCameraControlInfoWindow::cleanup()
{
    // Cleared before the window closes, so anything that closing sets off can no longer reach the
    // delegate.
    actionDelegate_ = nullptr;
    userID_ = 0;
    if (confirmButton_)
        confirmButton_->setActionHandler({});
    if (cancelButton_)
        cancelButton_->setActionHandler({});
    if (window_)
        window_->close();
}

// --- Showing -----------------------------------------------------------------------------

void KLCameraControlInfoWindow::showRequestControlUI(uint32_t userId)
{
    userID_ = userId;
    // The request is sent first, then the waiting tip appears. Neither step uses the window.
    if (actionDelegate_)
        actionDelegate_->onActionRequestControl(userId);
    showTip(kCamInfoWaiting, userId, kNameLength);
}

void KLCameraControlInfoWindow::showReceivedControlUI(uint32_t userId)
{
    if (!window_)
        return;
    infoType_ = kInfoTypeReceived;
    userID_ = userId;
    // The full name goes in here because the label wraps; the tips shorten it instead.
    infoContent_->setStringValue(camInfoText(kCamInfoRequested, camInfoUserName(userId)));
    confirmButton_->setTitle(KXBundleHelper::localizedString(kCamInfoApprove));
    cancelButton_->setTitle(KXBundleHelper::localizedString(kCamInfoDecline));
    confirmButton_->setHidden(false);
    cancelButton_->setHidden(false);
    window_->center();
    window_->makeKeyAndOrderFront();
}

void KLCameraControlInfoWindow::showRequestApprovedUI(uint32_t userId)
{
    showTip(kCamInfoApproved, userId, kApprovedNameLength);
}

void KLCameraControlInfoWindow::showRequestDeclinedUI(uint32_t userId)
{
    showTip(kCamInfoDeclined, userId, kNameLength);
}

void KLCameraControlInfoWindow::showControlGaveupUI(uint32_t userId)
{
    showTip(kCamInfoGaveUp, userId, kNameLength);
}

void KLCameraControlInfoWindow::showTip(const std::string& format, uint32_t userId, int nameLength)
{
    userID_ = userId;
    // Cuts the name to the given length for the one-line tip. If shortening yields no value, the
    // tip is shown with an empty name.
    const std::string name = ext::formatByEllipsis(camInfoUserName(userId), nameLength).value_or(std::string());
    // The format argument is still a key at this point; camInfoText localises it and fills in the
    // name.
    if (actionDelegate_)
        actionDelegate_->showCameraControlTip(camInfoText(format.c_str(), name));
}

// --- Buttons -----------------------------------------------------------------------------

void KLCameraControlInfoWindow::onConfirmedButtonClicked()
{
    // The delegate and video calls could drop the last reference to this window object, and
    // window_ is still needed afterwards.
    auto protect = ns::protect(this);
    if (infoType_ == kInfoTypeReceived) {
        if (actionDelegate_)
            actionDelegate_->onActionApproveControl(userID_);
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        if (auto active = ns::protect(registry ? registry->getActiveVideoMgr() : nullptr))
            active->updateRemoteCameraController();
    }
    if (window_)
        window_->orderOut();
}

void KLCameraControlInfoWindow::onCanceledButtonClicked()
{
    auto protect = ns::protect(this);
    // Only a received request is answered with a decline; for any other type the button just hides
    // the window.
    if (infoType_ == kInfoTypeReceived && actionDelegate_)
        actionDelegate_->onActionDeclineControl(userID_);
    if (window_)
        window_->orderOut();
}
