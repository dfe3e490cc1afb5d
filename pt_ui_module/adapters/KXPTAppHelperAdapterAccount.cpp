// Sign-in and account.
#include "adapters/KXPTAppHelperAdapter.h"

#include "core/AppSinkRecords.h"
#include "core/ICVPTAppAPI.h"
#include "core/ICVPTDomainObject.h"
#include "core/ICVPTPrivacyConsent.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Format.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Overwrites a temporary core copy of a password before it is released, so
// the text does not linger in freed memory.
void wipeAccountPasswordCopy(Rnx::CStringT<char>& password)
{
    // Writing through a volatile pointer keeps the compiler from dropping these stores as dead,
    // which it could do for a buffer that is about to be released.
    volatile char* bytes = password.data();
    // The loop runs before Empty() because it needs the length and the buffer while they still
    // describe the password. For an empty password it writes nothing.
    for (size_t i = 0; i < password.size(); ++i)
        bytes[i] = '\0';
    // After the zeros are written the string is also made empty, so the caller's variable is left
    // without a run of zero characters that still counts as text.
    password.Empty();
}

// The core's sign-in type, or kLoginTypeNoCore.
bool accountLoginTypeIs(KXPTAppHelperAdapter& adapter, int32_t type)
{
    // The type is read from the core at each check and nothing is cached, so a sign-in or sign-out
    // between two checks shows up in the second one.
    return adapter.GetPTLoginType() == type;
}

// The core's single-sign-on query with the outputs the caller names.
struct AccountSSOAnswer {
    // The address is the return value of the core's query, while the three fields below are filled
    // through pointers during that same call.
    Rnx::CStringT<char> url;
    // Starts at 0, the value setSSOURL sends for an address that is not a government one, so a
    // kind the core leaves alone does not read as government.
    int32_t kind = 0;
    Rnx::CStringT<char> prefill;
    Rnx::CStringT<char> post;
};

// Texts of the partner sign-in's failures.
constexpr const char kHALErrNetwork[] = "Please check your network connection and try again.";
// These texts are what getHALLastLoginErr hands to localizedString, so rewording one also changes
// what is looked up in the translations.
constexpr const char kHALErrLoginFailed[] = "Login failed. Please try again later or contact support.";
constexpr const char kHALErrPhoneOrPassword[] =
    "The phone number or password is incorrect. Please try to log in again or reset your password.";
// Differs from the phone text only in what the user is told to check. The core reports code 1 for
// both, and the caller's byPhone flag picks between them.
constexpr const char kHALErrEmailOrPassword[] =
    "The email or password is incorrect. Please try to log in again or reset your password.";
// The %@ is the place where ns::str::format puts the core's error code, so a translation has to
// keep it or the code is lost from the message.
constexpr const char kHALErrCodeFormat[] = "Error Code:%@";
// Sent along where the caller has no country to give: the e-mail sign-in and the sign-in by
// authorization code.
constexpr const char kHALDefaultCountryCode[] = "US";

// The partner sign-in by phone number or e-mail.
int32_t accountLoginHalcyra(const PartnerLoginRecord& login)
{
    // The record is taken by const reference and left untouched, so wiping the password inside it
    // stays the job of the two callers once this returns.
    ICVPTAppAPI* app = KXPTAppHelperAdapter::getptAppHelper();
    return app ? static_cast<ICVPTAccountAPI*>(app)->LoginHalcyra(login) : 0;
}

// The partner's out-text queries: the text when the core answers true and
// it is not empty.
template <class Query>
std::string accountPartnerText(Query query)
{
    // Shared by the profile address, contact ID and contact e-mail getters, which differ just in
    // the core method their lambda calls.
    ICVPTAppAPI* app = KXPTAppHelperAdapter::getptAppHelper();
    if (!app)
        return {};
    Rnx::CStringT<char> text;
    // The query fills the text through its reference and says by its result whether it counts. On
    // false the text is dropped even if something was written to it, so a caller sees an empty
    // string for both a missing core and a refusal.
    if (!query(*static_cast<ICVPTAccountAPI*>(app), text))
        return {};
    return KXAppAdapterBase::fromCoreString(text);
}

} // namespace

