#include "login/KLLoginMgr.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTDropboxMgr.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXDeeplinkAlertHelper.h"
#include "frame/PTModuleTrace.h"
#include "frame/KXPTSinkEventHandler.h"
#include "im_bridge/KXDropBoxDeepLink.h"
#include "main_window/KLPTAlertMgr.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLPopupAlertViewController.h"

#include "ns/Bundle.h"
#include "ns/Perform.h"
#include "ns/Window.h"

namespace {

constexpr int kLoginMgrSnsTypeSSO = 101;
constexpr char kLoginMgrSSOPage[] = "loginSSO";
constexpr char kLoginMgrUnableToConnectKey[] = "LN_Login_UnableConnect_NewIM_56043";
constexpr char kLoginMgrNotAuthorizedKey[] =
    "You are not authorized to start the meeting using the credentials you signed in with.";

} // namespace

KLLoginMgr::KLLoginMgr()
{
    pttrace::record("new KLLoginMgr");
}

KLLoginMgr::~KLLoginMgr()
{
    ns::cancelPerforms(this);
    close();
    pttrace::record("delete KLLoginMgr");
}

void KLLoginMgr::manualLoadWindow()
{
    auto created = ns::make<ns::Window>(ns::Rect(0, 0, 400, 600), ns::WindowStyleMask::Titled);
    created->setClassName(kWindowClassName);
    setWindow(created);
}

void KLLoginMgr::performLoginAction()
{
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    if (!helper)
        return;
    const int32_t type = helper->GetPTLoginType();
    if (type == KXPTAppHelperAdapter::kLoginTypeKeloapp) {
        // The result arrives as the core's sign-in finished event.
        helper->LoginKeloWithLocalToken();
        return;
    }
    // Without the core there is nothing to sign in with.
    if (type == KXPTAppHelperAdapter::kLoginTypeNoCore)
        return;
    showLoginUIWithSnsType(type, {});
}

void KLLoginMgr::createMainWindow()
{
    pttrace::record("KLLoginMgr.createMainWindow");
    if (KLPTUIMgr* ui = KLPTUIMgr::UIMgr())
        ui->didLogin();
}

void KLLoginMgr::signOutWithSwichAccount(bool switchAccount)
{
    pttrace::record("KLLoginMgr.signOutWithSwichAccount");
    lastSignOutSwitchAccount_ = switchAccount;
    if (KLPTUIMgr* ui = KLPTUIMgr::UIMgr())
        ui->didLogout();
    selectedPage_ = kSignInPage;
}

void KLLoginMgr::switchToLoadingTab()
{
    // On the next turn: a page chosen later in this turn is replaced by the
    // loading page.
    ns::perform(this, "switchToLoadingTabAction", 0, [this] { selectedPage_ = kLoadingPage; });
}

void KLLoginMgr::showLoginUIWithSnsType(int snsType, const std::string& userName)
{
    showWindow();
    selectedPage_ = snsType == kLoginMgrSnsTypeSSO ? kLoginMgrSSOPage : kSignInPage;
    userNameField_ = userName;
}

void KLLoginMgr::sinkLoginGoogle(const std::string& code, int32_t errorCode, const std::string& errorString)
{
    const bool ok = errorCode == 0 && !code.empty();
    if (!ok && isUserSignedIn())
        return;
    ns::Dict result{{kAuthLoggedKey, ok}, {kAuthTypeKey, "google"}, {kAuthNewTypeKey, false}};
    const std::string message = ok ? errorString : unableToConnectText();
    if (!message.empty())
        result[kAuthErrorKey] = message;
    if (ok)
        result[kAuthGoogleCodeKey] = code;
    KXPTSinkEventHandler::notifyInfo(kNoti_AuthSuccessful, result);
}

