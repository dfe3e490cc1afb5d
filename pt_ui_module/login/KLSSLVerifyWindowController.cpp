#include "login/KLSSLVerifyWindowController.h"

#include "frame/PTModuleTrace.h"

KLSSLVerifyWindowController::KLSSLVerifyWindowController()
{
    pttrace::record("new KLSSLVerifyWindowController");
}

KLSSLVerifyWindowController::~KLSSLVerifyWindowController()
{
    pttrace::record("delete KLSSLVerifyWindowController");
}

void KLSSLVerifyWindowController::cleanUp()
{
    pttrace::record("KLSSLVerifyWindowController.cleanUp");
}
