#include "KCommonUI/KLNumberTextField.h"

#include "ns/String.h"

#include <algorithm>
#include <charconv>

namespace kcommonui_number_field_detail {
// More digits than this cannot be compared against a maximum safely.
constexpr size_t kMaxDigits = 18;

bool allDigits(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace kcommonui_number_field_detail

KLNumberTextField::KLNumberTextField(ns::Rect frame) : ns::TextField(frame)
{
}

bool KLNumberTextField::textViewShouldChangeTextInRange(ns::TextView* textView, ns::Range range,
                                                        const std::string& replacement)
{
    namespace d = kcommonui_number_field_detail;
    if (!d::allDigits(replacement))
        return false;
    // Deleting is always allowed, so that odd text set by the program can be cleared.
    if (!textView || replacement.empty())
        return ns::TextField::textViewShouldChangeTextInRange(textView, range, replacement);
    std::string text = textView->string();
    std::string after =
        ns::str::substringTo(text, range.location) + replacement + ns::str::substringFrom(text, range.end());
    if (!d::allDigits(after) || after.size() > d::kMaxDigits)
        return false;
    int64_t value = 0;
    std::from_chars(after.data(), after.data() + after.size(), value);
    if (maxValue_ >= 0 && value > maxValue_)
        return false;
    return ns::TextField::textViewShouldChangeTextInRange(textView, range, replacement);
}
