#include "main_window/KLNormalInfoWindowController.h"

#include "frame/PTModuleTrace.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "ns/Perform.h"
#include "ns/Window.h"

KLNormalInfoWindowController::KLNormalInfoWindowController()
{
    pttrace::record("new KLNormalInfoWindowController");
}

KLNormalInfoWindowController::~KLNormalInfoWindowController()
{
    ns::cancelPerforms(this);
    if (window_)
        window_->orderOut();
    pttrace::record("delete KLNormalInfoWindowController");
}

bool KLNormalInfoWindowController::show(const std::string& text)
{
    if (text.empty())
        return false;
    if (!window_) {
        window_ = ns::make<ns::Window>(ns::Rect(0, 0, 400, 150), ns::WindowStyleMask::Titled);
        window_->setClassName("KLNormalInfoWindow");
    }
    infoText_ = text;
    window_->setTitle(text);
    window_->center();
    window_->makeKeyAndOrderFront();
    return true;
}

void KLNormalInfoWindowController::showInfoDialogWithString(const std::string& text)
{
    show(text);
}

void KLNormalInfoWindowController::showInfoDialogWithAutoCloseWithString(const std::string& text)
{
    if (!show(text))
        return;
    const double delay = KLProductBuildMgr::isBuildForSorrel() ? kAutoCloseDelaySorrel : kAutoCloseDelay;
    ns::perform(this, "onClose:", delay, [this] { cleanup(); });
}

void KLNormalInfoWindowController::cleanup()
{
    pttrace::record("KLNormalInfoWindowController.cleanup");
    ns::cancelPerforms(this);
    if (window_)
        window_->orderOut();
}
