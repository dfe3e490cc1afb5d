// Partner sign-in addresses. Every value put into an address is
// percent-encoded, and the "state" of each request is fresh and random, kept
// so that the redirect coming back can be checked against it.
#include "utility/KXPTUtilHelper.h"

#include "ns/CharacterSet.h"
#include "ns/Locale.h"
#include "ns/String.h"

#include <sys/random.h>

#include <cstdio>

namespace {

// Each value is used as an index into kPTUtilPartners, so this order must match the order of the
// rows there. Inserting a name in the middle without moving its row would give one partner the
// identity of another.
enum PTUtilPartner : int { kPTUtilPartnerHalcyra, kPTUtilPartnerQWD, kPTUtilPartnerVardo, kPTUtilPartnerQH };

// The fields are kept as text, brand number included, because they are only ever inserted into a
// query. Each row points at string literals, which live as long as the program.
struct PTUtilPartnerIdentity {
    // The partner platform's identifier of this client (public, not a secret).
    const char* clientId;
    const char* brandId;
    // The edition's URL scheme and path; encoded when inserted.
    const char* redirectUri;
};

constexpr PTUtilPartnerIdentity kPTUtilPartners[] = {
    {"Hx7Kq2Lm9Pz4Rt6Vw8Yb3Nc5Df1Gh0Jk2Ls4Qe6Ua", "3710", "kelohal://open"},
    {"qW3-eR5_tY7uI9oP1aS2dF", "4126", "keloqwd://open"},
    {"vD8_fG2-hJ4kL6zX9cV1bN", "5283", "kelovardo://open"},
    {"mQ5_wE7-rT9yU2iO4pA6sD", "6394", "keloqh://open"},
};

// The pieces of an address, in the order a recipe lists them.
enum PTUtilQueryPart : int {
    // Has to stay first, and so zero: a row shorter than the array is filled up with zeros, which
    // then read as the end. The Google recipe lists eight entries, and its last two slots become
    // this value.
    kPTUtilQueryEnd,
    kPTUtilQueryClientId,
    kPTUtilQueryState,
    kPTUtilQueryBrandId,
    kPTUtilQueryResponseType,
    kPTUtilQueryRedirectUri,
    kPTUtilQueryDisplayTouch,
    kPTUtilQueryPromptSso,
    kPTUtilQueryEntranceGoogle,
    kPTUtilQueryEntranceForgotPassword,
    kPTUtilQueryRememberMe,
    kPTUtilQueryLocaleId,
    kPTUtilQueryUiLocales,
    kPTUtilQueryUiOptions,
    kPTUtilQueryForce,
};

// Counts the end marker too. The two longest recipes, Halcyra SSO and Halcyra login, have nine
// parts plus the marker and fill all ten slots, so a tenth part needs a larger number here or the
// table no longer compiles.
constexpr int kPTUtilMaxQueryParts = 10;
using PTUtilRecipe = PTUtilQueryPart[kPTUtilMaxQueryParts];

// Indexes kPTUtilRecipes, whose rows must follow this order. The comment over each row there names
// its enumerator.
enum PTUtilRecipeId : int {
    kPTUtilRecipeHalcyraSSO,
    kPTUtilRecipeGoogle,
    kPTUtilRecipeForgotWithState,
    kPTUtilRecipeHalcyraLogin,
    kPTUtilRecipeSSOWithState,
    kPTUtilRecipeForgotNoState,
    kPTUtilRecipeQHSSO,
};

// Parameters appear in the address in the order listed, so rearranging a row changes the address
// built from it. Rows can be shared between partners, since what differs by partner comes from the
// identity and not from the recipe.
constexpr PTUtilRecipe kPTUtilRecipes[] = {
    // kPTUtilRecipeHalcyraSSO
    {kPTUtilQueryClientId, kPTUtilQueryState, kPTUtilQueryBrandId, kPTUtilQueryResponseType, kPTUtilQueryRedirectUri,
        kPTUtilQueryDisplayTouch, kPTUtilQueryPromptSso, kPTUtilQueryRememberMe, kPTUtilQueryLocaleId, kPTUtilQueryEnd},
    // kPTUtilRecipeGoogle
    {kPTUtilQueryClientId, kPTUtilQueryState, kPTUtilQueryBrandId, kPTUtilQueryResponseType, kPTUtilQueryRedirectUri,
        kPTUtilQueryDisplayTouch, kPTUtilQueryEntranceGoogle, kPTUtilQueryEnd},
    // kPTUtilRecipeForgotWithState
    {kPTUtilQueryClientId, kPTUtilQueryState, kPTUtilQueryBrandId, kPTUtilQueryResponseType, kPTUtilQueryRedirectUri,
        kPTUtilQueryDisplayTouch, kPTUtilQueryEntranceForgotPassword, kPTUtilQueryEnd},
    // kPTUtilRecipeHalcyraLogin
    {kPTUtilQueryClientId, kPTUtilQueryResponseType, kPTUtilQueryState, kPTUtilQueryBrandId, kPTUtilQueryRedirectUri,
        kPTUtilQueryDisplayTouch, kPTUtilQueryUiLocales, kPTUtilQueryUiOptions, kPTUtilQueryForce, kPTUtilQueryEnd},
    // kPTUtilRecipeSSOWithState
    {kPTUtilQueryClientId, kPTUtilQueryState, kPTUtilQueryResponseType, kPTUtilQueryRedirectUri,
        kPTUtilQueryDisplayTouch, kPTUtilQueryBrandId, kPTUtilQueryPromptSso, kPTUtilQueryEnd},
    // kPTUtilRecipeForgotNoState
    {kPTUtilQueryClientId, kPTUtilQueryBrandId, kPTUtilQueryResponseType, kPTUtilQueryRedirectUri,
        kPTUtilQueryDisplayTouch, kPTUtilQueryEntranceForgotPassword, kPTUtilQueryEnd},
    // kPTUtilRecipeQHSSO
    {kPTUtilQueryClientId, kPTUtilQueryBrandId, kPTUtilQueryResponseType, kPTUtilQueryRedirectUri,
        kPTUtilQueryPromptSso, kPTUtilQueryEnd},
};

// Only the unreserved characters stay as they are, so a value can never end
// a parameter or start another.
const ns::CharacterSet& ptUtilQueryValueAllowed()
{
    // Built once, on the first call, and shared by later ones. The returned reference stays valid
    // because a function-local static lasts until the program exits.
    static const ns::CharacterSet allowed = ns::CharacterSet::withCharactersInString(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");
    return allowed;
}

// Builds "<base>?name=value&name=value..." with every value encoded.
class PTUtilQueryBuilder {
public:
    explicit PTUtilQueryBuilder(std::string base) : url_(std::move(base)) {}

    void add(std::string_view name, std::string_view value)
    {
        url_ += first_ ? '?' : '&';
        first_ = false;
        url_ += name;
        url_ += '=';
        url_ += ns::str::percentEncode(value, ptUtilQueryValueAllowed());
    }
    const std::string& url() const { return url_; }

private:
    std::string url_;
    bool first_ = true;
};

// The time taken does not depend on where the strings first differ, because the loop runs to the
// end and gathers differing bits: 'a' against 'b' leaves 0x03, and no later match can clear it.
// Returning early on a length mismatch reveals only the length, which is a fixed 32 for generated
// states.
bool ptUtilConstantTimeEqual(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    for (size_t i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

} // namespace

// Returns 32 lower-case hex digits made from 16 random bytes and records them as pending. When the
// random source fails, the result is empty and nothing is recorded, so callers must treat empty as
// failure.
std::string KXPTUtilHelper::newPartnerSignInState()
{
    unsigned char bytes[16];
    if (::getrandom(bytes, sizeof bytes, 0) != ssize_t(sizeof bytes))
        return {};
    std::string state;
    for (unsigned char byte : bytes) {
        // Two digits and the terminating zero. The bytes are unsigned so that 0xf0 prints as "f0";
        // a negative char would widen to an int printing as "fffffff0". The zero padding turns
        // 0x0a into "0a" and keeps the length constant.
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        state += hex;
    }
    m_pendingSignInStates.push_back(state);
    // New states join at the back, so the oldest go first. A sign-in whose state has been pushed
    // out this way is no longer accepted when its redirect arrives.
    while (m_pendingSignInStates.size() > kMaxPendingSignInStates)
        m_pendingSignInStates.pop_front();
    return state;
}

// A state is good for one use: a match removes it, so the same redirect arriving twice succeeds
// once. Any pending state matches, not just the latest, which lets several sign-ins be open
// together.
bool KXPTUtilHelper::checkPartnerSignInState(const std::string& state)
{
    if (state.empty())
        return false;
    for (auto it = m_pendingSignInStates.begin(); it != m_pendingSignInStates.end(); ++it) {
        if (ptUtilConstantTimeEqual(*it, state)) {
            // Erasing invalidates the iterator, so the loop must be left right after it.
            m_pendingSignInStates.erase(it);
            return true;
        }
    }
    return false;
}

// Walks the chosen recipe and adds one parameter per part. Both numbers index tables without a
// range check, so they must be enumerators of PTUtilPartner and PTUtilRecipeId. The result is
// empty when there is no domain or no state could be made.
std::optional<std::string> KXPTUtilHelper::partnerSignInURL(int partner, int kind, bool byNumber)
{
    // Checked before anything else, so a missing domain neither records a pending state nor pushes
    // an older one out.
    const std::optional<std::string> domain = getHalcyraAPIDomain();
    if (!domain || domain->empty())
        return std::nullopt;
    const PTUtilPartnerIdentity& identity = kPTUtilPartners[partner];
    // The query's "?" is added by the builder.
    PTUtilQueryBuilder query(*domain + "/restapi/oauth/authorize");
    for (PTUtilQueryPart part : kPTUtilRecipes[kind]) {
        switch (part) {
        // The address is copied into the result before the builder goes out of scope, so returning
        // from its reference is fine.
        case kPTUtilQueryEnd: return query.url();
        case kPTUtilQueryClientId: query.add("client_id", identity.clientId); break;
        // The braces give the local string its own scope; without them the later case labels would
        // jump past its initialisation, which does not compile.
        case kPTUtilQueryState: {
            const std::string state = newPartnerSignInState();
            if (state.empty())
                return std::nullopt;
            query.add("state", state);
            break;
        }
        case kPTUtilQueryBrandId: query.add("brand_id", identity.brandId); break;
        case kPTUtilQueryResponseType: query.add("response_type", "code"); break;
        case kPTUtilQueryRedirectUri: query.add("redirect_uri", identity.redirectUri); break;
        case kPTUtilQueryDisplayTouch: query.add("display", "touch"); break;
        case kPTUtilQueryPromptSso: query.add("prompt", "sso"); break;
        case kPTUtilQueryEntranceGoogle: query.add("selected_entrance", "google"); break;
        // The one place where byNumber is read. For recipes without this part its value makes no
        // difference, and their getters pass false.
        case kPTUtilQueryEntranceForgotPassword:
            query.add("selected_entrance", byNumber ? "forgot_password_by_number" : "forgot_password_by_email");
            break;
        case kPTUtilQueryRememberMe: query.add("rememberMe", "true"); break;
        // The same locale identifier goes out under two names, localeId for Halcyra SSO and
        // ui_locales for Halcyra login. It is read while building, so an address built earlier
        // keeps the earlier locale.
        case kPTUtilQueryLocaleId: query.add("localeId", ns::Locale::current().identifier()); break;
        case kPTUtilQueryUiLocales: query.add("ui_locales", ns::Locale::current().identifier()); break;
        case kPTUtilQueryUiOptions: query.add("ui_options", "external_popup"); break;
        case kPTUtilQueryForce: query.add("force", "true"); break;
        }
    }
    // Reached only if a recipe fills every slot with parts and has no end marker.
    return query.url();
}

// Every successful call records another pending state, so ask for an address when it is about to
// be opened; repeated calls push older states out.
std::optional<std::string> KXPTUtilHelper::getHalcyraSSOURL()
{
    return partnerSignInURL(kPTUtilPartnerHalcyra, kPTUtilRecipeHalcyraSSO, false);
}

std::optional<std::string> KXPTUtilHelper::getHalcyraGoogleURL()
{
    return partnerSignInURL(kPTUtilPartnerHalcyra, kPTUtilRecipeGoogle, false);
}

std::optional<std::string> KXPTUtilHelper::getHalcyraForgotPasswordURL(bool byNumber)
{
    return partnerSignInURL(kPTUtilPartnerHalcyra, kPTUtilRecipeForgotWithState, byNumber);
}

std::optional<std::string> KXPTUtilHelper::getHalcyraLoginURL()
{
    return partnerSignInURL(kPTUtilPartnerHalcyra, kPTUtilRecipeHalcyraLogin, false);
}

// The Google recipe serves all four partners, so a change to it alters each of their addresses.
std::optional<std::string> KXPTUtilHelper::getQwdGoogleURL()
{
    return partnerSignInURL(kPTUtilPartnerQWD, kPTUtilRecipeGoogle, false);
}

std::optional<std::string> KXPTUtilHelper::getQwdForgotPasswordURL(bool byNumber)
{
    return partnerSignInURL(kPTUtilPartnerQWD, kPTUtilRecipeForgotWithState, byNumber);
}

// Shares its recipe with Vardo. Unlike Halcyra SSO, it sends neither rememberMe nor localeId, and
// brand_id follows display.
std::optional<std::string> KXPTUtilHelper::getQwdSSOURL()
{
    return partnerSignInURL(kPTUtilPartnerQWD, kPTUtilRecipeSSOWithState, false);
}

std::optional<std::string> KXPTUtilHelper::getVardoSSOURL()
{
    return partnerSignInURL(kPTUtilPartnerVardo, kPTUtilRecipeSSOWithState, false);
}

std::optional<std::string> KXPTUtilHelper::getVardoGoogleURL()
{
    return partnerSignInURL(kPTUtilPartnerVardo, kPTUtilRecipeGoogle, false);
}

std::optional<std::string> KXPTUtilHelper::getVardoForgotPasswordURL(bool byNumber)
{
    return partnerSignInURL(kPTUtilPartnerVardo, kPTUtilRecipeForgotNoState, byNumber);
}

// The only recipe without display=touch; the address carries client_id, brand_id, response_type,
// redirect_uri and prompt, in that order.
std::optional<std::string> KXPTUtilHelper::getQHSSOURL()
{
    return partnerSignInURL(kPTUtilPartnerQH, kPTUtilRecipeQHSSO, false);
}

std::optional<std::string> KXPTUtilHelper::getQHGoogleURL()
{
    return partnerSignInURL(kPTUtilPartnerQH, kPTUtilRecipeGoogle, false);
}

std::optional<std::string> KXPTUtilHelper::getQHForgotPasswordURL(bool byNumber)
{
    return partnerSignInURL(kPTUtilPartnerQH, kPTUtilRecipeForgotNoState, byNumber);
}
