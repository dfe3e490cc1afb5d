#include "video/KLVideoPreviewWindowController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Window.h"

namespace {

constexpr const char* kPreviewTitle = "LN_Video_Priview_Window_Title_95786";

} // namespace

KLVideoPreviewWindowController::~KLVideoPreviewWindowController()
{
    if (window_)
        window_->orderOut();
}

void KLVideoPreviewWindowController::init()
{
    window_ = ns::make<ns::Window>(ns::Rect(0, 0, kContentWidth, kContentHeight),
                                   ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable |
                                       ns::WindowStyleMask::NonactivatingPanel);
    window_->setClassName("KLVideoPreviewWindow");
    window_->setReleasedWhenClosed(false);
    window_->setTitle(KXBundleHelper::localizedString(kPreviewTitle));
}

void KLVideoPreviewWindowController::showWindow()
{
    if (window_)
        window_->makeKeyAndOrderFront();
}

void KLVideoPreviewWindowController::close()
{
    if (window_)
        window_->orderOut();
}
