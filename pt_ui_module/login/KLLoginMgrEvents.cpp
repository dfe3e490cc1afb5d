/*
 * Turns typed text into a sign-on address: outer blanks go first, a missing scheme is added, then
 * trailing slashes drop; blank input gives an empty string.
 */
#include "login/KLLoginMgr.h"

#include <string>

std::string KLLoginMgr::makeSSODomain(const std::string& url)
{
    const auto first = url.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    std::string domain = url.substr(first, url.find_last_not_of(" \t\r\n") - first + 1);
    if (domain.find("://") == std::string::npos)
        domain = "https://" + domain;
    while (!domain.empty() && domain.back() == '/')
        domain.pop_back();
    return domain;
}
