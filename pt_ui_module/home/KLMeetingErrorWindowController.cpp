#include "home/KLMeetingErrorWindowController.h"

#include "frame/KXCVPTUIHelper.h"

#include "ns/TextField.h"
#include "ns/Window.h"

void KLMeetingErrorWindowController::manualLoadWindow()
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 420, 160), ns::WindowStyleMask::Titled |
                                                                     ns::WindowStyleMask::Closable);
    window->setClassName(kWindowClassName);
    window->setReleasedWhenClosed(false);
    auto text = ns::TextField::wrappingLabelWithString("");
    text->setFrame(ns::Rect(20, 50, 380, 90));
    window->contentView()->addSubview(text);
    textField_ = text.get();
    setWindow(window);
}

void KLMeetingErrorWindowController::showWithErrorCode(int32_t code, int32_t maxCount, int32_t errNo,
                                                       const std::string& webURL)
{
    errorText_ = KXCVPTUIHelper::getInfoFromErrorCode(code, maxCount, errNo);
    webURL_ = webURL;
    showWindow();
    if (textField_)
        textField_->setStringValue(errorText_);
}

void KLMeetingErrorWindowController::cleanUp()
{
    close();
    errorText_.clear();
    webURL_.clear();
    leaveReason_.reset();
}
