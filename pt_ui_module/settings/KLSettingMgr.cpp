#include "settings/KLSettingMgr.h"

#include "frame/PTModuleTrace.h"

#include "ns/Window.h"

KLSettingMgr::KLSettingMgr()
{
    pttrace::record("new KLSettingMgr");
}

KLSettingMgr::~KLSettingMgr()
{
    pttrace::record("delete KLSettingMgr");
}

void KLSettingMgr::manualLoadWindow()
{
    auto created = ns::make<ns::Window>(ns::Rect(0, 0, 720, 560), ns::WindowStyleMask::Titled |
                                                                      ns::WindowStyleMask::Closable);
    created->setClassName("KLSettingWindow");
    setWindow(created);
}

void KLSettingMgr::close()
{
    pttrace::record("KLSettingMgr.close");
    KLWindowMgr::close();
}

void KLSettingMgr::showSettingWithIdentifier(const std::string& identifier)
{
    selectedIdentifier_ = identifier;
    showWindow();
}
