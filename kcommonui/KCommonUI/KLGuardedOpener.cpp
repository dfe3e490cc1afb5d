/*
 * Decides what may happen to a link or a file and then carries that out. The static decision
 * methods only classify; openURL and openFile act on the result through the workspace, the join
 * handler or a question to the user. Questions go through ask, which may answer at once or long
 * after the call has returned, so what the callbacks need is captured by value or held weakly. The
 * page checks for hosts and cloud services stand apart from this path and share only the small
 * text helpers.
 */
#include "KCommonUI/KLGuardedOpener.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Alert.h"
#include "ns/Log.h"
#include "ns/URLRequest.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <vector>
#include <string_view>
#include <sys/stat.h>

namespace kl_guarded_opener {

// Goes through unsigned char because std::tolower is undefined for negative values, which bytes
// above 0x7F are where char is signed.
std::string lowered(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The scheme of an absolute URL, lower case; empty when there is none or it
// is malformed (RFC 3986: a letter, then letters, digits, "+", "-", ".").
std::string schemeOf(std::string_view url)
{
    // A colon at the start gives no scheme, and one past index 32 is not taken as the end of a
    // scheme: "mailto:a" has its colon at 6 and gives "mailto".
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon > 32)
        return {};
    if (!std::isalpha(static_cast<unsigned char>(url[0])))
        return {};
    for (size_t i = 1; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
    }
    return lowered(url.substr(0, colon));
}

// Covers the bytes 0x00 to 0x20 and 0x7F, so tabs and line breaks count as well as the space.
bool hasControlOrSpace(std::string_view url)
{
    return std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
}

// Schemes that run what follows them where they are opened: refused from
// anyone, since a link's text can hide them.
constexpr std::array<std::string_view, 3> kScriptSchemes = {"javascript", "vbscript", "data"};

// Schemes the system knows for something other than running code: asked
// for, never refused outright.
constexpr std::array<std::string_view, 8> kKnownSchemes = {"ftp", "sftp", "tel", "sms", "callto", "sip", "news", "irc"};

constexpr std::array<std::string_view, 14> kScriptExtensions = {
    "sh", "bash", "zsh", "command", "tool", "py", "pl", "rb", "js", "bat", "cmd", "ps1", "jar", "desktop"};
constexpr std::array<std::string_view, 9> kInstallerExtensions = {"pkg", "mpkg", "dmg", "deb", "rpm", "appimage",
                                                                   "run", "msi", "exe"};

// Judges by the extension first, which needs no file on disk, and then by the execute bits of the
// file itself.
bool pathIsRunnable(const std::string& path)
{
    std::string name = path;
    // A bundle may be named with a slash at its end: "/a/Foo.app/" must yield "Foo.app", not an
    // empty base name. The size check keeps "/" from being emptied.
    while (name.size() > 1 && name.back() == '/')
        name.pop_back();
    const size_t slash = name.rfind('/');
    const std::string base = lowered(slash == std::string::npos ? name : name.substr(slash + 1));
    const size_t dot = base.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : base.substr(dot + 1);
    if (extension == "app")
        return true;
    for (std::string_view each : kScriptExtensions)
        if (extension == each)
            return true;
    for (std::string_view each : kInstallerExtensions)
        if (extension == each)
            return true;
    // Only regular files are judged by their execute bits, because on a directory the same bits
    // mean that it may be entered.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)))
        return true;
    return false;
}

// Each cloud service's own domains (a host below one passes too).
const std::vector<std::string_view>& cloudServiceDomains(int service)
{
    static const std::vector<std::string_view> none;
    static const std::array<std::vector<std::string_view>, 4> domains = {{
        {"dropbox.com"},
        {"onedrive.live.com", "login.live.com", "onedrive.com", "sharepoint.com"},
        {"drive.google.com", "docs.google.com", "accounts.google.com"},
        {"box.com"},
    }};
    // Tags 1 to 4 map to indexes 0 to 3; any other tag gets the empty list, so no page matches it.
    return service >= 1 && service <= 4 ? domains[size_t(service - 1)] : none;
}

} // namespace kl_guarded_opener

