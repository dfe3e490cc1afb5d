#include "chat/KXChatInputLimit.h"

#include "ns/TextBoundary.h"

#include <algorithm>

namespace kx_chat_input_limit {

size_t cutLength(const std::u16string& text, size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    // The character holding unit `limit` starts at or before it: stop at its
    // start unless it ends exactly at the limit.
    const size_t start = ns::text_boundary::previousCharacter(text, limit);
    const size_t end = ns::text_boundary::nextCharacter(text, start);
    return end <= limit ? end : start;
}

Decision decide(const std::u16string& current, ns::Range range, const std::u16string& replacement)
{
    const size_t location = std::min(range.location, current.size());
    const size_t length = std::min(range.length, current.size() - location);
    const size_t newLength = current.size() - length + replacement.size();
    if (newLength <= kMaxUnits)
        return {};
    if (length == 0)
        return {Verdict::Refuse, {}};
    if (replacement.empty())
        return {};
    std::u16string result = current;
    result.replace(location, length, replacement);
    result.resize(cutLength(result));
    return {Verdict::ReplaceWithCut, std::move(result)};
}

} // namespace kx_chat_input_limit
