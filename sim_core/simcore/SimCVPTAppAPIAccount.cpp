// The simulated core: sign-in and account.
#include "simcore/SimCVPTAppAPI.h"

#include "simcore/SimCore.h"

#include "core/ICVPTAppSink.h"
#include "ns/RunLoop.h"

namespace simcore {

// One country of the partner sign-in's list.
class SimHALCountryInfo final : public ICVHALCountryInfo {
public:
    SimHALCountryInfo(std::string code, std::string name) : code_(std::move(code)), name_(std::move(name)) {}
    // The reference points into this object, so it is good only while the entry lives.
    // GetHALCountryInfo drops its entries on each rebuild, and a caller that needs the code for
    // longer has to copy it.
    const Rnx::CStringT<char>& GetCountryCode() override { return code_; }
    const Rnx::CStringT<char>& GetCountryName() override { return name_; }

private:
    // Held in the type that the accessors return by reference. With a std::string here, each
    // accessor would have to convert and would return a reference to a temporary.
    Rnx::CStringT<char> code_;
    Rnx::CStringT<char> name_;
};

namespace {

// The app event that tells the module a sign-in finished.
constexpr int32_t kSimLoginFinishedEvent = 7;
// The single-sign-on sign-out page.
constexpr int32_t kSimSSOLogoutURLType = 9;

// Copies the text into a std::string first, so the value is built from a temporary of its own and
// not from the caller's string object.
ns::Value simAccountText(const Rnx::CStringT<char>& text)
{
    return ns::Value(std::string(text));
}

// The parameter is 64 bits wide so that both int32_t and uint32_t arguments fit unchanged. An
// expiry of 4000000000 passed as uint32_t stays positive here, where a 32-bit signed parameter
// would turn it negative.
ns::Value simAccountInt(int64_t value)
{
    return ns::Value(value);
}

// Flattens the record by position: kind, phone, extension, country code, email, password,
// remember. LoginHalcyra and GetHALSavedInfo both record this shape, so whatever reads those calls
// by index depends on the order, and a new field belongs at the end.
ns::Value simPartnerLoginFields(const PartnerLoginRecord& login)
{
    return ns::Array{simAccountInt(login.nLoginKind), simAccountText(login.strPhoneNumber),
                     simAccountText(login.strExtension), simAccountText(login.strCountryCode),
                     simAccountText(login.strEmail),     simAccountText(login.strPassword),
                     simAccountInt(login.nRemember)};
}

// Shared by GetSSOURL and SetSSOURL. Both must start from the same four keys, because SetSSOURL
// replaces just two of them and the getter reads all four back.
ns::Dict simDefaultSSOAnswer()
{
    return ns::Dict{{"url", ns::Value("https://sso.corvane.example/saml/login")},
                    {"kind", ns::Value(0)},
                    {"prefill", ns::Value("corvane")},
                    {"post", ns::Value(".corvane.example")}};
}

} // namespace

// --- Own account, Facebook and Google -------------------------------------------

bool SimCVPTAppAPI::NeedDoAutoLogin()
{
    // The pattern used through this class: record the call first, then look up the answer under
    // the same interface, base and slot, with the last argument as the default when no answer is
    // set. The numbers in the two calls must agree, or a scenario would set an answer for one slot
    // and see the call recorded under another.
    core_.recorder().recordNamed(kInterface, 1, 67, "NeedDoAutoLogin", {});
    // The demo account's credentials are saved.
    return core_.answerFor(kInterface, 1, 67, ns::Value(true)).toBool();
}

int32_t SimCVPTAppAPI::GetPTLoginType()
{
    core_.recorder().recordNamed(kInterface, 1, 72, "GetPTLoginType", {});
    // Read as 64 bits and then narrowed, so an answer set for this slot has to fit in an int32_t.
    // Without one the result is 100.
    return static_cast<int32_t>(core_.answerFor(kInterface, 1, 72, ns::Value(int64_t{100})).toInt64());
}

// Called by the two Kelo sign-ins once their result is 0. It queues the finished event and returns
// at once, so the sign-in method hands back its result without waiting for the sink.
void SimCVPTAppAPI::finishOwnAccountSignIn()
{
    // The core answers from its own thread later; the sink asked for at
    // that time gets it (none: the sign-in is lost, as with the core).
    SimCore* core = &core_;
    // The task may run after this object is gone. It therefore holds a weak reference to the life
    // token and a plain pointer to the core, and does not capture this. Holding the token strongly
    // would keep it from expiring and defeat the check.
    std::weak_ptr<int> alive = lifeToken_;
    ns::RunLoop::main().async([core, alive] {
        // Has to come before the core pointer is used: once the token has expired, nothing vouches
        // for that pointer any more, and the event is dropped.
        if (alive.expired())
            return;
        if (ICVPTAppSink* sink = core->appSink())
            sink->OnPTAppEvent(kSimLoginFinishedEvent, 0);
    });
}

int32_t SimCVPTAppAPI::LoginKeloWithLocalToken()
{
    core_.recorder().recordNamed(kInterface, 1, 84, "LoginKeloWithLocalToken", {});
    // Zero means the sign-in was accepted and leads to the finished event. Any other code set for
    // slot 84 goes straight back to the caller, and no event follows.
    const auto result = static_cast<int32_t>(core_.answerFor(kInterface, 1, 84, ns::Value(int64_t{0})).toInt64());
    if (result == 0)
        finishOwnAccountSignIn();
    return result;
}

// Besides answering, this sign-in feeds GetSavedKeloUserInfo: on success it writes the answer for
// slot 85, which that method reads. The result itself comes from slot 83, and neither the email
// nor the password is checked here.
int32_t SimCVPTAppAPI::LoginKeloWithEmail(const Rnx::CStringT<char>& email, const Rnx::CStringT<char>& password,
                                          int32_t remember)
{
    core_.recorder().recordNamed(kInterface, 1, 83, "LoginKeloWithEmail",
                                 {simAccountText(email), simAccountText(password), simAccountInt(remember)});
    const auto result = core_.answerFor(kInterface, 1, 83, ns::Value(int64_t{0})).toInt32();
    // A refused sign-in leaves early, so the login saved before stays as it was and no finished
    // event is queued.
    if (result != 0)
        return result;
    // The user name is saved after each successful sign-in, but the typed password only if
    // remember is exactly 1. With remember 0 or 2 the entry keeps the initial password value from
    // this line.
    ns::Dict saved{{"userName", simAccountText(email)}, {"password", ns::Value("")}};
    if (remember == 1)
        saved["password"] = simAccountText(password);
    // Stored before the event is queued, so a sink that asks for the saved login when the event
    // arrives finds the new one. This also replaces an answer that a scenario had set for slot 85.
    core_.setAnswer(kInterface, 1, 85, ns::Value(std::move(saved)));
    finishOwnAccountSignIn();
    return result;
}

// The password is the first output and the user name the second. Both are plain string references
// of the same type, so swapping them at a call site would still compile.
void SimCVPTAppAPI::GetSavedKeloUserInfo(Rnx::CStringT<char>& password, Rnx::CStringT<char>& userName)
{
    core_.recorder().recordNamed(kInterface, 1, 85, "GetSavedKeloUserInfo", {});
    // Until LoginKeloWithEmail succeeds or a scenario sets slot 85, the default supplies the demo
    // user id as the name. Both outputs are overwritten on each call.
    const ns::Value saved = core_.answerFor(
        kInterface, 1, 85, ns::Value(ns::Dict{{"userName", ns::Value(kDemoUserId)}, {"password", ns::Value("")}}));
    password = saved["password"].toString();
    userName = saved["userName"].toString();
}

bool SimCVPTAppAPI::HasKeloIM()
{
    core_.recorder().recordNamed(kInterface, 1, 19, "HasKeloIM", {});
    return core_.answerFor(kInterface, 1, 19, ns::Value(true)).toBool();
}

// Unlike the Kelo sign-ins, a result of 0 queues no finished event here. The same holds for the
// other Facebook, Google, single sign-on and partner sign-ins below, which just return what their
// slot answers.
int32_t SimCVPTAppAPI::LoginFacebookWithLocalToken(int32_t reserved1, int32_t reserved2)
{
    core_.recorder().record(
        {kInterface, 1, 59, "LoginFacebookWithLocalToken", {simAccountInt(reserved1), simAccountInt(reserved2)}});
    return core_.answerFor(kInterface, 1, 59, ns::Value(0)).toInt32();
}

int32_t SimCVPTAppAPI::LoginFacebookWithUserIDAndToken(const std::string& userId, const Rnx::CStringT<char>& token,
                                                       uint32_t expires, int32_t reserved)
{
    core_.recorder().recordNamed(kInterface, 1, 60, "LoginFacebookWithUserIDAndToken",
                                 {ns::Value(userId), simAccountText(token), simAccountInt(expires), simAccountInt(reserved)});
    return core_.answerFor(kInterface, 1, 60, ns::Value(0)).toInt32();
}

bool SimCVPTAppAPI::CanAccessKeloWebservice()
{
    core_.recorder().recordNamed(kInterface, 1, 63, "CanAccessKeloWebservice", {});
    return core_.answerFor(kInterface, 1, 63, ns::Value(true)).toBool();
}

// Changes no sign-in data: the answer for slot 85 is left alone, so GetSavedKeloUserInfo gives the
// same login after a sign-out as before it.
bool SimCVPTAppAPI::Logout(int32_t reason, int32_t source)
{
    core_.recorder().recordNamed(kInterface, 1, 64, "Logout", {simAccountInt(reason), simAccountInt(source)});
    return core_.answerFor(kInterface, 1, 64, ns::Value(true)).toBool();
}

bool SimCVPTAppAPI::NotifyUserCancelLogin()
{
    core_.recorder().recordNamed(kInterface, 1, 68, "NotifyUserCancelLogin", {});
    return core_.answerFor(kInterface, 1, 68, ns::Value(true)).toBool();
}

int32_t SimCVPTAppAPI::RetryLogin()
{
    core_.recorder().recordNamed(kInterface, 1, 74, "RetryLogin", {});
    return core_.answerFor(kInterface, 1, 74, ns::Value(0)).toInt32();
}

int32_t SimCVPTAppAPI::LoginGoogleWithLocalToken(int32_t reserved1, int32_t reserved2)
{
    core_.recorder().record(
        {kInterface, 1, 76, "LoginGoogleWithLocalToken", {simAccountInt(reserved1), simAccountInt(reserved2)}});
    return core_.answerFor(kInterface, 1, 76, ns::Value(0)).toInt32();
}

int32_t SimCVPTAppAPI::LoginGoogleWithAuthCode(const Rnx::CStringT<char>& code, int32_t isEncrypted)
{
    core_.recorder().record(
        {kInterface, 1, 77, "LoginGoogleWithAuthCode", {simAccountText(code), simAccountInt(isEncrypted)}});
    return core_.answerFor(kInterface, 1, 77, ns::Value(0)).toInt32();
}

int32_t SimCVPTAppAPI::LoginGoogleWithAccessToken(const GoogleTokenLoginRecord& tokens, int32_t reserved)
{
    // The token record is packed into one nested array, so the recorded call has two arguments, as
    // the method does: the six fields in record order, then the reserved number.
    const ns::Array fields{simAccountText(tokens.strAccessToken), simAccountText(tokens.strRefreshToken),
                           simAccountText(tokens.strReserved3),   simAccountInt(tokens.nReserved4),
                           simAccountText(tokens.strReserved5),   simAccountText(tokens.strReserved6)};
    core_.recorder().recordNamed(kInterface, 1, 78, "LoginGoogleWithAccessToken", {fields, simAccountInt(reserved)});
    return core_.answerFor(kInterface, 1, 78, ns::Value(0)).toInt32();
}

bool SimCVPTAppAPI::IsPublicGmailUser()
{
    core_.recorder().recordNamed(kInterface, 1, 82, "IsPublicGmailUser", {});
    return core_.answerFor(kInterface, 1, 82, ns::Value(false)).toBool();
}

// --- Single sign-on -----------------------------------------------------------------

int32_t SimCVPTAppAPI::LoginWithSSOToken(const Rnx::CStringT<char>& token)
{
    core_.recorder().recordNamed(kInterface, 1, 89, "LoginWithSSOToken", {simAccountText(token)});
    return core_.answerFor(kInterface, 1, 89, ns::Value(0)).toInt32();
}

int32_t SimCVPTAppAPI::LoginSSOWithLocalToken()
{
    core_.recorder().recordNamed(kInterface, 1, 90, "LoginSSOWithLocalToken", {});
    return core_.answerFor(kInterface, 1, 90, ns::Value(0)).toInt32();
}

// Returns the address and fills up to three more outputs, each of which may be null. A caller that
// wants the address alone can pass three null pointers.
Rnx::CStringT<char> SimCVPTAppAPI::GetSSOURL(int32_t* kind, Rnx::CStringT<char>* prefill, Rnx::CStringT<char>* post)
{
    // Which outputs the caller asked for.
    core_.recorder().record(
        {kInterface, 1, 91, "GetSSOURL", {ns::Value(kind != nullptr), ns::Value(prefill != nullptr), ns::Value(post != nullptr)}});
    // Looked up once, so the address and the three outputs come from one and the same answer.
    const ns::Value answer = core_.answerFor(kInterface, 1, 91, ns::Value(simDefaultSSOAnswer()));
    if (kind)
        *kind = answer["kind"].toInt32();
    if (prefill)
        *prefill = answer["prefill"].toString();
    if (post)
        *post = answer["post"].toString();
    return answer["url"].toString();
}

// Recorded under its own slot 92, but it takes effect by rewriting the answer of slot 91, the one
// GetSSOURL reads. After a call with kind 2, GetSSOURL returns the new address and kind 2.
void SimCVPTAppAPI::SetSSOURL(const Rnx::CStringT<char>& url, int32_t kind)
{
    core_.recorder().recordNamed(kInterface, 1, 92, "SetSSOURL", {simAccountText(url), simAccountInt(kind)});
    // Starts from the current answer and not from a new dictionary, so the prefill and post values
    // survive, whether they are the defaults or were set by a scenario.
    ns::Value answer = core_.answerFor(kInterface, 1, 91, ns::Value(simDefaultSSOAnswer()));
    answer.set("url", simAccountText(url));
    answer.set("kind", simAccountInt(kind));
    core_.setAnswer(kInterface, 1, 91, answer);
}

bool SimCVPTAppAPI::EnableEmbedBrowserForSSO()
{
    core_.recorder().recordNamed(kInterface, 1, 94, "EnableEmbedBrowserForSSO", {});
    return core_.answerFor(kInterface, 1, 94, ns::Value(true)).toBool();
}

bool SimCVPTAppAPI::IsAuthenticating()
{
    core_.recorder().recordNamed(kInterface, 1, 95, "IsAuthenticating", {});
    return core_.answerFor(kInterface, 1, 95, ns::Value(false)).toBool();
}

Rnx::CStringT<char> SimCVPTAppAPI::GetURLByType(int32_t type)
{
    core_.recorder().recordNamed(kInterface, 1, 108, "GetURLByType", {simAccountInt(type)});
    // Type 9 gets the sign-out page; other types get a page address that ends in the number, so 4
    // ends in page/4. The type is not part of the lookup: an answer set for slot 108 is returned
    // for all types alike.
    const std::string fallback = type == kSimSSOLogoutURLType ? "https://sso.corvane.example/saml/logout"
                                                              : "https://corvane.example/page/" + std::to_string(type);
    return core_.answerFor(kInterface, 1, 108, ns::Value(fallback)).toString();
}

// The result is just the slot's flag. The request id is recorded, but no reply carrying it is sent
// from here.
bool SimCVPTAppAPI::QuerySSOVanityURL(const Rnx::CStringT<char>& vanityName, const Rnx::CStringT<char>& requestId,
                                      int32_t kind)
{
    core_.recorder().recordNamed(kInterface, 1, 183, "QuerySSOVanityURL",
                                 {simAccountText(vanityName), simAccountText(requestId), simAccountInt(kind)});
    return core_.answerFor(kInterface, 1, 183, ns::Value(true)).toBool();
}

// --- Account ------------------------------------------------------------------------

void SimCVPTAppAPI::UserInputUsernamePasswordForProxy(const Rnx::CStringT<char>& proxy, uint64_t port,
                                                      const Rnx::CStringT<char>& userName,
                                                      const Rnx::CStringT<char>& password, bool cancel)
{
    // With no return value there is no answer to look up, so the recorded call is the whole
    // effect. The port is passed on as the unsigned 64-bit number it is, without the signed
    // helper.
    core_.recorder().recordNamed(kInterface, 1, 140, "UserInputUsernamePasswordForProxy",
                                 {simAccountText(proxy), ns::Value(port), simAccountText(userName),
                                  simAccountText(password), ns::Value(cancel)});
}

void SimCVPTAppAPI::CancelReloginAndRejoin()
{
    core_.recorder().recordNamed(kInterface, 1, 198, "CancelReloginAndRejoin", {});
}

int32_t SimCVPTAppAPI::IsAllowMultiDeviceLogin()
{
    core_.recorder().recordNamed(kInterface, 1, 211, "IsAllowMultiDeviceLogin", {});
    // An int32_t and not a bool, so a scenario can set codes beyond 0 and 1. SignMeOutOfAllDevices
    // works the same way, also with 1 as its default.
    return core_.answerFor(kInterface, 1, 211, ns::Value(1)).toInt32();
}

int32_t SimCVPTAppAPI::SignMeOutOfAllDevices()
{
    core_.recorder().recordNamed(kInterface, 1, 212, "SignMeOutOfAllDevices", {});
    return core_.answerFor(kInterface, 1, 212, ns::Value(1)).toInt32();
}

// --- Partner sign-in (base 6) ---------------------------------------------------------

void SimCVPTAppAPI::RequestHALCountryInfo(int32_t reserved)
{
    // Starts nothing: GetHALCountryInfo builds its list on demand and does not depend on this
    // request having been made.
    core_.recorder().recordNamed(kInterface, 6, 7, "RequestHALCountryInfo", {simAccountInt(reserved)});
}

// The returned vector is a member of this object, so the caller must not free it. Each successful
// call rebuilds it in place, which means a list or entry kept from an earlier call must not be
// used after the next one.
const std::vector<ICVHALCountryInfo*>* SimCVPTAppAPI::GetHALCountryInfo()
{
    core_.recorder().recordNamed(kInterface, 6, 8, "GetHALCountryInfo", {});
    const ns::Value answer = core_.answerFor(
        kInterface, 6, 8,
        ns::Value(ns::Array{ns::Array{"US", "United States"}, ns::Array{"CA", "Canada"}, ns::Array{"JP", "Japan"}}));
    // An answer that is no array stands for "no list". Returning before the clear leaves the
    // previous list and its entries intact. An empty array is different: it gives a valid pointer
    // to an empty list.
    if (!answer.isArray())
        return nullptr;
    halCountries_.clear();
    halCountryList_.clear();
    for (const ns::Value& pair : answer.arrayValue()) {
        // Each pair is [code, name], as in "JP", "Japan". halCountries_ owns the objects and
        // halCountryList_ holds plain pointers to them in the same order. The objects live on the
        // heap, so growth of the owning vector does not move them.
        halCountries_.push_back(std::make_shared<SimHALCountryInfo>(pair.at(0).toString(), pair.at(1).toString()));
        halCountryList_.push_back(halCountries_.back().get());
    }
    return &halCountryList_;
}

int32_t SimCVPTAppAPI::LoginHalcyra(const PartnerLoginRecord& login)
{
    core_.recorder().recordNamed(kInterface, 6, 9, "LoginHalcyra", {simPartnerLoginFields(login)});
    const int32_t result = core_.answerFor(kInterface, 6, 9, ns::Value(0)).toInt32();
    // Saved for GetHALSavedInfo, which reads slot 12, and only if the sign-in succeeded and
    // remember is exactly 1. Otherwise the earlier saved entry stays. The password is left out of
    // the entry, so it cannot be read back from there.
    if (result == 0 && login.nRemember == 1) {
        core_.setAnswer(kInterface, 6, 12,
                        ns::Value(ns::Dict{{"result", ns::Value(0)},
                                           {"kind", simAccountInt(login.nLoginKind)},
                                           {"phone", simAccountText(login.strPhoneNumber)},
                                           {"extension", simAccountText(login.strExtension)},
                                           {"countryCode", simAccountText(login.strCountryCode)},
                                           {"email", simAccountText(login.strEmail)}}));
    }
    return result;
}

int32_t SimCVPTAppAPI::LoginHalcyraWithAuthCode(const Rnx::CStringT<char>& code, const Rnx::CStringT<char>& countryCode)
{
    core_.recorder().record(
        {kInterface, 6, 10, "LoginHalcyraWithAuthCode", {simAccountText(code), simAccountText(countryCode)}});
    return core_.answerFor(kInterface, 6, 10, ns::Value(0)).toInt32();
}

// The record is both input and output. It is recorded as the caller passed it, before the saved
// fields are written over it.
int32_t SimCVPTAppAPI::GetHALSavedInfo(PartnerLoginRecord& login)
{
    core_.recorder().recordNamed(kInterface, 6, 12, "GetHALSavedInfo", {simPartnerLoginFields(login)});
    const ns::Value saved = core_.answerFor(
        kInterface, 6, 12,
        ns::Value(ns::Dict{{"result", ns::Value(0)}, {"kind", ns::Value(1)}, {"email", ns::Value(kDemoUserId)}}));
    // A field is overwritten only when the answer has its key; otherwise the caller's value stays.
    // The default answer has kind and email, so phone, extension and country code pass through
    // unchanged. The password and the remember flag are not touched at all.
    if (saved.contains("kind"))
        login.nLoginKind = saved["kind"].toInt32();
    if (saved.contains("phone"))
        login.strPhoneNumber = saved["phone"].toString();
    if (saved.contains("extension"))
        login.strExtension = saved["extension"].toString();
    if (saved.contains("countryCode"))
        login.strCountryCode = saved["countryCode"].toString();
    if (saved.contains("email"))
        login.strEmail = saved["email"].toString();
    return saved["result"].toInt32();
}

void SimCVPTAppAPI::SetCountryCode(const Rnx::CStringT<char>& code)
{
    core_.recorder().recordNamed(kInterface, 6, 14, "SetCountryCode", {simAccountText(code)});
}

// Fed by slot 15 alone. A nonzero result from LoginHalcyra does not show up here by itself, so a
// scenario for a failed sign-in has to set both slots.
void SimCVPTAppAPI::GetHALLastLoginErr(int32_t& code, Rnx::CStringT<char>& errorCode)
{
    core_.recorder().recordNamed(kInterface, 6, 15, "GetHALLastLoginErr", {});
    const ns::Value answer =
        core_.answerFor(kInterface, 6, 15, ns::Value(ns::Dict{{"code", ns::Value(0)}, {"errorCode", ns::Value("")}}));
    code = answer["code"].toInt32();
    errorCode = answer["errorCode"].toString();
}

int32_t SimCVPTAppAPI::LoginHalcyraWithLocalToken(int32_t reserved)
{
    core_.recorder().recordNamed(kInterface, 6, 18, "LoginHalcyraWithLocalToken", {simAccountInt(reserved)});
    return core_.answerFor(kInterface, 6, 18, ns::Value(0)).toInt32();
}

// One answer carries three results: the country type is returned, and the phone number and
// extension go out through the references, which are overwritten on each call.
int32_t SimCVPTAppAPI::GetSavedHALPhone(Rnx::CStringT<char>& phoneNumber, Rnx::CStringT<char>& extension)
{
    core_.recorder().recordNamed(kInterface, 6, 19, "GetSavedHALPhone", {});
    const ns::Value answer = core_.answerFor(
        kInterface, 6, 19,
        ns::Value(ns::Dict{{"countryType", ns::Value(1)}, {"phone", ns::Value("4155550100")}, {"extension", ns::Value("")}}));
    phoneNumber = answer["phone"].toString();
    extension = answer["extension"].toString();
    return answer["countryType"].toInt32();
}

int32_t SimCVPTAppAPI::GetDefaultCountryTypeByName(const Rnx::CStringT<char>& name)
{
    core_.recorder().recordNamed(kInterface, 6, 20, "GetDefaultCountryTypeByName", {simAccountText(name)});
    // The name is recorded but does not choose the answer, so each name gives country type 1
    // unless slot 20 is set.
    return core_.answerFor(kInterface, 6, 20, ns::Value(1)).toInt32();
}

void SimCVPTAppAPI::SetCountryType(int32_t type)
{
    core_.recorder().recordNamed(kInterface, 6, 22, "SetCountryType", {simAccountInt(type)});
}

// Two separate numbers: the return value tells how the call went, and the record's field carries
// the setting. Both are 0 by default.
int32_t SimCVPTAppAPI::GetPondoInfo(PondoInfoRecord& info)
{
    core_.recorder().recordNamed(kInterface, 6, 23, "GetPondoInfo", {});
    const ns::Value answer =
        core_.answerFor(kInterface, 6, 23, ns::Value(ns::Dict{{"result", ns::Value(0)}, {"enabled", ns::Value(0)}}));
    info.nEnabled = answer["enabled"].toInt32();
    return answer["result"].toInt32();
}

bool SimCVPTAppAPI::LoginWithAuthCode(const AuthCodeLoginRecord& login)
{
    core_.recorder().record(
        {kInterface, 6, 35, "LoginWithAuthCode", {ns::Value(ns::Array{simAccountInt(login.nKind), simAccountText(login.strCode)})}});
    return core_.answerFor(kInterface, 6, 35, ns::Value(true)).toBool();
}

void SimCVPTAppAPI::GetLastLoginError4Brontel(AuthCodeLoginError& error)
{
    core_.recorder().recordNamed(kInterface, 6, 36, "GetLastLoginError4Brontel", {});
    const ns::Value answer =
        core_.answerFor(kInterface, 6, 36, ns::Value(ns::Dict{{"code", ns::Value(0)}, {"message", ns::Value("")}}));
    // A plain number set by a scenario is the code alone.
    error.nCode = answer.isDict() ? answer["code"].toInt32() : answer.toInt32();
    // A plain number has no text, so the message is reset and nothing left in the caller's record
    // from an earlier error stays behind. An answer of 1003 gives code 1003 and this reset
    // message; a dictionary supplies both parts.
    error.strMessage = answer.isDict() ? answer["message"].toString() : std::string();
}

bool SimCVPTAppAPI::GenerateProfileURL()
{
    core_.recorder().recordNamed(kInterface, 6, 43, "GenerateProfileURL", {});
    return core_.answerFor(kInterface, 6, 43, ns::Value(true)).toBool();
}

namespace {

// Common body of the three getters below, which differ in slot, recorded name and default text. It
// works in base 6 and accepts two answer shapes: a dictionary with result and value, or a bare
// text.
bool simAccountOutText(SimCore& core, int slot, const char* name, const char* fallback, Rnx::CStringT<char>& out)
{
    core.recorder().recordNamed(SimCVPTAppAPI::kInterface, 6, slot, name, {});
    const ns::Value answer = core.answerFor(SimCVPTAppAPI::kInterface, 6, slot,
                                            ns::Value(ns::Dict{{"result", ns::Value(true)}, {"value", ns::Value(fallback)}}));
    // A plain text ("core answer ICVPTAppAPI 6 SLOT TEXT") is the value itself.
    if (answer.isString()) {
        // A bare text counts as success, so a scenario that wants the getter to fail has to use
        // the dictionary with result false.
        out = answer.stringValue();
        return true;
    }
    // The output is written before the result is read and whatever the result is. A caller must go
    // by the returned flag, not by whether the text changed.
    out = answer["value"].toString();
    return answer["result"].toBool();
}

} // namespace

bool SimCVPTAppAPI::GetBrontelProfileURL(Rnx::CStringT<char>& url)
{
    return simAccountOutText(core_, 44, "GetBrontelProfileURL", "https://profile.corvane.example/demo.user", url);
}

bool SimCVPTAppAPI::GetContactID(Rnx::CStringT<char>& contactId)
{
    return simAccountOutText(core_, 46, "GetContactID", "contact-1001", contactId);
}

bool SimCVPTAppAPI::GetContactEmail(Rnx::CStringT<char>& email)
{
    return simAccountOutText(core_, 47, "GetContactEmail", kDemoUserId, email);
}

// Only a flag comes back; no address is handed over by this call. It answers from slot 48, apart
// from GetContactEmail and its slot 47.
bool SimCVPTAppAPI::GetContactEmailByContactID(const Rnx::CStringT<char>& contactId)
{
    core_.recorder().recordNamed(kInterface, 6, 48, "GetContactEmailByContactID", {simAccountText(contactId)});
    return core_.answerFor(kInterface, 6, 48, ns::Value(true)).toBool();
}

} // namespace simcore
