#pragma once
// KLLoginMgr: the sign-in window manager, one for the life of the module,
// owned by the UI manager (its loginMgr). The window is built on first use
// and holds five pages in a tab view: pre-login, login (e-mail and
// password), loading, single sign-on and error. The manager runs every
// sign-in of the module: the saved login type at start-up, the own account
// with e-mail and password, the provider results, the core's results turned
// into pages and messages, the main window once the core reports success,
// and sign-out, account switching, forced sign-out and reconnection.
//
// Secrets: the password goes to the core exactly as typed and is never kept
// by the manager; a password the core hands back for a switch of account is
// fetched only for the call that uses it and wiped after it. Neither reaches
// a log, a posted notification or an accessibility value.
// Main thread only.

#include "frame/KLWindowMgr.h"
#include "main_window/widgets/KLAccessibilityButtonCell.h"

#include "KCommonUI/KLAccessibilitySecureTextFieldCellDelegate.h"
#include "KCommonUI/KLAccessibilityTextFieldCellDelegate.h"
#include "ns/TextField.h"
#include "ns/Value.h"
#include "ns/Window.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ns {
class Box;
class Button;
class ImageView;
class LayoutConstraint;
class ProgressIndicator;
class SecureTextField;
class TabView;
class View;
} // namespace ns
class KLButton;
class KLCMenu;
class KLSecureTextField;
class KLLoginMutilLineTextField;
class KLPopupAlertViewController;
class KLTextField;
class KLThirdPartLoginButton;
class KXDropBoxDeepLink;
class KXAlert;
class KXMeetingItemAdapter;
class KLOnpremChangeDomainWindowController;
class KLSSOLoginWindowController;
class KLSSOWebLoginMgr;
class KLWebOperationsHelper;
namespace ns {
class Matrix;
}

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

