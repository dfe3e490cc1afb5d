/*
 * Turns invitation texts into system actions: plain text on the pasteboard, or a mailto URL handed
 * to the workspace. Both sendEmail forms choose a subject and a body and meet in openMail, which
 * escapes them through mailtoURL and quietly drops the request when escaping fails or the result
 * cannot be opened. The other static helpers format meeting numbers and the copy text, and decide
 * which selectors a web script may see.
 */
#include "home/KXHangoutScriptObject.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Format.h"
#include "ns/Pasteboard.h"
#include "ns/Workspace.h"

#include <algorithm>

namespace {

// A URL the workspace can take: nothing that would end or split it.
bool isOpenableURL(const std::string& url)
{
    // The cast matters where char is signed: the byte 0xC3 would read as -61 and be refused like a
    // control character.
    return !url.empty() &&
           std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20; });
}

} // namespace

KXHangoutScriptObject::KXHangoutScriptObject() = default;

KXHangoutScriptObject::~KXHangoutScriptObject()
{
    cleanUp();
}

void KXHangoutScriptObject::copyMeetingNumber(int64_t, const std::string& meetingUrl)
{
    // Tested before the pasteboard is cleared, so an empty URL leaves the user's earlier copy
    // intact.
    if (meetingUrl.empty())
        return;
    ns::Pasteboard& pasteboard = ns::Pasteboard::general();
    pasteboard.clearContents();
    pasteboard.setString(meetingUrl);
}

std::optional<std::string> KXHangoutScriptObject::mailtoURL(const std::string& subject, const std::string& body)
{
    const std::optional<std::string> encodedSubject = kl_string::stringByUrlEncoding(subject);
    const std::optional<std::string> encodedBody = kl_string::stringByUrlEncoding(body);
    if (!encodedSubject || !encodedBody)
        return std::nullopt;
    // No address follows "mailto:", so the message opens without a recipient.
    return "mailto:?subject=" + *encodedSubject + "&body=" + *encodedBody;
}

void KXHangoutScriptObject::openMail(const std::string& subject, const std::string& body)
{
    const std::optional<std::string> url = mailtoURL(subject, body);
    if (!url || !isOpenableURL(*url))
        return;
    ns::Workspace::shared().openURL(*url);
}

void KXHangoutScriptObject::sendEmail(int64_t, const std::string&, const std::string& meetingBody)
{
    std::string subject;
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // The title needs both helpers, one for the current meeting's ID and one for the lookup. If
    // either is missing, or the title comes back empty, the fixed subject stands in.
    if (meetings && app)
        subject = meetings->getEmailInvitationTitleByMeetingID(app->getCurrentMeetingID());
    if (subject.empty())
        subject = KXBundleHelper::localizedString(kDefaultSubjectKey);
    openMail(subject, meetingBody);
}

void KXHangoutScriptObject::sendEmail(int64_t number, const std::string&)
{
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    const std::string url = app ? app->getMeetingInvitationURL(number) : std::string();
    const std::string body = ns::str::formatv(KXBundleHelper::localizedString(kDefaultBodyKey), url);
    openMail(KXBundleHelper::localizedString(kDefaultSubjectKey), body);
}

std::string KXHangoutScriptObject::formatMeetingNumberFromString(const std::string& number)
{
    // Other lengths are left as they are: a made-up number would send
    // people to someone else's meeting.
    if (number.size() != 9)
        return number;
    // "123456789" becomes "123-456-789". Only the length is checked, not that the characters are
    // digits.
    return ns::str::formatv("%@-%@-%@", number.substr(0, 3), number.substr(3, 3), number.substr(6, 3));
}

std::string KXHangoutScriptObject::formatMeetingNumberFromNumber(int64_t number)
{
    return formatMeetingNumberFromString(std::to_string(static_cast<int32_t>(number)));
}

std::string KXHangoutScriptObject::generateCopyStringWithDomain(const std::string& domain,
                                                                const std::string& formattedNumber)
{
    return ns::str::formatv(KXBundleHelper::localizedString(kCopyStringKey), domain, formattedNumber);
}

std::string KXHangoutScriptObject::webScriptNameForSelector(const std::string& selector)
{
    if (selector == "copyMeetingNumber" || selector == "sendEmail")
        return selector;
    return {};
}

// Names the same two selectors as webScriptNameForSelector; the two lists have to change together,
// or a selector would be exposed without a name or named but excluded.
bool KXHangoutScriptObject::isSelectorExcludedFromWebScript(const std::string& selector)
{
    return selector != "copyMeetingNumber" && selector != "sendEmail";
}
