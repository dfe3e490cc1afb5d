#pragma once
// Helpers the module's views call as if the platform had them: link and
// placeholder text builders, block-style animation groups and constraint
// lookup on views. Stateless; every builder returns a new object the caller
// owns. A null platform string is std::nullopt here.

#include "ns/AttributedString.h"
#include "ns/LayoutConstraint.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ns {
class Font;
class View;
}

// Attributed-string builders.
namespace ext {

// Null for null or empty text. Otherwise the whole text with the font (when
// given), a link to `url` (when given), blue and singly underlined.
ns::Ref<ns::AttributedString> hyperlinkFromString(const std::optional<std::string>& text,
                                                  const std::optional<std::string>& url,
                                                  const ns::Ref<ns::Font>& font);
ns::Ref<ns::AttributedString> hyperlinkFromString(const std::optional<std::string>& text,
                                                  const ns::Ref<ns::Font>& font);
// Null for null or empty text. Otherwise the font (when given) in the link
// blue (37, 117, 255), neither underlined nor linked.
ns::Ref<ns::AttributedString> hyperlinkFromStringWithoutUnderline(const std::optional<std::string>& text,
                                                                  const ns::Ref<ns::Font>& font);
// The plain text with a link over every link found in it, whose value is
// the matched text itself.
ns::Ref<ns::AttributedString> hyperlinkMatchString(std::string_view text);
// Placeholder text: the system font of that size, truncated at the tail,
// in #C0C0C0.
ns::Ref<ns::AttributedString> creatTailBreakModePlaceholderStringWithString(std::string_view text, double fontSize);

} // namespace ext

// Animation groups in one call.
namespace animation_blocks {

// Opens a group, sets the current context's duration and completion handler
// (also an empty one), and the named timing function when a name is given,
// runs the changes, and closes the group.
void groupWithDuration(double duration, const std::optional<std::string>& timingFunctionName,
                       std::function<void()> completionHandler, const std::function<void()>& animations);
void groupWithDuration(double duration, std::function<void()> completionHandler,
                       const std::function<void()>& animations);
void groupWithDuration(double duration, const std::function<void()>& animations);

} // namespace animation_blocks

// Constraint lookup among the constraints a view holds itself (those it
// holds for its subviews count; those its superview holds do not).
namespace layout_constraint_filter {

std::vector<ns::Ref<ns::LayoutConstraint>> constaintsForAttribute(const ns::View& view, long attribute);
// The first of those, or null.
ns::Ref<ns::LayoutConstraint> constraintForAttribute(const ns::View& view, long attribute);

} // namespace layout_constraint_filter
