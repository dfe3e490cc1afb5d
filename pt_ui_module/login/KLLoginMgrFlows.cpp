// The sign-in flows of the sign-in window: which core sign-in runs, how its
// start codes and results turn into pages and messages, the main window
// after success, sign-out, account switching, forced sign-out and
// reconnection.
#include "login/KLLoginMgr.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXFBAuthHelperAdapter.h"
#include "adapters/KXLogUICommandAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXSettingHelperAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "frame/KLPTDropboxMgr.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXDeeplinkAlertHelper.h"
#include "frame/KXLoader.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "frame/PTModuleTrace.h"
#include "im_bridge/KXDropBoxDeepLink.h"
#include "login/KLLoginMutilLineTextField.h"
#include "login/KLSSOWebLoginMgr.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTAlertMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/KXHUDWindowManager.h"
#include "phone/KLSIPCallHelper.h"
#include "schedule/KLAlternateHostHelper.h"
#include "schedule/KLCalendarUtilHelper.h"
#include "updates/KLCheckUpdateManager.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KLSecureTextField.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Format.h"
#include "ns/HTTPCookie.h"
#include "ns/HTTPCookieStorage.h"
#include "ns/Perform.h"
#include "ns/SecureTextField.h"
#include "ns/String.h"
#include "ns/Workspace.h"

#include <algorithm>

