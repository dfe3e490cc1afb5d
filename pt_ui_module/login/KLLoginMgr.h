#pragma once
// KLLoginMgr: the sign-in window manager, owned by the UI manager (its
// loginMgr). It shows and hides the sign-in window, starts the sign-in the
// core remembers, switches the module to the main window when a sign-in
// finished (createMainWindow) and back at sign-out, and turns the results
// of identity-provider sign-ins into "Noti_AuthSuccessful".
//
// So far: the sign-in window itself (no pages drawn yet), the page it is
// on, the saved own-account sign-in and the provider results. The pages,
// the other sign-in flows and the notices join with the sign-in feature.
// Main thread only.

#include "frame/KLWindowMgr.h"
#include "ns/Value.h"

#include <cstdint>
#include <string>

namespace ns {
class Window;
}
class KLPopupAlertViewController;
class KXDropBoxDeepLink;

inline constexpr char kNoti_AuthSuccessful[] = "Noti_AuthSuccessful";
// Keys of the sign-in result.
inline constexpr char kAuthLoggedKey[] = "logged";
inline constexpr char kAuthTypeKey[] = "type";
inline constexpr char kAuthAccessTokenKey[] = "accessToken";
inline constexpr char kAuthExpiresInKey[] = "expiresIn";
inline constexpr char kAuthFacebookUserIDKey[] = "facebookUserID";
inline constexpr char kAuthGoogleCodeKey[] = "googleCode";
inline constexpr char kAuthRefreshTokenKey[] = "refreshToken";
inline constexpr char kAuthNewTypeKey[] = "newType";
inline constexpr char kAuthSSOTokenKey[] = "ssoToken";
inline constexpr char kAuthErrorKey[] = "error";

class KLLoginMgr : public KLWindowMgr {
public:
    // Sign-in pages.
    static constexpr const char* kLoadingPage = "loading";
    static constexpr const char* kSignInPage = "login";
    static constexpr int kSnsTypeOwnAccount = 100;
    static constexpr const char* kWindowClassName = "KLLoginWindow";

    KLLoginMgr();
    ~KLLoginMgr() override;

    // --- Window ---------------------------------------------------------------

    // The sign-in window, made on first use and hidden until shown.
    void manualLoadWindow() override;
    // The page the window shows; empty before one was chosen.
    const std::string& selectedPage() const { return selectedPage_; }
    // Selects the loading page on the next turn of the main run loop.
    virtual void switchToLoadingTab();
    // Shows the window on the page of the sign-in type, the name filled in.
    virtual void showLoginUIWithSnsType(int snsType, const std::string& userName);
    const std::string& userNameField() const { return userNameField_; }

    // --- Signing in and out ----------------------------------------------------

    // Starts the sign-in of the type the core remembers: the own account
    // with its saved token; any other type opens the sign-in page of that
    // type, whose flow finishes it.
    virtual void performLoginAction();
    // The sign-in window's single-sign-on window controller; null when the
    // sign-in did not open one.
    KLWindowMgr* loginSSOController() const { return loginSSOController_.get(); }
    void setLoginSSOController(ns::Ref<KLWindowMgr> controller) { loginSSOController_ = std::move(controller); }
    // A sign-in finished: the module switches to the main window.
    virtual void createMainWindow();
    // Signs out (to switch account when asked): the module switches back to
    // the sign-in window, on its sign-in page.
    virtual void signOutWithSwichAccount(bool switchAccount);
    // Whether the last sign-out was to switch account.
    bool lastSignOutWasSwitchAccount() const { return lastSignOutSwitchAccount_; }

    // --- Provider results -----------------------------------------------------

    // Each posts "Noti_AuthSuccessful" now, unless the provider failed while
    // a user is signed in.
    virtual void sinkLoginGoogle(const std::string& code, int32_t errorCode, const std::string& errorString);
    virtual void sinkLoginGoogleRefreshToken(const std::string& accessToken, const std::string& refreshToken,
                                             int32_t errorCode, const std::string& errorString);
    virtual void loginFaceBook(const std::string& token, uint32_t expiresIn, int32_t errorCode,
                               const std::string& errorString);
    // Queues the single-sign-on result; an empty token does nothing.
    virtual void sinkLoginSSO(const std::string& token);

    // --- Notices -----------------------------------------------------------------

    // The allowed sign-in domains; nothing while the list is empty (the
    // list arrives with the settings adapter).
    virtual void showRestrictedLoginDomainAlert();
    // The "not authorized" alert, through the alert manager.
    virtual void showWebStartMeetingRestrictedDomainAlert();
    // Asks the user, in the main window, to switch to the deep link's
    // account (a valid e-mail only); confirming keeps the request for after
    // the sign-in and opens the sign-in window with the address filled in.
    virtual void showSwitchAccountAlertWithRequestInfo(const ns::Ref<KXDropBoxDeepLink>& request);
    // The switch-account prompt last made; null before the first.
    KLPopupAlertViewController* popupAlertViewController() const { return popupAlertViewController_.get(); }

    // --- Events routed by the event centre ---------------------------------
    // Hooks of the sign-in flows; the flows themselves join with the sign-in
    // feature, so the base keeps only the flags the sign-out notices read.

    virtual void authSuccessfulWithInfo(const ns::Dict&) {}
    virtual void fbIMReconnecting() {}
    virtual void imLoginFinishedWithResult(int32_t) {}
    virtual void logOutFinished(int32_t) {}
    virtual void webLoginNotification(int32_t) {}
    virtual void IPCWebStartAutoLogin() {}
    virtual void IPCClaimHost(int32_t) {}
    virtual void onGoogleWebAccessFail() {}
    virtual void callStatusChange(int32_t) {}
    virtual void switchToLoginSSOTab() {}
    virtual void showSSOErrorMessage(int32_t) {}
    // The single-sign-on domain typed by the user as an address: blanks
    // trimmed, "https://" added when no scheme is given, trailing slashes
    // dropped.
    virtual std::string makeSSODomain(const std::string& url);
    virtual void updateSSOPostString() {}
    virtual void openSSOUrl(const std::string&) {}
    virtual void openSSOLoginWithBaseUrl(const ns::Value&) {}
    virtual void setLogoutMinutes(int64_t minutes) { logoutMinutes_ = minutes; }
    virtual void setShowE2EInfo(bool show) { showE2EInfo_ = show; }
    virtual void setShowSSOInfo(bool show) { showSSOInfo_ = show; }
    int64_t logoutMinutes() const { return logoutMinutes_; }
    bool showE2EInfo() const { return showE2EInfo_; }
    bool showSSOInfo() const { return showSSOInfo_; }

private:
    // "unable to connect", for a provider that failed without a message.
    static std::string unableToConnectText();
    static bool isUserSignedIn();

    std::string selectedPage_;
    bool lastSignOutSwitchAccount_ = false;
    std::string userNameField_;
    ns::Ref<KLPopupAlertViewController> popupAlertViewController_;
    ns::Ref<KLWindowMgr> loginSSOController_;
    int64_t logoutMinutes_ = 0;
    bool showE2EInfo_ = false;
    bool showSSOInfo_ = false;
};
