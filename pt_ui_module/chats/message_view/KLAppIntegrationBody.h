#pragma once
// The body text of a bot's app-integration card, from its XML body: the
// summary (14 pt, #333333), then the fields up to the end of the footer
// (13 pt, #919191; a footer 12 pt in #3A3C3E), each value with its own
// colour, boldness and link (#2D8CFF when it has no colour), in a paragraph
// style with 10 points after. Stateless.

#include "ns/AttributedString.h"

#include <functional>
#include <string>

class KLChatXMLMessageBody;

struct KLAppIntegrationBody {
    // Empty when the body has no summary or field with a value.
    ns::Ref<ns::AttributedString> text;
    // The link records: {"range": {"location", "length"}, "url"}.
    ns::Array links;

    // linkAllowed decides which addresses become links; the others stay
    // plain text. Null allows every address.
    static KLAppIntegrationBody fromXMLBody(const KLChatXMLMessageBody& body,
                                            const std::function<bool(const std::string&)>& linkAllowed = {});
};