void KLLoginMgr::sinkLoginGoogleRefreshToken(const std::string& accessToken, const std::string& refreshToken,
                                             int32_t errorCode, const std::string& errorString)
{
    if (errorCode != 0 && isUserSignedIn())
        return;
    const bool complete = errorCode == 0 && !accessToken.empty() && !refreshToken.empty();
    ns::Dict result{{kAuthLoggedKey, errorCode == 0}, {kAuthTypeKey, "google"}, {kAuthNewTypeKey, true}};
    const std::string message = complete ? errorString : unableToConnectText();
    if (!message.empty())
        result[kAuthErrorKey] = message;
    if (complete) {
        result[kAuthAccessTokenKey] = accessToken;
        result[kAuthRefreshTokenKey] = refreshToken;
    }
    KXPTSinkEventHandler::notifyInfo(kNoti_AuthSuccessful, result);
}

void KLLoginMgr::loginFaceBook(const std::string& token, uint32_t expiresIn, int32_t errorCode,
                               const std::string& errorString)
{
    if (errorCode != 0 && isUserSignedIn())
        return;
    const bool complete = errorCode == 0 && !token.empty();
    ns::Dict result{{kAuthLoggedKey, errorCode == 0}, {kAuthTypeKey, "facebook"}};
    const std::string message = complete ? errorString : unableToConnectText();
    if (!message.empty())
        result[kAuthErrorKey] = message;
    if (complete) {
        result[kAuthAccessTokenKey] = token;
        result[kAuthExpiresInKey] = ns::Value(expiresIn);
        // The provider's user id comes from its cookie once the web sign-in
        // window exists; unknown is a single space.
        result[kAuthFacebookUserIDKey] = " ";
    }
    KXPTSinkEventHandler::notifyInfo(kNoti_AuthSuccessful, result);
}

void KLLoginMgr::sinkLoginSSO(const std::string& token)
{
    if (token.empty())
        return;
    KXPTSinkEventHandler::asynNotifyDict(kNoti_AuthSuccessful,
                                         {{kAuthLoggedKey, true}, {kAuthTypeKey, "sso"}, {kAuthSSOTokenKey, token}});
}

void KLLoginMgr::showRestrictedLoginDomainAlert()
{
    // The allowed domains are read from the settings adapter; until it
    // exists the list is empty, and an empty list shows nothing.
}

void KLLoginMgr::showWebStartMeetingRestrictedDomainAlert()
{
    if (KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr())
        alerts->showAlertWithInfo(ns::Bundle::mainBundle()->localizedString(kLoginMgrNotAuthorizedKey));
}

void KLLoginMgr::showSwitchAccountAlertWithRequestInfo(const ns::Ref<KXDropBoxDeepLink>& request)
{
    if (!request)
        return;
    const std::string email = KLPTDropboxMgr::validEmailOfRequest(*request);
    if (email.empty())
        return;
    ns::Ref<KLPopupAlertViewController> alert = KXDeeplinkAlertHelper::createSwitchAccountDialogWithEmail(email);
    if (!alert)
        return;
    popupAlertViewController_ = alert;
    ns::Weak<KLLoginMgr> weakSelf = ns::weakRef(this);
    ns::Weak<KLPopupAlertViewController> weakAlert = alert;
    alert->setActionHandler([weakSelf, weakAlert, request, email](int index) {
        if (index != KLPopupAlertViewController::kConfirmIndex)
            return;
        auto self = weakSelf.lock();
        if (!self)
            return;
        auto protectAlert = weakAlert.lock();
        if (KLPTUIMgr* ui = KLPTUIMgr::UIMgr())
            ui->setDeepLinkInfo(request);
        self->showLoginUIWithSnsType(KLPTDropboxMgr::signInTypeOfRequest(*request), email);
        if (protectAlert)
            protectAlert->dismiss();
    });
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLPTMainWindowMgr* mainWindowMgr = ui ? ui->ptMainWindowMgr() : nullptr;
    if (auto* window = dynamic_cast<KLInvisiblePlainWindow*>(mainWindowMgr ? mainWindowMgr->window() : nullptr))
        window->setAlertView(alert->viewRef());
}

std::string KLLoginMgr::unableToConnectText()
{
    return ns::Bundle::mainBundle()->localizedString(kLoginMgrUnableToConnectKey);
}

bool KLLoginMgr::isUserSignedIn()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui && ui->isLogin();
}
