#pragma once
// Value types of authentication: what a server or proxy asks credentials
// for (a protection space) and the credential that answers it.

#include <string>

namespace ns {

enum class URLCredentialPersistence {
    None,        // used for this answer only
    ForSession,  // kept in memory until the process ends
    Permanent,   // stored in the keychain (never done by this layer)
};

struct URLCredential {
    std::string user;
    std::string password;
    URLCredentialPersistence persistence = URLCredentialPersistence::None;

    bool operator==(const URLCredential&) const = default;
};

inline constexpr const char* kAuthenticationMethodDefault = "NSURLAuthenticationMethodDefault";
inline constexpr const char* kAuthenticationMethodHTTPBasic = "NSURLAuthenticationMethodHTTPBasic";

struct URLProtectionSpace {
    std::string host;
    int port = 0;
    std::string protocol;  // "http", "https"
    std::string realm;
    std::string authenticationMethod = kAuthenticationMethodDefault;
    bool isProxy = false;

    bool operator==(const URLProtectionSpace&) const = default;
};

} // namespace ns