// --- Own account, Facebook and Google ---------------------------------------------

bool KXPTAppHelperAdapter::needDoAutoLogin()
{
    // The core is fetched anew on each use rather than kept in a member, and a null pointer means
    // there is none. The methods then fall back to a neutral answer such as false, 0 or an empty
    // text, so callers need no check of their own.
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->NeedDoAutoLogin() : false;
}

// Base of the isLogin... checks below. Without the core it answers kLoginTypeNoCore instead of 0,
// so that state has a value of its own.
int32_t KXPTAppHelperAdapter::GetPTLoginType()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->GetPTLoginType() : kLoginTypeNoCore;
}

int32_t KXPTAppHelperAdapter::LoginKeloWithLocalToken()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->LoginKeloWithLocalToken() : 0;
}

int32_t KXPTAppHelperAdapter::LoginKeloWithEmail(const std::string& email, const std::string& password, bool remember)
{
    // Both texts are required. An empty one ends here with 0, the same answer as for a missing
    // core, so the caller cannot tell these cases apart by the result.
    if (email.empty() || password.empty())
        return 0;
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return 0;
    // The converted password gets a named variable, unlike the e-mail, because a temporary in the
    // argument list could not be wiped after the call.
    Rnx::CStringT<char> corePassword = toCoreString(password);
    // The result is held in a variable so that the wipe can run between the core call and the
    // return.
    const int32_t result = app->LoginKeloWithEmail(toCoreString(email), corePassword, remember ? 1 : 0);
    wipeAccountPasswordCopy(corePassword);
    return result;
}

std::string KXPTAppHelperAdapter::getSavedKeloUserName()
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return {};
    // The core hands out password and name together, so the password has to be received even
    // though this getter wants the name alone. It is wiped before the name is converted.
    Rnx::CStringT<char> password;
    Rnx::CStringT<char> userName;
    app->GetSavedKeloUserInfo(password, userName);
    wipeAccountPasswordCopy(password);
    return fromCoreString(userName);
}

std::string KXPTAppHelperAdapter::getSavedKeloUserPassword()
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return {};
    Rnx::CStringT<char> password;
    Rnx::CStringT<char> userName;
    app->GetSavedKeloUserInfo(password, userName);
    // The returned copy must be taken before the wipe; the other way round the method would return
    // an empty text. What the caller receives is a separate string that this method no longer
    // controls.
    std::string saved = fromCoreString(password);
    wipeAccountPasswordCopy(password);
    return saved;
}

int32_t KXPTAppHelperAdapter::LoginFacebookWithLocalToken()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->LoginFacebookWithLocalToken(0, 0) : 0;
}

int32_t KXPTAppHelperAdapter::loginFacebookWithUserIDAndToken(const std::string& userId, const std::string& token)
{
    // The core's token lifetime when the caller has none.
    constexpr uint32_t kDefaultFacebookTokenSeconds = 3600;
    // 3600 seconds is one hour. Going through loginFacebookWithUserID also applies its check, so
    // an empty token gives 0 here too.
    return loginFacebookWithUserID(userId, token, kDefaultFacebookTokenSeconds);
}

int32_t KXPTAppHelperAdapter::loginFacebookWithUserID(const std::string& userId, const std::string& token,
                                                      uint32_t expires)
{
    // Only the token is required; an empty user ID is passed on to the core.
    if (token.empty())
        return 0;
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->LoginFacebookWithUserIDAndToken(userId, toCoreString(token), expires, 0) : 0;
}

int32_t KXPTAppHelperAdapter::LoginGoogleWithLocalToken()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->LoginGoogleWithLocalToken(0, 0) : 0;
}