class KLLoginMgr : public KLWindowMgr,
                   public KLAccessibilityButtonCellDelegate,
                   public KLAccessibilitySecureTextFieldCellDelegate,
                   public KLAccessibilityTextFieldCellDelegate,
                   public ns::TextFieldDelegate,
                   public ns::WindowDelegate {
public:
    // Page identifiers of the tab view.
    static constexpr const char* kPreLoginPage = "prelogin";
    static constexpr const char* kSignInPage = "login";
    static constexpr const char* kLoadingPage = "loading";
    static constexpr const char* kSSOPage = "loginSSO";
    static constexpr const char* kErrorPage = "error";
    static constexpr int kSnsTypeOwnAccount = 100;
    static constexpr const char* kWindowClassName = "KLLoginWindow";
    // What the password field shows while the saved password stands in.
    static constexpr const char* kSavedPasswordMask = "******";
    // Start codes of the core's sign-in operations.
    static constexpr int32_t kStartCodeStarted = 0;
    static constexpr int32_t kStartCodeRestrictedDomains = 6001;
    static constexpr int32_t kStartCodeEmailDisabled = 6005;

    KLLoginMgr();
    ~KLLoginMgr() override;

    // --- Window and pages -------------------------------------------------------

    // Builds the window and its pages in code: there is no interface
    // resource to load them from (nibName stays empty).
    void manualLoadWindow() override;
    // Set-up once the window exists: defaults, texts, looks, methods, page.
    void windowDidLoad() override;
    // The identifier of the page on screen; empty before the window exists.
    std::string selectedPage() const;
    virtual void switchToPreLogTab();
    // The e-mail and password page, after the pre-login resets.
    virtual void switchToLoginTab();
    // Selects the loading page on the next turn of the main run loop.
    virtual void switchToLoadingTab();
    virtual void switchToLoginSSOTab();
    virtual void showErrorMessage(const std::string& message);
    virtual void showUpdateErrorMessage();
    void accountLoginIsLocked();
    void updateLoginButtonStatus();
    void updateJoinMeetingButton();
    virtual void callStatusChange(int32_t status);
    void updateTextFieldBorderColor(bool error);
    // Hides the sign-in methods the policies disable and places the rest.
    void relayoutSpecialLoginButtons();
    static void registerDefaultSettings();
    // Detaches the controls and drops the owned objects; safe to repeat.
    void cleanUp();

    // --- Signing in ---------------------------------------------------------------

    // Token sign-in of the saved login type.
    virtual void performLoginAction();
    void loginFB();
    void loginGoogle();
    void loginSSOWithLocalToken();
    void loginKeloapp(bool tryToken);
    void loginKeloappWithoutToken();
    void loginBrontel(bool tryToken);
    void allOverAgain();
    virtual void fbIMReconnecting();
    virtual void authSuccessfulWithInfo(const ns::Dict& info);
    virtual void webLoginNotification(int32_t code);
    virtual void imLoginFinishedWithResult(int32_t result);
    void imLoginFinishedWithResultOEX(const std::string& message);
    virtual void onGoogleWebAccessFail();
    // A sign-in finished: the main window replaces the sign-in window.
    virtual void createMainWindow();
    void popupSettingsAcountAtFirstTimeLogin();
    void updateCalendarLoginType();
    virtual void IPCWebStartAutoLogin();
    virtual void IPCClaimHost(int32_t loginType);
    // Opens the sign-in of one login type, the name filled in.
    virtual void showLoginUIWithSnsType(int snsType, const std::string& userName);
    virtual void showSwitchAccountAlertWithRequestInfo(const ns::Ref<KXDropBoxDeepLink>& request);
    KLPopupAlertViewController* popupAlertViewController() const { return popupAlertViewController_.get(); }

    // --- Signing out ----------------------------------------------------------------

    virtual void signOutWithSwichAccount(bool switchAccount);
    void setValuesForSwitchAccount();
    void updateLoginUserNameFieldOEX(const std::string& userName);
    void clearLastPTLoignType();
    virtual void logOutFinished(int32_t result);
    // The messaging connection's result; non-zero with a forced sign-out
    // or another device's takeover signs out.
    void onConnectRetrurn(int32_t result);
    // Whether the last sign-out was to switch account.
    bool lastSignOutWasSwitchAccount() const { return lastSignOutSwitchAccount_; }
    // Whether the password field stands for the saved password.
    bool usesSavedPassword() const { return usesSavedPassword_; }

    // --- Provider results -----------------------------------------------------------

    // Each posts "Noti_AuthSuccessful" now, unless the provider failed while
    // a user is signed in.
    virtual void sinkLoginGoogle(const std::string& code, int32_t errorCode, const std::string& errorString);
    virtual void sinkLoginGoogleRefreshToken(const std::string& accessToken, const std::string& refreshToken,
                                             int32_t errorCode, const std::string& errorString);
    virtual void loginFaceBook(const std::string& token, uint32_t expiresIn, int32_t errorCode,
                               const std::string& errorString);
    // The provider's user id, from the last "c_user" cookie the shared
    // cookie store keeps for its sign-in page; nullopt when there is none.
    static std::optional<std::string> facebookUserIDFromCookie();
    // Queues the single-sign-on result; an empty token does nothing.
    virtual void sinkLoginSSO(const std::string& token);

    // --- Notices ----------------------------------------------------------------------

    virtual void showRestrictedLoginDomainAlert();
    virtual void showWebStartMeetingRestrictedDomainAlert();
    void showNotAllowEmailAlert();
    // The text of the restricted-domain notice; empty for no or an empty list.
    static std::string restrictedLoginDomainText(const std::vector<std::string>& domains);

    // --- Partner sign-in --------------------------------------------------------------

    // The partner account service and the client's registration with it.
    static constexpr const char* kPartnerAccountService = "https://passport.brontel.example";
    static constexpr const char* kPartnerClientId = "a9e0b2d4-5f1c-4e7a-9b3d-2c6e8f0a1b47";
    // The partner's support line named in its error texts.
    static constexpr const char* kPartnerSupportPhone = "400 800 0100";
    // The authorisation address of one attempt, carrying its state.
    static std::string partnerAuthorizeURL(const std::string& state);
    // The pre-login page's "Sign In": the partner's page in a fresh
    // single-sign-on window in place of this one.
    void onHostMeetingButtonClick();
    void createSSOLoginWindow();
    void cleanupSSOLoginWindow();
    // The text of the core's last partner sign-in error; empty for a code
    // without a text.
    std::string getLastloginError4Brontel();
    static std::string partnerErrorText(int32_t code);
    void initOEXUI();
    void initOEX();
    void cleanUpOEX();
    void onpremChangeDomain();
    KLSSOLoginWindowController* loginSSOController() const { return loginSSOController_.get(); }
    void setLoginSSOController(ns::Ref<KLSSOLoginWindowController> controller);
    KLOnpremChangeDomainWindowController* onpremChangeDomainController() const { return onpremController_.get(); }
    KLWebOperationsHelper* webOperationsHelper() const { return webOperationsHelper_.get(); }

    // --- Single sign-on page -------------------------------------------------------------

    // The domain suffixes of the service: the product's, its two
    // alternatives and the government's.
    static constexpr const char* kSSOSuffixProduct = ".corvane.com";
    static constexpr const char* kSSOSuffixAlternative = ".corvane.cn";
    static constexpr const char* kSSOSuffixAlternative2 = ".corvane.com.cn";
    static constexpr const char* kSSOSuffixGov = ".corvanegov.com";
    static constexpr const char* kSSOLoginPath = "/saml/login?from=desktop";
    static constexpr int kProductDomainTag = 12;
    static constexpr int kGovDomainTag = 13;
    // Space above the radio cells, and with the look-up error shown above them.
    static constexpr double kMatrixTopSpacing = 16;
    static constexpr double kMatrixTopWithError = 32;
    // Room the domain field leaves for the domain button over its right end:
    // with the menu's arrow, and without it (the domain cannot be chosen).
    static constexpr double kDomainPaddingProduct = 90;
    static constexpr double kDomainPaddingGov = 130;
    static constexpr double kDomainPaddingFixed = 70;
    static constexpr double kDomainPaddingFixedGov = 110;
    static constexpr int32_t kNoMatchingDomainCode = 2014;

    void initSSOitems();
    void initInputEmailMode();
    void updateUIItemsWithUIMode(bool emailMode);
    void updateContinueButtonStatus();
    void onContinue();
    void onSSOBackAction();
    void onClickDontKnowDomainLink();
    // Pops the domain menu up under the domain button.
    void onMoreDomainButtonClicked();
    void onDomainSwitchToKelo();
    void onDomainSwitchToGov();
    void onDomainMatrixClicked();
    // The company part of a typed domain or address.
    std::string getCompanyDomain(const std::string& text);
    // A sign-on address: blanks trimmed, always https, a scheme added only
    // when none is there, trailing slashes dropped.
    virtual std::string makeSSODomain(const std::string& url);
    std::string getSSOUrlOEX(const std::string& scheme, const std::string& company);
    void updateSSOUrlString(bool gov);
    virtual void updateSSOPostString();
    virtual void showSSOErrorMessage(int32_t code);
    // Opens a sign-on page in the web sign-in window or the browser; only
    // https addresses on the service's sign-on domains.
    virtual void openSSOUrl(const std::string& url);
    virtual void openSSOLoginWithBaseUrl(const ns::Value& base);

    // --- The partner application's commands --------------------------------------
    // Signs in with the partner's sign-in address in the single sign-on
    // window; false, doing nothing, for an address that is not https.
    virtual bool lyceonLoginWithFullURL(const std::string& url);
    // Offers the user to leave the meeting in progress for the item's
    // meeting; on Switch the current one is left and the item's is joined.
    virtual void showSwitchMeetingConfirm(const ns::Ref<KXMeetingItemAdapter>& item);
    KXAlert* switchMeetingAlert() const { return switchMeetingAlert_.get(); }
    bool isPrefillHost();
    std::string getLocalString();
    // Whether the address is https on a host below one of the suffixes.
    static bool isSSOAddress(const std::string& url);
    bool inputEmailMode() const { return inputEmailMode_; }
    KLSSOWebLoginMgr* ssoWebLoginMgr() const { return ssoWebLoginMgr_.get(); }
    KLTextField* ssoURLField() const { return ssoURL_.get(); }
    KLTextField* ssoEmailField() const { return ssoEmail_.get(); }
    KLButton* ssoContinueButton() const { return buttonContinue_.get(); }
    ns::Button* openDefaultBrowserButton() const { return openDefaultBrowserButton_.get(); }
    ns::TextField* ssoErrorLabel() const { return labelErrorMessage_.get(); }
    KLButton* moreDomainButton() const { return moreDomainButton_.get(); }
    ns::Matrix* domainSelectMatrix() const { return domianSelectMatrix_.get(); }
    ns::Button* dontKnowDomainLink() const { return buttonDontKnowDomain_.get(); }
    // Null until the domain button is first clicked, and after clean-up.
    KLCMenu* domainSwitchMenu() const { return domainSwitchMenu_.get(); }
    ns::LayoutConstraint* matrixTop() const { return matrixTop_.get(); }

    // --- Sign-out reason ----------------------------------------------------------------

    virtual void setLogoutMinutes(int64_t minutes) { logoutMinutes_ = minutes; }
    virtual void setShowE2EInfo(bool show) { showE2EInfo_ = show; }
    virtual void setShowSSOInfo(bool show) { showSSOInfo_ = show; }
    int64_t logoutMinutes() const { return logoutMinutes_; }
    bool showE2EInfo() const { return showE2EInfo_; }
    bool showSSOInfo() const { return showSSOInfo_; }

    // --- Controls (null before the window exists) ------------------------------------

    ns::TabView* tabView() const { return tabView_.get(); }
    KLTextField* loginUserNameField() const { return loginUserNameField_.get(); }
    KLSecureTextField* loginPasswordField() const { return loginPasswordField_.get(); }
    KLButton* loginButton() const { return loginButton_.get(); }
    KLButton* joinMeetingButton() const { return joinMeetingButton_.get(); }
    KLLoginMutilLineTextField* loginErrorMessage() const { return loginErrorMessage_.get(); }
    KLLoginMutilLineTextField* errorLabel() const { return errorLabel_.get(); }
    KLButton* errorRetryButton() const { return errorRetryButton_.get(); }
    ns::ProgressIndicator* progressBar() const { return progressBar_.get(); }
    KLThirdPartLoginButton* loginSSOButton() const { return loginSSOButton_.get(); }
    KLThirdPartLoginButton* loginGoogleButton() const { return loginGoogleButton_.get(); }
    KLThirdPartLoginButton* loginFacebookButton() const { return loginFacebookButton_.get(); }
    ns::LayoutConstraint* ssoCenterY() const { return ssoCenterY_.get(); }
    ns::LayoutConstraint* googleCenterY() const { return googleCenterY_.get(); }
    ns::LayoutConstraint* facebookCenterY() const { return facebookCenterY_.get(); }
    ns::LayoutConstraint* rememberTop() const { return rememberTop_.get(); }
    ns::LayoutConstraint* loginTop() const { return loginTop_.get(); }
    ns::TextField* loginTitleField() const { return loginTitleField_.get(); }
    ns::TextField* loginRightOr() const { return loginRightOr_.get(); }
    KLButton* loginSignUpButton() const { return loginSignUpButton_.get(); }
    KLButton* backButton() const { return backButton_.get(); }
    ns::Button* loginRememberMeField() const { return loginRememberMeField_.get(); }
    // The e-mail field's text; empty before the window exists.
    std::string userNameField() const;

    // --- Delegates -----------------------------------------------------------------------

    void controlTextDidChange(const ns::Notification& notification) override;
    bool windowShouldClose(ns::Window* window) override;
    // Accessibility frames of the login page's cells: 40 by 40, down the
    // window's left edge in the order of their controls' tags; the proposed
    // frame is ignored. No cell is hidden from assistive technology.
    bool answersCellAccessibilityFrame() const override { return true; }
    ns::Rect cellAccessibilityAdjustedFrameInScreenCoordinate(KLAccessibilityButtonCell* cell,
                                                              ns::Rect proposedFrame) override;
    ns::Rect cellAccessibilityAdjustedFrameInScreenCoordinate(ns::SecureTextFieldCell* cell,
                                                              ns::Rect proposedFrame) override;
    ns::Rect cellAccessibilityAdjustedFrameInScreenCoordinate(ns::TextFieldCell* cell, ns::Rect proposedFrame) override;
    bool cellAccessibilityIsIgnored(KLAccessibilityButtonCell*) override { return false; }

    // --- Control actions -------------------------------------------------------------------

    void onJoinMeetingButton();
    void onLogin();
    void onSignUpButton();
    void onForgetPasswordButton();
    void onBackButton();
    void onLognFBButtonClick();
    void onLoginGoogleButton();
    void onLoginSSOButton();
    void onErrorCancelButton();
    void onErrorRetryButton();

private:
    void buildPreLoginPage(ns::View* page);
    void buildLoginPage(ns::View* page);
    void buildLoadingPage(ns::View* page);
    void buildErrorPage(ns::View* page);
    void buildSSOPage(ns::View* page);
    // The administrator's pre-filled service host (text policy 2); empty
    // when none is set.
    static std::string policyPrefillHost();
    void ssoPageError(bool shown);
    // The accessibility frame of a cell whose control is `control`.
    ns::Rect accessibilityFrameForControl(const ns::View* control, ns::Rect proposedFrame);
    void initLocalStrings();
    void initLooks();
    void hideEmailView();
    void selectPage(const char* identifier);
    void resetLoginErrorState();
    // The error line with its red borders and room, or neither.
    void setLoginErrorVisible(bool visible);
    // Puts the text on the login page's error line and announces `spoken`
    // (the text itself when empty).
    void showLoginErrorState(const std::string& text, const std::vector<std::string>& spoken = {});
    // Reacts to a start code of a token or credential sign-in: started,
    // restricted, e-mail disabled; `otherwise` for any other code.
    void onStartCode(int32_t code, void (KLLoginMgr::*otherwise)());
    void emailDisabledRule();
    void openProviderPageInBrowser(bool google);
    void switchToLoadingTabAction();
    void closeAnyAlert();
    static std::string unableToConnectText();
    static bool isUserSignedIn();

    // Pages and controls.
    ns::Ref<ns::TabView> tabView_;
    ns::Ref<ns::ImageView> logoImage_;
    ns::Ref<KLButton> joinMeetingButton_;
    ns::Ref<KLButton> hostMeetingButton_;
    ns::Ref<ns::TextField> loginVersionField_;
    ns::Ref<ns::TextField> loginTitleField_;
    ns::Ref<KLTextField> loginUserNameField_;
    ns::Ref<KLSecureTextField> loginPasswordField_;
    ns::Ref<KLButton> forgotPassWordButton_;
    ns::Ref<ns::Button> loginRememberMeField_;
    ns::Ref<KLButton> loginButton_;
    ns::Ref<KLLoginMutilLineTextField> loginErrorMessage_;
    ns::Ref<KLButton> loginSignUpButton_;
    ns::Ref<ns::TextField> loginRightOr_;
    ns::Ref<ns::View> signInWithEmailView_;
    ns::Ref<ns::Box> topVerticalLine_;
    ns::Ref<ns::Box> bottomVerticalLine_;
    ns::Ref<ns::View> methodsView_;
    ns::Ref<KLThirdPartLoginButton> loginSSOButton_;
    ns::Ref<KLThirdPartLoginButton> loginGoogleButton_;
    ns::Ref<KLThirdPartLoginButton> loginFacebookButton_;
    ns::Ref<KLButton> backButton_;
    ns::Ref<ns::LayoutConstraint> rememberTop_;
    ns::Ref<ns::LayoutConstraint> loginTop_;
    ns::Ref<ns::LayoutConstraint> ssoCenterY_;
    ns::Ref<ns::LayoutConstraint> googleCenterY_;
    ns::Ref<ns::LayoutConstraint> facebookCenterY_;
    ns::Ref<ns::LayoutConstraint> backButtonLeading_;
    ns::Ref<ns::LayoutConstraint> backButtonBottom_;
    ns::Ref<ns::ProgressIndicator> progressBar_;
    ns::Ref<ns::TextField> labelStatus_;
    ns::Ref<KLLoginMutilLineTextField> errorLabel_;
    ns::Ref<KLButton> errorCancelButton_;
    ns::Ref<KLButton> errorRetryButton_;

    // State.
    bool lastSignOutSwitchAccount_ = false;
    bool usesSavedPassword_ = false;
    bool cleanedUp_ = false;
    ns::Ref<KLPopupAlertViewController> popupAlertViewController_;
    ns::Ref<KLSSOLoginWindowController> loginSSOController_;
    ns::Ref<KXAlert> switchMeetingAlert_;
    ns::Ref<ns::Object> switchMeetingAnswer_;
    ns::Ref<KLOnpremChangeDomainWindowController> onpremController_;
    ns::Ref<KLWebOperationsHelper> webOperationsHelper_;
    ns::Ref<KLSSOWebLoginMgr> ssoWebLoginMgr_;
    bool inputEmailMode_ = false;
    // The single sign-on page.
    ns::Ref<ns::TextField> labelSSO_;
    ns::Ref<KLTextField> ssoURL_;
    ns::Ref<KLButton> moreDomainButton_;
    ns::Ref<ns::Matrix> domianSelectMatrix_;
    ns::Ref<KLTextField> ssoEmail_;
    ns::Ref<ns::Button> buttonDontKnowDomain_;
    ns::Ref<ns::TextField> labelErrorMessage_;
    ns::Ref<KLButton> buttonContinue_;
    ns::Ref<KLButton> buttonBack_;
    ns::Ref<ns::Button> openDefaultBrowserButton_;
    ns::Ref<ns::LayoutConstraint> matrixTop_;
    ns::Ref<KLCMenu> domainSwitchMenu_;
    int64_t logoutMinutes_ = 0;
    bool showE2EInfo_ = false;
    bool showSSOInfo_ = false;
};
