#include "main_window/KLPTMainWindowMgr.h"

#include "ns/Window.h"

KLPTMainWindowMgr::KLPTMainWindowMgr() = default;

KLPTMainWindowMgr::~KLPTMainWindowMgr() = default;

void KLPTMainWindowMgr::manualLoadWindow()
{
    using namespace ns::WindowStyleMask;
    auto created = ns::make<ns::Window>(ns::Rect{{0, 0}, {1024, 640}}, Titled | Closable | Miniaturizable | Resizable);
    created->setClassName(kWindowClassName);
    setWindow(created);
}