// Makes the same core call as LoginGoogleWithAuthCode with the encrypted flag fixed at 0. An empty
// code is not turned down here but goes to the core.
int32_t KXPTAppHelperAdapter::LoginGoogleWithAuthorizationCode(const std::string& code)
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->LoginGoogleWithAuthCode(toCoreString(code), 0) : 0;
}

int32_t KXPTAppHelperAdapter::LoginGoogleWithAuthCode(const std::string& code, bool isEncrypted)
{
    if (code.empty())
        return 0;
    ICVPTAppAPI* app = getptAppHelper();
    // The core takes the flag as a number, so true becomes 1 and false becomes 0.
    return app ? app->LoginGoogleWithAuthCode(toCoreString(code), isEncrypted ? 1 : 0) : 0;
}

int32_t KXPTAppHelperAdapter::LoginGoogleWithAccessToken(const std::string& accessToken,
                                                         const std::string& refreshToken)
{
    // One of the two tokens is enough. An empty access token with a refresh token goes on to the
    // core, and so does the reverse; 0 comes back at once only when both are empty.
    if (accessToken.empty() && refreshToken.empty())
        return 0;
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return 0;
    // Both tokens travel in one record, and the one that was not given is simply an empty text in
    // it.
    GoogleTokenLoginRecord tokens;
    tokens.strAccessToken = toCoreString(accessToken);
    tokens.strRefreshToken = toCoreString(refreshToken);
    return app->LoginGoogleWithAccessToken(tokens, 0);
}

// --- Single sign-on -----------------------------------------------------------------

namespace {

// Asks the core for the sign-on address with every output; false without
// the core.
bool accountQuerySSO(AccountSSOAnswer& answer)
{
    ICVPTAppAPI* app = KXPTAppHelperAdapter::getptAppHelper();
    if (!app)
        return false;
    // A single call fetches the address and its three companions, so the values in the answer
    // belong to the same state of the core.
    answer.url = app->GetSSOURL(&answer.kind, &answer.prefill, &answer.post);
    return true;
}

} // namespace

int32_t KXPTAppHelperAdapter::loginWithSSOToken(const std::string& token)
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->LoginWithSSOToken(toCoreString(token)) : 0;
}

int32_t KXPTAppHelperAdapter::loginSSOWithLocalToken()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->LoginSSOWithLocalToken() : 0;
}

std::string KXPTAppHelperAdapter::getSSOURL()
{
    ICVPTAppAPI* app = getptAppHelper();
    // The three outputs are optional for the core. Null is passed for those not wanted, here all
    // of them, as the address itself is the return value.
    return app ? fromCoreString(app->GetSSOURL(nullptr, nullptr, nullptr)) : std::string();
}

bool KXPTAppHelperAdapter::isGovDomain()
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return false;
    // Preset to 0 so that the comparison below has a defined value even if the core does not write
    // the kind.
    int32_t kind = 0;
    // The returned address is ignored on purpose; the call is made for the kind it reports on the
    // side.
    app->GetSSOURL(&kind, nullptr, nullptr);
    return kind == kSSOURLKindGov;
}

// The flag is stored as a kind next to the address, and isGovDomain reads that kind back. Both
// sides must use kSSOURLKindGov or the flag is lost on the way.
void KXPTAppHelperAdapter::setSSOURL(const std::string& url, bool isGovDomain)
{
    if (ICVPTAppAPI* app = getptAppHelper())
        app->SetSSOURL(toCoreString(url), isGovDomain ? kSSOURLKindGov : 0);
}

std::string KXPTAppHelperAdapter::getSSOPrefillString()
{
    AccountSSOAnswer answer;
    // The full query is used although one output is needed. Without the core the answer is never
    // filled, hence the separate empty result.
    return accountQuerySSO(answer) ? fromCoreString(answer.prefill) : std::string();
}

std::string KXPTAppHelperAdapter::getSSOPostString()
{
    AccountSSOAnswer answer;
    return accountQuerySSO(answer) ? fromCoreString(answer.post) : std::string();
}

