/*
 * Offers mail as the one sharing target and passes the items on as the body of a mailto URL.
 * Listing and performing both rely on canPerformWithItems, so they accept the same items.
 */
#include "ns/SharingService.h"

#include "ns/CharacterSet.h"
#include "ns/String.h"
#include "ns/Workspace.h"

#include <cerrno>

namespace ns {

const char* const SharingServiceNameEmail = "Email";

std::vector<Ref<SharingService>> SharingService::sharingServicesForItems(const std::vector<Value>& items)
{
    auto email = make<SharingService>(SharingServiceNameEmail);
    if (!email->canPerformWithItems(items))
        return {};
    return {email};
}

bool SharingService::canPerformWithItems(const std::vector<Value>& items) const
{
    if (items.empty())
        return false;
    // One item that is not a string, or is empty, refuses the whole list.
    for (const Value& item : items) {
        if (!item.isString() || item.stringValue().empty())
            return false;
    }
    return true;
}

bool SharingService::performWithItems(const std::vector<Value>& items, Error* error)
{
    if (!canPerformWithItems(items)) {
        setError(error, Error::fromErrno(EINVAL, "nothing to share"));
        return false;
    }
    // The newline joining the items is escaped along with the rest: "a b" and "c" become
    // a%20b%0Ac.
    std::vector<std::string> lines;
    for (const Value& item : items)
        lines.push_back(item.stringValue());
    // Everything but letters and digits is escaped, so no item can add a
    // header or a recipient to the message.
    const std::string body = str::percentEncode(str::join(lines, "\n"), CharacterSet::alphanumerics());
    return Workspace::shared().openURL("mailto:?body=" + body, error);
}

} // namespace ns
