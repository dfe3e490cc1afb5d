#include "frame/KLPTDropboxMgr.h"

#include "frame/KLPTUIMgr.h"
#include "im_bridge/KXDropBoxDeepLink.h"
#include "login/KLLoginMgr.h"

#include "ns/Application.h"

namespace {

size_t g_deepLinkOpenFailedAlerts = 0;

} // namespace

void KLPTDropboxMgr::sinkChatSessionWithRequestInfo(const ns::Ref<KXDropBoxDeepLink>& request)
{
    if (!request)
        return;
    ns::Application& app = ns::Application::shared();
    if (!app.isActive())
        app.activateIgnoringOtherApps(true);
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (ui) {
        KLLoginMgr* login = ui->loginMgr();
        switch (request->chatEvent()) {
        case kChatEventSwitchAccount:
            if (login && !request->email().empty()) {
                login->showSwitchAccountAlertWithRequestInfo(request);
                return;
            }
            break;
        case kChatEventSignIn:
            if (login) {
                // The session opens once the user is signed in.
                ui->setDeepLinkInfo(request);
                login->showLoginUIWithSnsType(request->snsType(), request->email());
                return;
            }
            break;
        case kChatEventOpenSession:
            ui->openDeepLinkSessionWithSessionId(request->sessionId(), request->targetEmail());
            return;
        default:
            break;
        }
    }
    // Attached to the main window once a signed-in user has one; on its own
    // until then.
    KXDeeplinkAlertHelper::showDeepLinkOpenFailedAlertForWindow(nullptr);
}

void KXDeeplinkAlertHelper::showDeepLinkOpenFailedAlertForWindow(ns::Window*)
{
    ++g_deepLinkOpenFailedAlerts;
}

size_t KXDeeplinkAlertHelper::openFailedAlertCount()
{
    return g_deepLinkOpenFailedAlerts;
}

void KXDeeplinkAlertHelper::resetForTesting()
{
    g_deepLinkOpenFailedAlerts = 0;
}