bool KXPTAppHelperAdapter::isSSOPostCN()
{
    AccountSSOAnswer answer;
    // An empty post text is ruled out first, so it cannot match an entry of the list.
    if (!accountQuerySSO(answer) || answer.post.IsEmpty())
        return false;
    // Despite the name of the list, the whole post text must equal an entry. A longer text that
    // merely ends with one of them does not match.
    return std::any_of(std::begin(kSSOPostSuffixesCN), std::end(kSSOPostSuffixesCN),
                       [&](const char* suffix) { return answer.post == suffix; });
}

bool KXPTAppHelperAdapter::QuerySSOVanityURL(const std::string& vanityName, const std::string& reqID,
                                             bool isGovDomain)
{
    // Only the vanity name is required. An empty request ID is passed through as it is.
    if (vanityName.empty())
        return false;
    ICVPTAppAPI* app = getptAppHelper();
    // Uses the same mapping from flag to kind as setSSOURL: kSSOURLKindGov for a government domain
    // and 0 otherwise.
    return app ? app->QuerySSOVanityURL(toCoreString(vanityName), toCoreString(reqID),
                                        isGovDomain ? kSSOURLKindGov : 0)
               : false;
}

std::string KXPTAppHelperAdapter::getSSOLogoutURLString()
{
    ICVPTAppAPI* app = getptAppHelper();
    // The core keeps several addresses behind one method and picks by type; the constant selects
    // the one for signing out of single sign-on.
    return app ? fromCoreString(app->GetURLByType(kURLTypeSSOLogout)) : std::string();
}

bool KXPTAppHelperAdapter::enableEmbedBrowserForSSO()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->EnableEmbedBrowserForSSO() : false;
}

// --- Login state and account -----------------------------------------------------------

bool KXPTAppHelperAdapter::isLoginFacebook()
{
    // This check and the five below differ only in the constant they compare with. At most one of
    // them is true for a given core state, as long as the constants differ.
    return accountLoginTypeIs(*this, kLoginTypeFacebook);
}

bool KXPTAppHelperAdapter::isLoginGoogle()
{
    return accountLoginTypeIs(*this, kLoginTypeGoogle);
}

bool KXPTAppHelperAdapter::isLoginKeloapp()
{
    return accountLoginTypeIs(*this, kLoginTypeKeloapp);
}

bool KXPTAppHelperAdapter::isLoginSSO()
{
    return accountLoginTypeIs(*this, kLoginTypeSSO);
}

bool KXPTAppHelperAdapter::isLoginHalcyra()
{
    return accountLoginTypeIs(*this, kLoginTypeHalcyra);
}

bool KXPTAppHelperAdapter::isLoginBrontel()
{
    return accountLoginTypeIs(*this, kLoginTypeBrontel);
}

bool KXPTAppHelperAdapter::isLogin()
{
    // The checks run in this order and stop at the first match. Each one asks the core for the
    // type again, so a state that matches none costs five queries.
    return isLoginFacebook() || isLoginGoogle() || isLoginSSO() || isLoginKeloapp() || isLoginHalcyra();
}

bool KXPTAppHelperAdapter::NotifyUserCancelLogin()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->NotifyUserCancelLogin() : false;
}

int32_t KXPTAppHelperAdapter::RetryLogin()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->RetryLogin() : 0;
}

bool KXPTAppHelperAdapter::isAuthenticating()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->IsAuthenticating() : false;
}

bool KXPTAppHelperAdapter::logout(int32_t reason)
{
    // The sign-out comes from the user interface.
    constexpr int32_t kLogoutSourceUI = 102;
    ICVPTAppAPI* app = getptAppHelper();
    // The reason is the caller's and goes through unchanged; the source is fixed for every
    // sign-out made through this method.
    return app ? app->Logout(reason, kLogoutSourceUI) : false;
}

