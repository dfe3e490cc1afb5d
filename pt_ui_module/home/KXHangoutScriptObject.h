#pragma once
// KXHangoutScriptObject: performs the invite window's copy and mail
// actions: the join URL onto the pasteboard, and a new message in the
// default mail application with the meeting's invitation. One per invite
// window, owned by its manager; it keeps no state. It is never handed to
// page script: only the two web-script names below would be visible if it
// were, everything else is excluded. Main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <optional>
#include <string>

class KXHangoutScriptObject : public ns::Object {
public:
    KXHangoutScriptObject();
    ~KXHangoutScriptObject() override;
    void cleanUp() {}

    // Puts the URL on the general pasteboard as plain text; nothing for an
    // empty URL. The number is not used.
    void copyMeetingNumber(int64_t number, const std::string& meetingUrl);
    // Opens a new message with the meeting's title (or the fixed subject)
    // and that body. Number and URL are not used.
    void sendEmail(int64_t number, const std::string& meetingUrl, const std::string& meetingBody);
    // Opens a new message with the fixed subject and the meeting number's
    // invitation URL. The URL is not used.
    void sendEmail(int64_t number, const std::string& meetingUrl);

    // "mailto:?subject=…&body=…" with both texts percent-escaped; nullopt
    // when either cannot be escaped.
    static std::optional<std::string> mailtoURL(const std::string& subject, const std::string& body);
    // Nine characters as three hyphen-joined groups of three; any other text
    // as it is.
    static std::string formatMeetingNumberFromString(const std::string& number);
    static std::string formatMeetingNumberFromNumber(int64_t number);
    static std::string generateCopyStringWithDomain(const std::string& domain, const std::string& formattedNumber);

    // --- Web script ----------------------------------------------------------------------
    // "copyMeetingNumber" and "sendEmail" for those selectors; empty for any other.
    static std::string webScriptNameForSelector(const std::string& selector);
    static bool isSelectorExcludedFromWebScript(const std::string& selector);

    // The fixed subject's key, and the key of the body with the URL.
    static constexpr const char* kDefaultSubjectKey = "Please join Kelo meeting in progress";
    static constexpr const char* kDefaultBodyKey = "Please join my meeting.\r\n%@";
    static constexpr const char* kCopyStringKey = "1. Go to %@\r\n2. Enter ID: %@";

private:
    static void openMail(const std::string& subject, const std::string& body);
};