namespace {

constexpr char kLoginUnableToConnectKey[] = "LN_Login_UnableConnect_NewIM_56043";
// The cookie in which the provider's sign-in page keeps its user id.
constexpr char kFacebookUserCookieName[] = "c_user";
// Web sign-in codes.
constexpr int32_t kWebLoginSuccess = 0;
constexpr int32_t kWebLoginUpdateRequired = 407;
constexpr int32_t kWebLoginAccountLocked = 1019;
constexpr int32_t kWebLoginTakeSSO = 2011;
constexpr int32_t kWebLoginTakeGoogle = 2012;
constexpr int32_t kWebLoginGoogleDisabled = 2025;
constexpr int32_t kWebLoginFacebookDisabled = 2026;
// Messaging sign-in results.
constexpr int32_t kIMLoginSuccess = 0;
// Handled more strictly than an unlisted failure: imLoginFinishedWithResult reports a refusal even
// while a user is signed in.
constexpr int32_t kIMLoginRefused = 2;
constexpr int32_t kIMLoginSignOut = 3;
// The login-window command recorded when a sign-in finished.
constexpr int32_t kLoginWindowCommandSignedIn = 2;
constexpr double kSettingsAccountDelay = 0.5;
constexpr int kSettingsPageAccount = 5;
// Calendar types handed to the calendar helper.
constexpr int32_t kCalendarNone = 0;
constexpr int32_t kCalendarGoogle = 1;
constexpr int32_t kCalendarOutlook = 2;

// Callers test the returned pointer before use. fbIMReconnecting leans on isUserSignedIn, which
// has already made that test.
KXPTAppHelperAdapter* flowAppHelper()
{
    return KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
}

KXSettingHelperAdapter* flowSettingHelper()
{
    return KXPTAppInterfaceAdapter::sharedSettingHelperInstance();
}

std::string flowLoc(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

// Takes a localization key, not display text; the look-up happens here. Without an alert manager
// nothing is shown and the caller carries on.
void flowShowAlert(const std::string& key)
{
    if (KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr())
        alerts->showAlertWithInfo(flowLoc(key));
}

// Overwrites a secret's bytes before its storage goes back.
void flowWipeSecret(std::string& secret)
{
    // Writing through a volatile pointer keeps the compiler from dropping the zeroes as dead
    // stores, since the string is cleared straight afterwards and its bytes are not read again.
    volatile char* bytes = secret.data();
    for (size_t i = 0; i < secret.size(); ++i)
        bytes[i] = 0;
    // This has to come after the loop: clear sets the length to zero, and the loop takes its bound
    // from size.
    secret.clear();
}

} // namespace

std::string KLLoginMgr::unableToConnectText()
{
    return flowLoc(kLoginUnableToConnectKey);
}

bool KLLoginMgr::isUserSignedIn()
{
    // For the sign-in flows a user is signed in while the core's account may
    // use the web service; the module's own state (KLPTUIMgr::isLogin) is
    // another question.
    KXPTAppHelperAdapter* helper = flowAppHelper();
    // Without a helper the answer is false, so a true result also tells the caller that
    // flowAppHelper gave a usable pointer.
    return helper && helper->canAccessKeloWebservice();
}

// --- Start codes ---------------------------------------------------------------------

void KLLoginMgr::onStartCode(int32_t code, void (KLLoginMgr::*otherwise)())
{
    // Shared tail of the token sign-ins. Two codes have a fixed reaction, 0 to the loading page
    // and 6001 to the restricted-domain notice; what to do with the rest differs by login type and
    // comes in as a member function.
    switch (code) {
    case kStartCodeStarted:
        switchToLoadingTab();
        return;
    case kStartCodeRestrictedDomains:
        showRestrictedLoginDomainAlert();
        return;
    // Code 6005 has no case of its own and lands here too. loginKeloapp therefore tests for it
    // before calling, while loginSSOWithLocalToken lets it go to the single sign-on page.
    default:
        // A null follow-up is allowed for callers that have already dealt with the other codes
        // themselves, as loginFB and loginGoogle do.
        if (otherwise)
            (this->*otherwise)();
    }
}

void KLLoginMgr::emailDisabledRule()
{
    KXSettingHelperAdapter* settings = flowSettingHelper();
    // True when both Google and Facebook are disabled and single sign-on is not, which leaves
    // single sign-on as the one remaining method of the three. If the settings cannot be read this
    // is false and the user gets the notice instead.
    const bool onlySSO = settings && settings->isGoogleLoginDisabled() && settings->isFacebookLoginDisabled() &&
                         !settings->isSSOLoginDisable();
    if (onlySSO) {
        // The user is taken straight to the remaining method: its saved token is tried first, and
        // the single sign-on page opens if that cannot start.
        loginSSOWithLocalToken();
        return;
    }
    showNotAllowEmailAlert();
}

void KLLoginMgr::openProviderPageInBrowser(bool google)
{
    KXFBAuthHelperAdapter* auth = KXPTAppInterfaceAdapter::sharedFBAuthHelperInstance();
    if (!auth)
        return;
    const std::string address = google ? auth->generateGoogleLoginURL() : auth->generateFBLoginURL();
    // No helper or no address ends the attempt quietly and leaves the current page as it is.
    if (address.empty())
        return;
    ns::Workspace::shared().openURL(address);
}

// --- Token sign-ins ----------------------------------------------------------------------

void KLLoginMgr::performLoginAction()
{
    KXPTAppHelperAdapter* helper = flowAppHelper();
    if (!helper)
        return;
    // Chooses by the login type the core has saved, and each branch begins with that type's local
    // token. IPCWebStartAutoLogin and the error page's retry button both come through here.
    switch (helper->GetPTLoginType()) {
    case KXPTAppHelperAdapter::kLoginTypeFacebook:
        loginFB();
        break;
    case KXPTAppHelperAdapter::kLoginTypeGoogle:
        loginGoogle();
        break;
    case KXPTAppHelperAdapter::kLoginTypeBrontel:
        loginBrontel(true);
        break;
    case KXPTAppHelperAdapter::kLoginTypeKeloapp:
        loginKeloapp(true);
        break;
    case KXPTAppHelperAdapter::kLoginTypeSSO:
        loginSSOWithLocalToken();
        break;
    // Other types start nothing. IPCWebStartAutoLogin has put up the login page before calling, so
    // the user can still sign in by hand there.
    default:
        break;
    }
}

void KLLoginMgr::loginFB()
{
    KXPTAppHelperAdapter* helper = flowAppHelper();
    const int32_t code = helper ? helper->LoginFacebookWithLocalToken() : kStartCodeStarted;
    // A code other than 0 and 6001 means the saved token could not start a sign-in, so the user
    // goes through the provider's own page in the browser. Code 6005, for instance, takes this
    // route as well.
    if (code != kStartCodeStarted && code != kStartCodeRestrictedDomains) {
        openProviderPageInBrowser(false);
        return;
    }
    // Only 0 and 6001 get this far, so the default branch of onStartCode cannot be reached and no
    // follow-up is needed.
    onStartCode(code, nullptr);
}

void KLLoginMgr::loginGoogle()
{
    KXPTAppHelperAdapter* helper = flowAppHelper();
    const int32_t code = helper ? helper->LoginGoogleWithLocalToken() : kStartCodeStarted;
    // The same split as in loginFB: 0 and 6001 go on to onStartCode, and the rest open the
    // provider's page.
    if (code != kStartCodeStarted && code != kStartCodeRestrictedDomains) {
        openProviderPageInBrowser(true);
        return;
    }
    onStartCode(code, nullptr);
}

void KLLoginMgr::loginSSOWithLocalToken()
{
    KXPTAppHelperAdapter* helper = flowAppHelper();
    // Unlike the Facebook and Google sign-ins this one has a page inside the window to fall back
    // on, so codes other than 0 and 6001 go there and not to the browser.
    onStartCode(helper ? helper->loginSSOWithLocalToken() : kStartCodeStarted, &KLLoginMgr::switchToLoginSSOTab);
}

void KLLoginMgr::loginKeloapp(bool tryToken)
{
    // Clears the error of an earlier attempt first, so that an old message does not stand beside
    // the new one's result.
    resetLoginErrorState();
    // onLogin passes false: what the user entered in the form must be used, not a token that may
    // belong to an earlier sign-in.
    if (!tryToken) {
        loginKeloappWithoutToken();
        return;
    }
    KXPTAppHelperAdapter* helper = flowAppHelper();
    const int32_t code = helper ? helper->LoginKeloWithLocalToken() : kStartCodeStarted;
    // This test has to precede onStartCode, whose default branch would take 6005 for a token that
    // failed to start and go on to submit the e-mail and password that the policy forbids.
    if (code == kStartCodeEmailDisabled) {
        emailDisabledRule();
        return;
    }
    onStartCode(code, &KLLoginMgr::loginKeloappWithoutToken);
}

void KLLoginMgr::loginKeloappWithoutToken()
{
    resetLoginErrorState();
    // The page's controls are null until the window has been built; this one field stands for the
    // others used below, so the check must stay ahead of them.
    if (!loginUserNameField_)
        return;
    KXPTAppHelperAdapter* helper = flowAppHelper();
    // Blanks around the address are dropped here, in contrast to the password, which goes out
    // untouched.
    const std::string email = ns::str::trimWhitespaceAndNewline(loginUserNameField_->stringValue());
    const bool remember = loginRememberMeField_->state() == 1;
    int32_t code = kStartCodeStarted;
    if (usesSavedPassword_) {
        usesSavedPassword_ = false;
        // The core's saved sign-in first; its password only when the token
        // cannot start, fetched for this call alone and wiped after it.
        code = helper ? helper->LoginKeloWithLocalToken() : kStartCodeStarted;
        // The password is a second attempt for a token that could not start. Codes 6001 and 6005
        // are refusals by policy, which a password would not change, so for them it is not even
        // fetched.
        if (code != kStartCodeStarted && code != kStartCodeRestrictedDomains && code != kStartCodeEmailDisabled &&
            helper) {
            std::string saved = helper->getSavedKeloUserPassword();
            code = email.empty() || saved.empty() ? kStartCodeStarted
                                                  : helper->LoginKeloWithEmail(email, saved, remember);
            // Worked out before the wipe on purpose: flowWipeSecret leaves the string empty, and
            // testing it afterwards would report nothing to send even when the password had just
            // been sent.
            const bool nothingToSend = email.empty() || saved.empty();
            flowWipeSecret(saved);
            if (nothingToSend) {
                // With no address or no saved password there was no call to the core, so the user
                // returns to the form instead of waiting on the loading page.
                switchToLoginTab();
                return;
            }
        }
    } else {
        // Sent exactly as typed: spaces and line ends belong to the password.
        const std::string& password = loginPasswordField_->stringValue();
        // Trimming serves only to detect a blank password. Two spaces count as empty and return
        // the user to the form, while a password with a space at each end passes and keeps both
        // spaces when sent.
        if (email.empty() || ns::str::trimWhitespaceAndNewline(password).empty()) {
            switchToLoginTab();
            return;
        }
        code = helper ? helper->LoginKeloWithEmail(email, password, remember) : kStartCodeStarted;
    }
    // Both ways of signing in, saved password and typed one, meet here, so the policy refusals are
    // handled once for the two of them.
    if (code == kStartCodeEmailDisabled) {
        emailDisabledRule();
        return;
    }
    if (code == kStartCodeRestrictedDomains) {
        showRestrictedLoginDomainAlert();
        return;
    }
    switchToLoadingTab();
}

void KLLoginMgr::loginBrontel(bool tryToken)
{
    if (loginErrorMessage_)
        loginErrorMessage_->setHidden(true);
    KXPTAppHelperAdapter* helper = flowAppHelper();
    // This call answers true for started, where the other token sign-ins answer 0. Its result must
    // not be passed to onStartCode, which would read true as code 1 and false as started.
    if (tryToken && helper && helper->LoginBrontelWithLocalToken()) {
        switchToLoadingTab();
        return;
    }
    switchToLoginTab();
}

void KLLoginMgr::allOverAgain()
{
    KXPTAppHelperAdapter* helper = flowAppHelper();
    if (!helper)
        return;
    // The first matching type wins. Each branch runs the full sign-in, including its fallback to a
    // page or the browser, which the quiet token calls in fbIMReconnecting leave out.
    if (helper->isLoginFacebook())
        loginFB();
    else if (helper->isLoginGoogle())
        loginGoogle();
    else if (helper->isLoginKeloapp())
        loginKeloapp(true);
    else if (helper->isLoginSSO())
        loginSSOWithLocalToken();
    else if (helper->isLoginBrontel())
        loginBrontel(true);
}

void KLLoginMgr::fbIMReconnecting()
{
    // This check also covers the helper pointer used below without a test, because isUserSignedIn
    // is false when there is no helper.
    if (!isUserSignedIn())
        return;
    KXPTAppHelperAdapter* helper = flowAppHelper();
    // The partner's token sign-in answers YES for started, the others 0:
    // both become one "started" before the follow-up is chosen.
    bool started = true;
    // If no type matches, the flag keeps its initial true and nothing more happens. A token
    // sign-in that starts changes no page here, so a reconnection that works does not pull the
    // user away from what is on screen.
    if (helper->isLoginFacebook())
        started = helper->LoginFacebookWithLocalToken() == kStartCodeStarted;
    else if (helper->isLoginGoogle())
        started = helper->LoginGoogleWithLocalToken() == kStartCodeStarted;
    else if (helper->isLoginKeloapp())
        started = helper->LoginKeloWithLocalToken() == kStartCodeStarted;
    else if (helper->isLoginSSO())
        started = helper->loginSSOWithLocalToken() == kStartCodeStarted;
    else if (helper->isLoginBrontel())
        started = helper->LoginBrontelWithLocalToken();
    // The token is tried once more by allOverAgain, this time with visible consequences: the
    // loading page, a notice, a sign-in page or the browser.
    if (!started)
        allOverAgain();
}

// --- Provider results -------------------------------------------------------------------

void KLLoginMgr::sinkLoginGoogle(const std::string& code, int32_t errorCode, const std::string& errorString)
{
    // An error code of 0 is not enough; without an authorisation code there is nothing to sign in
    // with, and the result counts as failed.
    const bool ok = errorCode == 0 && !code.empty();
    // A late or failed provider answer must not disturb a running session: passed on, it would
    // lead authSuccessfulWithInfo to raise the sign-in window and show an error.
    if (!ok && isUserSignedIn())
        return;
    // The false under newType is what later separates this result from the token pair of
    // sinkLoginGoogleRefreshToken; both carry the type google.
    ns::Dict result{{kAuthLoggedKey, ok}, {kAuthTypeKey, "google"}, {kAuthNewTypeKey, false}};
    // On failure the provider's own text is replaced by the general connection message. Error 5
    // with the text denied is posted as logged false with the general message, and without a code.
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
    // Both tokens are needed, since authSuccessfulWithInfo hands them to the core as a pair.
    const bool complete = errorCode == 0 && !accessToken.empty() && !refreshToken.empty();
    // Logged follows the error code alone. With error 0 and an empty refresh token it is true but
    // no tokens are added; authSuccessfulWithInfo then finds haveInput false and does not show the
    // loading page.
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

std::optional<std::string> KLLoginMgr::facebookUserIDFromCookie()
{
    KXFBAuthHelperAdapter* auth = KXPTAppInterfaceAdapter::sharedFBAuthHelperInstance();
    const std::string address = auth ? auth->generateFBLoginURL() : std::string();
    // The cookies are looked up by the sign-in page's address, so without an address there is
    // nothing to search for.
    if (address.empty())
        return std::nullopt;
    std::optional<std::string> userID;
    for (const ns::HTTPCookie& cookie : ns::HTTPCookieStorage::sharedHTTPCookieStorage().cookiesForURL(address)) {
        // There is no break, so a later match overwrites an earlier one.
        if (cookie.name == kFacebookUserCookieName)
            userID = cookie.value;
    }
    return userID;
}

void KLLoginMgr::loginFaceBook(const std::string& token, uint32_t expiresIn, int32_t errorCode,
                               const std::string& errorString)
{
    const std::optional<std::string> userID = facebookUserIDFromCookie();
    if (errorCode != 0 && isUserSignedIn())
        return;
    const bool complete = errorCode == 0 && !token.empty();
    // No newType is set here: authSuccessfulWithInfo tells this result apart by its type alone.
    ns::Dict result{{kAuthLoggedKey, errorCode == 0}, {kAuthTypeKey, "facebook"}};
    const std::string message = complete ? errorString : unableToConnectText();
    if (!message.empty())
        result[kAuthErrorKey] = message;
    // Token, lifetime and user id are added together or not at all, so a reader that finds the
    // token also finds the other two.
    if (complete) {
        result[kAuthAccessTokenKey] = token;
        result[kAuthExpiresInKey] = ns::Value(expiresIn);
        // Unknown (no cookie, or an empty one) is a single space.
        result[kAuthFacebookUserIDKey] = userID && !userID->empty() ? *userID : std::string(" ");
    }
    KXPTSinkEventHandler::notifyInfo(kNoti_AuthSuccessful, result);
}

void KLLoginMgr::sinkLoginSSO(const std::string& token)
{
    if (token.empty())
        return;
    // The company's pages are done: the web sign-in window goes.
    if (ssoWebLoginMgr_)
        ssoWebLoginMgr_->closeWebWindow();
    // The type sso sends the token to loginWithSSOToken once authSuccessfulWithInfo reads the
    // result.
    KXPTSinkEventHandler::asynNotifyDict(kNoti_AuthSuccessful,
                                         {{kAuthLoggedKey, true}, {kAuthTypeKey, "sso"}, {kAuthSSOTokenKey, token}});
}

void KLLoginMgr::authSuccessfulWithInfo(const ns::Dict& info)
{
    // The single sign-on window gives way first and the sign-in window comes up, because every
    // outcome below, page, notice or error, is shown there.
    cleanupSSOLoginWindow();
    showWindow();
    // Looks up a key without adding it. A missing key yields an empty value, so a result without
    // the logged key is treated as a failed sign-in.
    const auto value = [&info](const char* key) {
        const auto found = info.find(key);
        return found == info.end() ? ns::Value() : found->second;
    };
    // Values of the wrong type read as absent or empty.
    if (!value(kAuthLoggedKey).toBool()) {
        // An error that is not text cannot be displayed, so the user is sent back to the login
        // page instead.
        const ns::Value error = value(kAuthErrorKey);
        if (error.isString())
            showErrorMessage(error.toString());
        else
            switchToLoginTab();
        return;
    }
    // The old session has to end before the new credentials reach the core. Done afterwards, the
    // logout inside signOutWithSwichAccount would hit the sign-in that had just been started.
    if (isUserSignedIn())
        signOutWithSwichAccount(false);
    KXPTAppHelperAdapter* helper = flowAppHelper();
    if (!helper)
        return;
    const auto text = [&value](const char* key) {
        const ns::Value v = value(key);
        return v.isString() ? v.toString() : std::string();
    };
    const std::string type = text(kAuthTypeKey);
    // Begins as neither 0 nor 6001, so a branch that forgot to set it would end in the error
    // message and not on the loading page.
    int32_t code = -1;
    bool haveInput = true;
    if (type == "facebook") {
        const ns::Value expires = value(kAuthExpiresInKey);
        // A lifetime that is not a number counts as 0, and the clamp below keeps the cast from
        // wrapping: -5 becomes 0 and 5000000000 becomes 4294967295.
        const int64_t lifetime = expires.isNumber() ? expires.toInt64() : 0;
        code = helper->loginFacebookWithUserID(text(kAuthFacebookUserIDKey), text(kAuthAccessTokenKey),
                                               static_cast<uint32_t>(std::clamp<int64_t>(lifetime, 0, UINT32_MAX)));
    } else if (type == "google" && value(kAuthNewTypeKey).toBool()) {
        // Remembers whether both tokens were there. The core is called either way, and the test
        // after the branches makes sure that a 0 without input is not taken for a started sign-in.
        haveInput = !text(kAuthAccessTokenKey).empty() && !text(kAuthRefreshTokenKey).empty();
        code = helper->LoginGoogleWithAccessToken(text(kAuthAccessTokenKey), text(kAuthRefreshTokenKey));
    } else if (type == "google") {
        haveInput = !text(kAuthGoogleCodeKey).empty();
        code = helper->LoginGoogleWithAuthCode(text(kAuthGoogleCodeKey), false);
    } else if (type == "sso") {
        haveInput = !text(kAuthSSOTokenKey).empty();
        code = helper->loginWithSSOToken(text(kAuthSSOTokenKey));
    } else if (type == "brontel") {
        // A code that does not decode is no code; the core refusing the
        // code is a failed sign-in the user must see.
        const std::optional<std::string> authCode = ns::str::percentDecode(text(kAuthSSOTokenKey));
        // The code travels percent-encoded under the key also used for the single sign-on token;
        // a%2Bb, for example, decodes to a+b. The tests run left to right, so the core is asked
        // only with a decoded code that is not empty.
        if (!authCode || authCode->empty() || !helper->LoginBrontelWithAuthCode(*authCode)) {
            const std::string reason = getLastloginError4Brontel();
            showErrorMessage(reason.empty() ? flowLoc("LN_Incorrect_Email_Or_Password_34670") : reason);
            return;
        }
        // This branch shows its own page and returns because the core answers true or false here,
        // not with a start code the tests below could read.
        switchToLoadingTab();
        return;
    } else {
        return;
    }
    if (code == kStartCodeRestrictedDomains) {
        showRestrictedLoginDomainAlert();
        return;
    }
    // Both parts are needed: a 0 with missing input falls through to the connection error, as does
    // a code other than 0 and 6001.
    if (code == kStartCodeStarted && haveInput) {
        switchToLoadingTab();
        return;
    }
    showErrorMessage(unableToConnectText());
}

// --- Core results -------------------------------------------------------------------------

void KLLoginMgr::webLoginNotification(int32_t code)
{
    // Cases that return leave the calendar type as it was; cases that break go on to refresh it. A
    // new case has to choose between the two deliberately.
    switch (code) {
    case kWebLoginSuccess:
        if (KXLoader* loader = KXLoader::sharedInstance()) {
            if (KLSIPCallHelper* sip = loader->sipCallHelper())
                sip->onKeloLoginFinished();
        }
        break;
    case kWebLoginAccountLocked:
        accountLoginIsLocked();
        return;
    // The core asks for another method here, and calling the button's action gives the same path
    // as a click: alerts closed, saved token first, then the sign-on page.
    case kWebLoginTakeSSO:
        onLoginSSOButton();
        // The single sign-on page's continue action joins with that page.
        return;
    case kWebLoginTakeGoogle:
        onLoginGoogleButton();
        return;
    // The login page is selected before the alert, so the user finds the remaining methods behind
    // it once it is closed.
    case kWebLoginGoogleDisabled:
    case kWebLoginFacebookDisabled:
        switchToLoginTab();
        flowShowAlert("LN_Alert_Diable_GoogleFacebook_Login_19082");
        return;
    case kWebLoginUpdateRequired:
        showUpdateErrorMessage();
        break;
    default:
        break;
    }
    // Reached on success, on a required update and for codes without a case.
    updateCalendarLoginType();
}

void KLLoginMgr::updateCalendarLoginType()
{
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    if (!profile)
        return;
    int32_t type = kCalendarNone;
    // Outlook takes precedence: a profile with access to both calendars gives 2, one with Google
    // alone gives 1. With neither, 0 is still handed on, so a type left by an earlier account does
    // not linger.
    if (profile->keloappCanAccessOutlookCalendar())
        type = kCalendarOutlook;
    else if (profile->keloappCanAccessGoogleCalendar())
        type = kCalendarGoogle;
    KXLoader* loader = KXLoader::sharedInstance();
    if (KLCalendarUtilHelper* calendar = loader ? loader->calendarUtilHelper() : nullptr)
        calendar->setCalendarType(type);
}

void KLLoginMgr::imLoginFinishedWithResult(int32_t result)
{
    switch (result) {
    case kIMLoginSuccess:
        return;
    // This result ends the session outright, as a plain sign-out and not as a switch of account.
    case kIMLoginSignOut:
        signOutWithSwichAccount(false);
        return;
    case kIMLoginRefused:
        imLoginFinishedWithResultOEX(unableToConnectText());
        return;
    // Other failures are reported only while nobody is signed in; during a running session the
    // user is not interrupted.
    default:
        if (!isUserSignedIn())
            showErrorMessage(unableToConnectText());
    }
}

void KLLoginMgr::imLoginFinishedWithResultOEX(const std::string& message)
{
    KXPTAppHelperAdapter* helper = flowAppHelper();
    // Without a helper the type matches neither branch below, so the caller's message is shown on
    // the error page.
    const int32_t type = helper ? helper->GetPTLoginType() : KXPTAppHelperAdapter::kLoginTypeNoCore;
    if (type == KXPTAppHelperAdapter::kLoginTypeKeloapp) {
        // The page goes first, because the error is written on the login page's own line. The
        // message passed in is not used for this type: wrong credentials are named instead, with
        // separate wording for speech.
        switchToLoginTab();
        showLoginErrorState(flowLoc("LN_Incorrect_Email_Or_Password_34670"),
                            {flowLoc("LN_Incorrect_Email_Password_Alert_41410"), flowLoc("LN_Incorrect_Email_Password_41410")});
        return;
    }
    if (type == KXPTAppHelperAdapter::kLoginTypeBrontel) {
        switchToLoginTab();
        const std::string reason = getLastloginError4Brontel();
        // The partner's core error is preferred as the more exact one; a code without a text gives
        // an empty string and falls back to the general credentials message.
        showErrorMessage(reason.empty() ? flowLoc("LN_Incorrect_Email_Or_Password_34670") : reason);
        return;
    }
    showErrorMessage(message);
}

void KLLoginMgr::onGoogleWebAccessFail()
{
    // A failure during a running session is dropped, as in the provider results above.
    if (!isUserSignedIn())
        showErrorMessage(unableToConnectText());
}

// --- Signed in ---------------------------------------------------------------------------

void KLLoginMgr::createMainWindow()
{
    pttrace::record("KLLoginMgr.createMainWindow");
    if (KXLogUICommandAdapter* log = KXPTAppInterfaceAdapter::sharedUICommandInstance())
        log->loginWindow(kLoginWindowCommandSignedIn, "");
    if (KLPTUIMgr* ui = KLPTUIMgr::UIMgr())
        ui->didLogin();
    cleanupSSOLoginWindow();
    // The delayed call below holds the manager weakly, so it neither keeps it alive nor runs on
    // one that has already gone.
    ns::Weak<KLLoginMgr> weak = std::static_pointer_cast<KLLoginMgr>(self());
    // The name is the handle by which signOutWithSwichAccount cancels this call; change it in both
    // places or the cancellation no longer finds it.
    ns::perform(this, "popupSettingsAcountAtFirstTimeLogin", kSettingsAccountDelay, [weak] {
        if (auto strong = weak.lock())
            strong->popupSettingsAcountAtFirstTimeLogin();
    });
}

void KLLoginMgr::popupSettingsAcountAtFirstTimeLogin()
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    if (!util || !util->needsSettingsAccountAutoAppeare())
        return;
    KLPTUIApi::showSettingWithType(kSettingsPageAccount);
    // Marked after the page has been requested, so that a return above leaves the mark unset.
    util->setSettingsAccountAutoAppeared();
}

// --- Signing out --------------------------------------------------------------------------

void KLLoginMgr::signOutWithSwichAccount(bool switchAccount)
{
    pttrace::record("KLLoginMgr.signOutWithSwichAccount");
    lastSignOutSwitchAccount_ = switchAccount;
    // A sign-out within the half second after signing in would otherwise still be followed by the
    // account settings page of a user who has left.
    ns::cancelPerforms(this, "popupSettingsAcountAtFirstTimeLogin");
    if (KLPTUIMgr* ui = KLPTUIMgr::UIMgr())
        ui->didLogout();
    // The addresses this user typed are not offered to whoever signs in next.
    KLAlternateHostHelper::sharedInstance()->clearInputAlternateHostHistory();
    KXPTAppHelperAdapter* helper = flowAppHelper();
    // Read before the logout below, so the name put back into the form does not depend on what the
    // core keeps afterwards.
    const std::string userName = helper ? helper->getSavedKeloUserName() : std::string();
    // The core is told which kind of sign-out this is: 1 for a switch of account, 0 for a plain
    // one.
    if (helper)
        helper->logout(switchAccount ? 1 : 0);
    if (showE2EInfo_) {
        // The caller must have set the minutes through setLogoutMinutes before signing out, as
        // they are formatted into the text here. The flag is cleared straight after, so this
        // reason is given for one sign-out only.
        showLoginErrorState(ns::str::formatv(flowLoc("LN_Signed_Out_Security_Policy_41410"), logoutMinutes_));
        showE2EInfo_ = false;
    } else if (showSSOInfo_) {
        showLoginErrorState(flowLoc("LN_Signed_Out_SSO_41410"));
        showSSOInfo_ = false;
    } else if (loginErrorMessage_) {
        loginErrorMessage_->setStringValue(flowLoc("LN_Incorrect_Email_Or_Password_34670"));
        resetLoginErrorState();
    }
    if (KXHUDWindowManager* hud = KXHUDWindowManager::sharedInstance())
        hud->resetManager();
    // The reason shown above stays through the page switch.
    const bool reasonShown = loginErrorMessage_ && !loginErrorMessage_->isHidden();
    switchToLoginTab();
    // Visibility was sampled before the page switch and is put back after it; a line that was
    // hidden then is not turned on here.
    if (reasonShown)
        setLoginErrorVisible(true);
    // A switch of account offers the saved name with the mask for a saved password. A plain
    // sign-out keeps the name read earlier and leaves the password empty.
    if (switchAccount) {
        setValuesForSwitchAccount();
        updateLoginButtonStatus();
    } else {
        updateLoginUserNameFieldOEX(userName);
    }
    clearLastPTLoignType();
    // Comes last, when both fields hold their final contents.
    updateLoginButtonStatus();
}

void KLLoginMgr::setValuesForSwitchAccount()
{
    KXPTAppHelperAdapter* helper = flowAppHelper();
    if (!loginUserNameField_)
        return;
    loginUserNameField_->setStringValue(helper ? helper->getSavedKeloUserName() : std::string());
    // Only whether a password is saved is kept; the password itself is
    // fetched again by the sign-in that uses it.
    std::string saved = helper ? helper->getSavedKeloUserPassword() : std::string();
    // The flag is taken before the wipe, which empties the string. A saved password gives true and
    // the mask in the field; none gives false and an empty field.
    usesSavedPassword_ = !saved.empty();
    flowWipeSecret(saved);
    // The mask is six characters whatever the real length, so the field does not reveal how long
    // the password is.
    loginPasswordField_->setStringValue(usesSavedPassword_ ? kSavedPasswordMask : "");
}

void KLLoginMgr::updateLoginUserNameFieldOEX(const std::string& userName)
{
    if (!loginUserNameField_)
        return;
    loginUserNameField_->setStringValue(userName);
    loginPasswordField_->setStringValue("");
    // Goes together with emptying the field: loginKeloappWithoutToken looks at this flag before
    // the field, and left true it would sign in with the saved password although the form shows
    // none.
    usesSavedPassword_ = false;
}

void KLLoginMgr::clearLastPTLoignType()
{
    // The forgetting is left to the core, by way of its cancel notice; this manager keeps no login
    // type of its own to reset.
    if (KXPTAppHelperAdapter* helper = flowAppHelper())
        helper->NotifyUserCancelLogin();
}

void KLLoginMgr::logOutFinished(int32_t result)
{
    // The settings window closes for every result, whereas the sign-out notification below goes
    // out for 1 alone.
    KLPTUIApi::closeSetting();
    if (result == 1)
        KXPTSinkEventHandler::notify(kNoti_SignOut, ns::Value(false));
}

void KLLoginMgr::onConnectRetrurn(int32_t result)
{
    pttrace::record("KLLoginMgr.onConnectRetrurn(" + std::to_string(result) + ")");
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLPTMainWindowMgr* main = ui ? ui->ptMainWindowMgr() : nullptr;
    // Runs for success as well as failure, hence ahead of the early return for 0.
    if (KLMainTabsMgr* tabs = main ? main->mainTabsMgr() : nullptr)
        tabs->updateUserButton();
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || result == 0)
        return;
    // Tested before the conflict, so when both hold the user gets the plain sign-out. A non-zero
    // result with neither set changes nothing more.
    if (messenger->isForceSignout()) {
        signOutWithSwichAccount(false);
        flowShowAlert("LN_Need_Sign_In_Again_25027");
        return;
    }
    if (messenger->isStreamConflict()) {
        signOutWithSwichAccount(true);
        flowShowAlert("LN_Signed_From_Another_Device_34670");
    }
}

