#include "ns/Error.h"

#include <cerrno>
#include <cstring>

namespace ns {

Error Error::fromErrno(int code, std::string_view context)
{
    // strerror_r's GNU form returns the text, which may not be in buf.
    char buf[256];
    std::string text = ::strerror_r(code, buf, sizeof buf);
    Error error;
    error.domain = std::string(kPOSIXErrorDomain);
    error.code = code;
    error.message = context.empty() ? text : std::string(context) + ": " + text;
    return error;
}

Error Error::fromLastErrno(std::string_view context)
{
    return fromErrno(errno, context);
}

std::string Error::description() const
{
    return "Error Domain=" + domain + " Code=" + std::to_string(code) + " \"" + message + "\"";
}

} // namespace ns
