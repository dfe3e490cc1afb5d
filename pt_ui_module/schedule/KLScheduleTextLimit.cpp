/*
 * Weighs a proposed edit against a length limit: decide works out the outcome from strings alone,
 * and apply carries it out on the view.
 */
#include "schedule/KLScheduleTextLimit.h"

#include "ns/Sound.h"
#include "ns/String.h"
#include "ns/TextBoundary.h"
#include "ns/TextView.h"

#include <algorithm>

namespace kl_text_limit {

namespace {

// The last character boundary at or before limit.
size_t boundaryAtOrBefore(const std::u16string& text, size_t limit)
{
    if (limit >= text.size())
        return text.size();
    // With limit 5 inside a surrogate pair at units 4 and 5, before is 4 and after is 6, so the
    // cut falls at 4.
    const size_t before = ns::text_boundary::previousCharacter(text, limit);
    const size_t after = ns::text_boundary::nextCharacter(text, before);
    return after <= limit ? after : before;
}

} // namespace

Decision decide(const std::string& current, ns::Range range, const std::string& replacement, size_t limit)
{
    const std::u16string text = ns::str::toUtf16(current);
    const std::u16string inserted = ns::str::toUtf16(replacement);
    if (range.location > text.size())
        return {};
    const size_t replaced = std::min(range.length, text.size() - range.location);
    if (text.size() - replaced + inserted.size() <= limit)
        return {};
    if (replaced == 0)
        return {Outcome::Refuse, {}};
    // A pure deletion passes even if the text stays over the limit, so an overlong text can be
    // shortened.
    if (inserted.empty())
        return {};
    std::u16string result = text.substr(0, range.location) + inserted + text.substr(range.location + replaced);
    // With limit 5, "abcd" whose "bc" becomes "WXYZ" gives "aWXYZd", cut to "aWXYZ".
    result.resize(boundaryAtOrBefore(result, limit));
    return {Outcome::Cut, ns::str::fromUtf16(result)};
}

bool apply(ns::TextView* view, ns::Range range, const std::string& replacement, size_t limit)
{
    if (!view)
        return true;
    Decision decision = decide(view->string(), range, replacement, limit);
    if (decision.outcome == Outcome::Allow)
        return true;
    if (decision.outcome == Outcome::Cut)
        view->setString(decision.text);
    ns::beep();
    // False after a cut keeps the original change from landing on the text just set.
    return false;
}

} // namespace kl_text_limit