// --- Requests from outside -------------------------------------------------------------------

void KLLoginMgr::IPCWebStartAutoLogin()
{
    showWindow();
    // Selected first as the page to remain on if the sign-in below does not start;
    // performLoginAction replaces it when there is something to show.
    switchToLoginTab();
    performLoginAction();
}

void KLLoginMgr::IPCClaimHost(int32_t loginType)
{
    showWindow();
    switchToLoginTab();
    // The login type comes from the request here, not from the core's saved type as in
    // performLoginAction.
    switch (loginType) {
    case KXPTAppHelperAdapter::kLoginTypeFacebook:
        loginFB();
        break;
    case KXPTAppHelperAdapter::kLoginTypeGoogle:
        loginGoogle();
        break;
    case KXPTAppHelperAdapter::kLoginTypeBrontel:
        loginBrontel(true);
        break;
    case KXPTAppHelperAdapter::kLoginTypeKeloapp:
        loginKeloapp(true);
        break;
    default:
        break;
    }
}

void KLLoginMgr::showLoginUIWithSnsType(int snsType, const std::string& userName)
{
    ns::Window* win = window();
    // The window is already open and there is no name to fill in, so bringing it forward is
    // enough. Leaving here also spares a signed-in user the sign-out below.
    if (snsType == kSnsTypeOwnAccount && win && win->isVisible() && userName.empty()) {
        switchToLoginTab();
        win->makeKeyAndOrderFront();
        return;
    }
    // Signing in again replaces the current account, so its sign-out is asked for before a method
    // is started.
    if (isUserSignedIn())
        KXPTSinkEventHandler::notify(kNoti_SignOut, ns::Value(false));
    relayoutSpecialLoginButtons();
    KXSettingHelperAdapter* settings = flowSettingHelper();
    // Takes one of the settings' disabled queries and inverts its answer. If the settings are not
    // available the method counts as allowed.
    const auto allowed = [settings](bool (KXSettingHelperAdapter::*disabled)()) {
        return !settings || !(settings->*disabled)();
    };
    // A method that is disabled fails its test, passes the remaining ones by as well, and ends at
    // the plain login page at the bottom.
    if (snsType == KXPTAppHelperAdapter::kLoginTypeFacebook && allowed(&KXSettingHelperAdapter::isFacebookLoginDisabled)) {
        onLognFBButtonClick();
        return;
    }
    if (snsType == KXPTAppHelperAdapter::kLoginTypeGoogle && allowed(&KXSettingHelperAdapter::isGoogleLoginDisabled)) {
        onLoginGoogleButton();
        return;
    }
    if (snsType == kSnsTypeOwnAccount && allowed(&KXSettingHelperAdapter::IsWorkEmailLoginDisabled)) {
        if (!userName.empty() && loginUserNameField_)
            loginUserNameField_->setStringValue(userName);
        switchToLoginTab();
        // Asked for again because the pointer taken at the top may have been null.
        if (ns::Window* shown = window())
            shown->makeKeyAndOrderFront();
        updateLoginButtonStatus();
        return;
    }
    if (snsType == KXPTAppHelperAdapter::kLoginTypeSSO && allowed(&KXSettingHelperAdapter::isSSOLoginDisable)) {
        onLoginSSOButton();
        return;
    }
    if (ns::Window* shown = window())
        shown->makeKeyAndOrderFront();
    switchToLoginTab();
}