void KXPTAppHelperAdapter::cancelReloginAndRejoin()
{
    if (ICVPTAppAPI* app = getptAppHelper())
        app->CancelReloginAndRejoin();
}

bool KXPTAppHelperAdapter::isForceRealNameAuth()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? static_cast<ICVPTAppBase7API*>(app)->IsForceRealNameAuth() : false;
}

bool KXPTAppHelperAdapter::signMeOutOfAllDevices()
{
    ICVPTAppAPI* app = getptAppHelper();
    // The core answers with a number here, and only 1 counts as success. Any other value,
    // including other nonzero ones, becomes false.
    return app ? app->SignMeOutOfAllDevices() == 1 : false;
}

bool KXPTAppHelperAdapter::isAllowMultiDeviceLogin()
{
    ICVPTAppAPI* app = getptAppHelper();
    // Read the same way as in signMeOutOfAllDevices: exactly 1 means yes.
    return app ? app->IsAllowMultiDeviceLogin() == 1 : false;
}

bool KXPTAppHelperAdapter::canAccessKeloWebservice()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->CanAccessKeloWebservice() : false;
}

bool KXPTAppHelperAdapter::isPublicGmailUser()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->IsPublicGmailUser() : false;
}

bool KXPTAppHelperAdapter::hasKeloIM()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? app->HasKeloIM() : false;
}

void KXPTAppHelperAdapter::userInputUsernamePasswordForProxy(const std::string& proxy, uint64_t port,
                                                             const std::string& userName,
                                                             const std::string& password, int32_t cancel)
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return;
    // Held in a variable of its own so that it can be wiped after the call, as in
    // LoginKeloWithEmail. The check for the core comes first, so no copy is made when nobody would
    // receive it.
    Rnx::CStringT<char> corePassword = toCoreString(password);
    // The cancel number is narrowed to a flag in this call: 1 means the user cancelled, while 0
    // or, say, 2 means the entered data is to be used.
    app->UserInputUsernamePasswordForProxy(toCoreString(proxy), port, toCoreString(userName), corePassword,
                                           cancel == 1);
    wipeAccountPasswordCopy(corePassword);
}

void KXPTAppHelperAdapter::verifyCertificateEvent(const CertificateEvent_s& event, bool trust)
{
    // The user's single answer fills both flags of the core call, so this adapter cannot set one
    // without the other.
    if (ICVPTAppAPI* app = getptAppHelper())
        app->VerifyCertificateEvent(event, trust, trust);
}

bool KXPTAppHelperAdapter::setPrivacyConsent(bool agreed)
{
    ICVPTAppAPI* app = getptAppHelper();
    // The conditional lets one null check below cover two cases, no core at all and a core without
    // a consent object.
    ICVPTPrivacyConsent* consent = app ? app->GetPrivacyConsent() : nullptr;
    if (!consent)
        return false;
    consent->SetUserConsent(agreed);
    // True tells the caller that the choice was handed over. SetUserConsent's own outcome, if it
    // has one, is not looked at.
    return true;
}

bool KXPTAppHelperAdapter::setOnPremDomain(const std::string& domain)
{
    ICVPTAppAPI* app = getptAppHelper();
    // Follows the pattern of setPrivacyConsent: a missing core and a missing domain object both
    // end in false, and true means only that the domain was passed on.
    ICVPTDomainObject* domains = app ? app->GetDomainObject() : nullptr;
    if (!domains)
        return false;
    domains->SetOnPremDomain(toCoreString(domain));
    return true;
}

// --- Partner sign-in by phone number or e-mail --------------------------------------------

int32_t KXPTAppHelperAdapter::LoginHalcyraWithLocalToken()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? static_cast<ICVPTAccountAPI*>(app)->LoginHalcyraWithLocalToken(0) : 0;
}

