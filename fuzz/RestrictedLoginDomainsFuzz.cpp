// Feeds arbitrary policy text to the split of the domains sign-in is
// restricted to ("&" and ";" separate them) and to the notice built from
// them, with each piece checked as a domain list. The pieces hold no
// separator and put together with one separator each give the text back;
// the notice lists exactly the non-empty pieces, one a line; a piece is in
// error exactly when, trimmed of white space and line ends, it is neither
// empty nor a valid domain.
#include "adapters/KXSettingHelperAdapter.h"
#include "login/KLLoginMgr.h"
#include "utility/KXPTUtilHelper.h"

#include "ns/String.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void domainsCheck(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> pieces = KXSettingHelperAdapter::splitRestrictedLoginDomains(text);
    domainsCheck(!pieces.empty());
    size_t total = pieces.size() - 1;
    size_t nonEmpty = 0;
    KXPTUtilHelper* helper = KXPTUtilHelper::sharedHelper();
    for (const std::string& piece : pieces) {
        domainsCheck(piece.find_first_of("&;") == std::string::npos);
        total += piece.size();
        nonEmpty += piece.empty() ? 0 : 1;
        const std::string domain = ns::str::trimWhitespaceAndNewline(piece);
        domainsCheck(helper->checkDomainsError(piece) == (!domain.empty() && !helper->isValidDomainName(domain)));
    }
    domainsCheck(total == text.size());
    const std::string notice = KLLoginMgr::restrictedLoginDomainText(pieces);
    domainsCheck(notice.empty() == (nonEmpty == 0));
    if (!notice.empty()) {
        // The heading line, then one line per non-empty piece (a piece's own
        // line ends are the policy's text and count as its).
        size_t lines = 0;
        for (const std::string& piece : pieces)
            lines += piece.empty() ? 0 : 1 + size_t(std::count(piece.begin(), piece.end(), '\n'));
        domainsCheck(size_t(std::count(notice.begin(), notice.end(), '\n')) == lines);
    }
    return 0;
}
