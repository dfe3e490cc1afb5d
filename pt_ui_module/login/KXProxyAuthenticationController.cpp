#include "login/KXProxyAuthenticationController.h"

#include "ns/SecureTextField.h"
#include "ns/TextField.h"
#include "ns/Window.h"

void KXProxyAuthenticationController::manualLoadWindow()
{
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 420, 220), ns::WindowStyleMask::Titled);
    window->setClassName(kWindowClassName);
    window->setReleasedWhenClosed(false);
    ns::View* content = window->contentView();
    auto proxy = ns::TextField::labelWithString("");
    proxy->setFrame(ns::Rect(20, 180, 380, 20));
    content->addSubview(proxy);
    auto description = ns::TextField::wrappingLabelWithString("");
    description->setFrame(ns::Rect(20, 130, 380, 44));
    content->addSubview(description);
    auto user = ns::make<ns::TextField>(ns::Rect(20, 90, 380, 24));
    user->setIdentifier("userName");
    content->addSubview(user);
    auto password = ns::make<ns::SecureTextField>(ns::Rect(20, 56, 380, 24));
    password->setIdentifier("password");
    content->addSubview(password);
    proxyField_ = proxy.get();
    descriptionField_ = description.get();
    setWindow(window);
}

void KXProxyAuthenticationController::showAuthentication(const std::string& host, uint64_t port,
                                                         const std::string& description)
{
    proxyText_ = host + ":" + std::to_string(port);
    descriptionText_ = description;
    showWindow();
    if (proxyField_)
        proxyField_->setStringValue(proxyText_);
    if (descriptionField_)
        descriptionField_->setStringValue(descriptionText_);
}

void KXProxyAuthenticationController::cleanup()
{
    close();
}
