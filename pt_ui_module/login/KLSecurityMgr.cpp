#include "login/KLSecurityMgr.h"

void KLSecurityMgr::showSecurityCertAlertWithEvent(const CertificateEvent_s* event)
{
    keepEvent(event, false);
}

void KLSecurityMgr::showSecurityCertBlockAlertWithWithEvent(const CertificateEvent_s* event)
{
    keepEvent(event, true);
}

void KLSecurityMgr::keepEvent(const CertificateEvent_s* event, bool blocking)
{
    // The core's record lives only for the callback.
    if (!event)
        return;
    pendingEvent_ = *event;
    blocking_ = blocking;
}