int32_t KXPTAppHelperAdapter::LoginHalcyra(const std::string& phoneNumber, const std::string& extention,
                                           const std::string& password, const std::string& contry, bool remember)
{
    // Phone and e-mail sign-in share this record, and nLoginKind says which fields count. The
    // e-mail field is left as constructed here.
    PartnerLoginRecord login;
    login.nLoginKind = PartnerLoginRecord::kKindPhone;
    login.strPhoneNumber = toCoreString(phoneNumber);
    login.strExtension = toCoreString(extention);
    login.strCountryCode = toCoreString(contry);
    // None of the texts is checked for being empty, unlike in LoginKeloWithEmail, so judging
    // incomplete input is left to the core.
    login.strPassword = toCoreString(password);
    login.nRemember = remember ? 1 : 0;
    const int32_t result = accountLoginHalcyra(login);
    // The record still holds the password after the core call, so it is wiped in place before the
    // record goes out of scope. This happens whatever the result was, even without the core.
    wipeAccountPasswordCopy(login.strPassword);
    return result;
}

int32_t KXPTAppHelperAdapter::loginHalcyraWithEmail(const std::string& email, const std::string& password,
                                                    bool remember)
{
    PartnerLoginRecord login;
    // Marks the e-mail form of the record; the phone number and extension stay as constructed.
    login.nLoginKind = PartnerLoginRecord::kKindEmail;
    login.strEmail = toCoreString(email);
    login.strPassword = toCoreString(password);
    // This method has no country parameter, so the default stands in for it.
    login.strCountryCode = kHALDefaultCountryCode;
    login.nRemember = remember ? 1 : 0;
    const int32_t result = accountLoginHalcyra(login);
    wipeAccountPasswordCopy(login.strPassword);
    return result;
}

int32_t KXPTAppHelperAdapter::LoginHalcyraWithAuthCode(const std::string& code)
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? static_cast<ICVPTAccountAPI*>(app)->LoginHalcyraWithAuthCode(toCoreString(code),
                                                                               kHALDefaultCountryCode)
               : 0;
}

std::string KXPTAppHelperAdapter::getSavedHALPhone()
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return {};
    Rnx::CStringT<char> phone;
    Rnx::CStringT<char> extension;
    // One core call delivers number, extension and, as its return value, the country type. This
    // getter and the next two each make that call and keep a different part.
    static_cast<ICVPTAccountAPI*>(app)->GetSavedHALPhone(phone, extension);
    return fromCoreString(phone);
}

std::string KXPTAppHelperAdapter::getSavedHALPhoneExt()
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return {};
    Rnx::CStringT<char> phone;
    Rnx::CStringT<char> extension;
    static_cast<ICVPTAccountAPI*>(app)->GetSavedHALPhone(phone, extension);
    return fromCoreString(extension);
}

int32_t KXPTAppHelperAdapter::getSavedCountryType()
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return 0;
    Rnx::CStringT<char> phone;
    Rnx::CStringT<char> extension;
    // The country type is the return value itself. The two texts exist only because the call needs
    // somewhere to write them.
    return static_cast<ICVPTAccountAPI*>(app)->GetSavedHALPhone(phone, extension);
}

int32_t KXPTAppHelperAdapter::getDefaultCountryTypeByName(const std::string& name)
{
    // An empty name is answered with 0 without asking the core, the same value as when there is no
    // core.
    if (name.empty())
        return 0;
    ICVPTAppAPI* app = getptAppHelper();
    return app ? static_cast<ICVPTAccountAPI*>(app)->GetDefaultCountryTypeByName(toCoreString(name)) : 0;
}

void KXPTAppHelperAdapter::setCountryType(int32_t type)
{
    if (ICVPTAppAPI* app = getptAppHelper())
        static_cast<ICVPTAccountAPI*>(app)->SetCountryType(type);
}

void KXPTAppHelperAdapter::setCountryCode(const std::string& code)
{
    if (ICVPTAppAPI* app = getptAppHelper())
        static_cast<ICVPTAccountAPI*>(app)->SetCountryCode(toCoreString(code));
}

