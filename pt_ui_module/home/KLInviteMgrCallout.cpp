// The invite window's Phone and Room System tabs, as far as the window
// itself drives them.
#include "home/KLInviteMgr.h"

#include "KCommonUI/KLButtons.h"
#include "ns/Notification.h"
#include "ns/TabViewItem.h"

void KLInviteMgr::switchToCalloutTab()
{
    showWindow(nullptr);
    // Least form: selects the Room System tab when the meeting has one; its
    // call-out page comes with the room-system invitation.
    if (klTabView_)
        klTabView_->selectTabViewItem(h323TabViewItem_.get());
}

void KLInviteMgr::initOEXCountryFlagButton()
{
    // Least form: the Phone tab has no country button yet.
}

void KLInviteMgr::updateCalloutUIWithStatus(int32_t)
{
    // Least form: the Phone tab shows no call-out status line yet.
}

void KLInviteMgr::updateH323CalloutStatus(int32_t)
{
    // Least form: the Room System tab shows no call-out status line yet.
}

void KLInviteMgr::h323CalloutNodeIdChanged(const ns::Notification&)
{
    // Least form: no room call-out is followed yet (h323userId stays 0).
}

void KLInviteMgr::pairCodeStatusChanged(const ns::Notification&)
{
    // Least form: the Room System tab has no pairing fields yet.
}

void KLInviteMgr::closeMenu()
{
    // Least form: the Room System tab opens no address or device menus yet.
}

void KLInviteMgr::changeRow(const ns::Notification&)
{
    // Least form: only the room device menu's own table would move its
    // selection, and that menu does not exist yet; other tables' selection
    // changes are never this window's business.
}

void KLInviteMgr::updateH323CalloutItems(bool)
{
    // Least form: the room call-out has no entry or calling controls yet.
}

void KLInviteMgr::setupH323TabView()
{
    // Least form: the Room System page is empty until the room-system
    // invitation fills it.
}

void KLInviteMgr::resetInviteByCalloutStatus()
{
    // Least form: no phone call-out status to reset yet.
}

void KLInviteMgr::resetH323CalloutStatus()
{
    // Least form: no room call-out status to reset yet.
}
