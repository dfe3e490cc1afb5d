#include "main_window/KLPTAlertMgr.h"

#include "frame/KLPTUIMgr.h"

#include "ns/Window.h"

KLPTAlertMgr* KLPTAlertMgr::sharedAlertMgr()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->alertMgr() : nullptr;
}

KLPTAlertMgr::~KLPTAlertMgr()
{
    closeAlert();
}

void KLPTAlertMgr::showAlertWithInfo(const std::string& text)
{
    if (text.empty())
        return;
    closeAlert();
    alert_ = ns::make<ns::Window>(ns::Rect(0, 0, 420, 140), ns::WindowStyleMask::Titled);
    alert_->setClassName("KXAlert");
    alertText_ = text;
    alert_->center();
    alert_->makeKeyAndOrderFront();
}

void KLPTAlertMgr::closeAlert()
{
    if (alert_)
        alert_->orderOut();
    alert_.reset();
    alertText_.clear();
}
