#include "home/KLInviteMgr.h"

#include "frame/PTModuleTrace.h"

#include "ns/Perform.h"
#include "ns/Window.h"

KLInviteMgr::KLInviteMgr()
{
    pttrace::record("new KLInviteMgr");
}

KLInviteMgr::~KLInviteMgr()
{
    ns::cancelPerforms(this);
    pttrace::record("delete KLInviteMgr");
}

void KLInviteMgr::manualLoadWindow()
{
    auto created = ns::make<ns::Window>(ns::Rect(0, 0, 640, 480), ns::WindowStyleMask::Titled |
                                                                      ns::WindowStyleMask::Closable);
    created->setClassName("KLInviteWindow");
    setWindow(created);
}

void KLInviteMgr::showHangoutWindow()
{
    selectedTab_ = kHangoutTab;
    showWindow(nullptr);
}

void KLInviteMgr::switchToCalloutTab()
{
    selectedTab_ = kCalloutTab;
    showWindow(nullptr);
}

void KLInviteMgr::hideFriendsTabView()
{
    pttrace::record("KLInviteMgr.hideFriendsTabView");
    friendsTabShown_ = false;
}

void KLInviteMgr::updateFriendsTabView()
{
    pttrace::record("KLInviteMgr.updateFriendsTabView");
    friendsTabShown_ = true;
}

void KLInviteMgr::cleanUp()
{
    pttrace::record("KLInviteMgr.cleanUp");
    ns::cancelPerforms(this);
    close();
}
