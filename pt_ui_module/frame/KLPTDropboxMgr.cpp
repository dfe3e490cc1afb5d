/*
 * Routes a parsed deep-link request to the chat, the sign-in window or the account-switch prompt.
 * sinkChatSessionWithRequestInfo brings the app forward, lets isServableRequest vet the event and
 * ids, then chooses by event. A case that hands the request over returns at once; a failed check
 * or a break leads to the single failure notice at the end.
 */
#include "frame/KLPTDropboxMgr.h"

#include "frame/KLPTUIMgr.h"
#include "frame/KXDeeplinkAlertHelper.h"
#include "im_bridge/KXDropBoxDeepLink.h"
#include "login/KLLoginMgr.h"

#include "KCommonUI/KLUtil.h"
#include "ns/Application.h"
#include "ns/String.h"

#include <algorithm>
#include <array>

namespace {

// The sign-in pages a link may ask for: Facebook, Google, the partner
// account, the own account and single sign-on.
constexpr std::array<int32_t, 5> kDropboxKnownSignInTypes = {0, 2, 96, KLLoginMgr::kSnsTypeOwnAccount, 101};

bool dropboxUsableId(const std::string& id)
{
    // Length is counted in UTF-16 units, so a character outside the basic plane counts as two: 128
    // of them just fit the limit of 256.
    return !id.empty() && ns::str::utf16Length(id) <= KLPTDropboxMgr::kMaxIdLength;
}

} // namespace

bool KLPTDropboxMgr::isServableRequest(const KXDropBoxDeepLink& request)
{
    const int32_t event = request.chatEvent();
    if (event != kChatEventOpenSession && event != kChatEventSignIn && event != kChatEventSwitchAccount)
        return false;
    return dropboxUsableId(request.sessionId()) && dropboxUsableId(request.uid());
}

int32_t KLPTDropboxMgr::signInTypeOfRequest(const KXDropBoxDeepLink& request)
{
    const int32_t type = request.snsType();
    const bool known =
        std::find(kDropboxKnownSignInTypes.begin(), kDropboxKnownSignInTypes.end(), type) != kDropboxKnownSignInTypes.end();
    // Type 2 is listed and returned as it is; an unlisted 5 would give the own-account type.
    return known ? type : KLLoginMgr::kSnsTypeOwnAccount;
}

std::string KLPTDropboxMgr::validEmailOfRequest(const KXDropBoxDeepLink& request)
{
    return KLUtil::isValidEmail(request.email()) ? request.email() : std::string();
}

void KLPTDropboxMgr::sinkChatSessionWithRequestInfo(const ns::Ref<KXDropBoxDeepLink>& request)
{
    if (!request)
        return;
    ns::Application& app = ns::Application::shared();
    if (!app.isActive())
        app.activateIgnoringOtherApps(true);
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (ui && isServableRequest(*request)) {
        KLLoginMgr* login = ui->loginMgr();
        switch (request->chatEvent()) {
        case kChatEventSwitchAccount:
            // The prompt names the account and its confirm fills it in, so
            // only a valid address may reach it.
            if (login && !validEmailOfRequest(*request).empty()) {
                login->showSwitchAccountAlertWithRequestInfo(request);
                return;
            }
            break;
        case kChatEventSignIn:
            if (login) {
                // The session opens once the user is signed in.
                ui->setDeepLinkInfo(request);
                // An invalid e-mail arrives here as an empty string and sign-in still goes ahead,
                // whereas the switch case above refuses it.
                login->showLoginUIWithSnsType(signInTypeOfRequest(*request), validEmailOfRequest(*request));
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
    // The notice gets a window only when the user is signed in; otherwise, or without a UI
    // manager, it gets null.
    KXDeeplinkAlertHelper::showDeepLinkOpenFailedAlertForWindow(ui && ui->isLogin() ? ui->responsibleWindow()
                                                                                    : nullptr);
}
