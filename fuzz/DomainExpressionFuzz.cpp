// Feeds arbitrary text to the check of the domain lists a user types in the
// meeting settings (";"-separated domain names, each trimmed of white space
// and line ends, then checked against the domain expression). Besides not
// crashing or exhausting the stack in the expression engine, a list is in
// error exactly when one of its trimmed parts is neither empty nor a valid
// domain, and a valid domain is a plain host name (letters, digits, '.',
// '-' and '_', nothing that could carry a path, an account, a space or a
// line break).
#include "utility/KXPTUtilHelper.h"

#include "ns/String.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void domainCheck(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    KXPTUtilHelper* helper = KXPTUtilHelper::sharedHelper();
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool anyInvalid = false;
    for (const std::string& untrimmed : ns::str::split(text, ";")) {
        const std::string part = ns::str::trimWhitespaceAndNewline(untrimmed);
        if (part.empty())
            continue;
        const bool valid = helper->isValidDomainName(part);
        anyInvalid = anyInvalid || !valid;
        if (!valid)
            continue;
        domainCheck(part.size() <= 253);
        for (const char c : part) {
            const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
            domainCheck(alnum || c == '.' || c == '-' || c == '_');
        }
    }
    domainCheck(helper->checkDomainsError(text) == anyInvalid);
    return 0;
}