std::string KLGuardedOpener::authorityOf(const std::string& url)
{
    const size_t start = url.find("://");
    if (start == std::string::npos)
        return {};
    const size_t from = start + 3;
    const size_t end = url.find_first_of("/?#", from);
    return url.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

bool KLGuardedOpener::isPlainHost(const std::string& host)
{
    return !host.empty() && host.front() != '.' && host.back() != '.' &&
           std::all_of(host.begin(), host.end(), [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; });
}

bool KLGuardedOpener::isPageOfHost(const std::string& url, const std::string& host, bool httpAllowed)
{
    // Both hosts are lowered before they are compared, since host names do not depend on case.
    const std::string wanted = kl_guarded_opener::lowered(host);
    if (!isPlainHost(wanted) || kl_guarded_opener::hasControlOrSpace(url))
        return false;
    const std::optional<ns::URLParts> parts = ns::parseURL(url);
    if (!parts || !(parts->scheme == "https" || (httpAllowed && parts->scheme == "http")))
        return false;
    // "https://service@elsewhere/" names elsewhere as its host.
    if (authorityOf(url).find('@') != std::string::npos)
        return false;
    const std::string found = kl_guarded_opener::lowered(parts->host);
    // A longer host must end in the wanted one with a dot right before it. For "box.com",
    // "app.box.com" has "." at index 3 and passes, while "notbox.com" has "t" at index 2 and
    // fails.
    return found == wanted ||
           (found.size() > wanted.size() && found.compare(found.size() - wanted.size(), wanted.size(), wanted) == 0 &&
            found[found.size() - wanted.size() - 1] == '.');
}

bool KLGuardedOpener::isCloudServicePage(int service, const std::string& url)
{
    for (std::string_view domain : kl_guarded_opener::cloudServiceDomains(service))
        if (isPageOfHost(url, std::string(domain)))
            return true;
    return false;
}

bool KLGuardedOpener::openCloudServicePage(int service, const std::string& url)
{
    if (!isCloudServicePage(service, url)) {
        // The address is logged without its query and fragment, which can carry tokens.
        ns::Log::write(ns::LogSeverity::Warning, "KLGuardedOpener",
                       "refused a cloud service address: " + addressWithoutQuery(url));
        return false;
    }
    return ns::Workspace::shared().openURL(url);
}

std::string KLGuardedOpener::addressWithoutQuery(const std::string& url)
{
    return url.substr(0, url.find_first_of("?#"));
}

bool KLGuardedOpener::isMeetingLink(const std::string& url)
{
    return KLUtil::isMeetingLink(url);
}

// The order matters: malformed addresses are refused before the scheme is looked at, and the named
// schemes are settled before the last line, which treats whatever remains as a custom scheme.
KLGuardedOpener::Decision KLGuardedOpener::decisionForURL(const std::string& url, bool fromOthers)
{
    const std::string scheme = kl_guarded_opener::schemeOf(url);
    if (scheme.empty() || kl_guarded_opener::hasControlOrSpace(url))
        return Decision::Never;
    if (scheme == "http" || scheme == "https") {
        // A user name in a web address hides where it leads.
        const size_t hostStart = url.find("//");
        const size_t hostEnd = hostStart == std::string::npos ? std::string::npos : url.find_first_of("/?#", hostStart + 2);
        const std::string authority = hostStart == std::string::npos ? std::string() : url.substr(hostStart + 2, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart - 2);
        if (hostStart == std::string::npos || authority.empty() || authority.find('@') != std::string::npos)
            return Decision::Never;
        // Tested only after the authority check, so a meeting link with a user name in it is
        // refused like other web addresses.
        if (isMeetingLink(url))
            return fromOthers ? Decision::AskJoinMeeting : Decision::JoinMeeting;
        return Decision::Open;
    }
    if (scheme == "mailto")
        return Decision::Open;
    if (scheme == "file")
        return fromOthers ? Decision::Never : Decision::Ask;
    for (std::string_view script : kl_guarded_opener::kScriptSchemes)
        if (scheme == script)
            return Decision::Never;
    for (std::string_view known : kl_guarded_opener::kKnownSchemes)
        if (scheme == known)
            return Decision::Ask;
    return fromOthers ? Decision::Never : Decision::Ask;
}

KLGuardedOpener::Decision KLGuardedOpener::decisionForFile(const std::string& path, bool fromOthers)
{
    // Relative paths would depend on the working directory, and a NUL would make C calls such as
    // stat see a shorter path than the one given.
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
        return Decision::Never;
    if (fromOthers && kl_guarded_opener::pathIsRunnable(path))
        return Decision::Reveal;
    return Decision::Open;
}

// Only an Open decision is narrowed here, to Reveal; a refusal stays a refusal. The workspace is
// asked last, once the cheaper conditions hold.
KLGuardedOpener::Decision KLGuardedOpener::decisionForFileOpening(const std::string& path, bool fromOthers) const
{
    const Decision decision = decisionForFile(path, fromOthers);
    if (decision == Decision::Open && fromOthers && revealsUnknownFileTypes_ &&
        !ns::Workspace::shared().applicationToOpenFile(path))
        return Decision::Reveal;
    return decision;
}

// The proceed callback runs only on agreement. It may run inside this call, when the handler
// answers at once, or later from the sheet.
void KLGuardedOpener::ask(const std::string& question, const std::string& address, std::function<void()> proceed)
{
    auto answer = [proceed = std::move(proceed)](bool agreed) {
        if (agreed && proceed)
            proceed();
    };
    // A handler replaces the alert altogether and needs no window.
    if (askHandler_) {
        askHandler_(question, address, answer);
        return;
    }
    ns::Window* window = windowProvider_ ? windowProvider_() : nullptr;
    if (!window)
        return;
    auto alert = ns::make<ns::Alert>();
    alert->setMessageText(question);
    // The address as it is, so that a link's text cannot pass for another place.
    alert->setInformativeText(address);
    alert->addButtonWithTitle(KXBundleHelper::localizedString("Open"));
    alert->addButtonWithTitle(KXBundleHelper::localizedString("Cancel"));
    // The first button added is "Open", so any other response, such as the second button, counts
    // as a refusal.
    alert->beginSheetModalForWindow(window, [answer](int64_t response) {
        answer(response == ns::ModalResponse::FirstButton);
    });
}

// The page is opened only when the join handler is unset or returns false; a handler that returns
// true ends the matter there.
bool KLGuardedOpener::joinMeeting(const std::string& url)
{
    return (joinHandler_ && joinHandler_(url)) || ns::Workspace::shared().openURL(url);
}

bool KLGuardedOpener::openURL(const std::string& url, bool fromOthers)
{
    // Set only when the user agrees before ask returns; an answer that comes
    // later opens all the same.
    auto done = std::make_shared<bool>(false);
    switch (decisionForURL(url, fromOthers)) {
    case Decision::Open:
        // This setting touches only links that would otherwise open straight away; the other
        // decisions already ask or refuse by themselves.
        if (fromOthers && asksBeforeLinksFromOthers_) {
            ask(KXBundleHelper::localizedString("Open this link?"), url,
                [url, done] { *done = ns::Workspace::shared().openURL(url); });
            return *done;
        }
        return ns::Workspace::shared().openURL(url);
    case Decision::JoinMeeting:
        return joinMeeting(url);
    case Decision::AskJoinMeeting: {
        // The question must not keep the opener alive. If it is gone when the answer comes,
        // nothing is joined.
        ns::Weak<KLGuardedOpener> weakSelf = ns::weakRef(this);
        ask(KXBundleHelper::localizedString("Join the meeting this message links to?"), url, [weakSelf, url, done] {
            if (ns::Ref<KLGuardedOpener> self = weakSelf.lock())
                *done = self->joinMeeting(url);
        });
        return *done;
    }
    case Decision::Ask:
        ask(KXBundleHelper::localizedString("Open this link with another application?"), url,
            [url, done] { *done = ns::Workspace::shared().openURL(url); });
        return *done;
    case Decision::Never:
    // decisionForURL does not return Reveal, which is for files; it is listed so that the switch
    // covers the whole enum.
    case Decision::Reveal:
        return false;
    }
    return false;
}

bool KLGuardedOpener::openFile(const std::string& path, bool fromOthers)
{
    switch (decisionForFileOpening(path, fromOthers)) {
    case Decision::Open:
        return ns::Workspace::shared().openFile(path);
    case Decision::Reveal:
        return ns::Workspace::shared().activateFileViewerSelectingURLs({path});
    // Never ends here; decisionForFile gives no asking or joining decisions for a file.
    default:
        return false;
    }
}
