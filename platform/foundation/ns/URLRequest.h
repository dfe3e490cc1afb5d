#pragma once
// Value types of the URL loading system: a request, the response that
// answers it, the parts of a URL, and the error codes the loading system
// reports (domain kURLErrorDomain, the platform's numbers).
//
// A request is data only; whoever loads it (a transport, a web view) decides
// what to do with its cache policy and time-out.

#include "ns/Error.h"
#include "ns/Value.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ns {

inline constexpr std::string_view kURLErrorDomain = "NSURLErrorDomain";

// The loading system's error codes.
enum URLErrorCode : int64_t {
    kURLErrorCancelled = -999,
    kURLErrorBadURL = -1000,
    kURLErrorTimedOut = -1001,
    kURLErrorUnsupportedURL = -1002,
    kURLErrorCannotFindHost = -1003,
    kURLErrorCannotConnectToHost = -1004,
    kURLErrorNetworkConnectionLost = -1005,
    kURLErrorBadServerResponse = -1011,
    kURLErrorNotConnectedToInternet = -1009,
    kURLErrorUserCancelledAuthentication = -1012,
    kURLErrorUserAuthenticationRequired = -1013,
    kURLErrorCannotDecodeContentData = -1016,
    kURLErrorCannotCreateFile = -3000,
    kURLErrorCannotWriteToFile = -3003,
    kURLErrorCannotMoveFile = -3005,
};

// An error of the URL domain with a readable message.
Error urlError(int64_t code, std::string message);

enum class URLRequestCachePolicy {
    UseProtocolCachePolicy,
    ReloadIgnoringLocalCacheData,
    ReturnCacheDataElseLoad,
    ReturnCacheDataDontLoad,
};

struct URLRequest {
    std::string url;
    URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;
    double timeoutInterval = 60;
    std::string httpMethod = "GET";
    std::map<std::string, std::string> headers;
    Data body;

    URLRequest() = default;
    explicit URLRequest(std::string address,
                        URLRequestCachePolicy policy = URLRequestCachePolicy::UseProtocolCachePolicy,
                        double timeout = 60)
        : url(std::move(address)), cachePolicy(policy), timeoutInterval(timeout)
    {
    }

    // A request for a well-formed absolute URL (see parseURL), else none:
    // the design's "when no request can be made" case.
    static std::optional<URLRequest> make(std::string address,
                                          URLRequestCachePolicy policy = URLRequestCachePolicy::UseProtocolCachePolicy,
                                          double timeout = 60);
};

struct URLResponse {
    std::string url;
    int statusCode = 0;  // 0 for responses that are not HTTP
    // Header names as the server sent them; look them up with headerValue().
    std::map<std::string, std::string> headers;

    // Content-Length as a number; -1 when absent or not a plain number.
    int64_t expectedContentLength() const;
    // The header's value, its name matched without regard to case.
    std::optional<std::string> headerValue(std::string_view name) const;
    // The file name the server proposes, reduced to a safe base name (see
    // safeFilename): the filename* (UTF-8 or Latin-1) or filename of
    // Content-Disposition, else the last path component of the URL
    // (percent-decoded), else "Unknown".
    std::string suggestedFilename() const;
};

// The file name of a Content-Disposition value as sent (filename* before
// filename), not yet made safe; nullopt when it names none.
std::optional<std::string> contentDispositionFilename(std::string_view header);

// A name that stays a plain file inside whatever folder it is put in: its
// last component after any '/' or '\\', without control characters,
// quotes or semicolons, without leading dots or blanks or trailing blanks,
// at most 255 bytes (cut on a character boundary, the extension kept when
// it can be); "Unknown" when nothing is left.
std::string safeFilename(std::string_view name);

// The parts of an absolute URL "scheme://[user@]host[:port]/path?query#fragment".
struct URLParts {
    std::string scheme;  // lower case
    std::string host;    // lower case; brackets of an IPv6 literal removed
    int port = -1;       // -1 when not given
    std::string path;    // "/" when empty
    std::string query;   // without '?'
};

// nullopt when the text is not "scheme://host..." with a valid scheme, a
// non-empty host, a numeric port below 65536 and no spaces or control
// characters.
std::optional<URLParts> parseURL(std::string_view url);

} // namespace ns
