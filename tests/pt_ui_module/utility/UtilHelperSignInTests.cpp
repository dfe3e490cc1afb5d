// Partner sign-in addresses: the parameters in their order with every value
// encoded, and a fresh random state per request that the redirect can be
// checked against once.
#include "pt_ui_module/utility/UtilHelperFixture.h"

#include "ns/Locale.h"
#include "ns/String.h"

#include <algorithm>
#include <functional>

namespace ptuitest {
namespace {

// SetUp stores this as the API server, and the expected addresses begin with it.
constexpr const char kApi[] = "https://api.test";
// These client_id pieces come directly after the question mark, so they carry no leading
// ampersand; the parameters that follow bring their own.
constexpr const char kHalcyra[] = "client_id=Hx7Kq2Lm9Pz4Rt6Vw8Yb3Nc5Df1Gh0Jk2Ls4Qe6Ua";
constexpr const char kQwd[] = "client_id=qW3-eR5_tY7uI9oP1aS2dF";
constexpr const char kVardo[] = "client_id=vD8_fG2-hJ4kL6zX9cV1bN";
constexpr const char kQH[] = "client_id=mQ5_wE7-rT9yU2iO4pA6sD";

// Fixes the two inputs the addresses depend on, the locale and the API server, so that the
// expected strings can be written out in full.
class UtilHelperSignInTest : public UtilHelperTest {
protected:
    void SetUp() override
    {
        UtilHelperTest::SetUp();
        ns::Locale::setCurrent(ns::Locale("en_GB"));
        context().SetString(KXPTUtilKeys::kHalcyraAPIServer, kApi, KXPTUtilKeys::kSettingsSection);
    }
    void TearDown() override
    {
        // The current locale is shared by the whole process, so it is cleared here; otherwise
        // en_GB would leak into tests that run later.
        ns::Locale::setCurrent(std::nullopt);
        UtilHelperTest::TearDown();
    }