void KXPTAppHelperAdapter::requestHALCountryInfo()
{
    // Only starts the request and returns nothing. The list is read separately through
    // getHALCountryInfo.
    if (ICVPTAppAPI* app = getptAppHelper())
        static_cast<ICVPTAccountAPI*>(app)->RequestHALCountryInfo(1);
}

ns::Value KXPTAppHelperAdapter::getHALCountryInfo()
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return {};
    const std::vector<ICVHALCountryInfo*>* countries = static_cast<ICVPTAccountAPI*>(app)->GetHALCountryInfo();
    // A null list and an empty one are treated alike and give an empty value, not an empty
    // dictionary.
    if (!countries || countries->empty())
        return {};
    ns::Dict names;
    for (ICVHALCountryInfo* country : *countries) {
        // The list may contain null entries, so each pointer is checked before it is used. The
        // entries are only read here and not released.
        if (!country)
            continue;
        const Rnx::CStringT<char>& code = country->GetCountryCode();
        const Rnx::CStringT<char>& name = country->GetCountryName();
        // A pair is useful only when complete, so a country lacking its code or its name is left
        // out. If this drops every entry, the result is an empty dictionary.
        if (code.IsEmpty() || name.IsEmpty())
            continue;
        // The code is the key, for example "US" with "United States" as its value. When a code
        // occurs twice, the later entry replaces the earlier one.
        names[fromCoreString(code)] = ns::Value(fromCoreString(name));
    }
    return ns::Value(std::move(names));
}

ns::Value KXPTAppHelperAdapter::getHALSavedInfo()
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return {};
    PartnerLoginRecord saved;
    const int32_t result = static_cast<ICVPTAccountAPI*>(app)->GetHALSavedInfo(saved);
    // Wiped right after the call and ahead of the result check, so each of the returns below
    // leaves no password behind in the record. The password is not part of what this method hands
    // out.
    wipeAccountPasswordCopy(saved.strPassword);
    // In this call 0 means success, so any other result gives an empty value.
    if (result != 0)
        return {};
    if (saved.nLoginKind == PartnerLoginRecord::kKindEmail) {
        // An e-mail record without an address has nothing to prefill, so it counts as no saved
        // data.
        if (saved.strEmail.IsEmpty())
            return {};
        return ns::Value(ns::Dict{{kHALSavedEmailKey, ns::Value(fromCoreString(saved.strEmail))}});
    }
    if (saved.nLoginKind == PartnerLoginRecord::kKindPhone) {
        // Country code and number are needed together. The extension is optional and is put into
        // the dictionary even when it is empty.
        if (saved.strCountryCode.IsEmpty() || saved.strPhoneNumber.IsEmpty())
            return {};
        return ns::Value(ns::Dict{{kHALSavedCountryCodeKey, ns::Value(fromCoreString(saved.strCountryCode))},
                                  {kHALSavedPhoneKey, ns::Value(fromCoreString(saved.strPhoneNumber))},
                                  {kHALSavedExtensionKey, ns::Value(fromCoreString(saved.strExtension))}});
    }
    // Reached for a kind that is neither e-mail nor phone.
    return {};
}

std::string KXPTAppHelperAdapter::getHALLastLoginErr(bool byPhone)
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return {};
    int32_t code = 0;
    Rnx::CStringT<char> errorCode;
    // The core reports two things at once: a number that selects one of the texts below, and a
    // separate error code as text that is shown to the user as it is.
    static_cast<ICVPTAccountAPI*>(app)->GetHALLastLoginErr(code, errorCode);
    std::string message;
    switch (code) {
    case 3:
        message = KXBundleHelper::localizedString(kHALErrNetwork);
        break;
    case 2:
        message = KXBundleHelper::localizedString(kHALErrLoginFailed);
        break;
    case 1:
        // The core's code does not say which identifier was used, so the caller has to pass
        // byPhone to match the form the user filled in.
        message = KXBundleHelper::localizedString(byPhone ? kHALErrPhoneOrPassword : kHALErrEmailOrPassword);
        break;
    // Other codes, 0 among them, have no text of their own. The message then stays empty unless an
    // error code is appended below.
    default:
        break;
    }
    // Independent of the switch above. With code 0 and the error code "1005", the untranslated
    // result is just "Error Code:1005"; with code 3 the network text comes first.
    if (!errorCode.IsEmpty())
        message += ns::str::format(KXBundleHelper::localizedString(kHALErrCodeFormat), {ns::Value(fromCoreString(errorCode))});
    return message;
}