void KLLoginMgr::showSwitchAccountAlertWithRequestInfo(const ns::Ref<KXDropBoxDeepLink>& request)
{
    if (!request)
        return;
    const std::string email = KLPTDropboxMgr::validEmailOfRequest(*request);
    // A request without a valid address names no account to switch to, so no alert is offered.
    if (email.empty())
        return;
    ns::Ref<KLPopupAlertViewController> alert = KXDeeplinkAlertHelper::createSwitchAccountDialogWithEmail(email);
    if (!alert)
        return;
    // The manager owns the alert while it is on screen; the handler below holds it only weakly.
    popupAlertViewController_ = alert;
    // The manager owns the alert and the alert owns its handler. Strong captures of either would
    // close a cycle, and neither object would be released.
    ns::Weak<KLLoginMgr> weakSelf = std::static_pointer_cast<KLLoginMgr>(self());
    ns::Weak<KLPopupAlertViewController> weakAlert = alert;
    alert->setActionHandler([weakSelf, weakAlert, request, email](int index) {
        // Only the confirming button acts here.
        if (index != KLPopupAlertViewController::kConfirmIndex)
            return;
        auto strong = weakSelf.lock();
        if (!strong)
            return;
        // Locked before the sign-in starts, since some of its paths call closeAnyAlert. The strong
        // reference keeps the alert valid until the dismissal at the end.
        auto protectAlert = weakAlert.lock();
        // The request is stored before the sign-in begins, so it is already in place when that
        // sign-in completes.
        if (KLPTUIMgr* ui = KLPTUIMgr::UIMgr())
            ui->setDeepLinkInfo(request);
        strong->showLoginUIWithSnsType(KLPTDropboxMgr::signInTypeOfRequest(*request), email);
        if (protectAlert)
            protectAlert->dismiss();
    });
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLPTMainWindowMgr* mainWindowMgr = ui ? ui->ptMainWindowMgr() : nullptr;
    // The cast gives null for a missing window and for one of another class, and then the alert is
    // not attached.
    if (auto* window = dynamic_cast<KLInvisiblePlainWindow*>(mainWindowMgr ? mainWindowMgr->window() : nullptr))
        window->setAlertView(alert->viewRef());
}

