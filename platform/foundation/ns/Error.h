#pragma once
// ns::Error is the failure report of the stand-in frameworks (the design's
// NSError): a domain, a code within it and a readable message. Calls that can
// fail return false or an empty optional and fill an Error the caller passes
// by pointer (nullptr when the caller does not want the details); nothing
// throws across the API.
//
// Failures that come from the operating system use the POSIX domain with the
// errno value as code, so callers can test for a cause (EEXIST, ENOENT)
// without parsing text.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace ns {

inline constexpr std::string_view kPOSIXErrorDomain = "NSPOSIXErrorDomain";

struct Error {
    std::string domain;
    int64_t code = 0;
    std::string message;
    // What the user can do about it (shown under the message when the
    // error is presented); empty when there is no advice.
    std::string recoverySuggestion = {};

    // An error of the POSIX domain for errno value code; the message is
    // "<context>: <system text>" (just the system text when context is empty).
    static Error fromErrno(int code, std::string_view context = {});
    // The same for the current errno.
    static Error fromLastErrno(std::string_view context = {});

    bool isPOSIX(int errnoValue) const { return domain == kPOSIXErrorDomain && code == errnoValue; }
    std::string description() const;
};

// Fills *out when the caller asked for details; lets every failure path be
// one line.
inline void setError(Error* out, Error error)
{
    if (out)
        *out = std::move(error);
}

} // namespace ns
