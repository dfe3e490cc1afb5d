// The meeting chat input's length rule over runs of random edits: texts of
// mixed scripts, combining marks and emoji typed, pasted and pasted over
// selections (on character boundaries, as the input proposes them). The
// input never holds more than 1024 units nor a broken character, a
// refusal leaves it as it was, and a cut text is the proposed one up to a
// character boundary.
#include "FuzzBytes.h"

#include "chat/KXChatInputLimit.h"

#include "ns/TextBoundary.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void inputCheck(bool ok)
{
    if (!ok)
        std::abort();
}

size_t boundaryAtOrBefore(const std::u16string& text, size_t index)
{
    if (index == 0 || index >= text.size())
        return std::min(index, text.size());
    const size_t before = ns::text_boundary::previousCharacter(text, index);
    return ns::text_boundary::nextCharacter(text, before) == index ? index : before;
}

bool isBoundary(const std::u16string& text, size_t index)
{
    return boundaryAtOrBefore(text, index) == index;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzbytes::FuzzBytes in(data, size);
    static const std::u16string kPieces[] = {u"a", u" ", u"\n", u"\u0416", u"\u6f22", u"\U00020000", u"\u0301",
                                             u"\U0001F600", u"\u200d", u"e\u0301\u0302",
                                             u"\U0001F469\u200d\U0001F4BB", std::u16string(250, u'x'),
                                             std::u16string(1000, u'y')};
    constexpr size_t kPieceCount = sizeof(kPieces) / sizeof(kPieces[0]);
    std::u16string text;
    for (uint32_t edits = in.pick(12); edits > 0; --edits) {
        std::u16string replacement;
        for (uint32_t count = in.pick(6); count > 0; --count)
            replacement += kPieces[in.pick(kPieceCount)];
        const size_t location = boundaryAtOrBefore(text, in.pick(uint32_t(text.size() + 1)));
        const size_t end = boundaryAtOrBefore(text, location + in.pick(uint32_t(text.size() - location + 1)));
        const size_t length = end > location ? end - location : 0;
        const kx_chat_input_limit::Decision d = kx_chat_input_limit::decide(text, {location, length}, replacement);
        std::u16string whole = text;
        whole.replace(location, length, replacement);
        switch (d.verdict) {
        case kx_chat_input_limit::Verdict::Allow:
            inputCheck(whole.size() <= kx_chat_input_limit::kMaxUnits);
            text = whole;
            break;
        case kx_chat_input_limit::Verdict::Refuse:
            inputCheck(whole.size() > kx_chat_input_limit::kMaxUnits && length == 0);
            break;
        case kx_chat_input_limit::Verdict::ReplaceWithCut:
            inputCheck(whole.size() > kx_chat_input_limit::kMaxUnits && length > 0);
            inputCheck(whole.compare(0, d.text.size(), d.text) == 0 && isBoundary(whole, d.text.size()));
            text = d.text;
            break;
        }
        inputCheck(text.size() <= kx_chat_input_limit::kMaxUnits && isBoundary(text, text.size()));
    }
    return 0;
}