bool KXPTAppHelperAdapter::isEnablePondo()
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return false;
    PondoInfoRecord info;
    // The comparison with 0 has to stand first: it makes the call that fills the record, and
    // nEnabled counts only if the call succeeded.
    return static_cast<ICVPTAccountAPI*>(app)->GetPondoInfo(info) == 0 && info.nEnabled == 1;
}

// --- Partner sign-in by authorization code -------------------------------------------------

bool KXPTAppHelperAdapter::LoginBrontelWithLocalToken()
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return false;
    AuthCodeLoginRecord login;
    // Token and code sign-in use the same core method and are told apart by nKind. The code field
    // is not set here because this kind does not bring one.
    login.nKind = AuthCodeLoginRecord::kKindWithSavedToken;
    return static_cast<ICVPTAccountAPI*>(app)->LoginWithAuthCode(login);
}

bool KXPTAppHelperAdapter::LoginBrontelWithAuthCode(const std::string& code)
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return false;
    AuthCodeLoginRecord login;
    login.nKind = AuthCodeLoginRecord::kKindWithCode;
    // An empty code is not turned down here; the core receives it as it is.
    login.strCode = toCoreString(code);
    return static_cast<ICVPTAccountAPI*>(app)->LoginWithAuthCode(login);
}

int32_t KXPTAppHelperAdapter::GetLastloginError4Brontel()
{
    ICVPTAppAPI* app = getptAppHelper();
    if (!app)
        return 0;
    AuthCodeLoginError error;
    // The call fills the record and its own result is not looked at, so the caller gets the code
    // found in the record.
    static_cast<ICVPTAccountAPI*>(app)->GetLastLoginError4Brontel(error);
    return error.nCode;
}

bool KXPTAppHelperAdapter::generateProfileURL()
{
    ICVPTAppAPI* app = getptAppHelper();
    return app ? static_cast<ICVPTAccountAPI*>(app)->GenerateProfileURL() : false;
}

std::string KXPTAppHelperAdapter::getBrontelProfileURL()
{
    // The lambda receives an account interface that is known to be present, because
    // accountPartnerText has already checked for the core.
    return accountPartnerText(
        [](ICVPTAccountAPI& account, Rnx::CStringT<char>& text) { return account.GetBrontelProfileURL(text); });
}

std::string KXPTAppHelperAdapter::getContactID()
{
    return accountPartnerText(
        [](ICVPTAccountAPI& account, Rnx::CStringT<char>& text) { return account.GetContactID(text); });
}

std::string KXPTAppHelperAdapter::getContactEmail()
{
    return accountPartnerText(
        [](ICVPTAccountAPI& account, Rnx::CStringT<char>& text) { return account.GetContactEmail(text); });
}

bool KXPTAppHelperAdapter::getContactEmailByContactID(const std::string& contactId)
{
    ICVPTAppAPI* app = getptAppHelper();
    // Hands back only the core's yes or no. Unlike getContactEmail, it does not return any address
    // text.
    return app ? static_cast<ICVPTAccountAPI*>(app)->GetContactEmailByContactID(toCoreString(contactId)) : false;
}

std::string KXPTAppHelperAdapter::getLyceonLoginURL(const std::string&, const std::string&, const std::string&)
{
    // The core is asked for and its answer ignored: this core offers no such
    // address.
    (void)getptAppHelper();
    // Callers must be ready for an empty address whatever arguments they pass.
    return {};
}