    // The address with its state (32 lower-case hex digits) replaced by
    // "STATE"; the state goes to *state.
    static std::string withoutState(const std::string& url, std::string* state = nullptr)
    {
        const size_t at = url.find("state=");
        // An address without a state is returned unchanged and *state is not touched, so the
        // caller's string stays as it was.
        if (at == std::string::npos)
            return url;
        const size_t end = url.find('&', at);
        // "state=" is six characters long, so the value starts at at + 6. For "?a=1&state=ab&b=2",
        // at is 5, end is 13 and the value is the 2 characters from 11. If state comes last, end
        // is npos and the length is huge, which substr cuts to the end of the string.
        const std::string value = url.substr(at + 6, end - at - 6);
        if (state)
            *state = value;
        // The test for npos is needed because substr throws when its start lies beyond the string.
        return url.substr(0, at + 6) + "STATE" + (end == std::string::npos ? "" : url.substr(end));
    }
};

// One sign-in method with the address it should build; "STATE" stands where the random value goes.
struct UtilSignInRow {
    const char* method;
    // A callable, and not a pointer to member, because the forgot-password methods take a bool
    // while the others take nothing.
    std::function<std::optional<std::string>(KXPTUtilHelper&)> call;
    std::string expected;
};

// Shared by the test of the full addresses and the test without an application context. In the
// forgot-password rows, false selects recovery by email and true recovery by number.
std::vector<UtilSignInRow> utilSignInRows()
{
    const std::string base = std::string(kApi) + "/restapi/oauth/authorize?";
    const std::string forgot = "&selected_entrance=forgot_password_by_email";
    return {
        {"getHalcyraSSOURL", [](KXPTUtilHelper& h) { return h.getHalcyraSSOURL(); },
         base + kHalcyra +
             "&state=STATE&brand_id=3710&response_type=code&redirect_uri=kelohal%3A%2F%2Fopen&display=touch"
             "&prompt=sso&rememberMe=true&localeId=en_GB"},
        {"getHalcyraGoogleURL", [](KXPTUtilHelper& h) { return h.getHalcyraGoogleURL(); },
         base + kHalcyra +
             "&state=STATE&brand_id=3710&response_type=code&redirect_uri=kelohal%3A%2F%2Fopen&display=touch"
             "&selected_entrance=google"},
        {"getHalcyraForgotPasswordURL", [](KXPTUtilHelper& h) { return h.getHalcyraForgotPasswordURL(false); },
         base + kHalcyra +
             "&state=STATE&brand_id=3710&response_type=code&redirect_uri=kelohal%3A%2F%2Fopen&display=touch" +
             forgot},
        {"getHalcyraLoginURL", [](KXPTUtilHelper& h) { return h.getHalcyraLoginURL(); },
         base + kHalcyra +
             "&response_type=code&state=STATE&brand_id=3710&redirect_uri=kelohal%3A%2F%2Fopen&display=touch"
             "&ui_locales=en_GB&ui_options=external_popup&force=true"},
        {"getQwdGoogleURL", [](KXPTUtilHelper& h) { return h.getQwdGoogleURL(); },
         base + kQwd +
             "&state=STATE&brand_id=4126&response_type=code&redirect_uri=keloqwd%3A%2F%2Fopen&display=touch"
             "&selected_entrance=google"},
        {"getQwdForgotPasswordURL", [](KXPTUtilHelper& h) { return h.getQwdForgotPasswordURL(true); },
         base + kQwd +
             "&state=STATE&brand_id=4126&response_type=code&redirect_uri=keloqwd%3A%2F%2Fopen&display=touch"
             "&selected_entrance=forgot_password_by_number"},
        {"getQwdSSOURL", [](KXPTUtilHelper& h) { return h.getQwdSSOURL(); },
         base + kQwd +
             "&state=STATE&response_type=code&redirect_uri=keloqwd%3A%2F%2Fopen&display=touch&brand_id=4126"
             "&prompt=sso"},
        {"getVardoSSOURL", [](KXPTUtilHelper& h) { return h.getVardoSSOURL(); },
         base + kVardo +
             "&state=STATE&response_type=code&redirect_uri=kelovardo%3A%2F%2Fopen&display=touch&brand_id=5283"
             "&prompt=sso"},
        {"getVardoGoogleURL", [](KXPTUtilHelper& h) { return h.getVardoGoogleURL(); },
         base + kVardo +
             "&state=STATE&brand_id=5283&response_type=code&redirect_uri=kelovardo%3A%2F%2Fopen&display=touch"
             "&selected_entrance=google"},
        {"getVardoForgotPasswordURL", [](KXPTUtilHelper& h) { return h.getVardoForgotPasswordURL(false); },
         base + kVardo + "&brand_id=5283&response_type=code&redirect_uri=kelovardo%3A%2F%2Fopen&display=touch" +
             forgot},
        {"getQHSSOURL", [](KXPTUtilHelper& h) { return h.getQHSSOURL(); },
         base + kQH + "&brand_id=6394&response_type=code&redirect_uri=keloqh%3A%2F%2Fopen&prompt=sso"},
        {"getQHGoogleURL", [](KXPTUtilHelper& h) { return h.getQHGoogleURL(); },
         base + kQH +
             "&state=STATE&brand_id=6394&response_type=code&redirect_uri=keloqh%3A%2F%2Fopen&display=touch"
             "&selected_entrance=google"},
        {"getQHForgotPasswordURL", [](KXPTUtilHelper& h) { return h.getQHForgotPasswordURL(true); },
         base + kQH +
             "&brand_id=6394&response_type=code&redirect_uri=keloqh%3A%2F%2Fopen&display=touch"
             "&selected_entrance=forgot_password_by_number"},
    };
}

TEST_F(UtilHelperSignInTest, AddressesCarryTheirParametersInOrder)
{
    for (const UtilSignInRow& row : utilSignInRows()) {
        SCOPED_TRACE(row.method);
        const std::optional<std::string> url = row.call(helper());
        // Stops the test here when there is no address, since the next lines dereference the
        // optional.
        ASSERT_TRUE(url.has_value());
        std::string state;
        // Comparing whole strings pins the order of the parameters as well as their encoding, for
        // example "://" in a redirect address becoming "%3A%2F%2F".
        EXPECT_EQ(withoutState(*url, &state), row.expected);
        // The comparison above accepts any state, because the value was replaced, so its form is
        // checked separately. Rows that expect no state are skipped, as the string stays empty for
        // them.
        if (row.expected.find("state=STATE") != std::string::npos) {
            EXPECT_EQ(state.size(), 32u);
            EXPECT_EQ(state.find_first_not_of("0123456789abcdef"), std::string::npos);
        }
    }
}

TEST_F(UtilHelperSignInTest, EachRequestGetsItsOwnStateCheckedOnce)
{
    std::string first;
    std::string second;
    // The returned text is not needed; the call is made to pull the state out into the string.
    withoutState(*helper().getHalcyraGoogleURL(), &first);
    withoutState(*helper().getHalcyraGoogleURL(), &second);
    EXPECT_NE(first, second);

    EXPECT_FALSE(helper().checkPartnerSignInState(""));
    // This value has the right form, 32 hex digits, but was not issued by the helper, so form
    // alone is not enough.
    EXPECT_FALSE(helper().checkPartnerSignInState("0123456789abcdef0123456789abcdef"));
    // The newer state is checked first: using one must not cancel another that is still waiting,
    // and the redirects may arrive in either order.
    EXPECT_TRUE(helper().checkPartnerSignInState(second));
    EXPECT_TRUE(helper().checkPartnerSignInState(first));
    // A redirect is accepted only once.
    EXPECT_FALSE(helper().checkPartnerSignInState(first));
}

TEST_F(UtilHelperSignInTest, OldStatesExpireWhenTooManyAreOutstanding)
{
    std::string oldest;
    withoutState(*helper().getQwdSSOURL(), &oldest);
    std::string newest;
    // Together with the oldest one this makes kMaxPendingSignInStates + 1 requests, one more than
    // the helper keeps, so the first must be dropped.
    for (size_t i = 0; i < KXPTUtilHelper::kMaxPendingSignInStates; ++i)
        withoutState(*helper().getQwdSSOURL(), &newest);
    EXPECT_FALSE(helper().checkPartnerSignInState(oldest));
    // Only room for the new one is made; the states issued last still work.
    EXPECT_TRUE(helper().checkPartnerSignInState(newest));
}

TEST_F(UtilHelperSignInTest, LocaleValuesAreEncoded)
{
    // The "@" and "=" in this identifier would upset the query if they were copied into it
    // unencoded.
    ns::Locale::setCurrent(ns::Locale("de_DE@collation=phonebook"));
    const std::string locale = ns::Locale::current().identifier();
    // Checks the test's own premise: if the locale dropped these characters from its identifier,
    // the encoding would not be exercised at all.
    ASSERT_NE(locale.find_first_of("@="), std::string::npos);
    for (const std::string& url : {*helper().getHalcyraSSOURL(), *helper().getHalcyraLoginURL()}) {
        SCOPED_TRACE(url);
        const std::string query = url.substr(url.find('?') + 1);
        bool found = false;
        // The query is cut before anything is decoded, as a receiver would do, so an unencoded "="
        // in a value shows up as a second one in its part.
        for (const std::string& part : ns::str::split(query, "&")) {
            // Every value stays inside its parameter.
            ASSERT_EQ(std::count(part.begin(), part.end(), '='), 1) << part;
            const std::string name = part.substr(0, part.find('='));
            // The SSO address calls the parameter localeId, the login address ui_locales.
            if (name == "localeId" || name == "ui_locales") {
                EXPECT_EQ(ns::str::percentDecode(part.substr(part.find('=') + 1)), locale);
                found = true;
            }
        }
        // Without this the loop would also pass for an address that carries no locale.
        EXPECT_TRUE(found);
    }
}

TEST_F(UtilHelperSignInTest, NoAddressWithoutAnAPIDomain)
{
    // The API server is read from the application context, so without it the helper has no host
    // and gives no address, not a partial one.
    Rnx::SetAppContextAvailable(false);
    for (const UtilSignInRow& row : utilSignInRows()) {
        SCOPED_TRACE(row.method);
        EXPECT_EQ(row.call(helper()), std::nullopt);
    }
}

} // namespace
} // namespace ptuitest
