#pragma once
// KLLoginMgr: the sign-in window manager, owned by the UI manager (its
// loginMgr). It shows and hides the sign-in window and turns the results of
// identity-provider sign-ins into "Noti_AuthSuccessful".
//
// So far: the sign-in window itself (no pages drawn yet), the page it is
// on, and the provider results. The pages, the sign-in flows and the
// notices join with the sign-in feature. Main thread only.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <string>

namespace ns {
class Window;
}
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

class KLLoginMgr : public ns::Object {
public:
    // Sign-in pages.
    static constexpr const char* kLoadingPage = "loading";
    static constexpr int kSnsTypeOwnAccount = 100;

    KLLoginMgr();
    ~KLLoginMgr() override;

    // --- Window ---------------------------------------------------------------

    // The sign-in window (made on first use; hidden until shown).
    virtual ns::Window* window();
    virtual void showWindow();
    virtual void close();
    // The page the window shows; empty before one was chosen.
    const std::string& selectedPage() const { return selectedPage_; }
    // Selects the loading page on the next turn of the main run loop.
    virtual void switchToLoadingTab();
    // Shows the window on the page of the sign-in type, the name filled in.
    virtual void showLoginUIWithSnsType(int snsType, const std::string& userName);
    const std::string& userNameField() const { return userNameField_; }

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
    // Asks the user to switch to the deep link's account (non-empty e-mail
    // only); the prompt waits in pendingSwitchAccountRequest() until the main
    // window can show it.
    virtual void showSwitchAccountAlertWithRequestInfo(const ns::Ref<KXDropBoxDeepLink>& request);
    KXDropBoxDeepLink* pendingSwitchAccountRequest() const { return pendingSwitchAccount_.get(); }

private:
    // "unable to connect", for a provider that failed without a message.
    static std::string unableToConnectText();
    static bool isUserSignedIn();

    ns::Ref<ns::Window> window_;
    std::string selectedPage_;
    std::string userNameField_;
    ns::Ref<KXDropBoxDeepLink> pendingSwitchAccount_;
};