// --- Control actions ----------------------------------------------------------------------

void KLLoginMgr::onLogin()
{
    closeAnyAlert();
    // False skips the token attempt and reads the form. A saved password standing in the field is
    // still honoured, because loginKeloappWithoutToken checks for it.
    loginKeloapp(false);
}

void KLLoginMgr::onLognFBButtonClick()
{
    closeAnyAlert();
    loginFB();
}

void KLLoginMgr::onLoginGoogleButton()
{
    closeAnyAlert();
    loginGoogle();
}

void KLLoginMgr::onLoginSSOButton()
{
    closeAnyAlert();
    // Also the way in when the core answers a web sign-in with 2011 and when
    // showLoginUIWithSnsType is asked for single sign-on.
    loginSSOWithLocalToken();
}

void KLLoginMgr::onErrorRetryButton()
{
    // The button's title decides its role, so whoever sets it must use the same localized Update
    // text; with a different title a click would repeat the sign-in instead of checking for an
    // update.
    if (errorRetryButton_ && errorRetryButton_->title() == flowLoc("Update")) {
        if (KLCheckUpdateManager* updates = KLCheckUpdateManager::shareInstance())
            updates->checkUpdate();
        return;
    }
    // Retries with the core's saved login type, not with the page the user last had open.
    performLoginAction();
}
