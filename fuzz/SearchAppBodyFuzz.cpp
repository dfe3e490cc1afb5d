// Renders random bot-message bodies as the search view's bot cards: the
// XML read by the hardened reader, the summary and fields as the card's
// body text, and the card sized for a random search column. Whatever the
// body: every link record lies inside the body text and is a web address
// (http or https); a value whose address is anything else is plain text;
// a body text ends with its paragraph separator; the card is never
// narrower than 0 nor lower than 31 points, and 42 points taller with an
// action button.
#include "chats/message_view/KLAppIntegrationBody.h"
#include "chats/message_view/KLChatXMLMessageBody.h"
#include "search/KLPTSearchMessageTextView.h"
#include "search/KLSearchCells.h"

#include "ns/String.h"
#include "ns/TextContainer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

void check(bool holds)
{
    if (!holds)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t mode = data[0] % 4;
    const double width = double(data[1]) * 4;
    std::string body(reinterpret_cast<const char*>(data + 2), std::min<size_t>(size - 2, 16 * 1024));
    static const char* const kOpen[] = {"", "<m><summary><p>", "<m><body><p>", "<m><actions><p>"};
    static const char* const kClose[] = {"", "</p></summary></m>", "</p><footer>f</footer></body></m>", "</p></actions></m>"};
    body = kOpen[mode] + body + kClose[mode];
    const ns::Ref<KLChatXMLMessageBody> parsed = KLChatXMLMessageBody::initWithXMLString(body);
    if (parsed->failed() || parsed->isOnlyMessage())
        return 0;
    const KLAppIntegrationBody built = KLAppIntegrationBody::fromXMLBody(*parsed, KLPTSearchMessageTextView::isWebLink);
    check(built.text != nullptr);
    const size_t length = built.text->length();
    if (length > 0)
        check(built.text->utf16().back() == u'\u2029');
    for (const ns::Value& link : built.links) {
        check(link.isDict());
        const std::string url = ns::valueFor(link.dictValue(), "url").toString();
        check(KLPTSearchMessageTextView::isWebLink(url));
        const ns::Value& range = ns::valueFor(link.dictValue(), "range");
        check(range.isDict());
        const int64_t location = ns::valueFor(range.dictValue(), "location").toInt64();
        const int64_t extent = ns::valueFor(range.dictValue(), "length").toInt64();
        check(location >= 0 && extent > 0 && uint64_t(location + extent) <= length);
    }

    auto cell = ns::make<KLSearchAppIntegrationCell>();
    if (length > 0)
        cell->body = built.text;
    if (parsed->actionArray())
        cell->actionArray = *parsed->actionArray();
    ns::TextContainer container(ns::Size{width, 0});
    container.setLineFragmentPadding(8);
    const ns::Rect frame = cell->cellFrameForTextContainer(&container, {}, {}, 0);
    check(std::isfinite(frame.size.width) && std::isfinite(frame.size.height));
    check(frame.size.width >= 0 && frame.size.height >= 31);
    check(frame.size.height >= (cell->hasActionButton() ? 73.0 : 31.0));
    return 0;
}
